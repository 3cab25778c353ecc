// The main view's image modes: the whole-file window (the first page of each listed file)
// and the whole-page window (the pages of the selected file), their show steps, the stored
// zoom they start with, and closing them whenever the records they read go away.
#include "shell/views/main_view.h"

#include "display/page/page_show_wnd.h"
#include "display/window_messages.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/views/view_frame.h"

#include <wx/cursor.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

constexpr int kWholeFileId = 6;
constexpr int kWholePageId = 7;
constexpr const char* kImageWindowName = "PageShow";
// The settings store's zoom sections.
constexpr int kZoomFileSection = 0;
constexpr int kZoomPageSection = 1;

// The file list's rows as the whole-file window pages through them.
PageRecord** FileRowRecords(const CFileListModel& list) {
    const PtrArray* rows = list.ShownRows();
    return rows != nullptr ? reinterpret_cast<PageRecord**>(rows->items) : nullptr;
}

}  // namespace

// The page list must exist before this runs, because its model is given a callback here; the frame
// may be null, and then the windows get no message sink. The windows stay hidden until a show step
// needs them.
void CLumetraView::CreateImageWindows() {
    m_wholeFile = new CPageShowWnd(this, kWholeFileId, kImageWindowName);
    m_wholePage = new CPageShowWnd(this, kWholePageId, kImageWindowName);
    for (CPageShowWnd* wnd : {m_wholeFile, m_wholePage}) {
        wnd->Hide();
        wnd->SetG34BlackIs0(m_settings.nG34BlackIs0);
        wnd->SetRotationReset(1);
        wnd->SetDragCursor(wxCursor(wxCURSOR_HAND));
        if (m_frame != nullptr) {
            wnd->SetMessageSink(&m_frame->ImageWindowEvents());
        }
    }
    m_wholeFile->SetMatchByName();
    if (m_settings.nDibViewEx != 0) {
        for (CPageShowWnd* wnd : {m_wholeFile, m_wholePage}) {
            wnd->SetViewStoreMode(1);
            wnd->SetRequireNameMatch(m_settings.subDirFile.nShow);
        }
    }
    // The whole-page window reads the page list's records: it lets go of them first.
    m_pageList->Model().SetBeforeDocumentChange([this] { m_wholePage->CloseFile(); });
    m_fileViewState = PageViewState{};
    m_fileViewState.reserved = 1;
    // Copied before either zoom is loaded, so both windows start from the same state and differ
    // only in the zoom read from their own section.
    m_pageViewState = m_fileViewState;
    ZoomSettings zs;
    m_store.LoadZoom(kZoomFileSection, zs);
    m_fileViewState.zoom = ZoomPartFromSettings(zs);
    m_store.LoadZoom(kZoomPageSection, zs);
    m_pageViewState.zoom = ZoomPartFromSettings(zs);
    m_wholeFile->SetViewState(&m_fileViewState);
    m_wholePage->SetViewState(&m_pageViewState);
    m_panes.emplace_back(DISPLAY_WHOLEFILE, m_wholeFile);
    m_panes.emplace_back(DISPLAY_WHOLEPAGE, m_wholePage);
}

void CLumetraView::CloseImageWindows() {
    if (m_wholeFile != nullptr) {
        m_wholeFile->CloseFile();
    }
    if (m_wholePage != nullptr) {
        m_wholePage->CloseFile();
    }
}

// The list and thumbnail modes answer with the window of their kind, so DISPLAY_FILELIST gives the
// whole-file window even while that window is not the one on display. A 0 only says that the mode
// has a window; the pointer can still be null if the member is.
int CLumetraView::GetActiveImageView(int mode, CPageShowWnd** out) const {
    switch (mode) {
        case DISPLAY_WHOLEPAGE:
        case DISPLAY_PAGETHUMBS:
        case DISPLAY_PAGELIST:
            *out = m_wholePage;
            return 0;
        case DISPLAY_FILELIST:
        case DISPLAY_FILETHUMBS:
        case DISPLAY_WHOLEFILE:
            *out = m_wholeFile;
            return 0;
        default:
            *out = nullptr;
            return -1;
    }
}

// Chooses the section by m_rightMode and not by a window argument, so the right mode must already
// be the new one when this is called. Only the zoom part of the view state is replaced, and in any
// other mode nothing is loaded.
void CLumetraView::ApplyStoredZoom() {
    ZoomSettings zs;
    if (m_rightMode == DISPLAY_WHOLEFILE) {
        m_store.LoadZoom(kZoomFileSection, zs);
        m_fileViewState.zoom = ZoomPartFromSettings(zs);
        m_wholeFile->SetViewState(&m_fileViewState);
    } else if (m_rightMode == DISPLAY_WHOLEPAGE) {
        m_store.LoadZoom(kZoomPageSection, zs);
        m_pageViewState.zoom = ZoomPartFromSettings(zs);
        m_wholePage->SetViewState(&m_pageViewState);
    }
}

int CLumetraView::FirstSelectedPageRow() const {
    return m_pageList->FirstSelected();
}

// The row and its record are checked before ShowPanes, so a missing selection or an unreadable
// record leaves the panes as they were. The record itself is not used further; only its return
// code matters.
int CLumetraView::ShowWholeFile() {
    const CFileListModel& list = m_fileList->Model();
    const int row = m_fileList->FirstSelected();
    if (row < 0) {
        return -1;
    }
    PageRecord* record = nullptr;
    const int rc = list.GetItemRecord(row, &record);
    if (rc != 0) {
        return rc;
    }
    if (ShowPanes(DISPLAY_WHOLEFILE) != 0) {
        return -1;
    }
    std::string path;
    list.GetItemPath(row, path);
    if (m_wholeFile->HasPages() != 0) {
        m_wholeFile->OpenFile(path.c_str(), list.GetFileCount(), FileRowRecords(list));
        m_wholeFile->SetFilePath("");
    }
    const bool changed = m_wholeFile->ComparePath(path.c_str()) != 0;
    if (changed) {
        m_wholeFile->SetFilePath(path.c_str());
    }
    // The file row doubles as the page number, since the window pages through the file list's
    // rows: selecting row 4 leads to GoToPage(4).
    return ShowImageFrom(m_wholeFile, changed, row);
}

int CLumetraView::ShowWholePage() {
    // This runs before the selection check, so with a positive nShow the current file is already
    // the folder path even when the next step returns -1.
    if (m_settings.subDirFile.nShow > 0) {
        m_currentFile = m_fileList->Model().FolderPath();
    }
    if (FirstSelectedPageRow() < 0) {
        return -1;
    }
    const int rc = LoadSelectedFile(DISPLAY_WHOLEPAGE);
    if (rc != 0) {
        return rc;
    }
    // A file read just now has the page shown last selected, or none: then its first.
    const int row = std::max(FirstSelectedPageRow(), 0);
    // The row is tested against the count after loading, as the file just read may have fewer
    // pages than the row asks for. An empty list fails here too (row 0, count 0), and because this
    // test comes first the panes are not switched for it.
    if (row >= m_pageList->Model().GetRowCount() || ShowPanes(DISPLAY_WHOLEPAGE) != 0) {
        return -1;
    }
    // Both the file and the row are passed to the comparison, so what counts as a change is not
    // the path alone.
    const bool changed = m_wholePage->CompareShown(m_currentFile.c_str(), row) != 0;
    if (changed) {
        m_wholePage->OpenFile(m_currentFile.c_str(), m_pageList->Model().GetRowCount(),
                              m_pageList->ShownArray());
    }
    return ShowImageFrom(m_wholePage, changed, row);
}

// The common end of both show steps. On a change the zoom is set before the page is shown, so the
// new page appears with the stored zoom; without a change the window is left alone and keeps the
// zoom it has. The status bar is updated in both cases.
int CLumetraView::ShowImageFrom(CPageShowWnd* wnd, bool changed, int row) {
    if (changed) {
        wnd->SetShowEnabled(true);
        ApplyStoredZoom();
        wnd->GoToPage(row);
    }
    if (m_frame != nullptr) {
        m_frame->UpdateStatus(m_rightMode, row);
    }
    return 0;
}

int CLumetraView::ReloadWholePage() {
    // Both stores are written first, while the windows still hold what they showed before this
    // call; further down the page window may be given another file.
    m_wholeFile->WriteViewStore();
    m_wholePage->WriteViewStore();
    const CFileListModel& list = m_fileList->Model();
    const int row = m_fileList->FirstSelected();
    std::string path;
    PageRecord* record = nullptr;
    if (list.GetItemPath(row, path) != 0 || list.GetItemRecord(row, &record) != 0) {
        return -1;
    }
    if (m_wholePage->ComparePath(path.c_str()) != 0) {
        // The document has to be opened in the page list before the window is, because the row
        // count and the record array passed to OpenFile are read from that list.
        m_pageList->OpenDocument(path.c_str());
        m_wholePage->OpenFile(path.c_str(), m_pageList->Model().GetRowCount(), m_pageList->ShownArray());
        m_wholePage->SetShowEnabled(true);
        ApplyStoredZoom();
    }
    // The page to return to is kept in the file's owner row; a record without one starts at page
    // 0.
    const int page = record->ownerRow != nullptr ? record->ownerRow->shownPage : 0;
    m_wholePage->GoToPage(page);
    if (m_frame != nullptr) {
        m_frame->UpdateStatus(m_rightMode, page);
    }
    m_currentFile = path;
    UpdateCaptions();
    return 0;
}
