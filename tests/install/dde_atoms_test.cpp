// The DDE basics of the platform that the conversation stands on: counted atoms, packed
// parameters, and the private socket directory.
#include "dos_fixture.h"

#include "platform/dde/dde.h"

#include <sys/stat.h>

namespace {

TEST(DdeAtoms, AreCountedAndMatchWithoutRegardToCase)
{
    // The first add starts the count at one and the second add, in other letters, raises it to
    // two, so the atom outlives the first delete below.
    const ATOM a = GlobalAddAtom("PROGMAN");
    ASSERT_NE(a, 0);
    EXPECT_EQ(GlobalAddAtom("progman"), a);
    char name[16];
    EXPECT_EQ(GlobalGetAtomName(a, name, int(sizeof name)), 7u);
    EXPECT_STREQ(name, "PROGMAN");
    // The size counts the closing zero: with room for 4, three characters are stored and 3 is
    // returned.
    EXPECT_EQ(GlobalGetAtomName(a, name, 4), 3u);
    EXPECT_STREQ(name, "PRO");
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("Progman"), a) << "one count is left";
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalFindAtom("PROGMAN"), 0);
    // A delete returns 0 when it succeeds and the atom itself when it fails.
    EXPECT_EQ(GlobalDeleteAtom(a), a) << "no such atom any more";
    EXPECT_EQ(GlobalGetAtomName(a, name, int(sizeof name)), 0u);
}

TEST(DdeAtoms, RefuseEmptyAndOverlongNames)
{
    EXPECT_EQ(GlobalAddAtom(""), 0);
    EXPECT_EQ(GlobalAddAtom(nullptr), 0);
    EXPECT_EQ(GlobalAddAtom(std::string(256, 'x').c_str()), 0);
    // 255 characters is the longest name accepted; the 256 above are one too many.
    const ATOM longest = GlobalAddAtom(std::string(255, 'x').c_str());
    EXPECT_NE(longest, 0);
    GlobalDeleteAtom(longest);
    EXPECT_EQ(GlobalDeleteAtom(0), 0);
    EXPECT_EQ(GlobalDeleteAtom(7), 7);
}

TEST(DdeParameters, PackedValuesComeBackUntilFreed)
{
    int block = 0;
    // The address of a local stands in for a handle, to check that a value of pointer width comes
    // back whole.
    const LPARAM packed = PackDDElParam(WM_DDE_ACK, 0x8000, std::uintptr_t(&block));
    std::uintptr_t low = 0, high = 0;
    ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, packed, &low, &high));
    EXPECT_EQ(low, 0x8000u);
    EXPECT_EQ(high, std::uintptr_t(&block));
    EXPECT_TRUE(FreeDDElParam(WM_DDE_ACK, packed));
    EXPECT_FALSE(UnpackDDElParam(WM_DDE_ACK, packed, &low, &high));
    EXPECT_FALSE(FreeDDElParam(WM_DDE_ACK, packed));
    EXPECT_FALSE(UnpackDDElParam(WM_DDE_ACK, 0, &low, &high));
}

class DdeDirectory : public DosFixture {};

// Only the user may enter the socket directory, also when it was left open before.
TEST_F(DdeDirectory, IsPrivateToTheUser)
{
    // The directory is made beforehand and opened to everyone, so DdeListen has to narrow an
    // existing one, not just create its own.
    std::filesystem::create_directories(Host("dde"));
    ::chmod(Host("dde").c_str(), 0777);
    ASSERT_TRUE(DdeListen());
    struct stat st {};
    ASSERT_EQ(::stat(Host("dde").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(Host("dde/" + std::to_string(::getpid())).c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

} // namespace
