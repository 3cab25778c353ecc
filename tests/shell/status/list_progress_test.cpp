/*
 * Pins when the progress of a listing moves into a dialog and what its lines then say. Two free
 * functions decide by file count and by elapsed time, while CListProgressState keeps the counter,
 * the running bar and the cancel flag. The state is driven in the order SetKind, StartProgress,
 * Step: Step cuts the root given to SetKind from the path and writes its count against the total
 * given to StartProgress. ResetProgress has to come before a second start.
 */
#include "shell/status/list_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

TEST(ListProgressTest, DialogOnlyAboveOneThousandFiles) {
    // The limit is exclusive: 1000 files still go without the dialog, and 1001 is the first count
    // that gets it.
    EXPECT_FALSE(ShouldShowProgressDialog(0));
    EXPECT_FALSE(ShouldShowProgressDialog(1000));
    EXPECT_TRUE(ShouldShowProgressDialog(1001));
}

// Once the files are being read, a listing that has run for the delay moves to the dialog,
// whatever its count; the folder scan before it never does.
TEST(ListProgressTest, DialogOverdueAfterTheDelayOnceFilesAreRead) {
    using std::chrono::milliseconds;
    struct Case {
        bool reading;
        milliseconds elapsed;
        bool overdue;
    };
    // The delay is inclusive: one millisecond short of it is not overdue, the delay itself is.
    const Case cases[] = {
        {true, milliseconds(0), false},      {true, kProgressDialogDelay - milliseconds(1), false},
        {true, kProgressDialogDelay, true},  {true, milliseconds(50000), true},
        {false, milliseconds(50000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.elapsed.count()) + (c.reading ? " ms reading" : " ms scanning"));
        EXPECT_EQ(ProgressDialogOverdue(c.reading, c.elapsed), c.overdue);
    }
    // These bounds let the delay be tuned between half a second and a second; the cases above are
    // written relative to it and hold throughout.
    EXPECT_GE(kProgressDialogDelay, milliseconds(500)) << "a quick listing never flashes the dialog";
    EXPECT_LE(kProgressDialogDelay, milliseconds(1000)) << "a slow one offers its cancel soon";
}

// A dialog brought up during a listing starts its bar at the step reached: the next step
// counts on from there.
TEST(ListProgressTest, ProgressStartedLateCountsOnFromTheStepReached) {
    struct Case {
        int total;
        int done;
        int next;  // the counter after one more step
    };
    // The step reached is held to 0..total before counting goes on: -4 becomes 0 and shows 1, 9 of
    // 5 becomes 5 and shows 6. The counter itself is not held, so 300 of 300 goes on to 301.
    const Case cases[] = {{300, 0, 1}, {300, 12, 13}, {300, 300, 301}, {300, -4, 1}, {5, 9, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
        CListProgressState state;
        state.SetKind(1, "/scans");
        ASSERT_TRUE(state.StartProgress(c.total, c.done));
        std::string line1;
        std::string line2;
        state.Step("/scans/a.tif", line1, line2);
        EXPECT_EQ(state.Counter(), c.next);
        EXPECT_EQ(line1, ProgressFileLine(c.next, c.total));
    }
}

TEST(ListProgressTest, PathBelowTheRootFolder) {
    struct Case {
        const char* path;
        const char* root;
        const char* expected;
        const char* why;
    };
    // The root is cut only at a separator, which keeps /scansion out of /scans. Decoding does not
    // depend on the cut: 8C 8E becomes the UTF-8 bytes E6 9C 88 inside and outside the root.
    const Case cases[] = {
        {"/scans/box 1/a.tif", "/scans", "box 1/a.tif", "root and separator cut"},
        {"/scans/a.tif", "/scans/", "a.tif", "root given with its separator"},
        {"/scans", "/scans", "/scans", "not longer than the root: whole"},
        {"/scansion/a.tif", "/scans", "/scansion/a.tif", "a longer sibling is outside the root"},
        {"/other/deep/a.tif", "/scans", "/other/deep/a.tif", "outside the root: whole"},
        {"/a.tif", "", "/a.tif", "no root"},
        {"/a.tif", "/", "a.tif", "the root folder"},
        {"/scans/\x8C\x8E/report_\x93\xFA.tif", "/scans", "\xE6\x9C\x88/report_\xE6\x97\xA5.tif",
         "a Shift-JIS name shows decoded"},
        {"/\x8C\x8E/a.tif", "/scans", "/\xE6\x9C\x88/a.tif", "outside the root, decoded too"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PathBelowRoot(c.path, c.root), c.expected);
    }
}

TEST(ListProgressTest, StepsCountAndStopAfterCancel) {
    CListProgressState state;
    state.SetKind(1, "/scans");
    ASSERT_TRUE(state.StartProgress(1200));
    EXPECT_FALSE(state.StartProgress(5)) << "a running bar is not restarted";
    std::string line1;
    std::string line2;
    EXPECT_TRUE(state.Step("/scans/x/1.tif", line1, line2));
    EXPECT_EQ(line1, "ﾌｧｲﾙ数：1 / 1200");
    EXPECT_EQ(line2, "x/1.tif");
    state.Cancel();
    // A cancelled step still counts and still writes its line; only the false it returns tells the
    // caller to stop.
    EXPECT_FALSE(state.Step("/scans/2.tif", line1, line2));
    EXPECT_EQ(line1, "ﾌｧｲﾙ数：2 / 1200");
    // The cancel must not outlive the reset and the new start, or the next listing would stop at
    // its first step.
    state.ResetProgress();
    EXPECT_TRUE(state.StartProgress(3)) << "after a reset the bar starts again";
    EXPECT_FALSE(state.Cancelled());
}

TEST(ListProgressTest, CountTexts) {
    CListProgressState state;
    std::string line1;
    std::string line2;
    // A count needs neither SetKind nor StartProgress; with no root set, the folder is shown
    // whole.
    state.ShowCount(1234, "/scans/b", line1, line2);
    EXPECT_EQ(line1, "総ﾌｧｲﾙ数：1234");
    EXPECT_EQ(line2, "/scans/b");
    EXPECT_EQ(ProgressStepPane(7, 70000), "7 / 70000");
}

}  // namespace
