#pragma once
// Files dropped onto a folder of the tree, from the desktop's file manager or from the
// program's own lists. While files are dragged over it, the folder under the pointer is
// highlighted and becomes the target (it stays the target between items); the keys held
// choose the effect (shell/files/drop_rules.h). The drop hands the paths, the effect and the
// target folder to the tree's drop action.

#include "shell/files/file_drop_target.h"

#include <wx/dnd.h>
#include <wx/treebase.h>

#include <string>
#include <vector>

class CFolderTreeCtrl;

class CFolderDropTarget : public wxDropTarget {
public:
    explicit CFolderDropTarget(CFolderTreeCtrl* tree);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    // What a drop does once its data is read: the effect as the keys chose it, the dropped
    // paths, and the target item's folder (empty when there is none). Returns the effect
    // reported back to the drag source. A drag cannot be automated under a test display,
    // so this is what tests call.
    wxDragResult Drop(const std::vector<std::string>& paths);
    // The effect of the keys over the item at (x, y), highlighting it as the target.
    wxDragResult Track(wxCoord x, wxCoord y, bool ctrl, bool shift);

private:
    void ClearHighlight();

    CFolderTreeCtrl* m_tree;
    wxTreeItemId m_target;
    int m_effect = 0;
};
