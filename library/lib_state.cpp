/*
 * Owns the state as a function-local static, so returned references outlive the call.
 */
#include "library/lib_state.h"

LibState& Lib() {
    static LibState state;
    return state;
}
