/*
 * Thins out the steps of a run by time: Begin clears the step numbers, Step measures from the last
 * step shown, and CatchUp settles a skipped one.
 */
#include "shell/status/progress_pace.h"

#include <utility>

CProgressPace::CProgressPace(Clock clock, std::chrono::milliseconds interval)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      m_interval(interval) {}

void CProgressPace::Begin(int total) {
    m_total = total;
    m_lastTaken = 0;
    m_lastShown = 0;
}

bool CProgressPace::Step(int index) {
    // Zero means no step yet, so an m_shownAt left by an earlier run cannot hold the first one
    // back.
    const bool first = m_lastTaken == 0;
    m_lastTaken = index;
    const TimePoint now = m_clock();
    if (!first && index < m_total && now - m_shownAt < m_interval) {
        return false;
    }
    m_shownAt = now;
    m_lastShown = index;
    return true;
}

int CProgressPace::CatchUp() {
    m_lastShown = m_lastTaken;
    return m_lastTaken;
}
