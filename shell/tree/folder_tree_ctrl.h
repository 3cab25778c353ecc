#pragma once
// The folder tree of the left pane: the desktop (home folder) with "/" and the mounted volumes
// below it, then the folders under each. Children are read when a node is first expanded; a
// node shows an expand button exactly when it has a subfolder. A selection is reported to the
// parent (an IChildEventSink) as UM_CHILDEVENT code 0 with a FolderRecord.

#include "core/util/shell_namespace.h"

#include <wx/treectrl.h>

#include <functional>
#include <string>
#include <vector>

class CFolderDropTarget;

class CFolderTreeCtrl : public wxTreeCtrl {
public:
    CFolderTreeCtrl(wxWindow* parent, wxWindowID id = 1);

    // Where the desktop and the drives come from (tests point these at temporary folders).
    void SetHome(const std::string& home) { m_home = home; }
    void SetMountsFile(const std::string& file) { m_mountsFile = file; }

    // Deletes every item and fills the desktop with its children, no folder selected. 0.
    int Refill(int selectInitial, int fillState);
    // Selects the folder of a path (which the tree then reports). A folder created after its
    // parent was read is found after that parent is read again. 0 done (found or not);
    // -1 no folder at the path; -2 the tree is empty.
    int SelectPath(const std::string& path);
    // Reads the selected node's children again when code is 410 and reports the node with the
    // code. 0; 1 nothing selected; -2 no item data; -33 the folder no longer exists (reported
    // anyway).
    int RefreshSelected(int code);
    // Brings an item's children in line with the file system: unchanged ones keep their items,
    // vanished ones go, new ones come, and the item's button follows whether it has a
    // subfolder. 0; -2 no item data.
    int RefreshChildren(const wxTreeItemId& item);
    // The item's folder path; -1 no item data.
    int GetItemPath(const wxTreeItemId& item, std::string& out) const;
    // The child item of parent that holds path (children read when needed); invalid when none.
    wxTreeItemId FindChild(const wxTreeItemId& parent, const std::string& path);
    // Reads the item's children once (what the first expansion does). 0; -2 no item data.
    int EnsureChildren(const wxTreeItemId& item);

    // What files dropped onto a folder do: paths, drop effect (shell/files/drop_rules.h) and the
    // folder; the result is the operation's code. Without one, the files are copied, moved or
    // linked there as the effect says.
    using DropAction = std::function<int(const std::vector<std::string>&, int, const std::string&)>;
    void SetDropAction(DropAction action) { m_dropAction = std::move(action); }
    // Hands a drop onto item to the drop action, then reads the item's children again (a
    // dropped folder is a new child). The action's code; 0 when the item has no folder.
    int DropOnFolder(const wxTreeItemId& item, const std::vector<std::string>& paths, int effect);
    CFolderDropTarget* DropTarget() const { return m_dropTarget; }

    int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override;
    void OnInternalIdle() override;

private:
    class CItemData;

    CItemData* DataOf(const wxTreeItemId& item) const;
    wxTreeItemId AppendNode(const wxTreeItemId& parent, const ShellNode& node);
    std::vector<ShellNode> Enumerate(const CItemData& data) const;
    void Report(int code, const wxTreeItemId& item, const std::string& path);
    void OnItemExpanding(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);

    std::string m_home;
    std::string m_mountsFile = "/proc/self/mounts";
    bool m_filling = false;
    DropAction m_dropAction;
    CFolderDropTarget* m_dropTarget = nullptr;
};
