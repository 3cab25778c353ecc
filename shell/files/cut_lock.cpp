#include "shell/files/cut_lock.h"

#include "platform/paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kLockSuffix = ".lock";
constexpr const char* kLockPattern = "cut-XXXXXX.lock";
// A lock file taken away under us again and again means a busy work folder, not a loop.
constexpr int kTries = 10;

// The file system keeps no locks at all (a network share without its lock service): a cut
// is still made, but no start can tell it from a crashed one.
bool NoLocksHere(int err) {
    return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL;
}

// Whether fd is still the file at path: its holder removes a lock file before it lets go,
// so a lock won on a file no longer there guards nothing.
bool StillAt(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return fstat(fd, &held) == 0 && held.st_nlink > 0 && lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

std::string CutLockPath(const std::string& cut) {
    return cut + std::string(kLockSuffix);
}

CCutLocks::CCutLocks(std::string workFolder) : m_workFolder(std::move(workFolder)) {}

CCutLocks::~CCutLocks() {
    for (const auto& [name, fd] : m_held) {
        if (fd >= 0) close(fd);
    }
}

int CCutLocks::MakeCut(std::string& cutFolder) {
    if (!PathMakeFolders(m_workFolder)) return errno != 0 ? errno : EIO;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::string lock = PathJoin(m_workFolder, kLockPattern);
        const int fd = mkostemps(lock.data(), static_cast<int>(kLockSuffix.size()), O_CLOEXEC);
        if (fd < 0) return errno;
        const int err = flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        // Another start may have taken the new lock file for that of a cut that is gone, in
        // the moment before it was locked, and removed it: the name is theirs to clear.
        if ((err != 0 && !NoLocksHere(err)) || !StillAt(fd, lock)) {
            close(fd);
            continue;
        }
        std::string cut = lock.substr(0, lock.size() - kLockSuffix.size());
        // The folder only once its lock is held: no start ever sees it unlocked.
        if (mkdir(cut.c_str(), 0700) != 0) {
            const int made = errno;
            unlink(lock.c_str());
            close(fd);
            if (made == EEXIST) continue;  // a cut a crash left without its lock file
            return made;
        }
        int held = fd;
        if (err != 0) {
            close(fd);
            held = -1;
        }
        m_held[std::string(PathFileName(cut))] = held;
        cutFolder = std::move(cut);
        return 0;
    }
    return EEXIST;
}

bool CCutLocks::Holds(const std::string& name) const {
    return m_held.count(name) != 0;
}

void CCutLocks::Drop(const std::string& name) {
    const auto it = m_held.find(name);
    if (it == m_held.end()) return;
    // Removed while still locked: whoever opened it meanwhile finds it gone once they lock it.
    unlink(CutLockPath(PathJoin(m_workFolder, name)).c_str());
    if (it->second >= 0) close(it->second);
    m_held.erase(it);
}

CCutHold::CCutHold(CCutLocks& locks, const std::string& name) : m_locks(locks), m_name(name) {
    if (locks.Holds(name)) {
        m_state = kOurs;
        return;
    }
    const std::string path = CutLockPath(PathJoin(locks.WorkFolder(), name));
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // Made when missing (a cut whose taker let go, or one kept before cuts had locks).
        // Open for writing: over a network file system a lock is granted on no other file.
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            // A link, a folder or a device in the lock's place is nothing we made.
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO) m_state = kNotOurs;
            return;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            m_state = kNotOurs;
            return;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            return;
        }
        if (!StillAt(fd, path)) {
            close(fd);
            continue;
        }
        m_fd = fd;
        m_state = kTaken;
        return;
    }
}

CCutHold::~CCutHold() {
    if (m_state == kTaken) {
        // No program owns the cut any more: its lock file goes before the lock is let go.
        unlink(CutLockPath(PathJoin(m_locks.WorkFolder(), m_name)).c_str());
        close(m_fd);
    } else if (m_state == kOurs && m_gone) {
        m_locks.Drop(m_name);
    }
}
