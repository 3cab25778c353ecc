// Two sessions on one program folder (another login, a second machine sharing the home
// folder) share the work folder but nothing else: a program must never take the other's
// live cut for one a crash left, at its start, its copy, its cut or its end, nor while the
// other pastes. A cut whose program ended without its end is still settled by the next.
#include "shell/files/cut_lock.h"
#include "shell/files/file_operations.h"

#include "platform/paths.h"
#include "tests/shell/files/cut_world.h"
#include "tests/support/open_hold.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;
using Files = std::map<std::string, std::string>;  // name -> bytes
using files_test::FakeClipboard;
using World = files_test::CutWorld;

Files FilesIn(const std::string& folder) {
    Files files;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return files;
    while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        files[n] = PathIsFolder(folder + "/" + n) ? "<folder>" : ReadFileBytes(folder + "/" + n);
    }
    closedir(d);
    return files;
}

// The second session: the same program folder, a clipboard of its own.
struct Session {
    explicit Session(const std::string& program) : ops(program) {}
    CFileOperations ops;
    FakeClipboard clipboard;
};

TEST(CutSessions, ASecondSessionLeavesALiveCutToTheProgramThatMadeIt) {
    struct Case {
        const char* why;
        std::function<void(World&, Session&)> act;
        Files scans;  // after both programs ended
    };
    const Case cases[] = {
        {"the second starts",
         [](World&, Session& b) { EXPECT_EQ(b.ops.RecoverCutFiles(), 0); },
         {{"c.tif", "pages c"}}},
        {"the second copies a file of its own",
         [](World& w, Session& b) { ASSERT_EQ(b.ops.CopyFiles({w.Scan("c.tif")}, b.clipboard), 0); },
         {{"c.tif", "pages c"}}},
        {"the second cuts a file of its own, which goes home at its end",
         [](World& w, Session& b) { ASSERT_EQ(b.ops.CutFiles({w.Scan("c.tif")}, b.clipboard), 0); },
         {{"c.tif", "pages c"}}},
        {"the second ends",
         [](World&, Session& b) { EXPECT_EQ(b.ops.ReturnCutFiles(), 0); },
         {{"c.tif", "pages c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        w.dir.Write("scans/b.tif", "pages b");
        w.dir.Write("scans/c.tif", "pages c");
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.Cut({"a.tif", "b.tif"}), 0);
        const Paths copies = w.clipboard.files;
        Session b(w.program);
        c.act(w, b);
        for (const auto& copy : copies)
            EXPECT_TRUE(PathExists(copy)) << "still the first one's cut: " << copy;
        EXPECT_FALSE(PathExists(w.Scan("a.tif")));

        // The first one's paste still pastes, then both end.
        ASSERT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
        b.ops.ReturnCutFiles();
        w.ops.ReturnCutFiles();
        EXPECT_EQ(FilesIn(w.archive), (Files{{"a.tif", "pages a"}, {"b.tif", "pages b"}}));
        EXPECT_EQ(FilesIn(w.scans), c.scans);
        EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
    }
}

// The first session pastes three files onto another file system (a copy, file by file); the
// second starts while the first one's paste is under way: held as it opens its first file,
// so the start surely meets it part-way.
TEST(CutSessions, ASecondSessionStartedDuringAPasteLeavesNothingDoubled) {
    OtherFileSystemDir archive;
    if (!archive.ok()) GTEST_SKIP() << "no second file system here";
    World w;
    const Paths names = {"a.tif", "b.tif", "c.tif"};
    for (const auto& name : names) w.dir.Write("scans/" + name, "pages " + name);
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut(names), 0);

    // The paste waits for the hold, which is made after the fork: a child must not keep it.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t paste = fork();
    ASSERT_GE(paste, 0);
    if (paste == 0) {
        close(go[1]);
        char got = 0;
        if (read(go[0], &got, 1) != 1) _exit(2);
        _exit(w.ops.PasteFiles(w.clipboard, archive.path()) == 0 ? 0 : 1);
    }
    close(go[0]);
    COpenHold hold(w.clipboard.files);
    [[maybe_unused]] const ssize_t sent = write(go[1], "g", 1);
    close(go[1]);
    if (!hold.ok()) {
        waitpid(paste, nullptr, 0);
        GTEST_SKIP() << "this test may not hold another process's opens";
    }
    const bool held = hold.WaitForOpen(paste, 60000);
    if (!held) kill(paste, SIGKILL);
    ASSERT_TRUE(held) << "the paste was met as it opened its first file";

    Session b(w.program);
    EXPECT_EQ(b.ops.RecoverCutFiles(), 0);
    hold.Release();
    int status = 0;
    ASSERT_EQ(waitpid(paste, &status, 0), paste);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    b.ops.ReturnCutFiles();
    w.ops.ReturnCutFiles();

    EXPECT_TRUE(FilesIn(w.scans).empty());
    EXPECT_EQ(FilesIn(archive.path()),
              (Files{{"a.tif", "pages a.tif"}, {"b.tif", "pages b.tif"}, {"c.tif", "pages c.tif"}}));
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
}

// A cut whose program ended without its end (killed, crashed) is no one's: the next start,
// of either session, brings its files home and leaves no lock behind.
TEST(CutSessions, ACutWhoseProgramWasKilledIsSettledByTheNextStart) {
    World w;
    w.dir.Write("scans/a.tif", "pages a");
    w.dir.Write("scans/b.tif", "pages b");
    CScopedPromptRecorder prompt;
    const pid_t cut = fork();
    ASSERT_GE(cut, 0);
    if (cut == 0) {
        CFileOperations killed(w.program);
        FakeClipboard clipboard;
        if (killed.CutFiles({w.Scan("a.tif"), w.Scan("b.tif")}, clipboard) != 0) _exit(1);
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(cut, &status, 0), cut);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(FilesIn(w.scans).empty()) << "cut";

    Session next(w.program);
    EXPECT_EQ(next.ops.RecoverCutFiles(), 2);
    EXPECT_EQ(FilesIn(w.scans), (Files{{"a.tif", "pages a"}, {"b.tif", "pages b"}}));
    EXPECT_TRUE(FilesIn(w.ops.WorkFolder()).empty()) << "no copy, record or lock left";
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
}

// The lock file of a cut: made with it, held while it lives, gone with it; and whatever a
// crash or an older program left of one is cleared by the next pass, never taken from a
// holder.
TEST(CutSessions, ALockFileLivesAsLongAsItsCut) {
    World w;
    w.dir.Write("scans/a.tif", "pages a");
    const std::string work = w.ops.WorkFolder();
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut({"a.tif"}), 0);
    const std::string cut = PathParent(w.clipboard.files[0]);
    const std::string lock = CutLockPath(cut);
    const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "made with its cut";
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "and held";
    close(fd);
    EXPECT_EQ(w.ops.ReturnCutFiles(), 1);
    EXPECT_TRUE(FilesIn(work).empty()) << "gone with its cut";

    // A lock file alone (a crash after its cut went), and a cut kept before cuts had locks.
    w.dir.Write("program/velcut/cut-Alone1.lock", "");
    w.dir.Write("scans/b.tif", "pages b");
    const std::string old = w.dir.MakeFolder("program/velcut/cut-Older1");
    ASSERT_EQ(rename(w.Scan("b.tif").c_str(), (old + "/b.tif").c_str()), 0);
    w.dir.Write("program/velcut/cut-Older1.origin",
                std::string("folvio cut record 1\no\0b.tif\0", 28) + w.Scan("b.tif") + std::string(1, '\0'));
    // A cut a running program holds, its lock taken here as that program would hold it.
    w.dir.Write("scans/c.tif", "pages c");
    const std::string held = w.dir.MakeFolder("program/velcut/cut-Held01");
    ASSERT_EQ(rename(w.Scan("c.tif").c_str(), (held + "/c.tif").c_str()), 0);
    w.dir.Write("program/velcut/cut-Held01.origin",
                std::string("folvio cut record 1\no\0c.tif\0", 28) + w.Scan("c.tif") + std::string(1, '\0'));
    const int holder = open(CutLockPath(held).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    w.Crash();
    EXPECT_EQ(w.ops.RecoverCutFiles(), 1);
    EXPECT_EQ(FilesIn(w.scans), (Files{{"a.tif", "pages a"}, {"b.tif", "pages b"}}));
    const Files left = FilesIn(work);
    EXPECT_EQ(left.count("cut-Alone1.lock"), 0u);
    EXPECT_EQ(left.count("cut-Older1.lock"), 0u);
    EXPECT_EQ(left.count("cut-Older1"), 0u);
    EXPECT_EQ(ReadFileBytes(held + "/c.tif"), "pages c") << "left to its holder";
    EXPECT_EQ(left.count("cut-Held01.lock"), 1u);

    // Once its holder is gone, it is no one's.
    close(holder);
    EXPECT_EQ(w.ops.ReturnCutFiles(), 1);
    EXPECT_EQ(ReadFileBytes(w.Scan("c.tif")), "pages c");
    EXPECT_TRUE(FilesIn(work).empty());
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
}

// One session cuts and brings home again and again while the other starts, copies and ends
// as fast as it can: the cut in between is never taken from its program, and the file
// stays one file.
TEST(CutSessions, StartsAndEndsOfOneSessionNeverTakeTheOthersCutsWhileTheyLive) {
    World w;
    w.dir.Write("scans/a.tif", "pages a");
    w.dir.Write("scans/z.tif", "pages z");
    constexpr int kRounds = 40;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t cutter = fork();
    ASSERT_GE(cutter, 0);
    if (cutter == 0) {
        close(ready[0]);
        CScopedPromptRecorder quiet;
        CFileOperations ops(w.program);
        FakeClipboard clipboard;
        [[maybe_unused]] const ssize_t n = write(ready[1], "r", 1);
        for (int i = 0; i < kRounds; ++i) {
            if (ops.CutFiles({w.Scan("a.tif")}, clipboard) != 0) _exit(10);
            // Still its own: its copy in the work folder, nothing at home.
            if (!PathExists(clipboard.files[0]) || PathExists(w.Scan("a.tif"))) _exit(11);
            if (ops.ReturnCutFiles() != 1) _exit(12);
        }
        _exit(quiet.Calls().empty() ? 0 : 13);
    }
    close(ready[1]);
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    close(ready[0]);
    CScopedPromptRecorder prompt;
    int status = 0;
    while (waitpid(cutter, &status, WNOHANG) == 0) {
        Session other(w.program);
        other.ops.RecoverCutFiles();
        other.ops.CopyFiles({w.Scan("z.tif")}, other.clipboard);
        other.ops.ReturnCutFiles();
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10 cut failed, 11 its cut was taken, 12 it could not bring it home, "
           "13 it was told something";
    EXPECT_EQ(FilesIn(w.scans), (Files{{"a.tif", "pages a"}, {"z.tif", "pages z"}}));
    EXPECT_TRUE(FilesIn(w.ops.WorkFolder()).empty());
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
}

}  // namespace
