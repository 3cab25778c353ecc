#include "shell/app/pending_events.h"

#include <wx/evtloop.h>

#include "core/util/dispatch_hook.h"

int DispatchOnePendingEvent() {
    // Exactly one event: a full yield would run every pending handler, including ones that
    // re-enter the loop that called us.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop != nullptr && loop->Pending()) {
        return loop->Dispatch() ? 1 : 0;
    }
    return 0;
}

void InstallPendingEventHook() {
    SetDispatchPendingHook(PacedDispatchHook(DispatchOnePendingEvent, kPendingEventInterval));
}
