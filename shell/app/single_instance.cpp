#include "shell/app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kComeForward[] = "raise\n";
// Connections taken per wake-up: the window must stay responsive even if something floods the
// socket; the rest wait for the next wake-up (the socket stays readable).
constexpr int kMaxRequestsPerWake = 8;
// Copies started together (a double click that repeats) wait in the queue, not in connect.
constexpr int kBacklog = 16;

// Not a link, a folder, ours, and nobody else may create or replace files in it.
bool IsPrivateFolder(const std::string& dir) {
    struct stat st {};
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // A socket path has a small fixed limit; a longer one cannot be used (never cut).
    if (path.size() >= sizeof addr.sun_path) {
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

CSingleInstance::~CSingleInstance() {
    if (m_listenFd >= 0) {
        close(m_listenFd);
    }
    if (m_ownsSocket) {
        unlink(m_socketPath.c_str());
    }
    if (m_lockFd >= 0) {
        close(m_lockFd);
    }
}

bool CSingleInstance::MakePrivateFolder(const std::string& dir) {
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    // /tmp is shared: another user may have made the folder (or a link) first, hoping we put
    // our socket where they can reach or replace it.
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        return false;
    }
    if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) {
        return false;
    }
    return true;
}

std::string CSingleInstance::RuntimeDir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg != nullptr && xdg[0] == '/' && IsPrivateFolder(xdg)) {
        return xdg;
    }
    std::string dir = "/tmp/folvio-" + std::to_string(geteuid());
    return MakePrivateFolder(dir) ? dir : std::string();
}

CSingleInstance::Role CSingleInstance::Acquire(const std::string& name, const std::string& dir) {
    if (dir.empty() || name.empty()) {
        return Role::Failed;
    }
    const std::string lockPath = dir + "/" + name + ".lock";
    m_socketPath = dir + "/" + name + ".sock";
    m_lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0) {
        return Role::Failed;
    }
    if (flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(m_lockFd);
        m_lockFd = -1;
        return error == EWOULDBLOCK ? Role::Secondary : Role::Failed;
    }
    sockaddr_un addr{};
    if (!FillAddress(m_socketPath, addr)) {
        return Role::Primary;
    }
    // We hold the lock, so a socket file left by a copy that crashed is stale.
    unlink(m_socketPath.c_str());
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        return Role::Primary;
    }
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(m_listenFd, kBacklog) != 0) {
        close(m_listenFd);
        m_listenFd = -1;
        return Role::Primary;
    }
    m_ownsSocket = true;
    // Only this user may connect, whatever the folder's mode and the umask.
    chmod(m_socketPath.c_str(), 0600);
    return Role::Primary;
}

int CSingleInstance::AskToComeForward() const {
    sockaddr_un addr{};
    if (!FillAddress(m_socketPath, addr)) {
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    // A first copy that hangs must not hang this one too: connecting to a full queue and
    // writing wait no longer than this.
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int rc = -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const ssize_t n = write(fd, kComeForward, sizeof kComeForward - 1);
        rc = (n == static_cast<ssize_t>(sizeof kComeForward - 1)) ? 0 : -1;
    }
    close(fd);
    return rc;
}

int CSingleInstance::TakeRequests() {
    if (m_listenFd < 0) {
        return 0;
    }
    int requests = 0;
    for (int taken = 0; taken < kMaxRequestsPerWake; ++taken) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            break;
        }
        // The asking copy writes at once and ends; a short wait keeps a stuck peer from
        // blocking the window.
        timeval tv{0, 200000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[16] = {};
        const ssize_t n = read(fd, buf, sizeof buf - 1);
        if (n > 0 && std::strncmp(buf, kComeForward, sizeof kComeForward - 1) == 0) {
            ++requests;
        }
        close(fd);
    }
    return requests;
}
