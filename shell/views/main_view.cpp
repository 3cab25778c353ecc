#include "shell/views/main_view.h"

#include "shell/controls/pane_caption_wnd.h"
#include "shell/frame/main_frame.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/views/view_modes.h"
#include "shell/window_messages.h"

#include <wx/utils.h>

namespace {

constexpr int kCaptionId = 10;
constexpr int kFileListId = 1;
constexpr const char* kEmptyCaption = " 0個のｵﾌﾞｼｪｸﾄ";
// The tree's relay of a refresh (code 410): the folder is listed as if chosen anew.
constexpr int kHintTreeRefreshed = HINT_TREE_RELOADED + 1;
// A left-pane switch to file or page thumbnails puts the right pane on the matching list.
constexpr int kHintLeftFileThumbs = HINT_LEFT_FOLDERS + 1;
constexpr int kHintLeftPageThumbs = HINT_LEFT_FOLDERS + 2;

}  // namespace

CLumetraView::CLumetraView(wxWindow* parent, CLumetraDoc& doc, CMainFrame* frame)
    : wxPanel(parent, wxID_ANY), m_frame(frame) {
    m_store.Load(m_settings);
    m_caption = CPaneCaptionWnd::CreateForPane(this, kCaptionId, 0, kEmptyCaption);
    CreateFileList();
    m_panes = {{DISPLAY_FILELIST, m_fileList}};
    Bind(wxEVT_SIZE, &CLumetraView::OnSize, this);
    doc.AddView(this);
}

void CLumetraView::CreateFileList() {
    m_fileList = new CFileListCtrl(this, kFileListId, this);
    CFileListModel& list = m_fileList->Model();
    if (m_frame != nullptr) {
        list.SetFrame(&m_frame->FileListEvents());
    }
    list.SetSubfolderOptions(m_settings.subDirFile);
    list.SelectColumnTable();
    list.SetListViewSettings(m_settings.subDirFile.nShow > 0 ? m_settings.subFileList : m_settings.fileList);
    list.SetCountFormat(m_settings.nColFormat);
    list.SetColourSplit(m_settings.nColPlanar);
    list.SetupColumns();
}

void CLumetraView::OnInitialUpdate() {
    if (m_frame != nullptr) {
        m_frame->SetChildViews(m_fileList);
        m_frame->SetStatusRecordSource([this](int mode, double&) { return StatusRecord(mode); });
    }
    m_store.Load(m_settings);
    m_fileList->Model().SetSortState(m_settings.fileList.nSortNo, m_settings.fileList.nSortDir);
    ShowPanes(m_settings.nRightWho);
    UpdateCaptions();
}

void CLumetraView::OnSize(wxSizeEvent& event) {
    event.Skip();
    std::vector<wxWindow*> children;
    for (const auto& pane : m_panes) {
        children.push_back(pane.second);
    }
    m_caption->LayoutPane(GetClientSize(), children);
}

wxWindow* CLumetraView::PaneOf(int mode) const {
    for (const auto& pane : m_panes) {
        if (pane.first == mode) {
            return pane.second;
        }
    }
    return nullptr;
}

int CLumetraView::ShowPanes(int mode) {
    wxWindow* shown = PaneOf(mode);
    if (shown == nullptr) {
        return -1;
    }
    if (mode == m_rightMode) {
        return 0;
    }
    m_rightMode = mode;
    for (const auto& pane : m_panes) {
        pane.second->Show(pane.second == shown);
    }
    if (ModeMarksListSelected(mode) && m_frame != nullptr) {
        m_frame->SetListSelected(2);
    }
    m_store.SaveRightWho(m_settings, mode);
    return 0;
}

int CLumetraView::SetDisplayMode(int mode) {
    wxBusyCursor wait;
    if (m_frame != nullptr) {
        m_frame->BeginBusy();
    }
    m_store.ReadSubfolderMode(m_settings.nMode);
    if (mode == DISPLAY_FILELIST) {
        ShowFileList();
    }
    UpdateCaptions();
    if (m_frame != nullptr) {
        m_frame->EndBusy();
        m_frame->SetRightMode(m_rightMode);
    }
    return 0;
}

int CLumetraView::ShowFileList() {
    const int rc = ShowPanes(DISPLAY_FILELIST);
    if (rc != 0) {
        return rc;
    }
    CFileListModel& list = m_fileList->Model();
    if (list.IsListed() == 0) {
        list.SetColourJudgement(m_settings.nWhatsMono);
        list.SetCountFormat(m_settings.nColFormat);
        list.SetColourSplit(m_settings.nColPlanar);
        list.SetSubfolderOptions(m_settings.subDirFile);
        ApplyListSettings(DISPLAY_FILELIST);
        if (m_frame != nullptr) {
            m_frame->BeginFileListProgress();
        }
        list.SetFolder(&m_record);
        if (m_frame != nullptr) {
            m_frame->EndFileListProgress();
        }
    }
    m_pendingRow = -1;
    if (m_frame != nullptr) {
        m_frame->UpdateStatus(m_rightMode, 0);
    }
    return 0;
}

void CLumetraView::ApplyListSettings(int mode) {
    if (mode != DISPLAY_FILELIST) {
        return;
    }
    CFileListModel& list = m_fileList->Model();
    list.SetNameSort(m_settings.nNameSort);
    if (m_settings.fileList.nAutoSort <= 0) {
        list.SetSortState(0, 1);
        return;
    }
    ListViewSettings stored;
    m_store.LoadListSettings(m_settings.subDirFile.nShow > 0 ? 4 : 0, stored);
    list.SetSortState(stored.nSortNo, stored.nSortDir);
}

int CLumetraView::UpdateCaptions() {
    const ViewModeRow* row = FindViewMode(m_rightMode);
    if (row == nullptr) {
        return -1;
    }
    const int count = row->source == CountSource::Files ? m_fileList->Model().GetBuiltRowCount() : 0;
    m_caption->SetBitmap(row->captionBitmap);
    m_caption->SetText(wxString::FromUTF8(ViewCaptionText(m_rightMode, count).c_str()));
    return 0;
}

void CLumetraView::EmptyLists() {
    m_fileList->Model().ClearShownRows();
    m_fileList->Model().ResetListed();
    m_pendingRow = -1;
}

void CLumetraView::ListInRightMode(bool ensureVisible) {
    // Subfolder mode needs its list; without one the folder's files are listed.
    m_rightMode = -1;
    if (m_settings.nMode != 0 && PaneOf(DISPLAY_SUBFOLDERLIST) != nullptr) {
        SetDisplayMode(DISPLAY_SUBFOLDERLIST);
    } else {
        SetDisplayMode(DISPLAY_FILELIST);
    }
    if (m_frame == nullptr) {
        return;
    }
    m_frame->SetListSelected(0);
    m_frame->SetRightMode(m_rightMode);
    if (m_pendingRow >= 0) {
        m_frame->SelectListRow(0, m_pendingRow);
        if (ensureVisible) {
            m_fileList->EnsureVisible(m_pendingRow);
        }
    }
    m_pendingRow = -1;
}

bool CLumetraView::DeferWhileListing(const FolderRecord& record, bool reload) {
    CFileListModel& list = m_fileList->Model();
    if (!list.IsLoading()) {
        return false;
    }
    // The tree still takes clicks while a listing lets events through: the running listing
    // stops, and the new choice is carried out once it has unwound.
    list.StopListing();
    CallAfter([this, record, reload] { reload ? ReloadFolder(record) : LoadFolder(record); });
    return true;
}

void CLumetraView::LoadFolder(const FolderRecord& record) {
    if (DeferWhileListing(record, false)) {
        return;
    }
    m_record = record;
    m_currentFolder = record.path;
    m_currentFile.clear();
    ++m_folderLoads;
    EmptyLists();
    ListInRightMode(true);
    if (m_frame != nullptr) {
        m_frame->SetCurrentFolder(m_currentFolder);
    }
}

void CLumetraView::ReloadFolder(const FolderRecord& record) {
    if (DeferWhileListing(record, true)) {
        return;
    }
    m_store.ReadSubfolderMode(m_settings.nMode);
    m_record = record;
    EmptyLists();
    ListInRightMode(false);
}

void CLumetraView::OnUpdate(CViewBase* /*sender*/, int hint, const HintArg& arg) {
    const auto* record = static_cast<const FolderRecord*>(arg.ptr);
    switch (hint) {
    case HINT_FOLDERSELECTED:
    case kHintTreeRefreshed:
        if (record != nullptr) {
            LoadFolder(*record);
        }
        break;
    case HINT_TREE_RELOADED:
        if (record != nullptr) {
            ReloadFolder(*record);
        }
        break;
    case HINT_SETTINGS: m_store.Load(m_settings); break;
    case HINT_SETRIGHTMODE: SetDisplayMode(static_cast<int>(arg.value)); break;
    case HINT_FILEMOVED: {
        wxBusyCursor wait;
        SetDisplayMode(static_cast<int>(arg.value));
        break;
    }
    case kHintLeftFileThumbs: SetDisplayMode(DISPLAY_FILELIST); break;
    case kHintLeftPageThumbs: SetDisplayMode(DISPLAY_PAGELIST); break;
    case HINT_LISTCHANGED: UpdateCaptions(); break;
    default: break;
    }
}

int CLumetraView::OnChildEvent(int code, std::intptr_t lParam) {
    if (m_frame == nullptr) {
        return 0;
    }
    const int row = static_cast<int>(lParam);
    const bool fileRow = row >= 0 && row < m_fileList->Model().GetFileCount();
    switch (code) {
    case CHILDEVENT_FILE_CHANGED:
        m_frame->SetListSelected(fileRow ? 1 : 0);
        if (fileRow) {
            m_frame->UpdateStatus(DISPLAY_FILETHUMBS, row);
        } else {
            m_frame->SetStatusPath("", true);
        }
        m_frame->SyncThumbnails(fileRow ? row : -1);
        break;
    case CHILDEVENT_FILE_DBLCLICK:
        m_frame->SetListSelected(fileRow ? 1 : 0);
        if (!fileRow) {
            m_frame->SetStatusPath("", true);
        }
        break;
    default: break;
    }
    return 0;
}

const PageRecord* CLumetraView::StatusRecord(int mode) const {
    if (mode != DISPLAY_FILELIST && mode != DISPLAY_FILETHUMBS) {
        return nullptr;
    }
    PageRecord* record = nullptr;
    m_fileList->Model().GetItemRecord(m_fileList->FirstSelected(), &record);
    return record;
}
