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
//
// Made with HoldAt::kRead, the hold waits at the first read instead: the other process has
// opened the file and whatever it does before it reads (a copy's part made in its target) is
// done.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class COpenHold {
public:
    enum class HoldAt { kOpen, kRead };
    explicit COpenHold(const std::vector<std::string>& paths, HoldAt at = HoldAt::kOpen);
    // Lets every held open go on.
    ~COpenHold();
    COpenHold(const COpenHold&) = delete;
    COpenHold& operator=(const COpenHold&) = delete;

    bool ok() const { return m_fd >= 0; }
    // Waits until process pid opens (reads) one of the files and holds it there; opens and
    // reads by other processes go on. False when none came in time; may be called again.
    bool WaitForOpen(pid_t pid, int timeoutMs);
    // Lets the held open and every later one go on.
    void Release();

private:
    void Allow(int eventFd) const;

    int m_fd = -1;
    unsigned long long m_mask = 0;
    std::vector<int> m_held;
};
