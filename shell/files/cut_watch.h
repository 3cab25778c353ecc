#pragma once
// When the copies of a cut that this program no longer holds on the clipboard go home.
// Losing the clipboard does not end a cut: a clipboard manager takes it with the same content
// to keep it alive, and a file manager may take or clear it as it starts to paste. So each
// such copy is watched: it stays while the clipboard still offers it or another program holds
// it open (reads or moves it), and is due home once neither was seen for a whole grace. The
// grace covers the moment between a mover's close of the file and its removal, and between a
// paste's clearing of the clipboard and its opening of the file: neither means "let go".
// A program that moves the files one after another holds only the one it moves: while copies
// of a cut keep leaving the work folder, the rest of that cut count as held too.
// The answers (offered, held) and the clock come from the caller, so tests give their own.

#include <chrono>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// How long a watched copy must be neither offered nor held before it goes home. Looks come
// every kCutLookEvery, so a copy let go just after a look waits at least the difference.
inline constexpr std::chrono::milliseconds kCutGrace{4000};
inline constexpr std::chrono::milliseconds kCutLookEvery{1000};
// How long the program's end waits at most while another program keeps taking a cut's files;
// what it has not taken by then stays in the work folder for the next start.
inline constexpr std::chrono::milliseconds kCutEndWait{20000};

class CCutWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit CCutWatch(Clock::duration grace = kCutGrace) : m_grace(grace) {}

    // Watches these copies from now on; one already watched counts as seen now.
    void Watch(const std::vector<std::string>& copies, Clock::time_point now);
    // Stops watching these (they went home or were pasted).
    void Forget(const std::vector<std::string>& copies);
    void Clear() { m_lastSeen.clear(); }
    bool Empty() const { return m_lastSeen.empty(); }
    // The copies watched, sorted.
    std::vector<std::string> Copies() const;
    // One look: busy holds the watched copies that the clipboard offers or another program
    // holds open now. The result: the copies seen neither way for the whole grace up to now,
    // sorted; they are no longer watched.
    std::vector<std::string> Due(Clock::time_point now, const std::unordered_set<std::string>& busy);

private:
    Clock::duration m_grace;
    std::unordered_map<std::string, Clock::time_point> m_lastSeen;  // last seen offered or held
};
