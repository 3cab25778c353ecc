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

}  // namespace
