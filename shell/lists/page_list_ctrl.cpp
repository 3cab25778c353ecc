#include "shell/lists/page_list_ctrl.h"

#include "display/window_messages.h"

CPageListCtrl::CPageListCtrl(wxWindow* parent, wxWindowID id) : CModelListCtrl(parent, id) {
    m_model.SetDisplay(this);
    Bind(wxEVT_LIST_ITEM_SELECTED, &CPageListCtrl::OnSelectionChanged, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &CPageListCtrl::OnSelectionChanged, this);
}

void CPageListCtrl::SetFrame(IPageListFrame* frame) {
    m_frame = frame;
    m_model.SetFrame(frame);
}

int CPageListCtrl::InitControl() {
    m_model.SetupColumns();
    return 0;
}

void CPageListCtrl::ContextMenu(const ScreenPoint& at) {
    if (m_frame != nullptr) {
        m_frame->OnPageListContextMenu(at);
    }
}

void CPageListCtrl::ChoiceRestored(int row) {
    if (m_childSink != nullptr) {
        m_childSink->OnChildEvent(CHILDEVENT_PAGE_SELECTED, row);
    }
}

void CPageListCtrl::OnSelectionChanged(wxListEvent& event) {
    event.Skip();
    // While the rows are rebuilt the selection only follows the rebuild.
    if (m_model.IsBusy() || ChoiceHeld() || m_childSink == nullptr) {
        return;
    }
    // A deselection names the row that lost it; what the parent wants is the row that is
    // selected now, if any (a virtual list reports no per-row event for a range).
    const int row = event.GetEventType() == wxEVT_LIST_ITEM_SELECTED ? static_cast<int>(event.GetIndex())
                                                                     : FirstSelected();
    m_childSink->OnChildEvent(CHILDEVENT_PAGE_SELECTED, row >= 0 && row < m_model.GetRowCount() ? row : -1);
}
