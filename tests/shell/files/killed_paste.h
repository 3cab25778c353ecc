// A paste killed with -9 as one of its files arrives: the journal that kills it, and the child
// process it runs in so the test itself lives on.
#pragma once

#include "platform/part_journal.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

namespace files_test {

// The journal of a move killed as its file arrived, before its source went: the one moment a
// move leaves the file in two places. killFirst: killed before the journal heard of the arrival
// (right after the rename), else right after.
class KilledAtArrival : public ITransferJournal {
public:
    explicit KilledAtArrival(const std::string& folder, bool killFirst = false)
        : m_journal(folder), m_killFirst(killFirst) {}
    int PartBegin(const std::string& path, const std::string& src, bool move) override {
        return m_journal.PartBegin(path, src, move);
    }
    int PartSource(const std::string& path, const TransferSource& source) override {
        return m_journal.PartSource(path, source);
    }
    int PartMade(const std::string& path, std::uint64_t dev, std::uint64_t ino) override {
        return m_journal.PartMade(path, dev, ino);
    }
    int PartEnded(const std::string& path, const std::string& made) override {
        if (!made.empty() && m_killFirst) raise(SIGKILL);
        m_journal.PartEnded(path, made);
        if (!made.empty()) raise(SIGKILL);
        return 0;
    }

private:
    CPartJournal m_journal;
    bool m_killFirst;
};

// Runs body in a child process; true when the child was killed with SIGKILL.
inline bool KilledInChild(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace files_test
