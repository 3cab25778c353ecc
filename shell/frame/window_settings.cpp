#include "shell/frame/window_settings.h"

#include "platform/ini.h"

namespace {
constexpr const char* kWindow = "WINDOW";
constexpr const char* kImageOpt = "IMAGEOPT";
constexpr int kMinPaneLeft = 20;
}  // namespace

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
        ws.nPaneLeft = 160;
    }
    return ws;
}

bool SaveWindowSettings(const WindowSettings& ws, const std::string& iniPath) {
    bool ok = IniWriteInt(kWindow, "nShowMax", ws.nShowMax, iniPath);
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
