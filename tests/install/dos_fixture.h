// A private DOS namespace for one test: its own prefix in a fresh temporary directory, with
// drive A: (the distribution floppy) and drive C: (the hard disk) mapped onto directories
// of it, and the current directory on C:\.
#pragma once

#include "install/paths.h"
#include "install/setupstate.h"
#include "platform/kernel/dos.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Isolates tests that touch files or installer globals, so none starts from what another left
// behind. SetUp writes the drive map, points the environment at it, resets the DOS layer and then
// clears the destination, source, answered disks and write limit; TearDown lifts the limit and
// deletes the tree. The helper methods work on host files relative to root, past the DOS layer, so
// a test can prepare and check files independently of the code it exercises.
class DosFixture : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/veldram-install-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        std::filesystem::create_directories(root + "/a");
        std::filesystem::create_directories(root + "/c");
        std::ofstream(root + "/drives.ini") << "[Drives]\r\nA:=" << root << "/a\r\nC:=" << root
                                            << "/c\r\nZ:=/\r\n";
        ::setenv("VELDRAM_PREFIX", root.c_str(), 1);
        DosResetNamespace();
        ASSERT_EQ(DosSetCurrentDirectory("C:\\"), 0);
        DestDir[0] = '\0';
        SourceDir[0] = '\0';
        ForgetAnsweredDiskDirs();
        DosSetWriteLimit(-1);
    }

    void TearDown() override
    {
        DosSetWriteLimit(-1);
        ::chdir("/");
        // A test may have made root read-only, and its entries cannot be unlinked without write
        // permission on it. Only root itself is changed, not the directories below.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::error_code ignored;
        // The error_code overload reports failure without throwing, so a leftover file does not
        // fail the test.
        std::filesystem::remove_all(root, ignored);
        DosResetNamespace();
    }

    // The host path of a path under the temporary directory ("a/DISK1/X.EXE").
    std::string Host(const std::string& relative) const { return root + "/" + relative; }

    void Write(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path path = Host(relative);
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps CR LF as given; an existing file is replaced.
        std::ofstream(path, std::ios::binary) << content;
    }

    std::string Read(const std::string& relative) const
    {
        std::ifstream file(Host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    bool Exists(const std::string& relative) const
    {
        return std::filesystem::exists(Host(relative));
    }

    void SetModified(const std::string& relative, std::time_t when) const
    {
        // Access time, then modification time, both in whole seconds to match what Modified
        // returns.
        struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Host(relative).c_str(), times, 0), 0);
    }

    std::time_t Modified(const std::string& relative) const
    {
        struct stat st {};
        ::stat(Host(relative).c_str(), &st);
        return st.st_mtime;
    }

    std::string root;
};
