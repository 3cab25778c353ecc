/*
 * Keeps the main window's placement and three image options as integers in two sections of the
 * settings file, and judges whether a stored rectangle can be used on the present screens. Loading
 * corrects only a left pane that is too narrow and returns the rectangle as stored, so
 * CheckedPlacement has to run before the values are applied to a window. The checks widen to 64
 * bits before they add or subtract, because the file may hold any integer.
 */
#include "shell/frame/window_settings.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/ini.h"
#include "platform/text.h"

namespace {
constexpr const char* kWindow = "WINDOW";
constexpr const char* kImageOpt = "IMAGEOPT";
constexpr int kMinPaneLeft = 20;
constexpr int kDefaultPaneLeft = 160;
// X11 sizes are 16-bit: no window, and no screen of one, is larger.
constexpr int64_t kLargestWindow = 32767;

struct Extent {
    int64_t width = 0;
    int64_t height = 0;
};

// Width and height are maximised separately, so the result need not be a real screen: 1920x1080
// beside 1080x1920 gives 1920x1920.
Extent LargestScreen(const std::vector<ScreenArea>& screens) {
    if (screens.empty()) {
        return {kLargestWindow, kLargestWindow};
    }
    Extent most;
    for (const ScreenArea& s : screens) {
        most.width = std::max<int64_t>(most.width, s.width);
        most.height = std::max<int64_t>(most.height, s.height);
    }
    return most;
}

// The comparisons are strict, so at least one pixel must overlap. On a screen spanning 0 to 1920,
// a window starting at 1919 passes and one starting at 1920 fails.
bool OnSomeScreen(int64_t left, int64_t top, int64_t right, int64_t bottom,
                  const std::vector<ScreenArea>& screens) {
    if (screens.empty()) {
        return true;
    }
    for (const ScreenArea& s : screens) {
        const int64_t sLeft = s.left;
        const int64_t sTop = s.top;
        if (std::max(left, sLeft) < std::min(right, sLeft + s.width) &&
            std::max(top, sTop) < std::min(bottom, sTop + s.height)) {
            return true;
        }
    }
    return false;
}

// An inverted rectangle yields a negative size and already fails the minimum test, so OnSomeScreen
// sees only proper ones.
bool RectUsable(const WindowSettings& ws, const std::vector<ScreenArea>& screens) {
    const int64_t width = int64_t{ws.nRight} - ws.nLeft;
    const int64_t height = int64_t{ws.nBottom} - ws.nTop;
    const Extent most = LargestScreen(screens);
    return width >= kFrameMinWidth && height >= kFrameMinHeight && width <= most.width &&
           height <= most.height && OnSomeScreen(ws.nLeft, ws.nTop, ws.nRight, ws.nBottom, screens);
}
}  // namespace

// Five titles of 60 pixels give 16 + 5 * 76 = 396; two of them give 168, which is raised to 300. A
// negative title width counts as 0, and the sum is capped before it is narrowed to int.
int FrameMinWidth(const std::vector<int>& titleWidths) {
    int64_t bar = kMenuBarMargin;
    for (int width : titleWidths) {
        bar += int64_t{std::max(width, 0)} + kMenuTitlePadding;
    }
    return static_cast<int>(std::clamp<int64_t>(bar, kFrameMinWidth, INT_MAX));
}

WindowSettings LoadWindowSettings(const std::string& iniPath) {
    WindowSettings ws;
    ws.nShowMax = IniGetInt(kWindow, "nShowMax", ws.nShowMax, iniPath);
    ws.nLeft = IniGetInt(kWindow, "nLeft", ws.nLeft, iniPath);
    ws.nTop = IniGetInt(kWindow, "nTop", ws.nTop, iniPath);
    ws.nRight = IniGetInt(kWindow, "nRight", ws.nRight, iniPath);
    ws.nBottom = IniGetInt(kWindow, "nBottom", ws.nBottom, iniPath);
    ws.nPaneLeft = IniGetInt(kWindow, "nPaneLeft", ws.nPaneLeft, iniPath);
    ws.nShowLeft = IniGetInt(kWindow, "nShowLeft", ws.nShowLeft, iniPath);
    if (ws.nPaneLeft < kMinPaneLeft) {
        ws.nPaneLeft = kDefaultPaneLeft;
    }
    return ws;
}

WindowSettings CheckedPlacement(const WindowSettings& ws, const std::vector<ScreenArea>& screens) {
    WindowSettings out = ws;
    // The four edges are replaced together, since mixing stored and default edges could again give
    // an unusable size.
    if (!RectUsable(ws, screens)) {
        const WindowSettings defaults;
        out.nLeft = defaults.nLeft;
        out.nTop = defaults.nTop;
        out.nRight = defaults.nRight;
        out.nBottom = defaults.nBottom;
    }
    // The lower bound is tested here too, because the settings passed in need not come from
    // LoadWindowSettings.
    if (out.nPaneLeft < kMinPaneLeft || out.nPaneLeft > LargestScreen(screens).width) {
        out.nPaneLeft = kDefaultPaneLeft;
    }
    return out;
}

bool SaveWindowSettings(const WindowSettings& ws, const std::string& iniPath) {
    bool ok = IniWriteInt(kWindow, "nShowMax", ws.nShowMax, iniPath);
    // The write stands before "&& ok" so that it still runs after an earlier one failed; the other
    // way round, the first failure would skip the remaining keys.
    ok = IniWriteInt(kWindow, "nLeft", ws.nLeft, iniPath) && ok;
    ok = IniWriteInt(kWindow, "nTop", ws.nTop, iniPath) && ok;
    ok = IniWriteInt(kWindow, "nRight", ws.nRight, iniPath) && ok;
    ok = IniWriteInt(kWindow, "nBottom", ws.nBottom, iniPath) && ok;
    ok = IniWriteInt(kWindow, "nPaneLeft", ws.nPaneLeft, iniPath) && ok;
    ok = IniWriteInt(kWindow, "nShowLeft", ws.nShowLeft, iniPath) && ok;
    return ok;
}

ImageOptions LoadImageOptions(const std::string& iniPath) {
    ImageOptions io;
    io.nViewNo = IniGetInt(kImageOpt, "nViewNo", io.nViewNo, iniPath);
    io.nViewWin = IniGetInt(kImageOpt, "nViewWin", io.nViewWin, iniPath);
    io.nPageSize = IniGetInt(kImageOpt, "nPageSize", io.nPageSize, iniPath);
    return io;
}

bool SaveImageOptions(const ImageOptions& io, const std::string& iniPath) {
    bool ok = IniWriteInt(kImageOpt, "nViewNo", io.nViewNo, iniPath);
    ok = IniWriteInt(kImageOpt, "nViewWin", io.nViewWin, iniPath) && ok;
    ok = IniWriteInt(kImageOpt, "nPageSize", io.nPageSize, iniPath) && ok;
    return ok;
}

bool ReadShowMaximised(const std::string& iniPath) {
    return IniGetInt(kWindow, "nShowMax", 0, iniPath) != 0;
}

// The caller passes the error number in, because errno itself may change before the text is built.
std::string SaveFailedMessage(const std::string& path, int err) {
    std::string text = kMsgSaveFailed;
    text += '\n';
    text += DisplayName(path);
    text += ": ";
    text += std::strerror(err);
    return text;
}
