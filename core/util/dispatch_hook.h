#pragma once
// Long loops on the user-interface thread (folder scans, list building, printing) let one
// pending window event through per step, so that a progress dialog's cancel button reaches
// them. Core knows no window system: the program installs a hook that dispatches exactly one
// pending event (never a whole yield); until then the step does nothing.

#include <functional>

// Installs the hook; an empty function restores the default that does nothing.
void SetDispatchPendingHook(std::function<int()> hook);

// Dispatches at most one pending event through the hook; returns the hook's result, 0 when no
// hook is installed or nothing was waiting.
int DispatchPendingMessage();
