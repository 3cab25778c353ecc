/*
 * Routes scan and listing reports either to the status bar or to the progress dialog, through the
 * sink. Begin resets the counters and takes the start time, the scan handlers count folders, and
 * OnProgressBegin, OnProgressStep and OnProgressEnd follow the files of a listing. m_pace thins
 * out the status-bar steps, and a step it holds back is kept until it can be shown. Once the
 * dialog is visible, scan counts and listing steps go to it instead.
 */
#include "shell/status/frame_progress.h"

#include "core/util/folder_scanner.h"
#include "display/window_messages.h"
#include "shell/status/list_progress.h"

#include <algorithm>

namespace {

bool ListingFiles(int leftMode, int rightMode) {
    return leftMode == DISPLAY_FOLDERS && rightMode == DISPLAY_FILELIST;
}

}  // namespace

// m_pace is built from the member m_clock, not from the moved-from parameter, so m_clock must stay
// declared before m_pace in the class.
CFrameProgress::CFrameProgress(CProgressPace::Clock clock)
    : m_clock(clock ? std::move(clock)
                    : CProgressPace::Clock([] { return std::chrono::steady_clock::now(); })),
      m_pace(m_clock) {}

// OnProgressEnd leaves m_kind as it is, so without this reset OnScanProgress would skip the phases
// and counts of the next scan after a file listing.
void CFrameProgress::Begin() {
    m_kind = kProgressKindNone;
    m_count = 0;
    m_total = 0;
    m_phase = 0;
    m_stepsDone = 0;
    m_startedAt = m_clock();
}

void CFrameProgress::OnScanStatus(int code, const std::string& path, const std::string& root, int scanned,
                                  const std::string& folder, IProgressSink& sink) {
    if (code == kScanStatusSubfolder) {
        ++m_count;
        sink.SetPane(0, PathBelowRoot(path, root));
        sink.SetPane(1, std::to_string(m_count));
        return;
    }
    if (code != kScanStatusFileScanEnd) {
        return;
    }
    sink.SetPane(0, "");
    sink.SetPane(1, "");
    if (sink.DialogExists() && ShouldShowProgressDialog(scanned)) {
        sink.DialogShowGathering(folder);
    }
}

bool CFrameProgress::OnScanProgress(int step, const std::string& path, IProgressSink& sink) {
    if (sink.DialogVisible()) {
        sink.DialogShowCount(step, path);
        return sink.DialogCancelled();
    }
    // A close of the window asks the hidden dialog to cancel: the scan stops all the same.
    if (sink.DialogExists() && sink.DialogCancelled()) {
        return true;
    }
    if (m_kind != kProgressKindNone) {
        return false;
    }
    if (step == kScanReportListing) {
        m_phase = kScanReportListing;
        // The folders counted since kScanReportStart become the total, raised to at least 1: 7
        // folders give 7, none gives 1.
        m_total = std::max(m_count, 1);
    } else if (step == kScanReportStart) {
        m_phase = kScanReportStart;
        m_count = 0;
    } else if (m_phase == kScanReportStart) {
        ++m_count;
        sink.SetPane(0, path);
        sink.SetPane(1, std::to_string(m_count));
    }
    return false;
}

void CFrameProgress::OnProgressBegin(int total, int leftMode, int rightMode, IProgressSink& sink) {
    if (!ListingFiles(leftMode, rightMode)) {
        return;
    }
    m_kind = kProgressKindFiles;
    m_total = total;
    m_stepsDone = 0;
    m_pace.Begin(total);
    if (sink.DialogVisible()) {
        sink.DialogStart(total, 0);
    } else {
        sink.BarBegin(total);
    }
}

bool CFrameProgress::OnProgressStep(int index, const std::string& path, const std::string& folder,
                                    int leftMode, int rightMode, IProgressSink& sink) {
    if (!ListingFiles(leftMode, rightMode)) {
        // In other pane modes nothing is drawn, but a cancel still has to get through.
        return sink.DialogExists() && sink.DialogCancelled();
    }
    // This comes before m_stepsDone is updated: if the dialog comes up at step 42 after step 41,
    // it starts with 41 steps done and DialogStep below adds the 42nd.
    RaiseDialogWhenOverdue(folder, sink);
    m_stepsDone = index;
    if (sink.DialogVisible()) {
        return sink.DialogStep(path) == 0;
    }
    if (m_pace.Step(index)) {
        ShowStep(index, PathBelowRoot(path, folder), sink);
    } else {
        // Kept so that OnProgressEnd can show the path that belongs to the last held-back step.
        m_heldPath = PathBelowRoot(path, folder);
    }
    // A close of the window asks the hidden dialog to cancel: the listing stops all the same.
    return sink.DialogExists() && sink.DialogCancelled();
}

bool CFrameProgress::OnLoadingPulse(const std::string& folder, int leftMode, int rightMode,
                                    IProgressSink& sink) {
    if (ListingFiles(leftMode, rightMode)) {
        RaiseDialogWhenOverdue(folder, sink);
    }
    return sink.DialogExists() && sink.DialogCancelled();
}

void CFrameProgress::RaiseDialogWhenOverdue(const std::string& folder, IProgressSink& sink) {
    // A dialog already visible ends this early, so a running dialog is not started over at each
    // step or pulse.
    if (!sink.DialogExists() || sink.DialogVisible() ||
        !ProgressDialogOverdue(m_kind == kProgressKindFiles, m_clock() - m_startedAt)) {
        return;
    }
    // The status bar's texts and bar would otherwise stay at the step they last showed.
    m_pace.CatchUp();
    sink.BarEnd();
    sink.SetPane(0, "");
    sink.SetPane(1, "");
    sink.DialogShowGathering(folder);
    sink.DialogStart(m_total, m_stepsDone);
}

void CFrameProgress::ShowStep(int index, const std::string& shownPath, IProgressSink& sink) {
    // The bar first: the texts are painted at once, and the bar's new position with them.
    sink.BarStep(index);
    sink.SetPane(0, shownPath);
    sink.SetPane(1, ProgressStepPane(index, m_total));
}

void CFrameProgress::OnProgressEnd(int leftMode, int rightMode, IProgressSink& sink) {
    if (!ListingFiles(leftMode, rightMode)) {
        return;
    }
    // If the last step was held back, it is shown now, before the bar goes away.
    if (m_pace.Behind()) {
        ShowStep(m_pace.CatchUp(), m_heldPath, sink);
    }
    sink.BarEnd();
}
