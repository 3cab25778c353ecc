/*
 * Starts a viewer program on a file, either one given by path or the one the desktop associates,
 * and checks what the user is told when nothing can be started. Each test works in its own
 * temporary folder with a prompt recorder where messages are expected, so the texts can be
 * compared without a dialog. The successful launch runs a real shell script, which leaves its
 * arguments in a file that the test waits for, because the viewer runs beside the test.
 */
#include "shell/files/viewer_launch.h"

#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// A viewer that writes how many arguments it got and the first one, then ends.
std::string RecordingViewer(const TempDir& dir) {
    const std::string out = dir.File("args.txt");
    // The script writes to a .tmp name and then renames it, so args.txt appears only when
    // complete. Writing it directly would let WaitForFile read it half filled.
    const std::string viewer = dir.Write("bin/viewer", "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" + out +
                                                           ".tmp'\nmv '" + out + ".tmp' '" + out + "'\n");
    chmod(viewer.c_str(), 0755);
    return viewer;
}

// The viewer runs on its own; wait for what it wrote (bounded).
std::string WaitForFile(const std::string& path) {
    // 1000 rounds of 10 ms give about ten seconds. After that the empty result makes the caller's
    // comparison fail instead of hanging the run.
    for (int i = 0; i < 1000; ++i) {
        if (access(path.c_str(), F_OK) == 0) return ReadFileBytes(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(ViewerLaunch, AViewerGetsThePathAsOneArgument) {
    TempDir dir{"folvio-viewer-"};
    CScopedPromptRecorder prompt;
    const std::string viewer = RecordingViewer(dir);
    // A shell would split this name at the spaces, run the substitution and expand the star. It
    // has to arrive unchanged as a single argument, which the script reports as count 1 followed
    // by the path.
    const std::string file = dir.Write("scans/plan \"1\" $(touch hacked); *.tif", "pages");
    EXPECT_EQ(ViewerArguments(viewer, file), (std::vector<std::string>{viewer, file}));
    // ASSERT ends the test here if the launch fails, which spares the long wait for a file nobody
    // would write.
    ASSERT_EQ(OpenWithViewer(file, 1, viewer), 0);
    EXPECT_EQ(WaitForFile(dir.File("args.txt")), "1\n" + file);
    EXPECT_FALSE(access(dir.File("scans/hacked").c_str(), F_OK) == 0);
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST(ViewerLaunch, AViewerThatCannotStartIsReported) {
    TempDir dir{"folvio-viewer-"};
    CScopedPromptRecorder prompt;
    const std::string file = dir.Write("plan.tif", "pages");
    const std::string missing = dir.File("no-viewer");
    EXPECT_EQ(OpenWithViewer(file, 1, missing), -1);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text, missing + " を起動できませんでした。");
    prompt.Clear();
    // An empty viewer path fails like a missing one, with one message. The recorder was cleared,
    // so the count starts again from zero.
    EXPECT_EQ(OpenWithViewer(file, 1, ""), -1);
    EXPECT_EQ(prompt.Calls().size(), 1u);
}

TEST(ViewerLaunch, AFileGoneSinceItWasListedIsSaidToBeGoneAndNothingStarts) {
    TempDir dir{"folvio-viewer-"};
    CScopedPromptRecorder prompt;
    const std::string viewer = RecordingViewer(dir);
    const std::string file = dir.Write("plan.tif", "pages");
    ASSERT_EQ(unlink(file.c_str()), 0);  // deleted outside the program after it was listed
    // With 1 the viewer passed in is used, with 0 the file's association. Both have to notice the
    // missing file first and give the same message.
    for (int nFListDbk : {0, 1}) {
        SCOPED_TRACE(nFListDbk);
        prompt.Clear();
        EXPECT_EQ(OpenWithViewer(file, nFListDbk, viewer), -1);
        ASSERT_EQ(prompt.Calls().size(), 1u);
        EXPECT_EQ(prompt.Calls()[0].text, file + " は存在しません。");
    }
    EXPECT_FALSE(access(dir.File("args.txt").c_str(), F_OK) == 0) << "no viewer started";
}

TEST(ViewerLaunch, AShortcutStandsForItsTargetInAnyCase) {
    TempDir dir{"folvio-viewer-"};
    const std::string target = dir.Write("scans/plan.tif", "pages");
    // The link text is relative, so it is resolved from the folder that holds the link: plan.LNK
    // leads to scans/plan.tif under the temporary folder.
    ASSERT_EQ(symlink("scans/plan.tif", dir.File("plan.LNK").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("gone.tif").c_str(), dir.File("gone.lnk").c_str()), 0);
    // A regular file with the .lnk ending is no symbolic link, so there is no target to follow and
    // the look-up fails like the dangling link above.
    const std::string windowsLink = dir.Write("copied.lnk", "L\0\0\0");
    std::string file;
    ASSERT_EQ(AssociatedTarget(dir.File("plan.LNK"), file), 0);
    EXPECT_EQ(file, target);
    EXPECT_EQ(AssociatedTarget(dir.File("gone.lnk"), file), -1);
    EXPECT_EQ(AssociatedTarget(windowsLink, file), -1);
}

TEST(ViewerLaunch, NoAssociationIsReportedAndNothingStarts) {
    TempDir dir{"folvio-viewer-"};
    CScopedPromptRecorder prompt;
    const std::string file = dir.Write("plan.zzfolvio", "x");
    std::string target;
    EXPECT_EQ(AssociatedTarget(file, target), -1);
    // /bin/true could be started, yet the call fails: with 0 the association decides and the
    // viewer argument does not step in for it.
    EXPECT_EQ(OpenWithViewer(file, 0, "/bin/true"), -1);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text, kMsgNoAssociation);
    prompt.Clear();
    ASSERT_EQ(symlink(dir.File("gone.tif").c_str(), dir.File("gone.lnk").c_str()), 0);
    EXPECT_EQ(LaunchAssociated(dir.File("gone.lnk")), -1);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text, kMsgNoAssociation);
}

}  // namespace
