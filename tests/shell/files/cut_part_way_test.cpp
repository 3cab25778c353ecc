// A cut whose originals cannot all leave their folders (an immutable file, a file system
// mounted read-only): a file that stays in its folder is not part of the cut, every other file
// pastes once, and nothing stays hidden in the work folder.
#include "shell/files/file_operations.h"

#include "tests/shell/files/cut_world.h"
#include "tests/support/file_tree.h"
#include "tests/support/immutable_file.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/scratch_mount.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;
using World = files_test::CutWorld;

TEST(CutPartWay, AFileThatCannotLeaveItsFolderIsNotPartOfTheCutAndTheOthersPasteOnce) {
    struct Case {
        const char* why;
        bool readOnlyFileSystem;  // else b.tif is immutable in the scans
        int err;
    };
    const Case cases[] = {
        {"b.tif is immutable", false, EPERM},
        {"b.tif lies on a file system mounted read-only", true, EROFS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        const std::string a = w.dir.Write("scans/a.tif", "pages a");
        const std::string cc = w.dir.Write("scans/c.tif", "pages c");
        std::unique_ptr<TmpfsMount> mount;
        std::optional<ImmutableFile> stuck;
        std::string bFolder = w.scans;
        if (c.readOnlyFileSystem) {
            mount = std::make_unique<TmpfsMount>(256);
            if (!mount->ok()) continue;  // this test may not mount a file system
            bFolder = mount->path();
            std::ofstream(bFolder + "/b.tif", std::ios::binary) << "pages b";
            ASSERT_TRUE(mount->RemountReadOnly());
        } else {
            w.dir.Write("scans/b.tif", "pages b");
            stuck.emplace(w.Scan("b.tif"));
            if (!stuck->ok()) continue;  // no immutable files here
        }
        const std::string b = bFolder + "/b.tif";
        CScopedPromptRecorder prompt;

        EXPECT_EQ(w.ops.CutFiles({a, b, cc}, w.clipboard), kFileOpRemoveFailed);
        EXPECT_EQ(prompt.Texts(), Paths{b + " を削除できませんでした。\n" + std::strerror(c.err)});
        ASSERT_EQ(w.clipboard.files.size(), 2u) << "the clipboard offers a and c only";
        EXPECT_TRUE(w.clipboard.cut);
        EXPECT_EQ(PlacesOf(w.dir.path(), "pages b"), c.readOnlyFileSystem ? Paths{} : Paths{"scans/b.tif"})
            << "b's copy left the work folder at once";
        EXPECT_EQ(PlacesOf(bFolder, "pages b"), Paths{"b.tif"});

        EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
        EXPECT_EQ(PlacesOf(w.dir.path(), "pages a"), Paths{"archive/a.tif"});
        EXPECT_EQ(PlacesOf(w.dir.path(), "pages c"), Paths{"archive/c.tif"});
        // The end and the next start find nothing owed and nothing to tell.
        EXPECT_EQ(w.ops.ReturnCutFiles(), 0);
        w.Crash();
        EXPECT_EQ(w.ops.RecoverCutFiles(), 0);
        EXPECT_EQ(PlacesOf(w.dir.path(), "pages a"), Paths{"archive/a.tif"});
        EXPECT_EQ(PlacesOf(w.dir.path(), "pages c"), Paths{"archive/c.tif"});
        EXPECT_EQ(PlacesOf(bFolder, "pages b"), Paths{"b.tif"});
        EXPECT_EQ(NamesBelow(w.ops.WorkFolder()), Paths{}) << "nothing hidden in the work folder";
        EXPECT_EQ(prompt.Calls().size(), 1u) << ::testing::PrintToString(prompt.Texts());
    }
}

// Not one original could leave its folder: nothing is cut, and the clipboard offers nothing
// that would paste a second file.
TEST(CutPartWay, ACutOfWhichNoFileCouldLeaveItsFolderLeavesNothingOnTheClipboard) {
    World w;
    const std::string a = w.dir.Write("scans/a.tif", "pages a");
    ImmutableFile stuck(a);
    if (!stuck.ok()) GTEST_SKIP() << "no immutable files here";
    CScopedPromptRecorder prompt;
    EXPECT_EQ(w.ops.CutFiles({a}, w.clipboard), kFileOpRemoveFailed);
    EXPECT_EQ(prompt.Calls().size(), 1u);
    EXPECT_TRUE(w.clipboard.files.empty());
    EXPECT_EQ(PlacesOf(w.dir.path(), "pages a"), Paths{"scans/a.tif"});
    EXPECT_EQ(NamesBelow(w.ops.WorkFolder()), Paths{});
}

}  // namespace
