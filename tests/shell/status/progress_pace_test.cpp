/*
 * Checks how CProgressPace thins out the repaints of a long run, against a clock that moves only
 * when a test moves it. Begin takes the total, and Step tells whether a step is to be shown. Steps
 * held back leave the pace Behind until a later step is shown or CatchUp is called.
 */
#include "shell/status/progress_pace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// A clock the test moves by hand.
struct FakeClock {
    CProgressPace::TimePoint now{};
    CProgressPace::Clock Fn() {
        // The function reads this very object, so the clock must outlive the pace and must not be
        // moved; the tests declare it first.
        return [this] { return now; };
    }
};

// The steps of a run of `total` that the pace shows when step i is taken at (i - 1) x `every`.
std::vector<int> ShownSteps(int total, microseconds every) {
    FakeClock clock;
    CProgressPace pace(clock.Fn());
    pace.Begin(total);
    std::vector<int> shown;
    for (int i = 1; i <= total; ++i) {
        if (pace.Step(i)) {
            shown.push_back(i);
        }
        clock.now += every;
    }
    return shown;
}

TEST(ProgressPaceTest, ShowsTheFirstAndLastStepAndOneAnIntervalBetween) {
    struct Case {
        int total;
        int everyMs;
        std::vector<int> shown;
        const char* why;
    };
    // The interval runs from the last step shown, not along a fixed grid. At 49 ms a step, step 2
    // is held back at 49 ms, step 3 is shown at 98 ms, and step 4 is shown only because it is the
    // last.
    const Case cases[] = {
        {10, 0, {1, 10}, "all at once: the first and the last only"},
        {1, 0, {1}, "one file is the first and the last"},
        {10, 20, {1, 4, 7, 10}, "20 ms a step: 60 ms after the last one shown is past the 50"},
        {6, 25, {1, 3, 5, 6}, "a step exactly an interval after the last shown is shown"},
        {4, 49, {1, 3, 4}, "49 ms is not yet an interval"},
        {5, 50, {1, 2, 3, 4, 5}, "steps an interval apart: every one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ShownSteps(c.total, milliseconds(c.everyMs)), c.shown);
    }
}

TEST(ProgressPaceTest, AThousandQuickFilesRepaintAFewTimesNeverTwiceInAnInterval) {
    FakeClock clock;
    CProgressPace pace(clock.Fn());
    pace.Begin(1000);
    std::vector<CProgressPace::TimePoint> shownAt;
    for (int i = 1; i <= 1000; ++i) {
        // An interval of 50 ms takes 218 steps of 0.23 ms, so steps 1, 219, 437, 655, 873 and 1000
        // are shown.
        clock.now += microseconds(230);  // 230 ms in all
        if (pace.Step(i)) {
            shownAt.push_back(clock.now);
        }
    }
    ASSERT_EQ(shownAt.size(), 6u) << "the first, one at each of 4 intervals, the last";
    // The last gap is left out, as the final step is shown however soon it comes.
    for (size_t i = 1; i + 1 < shownAt.size(); ++i) {
        EXPECT_GE(shownAt[i] - shownAt[i - 1], CProgressPace::kInterval) << i;
    }
    EXPECT_FALSE(pace.Behind()) << "the last step was shown";
}

TEST(ProgressPaceTest, ARunThatStopsEarlyIsBehindUntilCaughtUp) {
    FakeClock clock;
    CProgressPace pace(clock.Fn());
    pace.Begin(1000);
    for (int i = 1; i <= 7; ++i) {
        pace.Step(i);
    }
    EXPECT_TRUE(pace.Behind());
    // The clock stands still, so steps 2 to 7 were held back; CatchUp gives the latest of them to
    // paint.
    EXPECT_EQ(pace.CatchUp(), 7);
    EXPECT_FALSE(pace.Behind());

    // A new run shows its first step at once, however soon after the last run.
    pace.Begin(3);
    EXPECT_FALSE(pace.Behind());
    EXPECT_TRUE(pace.Step(1));
    EXPECT_FALSE(pace.Step(2));
}

}  // namespace
