#pragma once
// What the three status-bar panes say about the current page or file: pane 0 the file name,
// pane 1 the page number or page count, pane 2 size, resolution, colours, paper form and zoom.
// The frame fills a StatusInput from the record that the right pane's mode selects.

#include <array>
#include <string>

struct StatusInput {
    int mode = 0;            // the right pane's display mode (DISPLAY_ values)
    bool hasRecord = false;  // false: the panes are cleared
    std::string path;        // the record's file path; may be empty
    int pageNumber = 0;      // 0-based
    int pageCount = 0;
    int widthPx = 0;
    int heightPx = 0;
    int resolutionUnit = 0;  // TIFF ResolutionUnit: 2 inch, 3 centimetre (4 mm, 5 m: Windows codes)
    double yResolution = 0.0;
    int bitsPerPixel = 0;
    bool hasSizeMm = false;  // both millimetre sizes could be computed
    double widthMm = 0.0;
    double heightMm = 0.0;
    std::string formName;  // matched paper form; may be empty
    double zoom = 0.0;     // the image window's factor (modes 2 and 11); 0 none
};

struct StatusTexts {
    std::array<std::string, 3> panes;
    int result = 0;  // 0, or -1 when the panes were cleared
};

// "%.1fdpi", "%.1fcm ", "%.1fmm ", "%.1fM  " or "-".
std::string StatusResolutionText(int unit, double resolution);
// "ﾓﾉｸﾛ", "16色", "256色", "32760色", "1677万色" or empty.
std::string StatusColourText(int bitsPerPixel);
StatusTexts BuildStatusTexts(const StatusInput& in);

// The widest text pane 2 is sized for.
inline constexpr const char* kStatusPane2Sample = "9999999999 X 9999999999 1200dpi モノクロ 500 %";
inline constexpr int kStatusPane1Width = 96;
