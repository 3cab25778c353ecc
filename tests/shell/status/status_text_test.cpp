/*
 * Pins the wording of the three status bar panes down to their blanks. The mode in StatusInput
 * decides whether pane 1 gives a page's place or a file's page count, and whether pane 2 is
 * filled. Pane 2 is put together from size, resolution, colour, form name and zoom, and the
 * resolution and colour texts are also tested alone. Input that cannot be shown gives the result
 * -1 and empty panes.
 */
#include "shell/status/status_text.h"

#include "display/window_messages.h"

#include <gtest/gtest.h>

namespace {

// Gives a record with a pixel size only, so that each test adds the millimetres, form or zoom it
// is about. The & in the file name must reach pane 0 as it is, neither doubled nor dropped.
StatusInput A4Page(int mode) {
    StatusInput in;
    in.mode = mode;
    in.hasRecord = true;
    in.path = "/scans/2024/box 7/doc&1.tif";
    in.pageNumber = 2;
    in.pageCount = 5;
    in.widthPx = 2480;
    in.heightPx = 3508;
    in.resolutionUnit = 2;
    in.yResolution = 300.0;
    in.bitsPerPixel = 1;
    return in;
}

TEST(StatusTextTest, ResolutionTextByUnit) {
    struct Case {
        int unit;
        double res;
        const char* expected;
        const char* why;
    };
    // The blanks are part of the text: they bring each suffix to the three characters of "dpi". A
    // unit that is missing, relative or unknown gives a dash, whatever the resolution.
    const Case cases[] = {
        {2, 300.0, "300.0dpi", "inch"},
        {2, 299.96, "300.0dpi", "one decimal, rounded"},
        {3, 118.11, "118.1cm ", "centimetre keeps its trailing blank"},
        {4, 11.8, "11.8mm ", "millimetre"},
        {5, 11811.0, "11811.0M  ", "metre with two blanks"},
        {1, 72.0, "-", "no absolute unit"},
        {0, 300.0, "-", "unit missing"},
        {99, 300.0, "-", "unknown code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(StatusResolutionText(c.unit, c.res), c.expected);
    }
}

TEST(StatusTextTest, ColourTextByDepth) {
    struct Case {
        int bits;
        const char* expected;
    };
    // A depth outside the known ones gives an empty text, not an error.
    const Case cases[] = {{1, "ﾓﾉｸﾛ"},      {4, "16色"},      {8, "256色"}, {16, "32760色"},
                          {24, "1677万色"}, {32, "1677万色"}, {2, ""},      {0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(StatusColourText(c.bits), c.expected);
    }
}

TEST(StatusTextTest, PanesByMode) {
    struct Case {
        int mode;
        const char* pane1;
        const char* pane2;
        const char* why;
    };
    // The whole-file mode is the mixed one: pane 1 counts pages as the file modes do, while pane 2
    // is filled as in the page modes.
    const Case cases[] = {
        {DISPLAY_WHOLEPAGE, "ﾍﾟｰｼﾞ: 3 / 5", "2480X3508 300.0dpi ﾓﾉｸﾛ", "page number is 1-based"},
        {DISPLAY_PAGETHUMBS, "ﾍﾟｰｼﾞ: 3 / 5", "2480X3508 300.0dpi ﾓﾉｸﾛ", "page thumbnails"},
        {DISPLAY_PAGELIST, "ﾍﾟｰｼﾞ: 3 / 5", "2480X3508 300.0dpi ﾓﾉｸﾛ", "page list"},
        {DISPLAY_FILELIST, "ﾍﾟｰｼﾞ数: 5", "", "file list leaves pane 2 empty"},
        {DISPLAY_FILETHUMBS, "ﾍﾟｰｼﾞ数: 5", "", "file thumbnails leave pane 2 empty"},
        {DISPLAY_WHOLEFILE, "ﾍﾟｰｼﾞ数: 5", "2480X3508 300.0dpi ﾓﾉｸﾛ", "whole file shows the size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const StatusTexts t = BuildStatusTexts(A4Page(c.mode));
        EXPECT_EQ(t.result, 0);
        EXPECT_EQ(t.panes[0], "doc&1.tif");
        EXPECT_EQ(t.panes[1], c.pane1);
        EXPECT_EQ(t.panes[2], c.pane2);
    }
}

TEST(StatusTextTest, MillimetreSizeWithFormAndZoom) {
    // A4 at 300 dpi: 2480 / 300 * 25.4 = 209.97 mm, 3508 / 300 * 25.4 = 297.01 mm, cut toward zero.
    StatusInput in = A4Page(DISPLAY_WHOLEPAGE);
    in.hasSizeMm = true;
    in.widthMm = 209.97;
    in.heightMm = 297.01;
    in.formName = "A4";
    in.zoom = 0.125;
    EXPECT_EQ(BuildStatusTexts(in).panes[2], "209mm X 297mm 300.0dpi ﾓﾉｸﾛ A4  - 12.5 %");

    // A zoom of zero means none: the dash and the blanks after the form name go with it.
    in.zoom = 0.0;
    EXPECT_EQ(BuildStatusTexts(in).panes[2], "209mm X 297mm 300.0dpi ﾓﾉｸﾛ A4");

    in.mode = DISPLAY_PAGELIST;  // no image window: the factor is never shown
    in.zoom = 2.0;
    EXPECT_EQ(BuildStatusTexts(in).panes[2], "209mm X 297mm 300.0dpi ﾓﾉｸﾛ A4");

    // The blank before the form name is written even when the name is empty, so this text ends in
    // a blank, unlike the one with a pixel size.
    in.formName.clear();
    in.bitsPerPixel = 24;
    EXPECT_EQ(BuildStatusTexts(in).panes[2], "209mm X 297mm 300.0dpi 1677万色 ");
}

TEST(StatusTextTest, NoRecordOrOtherModeClearsEveryPane) {
    StatusInput none = A4Page(DISPLAY_WHOLEPAGE);
    none.hasRecord = false;
    // These two inputs do have a record; the mode alone turns them away.
    StatusInput folders = A4Page(DISPLAY_FOLDERS);
    StatusInput subfolders = A4Page(DISPLAY_SUBFOLDERLIST);
    for (const StatusInput& in : {none, folders, subfolders}) {
        const StatusTexts t = BuildStatusTexts(in);
        EXPECT_EQ(t.result, -1);
        EXPECT_EQ(t.panes[0], "");
        EXPECT_EQ(t.panes[1], "");
        EXPECT_EQ(t.panes[2], "");
    }
}

TEST(StatusTextTest, DamagedSizesDoNotOverflow) {
    StatusInput in = A4Page(DISPLAY_WHOLEPAGE);
    in.path.clear();
    in.hasSizeMm = true;
    // No int can hold 1e300, and converting it would be undefined behaviour, so the width shows as
    // 0. The height of -3.9 is cut toward zero to -3.
    in.widthMm = 1e300;
    in.heightMm = -3.9;
    const StatusTexts t = BuildStatusTexts(in);
    EXPECT_EQ(t.panes[0], "");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the text open.
    EXPECT_EQ(t.panes[2].rfind("0mm X -3mm ", 0), 0u) << t.panes[2];
}

}  // namespace
