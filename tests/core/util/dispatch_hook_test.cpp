#include "core/util/dispatch_hook.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DispatchHook, DefaultDispatchesNothing) {
    SetDispatchPendingHook(nullptr);
    EXPECT_EQ(DispatchPendingMessage(), 0);
}

TEST(DispatchHook, InstalledHookRunsOncePerCall) {
    int calls = 0;
    SetDispatchPendingHook([&] { return ++calls; });
    EXPECT_EQ(DispatchPendingMessage(), 1);
    EXPECT_EQ(DispatchPendingMessage(), 2);
    SetDispatchPendingHook(nullptr);
    EXPECT_EQ(DispatchPendingMessage(), 0);
    EXPECT_EQ(calls, 2);
}

// A dispatched event may close the window that installed the hook, which removes the hook
// while it is still running: its captured state must live until it returns.
TEST(DispatchHook, HookMayRemoveItselfWhileRunning) {
    auto state = std::make_shared<int>(41);
    SetDispatchPendingHook([state] {
        SetDispatchPendingHook(nullptr);
        return ++*state;
    });
    state.reset();
    EXPECT_EQ(DispatchPendingMessage(), 42);
    EXPECT_EQ(DispatchPendingMessage(), 0);
}

// A loop steps far more often than the display is asked: once an interval, the first step
// included, and a step after a long one asks again at once.
TEST(PacedDispatchHook, AsksAtMostOnceAnInterval) {
    using std::chrono::milliseconds;
    std::chrono::steady_clock::time_point now{};
    int asked = 0;
    auto hook = PacedDispatchHook([&] { return ++asked; }, milliseconds(10), [&] { return now; });
    struct Step {
        int advanceMs;
        int result;
        const char* why;
    };
    const Step steps[] = {
        {0, 1, "the first step asks"},
        {3, 0, "3 ms later: not yet"},
        {6, 0, "9 ms after the last ask: not yet"},
        {1, 2, "10 ms: asks"},
        {0, 0, "at once again: not"},
        {250, 3, "after a long step: asks at once"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        now += milliseconds(s.advanceMs);
        EXPECT_EQ(hook(), s.result);
    }
    EXPECT_EQ(asked, 3);
}

}  // namespace
