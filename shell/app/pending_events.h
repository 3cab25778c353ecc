#pragma once
// The program's hook for long loops on the window thread (core/util/dispatch_hook.h): one
// pending window event at a time, looked for at most once an interval.

#include <chrono>

// About a hundred looks a second: a click on a progress dialog's cancel button is taken
// within a frame, while a loop over a thousand small files asks the display tens of times
// instead of a thousand.
inline constexpr std::chrono::milliseconds kPendingEventInterval{10};

// Dispatches exactly one pending event of the running loop: 1 when one was handled, else 0.
// The step of the hook below, without its pacing.
int DispatchOnePendingEvent();

// Installs the hook (until SetDispatchPendingHook({}) removes it).
void InstallPendingEventHook();
