// The frame's side of the page list and the subfolder list: what they report while they are
// filled and sorted, their column widths, and saving them as CSV.
#include "shell/frame/main_frame.h"

#include "display/thumbs/thumbnail_wnd.h"

#include "display/window_messages.h"
#include "shell/frame/command_rules.h"
#include "shell/lists/dir_list_ctrl.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"

namespace {

constexpr const char* kPageListCsvName = "pglist_%s.csv";
constexpr const char* kDirListCsvName = "dirlist_%s.csv";

}  // namespace

// Passes the page list's reports on to the frame's handlers. It keeps a bare reference to the
// frame, which owns the relay through m_pageListRelay.
class CMainFrame::PageListRelay : public IPageListFrame {
public:
    explicit PageListRelay(CMainFrame& frame) : m_frame(frame) {}
    void OnPageListSorted(int column, int direction) override { m_frame.OnPageListSorted(column, direction); }
    void OnPageListColumnWidth(const ListViewSettings& lv) override { m_frame.OnPageListColumnWidth(lv); }
    void OnPageListContextMenu(const ScreenPoint& at) override {
        m_frame.OnPageListContextMenu(wxPoint(at.x, at.y));
    }

private:
    CMainFrame& m_frame;
};

class CMainFrame::DirListRelay : public IDirListFrame {
public:
    explicit DirListRelay(CMainFrame& frame) : m_frame(frame) {}
    // The root is read from the list's model at each call and is empty while the frame has no
    // subfolder list. A null path is turned into an empty string first, since a std::string must
    // not be built from null.
    bool OnScanStatus(int code, const char* path) override {
        const std::string root = m_frame.m_dirList != nullptr ? m_frame.m_dirList->Model().FolderPath() : "";
        m_frame.OnScanStatus(code, path != nullptr ? path : "", root, 0, "");
        // A close asked for while the scan runs stops it.
        return m_frame.ClosePending();
    }
    // The frame's answer is dropped, as this report returns nothing: a scan is stopped through the
    // result of OnScanStatus or by CancelScan.
    void OnScanProgress(int step, const char* path) override {
        m_frame.OnScanProgress(step, path != nullptr ? path : "");
    }
    void OnSubfolderListColumnWidth(int kind, const ListViewSettings& lv) override {
        m_frame.OnSubfolderListColumnWidth(kind, lv);
    }
    // Neither a selection nor a right click in the subfolder list has anything to do.
    void OnSubfolderListSelect(int) override {}
    void OnSubfolderListContextMenu(const ScreenPoint&) override {}

private:
    CMainFrame& m_frame;
};

// Made at the first call and kept, so later calls hand out the same relay.
IPageListFrame& CMainFrame::PageListEvents() {
    if (!m_pageListRelay) {
        m_pageListRelay = std::make_unique<PageListRelay>(*this);
    }
    return *m_pageListRelay;
}

IDirListFrame& CMainFrame::DirListEvents() {
    if (!m_dirListRelay) {
        m_dirListRelay = std::make_unique<DirListRelay>(*this);
    }
    return *m_dirListRelay;
}

void CMainFrame::SetPageLists(CPageListCtrl* pageList, CDirListCtrl* dirList) {
    m_pageList = pageList;
    m_dirList = dirList;
    // The scan lets events through one at a time: a key pressed meanwhile reaches the frame.
    Unbind(wxEVT_CHAR_HOOK, &CMainFrame::OnKeyDuringFolderScan, this);
    // A repeated call would otherwise bind the handler twice. The Unbind before this removes the
    // earlier binding and finds nothing to remove the first time.
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnKeyDuringFolderScan, this);
}

void CMainFrame::OnKeyDuringFolderScan(wxKeyEvent& event) {
    // Escape is swallowed only while the subfolder list is filling. Otherwise Skip passes the key
    // on, so that it keeps its usual effect in the window.
    if (event.GetKeyCode() == WXK_ESCAPE && m_dirList != nullptr && m_dirList->Model().IsFilling()) {
        m_dirList->Model().CancelScan();
        return;
    }
    event.Skip();
}

// The reported column and direction are ignored: StoreListSort reads both from the model. Column 2
// is saved as 2 under kListPage and as 3 under kListSubDirPage. The remembered m_pageRow is then
// set to -1, since after sorting that number may stand for another page.
void CMainFrame::OnPageListSorted(int, int) {
    if (m_pageList == nullptr) {
        return;
    }
    const CPageListModel& model = m_pageList->Model();
    StoreListSort(kListPage, kListSubDirPage, model, HINT_PAGELIST_RESORTED,
                  HintArg::Pointer(model.GetShownSet()), m_pageRow, m_rightPageThumbs);
}

void CMainFrame::OnPageListColumnWidth(const ListViewSettings& lv) {
    m_store.SaveColumnWidths(kListPage, lv);
}

// Any kind other than DISPLAY_SUBFOLDERLIST is saved under kListDir2.
void CMainFrame::OnSubfolderListColumnWidth(int kind, const ListViewSettings& lv) {
    m_store.SaveColumnWidths(kind == DISPLAY_SUBFOLDERLIST ? kListDir1 : kListDir2, lv);
}

void CMainFrame::OnSavePageList() {
    std::string path;
    if (m_pageList != nullptr && AskCsvPath(kPageListCsvName, path)) {
        SavePageListTo(path);
    }
}

// Without a list the result is -1, which TellSaveResult reports like a failed write and returns
// unchanged.
int CMainFrame::SavePageListTo(const std::string& path) {
    return TellSaveResult(m_pageList != nullptr ? m_pageList->Model().SaveCsv(path.c_str()) : -1, path);
}

void CMainFrame::OnSaveDirList() {
    std::string path;
    if (m_dirList != nullptr && AskCsvPath(kDirListCsvName, path)) {
        SaveDirListTo(path);
    }
}

int CMainFrame::SaveDirListTo(const std::string& path) {
    return TellSaveResult(m_dirList != nullptr ? m_dirList->Model().SaveCsv(path.c_str()) : -1, path);
}
