#pragma once
// What the frame's print commands ask of the main view's lists and windows, which the frame
// does not hold itself; the main view hands it over at its first update (IViewFrame).

#include <functional>
#include <string>
#include <vector>

#include "display/print/page_printout.h"

class CThumbnailWnd;

// An empty function: that child is not there.
struct FramePrintSources {
    std::function<int()> selectedPages;  // selected rows of the page list
    std::function<int()> pageListRows;
    std::function<bool(int mode)> shownPageDisplayable;      // the mode's page window shows a decodable page
    std::function<CThumbnailWnd*(int kind)> thumbWindow;     // 0 the file thumbnails, 1 the page thumbnails
    std::function<std::vector<CPrintPage>()> pageListItems;  // the page list's rows
    std::function<std::string()> pageListFile;               // the path of the page list's file
};
