#pragma once
// How the main window shows the progress of folder scans and list building: counts and paths
// in the status bar, the status bar's progress control, or - for a folder of more than 1000
// files, or a listing that turns out slow - the modeless progress dialog. The frame carries
// out what this decides through the sink; no window code here.

#include "shell/status/progress_pace.h"

#include <string>
#include <utility>

class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual void SetPane(int pane, const std::string& text) = 0;
    virtual void BarBegin(int total) = 0;
    // Moves the status bar's progress control to `position` steps.
    virtual void BarStep(int position) = 0;
    virtual void BarEnd() = 0;
    virtual bool DialogExists() const = 0;
    virtual bool DialogVisible() const = 0;
    // Shows the dialog for a folder: bar reset, kind 1 with the folder, line 1 the folder,
    // line 2 "ﾌｧｲﾙ取得中", cancel disabled.
    virtual void DialogShowGathering(const std::string& folder) = 0;
    virtual void DialogShowCount(int count, const std::string& path) = 0;
    virtual bool DialogCancelled() const = 0;
    // Starts the dialog's bar with `done` steps already taken and enables its cancel button.
    virtual void DialogStart(int total, int done) = 0;
    // One step of the dialog: 1 go on, 0 cancelled.
    virtual int DialogStep(const std::string& path) = 0;
};

class CFrameProgress {
public:
    // clock: the time source that paces the status-bar steps (the steady clock when empty).
    explicit CFrameProgress(CProgressPace::Clock clock = {});

    // The start of a file-list or subfolder-list build: the time a slow listing is measured from.
    void Begin();

    // UM_SCAN_STATUS. Code 11: a folder of the subfolder scan (root: that scan's root).
    // Code 12: the file scan found its files (scanned: how many; folder: the file list's folder).
    void OnScanStatus(int code, const std::string& path, const std::string& root, int scanned,
                      const std::string& folder, IProgressSink& sink);
    // UM_SCAN_PROGRESS; true when the scan must be cancelled.
    bool OnScanProgress(int step, const std::string& path, IProgressSink& sink);
    // UM_PROGRESS_BEGIN / STEP / END. They act only while the left pane shows the folder tree
    // and the right pane the file list. Step returns true when the loading must be cancelled.
    // In the status bar, steps in between are shown at most once per CProgressPace interval;
    // the first, the last and the one a run stopped at always are. A listing still in the
    // status bar after kProgressDialogDelay moves to the dialog, at the step it has reached.
    // A cancel asked of the dialog (also of a hidden one, by a close of the window) stops it,
    // in every pane mode.
    void OnProgressBegin(int total, int leftMode, int rightMode, IProgressSink& sink);
    bool OnProgressStep(int index, const std::string& path, const std::string& folder, int leftMode,
                        int rightMode, IProgressSink& sink);
    // Between the pages of a file being read: brings the dialog up when the listing has become
    // slow (a single file may take seconds); true when the loading must be cancelled.
    bool OnLoadingPulse(const std::string& folder, int leftMode, int rightMode, IProgressSink& sink);
    void OnProgressEnd(int leftMode, int rightMode, IProgressSink& sink);

    int Kind() const { return m_kind; }
    int Count() const { return m_count; }
    int Total() const { return m_total; }
    int Phase() const { return m_phase; }

private:
    void ShowStep(int index, const std::string& shownPath, IProgressSink& sink);
    // Moves a slow listing's progress from the status bar to the dialog.
    void RaiseDialogWhenOverdue(const std::string& folder, IProgressSink& sink);

    int m_kind = 0;  // kProgressKindNone, or kProgressKindFiles while a file list loads
    int m_count = 0;
    int m_total = 0;
    int m_phase = 0;      // kScanReportStart while the scanner collects folders, then kScanReportListing
    int m_stepsDone = 0;  // files read so far in this listing
    CProgressPace::Clock m_clock;
    CProgressPace::TimePoint m_startedAt{};
    CProgressPace m_pace;
    std::string m_heldPath;  // pane 0 of the last step not shown yet
};
