/*
 * Decides page moves and adds up rotations from plain numbers, keeping no state.
 */
#include "display/page/page_rules.h"

bool CanNavigatePage(int code, int current, int count) {
    switch (code) {
        case kNavPrevious:
            return current > 0 && current < count;
        case kNavNext:
        case kNavLast:
            // With no page shown (-1), both moves are allowed from two pages on.
            return count >= 2 && current + 1 < count;
        case kNavFirst:
            return count >= 2 && current > 0;
        case kNavAny:
            return count > 1;
        default:
            return false;
    }
}

int AddRotation(int angle, int degrees) {
    if (degrees == 0) return 0;
    const bool quarter = angle == 0 || angle == 90 || angle == 180 || angle == 270;
    const int sum = (quarter ? angle : 0) + degrees;
    // 270 + 180 gives 90; the second modulo keeps negative sums in range.
    return ((sum % 360) + 360) % 360;
}
