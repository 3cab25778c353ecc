#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/paths.h"
#include "platform/text.h"

namespace {

// What the last failed replace of this thread met, for ReplaceFailureCode.
thread_local int g_lastReplaceError = 0;

bool Failed(int err) {
    g_lastReplaceError = err;
    return false;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

constexpr std::string_view kTemporarySuffix = ".tmp";

// The name of a replace's temporary file: ".<name>.<pid>.<n>.tmp".
std::string TemporaryName(std::string_view name, long long pid, unsigned n) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of '+'.
    std::string leaf(1, '.');
    leaf.append(name);
    leaf.push_back('.');
    leaf.append(FormatInt(pid));
    leaf.push_back('.');
    leaf.append(FormatInt(n));
    leaf.append(kTemporarySuffix);
    return leaf;
}

// The value of a decimal number as TemporaryName writes one (digits only, no sign, no
// blank), or -1 when the text is not such a number or passes max.
long long TemporaryNumber(std::string_view digits, long long max) {
    if (digits.empty() || digits.size() > 10) return -1;
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value <= max ? value : -1;
}

// The process id in a name that TemporaryName could have given for the file name; -1 for
// any other name.
long long TemporaryOwner(std::string_view leaf, std::string_view name) {
    // Room for ".<name>." and "<pid>.<n>" (one digit each at least) before the suffix.
    if (leaf.size() < name.size() + 2 + 3 + kTemporarySuffix.size() || leaf[0] != '.' ||
        leaf.substr(1, name.size()) != name || leaf[name.size() + 1] != '.' ||
        !leaf.ends_with(kTemporarySuffix)) {
        return -1;
    }
    leaf.remove_prefix(name.size() + 2);
    leaf.remove_suffix(kTemporarySuffix.size());
    const std::size_t dot = leaf.find('.');
    if (dot == std::string_view::npos || TemporaryNumber(leaf.substr(dot + 1), UINT_MAX) < 0) return -1;
    const long long pid = TemporaryNumber(leaf.substr(0, dot), INT_MAX);
    return pid > 0 ? pid : -1;
}

// Whether the temporary file of that process may still be written: a process that runs (as
// another user too) may be in the middle of its replace.
bool WriterMayRun(long long pid) {
    if (pid == getpid()) return false;
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// A temporary file of its own beside the target: the process id and a counter keep two
// programs (or two writers in one) from ever sharing one. Made with mode 0666 so that a
// new file gets the user's umask, as any file the user saves.
int CreateTemporary(const std::string& folder, std::string_view name, std::string& tmp) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = PathJoin(folder, TemporaryName(name, getpid(), ++counter));
        if (tmp.size() >= kPathMax) return -1;
        const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The rename replaces whatever has the name, whatever its permission says: the checks a
// write into the file itself would meet are made here.
bool MayReplace(const std::string& target, const struct stat& st) {
    return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) != 0 && access(target.c_str(), W_OK) == 0;
}

}  // namespace

namespace {

// The file that a link leads to, or the path itself when it is no link. False, with errno
// set (ENOENT, ELOOP), for a link that leads to no file.
bool ResolveTarget(const std::string& path, std::string& target) {
    target = path;
    if (!PathIsLink(path)) return true;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return false;
    target.assign(real);
    std::free(real);
    return true;
}

}  // namespace

// Rename needs the real file: writing through a link must keep the link.
std::string ReplaceTargetOf(const std::string& path) {
    std::string target;
    return ResolveTarget(path, target) ? target : path;
}

bool ReplaceFileWhole(const std::string& path, std::string_view data) {
    if (!PathFits(path)) return false;
    // A link whose file is missing, or a loop of links, is left as it is: the rename would put
    // a file in the link's place, and the link is what someone made there.
    std::string target;
    if (!ResolveTarget(path, target)) return Failed(errno);
    struct stat st {};
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !MayReplace(target, st)) return Failed(S_ISREG(st.st_mode) ? EACCES : EINVAL);
    std::string folder = PathParent(target);
    if (folder.empty()) folder.assign(1, '.');  // not `= "."`: GCC 12 warns falsely (-Wrestrict)
    std::string tmp;
    const int fd = CreateTemporary(folder, PathFileName(target), tmp);
    if (fd < 0) return Failed(errno);
    bool ok = true;
    if (exists) ok = fchmod(fd, st.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, data) && fsync(fd) == 0;
    int err = ok ? 0 : errno;
    ok = close(fd) == 0 && ok;
    if (!ok && err == 0) err = errno;
    if (ok) ok = rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        if (err == 0) err = errno;
        unlink(tmp.c_str());
        return Failed(err);
    }
    // The rename itself reaches the disk with the folder; a failure here loses nothing
    // that a crash would not, so it is not reported.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

int RemoveStaleTemporaries(const std::string& path) {
    const std::string target = ReplaceTargetOf(path);
    std::string folder = PathParent(target);
    if (folder.empty()) folder.assign(1, '.');
    const std::string_view name = PathFileName(target);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const long long pid = TemporaryOwner(entry->d_name, name);
        if (pid < 0) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid() || WriterMayRun(pid)) {
            continue;
        }
        if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

OutputPathCheck CheckOutputPath(const std::string& path, const std::vector<std::string>& inputs,
                                OutputLinks links) {
    struct stat out {};
    if (stat(path.c_str(), &out) != 0) {
        // A link whose file is missing would be replaced by the output, or make a file where
        // it leads; any other name that cannot be looked up is left to the write, which then
        // fails or creates it.
        return links == OutputLinks::kToFileOnly && PathIsLink(path) ? OutputPathCheck::kALink
                                                                     : OutputPathCheck::kUsable;
    }
    if (!S_ISREG(out.st_mode)) return OutputPathCheck::kNotAFile;
    for (const std::string& input : inputs) {
        struct stat in {};
        if (stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
            return OutputPathCheck::kAnInput;
        }
    }
    return OutputPathCheck::kUsable;
}

int ReplaceFailureCode(const std::string& path) {
    if (!PathFits(path)) return ENAMETOOLONG;
    std::string target;
    if (!ResolveTarget(path, target)) return errno;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (!S_ISREG(st.st_mode)) return EINVAL;
        if ((st.st_mode & S_IWUSR) == 0) return EACCES;
        if (access(target.c_str(), W_OK) != 0) return errno;
        // Writers that change a file in place (the INI files) must read it first.
        if (access(target.c_str(), R_OK) != 0) return errno;
    }
    std::string folder = PathParent(target);
    if (folder.empty()) folder.assign(1, '.');
    if (access(folder.c_str(), W_OK | X_OK) != 0) return errno;
    return g_lastReplaceError != 0 ? g_lastReplaceError : EIO;
}
