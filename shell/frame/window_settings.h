#pragma once
// The main window's sections of the settings file: [WINDOW] (placement and the left pane's
// width) and [IMAGEOPT] (three image options kept for the file's other readers). Read once
// when the frame is built, written when it closes.

#include <string>
#include <vector>

struct WindowSettings {
    int nShowMax = 0;  // 1: the window was maximised at close
    int nLeft = 132;   // the normal (restored) rectangle, screen pixels
    int nTop = 132;
    int nRight = 900;
    int nBottom = 660;
    int nPaneLeft = 160;  // left pane width, pixels; below 20 reads as 160
    int nShowLeft = 1;    // read and written back unchanged
};

struct ImageOptions {
    int nViewNo = 0;
    int nViewWin = 4;
    int nPageSize = 0;
};

// The smallest size the window can be dragged to.
inline constexpr int kFrameMinWidth = 300;
inline constexpr int kFrameMinHeight = 200;
// A GTK menu bar keeps its titles on one row, each with the theme's padding around it.
inline constexpr int kMenuTitlePadding = 16;
// The window's own borders beside the bar, with room to spare for a wider theme.
inline constexpr int kMenuBarMargin = 16;

// The window's smallest width: never below kFrameMinWidth, and never so narrow that the menu
// bar is squeezed below its titles (GTK cannot wrap them and reports the bar laid out below
// its size). titleWidths are the titles' text widths in pixels.
int FrameMinWidth(const std::vector<int>& titleWidths);

// One screen's area, in screen pixels.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

WindowSettings LoadWindowSettings(const std::string& iniPath);
// The stored placement made safe to apply, whatever the file holds. Checked in 64 bits, so
// that no sum or difference of stored values can overflow: right above left and bottom
// above top, a size from the frame's minimum up to the largest screen's, and some part of
// the window on one of the screens; a rectangle that fails gives way to the default one.
// A left pane wider than the largest screen starts 160 wide, as a narrow one does. With no
// screen known, the size is checked against the largest window X11 can hold.
WindowSettings CheckedPlacement(const WindowSettings& ws, const std::vector<ScreenArea>& screens);
// False when the file could not be written.
bool SaveWindowSettings(const WindowSettings& ws, const std::string& iniPath);
ImageOptions LoadImageOptions(const std::string& iniPath);
bool SaveImageOptions(const ImageOptions& io, const std::string& iniPath);
// "nShowMax" alone, as the program reads it before the window exists.
bool ReadShowMaximised(const std::string& iniPath);

// Shown once when the frame closes and its settings could not be saved (a read-only or
// unreadable settings file, a program folder that takes no file).
inline constexpr const char* kMsgSaveFailed = "保存が失敗しました。";
// kMsgSaveFailed with, on a line below it, the file and the system's reason for errno err:
// "保存が失敗しました。\n<file>: <reason>".
std::string SaveFailedMessage(const std::string& path, int err);
