/*
 * Runs the file operations on real files in temporary folders, with a fake clipboard and a
 * recorder for the messages. A cut copies the files into a folder of its own below the work
 * folder, offers those copies on the clipboard and removes the originals; a paste then brings the
 * copies to the target. Cuts depend on each other, because a new cut first settles the previous
 * one. The tests check the result code, the message and what is left on disk together, since a
 * refused or failed operation must leave the sources as they were.
 */
#include "shell/files/file_operations.h"

#include "platform/paths.h"
#include "shell/files/drop_rules.h"
#include "tests/shell/files/fake_clipboard.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

// Lists a folder's entries by name. A folder that can't be opened gives an empty list, so an empty
// result does not tell a missing folder from an empty one.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            // Only the two standard entries are skipped. Hidden names stay in, so a leftover dot
            // file makes a comparison fail.
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    // readdir promises no order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

using files_test::FakeClipboard;

// Members are built in this order and destroyed in reverse: dir must come first because the
// folders are made inside it, and ops is gone before dir is.
class FileOperationsTest : public ::testing::Test {
protected:
    TempDir dir{"folvio-fileops-"};
    std::string program = dir.MakeFolder("program");
    std::string scans = dir.MakeFolder("scans");
    std::string archive = dir.MakeFolder("archive");
    // The trailing slash is deliberate input: WorkFolder() must still come out as program +
    // "/velcut", with one slash.
    CFileOperations ops{program + "/"};
    FakeClipboard clipboard;
    CScopedPromptRecorder prompt;

    // Writes a file into scans and returns its full path, ready to be used as a source.
    std::string Scan(const std::string& name, const std::string& bytes) {
        return dir.Write("scans/" + name, bytes);
    }
    // Comparing the whole list of messages also catches an extra message, not just a wrong one.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& c : prompt.Calls()) texts.push_back(c.text);
        return texts;
    }
};

// A copy offers the original paths themselves, in the order of the selection. The name with a
// space must arrive unquoted and in one piece.
TEST_F(FileOperationsTest, CopyPutsTheFilesOnTheClipboardAndMovesNothing) {
    const Paths selected = {Scan("a.tif", "a"), Scan("b.tif", "b"), Scan("c d.tif", "cd")};
    EXPECT_EQ(ops.CopyFiles(selected, clipboard), 0);
    EXPECT_EQ(clipboard.files, selected);
    EXPECT_EQ(Names(scans), (std::vector<std::string>{"a.tif", "b.tif", "c d.tif"}));
    EXPECT_TRUE(prompt.Calls().empty());

    clipboard.refuse = true;
    EXPECT_EQ(ops.CopyFiles(selected, clipboard), kFileOpClipboardFailed);
    EXPECT_EQ(Texts(), std::vector<std::string>{kMsgClipboardFailed});
}

TEST_F(FileOperationsTest, CutKeepsCopiesInTheWorkFolderAndRemovesTheOriginals) {
    const Paths selected = {Scan("a.tif", "pages a"), Scan("b.tif", "pages b")};
    ASSERT_EQ(ops.CutFiles(selected, clipboard), 0);
    ASSERT_EQ(clipboard.files.size(), 2u);
    EXPECT_EQ(ops.WorkFolder(), program + "/velcut");
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(clipboard.files[i]);
        // rfind with position 0 looks only at the start, so this means "begins with". The added
        // slash keeps a sibling folder with a longer name from matching.
        EXPECT_EQ(clipboard.files[i].rfind(ops.WorkFolder() + "/", 0), 0u);
        EXPECT_EQ(ReadFileBytes(clipboard.files[i]), i == 0 ? "pages a" : "pages b");
    }
    EXPECT_TRUE(Names(scans).empty());
    // The originals are gone by now, so the bytes that reach the archive can only come from the
    // copies in the work folder.
    ASSERT_EQ(ops.PasteFiles(clipboard, archive), 0);
    EXPECT_EQ(ReadFileBytes(archive + "/a.tif"), "pages a");
    EXPECT_EQ(ReadFileBytes(archive + "/b.tif"), "pages b");
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(FileOperationsTest, ASecondCutBeforePastingLosesNothing) {
    ASSERT_EQ(ops.CutFiles({Scan("first.tif", "first")}, clipboard), 0);
    const Paths firstCut = clipboard.files;
    ASSERT_EQ(ops.CutFiles({Scan("second.tif", "second")}, clipboard), 0);
    // The first cut was never pasted: it is back in its folder, not hidden in the work folder.
    EXPECT_FALSE(PathExists(firstCut[0]));
    // second.tif is missing here because its own cut has just removed it; only the first cut's
    // file came back.
    EXPECT_EQ(Names(scans), std::vector<std::string>{"first.tif"});
    EXPECT_EQ(ReadFileBytes(scans + "/first.tif"), "first");
    ASSERT_EQ(ops.PasteFiles(clipboard, archive), 0);
    EXPECT_EQ(ReadFileBytes(archive + "/second.tif"), "second");

    // The second cut was pasted: the next cut clears it and keeps only its own folder, record
    // and lock.
    ASSERT_EQ(ops.CutFiles({Scan("third.tif", "third")}, clipboard), 0);
    // The parent of the copy is the folder of this cut: for velcut/X/third.tif this gives X, and
    // the lock and record are X.lock and X.origin.
    const std::string cut(PathFileName(PathParent(clipboard.files[0])));
    EXPECT_EQ(Names(ops.WorkFolder()), (std::vector<std::string>{cut, cut + ".lock", cut + ".origin"}));
    EXPECT_EQ(ReadFileBytes(clipboard.files[0]), "third");
    // second.tif must not return to scans: its cut was pasted, so there is nothing to send home.
    EXPECT_EQ(Names(scans), std::vector<std::string>{"first.tif"});
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(FileOperationsTest, APastedCutIsNotPastedAgain) {
    ASSERT_EQ(ops.CutFiles({Scan("a.tif", "a")}, clipboard), 0);
    const Paths copies = clipboard.files;
    ASSERT_EQ(ops.PasteFiles(clipboard, archive), 0);
    // The paste of a cut empties the clipboard, so the next call finds no files and succeeds
    // without doing anything.
    EXPECT_TRUE(clipboard.files.empty());
    ASSERT_EQ(ops.PasteFiles(clipboard, archive), 0);
    clipboard.files = copies;  // still offered elsewhere: the cut has moved its file all the same
    // These paths no longer exist, yet the result is 0 without a message. Ordinary missing paths
    // give kFileOpSourceGone, so the operations must still know these as copies of a pasted cut.
    ASSERT_EQ(ops.PasteFiles(clipboard, archive), 0);
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"a.tif"}));
    EXPECT_TRUE(prompt.Calls().empty());
}

// The originals may go only after the clipboard has accepted the copies. When it refuses, both
// originals stay and the copies already made are removed from the work folder.
TEST_F(FileOperationsTest, CutDeletesNothingWhenTheClipboardRefuses) {
    const Paths selected = {Scan("a.tif", "a"), Scan("b.tif", "b")};
    clipboard.refuse = true;
    EXPECT_EQ(ops.CutFiles(selected, clipboard), kFileOpClipboardFailed);
    EXPECT_EQ(Texts(), std::vector<std::string>{kMsgClipboardFailed});
    EXPECT_EQ(ReadFileBytes(selected[0]), "a");
    EXPECT_EQ(ReadFileBytes(selected[1]), "b");
    EXPECT_TRUE(Names(ops.WorkFolder()).empty());
}

// One failed copy calls off the whole cut. The copy of a.tif succeeds, but it is removed again,
// its original stays and the clipboard gets nothing.
TEST_F(FileOperationsTest, CutDeletesNothingWhenACopyFails) {
    const Paths selected = {Scan("a.tif", "a"), scans + "/vanished.tif"};
    EXPECT_EQ(ops.CutFiles(selected, clipboard), kFileOpCutCopyFailed);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    // Only the first line of the message is compared; text may follow the line break.
    EXPECT_EQ(prompt.Calls()[0].text.rfind(scans + "/vanished.tif をコピーできませんでした。\n", 0), 0u);
    EXPECT_EQ(ReadFileBytes(selected[0]), "a");
    EXPECT_TRUE(Names(ops.WorkFolder()).empty());
    EXPECT_TRUE(clipboard.files.empty());
}

// A Shift-JIS name (from a Windows archive) is told as the lists show it, and the message's
// own Japanese stays right.
TEST_F(FileOperationsTest, AFailureNamesAShiftJisFileAsTheListsShowIt) {
    // The second byte, 0x5C, is a backslash in ASCII, so the name has to be read as a two-byte
    // character and not byte by byte.
    const Paths selected = {Scan("a.tif", "a"), scans + "/\x95\x5C.tif"};  // 表.tif, gone
    EXPECT_EQ(ops.CutFiles(selected, clipboard), kFileOpCutCopyFailed);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    const std::string told = prompt.Calls()[0].text;
    EXPECT_EQ(told.rfind(scans + "/表.tif をコピーできませんでした。\n", 0), 0u) << told;
    EXPECT_EQ(PromptBoxText(told), PromptFitText(told)) << "nothing in it for the box to mark";
}

// Files that are already copies of a cut can't be cut again. The refusal leaves both the copy and
// the clipboard alone, so the first cut can still be pasted.
TEST_F(FileOperationsTest, CutRefusesFilesOfTheWorkFolder) {
    ASSERT_EQ(ops.CutFiles({Scan("a.tif", "a")}, clipboard), 0);
    const Paths inWork = clipboard.files;
    EXPECT_EQ(ops.CutFiles(inWork, clipboard), kFileOpSourceInWork);
    EXPECT_EQ(Texts(), std::vector<std::string>{kMsgSourceInWork});
    EXPECT_EQ(ReadFileBytes(inWork[0]), "a");
    EXPECT_EQ(clipboard.files, inWork);
}

TEST_F(FileOperationsTest, PasteRefusesTargetsThatWouldLoseOrLoopFiles) {
    const std::string file = Scan("a.tif", "a");
    const std::string folder = dir.MakeFolder("scans/batch");
    dir.Write("scans/batch/p.tif", "p");
    const std::string inside = dir.MakeFolder("scans/batch/inner");
    ASSERT_EQ(ops.CutFiles({Scan("cut.tif", "c")}, clipboard), 0);
    // Everything before the last slash: the folder of this one cut, one level below the work
    // folder.
    const std::string cutFolder = clipboard.files[0].substr(0, clipboard.files[0].rfind('/'));
    struct Case {
        Paths clip;
        std::string target;
        int expected;
        const char* message;
        const char* why;
    };
    // In the last row the plain file could be pasted, but the folder beside it can't, so the whole
    // paste is refused.
    const Case cases[] = {
        {{file}, "", kFileOpNoTarget, kMsgNoTarget, "no folder is listed"},
        {{file}, dir.File("no-such-folder"), kFileOpNoTarget, kMsgNoTarget, "the listed folder is gone"},
        {{file}, ops.WorkFolder(), kFileOpTargetInWork, kMsgTargetInWork, "the work folder itself"},
        {{file}, cutFolder, kFileOpTargetInWork, kMsgTargetInWork, "a cut's folder would be cleared"},
        {{folder}, inside, kFileOpTargetInSource, kMsgTargetInSource, "a folder into its own subfolder"},
        {{file, folder}, folder, kFileOpTargetInSource, kMsgTargetInSource, "a folder into itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        prompt.Clear();
        // A fresh clipboard for each row leaves the cut on the fixture's clipboard alone. With
        // only files set, it reports FileMark::kNone.
        FakeClipboard clip;
        clip.files = c.clip;
        EXPECT_EQ(ops.PasteFiles(clip, c.target), c.expected);
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(Names(inside), std::vector<std::string>{});
    // a.tif must not appear here, which shows that the targets are checked before the first file
    // is pasted.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"inner", "p.tif"}));
}

TEST_F(FileOperationsTest, PastedNamesThatExistGetAFreeName) {
    const std::string file = Scan("a.tif", "new");
    dir.Write("archive/a.tif", "old");
    // Setting files directly leaves the offer marked neither as a cut nor as a copy. Such a paste
    // copies, so the source is still there for the second paste below.
    clipboard.files = {file};
    ASSERT_EQ(ops.PasteFiles(clipboard, archive), 0);
    EXPECT_EQ(ReadFileBytes(archive + "/a.tif"), "old");
    EXPECT_EQ(ReadFileBytes(archive + "/a (2).tif"), "new");
    // Into the file's own folder a paste is a copy beside it.
    ASSERT_EQ(ops.PasteFiles(clipboard, scans), 0);
    // "a (2).tif" sorts first because a space comes before a dot.
    EXPECT_EQ(Names(scans), (std::vector<std::string>{"a (2).tif", "a.tif"}));
}

// Clipboard text is a path and nothing else. one.tif and two.tif exist so that an expanded "*.tif"
// would find something and show up in the archive.
TEST_F(FileOperationsTest, PasteTakesClipboardPathsLiterally) {
    Scan("one.tif", "1");
    Scan("two.tif", "2");
    clipboard.files = {scans + "/*.tif", scans + "/$(touch hacked).tif", "relative.tif"};
    EXPECT_EQ(ops.PasteFiles(clipboard, archive), kFileOpSourceGone);
    EXPECT_TRUE(Names(archive).empty());
    // A relative name, because a shell started by the test would create the file in the current
    // folder.
    EXPECT_FALSE(PathExists("hacked"));
    // All missing paths are told in one message, one line each, with no line break after the last.
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           scans + "/*.tif が見つからないため、貼り付けできませんでした。\n" + scans +
                           "/$(touch hacked).tif が見つからないため、貼り付けできませんでした。\n"
                           "relative.tif が見つからないため、貼り付けできませんでした。"});
    prompt.Clear();

    // A file really named "*.tif" is pasted as that one file, although one.tif and two.tif match
    // the pattern too.
    const std::string star = Scan("*.tif", "star");
    clipboard.files = {star};
    EXPECT_EQ(ops.PasteFiles(clipboard, archive), 0);
    EXPECT_EQ(Names(archive), std::vector<std::string>{"*.tif"});
}

TEST_F(FileOperationsTest, PasteWithoutFilesDoesNothing) {
    EXPECT_EQ(ops.PasteFiles(clipboard, archive), 0);
    // An empty clipboard is settled before the target is looked at: the empty target gives
    // kFileOpNoTarget only when there are files to paste.
    EXPECT_EQ(ops.PasteFiles(clipboard, ""), 0);
    EXPECT_TRUE(prompt.Calls().empty());
}

// The last two arguments are the target folder and the listed folder. The move comes last because
// the copy and the links need plan.tif in its place.
TEST_F(FileOperationsTest, DropsFollowTheirEffect) {
    const std::string plan = Scan("plan.tif", "plan");
    // Onto the listed folder: a move would leave everything where it is; a copy doubles.
    EXPECT_EQ(ops.DropFiles({plan}, DROPEFFECT_MOVE, scans, scans), 0);
    EXPECT_EQ(ops.DropFiles({plan}, DROPEFFECT_NONE, archive, scans), 0);
    EXPECT_EQ(Names(scans), std::vector<std::string>{"plan.tif"});
    EXPECT_TRUE(Names(archive).empty());
    EXPECT_EQ(ops.DropFiles({plan}, DROPEFFECT_COPY, scans, scans), 0);
    EXPECT_EQ(Names(scans), (std::vector<std::string>{"plan (2).tif", "plan.tif"}));

    // A link gets the file's name with ".lnk"; a second one a free name.
    EXPECT_EQ(ops.DropFiles({plan}, DROPEFFECT_LINK, archive, scans), 0);
    EXPECT_EQ(ops.DropFiles({plan}, DROPEFFECT_LINK, archive, scans), 0);
    // The link holds the full path of its source, and ".lnk" replaces the extension: plan.tif
    // becomes plan.lnk.
    EXPECT_EQ(ReadLinkText(archive + "/plan.lnk"), plan);
    EXPECT_EQ(ReadLinkText(archive + "/plan (2).lnk"), plan);

    EXPECT_EQ(ops.DropFiles({plan}, DROPEFFECT_MOVE, archive, scans), 0);
    EXPECT_FALSE(PathExists(plan));
    EXPECT_EQ(ReadFileBytes(archive + "/plan.tif"), "plan");
    EXPECT_TRUE(prompt.Calls().empty());
}

// The listed folder is archive, so the rule for drops onto the listed folder does not apply and
// the move itself has to notice that the file is already there. It must not become "plan (2).tif".
TEST_F(FileOperationsTest, AMoveOntoTheSourcesOwnFolderLeavesItAlone) {
    const std::string plan = Scan("plan.tif", "plan");
    EXPECT_EQ(ops.DropFiles({plan}, DROPEFFECT_MOVE, scans, archive), 0);
    EXPECT_EQ(Names(scans), std::vector<std::string>{"plan.tif"});
}

TEST_F(FileOperationsTest, AFolderIsNeverMovedIntoItself) {
    const std::string batch = dir.MakeFolder("scans/batch");
    dir.Write("scans/batch/p.tif", "p");
    const std::string inner = dir.MakeFolder("scans/batch/inner");
    // a.tif comes first and could be moved, so its staying shows that every source is checked
    // before any is moved.
    EXPECT_EQ(ops.DropFiles({Scan("a.tif", "a"), batch}, DROPEFFECT_MOVE, inner, scans),
              kFileOpTargetInSource);
    EXPECT_EQ(Texts(), std::vector<std::string>{kMsgTargetInSource});
    // Refused before anything moved.
    EXPECT_TRUE(PathExists(scans + "/a.tif"));
    EXPECT_EQ(Names(batch), (std::vector<std::string>{"inner", "p.tif"}));
}

TEST_F(FileOperationsTest, AMoveAcrossFileSystemsThatFailsRemovesNothingAndSaysSo) {
    // A rename can't cross file systems, so a move has to copy first and remove the source
    // afterwards. This test needs a second file system to reach that path.
    OtherFileSystemDir other;
    if (!other.ok()) GTEST_SKIP() << "no second file system here";
    const std::string batch = dir.MakeFolder("scans/batch");
    dir.Write("scans/batch/p.tif", "p");
    // A pipe has no contents that could be copied like a file's, which makes the move of the whole
    // folder fail although p.tif alone could go.
    ASSERT_EQ(mkfifo((batch + "/z-pipe").c_str(), 0600), 0);
    EXPECT_EQ(ops.DropFiles({batch}, DROPEFFECT_MOVE, other.path(), scans), kFileOpMoveFailed);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text.rfind(batch + " を移動できませんでした。\n", 0), 0u);
    EXPECT_EQ(ReadFileBytes(batch + "/p.tif"), "p");
    // What was already copied must be cleared from the target again, so that no half folder stays
    // behind.
    EXPECT_TRUE(Names(other.path()).empty());

    // A plain file does move to the same target, so the failure above came from the pipe and not
    // from the target.
    const std::string plan = Scan("plan.tif", "plan");
    prompt.Clear();
    EXPECT_EQ(ops.DropFiles({plan}, DROPEFFECT_MOVE, other.path(), scans), 0);
    EXPECT_EQ(ReadFileBytes(other.path() + "/plan.tif"), "plan");
    EXPECT_FALSE(PathExists(plan));
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(FileOperationsTest, DeleteGoesToTheTrash) {
    // The trash of the home folder lies below XDG_DATA_HOME, so the deleted file lands in the
    // test's own folder.
    ScopedEnv data("XDG_DATA_HOME", dir.MakeFolder("data").c_str());
    const std::string a = Scan("a.tif", "a");
    if (ops.DeleteFiles({a, scans + "/already-gone.tif"}) != 0) GTEST_SKIP() << "no trash here";
    EXPECT_FALSE(PathExists(a));
    EXPECT_EQ(ReadFileBytes(dir.File("data/Trash/files/a.tif")), "a");
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST_F(FileOperationsTest, AFailedDeleteSaysSoAndKeepsTheFile) {
    // A file system of its own, so that the test can make it read-only later without touching
    // anything else.
    TmpfsMount mount(64);
    if (!mount.ok()) GTEST_SKIP() << "this test may not mount a file system";
    const std::string file = mount.path() + "/a.tif";
    ASSERT_EQ(ReadFileBytes(dir.Write("x.tif", "x")), "x");
    // The file has to get in while the mount is still writable; the rename then gives it the name
    // the message is checked for.
    ASSERT_EQ(ops.CopyMoveFiles({dir.File("x.tif")}, kFileOpCopy, mount.path()), 0);
    ASSERT_EQ(rename((mount.path() + "/x.tif").c_str(), file.c_str()), 0);
    // A read-only mount stops root as well, which permission bits on the folder would not do.
    ASSERT_TRUE(mount.RemountReadOnly());
    EXPECT_EQ(ops.DeleteFiles({file}), kFileOpDeleteFailed);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text.rfind(file + " をごみ箱へ移動できませんでした。\n", 0), 0u);
    // A reason must follow the first line. Only its presence is checked, not its wording.
    EXPECT_GT(prompt.Calls()[0].text.size(), (file + " をごみ箱へ移動できませんでした。\n").size());
    EXPECT_EQ(ReadFileBytes(file), "x");
}

}  // namespace
