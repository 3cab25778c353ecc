#include "core/util/dispatch_hook.h"

#include <memory>
#include <optional>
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

std::function<int()> PacedDispatchHook(std::function<int()> dispatch, std::chrono::milliseconds interval,
                                       DispatchClock clock) {
    if (!clock) clock = [] { return std::chrono::steady_clock::now(); };
    // Shared, not held in the lambda: each step calls a copy of the hook. The first call
    // always looks, as nothing has been asked yet.
    auto askedAt = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    return [dispatch = std::move(dispatch), interval, clock = std::move(clock), askedAt]() -> int {
        const auto now = clock();
        if (*askedAt && now - **askedAt < interval) return 0;
        *askedAt = now;
        return dispatch ? dispatch() : 0;
    };
}
