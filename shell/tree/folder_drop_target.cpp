/*
 * Highlights the tree folder under a file drag and hands the dropped paths to it. Track, run on
 * entry and at each move, renews m_effect from the modifier keys and m_target from the hit test.
 * Drop works from those two as the last move left them, so OnData needs neither its coordinates
 * nor its suggested result.
 */
#include "shell/tree/folder_drop_target.h"

#include "display/window_messages.h"
#include "shell/files/drop_rules.h"
#include "shell/files/file_drop_target.h"
#include "shell/tree/folder_tree_ctrl.h"

#include <wx/utils.h>

CFolderDropTarget::CFolderDropTarget(CFolderTreeCtrl* tree) : wxDropTarget(NewFileDropData()), m_tree(tree) {}

void CFolderDropTarget::ClearHighlight() {
    // Only the highlight goes; m_target stays, so a drop that follows a leave still has its
    // folder. OnEnter and Drop are what forget it.
    if (m_target.IsOk()) m_tree->SetItemDropHighlight(m_target, false);
}

wxDragResult CFolderDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def) {
    ClearHighlight();
    m_target = wxTreeItemId();
    return OnDragOver(x, y, def);
}

wxDragResult CFolderDropTarget::Track(wxCoord x, wxCoord y, bool ctrl, bool shift) {
    // The left view hides the tree whenever the left pane shows thumbnails.
    const int leftMode = m_tree->IsShown() ? DISPLAY_FOLDERS : DISPLAY_FILETHUMBS;
    m_effect = TreeDropEffect(true, ctrl, shift, leftMode);
    if (m_effect == DROPEFFECT_NONE) return wxDragNone;
    int flags = 0;
    const wxTreeItemId item = m_tree->HitTest(wxPoint(x, y), flags);
    const int onItem =
        wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMSTATEICON;
    // Away from an icon or label the previous folder remains the target. The old highlight must go
    // before m_target changes, because ClearHighlight finds it through m_target.
    if (item.IsOk() && (flags & onItem) != 0 && item != m_target) {
        ClearHighlight();
        m_target = item;
        m_tree->SetItemDropHighlight(m_target, true);
    }
    return DragResultOfEffect(m_effect);
}

wxDragResult CFolderDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult /*def*/) {
    return Track(x, y, wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT));
}

void CFolderDropTarget::OnLeave() {
    ClearHighlight();
}

wxDragResult CFolderDropTarget::OnData(wxCoord /*x*/, wxCoord /*y*/, wxDragResult /*def*/) {
    // GetData fills the data object, so the paths can be read only after it succeeds.
    if (!GetData()) {
        ClearHighlight();
        return wxDragNone;
    }
    return Drop(DroppedPaths(GetDataObject()));
}

wxDragResult CFolderDropTarget::Drop(const std::vector<std::string>& paths) {
    ClearHighlight();
    // The target is copied so that m_target is already reset when DropOnFolder runs.
    const wxTreeItemId target = m_target;
    m_target = wxTreeItemId();
    if (!target.IsOk() || paths.empty() || m_effect == DROPEFFECT_NONE) return wxDragNone;
    m_tree->DropOnFolder(target, paths, m_effect);
    return DragResultOfEffect(m_effect);
}
