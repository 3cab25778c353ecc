// Zoom codes and fit modes of the page window, without a window: the factor and display size
// each code gives for a page in a window, the zoom stops that zoom in and out walk, and the
// one-tenth step. Sizes are worked out in 64 bits; factors in double and kept as float.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

// Zoom codes. The fixed codes are the ones in kFixedZooms.
inline constexpr int kZoomFitHeight = 0;
inline constexpr int kZoomFitWidth = 1;
inline constexpr int kZoomFitWindow = 2;
inline constexpr int kZoomWholePage = 3;
inline constexpr int kZoomActualSize = 4;  // one page pixel per screen pixel at the page's resolution
inline constexpr int kZoomFactor = 5;      // the factor given with the code
inline constexpr int kZoomStepIn = -1;     // step the factor by +0.1 (or: the next stop up)
inline constexpr int kZoomStepOut = -2;    // step the factor by -0.1 (or: the next stop down)

// Result of a code that the zoom does not know.
inline constexpr int kZoomErrCode = -5;

struct FixedZoom {
    int code;
    float factor;
};
inline constexpr FixedZoom kFixedZooms[] = {
    {1125, 0.125f}, {1025, 0.25f}, {1050, 0.5f},  {1075, 0.75f}, {1100, 1.0f},  {1200, 2.0f},
    {1400, 4.0f},   {1800, 8.0f},  {1600, 16.0f}, {2400, 24.0f}, {3200, 32.0f}, {6400, 64.0f},
};

// The factors that zoom in and out stop at, ascending.
inline constexpr float kZoomStops[] = {0.05f, 0.1f,  0.125f, 0.25f, 0.5f,  0.75f, 1.0f,  1.25f,
                                       1.5f,  2.0f,  3.0f,   4.0f,  5.0f,  6.0f,  7.0f,  8.0f,
                                       9.0f,  10.0f, 12.0f,  14.0f, 16.0f, 24.0f, 32.0f, 64.0f};

// Zooming in past the last stop stays at it.
inline constexpr float kZoomTopStop = 64.0f;

// A given factor (code 5, a stored one) is any positive rate: at least 0.01 %, the least the
// zoom dialog gives, and at most what a float holds. Whether the page can be shown at it is
// decided by the display size (kDisplaySideMax).
inline constexpr float kZoomFactorMin = 0.0001f;
inline constexpr float kZoomFactorMax = std::numeric_limits<float>::max();

// The one-tenth step changes nothing when it would leave this range.
inline constexpr float kZoomStepMin = 0.02f;
inline constexpr float kZoomStepMax = 1000.0f;

// Largest display side in pixels. Scroll positions are remembered as single-precision ratios
// of the display size, which tell pixels apart only up to 2^24.
inline constexpr int64_t kDisplaySideMax = int64_t{1} << 24;

// The window as the fits see it: its width with and without a vertical bar beside the image,
// its height with and without a horizontal bar below it (wF, wB, hF, hB).
struct ZoomWindow {
    int fullWidth = 1;
    int barWidth = 1;
    int fullHeight = 1;
    int barHeight = 1;
};
// From the window's inside size and the bar thicknesses; every side at least 1 pixel.
ZoomWindow ZoomWindowOf(int width, int height, int vbarWidth, int hbarHeight);

// What a code gives: the factor, the size of the display image and the area of the window
// that the image gets (the window less the bars the image needs).
struct ZoomFit {
    float factor = 0.0f;
    int64_t displayWidth = 0;
    int64_t displayHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
};

// The page as the fits see it: its size in pixels (square-pixel corrected and turned as
// shown) and its resolution for the actual-size code.
struct ZoomPage {
    int width = 0;
    int height = 0;
    int resUnit = 0;  // 2 inch, 3 cm; anything else: the screen's resolution
    double xRes = 0.0;
};

ZoomFit FitHeight(int w, int h, const ZoomWindow& win);
ZoomFit FitWidth(int w, int h, const ZoomWindow& win);
ZoomFit FitWindow(int w, int h, const ZoomWindow& win);
ZoomFit FitWholePage(int w, int h, const ZoomWindow& win);
// A given factor: the display size follows it (each side at least one pixel, so that a page
// shrunk below a pixel still shows as a dot); a bar is given to each side that needs one.
ZoomFit FitFactor(int w, int h, float factor, const ZoomWindow& win);
// Screen resolution over page resolution; 1 for a unit other than inch and cm or a
// resolution outside 32..9600 dpi.
float ActualSizeFactor(int resUnit, double xRes, int screenDpi);

// The fit of any code (the factor is used by code 5 only). 0, or kZoomErrCode for an unknown
// code or a page without pixels (out unchanged).
int ZoomFitOfCode(int code, float factor, const ZoomPage& page, const ZoomWindow& win, int screenDpi,
                  ZoomFit* out);
// True when both display sides are 1 .. kDisplaySideMax.
bool ZoomDisplayFits(const ZoomFit& fit);

// The factor of a fixed code; 0 for any other code.
float FixedZoomFactor(int code);
// The fixed code whose factor is exactly `factor`; -1 when none.
int FixedZoomCode(float factor);
// The factor held within kZoomFactorMin..kZoomFactorMax; a value that is not a number gives 1.
float BoundZoomFactor(float factor);
// One tenth up (kZoomStepIn) or down (kZoomStepOut) in single precision. True with the new
// factor when it stays within kZoomStepMin..kZoomStepMax; false (factor unchanged) otherwise.
bool StepZoomFactor(int direction, float* factor);

struct ZoomStop {
    int code = -1;
    float factor = 0.0f;
};
// The stops for a page whose fit height, fit width and whole page factors are h, w and p:
// every fixed stop that is none of them (code 5), then h (code 0) unless it equals p, w
// (code 1) unless it equals p, and p (code 3), sorted by factor.
std::vector<ZoomStop> ZoomStopList(float h, float w, float p);
// The next stop up (kZoomStepIn) or down (kZoomStepOut) from the current code and factor:
// up past the last stop stays at kZoomTopStop (code 5); down from the first stop or below keeps
// the current one. Any other direction: code -1, factor 0.
ZoomStop NextZoomStop(int direction, const ZoomStop& current, const std::vector<ZoomStop>& stops);
// What the zoom-step command applies for a stop: a factor of a fixed code becomes that code;
// a stop without a code becomes fit width.
ZoomStop ZoomCommandOfStop(const ZoomStop& stop);
