#include "core/util/dispatch_hook.h"

#include <utility>

namespace {

std::function<int()>& Hook() {
    static std::function<int()> hook;
    return hook;
}

}  // namespace

void SetDispatchPendingHook(std::function<int()> hook) {
    Hook() = std::move(hook);
}

int DispatchPendingMessage() {
    // A copy, so that a hook which replaces itself while it runs stays alive until it returns.
    const std::function<int()> hook = Hook();
    return hook ? hook() : 0;
}
