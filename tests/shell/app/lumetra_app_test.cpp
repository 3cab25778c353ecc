#include "shell/app/lumetra_app.h"

#include <glib-unix.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

gboolean Count(gpointer data) {
    ++*static_cast<int*>(data);
    return G_SOURCE_CONTINUE;
}

// Runs the default context until the watch's signal has been handed out at least once.
void DispatchUntil(const int& calls) {
    while (calls == 0) {
        g_main_context_iteration(nullptr, TRUE);
    }
}

// A SIGTERM that comes once the program's end is under way finds a handler to the very end of
// the process, and reaches nothing of what the watch called.
void RetiredWatchThenSignals() {
    int calls = 0;
    const guint watch = g_unix_signal_add(SIGTERM, Count, &calls);
    raise(SIGTERM);
    DispatchUntil(calls);  // the watch was live

    RetireSignalWatch(watch);
    RetireSignalWatch(0);  // no watch: nothing to retire
    // A watch of its own shows when the signal has been handed out to both.
    int seen = 0;
    const guint witness = g_unix_signal_add(SIGTERM, Count, &seen);
    raise(SIGTERM);
    DispatchUntil(seen);
    g_source_remove(witness);
    // Only the retired watch is left to keep the signal caught.
    raise(SIGTERM);
    std::exit(calls == 1 ? 0 : 1);
}

TEST(LumetraAppTest, RetiredSignalWatchKeepsTheSignalCaughtAndCallsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RetiredWatchThenSignals(), ::testing::ExitedWithCode(0), "");
}

TEST(LumetraAppTest, AutomationSwitches) {
    struct Case {
        const char* arg;
        bool expected;
    };
    const Case cases[] = {{"-Embedding", true},        {"/Automation", true}, {"-embedding", true},
                          {"--Embedding", false},      {"Embedding", false},  {"-Embed", false},
                          {"/scans/Embedding", false}, {"-", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(IsAutomationSwitch(c.arg), c.expected);
    }
    EXPECT_TRUE(HasAutomationSwitch({"/scans", "-Automation"}));
    EXPECT_FALSE(HasAutomationSwitch({}));
}

}  // namespace
