/*
 * Fills a wxTreeCtrl lazily from the file system; every item AppendNode makes carries a CItemData
 * with its ShellNode and a flag telling whether its children were read. EnsureChildren reads a
 * node once, for an expansion or for the walk in SelectPath, and RefreshChildren later reconciles
 * a node already read with a new listing. A selection goes through OnSelChanged and Report to the
 * parent window. Refill has to build the root before SelectPath can find anything, and m_filling
 * keeps the events of that rebuild from being reported.
 */
#include "shell/tree/folder_tree_ctrl.h"

#include "display/window_messages.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/text.h"
#include "shell/child_event.h"
#include "shell/files/file_operations.h"
#include "shell/tree/folder_drop_target.h"
#include "shell/tree/folder_record.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/utils.h>

#include <cstdlib>

namespace {

constexpr const char* kAllSubfoldersDeleted =
    "このﾌｫﾙﾀﾞはｻﾌﾞﾌｫﾙﾀﾞが全部削除されています。[最新の状態に更新] してください。";

// The values are indexes into the image list, so their order must match the order of the Add calls
// in the constructor.
enum Icon { kIconFolder, kIconFolderOpen, kIconDesktop, kIconDrive, kIconVolume };

// A name that is not UTF-8 (from an old archive) shows decoded; the node keeps its bytes.
wxString ToWx(const std::string& s) {
    return wxString::FromUTF8(DisplayName(s));
}

// First sort key of OnCompareItems: "/" (1) and the volumes (2) stay above the plain folders (3)
// of the desktop, whatever their names.
int KindRank(ShellNodeKind kind) {
    switch (kind) {
        case ShellNodeKind::Desktop:
            return 0;
        case ShellNodeKind::FileSystemRoot:
            return 1;
        case ShellNodeKind::Volume:
            return 2;
        default:
            return 3;
    }
}

}  // namespace

// The control owns this object and deletes it with its item, so a pointer from DataOf must not be
// used after that item is deleted.
class CFolderTreeCtrl::CItemData : public wxTreeItemData {
public:
    explicit CItemData(const ShellNode& n) : node(n) {}
    ShellNode node;
    // Set once the children were enumerated, even if there were none; it does not tell whether the
    // item is open on screen.
    bool expandedOnce = false;
};

CFolderTreeCtrl::CFolderTreeCtrl(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_NONE) {
    const char* home = std::getenv("HOME");
    // A std::string cannot be built from a null pointer, so an unset HOME becomes an empty path.
    m_home = home != nullptr ? home : "";
    const wxSize size(16, 16);
    auto* images = new wxImageList(16, 16, true);
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, size));
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_OTHER, size));
    images->Add(wxArtProvider::GetBitmap(wxART_GO_HOME, wxART_OTHER, size));
    images->Add(wxArtProvider::GetBitmap(wxART_HARDDISK, wxART_OTHER, size));
    images->Add(wxArtProvider::GetBitmap(wxART_REMOVABLE, wxART_OTHER, size));
    // AssignImageList hands the list to the control, which deletes it; SetImageList would leave
    // that to this class.
    AssignImageList(images);
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CFolderTreeCtrl::OnItemExpanding, this);
    Bind(wxEVT_TREE_SEL_CHANGED, &CFolderTreeCtrl::OnSelChanged, this);
    m_dropTarget = new CFolderDropTarget(this);
    // The window takes ownership of the drop target; m_dropTarget is only a way to reach it and
    // must not be deleted here.
    SetDropTarget(m_dropTarget);
}

int CFolderTreeCtrl::DropOnFolder(const wxTreeItemId& item, const std::vector<std::string>& paths,
                                  int effect) {
    std::string folder;
    if (GetItemPath(item, folder) != 0 || folder.empty()) {
        return 0;
    }
    int rc = 0;
    if (m_dropAction) {
        rc = m_dropAction(paths, effect, folder);
    } else {
        CFileOperations ops(ProgramFolder());
        rc = ops.DropFiles(paths, effect, folder, std::string());
    }
    // Done whatever rc says, so the tree shows what the operation really left in the folder.
    RefreshChildren(item);
    return rc;
}

CFolderTreeCtrl::CItemData* CFolderTreeCtrl::DataOf(const wxTreeItemId& item) const {
    // The cast holds because AppendNode, which creates the items, attaches nothing but CItemData.
    // An invalid item gives null, which the callers test.
    return item.IsOk() ? static_cast<CItemData*>(GetItemData(item)) : nullptr;
}

int CFolderTreeCtrl::GetItemPath(const wxTreeItemId& item, std::string& out) const {
    const CItemData* data = DataOf(item);
    if (data == nullptr) {
        return -1;
    }
    out = data->node.path;
    return 0;
}

// An invalid parent makes the node the root. Plain folders switch to the open icon when selected;
// the other kinds keep one icon for both states.
wxTreeItemId CFolderTreeCtrl::AppendNode(const wxTreeItemId& parent, const ShellNode& node) {
    int image = kIconFolder;
    int selImage = kIconFolderOpen;
    if (node.kind == ShellNodeKind::Desktop) {
        image = selImage = kIconDesktop;
    } else if (node.kind == ShellNodeKind::FileSystemRoot) {
        image = selImage = kIconDrive;
    } else if (node.kind == ShellNodeKind::Volume) {
        image = selImage = kIconVolume;
    }
    wxTreeItemId item = parent.IsOk()
                            ? AppendItem(parent, ToWx(node.name), image, selImage, new CItemData(node))
                            : AddRoot(ToWx(node.name), image, selImage, new CItemData(node));
    // The button is set before any child exists: it lets the user expand an unread node, and that
    // expansion is what reads it.
    SetItemHasChildren(item, node.hasSubfolders);
    return item;
}

std::vector<ShellNode> CFolderTreeCtrl::Enumerate(const CItemData& data) const {
    std::vector<ShellNode> children;
    if (data.node.kind == ShellNodeKind::Desktop) {
        children = CShellNamespace::Drives(m_mountsFile);
    }
    std::vector<ShellNode> folders;
    CShellNamespace::ListSubfolders(data.node.path, folders);
    children.insert(children.end(), folders.begin(), folders.end());
    return children;
}

int CFolderTreeCtrl::Refill(int /*selectInitial*/, int /*fillState*/) {
    // Rebuilding raises selection and expansion events; while this is set OnSelChanged drops them
    // and OnItemExpanding shows no prompt.
    m_filling = true;
    DeleteAllItems();
    const wxTreeItemId root = AppendNode(wxTreeItemId(), CShellNamespace::Desktop(m_home));
    // Read before Expand, so that the expansion event finds expandedOnce set and returns at once.
    EnsureChildren(root);
    Expand(root);
    // The tree selects a new root on its own; no folder is chosen until the user picks one
    // (which must then report even when it is the root).
    Unselect();
    m_filling = false;
    return 0;
}

int CFolderTreeCtrl::EnsureChildren(const wxTreeItemId& item) {
    CItemData* data = DataOf(item);
    if (data == nullptr) {
        return -2;
    }
    if (data->expandedOnce) {
        return 0;
    }
    data->expandedOnce = true;
    for (const ShellNode& child : Enumerate(*data)) {
        AppendNode(item, child);
    }
    // node.hasSubfolders may be out of date by now, so the button is set again from the children
    // really found.
    SetItemHasChildren(item, GetChildrenCount(item, false) > 0);
    return 0;
}

void CFolderTreeCtrl::OnItemExpanding(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    CItemData* data = DataOf(item);
    if (data == nullptr || data->expandedOnce) {
        return;
    }
    // Must be taken before EnsureChildren, which resets the button. A node that had one but now
    // yields 0 children lost its subfolders since it was listed, and only then does the prompt
    // appear.
    const bool hadButton = ItemHasChildren(item);
    wxBusyCursor wait;
    EnsureChildren(item);
    if (hadButton && GetChildrenCount(item, false) == 0 && !m_filling) {
        PromptShow(kAllSubfoldersDeleted, "", kPromptOk);
    }
}

void CFolderTreeCtrl::Report(int code, const wxTreeItemId& item, const std::string& path) {
    FolderRecord record;
    record.valid = 1;
    record.item = item.GetID();
    record.path = path;
    // The sink is called directly, so the record on this stack stays valid for the whole call. A
    // parent that is no IChildEventSink gets no report.
    if (auto* sink = dynamic_cast<IChildEventSink*>(GetParent())) {
        sink->OnChildEvent(code, reinterpret_cast<std::intptr_t>(&record));
    }
}

void CFolderTreeCtrl::OnSelChanged(wxTreeEvent& event) {
    const CItemData* data = DataOf(event.GetItem());
    if (data == nullptr || m_filling) {
        return;
    }
    Report(CHILDEVENT_FOLDER_SELECTED, event.GetItem(), data->node.path);
}

void CFolderTreeCtrl::OnInternalIdle() {
    // A single-selection wx tree selects its root at the first idle time when nothing is
    // selected, which would list the home folder at start. It skips that for multiple-selection
    // trees, so for the length of its idle step this tree says it is one.
    const long style = m_windowStyle;
    m_windowStyle |= wxTR_MULTIPLE;
    wxTreeCtrl::OnInternalIdle();
    m_windowStyle = style;
}

int CFolderTreeCtrl::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) {
    const CItemData* da = DataOf(a);
    const CItemData* db = DataOf(b);
    if (da == nullptr || db == nullptr) {
        return 0;
    }
    const int ra = KindRank(da->node.kind);
    const int rb = KindRank(db->node.kind);
    // Names count only within one kind: "/" against a volume compares 1 with 2 and gives -1
    // without looking at the names.
    if (ra != rb) {
        return ra < rb ? -1 : 1;
    }
    return CShellNamespace::CompareNames(da->node.name, db->node.name);
}

int CFolderTreeCtrl::RefreshChildren(const wxTreeItemId& item) {
    CItemData* data = DataOf(item);
    if (data == nullptr) {
        return -2;
    }
    if (!data->expandedOnce) {
        // Never read: the first expansion reads the folder as it is now; only the button
        // must agree with it.
        SetItemHasChildren(item, data->node.kind == ShellNodeKind::Desktop ||
                                     CShellNamespace::HasSubfolder(data->node.path));
        return 0;
    }
    // items and shown are filled in step, so an index in plan.remove finds the matching tree item.
    std::vector<wxTreeItemId> items;
    std::vector<ShellShownChild> shown;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie)) {
        const CItemData* cd = DataOf(c);
        items.push_back(c);
        shown.push_back(ShellShownChild{cd != nullptr ? cd->node.path : std::string(), ItemHasChildren(c)});
    }
    const ShellRefreshPlan plan = CShellNamespace::PlanRefresh(shown, Enumerate(*data));
    Freeze();
    // The indexes refer to the collected vector, not to live positions, so one deletion does not
    // shift the next.
    for (size_t index : plan.remove) {
        Delete(items[index]);
    }
    for (const ShellNode& node : plan.insert) {
        AppendNode(item, node);
    }
    // AppendNode adds at the end, so new nodes need sorting into place; removals alone leave the
    // order intact.
    if (!plan.insert.empty()) {
        SortChildren(item);
    }
    SetItemHasChildren(item, plan.itemHasButton);
    // Also opens a node the user had collapsed. The expansion reads nothing, as expandedOnce is
    // already set.
    if (plan.itemHasButton && !IsExpanded(item)) {
        Expand(item);
    }
    Thaw();
    return 0;
}

wxTreeItemId CFolderTreeCtrl::FindChild(const wxTreeItemId& parent, const std::string& path) {
    EnsureChildren(parent);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(parent, cookie); c.IsOk(); c = GetNextChild(parent, cookie)) {
        const CItemData* cd = DataOf(c);
        // Whole paths are compared byte for byte: "/data/a/" does not match a node that holds
        // "/data/a".
        if (cd != nullptr && cd->node.path == path) {
            return c;
        }
    }
    return wxTreeItemId();
}

int CFolderTreeCtrl::SelectPath(const std::string& path) {
    const std::string target = CShellNamespace::CanonicalFolder(path);
    if (target.empty()) {
        return -1;
    }
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk()) {
        return -2;
    }
    // The top node that leads to the target: the desktop, "/" or a volume.
    EnsureChildren(root);
    // tops and topItems run in parallel, so the index from FindTopNode also picks the tree item.
    // Plain folders are left out because the walk below reaches them.
    std::vector<ShellNode> tops;
    std::vector<wxTreeItemId> topItems;
    tops.push_back(DataOf(root)->node);
    topItems.push_back(root);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(root, cookie); c.IsOk(); c = GetNextChild(root, cookie)) {
        const CItemData* cd = DataOf(c);
        if (cd != nullptr && cd->node.kind != ShellNodeKind::Folder) {
            tops.push_back(cd->node);
            topItems.push_back(c);
        }
    }
    const int top = CShellNamespace::FindTopNode(tops, target);
    if (top < 0) {
        return 0;
    }
    wxTreeItemId item = topItems[static_cast<size_t>(top)];
    // Each step has to be a full path, as FindChild compares whole node paths: from "/" to
    // "/srv/a" the walk needs "/srv", then "/srv/a".
    for (const std::string& step : CShellNamespace::PathChain(tops[static_cast<size_t>(top)].path, target)) {
        wxTreeItemId next = FindChild(item, step);
        if (!next.IsOk()) {
            // Created after the node was read: read it again once.
            RefreshChildren(item);
            next = FindChild(item, step);
        }
        if (!next.IsOk()) {
            return 0;
        }
        item = next;
    }
    // Raises the selection event, so the folder is reported through OnSelChanged just as if the
    // user had clicked it. On the early returns above the selection is not moved to the target.
    SelectItem(item);
    EnsureVisible(item);
    return 0;
}

int CFolderTreeCtrl::RefreshSelected(int code) {
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk()) {
        return 1;
    }
    const CItemData* data = DataOf(item);
    if (data == nullptr) {
        return -2;
    }
    if (code == kHintTreeRefreshed) {
        // Deletes at most items below this one, so item and data remain valid afterwards.
        RefreshChildren(item);
    }
    // Path and existence are settled before Report, because a receiver that rebuilds the tree
    // would free data.
    const std::string path = data->node.path;
    const bool exists = !CShellNamespace::CanonicalFolder(path).empty();
    Report(code, item, path);
    return exists ? 0 : -33;
}
