#include "shell/status/frame_progress.h"

#include "display/window_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the frame would show.
class FakeSink : public IProgressSink {
public:
    void SetPane(int pane, const std::string& text) override { panes[pane] = text; }
    void BarBegin(int total) override { log.push_back("bar " + std::to_string(total)); }
    void BarStep() override { log.push_back("step"); }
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
    void DialogStart(int total) override { log.push_back("dialog " + std::to_string(total)); }
    int DialogStep(const std::string& path) override {
        log.push_back("dialog step " + path);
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
            EXPECT_EQ(sink.log, (std::vector<std::string>{"gathering /scans", "dialog 1001",
                                                           "dialog step /scans/box/a.tif", "end"}));
        } else {
            EXPECT_EQ(sink.log[0], "bar " + std::to_string(c.scanned));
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
    EXPECT_FALSE(progress.OnScanProgress(10, "/scans/x", sink));
    sink.cancelled = true;
    EXPECT_TRUE(progress.OnScanProgress(11, "/scans/y", sink));
    progress.OnProgressBegin(2000, DISPLAY_FOLDERS, DISPLAY_FILELIST, sink);
    EXPECT_TRUE(progress.OnProgressStep(1, "/scans/a.tif", "/scans", DISPLAY_FOLDERS, DISPLAY_FILELIST, sink));
}

TEST(FrameProgressTest, FolderScanCountsInTheStatusBar) {
    CFrameProgress progress;
    FakeSink sink;
    sink.dialogExists = false;
    progress.Begin();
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
    sub.OnScanStatus(kScanStatusSubfolder, "/scans/2024/box", "/scans", 0, "", sink);
    sub.OnScanStatus(kScanStatusSubfolder, "/scans/2025", "/scans", 0, "", sink);
    EXPECT_EQ(sink.panes[0], "2025");
    EXPECT_EQ(sink.panes[1], "2");
}

TEST(FrameProgressTest, ListProgressOnlyWithTreeAndFileList) {
    CFrameProgress progress;
    FakeSink sink;
    progress.Begin();
    progress.OnProgressBegin(10, DISPLAY_FILETHUMBS, DISPLAY_FILELIST, sink);
    progress.OnProgressBegin(10, DISPLAY_FOLDERS, DISPLAY_FILETHUMBS, sink);
    EXPECT_FALSE(progress.OnProgressStep(1, "/a", "/", DISPLAY_FOLDERS, DISPLAY_WHOLEPAGE, sink));
    progress.OnProgressEnd(DISPLAY_PAGETHUMBS, DISPLAY_FILELIST, sink);
    EXPECT_TRUE(sink.log.empty());
    EXPECT_EQ(progress.Kind(), 0);
}

}  // namespace
