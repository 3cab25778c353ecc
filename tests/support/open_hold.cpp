/*
 * Marks files in a fanotify group so that the kernel suspends their openers or readers until an
 * answer is written. WaitForOpen keeps the wanted process's event unanswered in m_held and allows
 * the rest; Release answers it and closes the group.
 */
#include "tests/support/open_hold.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <chrono>

COpenHold::COpenHold(const std::vector<std::string>& paths, HoldAt at)
    : m_mask(at == HoldAt::kRead ? FAN_ACCESS_PERM : FAN_OPEN_PERM) {
    // Permission events are not delivered to a group of the default notification class.
    m_fd = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
    if (m_fd < 0) return;
    for (const auto& path : paths) {
        // One path that can't be marked gives up the whole group, so ok() means that all of them
        // are held.
        if (fanotify_mark(m_fd, FAN_MARK_ADD, m_mask, AT_FDCWD, path.c_str()) != 0) {
            close(m_fd);
            m_fd = -1;
            return;
        }
    }
}

COpenHold::~COpenHold() {
    Release();
}

void COpenHold::Allow(int eventFd) const {
    const fanotify_response answer{eventFd, FAN_ALLOW};
    [[maybe_unused]] const ssize_t n = write(m_fd, &answer, sizeof answer);
    close(eventFd);
}

bool COpenHold::WaitForOpen(pid_t pid, int timeoutMs) {
    // A fixed end, so events from other processes don't lengthen the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    alignas(fanotify_event_metadata) char buffer[4096];
    while (m_fd >= 0 && m_held.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd wait{m_fd, POLLIN, 0};
        // The check on the time left also keeps a negative number from poll, which would then wait
        // forever.
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) != 1) return false;
        ssize_t n = read(m_fd, buffer, sizeof buffer);
        for (auto* e = reinterpret_cast<fanotify_event_metadata*>(buffer); n > 0 && FAN_EVENT_OK(e, n);
             e = FAN_EVENT_NEXT(e, n)) {
            if (e->fd < 0) continue;
            // Only the first match is held; a further event of the same process in this batch is
            // allowed.
            if ((e->mask & m_mask) != 0 && e->pid == pid && m_held.empty()) {
                m_held.push_back(e->fd);
            } else {
                Allow(e->fd);
            }
        }
    }
    return !m_held.empty();
}

void COpenHold::Release() {
    for (const int eventFd : m_held) Allow(eventFd);
    m_held.clear();
    // Closing the group answers every open still waiting and drops its marks.
    if (m_fd >= 0) close(m_fd);
    // From here ok() is false, WaitForOpen returns false at once and another Release does nothing.
    m_fd = -1;
}
