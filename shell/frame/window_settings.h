#pragma once
// The main window's sections of the settings file: [WINDOW] (placement and the left pane's
// width) and [IMAGEOPT] (three image options kept for the file's other readers). Read once
// when the frame is built, written when it closes.

#include <string>

struct WindowSettings {
    int nShowMax = 0;     // 1: the window was maximised at close
    int nLeft = 132;      // the normal (restored) rectangle, screen pixels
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

WindowSettings LoadWindowSettings(const std::string& iniPath);
// False when the file could not be written.
bool SaveWindowSettings(const WindowSettings& ws, const std::string& iniPath);
ImageOptions LoadImageOptions(const std::string& iniPath);
bool SaveImageOptions(const ImageOptions& io, const std::string& iniPath);
// "nShowMax" alone, as the program reads it before the window exists.
bool ReadShowMaximised(const std::string& iniPath);
