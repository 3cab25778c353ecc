#pragma once
// How often the status bar shows the steps of a list being built. Each pane text set there
// repaints the bar at once, with round trips to the X server, which for a folder of small
// files cost more than reading them; so the steps in between are shown at most once an
// interval, while the first and the last step of a run always are. No window code here.

#include <chrono>
#include <functional>

class CProgressPace {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;
    // About twenty updates a second: a person sees the path and the count move, and a folder
    // of a thousand files pays for some tens of repaints instead of two thousand.
    static constexpr std::chrono::milliseconds kInterval{50};

    // clock: the time source; the steady clock when empty (tests pass their own).
    explicit CProgressPace(Clock clock = {}, std::chrono::milliseconds interval = kInterval);

    // Starts a run of `total` steps: nothing shown yet.
    void Begin(int total);
    // Step `index` (from 1) is done: true when it is to be shown now. The first step of a run
    // and the step that reaches the total are always shown; the others when an interval has
    // passed since the last one shown.
    bool Step(int index);
    // True when the last step taken was not shown (a run that stopped before its total):
    // the caller shows it as the run ends, so the final texts are right.
    bool Behind() const { return m_lastTaken != m_lastShown; }
    // The last step taken, and marks it shown.
    int CatchUp();

private:
    Clock m_clock;
    std::chrono::milliseconds m_interval;
    TimePoint m_shownAt{};
    int m_total = 0;
    int m_lastTaken = 0;
    int m_lastShown = 0;
};
