/*
 * Converts between scroll positions and alignments on one axis, holding no state. A user's move
 * gives a new position through ScrollStepPosition or DragPosition, AlignOfPosition turns it into
 * an alignment, and ScrollPositionFromAlign finds the place again at another size.
 */
#include "display/page/scroll_math.h"

#include <algorithm>
#include <cmath>

#include "display/page/page_view_state.h"

int ScrollPositionFromAlign(int64_t d, int64_t c, AxisAlign* a) {
    if (d < c || d < 1) {
        a->mode = kAlignStart;
        a->ratio = 0.0f;
        return 0;
    }
    int64_t pos = 0;
    switch (a->mode) {
        case kAlignCentre:
            pos = (d - c) / 2;
            break;
        case kAlignEnd:
            pos = d - c;
            break;
        case kAlignRatio: {
            const float r = std::isfinite(a->ratio) && a->ratio > 0.0f ? a->ratio : 0.0f;
            // The limit is applied before the cast, so a huge ratio cannot overflow the integer.
            pos = int64_t(std::min(double(r) * double(d), double(d)));
            a->ratio = r;
            // With d 1000, c 400 and ratio 0.8, position 800 would leave only 200 to show, so it
            // becomes 600, kAlignEnd and ratio 0.6.
            if (d - pos < c) {
                pos = d - c;
                a->mode = kAlignEnd;
                a->ratio = float(double(pos) / double(d));
            }
            return int(pos);
        }
        default:
            a->mode = kAlignStart;
            break;
    }
    a->ratio = a->mode == kAlignStart ? 0.0f : float(double(pos) / double(d));
    return int(pos);
}

int ScrollStepPosition(int code, int pos, int max, int page, int line, int thumb) {
    switch (code) {
        case kScrollLineUp:
        case kScrollPageUp: {
            if (pos < 1) return -1;
            // Stops at the start: a line of 80 from position 30 moves 30.
            return pos - std::min(code == kScrollLineUp ? line : page, pos);
        }
        case kScrollLineDown:
        case kScrollPageDown: {
            if (pos >= max) return -1;
            return pos + std::min(code == kScrollLineDown ? line : page, max - pos);
        }
        case kScrollThumbPosition:
        case kScrollThumbTrack:
            return std::clamp(thumb, 0, std::max(0, max));
        default:
            return -1;
    }
}

AxisAlign AlignOfPosition(int pos, int max, int64_t d) {
    AxisAlign a;
    if (pos < 1) return a;
    if (pos >= max) {
        a.mode = kAlignEnd;
        a.ratio = d > 0 ? float(double(pos) / double(d)) : 0.0f;
        return a;
    }
    a.mode = kAlignRatio;
    a.ratio = d > 0 ? float(double(pos) / double(d)) : 0.0f;
    return a;
}

int DragPosition(int pos, int delta, int max) {
    const int64_t next = int64_t{pos} + delta;
    // Added in 64 bits so the sum cannot overflow. A move past the edge is refused, not shortened:
    // position 5 with delta -8 gives -1.
    return next >= 0 && next <= max ? int(next) : -1;
}
