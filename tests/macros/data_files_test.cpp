#include "calc/macros/data_files.h"

#include "platform/kernel/dos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class DataFiles : public ::testing::Test {
protected:
    // CTest runs the cases side by side in one prefix, so each has a file of its own.
    void SetUp() override
    {
        DosResetNamespace();
        DosMakeDirectory("C:\\VELDRAM");
        name = std::string("C:\\VELDRAM\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        name.resize(std::min<std::size_t>(name.size(), 20));
        name += ".MAC";
        path = name.c_str();
        OpenFile(path, nullptr, OF_DELETE);
    }
    void TearDown() override { DosSetWriteLimit(-1); }
    std::string name;
    const char* path = nullptr;
};

TEST_F(DataFiles, WriteThenReadGivesTheBytesBack)
{
    std::string bytes("VELDRAM MACROS\0\x01\x02", 17);
    ASSERT_EQ(WriteDataFile(path, bytes), 1);
    std::string back;
    ASSERT_EQ(ReadDataFile(path, back, 1 << 20), 1);
    EXPECT_EQ(back, bytes);
}

TEST_F(DataFiles, FullDiskKeepsTheOldFile)
{
    ASSERT_EQ(WriteDataFile(path, "old contents"), 1);
    DosSetWriteLimit(5);
    EXPECT_EQ(WriteDataFile(path, "new contents that do not fit"), 0);
    DosSetWriteLimit(-1);
    std::string back;
    ASSERT_EQ(ReadDataFile(path, back, 1 << 20), 1);
    EXPECT_EQ(back, "old contents");
}

TEST_F(DataFiles, MissingFileReadsAsAbsent)
{
    std::string back = "unchanged";
    EXPECT_EQ(ReadDataFile(path, back, 100), 0);
    EXPECT_EQ(back, "unchanged");
}

TEST_F(DataFiles, ReadStopsAtTheLimit)
{
    ASSERT_EQ(WriteDataFile(path, std::string(10000, 'x')), 1);
    std::string back;
    ASSERT_EQ(ReadDataFile(path, back, 5000), 1);
    EXPECT_EQ(back.size(), 5000u);
}

} // namespace
