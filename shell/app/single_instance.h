#pragma once
// One running copy per program file. The first copy holds an exclusive lock on a file named
// after the program file and listens on a local socket of the same name; a later copy finds
// the lock taken, asks the first one through the socket to come forward, and ends. Copies
// started from program files of different names do not see each other.

#include <string>

class CSingleInstance {
public:
    enum class Role { Primary, Secondary, Failed };

    CSingleInstance() = default;
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // Takes the lock "<dir>/<name>.lock". Primary: this copy runs on and listens on
    // "<dir>/<name>.sock" (mode 0600); Secondary: another copy holds the lock; Failed: the lock
    // file cannot be made, or dir or name is empty (the copy then runs on alone). The lock lasts
    // as long as the process.
    Role Acquire(const std::string& name, const std::string& dir);
    // Secondary: asks the first copy to come forward. 0 asked; -1 nobody listens (the first
    // copy is still starting, or runs without a window).
    int AskToComeForward() const;
    // Primary: the listening socket (non-blocking) to watch for readability; -1 none.
    int ListenFd() const { return m_listenFd; }
    // Primary: takes the waiting connections (at most 8 a call; the socket stays readable for
    // the rest) and reads a few bytes of each; returns how many asked to come forward. Nothing
    // a peer sends can do more than that.
    int TakeRequests();

    // $XDG_RUNTIME_DIR when it is an absolute folder of ours that no one else may write to,
    // else /tmp/folvio-<uid> made private (0700); empty when neither can be had.
    static std::string RuntimeDir();
    // Makes dir (mode 0700) or accepts an existing one only when it is a real folder owned by
    // this user; its mode is then tightened to 0700. False otherwise (a link, a file, another
    // user's folder).
    static bool MakePrivateFolder(const std::string& dir);

    const std::string& SocketPath() const { return m_socketPath; }

private:
    int m_lockFd = -1;
    int m_listenFd = -1;
    std::string m_socketPath;
    bool m_ownsSocket = false;
};
