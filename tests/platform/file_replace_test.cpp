#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/listing.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

// The names in a folder, dot entries left out.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    CFileFind find;
    FindData fd{};
    for (bool more = find.First(folder + "/*.*", fd); more; more = find.Next(fd)) {
        if (!fd.IsDots()) names.emplace_back(fd.cFileName);
    }
    return names;
}

class FileReplaceTest : public ::testing::Test {
protected:
    TempDir dir{"folvio-replace-"};
};

TEST_F(FileReplaceTest, OutputPathsThatMayTakeAFile) {
    const std::string input = dir.Write("scan.tif", "II*\0 the input");
    const std::string other = dir.Write("old.csv", "old");
    const std::string link = dir.File("link.tif");
    ASSERT_EQ(symlink(input.c_str(), link.c_str()), 0);
    const std::string hard = dir.File("hard.tif");
    ASSERT_EQ(::link(input.c_str(), hard.c_str()), 0);
    const std::string linkToOther = dir.File("link.csv");
    ASSERT_EQ(symlink(other.c_str(), linkToOther.c_str()), 0);
    const std::string fifo = dir.File("pipe.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    dir.MakeFolder("sub");
    struct Case {
        std::string path;
        OutputPathCheck expected;
        const char* why;
    };
    const Case cases[] = {
        {dir.File("new.csv"), OutputPathCheck::kUsable, "a new name"},
        {other, OutputPathCheck::kUsable, "an existing regular file that is no input"},
        {linkToOther, OutputPathCheck::kUsable, "a link to a regular file that is no input"},
        {dir.File("no/such/folder.csv"), OutputPathCheck::kUsable, "left to the write, which fails"},
        {input, OutputPathCheck::kAnInput, "the input itself"},
        {link, OutputPathCheck::kAnInput, "a symbolic link to the input"},
        {hard, OutputPathCheck::kAnInput, "a hard link to the input"},
        {dir.path() + "/./sub/../scan.tif", OutputPathCheck::kAnInput, "another spelling of the input"},
        {fifo, OutputPathCheck::kNotAFile, "a FIFO (opening it would block)"},
        {dir.File("sub"), OutputPathCheck::kNotAFile, "a folder"},
        {"/dev/null", OutputPathCheck::kNotAFile, "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CheckOutputPath(c.path, {dir.File("missing.ini"), input}), c.expected);
    }
    EXPECT_EQ(CheckOutputPath(input, {}), OutputPathCheck::kUsable) << "no inputs, nothing to collide with";
}

TEST_F(FileReplaceTest, WhatIsNotAWritableRegularFileIsLeftAlone) {
    const std::string fifo = dir.File("pipe.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.MakeFolder("folder.csv");
    const std::string readOnly = dir.Write("ro.ini", "[S]\nkeep=1\n");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    const std::string linkToReadOnly = dir.File("ro-link.ini");
    ASSERT_EQ(symlink(readOnly.c_str(), linkToReadOnly.c_str()), 0);
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {
        {fifo, "a FIFO is never replaced by a regular file (and never opened)"},
        {folder, "a folder"},
        {readOnly, "mode 0444: no write for the owner, which holds for root too"},
        {linkToReadOnly, "a read-only file through a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        struct stat before {};
        ASSERT_EQ(stat(c.path.c_str(), &before), 0);
        EXPECT_FALSE(ReplaceFileWhole(c.path, "new text\n"));
        struct stat after {};
        ASSERT_EQ(stat(c.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(ReadFileBytes(readOnly), "[S]\nkeep=1\n");
    EXPECT_FALSE(ReplaceFileWhole("/dev/null", "x"));
    EXPECT_EQ(NamesIn(dir.path()).size(), 4u) << "no temporary file is left behind";
}

TEST_F(FileReplaceTest, WriteThatFailsPartWayLeavesTheOldFileWhole) {
    const std::string old = "the user's old file\r\n";
    const std::string path = dir.Write("out.csv", old);
    const std::string big(64 * 1024, 'x');
    EXPECT_EQ(RunWithFileSizeLimit(4096, [&] { return ReplaceFileWhole(path, big) ? 1 : 0; }), 0)
        << "the failed write is reported";
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"out.csv"})) << "the temporary file is removed";
    // Without the limit the same write succeeds.
    EXPECT_TRUE(ReplaceFileWhole(path, big));
    EXPECT_EQ(ReadFileBytes(path), big);
}

}  // namespace
