#include "tests/support/held_open.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

HeldOpen::HeldOpen(const std::string& path) {
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(release, O_CLOEXEC) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        // Only calls that are safe after a fork: the child opens, tells, waits and ends. It
        // keeps no other descriptor, so that no other child holds its release pipe open.
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != ready[1] && fd != release[0]) close(fd);
        }
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const char answer = fd >= 0 ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) _exit(1);
        char byte = 0;
        while (read(release[0], &byte, 1) > 0) {
        }
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    m_release = release[1];
    char answer = 'n';
    if (m_pid > 0 && read(ready[0], &answer, 1) == 1) m_ok = answer == 'y';
    close(ready[0]);
}

HeldOpen::~HeldOpen() {
    Release();
}

void HeldOpen::Release() {
    if (m_release >= 0) {
        close(m_release);
        m_release = -1;
    }
    if (m_pid > 0) {
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}
