#pragma once
// UM_CHILDEVENT: a child control reports to its parent view synchronously (the sender's
// record lives on its stack, so the parent copies what it keeps before returning).

#include <cstdint>

class IChildEventSink {
public:
    virtual ~IChildEventSink() = default;
    // code: the UM_CHILDEVENT event code; lParam: a row, an index or a record pointer. 0.
    virtual int OnChildEvent(int code, std::intptr_t lParam) = 0;
};
