/*
 * Links the folder tree and the two thumbnail panes to the document and the frame. A folder picked
 * in the tree arrives in OnChildEvent, is copied to m_record and goes out to the other views as a
 * hint; hints coming back through OnUpdate switch the pane, select a folder or show a re-sorted
 * list. The thumbnail panes show rows that belong to the frame's file and page lists, so they are
 * reset when another folder is selected. The frame may be null, and each use of it is guarded.
 */
#include "shell/views/left_view.h"

#include "core/util/page_set.h"
#include "core/util/settings_store.h"
#include "display/thumbs/thumbnail_wnd.h"
#include "display/window_messages.h"
#include "shell/controls/pane_caption_wnd.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_model.h"
#include "shell/tree/folder_tree_ctrl.h"
#include "shell/views/thumb_sync_rules.h"
#include "shell/views/view_frame.h"

#include <wx/utils.h>

namespace {
constexpr int kCaptionId = 11;
constexpr int kTreeId = 1;
}  // namespace

CLeftView::CLeftView(wxWindow* parent, CLumetraDoc& doc, IViewFrame* frame)
    : wxPanel(parent, wxID_ANY), m_frame(frame) {
    const LeftPaneRow folders = LeftPaneOf(DISPLAY_FOLDERS);
    m_caption = CPaneCaptionWnd::CreateForPane(this, kCaptionId, folders.captionBitmap, folders.caption);
    m_tree = new CFolderTreeCtrl(this, kTreeId);
    m_pageThumbs = new CThumbnailWnd(this, kPageThumbsWindowId, "Tnl");
    m_fileThumbs = new CThumbnailWnd(this, kFileThumbsWindowId, "TnlHdr");
    m_pageThumbs->SetPaneId(kThumbPaneLeftPages);
    m_fileThumbs->SetPaneId(kThumbPaneLeftFiles);
    for (CThumbnailWnd* w : {m_pageThumbs, m_fileThumbs}) {
        // Both start hidden, which leaves the tree visible and agrees with the initial m_leftMode,
        // DISPLAY_FOLDERS.
        w->Hide();
        if (m_frame != nullptr) {
            w->SetMessageSink(&m_frame->ThumbnailEvents());
        }
    }
    Bind(wxEVT_SIZE, &CLeftView::OnSize, this);
    // Registered last: from here on hints can reach OnUpdate, which uses the tree and the panes
    // without testing them.
    doc.AddView(this);
}

CLeftView::~CLeftView() {
    // The panes are child windows and are destroyed after this body, by the base class; without a
    // sink they can no longer send events to the frame meanwhile.
    m_pageThumbs->SetMessageSink(nullptr);
    m_fileThumbs->SetMessageSink(nullptr);
}

void CLeftView::OnInitialUpdate() {
    // Refill ignores both arguments. It reports no folder either, so m_record stays empty until
    // one is selected.
    m_tree->Refill(0, 2);
    if (m_frame != nullptr) {
        m_frame->SetLeftThumbViews(m_pageThumbs, m_fileThumbs);
    }
}

void CLeftView::OnSize(wxSizeEvent& event) {
    event.Skip();
    // Hidden windows are passed too, because SetLeftPaneMode only shows and hides and does no
    // layout of its own.
    m_caption->LayoutPane(GetClientSize(), {m_tree, m_pageThumbs, m_fileThumbs});
}

int CLeftView::SetLeftPaneMode(int mode) {
    const LeftPaneRow row = LeftPaneOf(mode);
    // Hidden first, so that the pane never shows two windows at once.
    m_tree->Show(row.tree);
    m_fileThumbs->Show(row.pane == ThumbPane::LeftFile);
    m_pageThumbs->Show(row.pane == ThumbPane::LeftPage);
    m_caption->SetBitmap(row.captionBitmap);
    m_caption->SetText(wxString::FromUTF8(row.caption));
    // RefreshThumbnails compares against this to skip a pane that is not shown.
    m_leftMode = mode;
    return 0;
}

void CLeftView::SetLeftMode(int hint) {
    wxBusyCursor wait;
    if (m_frame != nullptr) {
        m_frame->BeginBusy();
    }
    // The hint is a base plus 0, 1 or 2, so the difference names the pane. The cases must not
    // return early, or EndBusy would be missed.
    switch (hint - HINT_LEFT_SWITCH) {
        case kLeftHintTree:
            SetLeftPaneMode(DISPLAY_FOLDERS);
            break;
        case kLeftHintFileThumbs:
            ShowFileThumbnails();
            break;
        case kLeftHintPageThumbs:
            ShowPageThumbnails();
            break;
        default:
            break;
    }
    if (m_frame != nullptr) {
        m_frame->EndBusy();
    }
}

int CLeftView::ShowList(CThumbnailWnd* pane, const std::string& path, int count, PageRecord* const* items,
                        int pageMode) {
    wxBusyCursor wait;
    ThumbSettings ts;
    // Loaded at each call, so changed thumbnail settings take effect the next time a list is
    // shown.
    CSettingsStore().LoadThumbSettings(ts);
    pane->Model().SetCellSize(ts.nXdots, ts.nYdots);
    pane->Model().SetCaptionMode(pageMode != 0 ? kThumbCaptionPageNumber : kThumbCaptionFileName);
    return pane->ShowItems(path, count, items, &ts, pageMode, 0);
}

int CLeftView::ShowFileThumbnails() {
    SetLeftPaneMode(DISPLAY_FILETHUMBS);
    m_thumbFolder = m_record.path;
    // Selecting a folder resets this pane, so a pane that still has items is shown again without
    // being refilled.
    if (m_fileThumbs->HasItems() || m_frame == nullptr) {
        return 0;
    }
    const IViewFrame::ModeBlock block = m_frame->GetModeBlock();
    const PtrArray* rows = block.fileList != nullptr ? block.fileList->Model().ShownRows() : nullptr;
    if (rows == nullptr) {
        return 0;
    }
    return ShowList(m_fileThumbs, m_thumbFolder, rows->count,
                    reinterpret_cast<PageRecord* const*>(rows->items), 0);
}

int CLeftView::ShowPageThumbnails() {
    // The switch comes first, so the page pane is visible even when a negative code is returned
    // below.
    SetLeftPaneMode(DISPLAY_PAGETHUMBS);
    if (m_frame == nullptr) {
        return -2;
    }
    const IViewFrame::ModeBlock block = m_frame->GetModeBlock();
    if (block.fileList == nullptr || block.pageList == nullptr) {
        return -2;
    }
    const int row = block.fileList->FirstSelected();
    if (row < 0) {
        return -2;
    }
    std::string path;
    if (block.fileList->Model().GetItemPath(row, path) != 0) {
        return -3;
    }
    CPageListModel& pages = *block.pageList;
    // The file is opened only when the model has no rows or holds another path; if it already
    // lists 12 pages of this file, those rows are used as they are.
    if (pages.GetRowCount() == 0 || pages.ComparePath(path.c_str()) != 0) {
        pages.OpenDocument(path.c_str());
    }
    // The count is read after the possible OpenDocument, which changes the model's rows.
    m_pageThumbs->SetListItemCount(pages.GetRowCount());
    return ShowList(m_pageThumbs, path, pages.GetRowCount(), pages.ShownArray(), 1);
}

void CLeftView::RefreshThumbnails(int kind, const PtrArray* list) {
    CThumbnailWnd* pane = kind == 0 ? m_fileThumbs : m_pageThumbs;
    if (m_leftMode != (kind == 0 ? DISPLAY_FILETHUMBS : DISPLAY_PAGETHUMBS)) {
        return;
    }
    // With nothing to list the pane is emptied rather than left showing rows of the former list.
    if (list == nullptr || list->count <= 0) {
        pane->Reset();
        return;
    }
    std::string path = m_record.path;
    // Page thumbnails belong to a document, so its path replaces the folder's; without a page list
    // the folder path remains.
    if (kind != 0 && m_frame != nullptr && m_frame->GetModeBlock().pageList != nullptr) {
        path = m_frame->GetModeBlock().pageList->DocumentPath();
    }
    ShowList(pane, path, list->count, reinterpret_cast<PageRecord* const*>(list->items), kind);
}

int CLeftView::SelectFolder(const std::string& path) {
    wxBusyCursor wait;
    if (m_frame != nullptr) {
        m_frame->BeginBusy();
    }
    // The tree's report comes back through OnChildEvent during this call, so the other views'
    // reaction also falls between BeginBusy and EndBusy.
    const int rc = m_tree->SelectPath(path);
    if (m_frame != nullptr) {
        m_frame->EndBusy();
    }
    return rc;
}

void CLeftView::OnUpdate(CViewBase* /*sender*/, int hint, const HintArg& arg) {
    switch (hint) {
        case HINT_RELOAD:
            // Only reports the selected folder again; RefreshSelected reads the children anew just
            // for kHintTreeRefreshed, as under HINT_TREE_REFRESH.
            m_tree->RefreshSelected(HINT_TREE_RELOADED);
            break;
        case HINT_LEFT_SWITCH + kLeftHintTree:
        case HINT_LEFT_SWITCH + kLeftHintFileThumbs:
        case HINT_LEFT_SWITCH + kLeftHintPageThumbs:
            SetLeftMode(hint);
            break;
        case HINT_FILELIST_RESORTED:
            RefreshThumbnails(0, static_cast<const PtrArray*>(arg.ptr));
            break;
        case HINT_PAGELIST_RESORTED:
            RefreshThumbnails(1, static_cast<const PtrArray*>(arg.ptr));
            break;
        case HINT_GOTOFOLDER:
            if (arg.ptr != nullptr) {
                SelectFolder(static_cast<const char*>(arg.ptr));
            }
            break;
        case HINT_TREE_REFRESH:
            m_tree->RefreshSelected(kHintTreeRefreshed);
            break;
        default:
            break;
    }
}

int CLeftView::OnChildEvent(int code, std::intptr_t lParam) {
    const auto* record = reinterpret_cast<const FolderRecord*>(lParam);
    if (record == nullptr) {
        return 0;
    }
    switch (code) {
        case CHILDEVENT_FOLDER_SELECTED:
            // The incoming record lives on the tree's stack. The hint therefore points to this
            // copy, which LastRecord and the thumbnail functions also read later.
            m_record = *record;
            // The panes let go of the old lists before the main view frees them.
            m_pageThumbs->Reset();
            m_fileThumbs->Reset();
            if (Document() != nullptr) {
                Document()->UpdateAllViews(this, HINT_FOLDERSELECTED, HintArg::Pointer(&m_record));
            }
            break;
        case CHILDEVENT_TREE_RELOADED:
        case CHILDEVENT_TREE_REFRESHED:
            m_record = *record;
            if (Document() != nullptr) {
                // The child event code is passed on unchanged as the hint, so both sets of numbers
                // have to agree.
                Document()->UpdateAllViews(this, code, HintArg::Pointer(&m_record));
            }
            break;
        default:
            break;
    }
    return 0;
}
