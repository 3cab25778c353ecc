// The frame's side of the lists: the registry of the main view's lists, the progress of a
// listing (status bar or progress dialog), the reports a list sends while it is filled and
// sorted, and saving the file list.
#include "shell/frame/main_frame.h"

#include "display/thumbs/thumbnail_wnd.h"
#include "display/window_messages.h"
#include "platform/file_replace.h"
#include "platform/prompt.h"
#include "shell/frame/list_save.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/status/list_progress_dlg.h"
#include "shell/status/progress_status_bar.h"

#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/menu.h>

namespace {

constexpr const char* kFileListCsvName = "fllist_%s.csv";
constexpr const char* kCsvFilter = "CSVﾌｧｲﾙ (*.csv)|*.csv|All Files (*.*)|*.*";

// The frame's status bar and progress dialog as the progress decisions see them.
class FrameProgressSink : public IProgressSink {
public:
    explicit FrameProgressSink(CMainFrame& frame) : m_frame(frame) {}
    void SetPane(int pane, const std::string& text) override { m_frame.SetPaneText(pane, text); }
    void BarBegin(int total) override { m_frame.BeginProgress(total); }
    void BarStep(int position) override { m_frame.ProgressBar()->SetProgress(position); }
    void BarEnd() override { m_frame.EndProgress(); }
    bool DialogExists() const override { return m_frame.ProgressDialog() != nullptr; }
    bool DialogVisible() const override {
        return m_frame.ProgressDialog() != nullptr && m_frame.ProgressDialog()->IsShown();
    }
    void DialogShowGathering(const std::string& folder) override {
        CListProgressDlg* dlg = m_frame.ProgressDialog();
        dlg->ResetProgress();
        dlg->SetKind(kProgressKindFiles, folder);
        dlg->SetLine1(folder);
        dlg->SetLine2(kListProgressGathering);
        dlg->EnableCancel(false);
        // A path being typed into the address bar keeps the keyboard: the keys would go to the
        // dialog and be lost. Escape there stops the listing all the same (the frame's own).
        dlg->ShowNow(wxWindow::FindFocus() != m_frame.AddressCombo());
    }
    void DialogShowCount(int count, const std::string& path) override {
        m_frame.ProgressDialog()->ShowCount(count, path);
    }
    bool DialogCancelled() const override { return m_frame.ProgressDialog()->Cancelled(); }
    void DialogStart(int total, int done) override {
        m_frame.ProgressDialog()->StartProgress(total, done);
        m_frame.ProgressDialog()->EnableCancel(true);
    }
    int DialogStep(const std::string& path) override { return m_frame.ProgressDialog()->Step(path); }

private:
    CMainFrame& m_frame;
};

}  // namespace

// What the file list sends the frame, carried out by the frame's handlers with what they
// need to know of the list.
class CMainFrame::FileListRelay : public IFileListFrame {
public:
    explicit FileListRelay(CMainFrame& frame) : m_frame(frame) {}

    bool OnScanProgress(int step, const char* path) override {
        return m_frame.OnScanProgress(step, Text(path));
    }
    void OnScanStatus(int code) override {
        m_frame.OnScanStatus(code, "", "", Model() != nullptr ? Model()->GetScannedFileCount() : 0, Folder());
    }
    void OnProgressBegin(int files) override { m_frame.OnProgressBegin(files); }
    bool OnProgressStep(int index, const char* path) override {
        return m_frame.OnProgressStep(index, Text(path), Folder());
    }
    bool OnLoadingPulse() override { return m_frame.OnLoadingPulse(Folder()); }
    void OnProgressEnd(int) override { m_frame.OnProgressEnd(); }
    void OnFileListSorted(int column, int direction) override { m_frame.OnFileListSorted(column, direction); }
    void OnFileListColumnWidth(const ListViewSettings& lv) override { m_frame.OnFileListColumnWidth(lv); }
    void OnFilesChanged() override { m_frame.OnFilesChanged(); }

private:
    static std::string Text(const char* s) { return s != nullptr ? s : ""; }
    const CFileListModel* Model() const {
        return m_frame.m_fileList != nullptr ? &m_frame.m_fileList->Model() : nullptr;
    }
    std::string Folder() const { return Model() != nullptr ? Model()->FolderPath() : std::string(); }

    CMainFrame& m_frame;
};

IFileListFrame& CMainFrame::FileListEvents() {
    if (!m_fileListRelay) {
        m_fileListRelay = std::make_unique<FileListRelay>(*this);
    }
    return *m_fileListRelay;
}

void CMainFrame::SetChildViews(CFileListCtrl* fileList) {
    // A new document runs the views' first update again: the list is bound once.
    const bool known = fileList == m_fileList;
    m_fileList = fileList;
    if (m_fileList != nullptr && !known) {
        m_fileList->SetDragEnabled(true);
        BindFileListEvents();
    }
}

void CMainFrame::SelectListRow(int list, int row) {
    (list == 0 ? m_fileRow : m_pageRow) = row;
    wxListCtrl* ctrl =
        list == 0 ? static_cast<wxListCtrl*>(m_fileList) : static_cast<wxListCtrl*>(m_pageList);
    if (ctrl != nullptr && row >= 0 && row < ctrl->GetItemCount()) {
        ctrl->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
}

void CMainFrame::OnFileListSorted(int, int) {
    if (m_fileList == nullptr) {
        return;
    }
    const CFileListModel& model = m_fileList->Model();
    StoreListSort(kListFile, kListSubDirFile, model, HINT_FILELIST_RESORTED,
                  HintArg::Pointer(model.ShownRows()), m_fileRow, m_rightFileThumbs);
}

void CMainFrame::StoreListSort(int list, int subDirList, const CListSortState& sort, int hint,
                               const HintArg& arg, int& row, CThumbnailWnd* thumbs) {
    int column = 0;
    int direction = 0;
    sort.GetSortState(&column, &direction);
    m_store.SaveSortState(list, column, direction, m_settings);
    m_store.SaveSortState(subDirList, column + 1, direction, m_settings);
    NotifyViews(hint, arg);
    row = -1;
    if (thumbs != nullptr) {
        thumbs->MarkListChanged();
    }
}

void CMainFrame::OnFileListColumnWidth(const ListViewSettings& lv) {
    m_store.SaveColumnWidths(kListFile, lv);
}

void CMainFrame::OnFilesChanged() {
    if (m_leftMode == DISPLAY_PAGETHUMBS) {
        ShowFolderTree();
    }
    NotifyViews(HINT_TREE_REFRESH);
}

bool CMainFrame::AskCsvPath(const char* pattern, std::string& path) {
    // Every list proposes the name of the folder the file list shows, and opens there.
    const std::string listed = m_fileList != nullptr ? m_fileList->Model().FolderPath() : std::string();
    const std::string name = CsvDefaultName(pattern, CsvListedFolder(listed, m_currentFolder));
    wxFileDialog dialog(this, wxString(), wxString::FromUTF8(CsvChooserFolder(listed, m_currentFolder)),
                        wxString::FromUTF8(name.c_str()), wxString::FromUTF8(kCsvFilter),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    path = WithCsvExtension(dialog.GetPath().utf8_string());
    return true;
}

int CMainFrame::TellSaveResult(int rc, const std::string& path) {
    if (rc != 0) {
        PromptShow(SaveFailedMessage(path, ReplaceFailureCode(path)), "", kPromptOk | kPromptIconStop);
    }
    return rc;
}

void CMainFrame::OnSaveFileList() {
    std::string path;
    if (m_fileList != nullptr && AskCsvPath(kFileListCsvName, path)) {
        SaveFileListTo(path);
    }
}

int CMainFrame::SaveFileListTo(const std::string& path) {
    return TellSaveResult(m_fileList != nullptr ? m_fileList->Model().SaveCsv(path.c_str()) : -1, path);
}

void CMainFrame::BeginFolderListProgress() {
    BeginBusy();
    m_progress.Begin();
}

void CMainFrame::EndFolderListProgress() {
    SetPaneText(0, "");
    SetPaneText(1, "");
    EndBusy();
}

void CMainFrame::OnScanStatus(int code, const std::string& path, const std::string& root, int scanned,
                              const std::string& folder) {
    FrameProgressSink sink(*this);
    m_progress.OnScanStatus(code, path, root, scanned, folder, sink);
}

bool CMainFrame::OnScanProgress(int step, const std::string& path) {
    FrameProgressSink sink(*this);
    return m_progress.OnScanProgress(step, path, sink);
}

void CMainFrame::OnProgressBegin(int total) {
    FrameProgressSink sink(*this);
    m_progress.OnProgressBegin(total, m_leftMode, m_rightMode, sink);
}

bool CMainFrame::OnProgressStep(int index, const std::string& path, const std::string& folder) {
    FrameProgressSink sink(*this);
    return m_progress.OnProgressStep(index, path, folder, m_leftMode, m_rightMode, sink);
}

bool CMainFrame::OnLoadingPulse(const std::string& folder) {
    FrameProgressSink sink(*this);
    const bool cancel = m_progress.OnLoadingPulse(folder, m_leftMode, m_rightMode, sink);
    if (m_progressDlg != nullptr && m_progressDlg->IsShown()) {
        m_progressDlg->PaintWhenDue();
    }
    return cancel;
}

void CMainFrame::OnProgressEnd() {
    FrameProgressSink sink(*this);
    m_progress.OnProgressEnd(m_leftMode, m_rightMode, sink);
}

void CMainFrame::BeginFileListProgress() {
    BeginBusy();
    // While the list fills only the progress dialog and the address bar take input: a click
    // elsewhere in the window could start another listing, or open a dialog that holds this
    // one up. A path typed into the bar waits there for the listing's end, as the person left
    // it. GTK takes the focus from a disabled control; it goes back where it was.
    wxWindow* focus = wxWindow::FindFocus();
    m_focusBeforeListing = focus != nullptr && wxGetTopLevelParent(focus) == this ? focus : nullptr;
    DisableAllButAddressBar();
    m_progress.Begin();
    if (m_progressDlg == nullptr) {
        m_progressDlg = new CListProgressDlg(this);
    }
    m_progressDlg->SetKind(kProgressKindNone, kListProgressCaption);
    m_progressDlg->SetLine1("");
    m_progressDlg->SetLine2(kListProgressPreparing);
    m_progressDlg->Hide();
    Update();
}

void CMainFrame::EndFileListProgress() {
    for (const wxWeakRef<wxWindow>& w : m_disabledForListing) {
        if (w) {
            w->Enable();
        }
    }
    m_disabledForListing.clear();
    if (m_progressDlg != nullptr) {
        m_progressDlg->Destroy();
        m_progressDlg = nullptr;
    }
    // The loop the listing returns to paints the whole window: painting the cleared panes
    // at once as well would paint it twice.
    m_statusBar->SetPaneTextLater(0, wxString());
    m_statusBar->SetPaneTextLater(1, wxString());
    // A path typed into the bar meanwhile keeps the keyboard there, the caret where it was (GTK
    // chooses the whole text of a bar that is given the focus, and the next key would replace
    // it). Otherwise the focus goes back where it was: GTK takes it from a disabled control.
    wxWindow* const bar = m_address;
    if (AddressTypedDuringListing()) {
        if (wxWindow::FindFocus() != bar) {
            long from = 0;
            long to = 0;
            m_address->GetSelection(&from, &to);
            m_address->SetFocus();
            m_address->SetSelection(from, to);
        }
    } else if (m_focusBeforeListing && wxWindow::FindFocus() != bar) {
        m_focusBeforeListing->SetFocus();
    }
    m_focusBeforeListing = nullptr;
    EndBusy();
}

void CMainFrame::OnKeyDuringFileListing(wxKeyEvent& event) {
    // Escape is the progress dialog's "中止" wherever the keyboard is in the window: the dialog
    // has it only until the person clicks into the window or types into the address bar.
    CListProgressDlg* dialog = m_progressDlg;
    if (dialog != nullptr && dialog->IsShown() && event.GetKeyCode() == WXK_ESCAPE &&
        event.GetModifiers() == wxMOD_NONE) {
        dialog->PressCancel();
        return;
    }
    event.Skip();
}

void CMainFrame::DisableAllButAddressBar() {
    wxWindow* const bar = m_address;
    m_disabledForListing.clear();
    std::vector<wxWindow*> windows(GetChildren().begin(), GetChildren().end());
    windows.push_back(GetMenuBar());
    for (wxWindow* w : windows) {
        if (w == nullptr || w->IsTopLevel() || w == bar || w == m_addressLabel || w == m_statusBar ||
            !w->IsThisEnabled()) {
            continue;
        }
        w->Disable();
        m_disabledForListing.emplace_back(w);
    }
}
