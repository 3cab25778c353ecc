// A cut moves each of its files once, to one place: a paste killed part-way leaves every
// file either where it was pasted or back where it was cut from, never both, and no hidden
// part, nor anything in the work folder; a cut the clipboard lets go of brings its files
// home; a paste names every file it could not paste and why.
#include "shell/files/cut_folders.h"
#include "shell/files/file_operations.h"

#include "platform/part_journal.h"
#include "platform/paths.h"
#include "tests/shell/files/cut_world.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;
using Files = std::map<std::string, std::string>;  // name -> bytes, hidden ones too
using files_test::FakeClipboard;

Files FilesIn(const std::string& folder) {
    Files files;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return files;
    while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") files[n] = ReadFileBytes(folder + "/" + n);
    }
    closedir(d);
    return files;
}

using World = files_test::CutWorld;

constexpr long kKilledAt = 256L << 10;

// Only a paste into another file system writes: within one, each file is renamed.
TEST(PasteOnce, APasteOfACutKilledAfterItsFirstFileLeavesEachFileOnceAfterTheNextStart) {
    OtherFileSystemDir other;
    if (!other.ok()) GTEST_SKIP() << "no second file system to paste into";
    World w;
    w.archive = other.path();
    w.dir.Write("scans/a.tif", "pages a");
    const std::string big = w.dir.Write("scans/big.tif", std::string(kKilledAt * 4, 'p'));
    w.dir.Write("scans/c.tif", "pages c");
    // The person's own files in the target, one named as a hidden part would be.
    std::ofstream(w.archive + "/note.txt", std::ios::binary) << "note";
    std::ofstream(w.archive + "/.d.tif.Qq11Rr.part", std::ios::binary) << "the person's";
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut({"a.tif", "big.tif", "c.tif"}), 0);
    ASSERT_EQ(w.clipboard.files.size(), 3u);

    // The paste runs in a process of its own, killed while it writes the second file.
    ASSERT_TRUE(KillAtFileSizeLimit(kKilledAt, [&] { w.ops.PasteFiles(w.clipboard, w.archive); }));
    ASSERT_EQ(FilesIn(w.archive).size(), 4u) << "a.tif arrived, big.tif's part was left";

    w.Crash();
    CFileOperations nextStart(w.program);
    EXPECT_EQ(nextStart.RecoverCutFiles(), 2);
    EXPECT_EQ(FilesIn(w.archive),
              (Files{{"a.tif", "pages a"}, {"note.txt", "note"}, {".d.tif.Qq11Rr.part", "the person's"}}));
    EXPECT_EQ(FilesIn(w.scans), (Files{{"big.tif", std::string(kKilledAt * 4, 'p')}, {"c.tif", "pages c"}}));
    EXPECT_EQ(FilesIn(w.ops.WorkFolder()), Files{}) << "nothing of the cut stays in the work folder";
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());

    // Nothing more comes back at the end, nor with the next cut.
    EXPECT_EQ(nextStart.ReturnCutFiles(), 0);
    ASSERT_EQ(nextStart.CutFiles({w.Scan("c.tif")}, w.clipboard), 0);
    EXPECT_EQ(FilesIn(w.scans), (Files{{"big.tif", std::string(kKilledAt * 4, 'p')}}));
    EXPECT_EQ(FilesIn(w.archive).count("a.tif"), 1u);
}

// A cut file going home across file systems is written under a hidden name and renamed; a
// crash right after the rename, before the journal heard of it, must not bring it home twice.
TEST(PasteOnce, ACutFileKilledJustAfterItArrivedHomeIsNotReturnedASecondTime) {
    World w;
    w.dir.Write("scans/a.tif", "pages a");
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut({"a.tif"}), 0);
    ASSERT_EQ(w.clipboard.files.size(), 1u);
    const std::string copy = w.clipboard.files[0];
    w.dir.Write("scans/a.tif", "a newer a");  // its place was taken: it goes beside
    // The return in a process of its own, which ends (as a crash) with the copy renamed.
    ASSERT_EQ(RunWithFileSizeLimit(1L << 30,
                                   [&] {
                                       auto* journal = new CPartJournal(w.ops.WorkFolder());  // never closed
                                       const std::string part = w.Scan(".a (2).tif.Ab12Cd.part");
                                       journal->PartBegin(part, copy, true);
                                       if (link(copy.c_str(), part.c_str()) != 0) return 1;
                                       struct stat st {};
                                       if (lstat(part.c_str(), &st) != 0) return 1;
                                       journal->PartMade(part, st.st_dev, st.st_ino);
                                       return rename(part.c_str(), w.Scan("a (2).tif").c_str()) == 0 ? 0 : 1;
                                   }),
              0);
    w.Crash();
    CFileOperations nextStart(w.program);
    EXPECT_EQ(nextStart.RecoverCutFiles(), 0);
    EXPECT_EQ(FilesIn(w.scans), (Files{{"a (2).tif", "pages a"}, {"a.tif", "a newer a"}}));
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
}

// The clipboard no longer offers the cut: whatever of it was never pasted is back, at once
// after a copy made here, once no program offers or holds it after another program took the
// clipboard.
TEST(PasteOnce, ACutTheClipboardLetsGoOfBringsItsUnpastedFilesHome) {
    struct Case {
        const char* why;
        std::function<void(World&, const Paths& copies)> act;
        Files scans;
        Files archive;
    };
    const Case cases[] = {
        {"a copy of another file replaces it",
         [](World& w, const Paths&) { ASSERT_EQ(w.ops.CopyFiles({w.Scan("c.tif")}, w.clipboard), 0); },
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {}},
        {"another program took the clipboard and offers none of it: home once the grace passed",
         [](World& w, const Paths& copies) {
             w.ops.CutLeftClipboard(copies);
             w.now += kCutGrace - std::chrono::milliseconds(1);
             EXPECT_EQ(w.ops.ReturnCutsDue({}), 0);
             w.now += std::chrono::milliseconds(1);
             EXPECT_EQ(w.ops.ReturnCutsDue({}), 2);
             EXPECT_FALSE(w.ops.WatchingCuts());
         },
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {}},
        {"pasted first: nothing comes back, nothing is doubled",
         [](World& w, const Paths& copies) {
             ASSERT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
             w.ops.CutLeftClipboard(copies);
             w.now += kCutGrace;
             EXPECT_EQ(w.ops.ReturnCutsDue({}), 0);
             ASSERT_EQ(w.ops.CopyFiles({w.Scan("c.tif")}, w.clipboard), 0);
         },
         {{"c.tif", "pages c"}},
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}}},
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
        c.act(w, copies);
        EXPECT_EQ(FilesIn(w.scans), c.scans);
        EXPECT_EQ(FilesIn(w.archive), c.archive);
        EXPECT_EQ(FilesIn(w.ops.WorkFolder()), Files{});
        EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
    }
}

TEST(PasteOnce, APasteNamesEveryFileItCouldNotPasteAndWhy) {
    const std::string invalid = std::strerror(EINVAL);
    struct Case {
        const char* why;
        Paths gone;  // removed after the copy, before the paste
        bool fifo;   // b.tif is a FIFO, which is never copied
        Files archive;
        int rc;
        std::function<std::string(const World&)> told;
    };
    const Case cases[] = {
        {"one gone: the other arrives, the gone one is named",
         {"c.tif"},
         false,
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}},
         kFileOpSourceGone,
         [](const World& w) { return w.Scan("c.tif") + " が見つからないため、貼り付けできませんでした。"; }},
        {"all gone: each is named",
         {"a.tif", "b.tif", "c.tif"},
         false,
         {},
         kFileOpSourceGone,
         [](const World& w) {
             return w.Scan("a.tif") + " が見つからないため、貼り付けできませんでした。\n" + w.Scan("b.tif") +
                    " が見つからないため、貼り付けできませんでした。\n" + w.Scan("c.tif") +
                    " が見つからないため、貼り付けできませんでした。";
         }},
        {"one that cannot be copied and one gone: both named in order, the rest arrives",
         {"c.tif"},
         true,
         {{"a.tif", "pages a"}},
         kFileOpCopyFailed,
         [invalid](const World& w) {
             return w.Scan("b.tif") + " をコピーできませんでした。\n" + invalid + "\n" + w.Scan("c.tif") +
                    " が見つからないため、貼り付けできませんでした。";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        if (c.fifo) {
            ASSERT_EQ(mkfifo(w.Scan("b.tif").c_str(), 0600), 0);
        } else {
            w.dir.Write("scans/b.tif", "pages b");
        }
        w.dir.Write("scans/c.tif", "pages c");
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.ops.CopyFiles({w.Scan("a.tif"), w.Scan("b.tif"), w.Scan("c.tif")}, w.clipboard), 0);
        for (const auto& name : c.gone) ASSERT_EQ(unlink(w.Scan(name).c_str()), 0);
        EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), c.rc);
        EXPECT_EQ(FilesIn(w.archive), c.archive);
        EXPECT_EQ(prompt.Texts(), Paths{c.told(w)});
        EXPECT_EQ(w.clipboard.files.size(), 3u) << "a copy stays on the clipboard";
    }
}

}  // namespace
