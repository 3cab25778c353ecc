// The status bar's pane widths, measured with a font of fixed steps: a half-width character
// (ASCII or half-width katakana) 6 pixels, any other 12.
#include "shell/status/status_panes.h"

#include <gtest/gtest.h>

#include "display/window_messages.h"
#include "shell/status/status_text.h"

namespace {

// The length of each character is taken from its UTF-8 lead byte alone, so the text must be valid
// UTF-8. With these steps "ﾍﾟｰｼﾞ: 7" is 8 characters of 6 pixels, 48 in all, since the voicing
// marks count as characters of their own.
int FakeWidth(const std::string& text) {
    int width = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // U+FF61..U+FF9F (EF BD A1 .. EF BE 9F) are half-width katakana.
        const bool halfKana = len == 3 && c == 0xEF && i + 1 < text.size() &&
                              (static_cast<unsigned char>(text[i + 1]) == 0xBD ||
                               static_cast<unsigned char>(text[i + 1]) == 0xBE);
        width += (len == 1 || halfKana) ? 6 : 12;
        i += len;
    }
    return width;
}

// Room inside a pane of `width` for its text: the frame's borders and margins off, and the
// grip off the last pane.
int Room(int width, const StatusPaneFrame& f, bool last) {
    // With borders of 2, margins of 3 and a grip of 20, a pane of 100 leaves 90 for its text, or
    // 70 if it is the last.
    return width - 2 * f.borderPx - 2 * f.textMarginPx - (last ? f.gripPx : 0);
}

TEST(StatusPaneWidths, EveryTextThePanesShowFitsWhole) {
    const StatusPaneFrame frame{2, 3, 20};
    struct Case {
        int pane;
        StatusInput in;
        const char* why;
    };
    // A tabloid page of 150 at 1200 dpi shown at 26.3 %.
    const StatusInput page{.mode = DISPLAY_WHOLEPAGE,
                           .hasRecord = true,
                           .path = "/scans/a.tif",
                           .pageNumber = 149,
                           .pageCount = 150,
                           .resolutionUnit = 2,
                           .yResolution = 1200,
                           .bitsPerPixel = 24,
                           .hasSizeMm = true,
                           .widthMm = 841.0,
                           .heightMm = 1189.0,
                           .formName = "タブロイド",
                           .zoom = 0.263};
    StatusInput manyPages = page;
    // The page number is 0-based, so 65534 is shown as 65535 and both numbers take five digits.
    manyPages.pageNumber = 65534;
    manyPages.pageCount = 65535;
    StatusInput bigZoom = page;
    // The zoom is a factor: 64 is shown as 6400.0 %, two characters longer than 26.3 %.
    bigZoom.zoom = 64.0;
    StatusInput pixels = page;
    // Without a size in millimetres the text falls back to the pixels, which the next line makes
    // as long as a positive 32-bit value can be.
    pixels.hasSizeMm = false;
    pixels.widthPx = pixels.heightPx = 2147483647;
    StatusInput count = page;
    // This mode turns pane 1 from the page's place into the file's page count, which has a longer
    // label.
    count.mode = DISPLAY_WHOLEFILE;
    count.pageCount = 99999;
    const Case cases[] = {
        {1, page, "ﾍﾟｰｼﾞ: 150 / 150"},    {1, manyPages, "ﾍﾟｰｼﾞ: 65535 / 65535"},
        {1, count, "ﾍﾟｰｼﾞ数: 99999"},     {2, page, "a size in mm with a form and a zoom of 26.3 %"},
        {2, bigZoom, "the largest zoom"}, {2, pixels, "a size in pixels of ten digits"},
    };
    // With nothing shown yet the widths rest on what StatusPaneWidths measures by itself, so the
    // cases prove that the panes have room before such a text first appears.
    const std::array<std::string, 3> none;
    const std::array<int, 3> widths = StatusPaneWidths(FakeWidth, none, frame);
    EXPECT_EQ(widths[0], -1) << "pane 0 stretches";
    EXPECT_GE(widths[1], kStatusPane1Width);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The text comes from the real builder, so a longer wording there fails here until the
        // panes are widened to match.
        const std::string text = BuildStatusTexts(c.in).panes[size_t(c.pane)];
        // An empty text would fit any width, and the check below would then prove nothing.
        ASSERT_FALSE(text.empty());
        EXPECT_LE(FakeWidth(text), Room(widths[size_t(c.pane)], frame, c.pane == 2)) << text;
    }
}

TEST(StatusPaneWidths, ALongerTextWidensItsPaneAndAShortOneLeavesTheLongestSample) {
    const StatusPaneFrame frame{2, 3, 20};
    const std::array<std::string, 3> none;
    const std::array<int, 3> base = StatusPaneWidths(FakeWidth, none, frame);
    const std::string longForm = "210mm X 297mm 400.0dpi ﾓﾉｸﾛ 社内用の特別な長い用紙の名前です  - 100.0 %";
    const std::array<std::string, 3> shown = {"a.tif", "7", longForm};
    const std::array<int, 3> wide = StatusPaneWidths(FakeWidth, shown, frame);
    EXPECT_EQ(wide[1], base[1]) << "a short text keeps the pane as it is";
    EXPECT_GT(wide[2], base[2]);
    // The pane is the text plus 30 pixels: 4 for the borders, 6 for the margins and 20 for the
    // grip.
    EXPECT_EQ(Room(wide[2], frame, true), FakeWidth(longForm)) << "exactly wide enough";
    const StatusPaneFrame noGrip{2, 3, 0};
    // The grip is all that differs between the two frames, so the last pane must shrink by its
    // full 20 pixels.
    EXPECT_EQ(StatusPaneWidths(FakeWidth, none, noGrip)[2], base[2] - 20) << "the grip takes its room";
}

}  // namespace
