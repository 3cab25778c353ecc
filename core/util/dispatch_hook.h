#pragma once
// Long loops on the user-interface thread (folder scans, list building, printing) let one
// pending window event through per step, so that a progress dialog's cancel button reaches
// them. Core knows no window system: the program installs a hook that dispatches exactly one
// pending event (never a whole yield); until then the step does nothing.

#include <chrono>
#include <functional>

// Installs the hook; an empty function restores the default that does nothing.
void SetDispatchPendingHook(std::function<int()> hook);

// Dispatches at most one pending event through the hook; returns the hook's result, 0 when no
// hook is installed or nothing was waiting.
int DispatchPendingMessage();

// A hook that calls `dispatch` at most once an interval and otherwise returns 0 at once.
// Asking the window system whether an event waits costs a round trip to the display, more
// than a step of a loop over small files takes; a click still gets through within the
// interval. clock: the time source; the steady clock when empty (tests pass their own).
using DispatchClock = std::function<std::chrono::steady_clock::time_point()>;
std::function<int()> PacedDispatchHook(std::function<int()> dispatch, std::chrono::milliseconds interval,
                                       DispatchClock clock = {});
