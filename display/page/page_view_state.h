// How a page is shown in a page window: rotation, the zoom part (code, factor and the sizes
// they gave) and the scroll part (how each axis is aligned). The window hands the whole block
// in and out; the view-state store keeps the zoom and scroll parts per page, and the
// settings' zoom sections start the zoom part.
#pragma once

#include <cstdint>

struct ZoomSettings;

// Alignment of one axis: where the scroll position comes from when a page is shown.
inline constexpr int kAlignStart = 0;   // left or top
inline constexpr int kAlignCentre = 1;  // centre
inline constexpr int kAlignEnd = 2;     // right or bottom
inline constexpr int kAlignRatio = 3;   // position = ratio x display size (the user scrolled freely)

struct ZoomPart {
    int32_t zoomSet = 0;  // 1: a zoom choice of this page; below 1 the window's default is taken
    int32_t zoomCode = 0;
    float zoomFactor = 0.0f;
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    int32_t visibleWidth = 0;  // min of the client and display width
    int32_t visibleHeight = 0;
};

struct ScrollPart {
    int32_t scrollSet = 0;  // 1: a scroll choice of this page; below 1 the default is taken
    int32_t hMode = kAlignStart;
    float hRatio = 0.0f;
    int32_t vSet = 0;
    int32_t vMode = kAlignStart;
    float vRatio = 0.0f;
};

// Seventeen words in the order the window has always handed them: [0] for the store,
// [1] rotation, [2]..[8] zoom, [9]..[14] scroll, [15] and [16] carried unchanged.
struct PageViewState {
    int32_t reserved = 0;
    int32_t rotation = 0;  // degrees, 0..359
    ZoomPart zoom;
    ScrollPart scroll;
    int32_t carried[2] = {};
};
static_assert(sizeof(PageViewState) == 17 * 4, "the view state is seventeen words");

// The zoom part that a zoom section of the settings file starts: set flag, code and factor
// from the section, the sizes behind them cleared.
ZoomPart ZoomPartFromSettings(const ZoomSettings& zs);
