#pragma once
// The progress of a file-list scan: the counters and texts of the modeless progress dialog,
// which shows only for a folder of more than 1000 files, and of the status-bar panes that
// carry the progress otherwise. No window code here.

#include <chrono>
#include <string>

inline constexpr int kProgressDialogThreshold = 1000;
// A listing still running after this long brings the dialog up whatever its count: a few
// files of thousands of pages take as long as thousands of small ones, and only the dialog
// offers a way to stop. Long enough that a quick listing never flashes it.
inline constexpr std::chrono::milliseconds kProgressDialogDelay{700};

// What the progress counts: nothing yet (the dialog is made hidden), or the files of a list.
inline constexpr int kProgressKindNone = 0;
inline constexpr int kProgressKindFiles = 1;
inline constexpr const char* kListProgressCaption = "ﾌｧｲﾙﾘｽﾄの作成";
inline constexpr const char* kListProgressPreparing = "準備中...";
inline constexpr const char* kListProgressGathering = "ﾌｧｲﾙ取得中";
inline constexpr const char* kListProgressCancel = "中止";

// More than 1000 files: the dialog shows; exactly 1000 keep the progress in the status bar.
bool ShouldShowProgressDialog(int scannedFiles);
// Whether a listing that has run for `elapsed` with its progress in the status bar brings
// the dialog up now (never before the list's reading has begun: the folder scan has its own
// counts in the status bar).
bool ProgressDialogOverdue(bool readingFiles, std::chrono::steady_clock::duration elapsed);

// The path as shown under a root folder: without the root and the '/' after it. A path that
// does not lie in the root (or is not longer than it) is shown whole.
std::string PathBelowRoot(const std::string& path, const std::string& root);

// "ﾌｧｲﾙ数：%d / %d", "総ﾌｧｲﾙ数：%d", "%d / %d".
std::string ProgressFileLine(int counter, int total);
std::string ProgressTotalLine(int count);
std::string ProgressStepPane(int index, int total);

// The dialog's state: which counts the lines name, the bar's total and steps, and the cancel
// request. The dialog window shows what Step and ShowCount return.
class CListProgressState {
public:
    void SetKind(int kind, const std::string& root);
    // Starts the bar only when it is not running yet, with `done` steps already taken (a
    // dialog brought up during a slow listing); true when it started.
    bool StartProgress(int total, int done = 0);
    void ResetProgress();
    // One step: the two lines to show; false once cancel was asked for.
    bool Step(const std::string& path, std::string& line1, std::string& line2);
    void ShowCount(int count, const std::string& path, std::string& line1, std::string& line2) const;
    void Cancel() { m_cancel = true; }

    bool Cancelled() const { return m_cancel; }
    bool Running() const { return m_running; }
    int Kind() const { return m_kind; }
    int Total() const { return m_total; }
    int Counter() const { return m_counter; }
    const std::string& Root() const { return m_root; }

private:
    int m_kind = 0;
    int m_total = 0;
    int m_counter = 0;
    bool m_cancel = false;
    bool m_running = false;
    std::string m_root;
};
