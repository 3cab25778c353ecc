/*
 * Maps each watched path to the time it was last seen in use. Due both refreshes and removes
 * entries, so a path it returns is reported once and its caller must act on it or Watch it again.
 */
#include "shell/files/cut_watch.h"

#include <algorithm>

void CCutWatch::Watch(const std::vector<std::string>& copies, Clock::time_point now) {
    for (const auto& copy : copies) m_lastSeen[copy] = now;
}

void CCutWatch::Forget(const std::vector<std::string>& copies) {
    for (const auto& copy : copies) m_lastSeen.erase(copy);
}

std::vector<std::string> CCutWatch::Copies() const {
    std::vector<std::string> copies;
    copies.reserve(m_lastSeen.size());
    for (const auto& [copy, seen] : m_lastSeen) copies.push_back(copy);
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::vector<std::string> CCutWatch::Due(Clock::time_point now, const std::unordered_set<std::string>& busy) {
    std::vector<std::string> due;
    for (auto it = m_lastSeen.begin(); it != m_lastSeen.end();) {
        if (busy.count(it->first) != 0) {
            it->second = now;
        } else if (now - it->second >= m_grace) {
            due.push_back(it->first);
            // erase already yields the next entry; falling through to ++it would skip one.
            it = m_lastSeen.erase(it);
            continue;
        }
        ++it;
    }
    std::sort(due.begin(), due.end());
    return due;
}
