/*
 * Drives the right pane: it keeps one child window per display mode, shows the wanted one and
 * fills it. A folder arrives as a document hint in OnUpdate; the loading methods store it in
 * m_record, empty the panes and call ListInRightMode, which lists it through the show step of a
 * mode. The thumbnails and image windows work on rows that belong to the lists, so they must let
 * go before the lists are cleared. A listed flag in the file and folder lists lets a mode be shown
 * again without another scan. m_frame may be null, so calls to the frame are guarded.
 */
#include "shell/views/main_view.h"

#include "display/page/page_show_wnd.h"
#include "display/thumbs/thumbnail_wnd.h"
#include "display/window_messages.h"
#include "platform/listing.h"
#include "platform/prompt.h"
#include "shell/address/address_rules.h"
#include "shell/controls/pane_caption_wnd.h"
#include "shell/dialogs/sheet_choices.h"
#include "shell/files/file_drop_target.h"
#include "shell/files/viewer_launch.h"
#include "shell/lists/dir_list_ctrl.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/views/thumb_sync_rules.h"
#include "shell/views/view_frame.h"
#include "shell/views/view_modes.h"

#include <wx/utils.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCaptionId = 10;
constexpr int kFileListId = 1;
constexpr const char* kEmptyCaption = " 0個のｵﾌﾞｼｪｸﾄ";
// A left-pane switch to file or page thumbnails puts the right pane on the matching list.
constexpr int kHintLeftFileThumbs = HINT_LEFT_FOLDERS + kLeftHintFileThumbs;
constexpr int kHintLeftPageThumbs = HINT_LEFT_FOLDERS + kLeftHintPageThumbs;

// Each row's selected flag, by row.
std::vector<bool> RowFlags(const std::vector<int>& selected, int rows) {
    // A negative row count gives an empty vector, and selected rows outside the range are dropped:
    // with rows 3 and a selection of {1, 3} the result is {false, true, false}.
    std::vector<bool> flags(static_cast<size_t>(std::max(rows, 0)), false);
    for (int row : selected) {
        if (row >= 0 && row < rows) {
            flags[static_cast<size_t>(row)] = true;
        }
    }
    return flags;
}

}  // namespace

CLumetraView::CLumetraView(wxWindow* parent, CLumetraDoc& doc, IViewFrame* frame)
    : wxPanel(parent, wxID_ANY), m_frame(frame) {
    // The settings must be read first, because the Create methods below copy values from
    // m_settings into their controls.
    m_store.Load(m_settings);
    m_caption = CPaneCaptionWnd::CreateForPane(this, kCaptionId, 0, kEmptyCaption);
    CreateFileList();
    CreatePageList();
    CreateDirList();
    CreateThumbnails();
    // One child per mode, hidden in this order.
    m_panes = {{DISPLAY_FILELIST, m_fileList},
               {DISPLAY_PAGELIST, m_pageList},
               {DISPLAY_FILETHUMBS, m_fileThumbs},
               {DISPLAY_PAGETHUMBS, m_pageThumbs},
               {DISPLAY_SUBFOLDERLIST, m_dirList}};
    CreateImageWindows();
    AcceptFileDrops();
    ConnectPrinting();
    Bind(wxEVT_SIZE, &CLumetraView::OnSize, this);
    // Joining the document comes last: from here on OnUpdate can be called, and it uses the child
    // windows without testing them for null.
    doc.AddView(this);
}

// The body runs while the members still exist, but the child windows are deleted later by the
// wxWindow base, when m_settings, m_record and the other members are gone. Their links outwards
// therefore have to be cut here.
CLumetraView::~CLumetraView() {
    // The thumbnails hold no record of the lists, but their reports must not reach a frame
    // that is going.
    m_fileThumbs->SetMessageSink(nullptr);
    m_pageThumbs->SetMessageSink(nullptr);
    // The image windows save their view state while the pages they read still exist.
    CloseImageWindows();
    // The image windows keep their sinks until they have closed, unlike the thumbnails, which lose
    // theirs before it.
    m_wholeFile->SetMessageSink(nullptr);
    m_wholePage->SetMessageSink(nullptr);
}

// Both windows report to the same frame sink, each under its own window id and pane id. They start
// hidden and empty; FillThumbs gives them cell size, caption kind and rows when they are first
// shown.
void CLumetraView::CreateThumbnails() {
    m_pageThumbs = new CThumbnailWnd(this, kPageThumbsWindowId, "Tnl");
    m_fileThumbs = new CThumbnailWnd(this, kFileThumbsWindowId, "TnlHdr");
    m_fileThumbs->SetPaneId(kThumbPaneRightFiles);
    m_pageThumbs->SetPaneId(kThumbPaneRightPages);
    for (CThumbnailWnd* w : {m_pageThumbs, m_fileThumbs}) {
        w->Hide();
        w->SetG34BlackIs0(m_settings.nG34BlackIs0);
        w->SetNotifySelection(true);
        if (m_frame != nullptr) {
            w->SetMessageSink(&m_frame->ThumbnailEvents());
        }
    }
}

// Options, view settings and count format go into the model before SetupColumns, which ends the
// setup. Unlike the page and folder lists, this one is not hidden on creation.
void CLumetraView::CreateFileList() {
    m_fileList = new CFileListCtrl(this, kFileListId, this);
    CFileListModel& list = m_fileList->Model();
    if (m_frame != nullptr) {
        list.SetFrame(&m_frame->FileListEvents());
    }
    list.SetSubfolderOptions(m_settings.subDirFile);
    list.SelectColumnTable();
    // A positive subDirFile.nShow means that files of subfolders are listed too, and that mode has
    // its own view settings: 1 takes subFileList, 0 takes fileList.
    list.SetListViewSettings(m_settings.subDirFile.nShow > 0 ? m_settings.subFileList : m_settings.fileList);
    list.SetCountFormat(m_settings.nColFormat);
    list.SetColourSplit(m_settings.nColPlanar);
    list.SetupColumns();
}

void CLumetraView::AcceptFileDrops() {
    // Files dropped anywhere on the right pane, whatever it shows, go into the folder that the
    // file list shows. A toolkit window takes only the drops aimed at itself, so each child
    // gets the same target as the view.
    std::vector<wxWindow*> targets{this, m_caption};
    for (const auto& pane : m_panes) {
        targets.push_back(pane.second);
    }
    for (wxWindow* w : targets) {
        // A wxWindow owns and deletes its drop target, so each window needs an object of its own;
        // sharing one would delete it several times. The lambda reads m_frame at the time of the
        // drop, so after ForgetFrame a drop gives -1 instead of calling a frame that is going.
        w->SetDropTarget(new CFileDropTarget([this](const std::vector<std::string>& paths, int effect) {
            return m_frame != nullptr ? m_frame->DropOnView(paths, effect) : -1;
        }));
    }
}

void CLumetraView::CreatePageList() {
    m_pageList = new CPageListCtrl(this, kPageListCtrlId);
    m_pageList->Hide();
    if (m_frame != nullptr) {
        m_pageList->SetFrame(&m_frame->PageListEvents());
    }
    // The view is itself an IChildEventSink, so the page list's reports come in through
    // OnChildEvent.
    m_pageList->SetChildSink(this);
    CPageListModel& list = m_pageList->Model();
    list.SetListSettings(SubfolderFileMode() ? m_settings.subPageList : m_settings.pageList);
    list.SetSubfolderMode(m_settings.subDirFile.nShow);
    m_pageList->InitControl();
}

void CLumetraView::CreateDirList() {
    m_dirList = new CDirListCtrl(this, kDirListCtrlId);
    m_dirList->Hide();
    if (m_frame != nullptr) {
        m_dirList->SetFrame(&m_frame->DirListEvents());
    }
    DirListSettings block;
    block.options = m_settings.subDirDirs;
    block.firstList = m_settings.subfolderList;
    block.list = m_settings.secondFolderList;
    m_dirList->Model().ApplySettings(block);
}

// Hands the frame the child windows first, then brings sort order, pane and caption in line with
// the settings. It may run more than once for the same view, so it sets each state anew and does
// not rely on the members' starting values.
void CLumetraView::OnInitialUpdate() {
    if (m_frame != nullptr) {
        m_frame->SetChildViews(m_fileList);
        m_frame->SetRightThumbViews(m_pageThumbs, m_fileThumbs);
        m_frame->SetPageLists(m_pageList, m_dirList);
        m_frame->SetImageWindows(m_wholeFile, m_wholePage);
        m_frame->SetStatusRecordSource([this](int mode, double& zoom) { return StatusRecord(mode, zoom); });
    }
    m_store.Load(m_settings);
    m_fileList->Model().SetSortState(m_settings.fileList.nSortNo, m_settings.fileList.nSortDir);
    // A settings file without a page-list sort holds direction 0, which sorts ascending without
    // showing it; the first header click would then only add the arrow. It counts as ascending.
    m_pageList->Model().SetSortState(m_settings.pageList.nSortNo,
                                     m_settings.pageList.nSortDir == -1 ? -1 : 1);
    m_pageList->Model().SetNameSortFlag(m_settings.nNameSort);
    // ShowPanes does nothing when the stored mode equals m_rightMode, so the caption and the
    // frame's mode are brought up to date separately below.
    ShowPanes(m_settings.nRightWho);
    UpdateCaptions();
    // A new document runs this again over a frame that may still mark another pane.
    if (m_frame != nullptr) {
        m_frame->SetRightMode(m_rightMode);
    }
}

void CLumetraView::OnSize(wxSizeEvent& event) {
    // Skipping the event lets the toolkit's own size handling run as well.
    event.Skip();
    std::vector<wxWindow*> children;
    for (const auto& pane : m_panes) {
        // Hidden panes are laid out too, so a pane already has the right size when a mode switch
        // shows it.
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

// Only switches windows; filling the pane is left to the show step that calls it. A mode without a
// child is refused before anything changes, so the old pane and m_rightMode stay as they were.
int CLumetraView::ShowPanes(int mode) {
    wxWindow* shown = PaneOf(mode);
    if (shown == nullptr) {
        return -1;
    }
    // For the mode already in force nothing is shown, reported or stored again, yet the result is
    // 0, so the caller still goes on to its fill step. ListInRightMode sets m_rightMode to -1
    // beforehand to get the full switch.
    if (mode == m_rightMode) {
        return 0;
    }
    m_rightMode = mode;
    for (const auto& pane : m_panes) {
        pane.second->Show(pane.second == shown);
    }
    if (m_frame != nullptr) {
        // The frame's menus, toolbar, status texts and progress follow the pane shown from
        // here on, not from the end of whatever listing or loading the switch goes on to do.
        m_frame->SetRightMode(mode);
        if (ModeMarksListSelected(mode)) {
            m_frame->SetListSelected(2);
        }
    }
    UpdateCaptions();
    m_store.SaveRightWho(m_settings, mode);
    return 0;
}

// Runs the show step between the frame's BeginBusy and EndBusy. The results of the steps are
// dropped and 0 is returned even when one fails, so a caller that must know the outcome has to
// look at RightMode().
int CLumetraView::SetDisplayMode(int mode) {
    wxBusyCursor wait;
    if (m_frame != nullptr) {
        m_frame->BeginBusy();
    }
    m_store.ReadSubfolderMode(m_settings.nMode);
    switch (mode) {
        case DISPLAY_FILELIST:
            ShowFileList();
            break;
        case DISPLAY_PAGELIST:
            ShowPageList();
            break;
        case DISPLAY_FILETHUMBS:
            ShowFileThumbs();
            break;
        case DISPLAY_PAGETHUMBS:
            ShowPageThumbs();
            break;
        case DISPLAY_SUBFOLDERLIST:
            ShowSubfolderList();
            break;
        case DISPLAY_WHOLEFILE:
            ShowWholeFile();
            break;
        case DISPLAY_WHOLEPAGE:
            ShowWholePage();
            break;
        default:
            break;
    }
    UpdateCaptions();
    if (m_frame != nullptr) {
        m_frame->EndBusy();
        // Tells the mode in force, not the one asked for. When page thumbnails are wanted and no
        // file is selected, ShowPageThumbs returns before ShowPanes, and the former pane is still
        // the one on screen.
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
    // Coming back from another pane only shows the rows again. After EmptyLists has reset the flag
    // the list takes its settings first and then the folder, since the sort state has to be in
    // place before it is filled.
    if (!list.IsListed()) {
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
        // The row the list highlights is the current file again: a page list or thumbnail that
        // reported its own rows deselected meanwhile cleared the frame's file row with its own.
        const int row = m_fileList->FirstSelected();
        // The bound is the number of files, not of rows, so a highlighted row that is not a file
        // is never passed on as the current file.
        if (row >= 0 && row < list.GetFileCount()) {
            m_frame->SelectListRow(0, row);
        }
        m_frame->UpdateStatus(m_rightMode, 0);
    }
    // The file thumbnails take the new list's order when they are shown next.
    m_fileThumbs->SetItemList(list.GetBuiltRowCount());
    return 0;
}

// Lists nothing itself: it shows the rows the file list has at this moment, in their shown order.
// With no row array the count is 0 and the pane is filled with nothing.
int CLumetraView::ShowFileThumbs() {
    const int rc = ShowPanes(DISPLAY_FILETHUMBS);
    if (rc != 0) {
        return rc;
    }
    const PtrArray* rows = m_fileList->Model().ShownRows();
    const int count = rows != nullptr ? rows->count : 0;
    PageRecord* const* items = rows != nullptr ? reinterpret_cast<PageRecord* const*>(rows->items) : nullptr;
    return FillThumbs(m_fileThumbs, m_currentFolder, count, items, *m_fileList, false);
}

int CLumetraView::ShowPageThumbs() {
    // In subfolder mode the page list covers the files of the whole folder, so m_currentFile holds
    // the folder's path. If the page list holds another path, ShowPageList fills it and briefly
    // makes it the current pane; ShowPanes below then moves on to the thumbnails. LoadSelectedFile
    // returns 0 at once in this mode.
    if (SubfolderFileMode()) {
        m_currentFile = m_fileList->Model().FolderPath();
        if (m_pageList->ComparePath(m_currentFile.c_str()) != 0) {
            ShowPageList();
        } else {
            SelectPagesOfSelectedFile();
        }
    }
    int rc = LoadSelectedFile(DISPLAY_PAGETHUMBS);
    if (rc != 0) {
        return rc;
    }
    rc = ShowPanes(DISPLAY_PAGETHUMBS);
    if (rc != 0) {
        return rc;
    }
    return FillThumbs(m_pageThumbs, m_currentFile, m_pageList->Model().GetRowCount(),
                      m_pageList->ShownArray(), *m_pageList, true);
}

int CLumetraView::FillThumbs(CThumbnailWnd* thumbs, const std::string& path, int count,
                             PageRecord* const* items, const CReportListCtrl& list, bool pageMode) {
    ThumbSettings ts;
    m_store.LoadThumbSettings(ts);
    // Cell size and caption kind are set only while the pane is empty, and before ShowItems. A
    // pane that already has items keeps them and is just told of the changed rows.
    if (!thumbs->HasItems()) {
        thumbs->Model().SetCellSize(ts.nXdots, ts.nYdots);
        if (pageMode) {
            thumbs->SetListItemCount(count);
        }
        thumbs->Model().SetCaptionMode(pageMode ? kThumbCaptionPageNumber : kThumbCaptionFileName);
        thumbs->ShowItems(path, count, items, &ts, pageMode ? 1 : 0, 0);
    } else {
        thumbs->ApplyListChange(count, items);
    }
    // Done after both branches, because the flags are matched by row and the pane must already
    // hold the list's current rows. The list decides: its selection replaces the pane's.
    thumbs->Model().SyncSelectionFromList(RowFlags(list.SelectedRows(), list.GetItemCount()));
    thumbs->Refresh(false);
    if (m_frame != nullptr) {
        m_frame->UpdateStatus(m_rightMode, 0);
    }
    return 0;
}

int CLumetraView::ShowPageList() {
    if (SubfolderFileMode()) {
        m_currentFile = m_fileList->Model().FolderPath();
        bool listed = m_pageList->ComparePath(m_currentFile.c_str()) == 0;
        CItemList* pages = nullptr;
        // The pages of all files are gathered only when the page list does not hold this folder
        // yet. If gathering or setting them fails, the selection step is skipped but the pane is
        // still shown.
        if (!listed && m_fileList->Model().GetAllPagesList(&pages) == 0) {
            ApplyListSettings(DISPLAY_PAGELIST);
            listed = m_pageList->Model().SetPagesFromList(m_currentFile.c_str(), pages) == 0;
        }
        if (listed) {
            SelectPagesOfSelectedFile();
        }
    } else {
        // The page list keeps its own order here: only a new file is listed.
        const int rc = LoadSelectedFile(DISPLAY_PAGETHUMBS);
        if (rc != 0) {
            return rc;
        }
    }
    ShowPanes(DISPLAY_PAGELIST);
    m_pageThumbs->SetListItemCount(m_pageList->GetItemCount());
    if (m_frame != nullptr) {
        m_frame->UpdateStatus(m_rightMode, 0);
    }
    return 0;
}

int CLumetraView::ShowSubfolderList() {
    const int rc = ShowPanes(DISPLAY_SUBFOLDERLIST);
    if (rc != 0) {
        return rc;
    }
    // As with the file list, the scan runs only after EmptyLists has reset the flag; otherwise the
    // rows found earlier are shown again.
    if (!m_dirList->Model().IsListed()) {
        if (m_frame != nullptr) {
            m_frame->BeginFolderListProgress();
        }
        m_dirList->Model().SetScanReportsPath(1);
        m_dirList->FillFolder(&m_record);
        if (m_frame != nullptr) {
            m_frame->EndFolderListProgress();
        }
    }
    if (m_frame != nullptr) {
        m_frame->UpdateStatus(m_rightMode, 0);
    }
    return 0;
}

int CLumetraView::LoadSelectedFile(int mode) {
    if (SubfolderFileMode()) {
        return 0;
    }
    const int row = m_fileList->FirstSelected();
    std::string path;
    if (row < 0 || row >= m_fileList->GetItemCount() || m_fileList->Model().GetItemPath(row, path) != 0) {
        return -1;
    }
    // Comparing paths keeps a file that is already open from being read again, so switching
    // between page list and page thumbnails leaves its rows as they are.
    if (m_pageList->ComparePath(path.c_str()) != 0) {
        m_currentFile = path;
        ApplyListSettings(mode);
        // The page thumbnails let go of the old document before its rows go.
        m_pageThumbs->Reset();
        m_pageList->OpenDocument(m_currentFile.c_str());
        const int remembered = m_wholePage->FindRememberedPage(
            m_currentFile.c_str(), m_pageList->ShownArray(), m_pageList->Model().GetRowCount());
        // The whole-page window may remember a page of this file from before. A result of 4 has
        // the frame select row 4 of the page list (list 1; the file list is 0), and a negative
        // result selects nothing.
        if (remembered >= 0 && m_frame != nullptr) {
            m_frame->SelectListRow(1, remembered);
        }
    }
    return 0;
}

int CLumetraView::SelectPagesOfSelectedFile() {
    PageRecord* file = nullptr;
    // With no file selected the row is -1; a failing code from the file list is returned before
    // the page selection is touched.
    const int rc = m_fileList->Model().GetItemRecord(m_fileList->FirstSelected(), &file);
    if (rc != 0) {
        return rc;
    }
    const CPageListModel& pages = m_pageList->Model();
    for (int row = 0; row < pages.GetRowCount(); ++row) {
        PageRecord* page = nullptr;
        const bool same = pages.GetItemRecord(row, &page) == 0 && page->path != nullptr &&
                          file->path != nullptr && std::strcmp(page->path, file->path) == 0;
        // Each row is set one way or the other, so earlier selections go. If the chosen file's
        // pages are rows 5 to 7, just those end up selected. The paths are compared byte by byte,
        // so a difference in case is no match.
        m_pageList->SetItemState(row, same ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    return 0;
}

// Acts on the page list and the file list modes alone; for others it returns without changing
// anything, which ShowPageList relies on.
void CLumetraView::ApplyListSettings(int mode) {
    if (mode == DISPLAY_PAGELIST) {
        CPageListModel& pages = m_pageList->Model();
        pages.SetNameSortFlag(m_settings.nNameSort);
        const ListViewSettings& lv = SubfolderFileMode() ? m_settings.subPageList : m_settings.pageList;
        // The auto-sort switch is read from pageList in both modes; only column and direction come
        // from the block chosen above. With the switch at 0 or below the list gets column 0 and
        // direction 1.
        if (m_settings.pageList.nAutoSort <= 0) {
            pages.SetSortState(0, 1);
        } else {
            pages.SetSortState(lv.nSortNo, lv.nSortDir);
        }
        return;
    }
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
    // Column and direction are read from the store here, not from m_settings, so a sort stored
    // since the last full load is the one applied.
    m_store.LoadListSettings(m_settings.subDirFile.nShow > 0 ? kListSubDirFile : kListFile, stored);
    list.SetSortState(stored.nSortNo, stored.nSortDir);
}

int CLumetraView::UpdateCaptions() {
    const ViewModeRow* row = FindViewMode(m_rightMode);
    if (row == nullptr) {
        return -1;
    }
    m_caption->SetBitmap(row->captionBitmap);
    const CFileListModel& files = m_fileList->Model();
    // The stopped mark counts only for a finished listing; while a new folder is being read the
    // caption does not carry it.
    const bool stopped = files.IsListed() && files.WasStopped();
    m_caption->SetText(
        wxString::FromUTF8(ViewCaptionText(m_rightMode, CaptionCount(row->source), stopped).c_str()));
    return 0;
}

int CLumetraView::CaptionCount(CountSource source) const {
    switch (source) {
        // The rows of the last folder stay built until the next listing replaces them: they are
        // not the folder being listed.
        case CountSource::Files:
            return m_fileList->Model().IsListed() ? m_fileList->Model().GetBuiltRowCount() : 0;
        case CountSource::Pages:
            return m_pageList->GetDocumentPageCount();
        // The folders below the chosen one: neither the totals row nor the chosen folder's own row.
        case CountSource::Subfolders:
            return std::max(m_dirList->Model().SubfolderCount(), 0);
    }
    return 0;
}

void CLumetraView::EmptyLists() {
    // The thumbnails let go of the rows before the lists free them.
    m_fileThumbs->Reset();
    m_pageThumbs->Reset();
    CloseImageWindows();
    m_fileList->Model().ClearShownRows();
    // Resetting the listed flags here and for the folder list is what makes ShowFileList and
    // ShowSubfolderList scan again. Without it they would go on showing the cleared lists.
    m_fileList->Model().ResetListed();
    m_pageList->Model().ForgetDocument();
    m_dirList->Model().ResetListed();
    m_pendingRow = -1;
}

// A newly listed folder comes up in one of three panes: the folder list in subfolder mode, the
// file thumbnails if they were the stored pane, otherwise the file list. A stored page list or
// image mode thus falls back to the file list, since no file of the new folder has been chosen
// yet.
void CLumetraView::ListInRightMode(bool ensureVisible) {
    // Subfolder mode needs its list; without one the folder's files are listed.
    if (m_settings.nMode != 0 && PaneOf(DISPLAY_SUBFOLDERLIST) != nullptr) {
        m_rightMode = -1;
        SetDisplayMode(DISPLAY_SUBFOLDERLIST);
    } else if (m_settings.nRightWho != DISPLAY_FILETHUMBS) {
        m_rightMode = -1;
        SetDisplayMode(DISPLAY_FILELIST);
    } else {
        ListBehindFileThumbs();
    }
    if (m_frame == nullptr) {
        return;
    }
    // Has to follow the display step, because ShowPanes may have told the frame 2 for the same
    // state.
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

void CLumetraView::ListBehindFileThumbs() {
    wxBusyCursor wait;
    if (m_frame != nullptr) {
        m_frame->BeginBusy();
    }
    // Does the part of ShowFileList that fills the list, without ShowPanes, so the pane on screen
    // does not change.
    ApplyListSettings(DISPLAY_FILELIST);
    m_fileList->Model().SetFolder(&m_record);
    if (m_frame != nullptr) {
        m_frame->EndBusy();
    }
    // Called after EndBusy because SetDisplayMode opens and closes a busy pair of its own. With
    // m_rightMode unchanged ShowPanes has nothing to do, and the show step goes straight on to the
    // new rows.
    SetDisplayMode(m_rightMode);
}

bool CLumetraView::DeferWhileListing(const FolderRecord& record, bool reload) {
    CFileListModel& list = m_fileList->Model();
    CDirListModel& folders = m_dirList->Model();
    if (!list.IsLoading() && !folders.IsFilling()) {
        return false;
    }
    // The tree still takes clicks while a listing or a subfolder scan lets events through:
    // the running one stops, and the new choice is carried out once it has unwound.
    list.StopListing();
    folders.CancelScan();
    // The record is captured by value, since the caller's may be gone when the event loop runs
    // this. LoadFolder and ReloadFolder ask DeferWhileListing again, so a call that comes while
    // the old listing is still unwinding is simply put off once more.
    CallAfter([this, record, reload] { reload ? ReloadFolder(record) : LoadFolder(record); });
    return true;
}

void CLumetraView::LoadFolder(const FolderRecord& record) {
    // This test must stay ahead of every change: the running listing was given the address of
    // m_record, and EmptyLists would clear the rows it is building.
    if (DeferWhileListing(record, false)) {
        return;
    }
    if (m_frame != nullptr) {
        m_frame->FolderListingBegins();
    }
    m_record = record;
    m_currentFolder = record.path;
    m_currentFile.clear();
    // Counts folders loaded, not requests: a deferred call returns before this line, and
    // ReloadFolder does not count.
    ++m_folderLoads;
    EmptyLists();
    // While the new folder is read the caption tells its count so far, not the last folder's.
    UpdateCaptions();
    ListInRightMode(true);
    if (m_frame != nullptr) {
        m_frame->SetCurrentFolder(m_currentFolder);
    }
    // A folder that cannot be read lists as an empty one: say which it is.
    if (const std::string unreadable = FolderUnreadableMessage(m_currentFolder, FolderListCode);
        !unreadable.empty()) {
        PromptShow(unreadable, "", kPromptOk | kPromptIconExclamation);
    }
}

void CLumetraView::ReloadFolder(const FolderRecord& record) {
    if (DeferWhileListing(record, true)) {
        return;
    }
    m_store.ReadSubfolderMode(m_settings.nMode);
    const auto relist = [this, &record] {
        // Assigned inside the lambda and not earlier, because the comparison below needs the
        // former m_record to tell whether it is the same folder.
        m_record = record;
        EmptyLists();
        UpdateCaptions();
        ListInRightMode(false);
    };
    // The same folder listed again: the files and folders the person chose stay chosen, found
    // by their paths among the new rows.
    if (record.path == m_record.path) {
        KeepChoicesAcross({m_fileList, m_dirList}, relist);
    } else {
        relist();
    }
}

void CLumetraView::OnUpdate(CViewBase* /*sender*/, int hint, const HintArg& arg) {
    // Only the folder hints carry a FolderRecord. The cast is made for every hint, but the pointer
    // may be read only in those cases; HINT_SETTINGS casts the same argument to a SettingsBlock.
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
        case HINT_SETTINGS:
            ReloadSettings(static_cast<const SettingsBlock*>(arg.ptr));
            break;
        case HINT_SETRIGHTMODE:
            SetDisplayMode(static_cast<int>(arg.value));
            break;
        case HINT_FILEMOVED: {
            wxBusyCursor wait;
            // The value is the mode in force when the file step was made. Whole-page mode has its
            // own path because it must open at the page stored for the file, not just show the
            // pane again.
            if (arg.value == DISPLAY_WHOLEPAGE) {
                ReloadWholePage();
            } else {
                SetDisplayMode(static_cast<int>(arg.value));
            }
            break;
        }
        case HINT_FILELIST_RESORTED:
            // The whole-file window pages through the file list's rows in their shown order.
            m_wholeFile->CloseFile();
            break;
        case kHintLeftFileThumbs:
            SetDisplayMode(DISPLAY_FILELIST);
            break;
        case kHintLeftPageThumbs:
            SetDisplayMode(DISPLAY_PAGELIST);
            break;
        case HINT_LISTCHANGED:
            UpdateCaptions();
            break;
        case HINT_PRINT:
        case HINT_PRINT_SELECTED:
        case kHintPrintSelectedPages:
        case kHintPreviewSelectedFiles:
        case kHintPreviewSelectedPages:
            m_print.OnPrintHint(hint, m_rightMode);
            break;
        default:
            break;
    }
}

void CLumetraView::ReloadSettings(const SettingsBlock* edited) {
    // Only m_settings changes here. The file list gets the new values when ShowFileList next fills
    // it.
    m_store.Load(m_settings);
    // A load starts the sheet's choices from fixed values; the frame's edited block holds
    // what the user chose.
    if (edited != nullptr) {
        TakeSheetChoices(*edited, m_settings);
    }
}

int CLumetraView::OnChildEvent(int code, std::intptr_t lParam) {
    if (m_frame == nullptr) {
        return 0;
    }
    // For these events the parameter is a row, and -1 or a row past the end means that nothing is
    // selected. With 5 files, row 4 is reported as selected, while row 5 clears the status path
    // and sends -1 to the thumbnails.
    const int row = static_cast<int>(lParam);
    const bool fileRow = row >= 0 && row < m_fileList->Model().GetFileCount();
    const bool pageRow = row >= 0 && row < m_pageList->GetItemCount();
    switch (code) {
        case CHILDEVENT_FILE_CHANGED:
        case CHILDEVENT_PAGE_SELECTED: {
            const bool listed = code == CHILDEVENT_FILE_CHANGED ? fileRow : pageRow;
            m_frame->SetListSelected(listed ? 1 : 0);
            if (listed) {
                m_frame->UpdateStatus(
                    code == CHILDEVENT_FILE_CHANGED ? DISPLAY_FILETHUMBS : DISPLAY_PAGETHUMBS, row);
            } else {
                m_frame->SetStatusPath("", true);
            }
            m_frame->SyncThumbnails(listed ? row : -1);
            break;
        }
        case CHILDEVENT_FILE_DBLCLICK:
            m_frame->SetListSelected(fileRow ? 1 : 0);
            if (!fileRow) {
                m_frame->SetStatusPath("", true);
                break;
            }
            OpenWithViewer(row);
            break;
        default:
            break;
    }
    return 0;
}

int CLumetraView::OpenWithViewer(int row) {
    PageRecord* record = nullptr;
    const int rc = m_fileList->Model().GetItemRecord(row, &record);
    // Gives the list's own code if it failed, and -1 for a row whose record or path is missing.
    // The launch below is the free function of the same name; without the leading colons the call
    // would find this method instead. Its outcome is not passed on.
    if (rc != 0 || record == nullptr || record->path == nullptr) {
        return rc != 0 ? rc : -1;
    }
    ::OpenWithViewer(record->path, m_settings.nFListDbk, m_settings.szPathViewer);
    return 0;
}

// The frame calls this through the source set in OnInitialUpdate. zoom is written only for the two
// image modes and otherwise keeps the caller's value. The result is the record itself and not a
// copy, so it must not be kept past the next listing.
const PageRecord* CLumetraView::StatusRecord(int mode, double& zoom) const {
    PageRecord* record = nullptr;
    if (mode == DISPLAY_WHOLEFILE || mode == DISPLAY_WHOLEPAGE) {
        const CPageShowWnd* wnd = mode == DISPLAY_WHOLEFILE ? m_wholeFile : m_wholePage;
        if (wnd->GetCurrentPageRecord(&record) != 0) {
            return nullptr;
        }
        zoom = wnd->Model().ViewState().zoom.zoomFactor;
        return record;
    }
    if (mode == DISPLAY_PAGELIST) {
        m_pageList->Model().GetItemRecord(m_pageList->FirstSelected(), &record);
        return record;
    }
    // Page thumbnails and the subfolder list have no record here and give null; file thumbnails
    // share the file list's first selected row.
    if (mode != DISPLAY_FILELIST && mode != DISPLAY_FILETHUMBS) {
        return nullptr;
    }
    m_fileList->Model().GetItemRecord(m_fileList->FirstSelected(), &record);
    return record;
}
