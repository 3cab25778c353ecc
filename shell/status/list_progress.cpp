/*
 * Decides when the dialog appears, formats its counters and paths, and keeps the state behind
 * them. SetKind supplies the root that Step cuts from each path, and StartProgress the total that
 * Step prints. A cancel request stays set until SetKind or a StartProgress that really starts
 * clears it; ResetProgress leaves it alone.
 */
#include "shell/status/list_progress.h"

#include "core/util/shell_namespace.h"
#include "platform/text.h"

#include <algorithm>

bool ShouldShowProgressDialog(int scannedFiles) {
    return scannedFiles > kProgressDialogThreshold;
}

bool ProgressDialogOverdue(bool readingFiles, std::chrono::steady_clock::duration elapsed) {
    return readingFiles && elapsed >= kProgressDialogDelay;
}

std::string PathBelowRoot(const std::string& path, const std::string& rootText) {
    std::string root = rootText;
    // "/a//" becomes "/a", but a lone "/" is kept, since emptying it would lose the root.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    // Only a path inside the root loses the root: cutting by length alone would cut the
    // first letters of an unrelated folder.
    if (root.empty() || path.size() <= root.size() || !CShellNamespace::IsWithin(root, path)) {
        return DisplayName(path);
    }
    // With root "/a", "/a/b.tif" is cut at 2, then at 3 to drop the slash. Root "/" already ends
    // in one, so its cut stays at 1.
    size_t cut = root.size();
    if (cut < path.size() && path[cut] == '/') {
        ++cut;
    }
    return DisplayName(std::string_view(path).substr(cut));
}

std::string ProgressFileLine(int counter, int total) {
    return "ﾌｧｲﾙ数：" + std::to_string(counter) + " / " + std::to_string(total);
}

std::string ProgressTotalLine(int count) {
    return "総ﾌｧｲﾙ数：" + std::to_string(count);
}

std::string ProgressStepPane(int index, int total) {
    return std::to_string(index) + " / " + std::to_string(total);
}

void CListProgressState::SetKind(int kind, const std::string& root) {
    m_kind = kind;
    m_cancel = false;
    m_root = root;
}

bool CListProgressState::StartProgress(int total, int done) {
    if (m_running) {
        return false;
    }
    m_total = total;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow;
    // total 5 with done 9 starts at 5.
    m_counter = std::clamp(done, 0, std::max(total, 0));
    m_cancel = false;
    m_running = true;
    return true;
}

void CListProgressState::ResetProgress() {
    m_running = false;
    m_counter = 0;
}

bool CListProgressState::Step(const std::string& path, std::string& line1, std::string& line2) {
    // The step counts and both lines are filled even when cancel was already asked for.
    ++m_counter;
    line1 = ProgressFileLine(m_counter, m_total);
    line2 = PathBelowRoot(path, m_root);
    return !m_cancel;
}

void CListProgressState::ShowCount(int count, const std::string& path, std::string& line1,
                                   std::string& line2) const {
    line1 = ProgressTotalLine(count);
    line2 = DisplayName(path);
}
