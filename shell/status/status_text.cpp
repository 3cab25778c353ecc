/*
 * Turns a StatusInput into the three pane texts. BuildStatusTexts first rejects a missing record
 * or an unknown mode, then fills the panes from left to right and returns early once the mode or
 * the data has no more to show. The mode groups decide between page number and page count, and
 * whether a zoom is added.
 */
#include "shell/status/status_text.h"

#include "display/window_messages.h"

#include <charconv>
#include <cmath>

namespace {

std::string Fixed1(double v) {
    char buf[64];
    // to_chars ignores the locale, so the decimal point is a dot everywhere: 200 gives "200.0".
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr);
}

std::string Int(long long v) {
    return std::to_string(v);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A path without a slash is returned whole; one ending in a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsPageMode(int mode) {
    return mode == DISPLAY_WHOLEPAGE || mode == DISPLAY_PAGETHUMBS || mode == DISPLAY_PAGELIST;
}

bool IsFileMode(int mode) {
    return mode == DISPLAY_FILELIST || mode == DISPLAY_FILETHUMBS || mode == DISPLAY_WHOLEFILE;
}

bool HasZoom(int mode) {
    return mode == DISPLAY_WHOLEPAGE || mode == DISPLAY_WHOLEFILE;
}

// Millimetre sizes are shown cut to whole millimetres toward zero; an out-of-range value
// from a damaged file must not overflow.
long long TruncMm(double v) {
    // Converting a double that long long cannot hold is undefined, so NaN, infinities and
    // magnitudes above 1e15 become 0. 209.9 gives 209.
    if (!std::isfinite(v) || std::fabs(v) > 1e15) {
        return 0;
    }
    return static_cast<long long>(std::trunc(v));
}

}  // namespace

std::string StatusResolutionText(int unit, double resolution) {
    switch (unit) {
        case 2:
            return Fixed1(resolution) + "dpi";
        case 3:
            return Fixed1(resolution) + "cm ";
        case 4:
            return Fixed1(resolution) + "mm ";
        case 5:
            return Fixed1(resolution) + "M  ";
        default:
            return "-";
    }
}

std::string StatusColourText(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
            return "ﾓﾉｸﾛ";
        case 4:
            return "16色";
        case 8:
            return "256色";
        case 16:
            return "32760色";
        case 24:
        case 32:
            return "1677万色";
        default:
            return "";
    }
}

StatusTexts BuildStatusTexts(const StatusInput& in) {
    StatusTexts out;
    if (!in.hasRecord || !(IsPageMode(in.mode) || IsFileMode(in.mode))) {
        out.result = -1;
        return out;
    }
    out.panes[0] = FileNameOf(in.path);
    if (IsPageMode(in.mode)) {
        // The 0-based number is widened before the 1 is added, so even the largest int does not
        // overflow; page 0 of 3 reads "1 / 3".
        out.panes[1] = "ﾍﾟｰｼﾞ: " + Int(static_cast<long long>(in.pageNumber) + 1) + " / " + Int(in.pageCount);
    } else {
        out.panes[1] = "ﾍﾟｰｼﾞ数: " + Int(in.pageCount);
    }
    // These modes leave pane 2 empty and still report 0.
    if (in.mode == DISPLAY_FILELIST || in.mode == DISPLAY_FILETHUMBS) {
        return out;
    }
    const std::string res = StatusResolutionText(in.resolutionUnit, in.yResolution);
    const std::string colour = StatusColourText(in.bitsPerPixel);
    // Without millimetres the text is, for example, "1728X2200 200.0dpi ﾓﾉｸﾛ", with neither form
    // name nor zoom.
    if (!in.hasSizeMm) {
        out.panes[2] = Int(in.widthPx) + "X" + Int(in.heightPx) + " " + res + " " + colour;
        return out;
    }
    std::string text = Int(TruncMm(in.widthMm)) + "mm X " + Int(TruncMm(in.heightMm)) + "mm " + res + " " +
                       colour + " " + in.formName;
    // The zoom is a factor, so 0.5 is shown as "50.0 %".
    if (HasZoom(in.mode) && in.zoom > 0.0) {
        text += "  - " + Fixed1(in.zoom * 100.0) + " %";
    }
    out.panes[2] = text;
    return out;
}
