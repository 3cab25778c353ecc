// Each file in one place, whatever other programs do with the clipboard: a cut made elsewhere
// (a file manager, another copy of this program with its own program folder) is moved by a
// paste here and the clipboard emptied; a pasted cut leaves nothing in any work folder; a cut
// another program took the clipboard from stays while it is offered or held open, and goes
// home once neither is true for a whole grace, or at the latest at the end.
#include "shell/files/cut_folders.h"
#include "shell/files/file_operations.h"

#include "platform/paths.h"
#include "tests/shell/files/cut_world.h"
#include "tests/support/file_tree.h"
#include "tests/support/held_open.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;
using Files = FileBytes;  // path below the folder -> bytes
using files_test::FakeClipboard;
using files_test::NarrowFolder;
using World = files_test::CutWorld;

TEST(PasteCut, AFileManagersCutIsMovedHereAndTheClipboardEmptied) {
    struct Case {
        const char* why;
        bool cut;
        Paths inDesk;  // where the file is afterwards, below the test's folder
        Paths inArchive;
        int clears;
    };
    const Case cases[] = {
        {"offered as a cut (GNOME's or KDE's mark): moved once, the clipboard emptied",
         true,
         {},
         {"a.tif"},
         1},
        {"offered as a copy: copied, the clipboard kept", false, {"a.tif"}, {"a.tif"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        const std::string desk = w.dir.MakeFolder("desk");
        const std::string a = w.dir.Write("desk/a.tif", "pages a");
        CScopedPromptRecorder prompt;
        w.clipboard.files = {a};
        w.clipboard.cut = c.cut;
        EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
        EXPECT_EQ(PlacesOf(desk, "pages a"), c.inDesk);
        EXPECT_EQ(PlacesOf(w.archive, "pages a"), c.inArchive);
        EXPECT_EQ(w.clipboard.clears, c.clears);
        EXPECT_EQ(w.clipboard.files.empty(), c.clears == 1);
        EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty());
        EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
    }
}

// Another copy of the program, with its own program folder, cut a.tif; this one pastes it.
TEST(PasteCut, ACutOfAnotherCopyOfTheProgramIsMovedOutOfItsWorkFolderOnce) {
    struct Case {
        const char* why;
        bool mark;  // the clipboard still tells it is a cut
    };
    const Case cases[] = {
        {"offered as the other program offers it", true},
        {"a clipboard manager kept only its URI list", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        CScopedPromptRecorder prompt;
        const std::string otherProgram = w.dir.MakeFolder("other-program");
        CFileOperations other(otherProgram);
        FakeClipboard otherClipboard;
        ASSERT_EQ(other.CutFiles({w.Scan("a.tif")}, otherClipboard), 0);
        const Paths offered = otherClipboard.files;
        w.clipboard.files = offered;
        w.clipboard.cut = c.mark;

        EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
        EXPECT_EQ(PlacesOf(w.dir.path(), "pages a"), Paths{"archive/a.tif"}) << "moved, not copied";
        EXPECT_TRUE(w.clipboard.files.empty()) << "the clipboard was emptied";
        // Pressed again, and again with the list offered once more: nothing is made.
        EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
        w.clipboard.files = offered;
        w.clipboard.cut = c.mark;
        EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
        // The other program finds its copy gone: it owes nothing, at its end or later.
        EXPECT_EQ(other.ReturnCutFiles(), 0);
        EXPECT_EQ(CFileOperations(otherProgram).RecoverCutFiles(), 0);
        EXPECT_EQ(PlacesOf(w.dir.path(), "pages a"), Paths{"archive/a.tif"});
        EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
    }
}

TEST(PasteCut, AFailedPasteOfAnotherProgramsCutNamesTheFileAsThePersonKnowsIt) {
    World w;
    w.dir.Write("scans/b-long.tif", "pages b-long");
    const std::string narrow = NarrowFolder(w.dir);
    ASSERT_FALSE(narrow.empty());
    CScopedPromptRecorder prompt;
    const std::string otherProgram = w.dir.MakeFolder("other-program");
    CFileOperations other(otherProgram);
    FakeClipboard otherClipboard;
    ASSERT_EQ(other.CutFiles({w.Scan("b-long.tif")}, otherClipboard), 0);
    w.clipboard.files = otherClipboard.files;
    w.clipboard.cut = true;

    EXPECT_EQ(w.ops.PasteFiles(w.clipboard, narrow), kFileOpMoveFailed);
    EXPECT_EQ(prompt.Texts(),
              Paths{w.Scan("b-long.tif") + " を移動できませんでした。\n" + std::strerror(ENAMETOOLONG)});
    EXPECT_EQ(w.clipboard.files.size(), 1u) << "nothing moved: still offered for a paste elsewhere";
    // The other program ends: its file is back home, once.
    EXPECT_EQ(other.ReturnCutFiles(), 1);
    EXPECT_EQ(PlacesOf(w.dir.path(), "pages b-long"), Paths{"scans/b-long.tif"});
}

TEST(PasteCut, APastedCutLeavesNothingInTheWorkFolder) {
    OtherFileSystemDir otherFileSystem;
    struct Case {
        const char* why;
        bool otherFileSystem;
    };
    for (const Case& c : {Case{"within one file system", false}, Case{"into another file system", true}}) {
        SCOPED_TRACE(c.why);
        if (c.otherFileSystem && !otherFileSystem.ok()) continue;  // no second file system here
        World w;
        if (c.otherFileSystem) w.archive = otherFileSystem.path();
        w.dir.Write("scans/a.tif", "pages a");
        w.dir.Write("scans/b.tif", "pages b");
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.Cut({"a.tif", "b.tif"}), 0);
        ASSERT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
        EXPECT_EQ(FilesBelow(w.archive), (Files{{"a.tif", "pages a"}, {"b.tif", "pages b"}}));
        EXPECT_TRUE(FilesBelow(w.scans).empty());
        DIR* work = opendir(w.ops.WorkFolder().c_str());
        ASSERT_NE(work, nullptr);
        Paths left;
        while (const dirent* e = readdir(work)) {
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") left.push_back(e->d_name);
        }
        closedir(work);
        EXPECT_EQ(left, Paths{}) << "no copy, no cut folder, no record, no journal";
        EXPECT_EQ(w.ops.ReturnCutFiles(), 0);
        EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
    }
}

// The cut was made here; another program took the clipboard from it. Each case acts as the
// other program would, the clock moving by whole looks, and checks where the file is after the
// program ends.
TEST(PasteCut, ACutAnotherProgramTookGoesHomeOnlyOnceNoProgramOffersOrHoldsIt) {
    using std::chrono::milliseconds;
    const milliseconds look = kCutLookEvery;
    struct Case {
        const char* why;
        std::function<void(World&, const std::string& copy)> act;
        Paths places;  // of a's bytes, below the test's folder, after the program's end
        int told = 0;  // boxes shown: a copy held as the program ends is named
    };
    const Case cases[] = {
        {"nothing offers or holds it: home once the grace has passed, not before",
         [](World& w, const std::string& copy) {
             w.ops.CutLeftClipboard({copy});
             w.now += kCutGrace - milliseconds(1);
             EXPECT_EQ(w.ops.ReturnCutsDue({}), 0);
             w.now += milliseconds(1);
             EXPECT_EQ(w.ops.ReturnCutsDue({}), 1);
         },
         {"scans/a.tif"}},
        {"a clipboard manager offers the same files: still pasteable here, and pasted once",
         [look](World& w, const std::string& copy) {
             w.ops.CutLeftClipboard({copy});
             for (int i = 0; i < 12; ++i) {
                 w.now += look;
                 EXPECT_EQ(w.ops.ReturnCutsDue({copy}), 0);
             }
             EXPECT_TRUE(PathExists(copy));
             w.clipboard.files = {copy};
             w.clipboard.cut = true;
             EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
             w.now += kCutGrace;
             EXPECT_EQ(w.ops.ReturnCutsDue({copy}), 0);
         },
         {"archive/a.tif"}},
        {"a program reads it past the grace: home only a grace after it let go",
         [look](World& w, const std::string& copy) {
             HeldOpen reader(copy);
             ASSERT_TRUE(reader.ok());
             w.ops.CutLeftClipboard({copy});
             for (int i = 0; i < 8; ++i) {
                 w.now += look;
                 EXPECT_EQ(w.ops.ReturnCutsDue({}), 0);
             }
             reader.Release();
             w.now += look;
             EXPECT_EQ(w.ops.ReturnCutsDue({}), 0) << "the moment after a close is no let-go";
             w.now += kCutGrace;
             EXPECT_EQ(w.ops.ReturnCutsDue({}), 1);
         },
         {"scans/a.tif"}},
        {"a mover opens it, empties the clipboard, moves it out: nothing comes home",
         [look](World& w, const std::string& copy) {
             HeldOpen mover(copy);
             ASSERT_TRUE(mover.ok());
             w.ops.CutLeftClipboard({copy});
             for (int i = 0; i < 8; ++i) {
                 w.now += look;
                 EXPECT_EQ(w.ops.ReturnCutsDue({}), 0);
             }
             ASSERT_EQ(std::rename(copy.c_str(), (w.archive + "/a.tif").c_str()), 0);
             mover.Release();
             w.now += kCutGrace;
             EXPECT_EQ(w.ops.ReturnCutsDue({}), 0);
             EXPECT_FALSE(w.ops.WatchingCuts());
         },
         {"archive/a.tif"}},
        {"held as a copy made here replaces the cut: home once let go",
         [](World& w, const std::string& copy) {
             HeldOpen reader(copy);
             ASSERT_TRUE(reader.ok());
             int returned = -1;
             ASSERT_EQ(w.ops.CopyFiles({w.Scan("b.tif")}, w.clipboard, &returned), 0);
             EXPECT_EQ(returned, 0);
             EXPECT_TRUE(w.ops.WatchingCuts());
             reader.Release();
             w.now += kCutGrace;
             EXPECT_EQ(w.ops.ReturnCutsDue({w.Scan("b.tif")}), 1);
         },
         {"scans/a.tif"}},
        {"held at the program's end: left for the next start",
         [](World& w, const std::string& copy) {
             HeldOpen reader(copy);
             ASSERT_TRUE(reader.ok());
             EXPECT_EQ(w.ops.ReturnCutFiles(), 0);
             EXPECT_TRUE(PathExists(copy));
             reader.Release();
             // The program has ended: its cut is no longer held, and the next start settles it.
             w.Crash();
             EXPECT_EQ(w.ops.RecoverCutFiles(), 1);
         },
         {"scans/a.tif"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        w.dir.Write("scans/b.tif", "pages b");
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.Cut({"a.tif"}), 0);
        ASSERT_EQ(w.clipboard.files.size(), 1u);
        const std::string copy = w.clipboard.files[0];
        c.act(w, copy);
        w.ops.ReturnCutFiles();  // the program's end
        EXPECT_EQ(PlacesOf(w.dir.path(), "pages a"), c.places);
        EXPECT_EQ(PlacesOf(w.dir.path(), "pages b"), Paths{"scans/b.tif"});
        EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty());
        EXPECT_EQ(prompt.Calls().size(), static_cast<std::size_t>(c.told))
            << ::testing::PrintToString(prompt.Texts());
    }
}

// A copy another program holds open (a viewer, a copy in progress) cannot go home as the
// program ends: the end names the file and where it waits, and so does each start while it is
// still held; the first start after it was let go brings it home without a word.
TEST(PasteCut, ACopyHeldOpenIsNamedWithWhereItWaitsAtTheEndAndEachStartUntilItIsHome) {
    World w;
    w.dir.Write("scans/a.tif", "pages a");
    w.dir.Write("scans/b.tif", "pages b");
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut({"a.tif", "b.tif"}), 0);
    const std::string copy = w.clipboard.files.at(0);
    const Paths told{"切り取った " + w.Scan("a.tif") +
                     " はほかのプログラムが開いているため、元のフォルダへ戻せず " + copy +
                     " に残しています。"};
    auto viewer = std::make_unique<HeldOpen>(copy);
    ASSERT_TRUE(viewer->ok());
    EXPECT_EQ(w.ops.ReturnCutFiles(), 1);
    EXPECT_EQ(prompt.Texts(), told) << "at the end";
    for (int start = 0; start < 2; ++start) {
        prompt.Clear();
        w.Crash();
        EXPECT_EQ(w.ops.RecoverCutFiles(), 0);
        EXPECT_EQ(prompt.Texts(), told) << "at the start";
        w.ops.ReturnCutFiles();
    }
    viewer.reset();
    prompt.Clear();
    w.Crash();
    EXPECT_EQ(w.ops.RecoverCutFiles(), 1);
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
    EXPECT_EQ(FilesBelow(w.scans), (Files{{"a.tif", "pages a"}, {"b.tif", "pages b"}}));
    EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty());
}

// While a paste of a cut moves its files, another program takes the clipboard: what it offers
// then is its own, and the paste leaves it. The paste empties the clipboard only while it
// still offers the cut that was pasted.
TEST(PasteCut, APasteEmptiesTheClipboardOnlyWhileItStillOffersTheCutItPasted) {
    struct Case {
        const char* why;
        std::function<void(FakeClipboard&, const std::string& other)> meanwhile;
        bool emptied;
    };
    const Case cases[] = {
        {"nobody took it", [](FakeClipboard&, const std::string&) {}, true},
        {"text copied in another program: no files offered",
         [](FakeClipboard& c, const std::string&) { c.files.clear(); }, false},
        {"a file manager's cut of another file",
         [](FakeClipboard& c, const std::string& other) {
             c.files = {other};
             c.cut = true;
         },
         false},
        {"the same file copied in a file manager",
         [](FakeClipboard& c, const std::string&) {
             c.cut = false;
             c.saysCopy = true;
         },
         false},
    };
    for (const bool ownCut : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ownCut ? "this program's cut: " : "a file manager's cut: ") + c.why);
            World w;
            const std::string a = w.dir.Write("scans/a.tif", "pages a");
            const std::string other = w.dir.Write("desk/o.tif", "pages o");
            CScopedPromptRecorder prompt;
            if (ownCut) {
                ASSERT_EQ(w.Cut({"a.tif"}), 0);
            } else {
                w.clipboard.files = {a};
                w.clipboard.cut = true;
            }
            FakeClipboard taken = w.clipboard;
            c.meanwhile(taken, other);
            w.clipboard.afterRead = [&](FakeClipboard& clip) { c.meanwhile(clip, other); };

            EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
            EXPECT_EQ(PlacesOf(w.dir.path(), "pages a"), Paths{"archive/a.tif"});
            EXPECT_EQ(w.clipboard.clears, c.emptied ? 1 : 0);
            if (!c.emptied) {
                EXPECT_EQ(w.clipboard.files, taken.files) << "what the other program offers stays";
                EXPECT_EQ(w.clipboard.cut, taken.cut);
            }
            EXPECT_EQ(PlacesOf(w.dir.path(), "pages o"), Paths{"desk/o.tif"});
            EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
        }
    }
}

// A file in a folder shaped like a cut's (velcut/cut-XXXXXX with its record beside it: another
// program folder, a backup of one), copied in a file manager: a clipboard that says "copy" is
// a copy. Said nothing of (a URI list alone), it is taken for a cut another copy of the program
// left on the clipboard, as before.
TEST(PasteCut, AFileManagersCopyOfAFileInACutShapedFolderIsACopy) {
    struct Case {
        const char* why;
        bool saysCopy;
        Paths places;
        int clears;
    };
    const Case cases[] = {
        {"offered as a copy", true, {"archive/a.tif", "backup/velcut/cut-Keep12/a.tif"}, 0},
        {"a URI list alone", false, {"archive/a.tif"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        const std::string kept = w.dir.Write("backup/velcut/cut-Keep12/a.tif", "pages a");
        using namespace std::string_literals;
        w.dir.Write("backup/velcut/cut-Keep12.origin",
                    "folvio cut record 1\no\0a.tif\0"s + w.dir.path() + "/old/a.tif\0"s);
        CScopedPromptRecorder prompt;
        w.clipboard.files = {kept};
        w.clipboard.saysCopy = c.saysCopy;
        EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
        EXPECT_EQ(PlacesOf(w.dir.path(), "pages a"), c.places);
        EXPECT_EQ(w.clipboard.clears, c.clears);
        EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
    }
}

}  // namespace
