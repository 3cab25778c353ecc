#include "platform/held_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace {

struct Identity {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    bool operator==(const Identity& o) const { return dev == o.dev && ino == o.ino; }
};

struct IdentityHash {
    std::size_t operator()(const Identity& id) const {
        return std::hash<std::uint64_t>()(id.ino * 31 + id.dev);
    }
};

// Each identity with the indices of the paths it belongs to.
using Owners = std::unordered_map<Identity, std::vector<std::size_t>, IdentityHash>;

Identity IdentityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A folder's tree deeper than this is not one a cut or a paste makes; what lies below is
// left out rather than walked without end.
constexpr int kMaxDepth = 64;

// Adds everything below the open folder dir to owners as index's (dir is closed here).
void AddBelow(int dir, std::size_t index, int depth, Owners& owners) {
    DIR* d = fdopendir(dir);
    if (d == nullptr) {
        close(dir);
        return;
    }
    while (const dirent* e = readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        owners[IdentityOf(st)].push_back(index);
        if (S_ISDIR(st.st_mode) && depth < kMaxDepth) {
            const int sub = openat(dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) AddBelow(sub, index, depth + 1, owners);
        }
    }
    closedir(d);
}

bool IsNumber(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Marks the paths whose identities the process's descriptors lead to.
void LookAtProcess(const std::string& pid, const Owners& owners, std::vector<bool>& held) {
    DIR* fds = opendir(("/proc/" + pid + "/fd").c_str());
    if (fds == nullptr) return;  // gone meanwhile, or not ours to look at
    while (const dirent* e = readdir(fds)) {
        if (!IsNumber(e->d_name)) continue;
        // Without AT_SYMLINK_NOFOLLOW: the entry leads to the open file itself, even to one
        // whose name was removed.
        struct stat st {};
        if (fstatat(dirfd(fds), e->d_name, &st, 0) != 0) continue;
        const auto found = owners.find(IdentityOf(st));
        if (found == owners.end()) continue;
        for (const std::size_t index : found->second) held[index] = true;
    }
    closedir(fds);
}

}  // namespace

std::vector<bool> PathsHeldOpenElsewhere(const std::vector<std::string>& paths) {
    std::vector<bool> held(paths.size(), false);
    Owners owners;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        struct stat st {};
        if (lstat(paths[i].c_str(), &st) != 0) continue;
        owners[IdentityOf(st)].push_back(i);
        if (S_ISDIR(st.st_mode)) {
            const int dir = open(paths[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (dir >= 0) AddBelow(dir, i, 1, owners);
        }
    }
    if (owners.empty()) return held;
    const std::string self = std::to_string(getpid());
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return held;
    while (const dirent* e = readdir(proc)) {
        if (IsNumber(e->d_name) && self != e->d_name) LookAtProcess(e->d_name, owners, held);
    }
    closedir(proc);
    return held;
}
