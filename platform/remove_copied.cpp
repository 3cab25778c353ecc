// Removing the source of a copy (a cut's original, a move's source across file systems) only
// while it is still what the copy read: another program may have written to it, replaced it
// or put a file into its folder since, and that would be lost with it.
#include "platform/file_transfer.h"

#include "platform/listing.h"
#include "platform/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

using Names = std::set<std::string>;

std::string PathOf(const std::string& src, const CopiedEntry& e) {
    return e.path.empty() ? src : PathJoin(src, e.path);
}

bool AsRead(const struct stat& st, const CopiedEntry& e) {
    return static_cast<unsigned>(st.st_mode & S_IFMT) == e.type && st.st_dev == e.source.dev &&
           st.st_ino == e.source.ino && static_cast<std::uint64_t>(st.st_size) == e.source.size &&
           st.st_mtim.tv_sec == e.source.mtimeSec && st.st_mtim.tv_nsec == e.source.mtimeNsec;
}

// The names each copied folder held as the copy read it, by the folder's path below src.
std::map<std::string, Names> NamesRead(const CopiedTree& copied) {
    std::map<std::string, Names> names;
    for (const CopiedEntry& e : copied) {
        if (e.type == S_IFDIR) names[e.path];
        if (e.path.empty()) continue;
        const std::size_t slash = e.path.rfind('/');
        names[slash == std::string::npos ? std::string() : e.path.substr(0, slash)].insert(
            slash == std::string::npos ? e.path : e.path.substr(slash + 1));
    }
    return names;
}

// The names in a folder now; false when it cannot be read.
bool NamesNow(const std::string& folder, Names& names) {
    std::vector<std::string> listed;
    if (!ListFolderNames(folder, listed)) return false;
    names.insert(listed.begin(), listed.end());
    return true;
}

// Whether src is, entry by entry, what the copy read, and its folders hold nothing more.
bool StillAsCopied(const std::string& src, const CopiedTree& copied) {
    if (copied.empty()) return false;
    for (const CopiedEntry& e : copied) {
        struct stat st {};
        if (lstat(PathOf(src, e).c_str(), &st) != 0 || !AsRead(st, e)) return false;
    }
    for (const auto& [folder, read] : NamesRead(copied)) {
        Names now;
        if (!NamesNow(folder.empty() ? src : PathJoin(src, folder), now) || now != read) return false;
    }
    return true;
}

// Removes one file or link when it is, at this moment, still what the copy read. 0, EBUSY
// when it changed, or errno.
int RemoveIfAsRead(const std::string& path, const CopiedEntry& e) {
    const int dir = open(PathParent(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    const std::string name(PathFileName(path));
    struct stat st {};
    int err = 0;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        err = errno;
    } else if (!AsRead(st, e)) {
        err = EBUSY;
    } else if (unlinkat(dir, name.c_str(), 0) != 0) {
        err = errno;
    }
    close(dir);
    return err;
}

}  // namespace

int RemoveCopiedSource(const std::string& src, const CopiedTree& copied, std::string* error) {
    if (!StillAsCopied(src, copied)) {
        if (error != nullptr) error->assign(std::strerror(EBUSY));
        return kTransferSourceChanged;
    }
    // What a folder holds before the folder, which goes only once empty: an entry that came
    // or changed meanwhile keeps its folders, and so everything above it, in place.
    int first = 0;
    for (auto e = copied.rbegin(); e != copied.rend(); ++e) {
        const std::string path = PathOf(src, *e);
        int err = 0;
        if (e->type == S_IFDIR) {
            err = rmdir(path.c_str()) == 0 ? 0 : errno;
        } else {
            err = RemoveIfAsRead(path, *e);
        }
        if (err != 0 && first == 0) first = err;
    }
    if (first == 0) return 0;
    if (error != nullptr) error->assign(std::strerror(first));
    // A file that changed between the look and the act is whole.
    return copied.size() == 1 && first == EBUSY ? kTransferSourceChanged : kTransferSourceKept;
}
