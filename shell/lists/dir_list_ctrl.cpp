/*
 * Puts the subfolder list on screen: the model calls this control as its display, and the control
 * passes selections and right clicks on to the frame. Without a frame these reports are dropped,
 * while filling and sorting still work.
 */
#include "shell/lists/dir_list_ctrl.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/utils.h>

namespace {

constexpr int kIconSize = 16;

}  // namespace

CDirListCtrl::CDirListCtrl(wxWindow* parent, wxWindowID id) : CModelListCtrl(parent, id) {
    m_model.SetDisplay(this);
    // The row icons in the order of the model's icon numbers: a folder, an open folder.
    auto* icons = new wxImageList(kIconSize, kIconSize, true, 2);
    for (const char* art : {wxART_FOLDER, wxART_FOLDER_OPEN}) {
        icons->Add(wxArtProvider::GetBitmap(art, wxART_LIST, wxSize(kIconSize, kIconSize)));
    }
    // The control takes ownership of the image list here, so it must not be deleted elsewhere.
    AssignImageList(icons, wxIMAGE_LIST_SMALL);
    Bind(wxEVT_LIST_ITEM_SELECTED, &CDirListCtrl::OnSelectionChanged, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &CDirListCtrl::OnSelectionChanged, this);
}

void CDirListCtrl::SetFrame(IDirListFrame* frame) {
    m_frame = frame;
    m_model.SetFrame(frame);
}

int CDirListCtrl::FillFolder(const FolderRecord* folder) {
    wxBusyCursor wait;
    return m_model.FillFolder(folder);
}

void CDirListCtrl::ContextMenu(const ScreenPoint& at) {
    if (m_frame != nullptr) {
        m_frame->OnSubfolderListContextMenu(at);
    }
}

// Reports the final row once, standing in for the row events that OnSelectionChanged holds back
// while ChoiceHeld is true.
void CDirListCtrl::ChoiceRestored(int row) {
    if (m_frame != nullptr) {
        m_frame->OnSubfolderListSelect(row >= 0 ? row : kSubdirRowNotSelected);
    }
}

void CDirListCtrl::OnSelectionChanged(wxListEvent& event) {
    // Skip lets other handlers see the event too.
    event.Skip();
    if (m_frame != nullptr && !ChoiceHeld()) {
        const bool selected = event.GetEventType() == wxEVT_LIST_ITEM_SELECTED;
        m_frame->OnSubfolderListSelect(selected ? static_cast<int>(event.GetIndex()) : kSubdirRowNotSelected);
    }
}
