/*
 * Turns a zoom code and a page size into a factor, a display size and the window area left beside
 * the scroll bars, and finds the next stop when zooming in steps. ZoomWindowOf prepares the window
 * sides, and ZoomFitOfCode picks the fit for a code. For stepping, ZoomStopList builds the sorted
 * list, NextZoomStop walks it and ZoomCommandOfStop turns the result into the code to apply.
 * Nothing is kept between calls. The fits divide by the page's sides, which must be at least 1;
 * ZoomFitOfCode checks this before calling them.
 */
#include "display/page/zoom_math.h"

#include <algorithm>
#include <cmath>

namespace {

int64_t Trunc(double v) {
    // Written as a negated test so that NaN gives 0 too; converting NaN or a value too large for
    // int64_t is undefined.
    if (!(v > 0.0)) return 0;
    // Far beyond any display limit: kept as a number the size check refuses.
    if (v > 9.0e15) return int64_t{9000000000000000};
    return int64_t(v);
}

int ClampToInt(int64_t v) {
    return int(std::min<int64_t>(v, INT32_MAX));
}

}  // namespace

ZoomWindow ZoomWindowOf(int width, int height, int vbarWidth, int hbarHeight) {
    ZoomWindow w;
    w.fullWidth = std::max(1, width);
    w.fullHeight = std::max(1, height);
    // A window 800 wide with a bar of 17 gives 800 and 783. A negative thickness counts as no bar.
    w.barWidth = std::max(1, width - std::max(0, vbarWidth));
    w.barHeight = std::max(1, height - std::max(0, hbarHeight));
    return w;
}

ZoomFit FitHeight(int w, int h, const ZoomWindow& win) {
    ZoomFit fit;
    double f = double(win.fullHeight) / h;
    fit.displayWidth = Trunc(w * f);
    fit.displayHeight = win.fullHeight;
    // A 2000 x 1000 page in an 800 x 600 window, 583 high with a bar, would be 1200 wide. It gets
    // the bar and becomes 1166 x 583, with the factor 0.583 taken back from the cut width.
    if (fit.displayWidth > win.fullWidth) {  // a horizontal bar takes its height
        fit.displayWidth = Trunc(double(w) * win.barHeight / h);
        fit.displayHeight = win.barHeight;
        f = double(fit.displayWidth) / w;
    }
    fit.factor = float(f);
    fit.clientWidth = win.fullWidth;
    fit.clientHeight = ClampToInt(fit.displayHeight);
    return fit;
}

ZoomFit FitWidth(int w, int h, const ZoomWindow& win) {
    ZoomFit fit;
    double f = double(win.fullWidth) / w;
    fit.displayHeight = Trunc(h * f);
    fit.displayWidth = win.fullWidth;
    // A 1000 x 2000 page in a window 800 x 600, 783 wide with a bar, would be 1600 high, so the
    // factor drops from 0.8 to 0.783.
    if (fit.displayHeight > win.fullHeight) {  // a vertical bar takes its width
        f = double(win.barWidth) / w;
        fit.displayHeight = Trunc(h * f);
        fit.displayWidth = win.barWidth;
    }
    fit.factor = float(f);
    fit.clientWidth = ClampToInt(fit.displayWidth);
    fit.clientHeight = win.fullHeight;
    return fit;
}

ZoomFit FitWindow(int w, int h, const ZoomWindow& win) {
    const ZoomFit a = FitHeight(w, h, win);
    const ZoomFit b = FitWidth(w, h, win);
    // Fit width always leaves 0 uncovered. Fit height leaves a positive area when the page is
    // narrower than the window, so fit width wins; when the page runs past the side the value is
    // negative and fit height wins. Either way the window is filled and at most one direction
    // scrolls.
    const int64_t uncoveredA = (a.clientWidth - a.displayWidth) * int64_t{a.clientHeight};
    const int64_t uncoveredB = (b.clientWidth - b.displayWidth) * int64_t{b.clientHeight};
    return uncoveredB <= uncoveredA ? b : a;
}

ZoomFit FitWholePage(int w, int h, const ZoomWindow& win) {
    const ZoomFit b = FitWidth(w, h, win);
    if (b.displayHeight < win.fullHeight) return b;
    const ZoomFit a = FitHeight(w, h, win);
    if (a.displayWidth < win.fullWidth) return a;
    // Reached when neither fit leaves a margin, as when page and window have the same shape: 1600
    // x 1200 in 800 x 600 gets the factor 799/1600 and shows as 799 x 599.
    return FitFactor(w, h, float(double(win.fullWidth - 1) / w), win);
}

ZoomFit FitFactor(int w, int h, float factor, const ZoomWindow& win) {
    ZoomFit fit;
    fit.factor = factor;
    // A factor kept as a float sizes in float: 1000 x 0.7f is 700, not 699.99999.
    fit.displayWidth = std::max<int64_t>(1, Trunc(float(double(w) * factor)));
    fit.displayHeight = std::max<int64_t>(1, Trunc(float(double(h) * factor)));
    // A bar on one side narrows the other, which can then need its own bar as well.
    bool vbar = fit.displayHeight > win.fullHeight;
    bool hbar = fit.displayWidth > (vbar ? win.barWidth : win.fullWidth);
    // With 783 x 583 left inside an 800 x 600 window, an image of 900 x 590 needs the horizontal
    // bar for its width, and its 590 then no longer fits in 583, so it gets both.
    vbar = vbar || fit.displayHeight > (hbar ? win.barHeight : win.fullHeight);
    fit.clientWidth = vbar ? win.barWidth : win.fullWidth;
    fit.clientHeight = hbar ? win.barHeight : win.fullHeight;
    return fit;
}

float ActualSizeFactor(int resUnit, double xRes, int screenDpi) {
    const float s = float(screenDpi > 0 ? screenDpi : 96);
    float r = s;
    if (resUnit == 2) r = float(xRes);
    // Pixels per cm become pixels per inch: 100 per cm is 254, which on a 96 dpi screen gives
    // about 0.378.
    if (resUnit == 3) r = float(xRes) * 2.54f;
    // The negated comparison also sends NaN back to the screen's resolution, and so to the factor
    // 1.
    if (!(r >= 32.0f) || r > 9600.0f) r = s;
    return float(double(s) / r);
}

int ZoomFitOfCode(int code, float factor, const ZoomPage& page, const ZoomWindow& win, int screenDpi,
                  ZoomFit* out) {
    if (out == nullptr || page.width < 1 || page.height < 1) return kZoomErrCode;
    const int w = page.width;
    const int h = page.height;
    switch (code) {
        case kZoomFitHeight:
            *out = FitHeight(w, h, win);
            return 0;
        case kZoomFitWidth:
            *out = FitWidth(w, h, win);
            return 0;
        case kZoomFitWindow:
            *out = FitWindow(w, h, win);
            return 0;
        case kZoomWholePage:
            *out = FitWholePage(w, h, win);
            return 0;
        case kZoomActualSize:
            *out = FitFactor(w, h, ActualSizeFactor(page.resUnit, page.xRes, screenDpi), win);
            return 0;
        case kZoomFactor:
            *out = FitFactor(w, h, BoundZoomFactor(factor), win);
            return 0;
        default:
            break;
    }
    // Codes outside the switch are looked up in the fixed table, where 0 means unknown.
    const float fixed = FixedZoomFactor(code);
    if (fixed <= 0.0f) return kZoomErrCode;
    *out = FitFactor(w, h, fixed, win);
    return 0;
}

bool ZoomDisplayFits(const ZoomFit& fit) {
    return fit.displayWidth >= 1 && fit.displayHeight >= 1 && fit.displayWidth <= kDisplaySideMax &&
           fit.displayHeight <= kDisplaySideMax;
}

float FixedZoomFactor(int code) {
    for (const FixedZoom& z : kFixedZooms)
        if (z.code == code) return z.factor;
    return 0.0f;
}

int FixedZoomCode(float factor) {
    // The match is exact: a factor that is only close to a fixed one gets -1.
    for (const FixedZoom& z : kFixedZooms)
        if (z.factor == factor) return z.code;
    return -1;
}

float BoundZoomFactor(float factor) {
    // Tested first because std::clamp would hand NaN back unchanged.
    if (std::isnan(factor)) return 1.0f;
    return std::clamp(factor, kZoomFactorMin, kZoomFactorMax);
}

bool StepZoomFactor(int direction, float* factor) {
    if (factor == nullptr || (direction != kZoomStepIn && direction != kZoomStepOut)) return false;
    const float next = direction == kZoomStepIn ? *factor + 0.1f : *factor - 0.1f;
    // A step from 0.1 down would give 0, below the least, and is refused; NaN fails the test too.
    if (!(next >= kZoomStepMin && next <= kZoomStepMax)) return false;
    *factor = next;
    return true;
}

std::vector<ZoomStop> ZoomStopList(float h, float w, float p) {
    std::vector<ZoomStop> stops;
    // A fit's factor takes the place of an equal fixed stop: with p at 0.5, that factor is listed
    // once, under code 3.
    for (float f : kZoomStops)
        if (f != h && f != w && f != p) stops.push_back({kZoomFactor, f});
    if (h != p) stops.push_back({kZoomFitHeight, h});
    if (w != p) stops.push_back({kZoomFitWidth, w});
    stops.push_back({kZoomWholePage, p});
    std::stable_sort(stops.begin(), stops.end(),
                     [](const ZoomStop& a, const ZoomStop& b) { return a.factor < b.factor; });
    return stops;
}

ZoomStop NextZoomStop(int direction, const ZoomStop& current, const std::vector<ZoomStop>& stops) {
    if (direction == kZoomStepIn) {
        for (const ZoomStop& s : stops)
            if (s.factor > current.factor) return s;
        return {kZoomFactor, kZoomTopStop};
    }
    if (direction != kZoomStepOut) return {-1, 0.0f};
    if (stops.empty() || !(current.factor > stops.front().factor)) return current;
    // Finds the nearest stop strictly below: with stops 0.5, 0.75 and 1, a factor of 0.8 goes to
    // 0.75, and 0.75 itself goes to 0.5.
    for (size_t i = 1; i < stops.size(); ++i)
        if (current.factor <= stops[i].factor) return stops[i - 1];
    return stops.back();
}

ZoomStop ZoomCommandOfStop(const ZoomStop& stop) {
    // The factor is looked at before the code, so a fit that comes to exactly 1 is applied as the
    // fixed code 1100 and no longer follows the window's size.
    const int fixed = FixedZoomCode(stop.factor);
    if (fixed >= 0) return {fixed, stop.factor};
    if (stop.code >= 0) return stop;
    return {kZoomFitWidth, 0.0f};
}
