/*
 * Reads folders and mount points from the file system into tree nodes, and answers questions about
 * their paths by comparing text. Desktop and Drives make the top nodes, ListSubfolders makes the
 * children of one folder, and HasSubfolder decides the expand button for drives and folders. To
 * reach a given path, CanonicalFolder first brings it into the form the nodes use, FindTopNode
 * picks the node to start from, and PathChain names the folders to open below it. PlanRefresh only
 * compares two lists and reads nothing from disk.
 */
#include "core/util/shell_namespace.h"

#include "core/util/name_compare.h"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Mount points below these folders are removable or extra volumes: the drives of this system.
constexpr const char* kVolumeBases[] = {"/media/", "/mnt/", "/run/media/"};

// /proc/self/mounts writes blanks, tabs, newlines and backslashes in mount points as \ooo.
std::string DecodeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // The bound keeps all three digits inside the field; a backslash without three octal
        // digits after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string oct = field.substr(i + 1, 3);
            if (oct.size() == 3 &&
                std::all_of(oct.begin(), oct.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                // Each octal digit carries three bits: \040 gives 0 * 64 + 4 * 8 + 0 = 32, a
                // blank.
                out += static_cast<char>(((oct[0] - '0') << 6) | ((oct[1] - '0') << 3) | (oct[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsVolumeMount(const std::string& mountPoint) {
    for (const char* base : kVolumeBases) {
        const std::string b(base);
        // The mount point must be longer than the base, so "/mnt/usb" counts, while "/mnt" and
        // "/mnt/" do not.
        if (mountPoint.size() > b.size() && mountPoint.compare(0, b.size(), b) == 0) {
            return true;
        }
    }
    return false;
}

// A folder, or a link that leads to one: to the user a linked folder is a folder. The tree reads
// one level per expansion, so a link back to an ancestor only repeats that level on request.
bool IsShownFolder(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link is judged by its target, and a dangling one fails here and is
    // not shown.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string JoinPath(const std::string& folder, const char* name) {
    // A folder ending in '/', above all the root, gets no second one: "/" and "usr" give "/usr",
    // not "//usr".
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

const CNameCompare& Collator() {
    // Built on first use and then shared by all comparisons, so sorting does not build a collator
    // per pair.
    static const CNameCompare compare;
    return compare;
}

}  // namespace

ShellNode CShellNamespace::Desktop(const std::string& home) {
    ShellNode node;
    node.kind = ShellNodeKind::Desktop;
    node.path = (!home.empty() && home[0] == '/') ? home : std::string("/");
    // Node paths carry no trailing '/', which IsWithin relies on when it looks for the separator
    // just after the base. The size test keeps "/" itself from becoming empty.
    while (node.path.size() > 1 && node.path.back() == '/') {
        node.path.pop_back();
    }
    node.name = LeafName(node.path);
    // The desktop always has children: "/" stands below it.
    node.hasSubfolders = true;
    return node;
}

std::vector<ShellNode> CShellNamespace::Drives(const std::string& mountsFile) {
    std::vector<ShellNode> out;
    ShellNode root;
    root.kind = ShellNodeKind::FileSystemRoot;
    root.path = "/";
    root.name = "/";
    root.hasSubfolders = HasSubfolder("/");
    out.push_back(root);

    // When the table cannot be opened, the first getline fails and the loop is skipped, which
    // leaves "/" alone.
    std::ifstream in(mountsFile);
    std::vector<ShellNode> volumes;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string mountPoint;
        if (!(fields >> device >> mountPoint)) {
            continue;
        }
        // Decoding must follow the split into fields: a decoded blank would otherwise cut a mount
        // point such as "/media/My\040Disk" in two.
        mountPoint = DecodeMountField(mountPoint);
        if (!IsVolumeMount(mountPoint)) {
            continue;
        }
        // A table can name one mount point more than once, as when something is mounted over it;
        // the first line stands for all of them.
        const bool seen = std::any_of(volumes.begin(), volumes.end(),
                                      [&](const ShellNode& v) { return v.path == mountPoint; });
        if (seen) {
            continue;
        }
        ShellNode v;
        v.kind = ShellNodeKind::Volume;
        v.path = mountPoint;
        v.name = LeafName(mountPoint);
        v.hasSubfolders = HasSubfolder(mountPoint);
        volumes.push_back(v);
    }
    // Only the volumes are sorted, apart from the root, so "/" stays first whatever their names
    // are.
    std::sort(volumes.begin(), volumes.end(),
              [](const ShellNode& a, const ShellNode& b) { return CompareNames(a.name, b.name) < 0; });
    out.insert(out.end(), volumes.begin(), volumes.end());
    return out;
}

int CShellNamespace::ListSubfolders(const std::string& folder, std::vector<ShellNode>& out) {
    // Cleared before the folder is opened, so a failure leaves no children of an earlier call
    // behind.
    out.clear();
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return -2;
    }
    while (const dirent* entry = readdir(dir)) {
        if (IsDotOrDotDot(entry->d_name)) {
            continue;
        }
        // As in HasSubfolder: a plain file is passed over without a stat; a folder of
        // thousands of files is listed each time its node opens.
        if (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
            continue;
        }
        const std::string path = JoinPath(folder, entry->d_name);
        // DT_DIR is already certain; a link or an entry of unknown kind must pass the stat.
        if (entry->d_type != DT_DIR && !IsShownFolder(path)) {
            continue;
        }
        ShellNode node;
        node.path = path;
        node.name = entry->d_name;
        node.kind = ShellNodeKind::Folder;
        out.push_back(std::move(node));
    }
    closedir(dir);
    std::sort(out.begin(), out.end(),
              [](const ShellNode& a, const ShellNode& b) { return CompareNames(a.name, b.name) < 0; });
    // The buttons are worked out after closedir, so this function holds no directory open while
    // HasSubfolder opens each child in turn.
    for (ShellNode& node : out) {
        node.hasSubfolders = HasSubfolder(node.path);
    }
    return 0;
}

bool CShellNamespace::HasSubfolder(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (IsDotOrDotDot(entry->d_name)) {
            continue;
        }
        // d_type saves a stat per entry on most file systems; only a link (DT_LNK) or an entry of
        // unknown kind needs one to tell whether it leads to a folder.
        if (entry->d_type == DT_DIR) {
            found = true;
            // Leaves only the loop, so that closedir below still runs.
            break;
        }
        if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
            IsShownFolder(JoinPath(folder, entry->d_name))) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The collator decides first and the bytes break a tie, so two strings compare as 0 only when they
// are identical.
int CShellNamespace::CompareNames(const std::string& a, const std::string& b) {
    const int c = Collator().CompareNames(a.c_str(), b.c_str());
    if (c != 0) {
        return c;
    }
    // Names the collator finds equal ("Data" and "data") still need a fixed order.
    return a.compare(b);
}

// Trailing slashes are ignored: "/a/b/" gives "b". An empty path stays empty, and a path without a
// slash is returned whole.
std::string CShellNamespace::LeafName(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    if (p == "/" || p.empty()) {
        return p.empty() ? std::string() : std::string("/");
    }
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string CShellNamespace::CanonicalFolder(const std::string& path) {
    // PATH_MAX counts the terminating null, so a path of exactly that length is already too long.
    if (path.empty() || path.size() >= PATH_MAX) {
        return {};
    }
    // With a null buffer realpath allocates the result itself, which is why it is copied and freed
    // below.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    std::string out(resolved);
    free(resolved);
    struct stat st {};
    // realpath succeeds for plain files too, so the folder check has to be made separately.
    if (stat(out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return {};
    }
    return out;
}

bool CShellNamespace::IsWithin(const std::string& base, const std::string& path) {
    if (base.empty() || path.empty()) {
        return false;
    }
    // The root already ends in its separator. The general test below would look for a second '/'
    // at index 1 and turn down "/home".
    if (base == "/") {
        return path[0] == '/';
    }
    if (path.compare(0, base.size(), base) != 0) {
        return false;
    }
    // The prefix matched, so path is at least as long as base. For base "/a/b", "/a/b/c" has '/'
    // at index 4 and passes, while "/a/bc" has 'c' there and fails.
    return path.size() == base.size() || path[base.size()] == '/';
}

std::vector<std::string> CShellNamespace::PathChain(const std::string& base, const std::string& path) {
    std::vector<std::string> chain;
    if (!IsWithin(base, path) || path == base) {
        return chain;
    }
    // Starts on the first character after the separator. Base "/a" gives 3, so path "/a/b/c"
    // yields its first 4 characters, "/a/b", then all 6; pos becomes 7 and the loop ends.
    size_t pos = (base == "/") ? 1 : base.size() + 1;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) {
            next = path.size();
        }
        // An empty component, from a doubled or trailing slash, adds no entry.
        if (next > pos) {
            chain.push_back(path.substr(0, next));
        }
        pos = next + 1;
    }
    return chain;
}

int CShellNamespace::FindTopNode(const std::vector<ShellNode>& nodes, const std::string& path) {
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::string& p = nodes[i].path;
        // The comparison is strict, so of two nodes with the same path the earlier one wins. For
        // "/home/u/x", "/home/u" with 7 characters beats "/" with 1, in whichever order they
        // stand.
        if (IsWithin(p, path) && (best < 0 || p.size() > bestLength)) {
            best = static_cast<int>(i);
            bestLength = p.size();
        }
    }
    return best;
}

ShellRefreshPlan CShellNamespace::PlanRefresh(const std::vector<ShellShownChild>& shown,
                                              const std::vector<ShellNode>& enumerated) {
    ShellRefreshPlan plan;
    // Marks the shown children already matched, so that each one can account for only one
    // enumerated node.
    std::vector<bool> stays(shown.size(), false);
    for (const ShellNode& node : enumerated) {
        bool kept = false;
        for (size_t i = 0; i < shown.size(); ++i) {
            // Path and button must both agree. A folder that has just gained its first subfolder
            // fails here, so its old item goes to remove and a new one to insert.
            if (!stays[i] && shown[i].path == node.path && shown[i].hasButton == node.hasSubfolders) {
                stays[i] = true;
                kept = true;
                break;
            }
        }
        if (!kept) {
            plan.insert.push_back(node);
        }
    }
    // Every shown index lands in exactly one of the two lists, in ascending order. The indexes
    // count the children as passed in, before any deletion.
    for (size_t i = 0; i < shown.size(); ++i) {
        (stays[i] ? plan.keep : plan.remove).push_back(i);
    }
    plan.itemHasButton = !enumerated.empty();
    return plan;
}
