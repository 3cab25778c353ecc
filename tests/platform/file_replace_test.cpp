/*
 * Runs whole-file replacement against real files, links, folders and FIFOs in a temporary folder.
 * CheckOutputPath only classifies a path against a list of inputs, ReplaceFileWhole does the write
 * and answers true or false, and ReplaceFailureCode gives the errno behind a refusal. The write
 * goes through a temporary file beside the target, so the tests that write or clean up also list
 * the folder with NamesIn, where a leftover shows as an extra name. RemoveStaleTemporaries handles
 * what a killed writer leaves there, judging by the name, by the process id in it and by the kind
 * of file.
 */
#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/listing.h"
#include "platform/paths.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

// The names in a folder, dot entries left out.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    CFileFind find;
    FindData fd{};
    // The pattern has to match names without a dot and hidden names as well: the callers expect
    // "folder" and ".out.csv.tmp" in the result. The order is whatever the listing gives, so a
    // caller that compares several names sorts them first.
    for (bool more = find.First(folder + "/*.*", fd); more; more = find.Next(fd)) {
        if (!fd.IsDots()) names.emplace_back(fd.cFileName);
    }
    return names;
}

class FileReplaceTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture object for each test, so no test sees the files of
    // another and the checks on the folder's full contents hold.
    TempDir dir{"folvio-replace-"};
};

TEST_F(FileReplaceTest, OutputPathsThatMayTakeAFile) {
    const std::string input = dir.Write("scan.tif", "II*\0 the input");
    const std::string other = dir.Write("old.csv", "old");
    const std::string link = dir.File("link.tif");
    ASSERT_EQ(symlink(input.c_str(), link.c_str()), 0);
    const std::string hard = dir.File("hard.tif");
    // A hard link has its own path and nothing to resolve, so comparing paths cannot show that it
    // is the input; only the identity of the file can.
    ASSERT_EQ(::link(input.c_str(), hard.c_str()), 0);
    const std::string linkToOther = dir.File("link.csv");
    ASSERT_EQ(symlink(other.c_str(), linkToOther.c_str()), 0);
    const std::string fifo = dir.File("pipe.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Serves two cases: it is the folder that is refused, and it must exist for the spelling
    // "/./sub/../scan.tif" to resolve to the input.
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
        // The first input in the list does not exist. It must neither match an output that is
        // missing too, such as new.csv, nor keep the check from reaching the real input after it.
        EXPECT_EQ(CheckOutputPath(c.path, {dir.File("missing.ini"), input}), c.expected);
        // Where only links to a file are taken, a link to a file is still judged by its file.
        EXPECT_EQ(CheckOutputPath(c.path, {dir.File("missing.ini"), input}, OutputLinks::kToFileOnly),
                  c.expected);
    }
    EXPECT_EQ(CheckOutputPath(input, {}), OutputPathCheck::kUsable) << "no inputs, nothing to collide with";
}

// Links of every kind where an output goes: a link to a regular file is written through and
// keeps being a link; one that leads to no file is refused at once where only links to a file
// are taken, and left as it is by the write, with its reason, where links are followed.
TEST_F(FileReplaceTest, LinksWhereAnOutputGoes) {
    const std::string file = dir.Write("kept.csv", "the file the link leads to\n");
    const std::string folder = dir.MakeFolder("folder");
    struct Case {
        std::string name;
        std::string target;
        OutputPathCheck followed;
        bool written;  // a follow-through replace succeeds
        int reason;    // why it does not
        const char* why;
    };
    const Case cases[] = {
        {"to-file.csv", file, OutputPathCheck::kUsable, true, 0, "a link to a regular file"},
        {"relative-file.csv", "kept.csv", OutputPathCheck::kUsable, true, 0, "a relative link to a file"},
        {"to-folder.csv", folder, OutputPathCheck::kNotAFile, false, EISDIR, "a link to a folder"},
        {"dangling.csv", dir.File("gone.csv"), OutputPathCheck::kUsable, false, ENOENT, "a link to no file"},
        {"no-folder.csv", dir.File("gone/x.csv"), OutputPathCheck::kUsable, false, ENOENT,
         "a link into a missing folder"},
        {"loop.csv", dir.File("loop.csv"), OutputPathCheck::kUsable, false, ELOOP, "a link to itself"},
        {"relative.csv", "gone.csv", OutputPathCheck::kUsable, false, ENOENT, "a relative link to no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string link = dir.File(c.name);
        // symlink() stores the text without looking at it, which is how the dangling and looping
        // links can be made. A relative text is resolved from the link's own folder, so "kept.csv"
        // finds the file written above.
        ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
        // ENOENT and ELOOP mean that nothing is found at the end of the link, so the strict mode
        // answers kALink. The link to a folder does reach something; its reason is EISDIR and it
        // stays kNotAFile in both modes.
        const bool leadsToNoFile = c.reason == ENOENT || c.reason == ELOOP;
        EXPECT_EQ(CheckOutputPath(link, {}, OutputLinks::kToFileOnly),
                  leadsToNoFile ? OutputPathCheck::kALink : c.followed);
        EXPECT_EQ(CheckOutputPath(link, {}), c.followed);
        EXPECT_EQ(ReplaceFileWhole(link, "new text\n"), c.written);
        EXPECT_EQ(ReadLinkText(link), c.target) << "the link stays as it was";
        if (c.written) {
            EXPECT_EQ(ReadFileBytes(file), "new text\n") << "written through";
        } else {
            EXPECT_EQ(ReplaceFailureCode(link), c.reason);
        }
    }
    // Opening a dangling link for writing with creation allowed would make the file it names, so a
    // missing gone.csv shows that the write did not go that way.
    EXPECT_FALSE(PathExists(dir.File("gone.csv"))) << "nothing made where a link leads";
    EXPECT_FALSE(PathExists(dir.File("gone")));
    std::vector<std::string> names = NamesIn(dir.path());
    std::sort(names.begin(), names.end());
    // Nine names: the seven links of the table, the folder and kept.csv. The sort is by bytes,
    // which puts "relative-file.csv" before "relative.csv", since a hyphen comes before a dot.
    EXPECT_EQ(names,
              (std::vector<std::string>{"dangling.csv", "folder", "kept.csv", "loop.csv", "no-folder.csv",
                                        "relative-file.csv", "relative.csv", "to-file.csv", "to-folder.csv"}))
        << "no temporary file is left behind";
}

TEST_F(FileReplaceTest, WhatIsNotAWritableRegularFileIsLeftAlone) {
    const std::string fifo = dir.File("pipe.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.MakeFolder("folder.csv");
    const std::string readOnly = dir.Write("ro.ini", "[S]\nkeep=1\n");
    // Root passes the permission check of an ordinary open, so the refusal has to come from the
    // mode bits for this case to hold under any user.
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
        // stat follows links, so for ro-link.ini both calls describe ro.ini. A new file renamed
        // into place would have another inode number even with the same mode, which is why both
        // fields are compared.
        ASSERT_EQ(stat(c.path.c_str(), &before), 0);
        EXPECT_FALSE(ReplaceFileWhole(c.path, "new text\n"));
        struct stat after {};
        ASSERT_EQ(stat(c.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(ReadFileBytes(readOnly), "[S]\nkeep=1\n");
    EXPECT_FALSE(ReplaceFileWhole("/dev/null", "x"));
    // The four are pipe.csv, folder.csv, ro.ini and ro-link.ini.
    EXPECT_EQ(NamesIn(dir.path()).size(), 4u) << "no temporary file is left behind";
}

TEST_F(FileReplaceTest, WriteThatFailsPartWayLeavesTheOldFileWhole) {
    const std::string old = "the user's old file\r\n";
    const std::string path = dir.Write("out.csv", old);
    const std::string big(64 * 1024, 'x');
    // The text is 65536 bytes and the limit 4096, so the failure comes after some bytes could
    // already be written. The lambda turns a failed replace into 0, so 0 is the wanted answer
    // here.
    EXPECT_EQ(RunWithFileSizeLimit(4096, [&] { return ReplaceFileWhole(path, big) ? 1 : 0; }), 0)
        << "the failed write is reported";
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"out.csv"})) << "the temporary file is removed";
    // Without the limit the same write succeeds.
    EXPECT_TRUE(ReplaceFileWhole(path, big));
    EXPECT_EQ(ReadFileBytes(path), big);
}

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = fork();
    // _exit skips the exit handlers and the flushing of output buffers that the child has copied
    // from the test process; a plain exit would run them a second time.
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child stays as a zombie whose id still counts as a process,
    // and a temporary carrying that id would look as if its writer were alive.
    waitpid(child, nullptr, 0);
    return child;
}

// What a replace killed mid-way leaves beside the file is removed; a name of any other form,
// a file a running process may still be writing, and what is no regular file stay.
TEST_F(FileReplaceTest, StaleTemporariesGoAndEverythingElseStays) {
    const std::string path = dir.Write("out.csv", "kept");
    const std::string ended = std::to_string(EndedProcess());
    const std::string own = std::to_string(getpid());
    // The parent gives an id that is in use during the test and is not this process's own.
    const std::string running = std::to_string(getppid());
    struct Case {
        std::string name;
        bool removed;
        const char* why;
    };
    // The writer's form is a dot, the file's name, the process id, a count and ".tmp", joined by
    // dots. The names that stay each break one part of that form, or carry an id that is still
    // running or cannot be a process. The largest count, 4294967295, is the top of an unsigned
    // 32-bit number.
    const Case cases[] = {
        {".out.csv." + ended + ".1.tmp", true, "its writer has ended"},
        {".out.csv." + ended + ".4294967295.tmp", true, "the writer's largest count"},
        {".out.csv." + own + ".7.tmp", true, "this process writes none now"},
        {".out.csv." + running + ".1.tmp", false, "its writer may still be writing"},
        {".out.csv.bak.tmp", false, "a person's name"},
        {".out.csv.tmp", false, "the suffix alone, shorter than any name of the writer"},
        {".out.csv..tmp", false, "nothing between the dots"},
        {".out.csv." + ended + ".tmp", false, "one number only"},
        {"out.csv." + ended + ".1.tmp", false, "no leading dot"},
        {".out.csv." + ended + ".1.tmp.old", false, "more after .tmp"},
        {".out.csv." + ended + ".1.2.tmp", false, "three numbers"},
        {".out.csv.+" + ended + ".1.tmp", false, "a sign"},
        {".out.csv." + ended + ".1a.tmp", false, "not only digits"},
        {".out.csv.0.1.tmp", false, "no process has id 0"},
        {".out.csv.99999999999.1.tmp", false, "no process id is that large"},
        {".other.csv." + ended + ".1.tmp", false, "another file's"},
        {".OUT.csv." + ended + ".1.tmp", false, "names differ in case"},
    };
    for (const Case& c : cases) dir.Write(c.name, "x");
    // This name and the link's below have the exact form and an ended writer, so only their kind
    // can keep them. Removing the link by its name would pass unnoticed if just out.csv were
    // checked.
    const std::string folder = dir.MakeFolder(".out.csv." + ended + ".2.tmp");
    const std::string link = dir.File(".out.csv." + ended + ".3.tmp");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);

    // Three is the number of cases marked as removed; the folder and the link are not counted.
    EXPECT_EQ(RemoveStaleTemporaries(path), 3);
    const std::vector<std::string> names = NamesIn(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A search that runs to the end means the name is gone, and that has to agree with the
        // case's flag in both directions.
        EXPECT_EQ(std::find(names.begin(), names.end(), c.name) == names.end(), c.removed) << c.name;
    }
    EXPECT_TRUE(PathIsFolder(folder)) << "a folder of that name";
    EXPECT_EQ(ReadLinkText(link), path) << "a link of that name";
    EXPECT_EQ(ReadFileBytes(path), "kept");
    // A folder that does not exist counts as nothing removed, not as an error value.
    EXPECT_EQ(RemoveStaleTemporaries(dir.File("missing/out.csv")), 0);
}

}  // namespace
