// What a cut or a move removes is what its copy read: an original written to, replaced or
// added to between its copy and its removal stays whole where it is, leaves the cut and is
// named; a move across file systems leaves such a source and takes back its stale copy; and a
// journal that names a move's source as its own arrival removes nothing at the next start.
#include "shell/files/file_operations.h"

#include "platform/file_transfer.h"
#include "platform/part_journal.h"
#include "platform/paths.h"
#include "tests/shell/files/cut_world.h"
#include "tests/support/file_tree.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using files_test::FakeClipboard;
using World = files_test::CutWorld;

// The clipboard, and another program that acts once the cut's copies are on it: after every
// copy was made, before any original goes.
class ClipboardThen : public FakeClipboard {
public:
    int PutFiles(const std::vector<std::string>& paths, bool asCut) override {
        const int rc = FakeClipboard::PutFiles(paths, asCut);
        if (then) std::exchange(then, nullptr)();
        return rc;
    }
    std::function<void()> then;
};

void Append(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// Whether any file below folder holds the bytes of a scan ("pages ..."): a copy left behind.
bool HoldsAScan(const std::string& folder) {
    for (const auto& [name, bytes] : FilesBelow(folder)) {
        if (bytes.rfind("pages", 0) == 0) return true;
    }
    return false;
}

std::string ChangedText(const std::string& path, bool cut) {
    return path + (cut ? " はコピーの後に変更されたため、切り取らずに元の場所に残しています。"
                       : " はコピーの後に変更されたため、移動せずに元の場所に残しています。");
}

TEST(CutChanged, AnOriginalChangedAfterItsCopyStaysWholeLeavesTheCutAndIsNamed) {
    struct Case {
        const char* why;
        std::function<void(World&)> change;
        const char* changed;  // the original named, below the scans; none: nothing changed
        FileBytes scans;      // after the cut
        FileBytes archive;    // after the paste of what the clipboard offers
    };
    const FileBytes all = {
        {"a.tif", "pages a"}, {"b.tif", "pages b"}, {"box/c.tif", "pages c"}, {"box/sub/d.tif", "pages d"}};
    const FileBytes box = {{"box/c.tif", "pages c"}, {"box/sub/d.tif", "pages d"}};
    const FileBytes files = {{"a.tif", "pages a"}, {"b.tif", "pages b"}};
    const FileBytes notB = {{"a.tif", "pages a"}, {"box/c.tif", "pages c"}, {"box/sub/d.tif", "pages d"}};
    const Case cases[] = {
        {"nothing changed: every original goes", [](World&) {}, nullptr, {}, all},
        {"a scanner appended a page to b.tif", [](World& w) { Append(w.Scan("b.tif"), " and a page"); },
         "b.tif", FileBytes{{"b.tif", "pages b and a page"}}, notB},
        {"b.tif was touched: only its time changed",
         [](World& w) {
             const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, w.Scan("b.tif").c_str(), times, 0), 0);
         },
         "b.tif", FileBytes{{"b.tif", "pages b"}}, notB},
        {"b.tif was saved anew over itself, the same bytes in another file",
         [](World& w) {
             const std::string again = w.dir.Write("scans/.b.tif.new", "pages b");
             ASSERT_EQ(rename(again.c_str(), w.Scan("b.tif").c_str()), 0);
         },
         "b.tif", FileBytes{{"b.tif", "pages b"}}, notB},
        {"a file was added to the folder", [](World& w) { w.dir.Write("scans/box/e.tif", "mine e"); }, "box",
         [&] {
             FileBytes b = box;
             b["box/e.tif"] = "mine e";
             return b;
         }(),
         files},
        {"a file was added to a folder in the folder",
         [](World& w) { w.dir.Write("scans/box/sub/f.tif", "mine f"); }, "box",
         [&] {
             FileBytes b = box;
             b["box/sub/f.tif"] = "mine f";
             return b;
         }(),
         files},
        {"a file deep in the folder was written to", [](World& w) { Append(w.Scan("box/sub/d.tif"), "!"); },
         "box", FileBytes{{"box/c.tif", "pages c"}, {"box/sub/d.tif", "pages d!"}}, files},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        for (const auto& [name, bytes] : all) w.dir.Write("scans/" + name, bytes);
        CScopedPromptRecorder prompt;
        ClipboardThen clipboard;
        clipboard.then = [&] { c.change(w); };
        const int rc = w.ops.CutFiles({w.Scan("a.tif"), w.Scan("b.tif"), w.Scan("box")}, clipboard);

        EXPECT_EQ(rc, c.changed == nullptr ? 0 : kFileOpRemoveFailed);
        EXPECT_EQ(FilesBelow(w.scans), c.scans);
        EXPECT_EQ(prompt.Texts(), c.changed == nullptr
                                      ? std::vector<std::string>{}
                                      : std::vector<std::string>{ChangedText(w.Scan(c.changed), true)});
        // The clipboard offers the others alone, and the changed one's copy of its older
        // state is gone from the work folder.
        EXPECT_EQ(clipboard.files.size(), c.changed == nullptr ? 3u : 2u);
        for (const auto& copy : clipboard.files) {
            EXPECT_NE(PathFileName(copy), c.changed == nullptr ? "" : c.changed) << copy;
        }
        prompt.Clear();
        EXPECT_EQ(w.ops.PasteFiles(clipboard, w.archive), 0);
        EXPECT_EQ(FilesBelow(w.archive), c.archive);
        // Nothing comes back at the end: each file is in one place.
        w.ops.ReturnCutFiles();
        EXPECT_EQ(FilesBelow(w.scans), c.scans);
        EXPECT_FALSE(HoldsAScan(w.ops.WorkFolder()));
        EXPECT_TRUE(prompt.Texts().empty()) << ::testing::PrintToString(prompt.Texts());
    }
}

// The part a move across file systems writes big.tif's copy under, in folder.
bool PartIn(const std::string& folder) {
    DIR* d = opendir(folder.c_str());
    bool found = false;
    while (d != nullptr && !found) {
        const dirent* e = readdir(d);
        if (e == nullptr) break;
        found = std::string(e->d_name).rfind(".big.tif.", 0) == 0;
    }
    if (d != nullptr) closedir(d);
    return found;
}

// A file manager's cut pasted here across file systems while another program appends to the
// source as its copy is being written: the source stays with every byte, the paste takes
// back what it wrote of the older state, and names the file.
TEST(CutChanged, AMoveAcrossFileSystemsLeavesASourceWrittenToWhileItWasCopied) {
    OtherFileSystemDir other;
    if (!other.ok()) GTEST_SKIP() << "no second file system to paste from";
    const std::string pages(8 << 20, 'p');
    // The other program's write lands while the copy is written, or after the source went
    // (a round that proves nothing, tried again).
    for (int round = 0; round < 20; ++round) {
        World w;
        const std::string desk = other.path() + "/desk";
        RemoveTree(desk);
        ASSERT_TRUE(PathMakeFolders(desk));
        const std::string big = desk + "/big.tif";
        std::ofstream(big, std::ios::binary) << pages;
        w.clipboard.files = {big};
        w.clipboard.cut = true;
        CScopedPromptRecorder prompt;
        std::atomic<bool> pasted{false};
        bool wrote = false;
        std::thread writer([&] {
            while (!pasted && !PartIn(w.archive)) std::this_thread::yield();
            const int fd = open(big.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd < 0) return;
            wrote = write(fd, " and a page", 11) == 11;
            close(fd);
        });
        const int rc = w.ops.PasteFiles(w.clipboard, w.archive);
        pasted = true;
        writer.join();
        if (!wrote) continue;
        EXPECT_EQ(rc, kFileOpRemoveFailed);
        EXPECT_EQ(ReadFileBytes(big), pages + " and a page");
        EXPECT_TRUE(NamesBelow(w.archive).empty()) << ::testing::PrintToString(NamesBelow(w.archive));
        EXPECT_FALSE(PartIn(w.archive));
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{ChangedText(big, false)});
        return;
    }
    GTEST_SKIP() << "the other program never wrote while the copy was made";
}

// Runs body in a child that ends without closing what it opened, as a crash ends a program.
void InChild(const std::function<void()>& body) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A journal in the work folder (a damaged one: no copy of ours writes it) whose move names as
// its arrival the very entry it moved: the next start takes it for no journal of its own.
TEST(CutChanged, AJournalWhoseArrivalIsItsOwnSourceRemovesNothing) {
    struct Case {
        const char* why;
        const char* src;      // below the test's folder
        const char* arrival;  // below the scans; none: only the part's entry is named
    };
    const Case cases[] = {
        {"a file named as its own arrival", "scans/a.tif", "a.tif"},
        {"a folder named as its own arrival", "scans/box", "box"},
        {"a hard link of the file as its arrival", "scans/a.tif", "a-link.tif"},
        {"the file reached through a linked folder", "alias/a.tif", "a.tif"},
        {"the part's entry given as the file's own, its end never told", "scans/a.tif", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        w.dir.Write("scans/box/c.tif", "pages c");
        ASSERT_EQ(link(w.Scan("a.tif").c_str(), w.Scan("a-link.tif").c_str()), 0);
        ASSERT_EQ(symlink(w.scans.c_str(), (w.dir.path() + "/alias").c_str()), 0);
        const FileBytes before = FilesBelow(w.scans);
        const std::string src = w.dir.path() + "/" + c.src;
        const std::string part = w.Scan(".x.tif.Ab12Cd.part");
        InChild([&] {
            auto* journal = new CPartJournal(w.ops.WorkFolder());  // never closed: the crash
            TransferSource source;
            if (!TransferSourceOf(src, source)) _exit(1);
            journal->PartBegin(part, src, true);
            journal->PartSource(part, source);
            if (c.arrival != nullptr) {
                journal->PartEnded(part, w.Scan(c.arrival));
            } else {
                journal->PartMade(part, source.dev, source.ino);
            }
            _exit(0);
        });
        w.Crash();
        CScopedPromptRecorder prompt;
        w.ops.RecoverCutFiles();
        EXPECT_EQ(FilesBelow(w.scans), before);
        // The journal is told of, as anything the program did not make there.
        const std::vector<std::string> told = prompt.Texts();
        EXPECT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
        if (!told.empty()) {
            EXPECT_NE(told[0].find("手を付けずに残しています"), std::string::npos) << told[0];
        }
    }
}

}  // namespace
