#pragma once
// Which program a cut in the work folder belongs to. The work folder lies in the program
// folder, which two sessions may share (another login, a second machine on a home folder
// over the network), while the single-instance lock is per session: only a lock kept beside
// the cuts tells a live cut from one a crash left. Each cut "velcut/cut-XXXXXX" has a lock
// file "velcut/cut-XXXXXX.lock", made and locked (flock, exclusive) before the cut's folder,
// and held by the program that made the cut for as long as the cut lives. A cut whose lock
// another process holds is passed over by every return, recovery and clean-up; one whose
// lock can be taken was left by a program that ended, and is settled under that lock. A
// lock file goes only in the hands of its holder: the maker once its cut is settled, a
// taker when it lets go.

#include <map>
#include <string>

class CCutLocks {
public:
    // workFolder: "<program folder>/velcut".
    explicit CCutLocks(std::string workFolder);
    // Lets go of every lock held; the lock files stay, for the cuts that live on.
    ~CCutLocks();
    CCutLocks(const CCutLocks&) = delete;
    CCutLocks& operator=(const CCutLocks&) = delete;

    // Makes a new cut's folder, its lock taken first and kept: 0 with cutFolder its path,
    // or an errno.
    int MakeCut(std::string& cutFolder);
    // Whether this program made the cut named name ("cut-XXXXXX") and holds it.
    bool Holds(const std::string& name) const;
    // The cut named name is gone: its lock file goes and the lock is let go.
    void Drop(const std::string& name);

    const std::string& WorkFolder() const { return m_workFolder; }

private:
    std::string m_workFolder;
    std::map<std::string, int> m_held;  // cut name -> its open, locked lock file (-1: the
                                        // file system keeps no locks)
};

// The path of the lock file of the cut folder cut.
std::string CutLockPath(const std::string& cut);

// A hold on one cut of the work folder for one pass over it.
class CCutHold {
public:
    enum State {
        kOurs,     // this program made it
        kTaken,    // left by a program that ended: held now, until the hold goes
        kBusy,     // another running program holds it, or it cannot be looked at now
        kNotOurs,  // its lock file is no file of ours (a link, a folder): left alone
    };

    // Takes the cut named name unless this program holds it already.
    CCutHold(CCutLocks& locks, const std::string& name);
    // A taken cut's lock file goes (its cut, settled or not, has no live owner); a cut of
    // ours that is gone (Gone) is dropped.
    ~CCutHold();
    CCutHold(const CCutHold&) = delete;
    CCutHold& operator=(const CCutHold&) = delete;

    State state() const { return m_state; }
    // Whether the pass may work on the cut.
    bool mayWork() const { return m_state == kOurs || m_state == kTaken; }
    // The pass left nothing of the cut: no folder, no record, no mark.
    void Gone() { m_gone = true; }

private:
    CCutLocks& m_locks;
    std::string m_name;
    State m_state = kBusy;
    int m_fd = -1;
    bool m_gone = false;
};
