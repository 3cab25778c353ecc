// Opens held still: every open of the given files waits until the hold lets it go, so that
// a test meets another process at the moment it opens one of them (a copy that has just
// begun), whatever the machine's speed. Built on fanotify's permission events, which need
// the rights a mount needs (CAP_SYS_ADMIN).
//
//   COpenHold hold({copy});
//   if (!hold.ok()) GTEST_SKIP();
//   ...                                        // another process starts to copy `copy`
//   ASSERT_TRUE(hold.WaitForOpen(pid, 60000));  // it now waits in its open()
//   hold.Release();                            // it and every later open go on
//
// Never open a held file from the holding process before Release: nothing would answer.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class COpenHold {
public:
    explicit COpenHold(const std::vector<std::string>& paths);
    // Lets every held open go on.
    ~COpenHold();
    COpenHold(const COpenHold&) = delete;
    COpenHold& operator=(const COpenHold&) = delete;

    bool ok() const { return m_fd >= 0; }
    // Waits until process pid opens one of the files and holds it there; opens by other
    // processes go on. False when none came in time.
    bool WaitForOpen(pid_t pid, int timeoutMs);
    // Lets the held open and every later one go on.
    void Release();

private:
    void Allow(int eventFd) const;

    int m_fd = -1;
    std::vector<int> m_held;
};
