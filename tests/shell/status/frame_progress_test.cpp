/*
 * Checks how the progress of a folder listing is shown in the status bar or in a dialog, and how a
 * cancel stops it. CFrameProgress gets the events of a run in order: Begin, the scan's counts, the
 * end of the file scan, then the start, steps and end of the loading. It keeps the state between
 * them and tells an IProgressSink what to show; FakeSink writes those calls down for comparison.
 * Some tests hand in a clock they move by hand, so the pace and the delay are checked without
 * waiting.
 */
#include "shell/status/frame_progress.h"

#include "display/window_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Records what the frame would show.
class FakeSink : public IProgressSink {
public:
    // The last text of a pane is kept, and it does not enter the log; the log sizes checked below
    // count bar and dialog calls alone.
    void SetPane(int pane, const std::string& text) override { panes[pane] = text; }
    void BarBegin(int total) override { log.push_back("bar " + std::to_string(total)); }
    void BarStep(int position) override { log.push_back("step " + std::to_string(position)); }
    void BarEnd() override { log.push_back("end"); }
    bool DialogExists() const override { return dialogExists; }
    bool DialogVisible() const override { return dialogVisible; }
    void DialogShowGathering(const std::string& folder) override {
        dialogVisible = true;
        log.push_back("gathering " + folder);
    }
    void DialogShowCount(int count, const std::string& path) override {
        log.push_back("count " + std::to_string(count) + " " + path);
    }
    bool DialogCancelled() const override { return cancelled; }
    void DialogStart(int total, int done) override {
        // The files already read are written only when there are any, so "dialog 1001" is a fresh
        // start and "dialog 300 from 15" a listing taken over from the status bar.
        log.push_back("dialog " + std::to_string(total) + (done != 0 ? " from " + std::to_string(done) : ""));
    }
    int DialogStep(const std::string& path) override {
        log.push_back("dialog step " + path);
        // 0 asks the listing to stop and 1 lets it go on, the reverse of OnProgressStep, which
        // returns true for stop.
        return cancelled ? 0 : 1;
    }

    std::string panes[3];
    std::vector<std::string> log;
    bool dialogExists = true;
    bool dialogVisible = false;
    bool cancelled = false;
};

TEST(FrameProgressTest, ExactlyOneThousandFilesStayInTheStatusBar) {
    struct Case {
        int scanned;
        bool dialog;
    };
    // 1000 is the last count that stays in the status bar and 1001 the first that raises the
    // dialog at the end of the scan; 0 checks that an empty result takes the status bar too.
    for (const Case c : {Case{1000, false}, Case{1001, true}, Case{0, false}}) {
        SCOPED_TRACE(c.scanned);
        CFrameProgress progress;
        FakeSink sink;
        sink.panes[0] = "old";
        progress.Begin();
        progress.OnScanStatus(kScanStatusFileScanEnd, "", "", c.scanned, "/scans", sink);
        EXPECT_EQ(sink.panes[0], "");
        EXPECT_EQ(sink.dialogVisible, c.dialog);
        progress.OnProgressBegin(c.scanned, DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
        progress.OnProgressStep(1, "/scans/box/a.tif", "/scans", DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
        progress.OnProgressEnd(DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
        if (c.dialog) {
            // BarEnd closes the run in the dialog as well, so the log ends with "end" though no
            // "bar" line came before.
            EXPECT_EQ(sink.log, (std::vector<std::string>{"gathering /scans", "dialog 1001",
                                                          "dialog step /scans/box/a.tif", "end"}));
        } else {
            EXPECT_EQ(sink.log[0], "bar " + std::to_string(c.scanned));
            // The pane shows the path below the root: "/scans/box/a.tif" under "/scans" becomes
            // "box/a.tif".
            EXPECT_EQ(sink.panes[0], "box/a.tif");
            EXPECT_EQ(sink.panes[1], "1 / " + std::to_string(c.scanned));
        }
    }
}

TEST(FrameProgressTest, NoDialogMeansStatusBarEvenForManyFiles) {
    CFrameProgress progress;
    FakeSink sink;
    sink.dialogExists = false;  // the dialog could not be made
    progress.Begin();
    progress.OnScanStatus(kScanStatusFileScanEnd, "", "", 5000, "/scans", sink);
    EXPECT_FALSE(sink.dialogVisible);
    progress.OnProgressBegin(5000, DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
    EXPECT_EQ(sink.log, (std::vector<std::string>{"bar 5000"}));
}

TEST(FrameProgressTest, CancelFromTheDialogStopsScanAndLoading) {
    CFrameProgress progress;
    FakeSink sink;
    progress.Begin();
    progress.OnScanStatus(kScanStatusFileScanEnd, "", "", 2000, "/scans", sink);
    // With the dialog up the return value follows its cancel state: false goes on, true stops the
    // scan.
    EXPECT_FALSE(progress.OnScanProgress(10, "/scans/x", sink));
    sink.cancelled = true;
    EXPECT_TRUE(progress.OnScanProgress(11, "/scans/y", sink));
    progress.OnProgressBegin(2000, DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
    EXPECT_TRUE(
        progress.OnProgressStep(1, "/scans/a.tif", "/scans", DISPLAY_FOLDERS, DISPLAY_FILELIST, sink));
}

TEST(FrameProgressTest, FolderScanCountsInTheStatusBar) {
    CFrameProgress progress;
    FakeSink sink;
    sink.dialogExists = false;
    progress.Begin();
    // A negative number marks a phase: -1 opens the folder count and -2 closes it. The calls
    // between are themselves counted, so two calls that both carry 3 give "2".
    progress.OnScanProgress(-1, "", sink);
    EXPECT_EQ(progress.Phase(), -1);
    progress.OnScanProgress(3, "/scans/a", sink);
    progress.OnScanProgress(3, "/scans/b", sink);
    EXPECT_EQ(sink.panes[0], "/scans/b");
    EXPECT_EQ(sink.panes[1], "2");
    progress.OnScanProgress(-2, "", sink);
    EXPECT_EQ(progress.Phase(), -2);
    EXPECT_EQ(progress.Total(), 2);
    progress.OnScanProgress(3, "/scans/c", sink);
    EXPECT_EQ(sink.panes[0], "/scans/b") << "after the folders are collected, steps are not counted";

    // Subfolder scan: paths below its root, counted.
    CFrameProgress sub;
    sub.Begin();
    // A new object starts its own count. The root and its slash are cut off, so "/scans/2025"
    // shows as "2025".
    sub.OnScanStatus(kScanStatusSubfolder, "/scans/2024/box", "/scans", 0, "", sink);
    sub.OnScanStatus(kScanStatusSubfolder, "/scans/2025", "/scans", 0, "", sink);
    EXPECT_EQ(sink.panes[0], "2025");
    EXPECT_EQ(sink.panes[1], "2");
}

TEST(FrameProgressTest, ListProgressOnlyWithTreeAndFileList) {
    CFrameProgress progress;
    FakeSink sink;
    progress.Begin();
    // Each call has one pane that does not fit: the left must show the folders and the right the
    // file list. No call may reach the sink, and as no start was taken, Kind stays 0.
    progress.OnProgressBegin(10, DISPLAY_FILETHUMBS, DISPLAY_FILELIST, sink);
    progress.OnProgressBegin(10, DISPLAY_FOLDERS, DISPLAY_FILETHUMBS, sink);
    EXPECT_FALSE(progress.OnProgressStep(1, "/a", "/", DISPLAY_FOLDERS, DISPLAY_WHOLEPAGE, sink));
    progress.OnProgressEnd(DISPLAY_PAGETHUMBS, DISPLAY_FILELIST, sink);
    EXPECT_TRUE(sink.log.empty());
    EXPECT_EQ(progress.Kind(), 0);
}

// The status bar's progress of a thousand files read in 100 ms: a few repaints, never one per
// file, and the panes and the bar end on the last file whether the run reached its total or
// stopped early; the dialog still takes every step.
TEST(FrameProgressTest, StatusBarStepsArePacedAndEndOnTheLastFile) {
    struct Case {
        int files;
        int stopAfter;
        bool dialog;
        const char* why;
    };
    const Case cases[] = {
        {1000, 1000, false, "the whole folder"},
        {1000, 7, false, "the listing stopped after the seventh file"},
        {1001, 1001, true, "the dialog shows every step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The lambda reads this variable by reference, so moving it moves the time CFrameProgress
        // sees. It must outlive progress and is therefore declared first.
        CProgressPace::TimePoint now{};
        CFrameProgress progress([&now] { return now; });
        FakeSink sink;
        progress.Begin();
        progress.OnScanStatus(kScanStatusFileScanEnd, "", "", c.files, "/scans", sink);
        progress.OnProgressBegin(c.files, DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
        for (int i = 1; i <= c.stopAfter; ++i) {
            // At 100 microseconds a file, 1000 files take 100 ms and seven take 0.7 ms, far less
            // than the 50 ms between two repaints.
            now += std::chrono::microseconds(100);
            progress.OnProgressStep(i, "/scans/f" + std::to_string(i) + ".tif", "/scans", DISPLAY_FOLDERS,
                                    DISPLAY_FILELIST, sink);
        }
        const std::string last = std::to_string(c.stopAfter);
        if (c.dialog) {
            const std::string lastStep = "dialog step /scans/f" + last + ".tif";
            EXPECT_EQ(std::count(sink.log.begin(), sink.log.end(), lastStep), 1);
            // 1001 steps and the two lines before them make 1003; OnProgressEnd is not called in
            // this case, so no "end" is counted.
            EXPECT_EQ(sink.log.size(), size_t(c.files) + 2) << "gathering, start, every step";
            continue;
        }
        progress.OnProgressEnd(DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
        const auto steps = std::count_if(sink.log.begin(), sink.log.end(),
                                         [](const std::string& s) { return s.rfind("step ", 0) == 0; });
        EXPECT_LE(steps, 4) << "the first, one at 50 ms, the last (and no more)";
        EXPECT_EQ(sink.log[1], "step 1") << "the first file shows at once";
        ASSERT_GE(sink.log.size(), 2u);
        // In the run that stops at file 7, nothing tells that step that it is the last, so a
        // position held back by the pace has to be written when the listing ends, before the bar
        // goes.
        EXPECT_EQ(sink.log[sink.log.size() - 2], "step " + last);
        EXPECT_EQ(sink.log.back(), "end");
        EXPECT_EQ(sink.panes[0], "f" + last + ".tif");
        EXPECT_EQ(sink.panes[1], last + " / " + std::to_string(c.files));
    }
}

// A folder of few files that read slowly (300 files of 10,000 pages): once the listing has run
// for the delay, the next step moves it from the status bar to the dialog, whose bar starts
// at the files already read; a quick listing stays in the status bar to its end.
TEST(FrameProgressTest, SlowListingMovesToTheDialogAtTheStepItReached) {
    struct Case {
        std::chrono::milliseconds perFile;
        bool dialogExists;
        int raisedAt;  // the step at which the dialog came up (0: never)
        const char* why;
    };
    // Step 15 falls at 675 ms and step 16 at 720 ms, so the delay ends between them. At 1 ms a
    // file the listing is over after 300 ms and does not get there.
    const Case cases[] = {
        {std::chrono::milliseconds(45), true, 16, "16 files of 45 ms pass the delay"},
        {std::chrono::milliseconds(1), true, 0, "300 quick files stay in the status bar"},
        {std::chrono::milliseconds(45), false, 0, "no dialog could be made: the status bar to the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CProgressPace::TimePoint now{};
        CFrameProgress progress([&now] { return now; });
        FakeSink sink;
        sink.dialogExists = c.dialogExists;
        progress.Begin();
        progress.OnScanStatus(kScanStatusFileScanEnd, "", "", 300, "/scans", sink);
        progress.OnProgressBegin(300, DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
        int raisedAt = 0;
        for (int i = 1; i <= 300; ++i) {
            now += c.perFile;
            progress.OnProgressStep(i, "/scans/f" + std::to_string(i) + ".tif", "/scans", DISPLAY_FOLDERS,
                                    DISPLAY_FILELIST, sink);
            // The fake never hides the dialog again, so the first step that finds it visible is
            // the one that raised it.
            if (raisedAt == 0 && sink.dialogVisible) {
                raisedAt = i;
            }
        }
        progress.OnProgressEnd(DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
        EXPECT_EQ(raisedAt, c.raisedAt);
        if (c.raisedAt == 0) {
            EXPECT_EQ(std::count(sink.log.begin(), sink.log.end(), "gathering /scans"), 0);
            continue;
        }
        const auto gathering = std::find(sink.log.begin(), sink.log.end(), "gathering /scans");
        ASSERT_NE(gathering, sink.log.end());
        ASSERT_GE(gathering - sink.log.begin(), 2);
        EXPECT_EQ(*(gathering - 1), "end") << "the status bar's bar goes first";
        // The step that raises the dialog is itself still to be shown: raised at 16, the bar
        // starts at 15 and step 16 is the first one in the dialog.
        const std::string from = "dialog 300 from " + std::to_string(c.raisedAt - 1);
        EXPECT_EQ(*(gathering + 1), from) << "the bar starts at the files already read";
        EXPECT_EQ(*(gathering + 2), "dialog step /scans/f" + std::to_string(c.raisedAt) + ".tif");
        EXPECT_EQ(sink.panes[0], "") << "the status bar no longer shows a file";
        // Raised at 16: the lines before the gathering, then that line and the start (2), steps 16
        // to 300 (285) and the end (1).
        EXPECT_EQ(sink.log.size(), size_t(gathering - sink.log.begin()) + 2 + (300 - c.raisedAt + 1) + 1)
            << "every later step in the dialog, the bar's end last";
    }
}

// A single file of many pages: the pulses between its pages bring the dialog up when the
// listing becomes slow, not only the step after the file; before the files are read (the
// folder scan) nothing comes up.
TEST(FrameProgressTest, PulsesWithinAFileBringTheDialogUp) {
    CProgressPace::TimePoint now{};
    CFrameProgress progress([&now] { return now; });
    FakeSink sink;
    progress.Begin();
    // The two seconds pass before the loading starts, and the clock then stands still. A pulse
    // after OnProgressBegin still raises the dialog at once, so the delay counts from before the
    // loading and not from its start.
    now += std::chrono::seconds(2);
    EXPECT_FALSE(progress.OnLoadingPulse("/scans", DISPLAY_FOLDERS, DISPLAY_FILELIST, sink));
    EXPECT_FALSE(sink.dialogVisible) << "the folder scan has its own counts";
    progress.OnScanStatus(kScanStatusFileScanEnd, "", "", 2, "/scans", sink);
    progress.OnProgressBegin(2, DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
    // The delay has run out by now, but the right pane is not the file list, so the pulse leaves
    // the dialog down.
    EXPECT_FALSE(progress.OnLoadingPulse("/scans", DISPLAY_FOLDERS, DISPLAY_WHOLEPAGE, sink));
    EXPECT_FALSE(sink.dialogVisible) << "no file list shown";
    EXPECT_FALSE(progress.OnLoadingPulse("/scans", DISPLAY_FOLDERS, DISPLAY_FILELIST, sink));
    EXPECT_TRUE(sink.dialogVisible);
    // No file is finished yet, so the dialog starts as "dialog 2" without a "from", and the pulse
    // adds no step of its own.
    EXPECT_EQ(sink.log, (std::vector<std::string>{"bar 2", "end", "gathering /scans", "dialog 2"}));
    sink.cancelled = true;  // Escape on the dialog
    EXPECT_TRUE(progress.OnLoadingPulse("/scans", DISPLAY_FOLDERS, DISPLAY_FILELIST, sink))
        << "the file in hand stops at its next page";
}

// A close of the window asks the dialog to cancel while it is still hidden (a listing not yet
// slow): the scan, the loading and the reading of a file stop all the same.
TEST(FrameProgressTest, CancelOfAHiddenDialogStopsTheListing) {
    CFrameProgress progress;
    FakeSink sink;
    progress.Begin();
    EXPECT_FALSE(progress.OnScanProgress(1, "/scans", sink));
    // The dialog is never raised in this test, so the cancel has to be noticed through
    // DialogCancelled while DialogVisible is false.
    sink.cancelled = true;
    EXPECT_TRUE(progress.OnScanProgress(2, "/scans/x", sink));
    progress.OnScanStatus(kScanStatusFileScanEnd, "", "", 3, "/scans", sink);
    EXPECT_FALSE(sink.dialogVisible);
    progress.OnProgressBegin(3, DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
    EXPECT_TRUE(progress.OnLoadingPulse("/scans", DISPLAY_FOLDERS, DISPLAY_FILELIST, sink));
    EXPECT_TRUE(
        progress.OnProgressStep(1, "/scans/a.tif", "/scans", DISPLAY_FOLDERS, DISPLAY_FILELIST, sink));
    EXPECT_FALSE(sink.dialogVisible) << "a quick listing that is closed never shows the dialog";
    // With file thumbnails in the left pane the progress is shown nowhere, and a close still
    // stops the listing.
    EXPECT_TRUE(progress.OnLoadingPulse("/scans", DISPLAY_FILETHUMBS, DISPLAY_FILELIST, sink));
    EXPECT_TRUE(
        progress.OnProgressStep(2, "/scans/b.tif", "/scans", DISPLAY_FILETHUMBS, DISPLAY_FILELIST, sink));
}

}  // namespace
