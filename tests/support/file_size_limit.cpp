/*
 * Runs a body in a forked child under RLIMIT_FSIZE and judges the outcome from how the child
 * ended. One function lets the write fail and hands back the exit status; the other stops the
 * child in its SIGXFSZ handler, which reports through a pipe before the parent kills it.
 */
#include "tests/support/file_size_limit.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

int RunWithFileSizeLimit(long limitBytes, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // By default this signal would end the child before write() could return EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(255);
        // 255 is kept for a limit that could not be set, so a body returning 255 also reads as -1;
        // 256 would wrap to 0.
        _exit(body() & 0xFF);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

namespace {

// A signal handler gets no argument of ours, so the child leaves the pipe's write end here before
// installing it.
int g_stoppedPipe = -1;

// Tells the parent that the limit was reached, then waits for the kill.
void StopAtLimit(int /*signal*/) {
    const char stopped = 's';
    [[maybe_unused]] const ssize_t n = write(g_stoppedPipe, &stopped, 1);
    for (;;) pause();
}

}  // namespace

bool KillAtFileSizeLimit(long limitBytes, const std::function<void()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        g_stoppedPipe = fds[1];
        std::signal(SIGXFSZ, StopAtLimit);
        const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(255);
        body();
        _exit(0);
    }
    // With this copy open, the child's exit would not end the pipe and poll would wait its full
    // minute.
    close(fds[1]);
    // A byte when the child stopped at the limit; the end of the pipe when it exited.
    pollfd wait{fds[0], POLLIN, 0};
    char got = 0;
    const bool stopped = poll(&wait, 1, 60000) == 1 && read(fds[0], &got, 1) == 1;
    close(fds[0]);
    // Also ends a child still running after the timeout; one that has exited keeps its own status
    // until waitpid collects it.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return stopped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
