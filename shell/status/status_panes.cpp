#include "shell/status/status_panes.h"

#include <algorithm>

#include "shell/status/status_text.h"

namespace {

// The longest texts of pane 1: a page of a file of many pages, and a page count.
constexpr const char* kPane1Samples[] = {"ﾍﾟｰｼﾞ: 99999 / 99999", "ﾍﾟｰｼﾞ数: 99999"};
// The longest texts of pane 2: a size in pixels, and a size in millimetres (A0 has four
// digits) with the longest built-in form name and the largest zoom.
constexpr const char* kPane2Samples[] = {kStatusPane2Sample,
                                         "9999mm X 9999mm 1200.0dpi 1677万色 タブロイド  - 6400.0 %"};

template <size_t N>
int WidestText(const StatusTextWidth& measure, const char* const (&samples)[N], const std::string& shown) {
    int widest = measure(shown);
    for (const char* sample : samples) widest = std::max(widest, measure(sample));
    return widest;
}

}  // namespace

std::array<int, 3> StatusPaneWidths(const StatusTextWidth& measure, const std::array<std::string, 3>& shown,
                                    const StatusPaneFrame& frame) {
    const int around = 2 * frame.borderPx + 2 * frame.textMarginPx;
    const int pane1 = std::max(kStatusPane1Width, WidestText(measure, kPane1Samples, shown[1]) + around);
    const int pane2 = WidestText(measure, kPane2Samples, shown[2]) + around + frame.gripPx;
    return {-1, pane1, pane2};
}
