#include "shell/lists/file_list_ctrl.h"

#include "display/window_messages.h"
#include "platform/file_uri.h"
#include "shell/controls/ctrl_helper.h"

#include <wx/artprov.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>

namespace {

int DropEffectOf(wxDragResult result) {
    switch (result) {
        case wxDragCopy:
            return kDropCopy;
        case wxDragMove:
            return kDropMove;
        case wxDragLink:
            return kDropLink;
        default:
            return kDropNone;
    }
}

}  // namespace

CFileListCtrl::CFileListCtrl(wxWindow* parent, wxWindowID id, IChildEventSink* events)
    : CModelListCtrl(parent, id), m_events(events) {
    // One picture for every file row: all of them are TIFF files.
    m_icons = std::make_unique<wxImageList>(16, 16, true, 1);
    wxBitmap icon = wxArtProvider::GetBitmap("image-tiff", wxART_LIST, wxSize(16, 16));
    if (!icon.IsOk()) {
        icon = wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_LIST, wxSize(16, 16));
    }
    m_icons->Add(icon);
    SetImageList(m_icons.get(), wxIMAGE_LIST_SMALL);
    m_model.SetDisplay(this);
    Bind(wxEVT_LIST_ITEM_SELECTED, &CFileListCtrl::OnSelectionChanged, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &CFileListCtrl::OnSelectionChanged, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CFileListCtrl::OnActivated, this);
    Bind(wxEVT_LIST_BEGIN_DRAG, &CFileListCtrl::OnBeginDrag, this);
}

CFileListCtrl::~CFileListCtrl() {
    // No row count or column may reach a control that is being destroyed.
    m_model.SetDisplay(nullptr);
    m_model.SetFrame(nullptr);
    SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

int CFileListCtrl::GetSelectedCount() const {
    int count = 0;
    for (const int row : SelectedRows()) {
        count += row < m_model.GetFileCount() ? 1 : 0;
    }
    return count;
}

int CFileListCtrl::MoveSelection(int delta) {
    const int target = m_model.MoveTarget(delta, FirstSelected());
    return target >= 0 ? CCtrlHelper().SelectRow(this, target) : -1;
}

int CFileListCtrl::MoveSelectionToEnd(int direction) {
    const int target = m_model.MoveToEndTarget(direction, FirstSelected());
    return target >= 0 ? CCtrlHelper().SelectRow(this, target) : -1;
}

void CFileListCtrl::ChoiceRestored(int row) {
    if (m_events != nullptr) {
        m_events->OnChildEvent(CHILDEVENT_FILE_CHANGED, row);
    }
}

void CFileListCtrl::OnSelectionChanged(wxListEvent& event) {
    if (m_events != nullptr && !ChoiceHeld()) {
        m_events->OnChildEvent(CHILDEVENT_FILE_CHANGED, event.GetIndex());
    }
}

void CFileListCtrl::OnActivated(wxListEvent& event) {
    if (m_events != nullptr) {
        m_events->OnChildEvent(CHILDEVENT_FILE_DBLCLICK, event.GetIndex());
    }
}

void CFileListCtrl::OnBeginDrag(wxListEvent&) {
    if (!m_dragEnabled) {
        return;
    }
    PtrArray* files = nullptr;
    if (m_model.GetSelectedFirstPages(SelectedRows(), &files) != 0) {
        return;
    }
    std::vector<std::string> paths;
    for (int i = 0; i < files->count; ++i) {
        paths.emplace_back(static_cast<const PageRecord*>(files->items[i])->path);
    }
    // The URI list is made from the paths' own bytes: a name that is not UTF-8 (Shift-JIS from
    // an archive) would be lost on its way through a wxString.
    const std::string uris = UriListOf(paths);
    wxCustomDataObject data{wxDataFormat("text/uri-list")};
    data.SetData(uris.size(), uris.data());
    m_dragging = true;
    wxDropSource source(data, this);
    // Copy and move are what a Linux drop target can be offered.
    const wxDragResult result = source.DoDragDrop(wxDrag_AllowMove);
    m_model.AfterDragOut(DropEffectOf(result));
    m_dragging = false;
}
