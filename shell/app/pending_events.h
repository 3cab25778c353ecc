#pragma once
// The program's hook for long loops on the window thread (core/util/dispatch_hook.h): one
// pending window event at a time, looked for at most once an interval.

#include <chrono>

// About a hundred looks a second: a click on a progress dialog's cancel button is taken
// within a frame, while a loop over a thousand small files asks the display tens of times
// instead of a thousand.
inline constexpr std::chrono::milliseconds kPendingEventInterval{10};

// Installs the hook (until SetDispatchPendingHook({}) removes it).
void InstallPendingEventHook();
