#pragma once
// The folder tree's view of the file system. On this system the shell namespace is the file
// system itself: the desktop is the user's home folder, and "/" and every mounted volume under
// /media, /mnt and /run/media stand beside it as the drives. Every node holds
// an absolute path; a folder's children are read once, when the tree first expands it.

#include <string>
#include <vector>

enum class ShellNodeKind { Desktop, FileSystemRoot, Volume, Folder };

struct ShellNode {
    std::string path;  // absolute, no trailing '/' except for "/" itself
    std::string name;  // what the tree shows
    ShellNodeKind kind = ShellNodeKind::Folder;
    bool hasSubfolders = false;  // decides the expand button before the children are read
};

// One child that a tree item shows now, as a refresh sees it.
struct ShellShownChild {
    std::string path;
    bool hasButton = false;
};

// What a refresh of one tree item must do: keep, delete and insert children, and whether the
// item itself keeps an expand button.
struct ShellRefreshPlan {
    std::vector<size_t> keep;       // indexes into the shown children that stay as they are
    std::vector<size_t> remove;     // indexes into the shown children to delete
    std::vector<ShellNode> insert;  // enumerated children that need a new item
    bool itemHasButton = false;     // exactly when the item has a subfolder
};

class CShellNamespace {
public:
    virtual ~CShellNamespace() = default;

    // The desktop node (home folder; "/" when home is empty or not absolute). Its children start
    // with "/" and the mounted volumes, followed by the home folder's own subfolders.
    static ShellNode Desktop(const std::string& home);
    // "/" and the volumes mounted under /media, /mnt and /run/media, read from a mounts table in
    // the format of /proc/self/mounts (octal escapes such as \040 are decoded). A missing table
    // gives "/" alone.
    static std::vector<ShellNode> Drives(const std::string& mountsFile = "/proc/self/mounts");

    // The subfolders of a folder, sorted in natural name order. Hidden (dot) folders are listed
    // like the others, and so is a link that leads to a folder (with the link's own path); a
    // dangling link is none. 0, or -2 when the folder cannot be read (out is then empty).
    static int ListSubfolders(const std::string& folder, std::vector<ShellNode>& out);
    // True as soon as one subfolder (a linked one included) is found; an unreadable folder has none.
    static bool HasSubfolder(const std::string& folder);

    // Natural name order for tree siblings (negative, 0, positive).
    static int CompareNames(const std::string& a, const std::string& b);
    // The last component of a path; "/" for the root.
    static std::string LeafName(const std::string& path);

    // A folder path made absolute and canonical (links resolved), for finding it in the tree.
    // Empty when the path does not lead to an existing folder or is longer than a path can be.
    static std::string CanonicalFolder(const std::string& path);
    // True when path is base itself or lies below it (component-wise, not a mere text prefix).
    static bool IsWithin(const std::string& base, const std::string& path);
    // The folders from below base down to path, in order: base "/a", path "/a/b/c" gives
    // "/a/b", "/a/b/c". Empty when path is base or not below it.
    static std::vector<std::string> PathChain(const std::string& base, const std::string& path);

    // Which top-level node leads to path: the longest node path that contains it (the desktop
    // wins over "/" for folders in the home folder). -1 when none does.
    static int FindTopNode(const std::vector<ShellNode>& nodes, const std::string& path);

    // Compares the shown children of an item with what the file system holds now. A child that
    // still exists and whose button agrees stays (so its own expanded state survives); others
    // are replaced. The item keeps a button exactly when it still has a subfolder.
    static ShellRefreshPlan PlanRefresh(const std::vector<ShellShownChild>& shown,
                                        const std::vector<ShellNode>& enumerated);
};
