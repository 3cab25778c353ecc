#include "display/print/print_geometry.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/forms/form_table.h"
#include "tests/support/page_records.h"

namespace {

// A4 on a 300-dpi printer that cannot print the outer 50 dots of each edge.
PrintDeviceMetrics A4At300WithOffset50() {
    PrintDeviceMetrics d;
    d.ppiX = d.ppiY = 300;
    d.paperWidthPx = 2480;
    d.paperHeightPx = 3508;
    d.offsetXPx = d.offsetYPx = 50;
    d.widthPx = 2480 - 100;
    d.heightPx = 3508 - 100;
    d.widthMm = 201;
    d.heightMm = 288;
    return d;
}

TEST(PrnGetMetrics, DotsPerMmAndMinimumMarginsRoundUp) {
    struct Case {
        int ppi;
        int offset;
        int dotsPerMm;
        int minMargin;
        const char* why;
    };
    const Case cases[] = {
        {300, 50, 11, 5, "50 / 11 is 4 with a remainder: 5 mm"},
        {300, 44, 11, 4, "44 / 11 is exactly 4 mm"},
        {600, 100, 23, 5, "600 dpi gives 23 dots per mm; 100 / 23 is 4 with a remainder"},
        {600, 0, 23, 0, "a printer that prints to the edge"},
        {254, 10, 10, 1, "254 dpi is 10 dots per mm exactly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrintDeviceMetrics d;
        d.ppiX = d.ppiY = c.ppi;
        d.widthPx = 2000;
        d.heightPx = 3000;
        d.paperWidthPx = 2000 + 2 * c.offset;
        d.paperHeightPx = 3000 + 2 * c.offset;
        d.offsetXPx = d.offsetYPx = c.offset;
        PrintLayout l;
        ASSERT_EQ(PrnGetMetrics(&d, &l), 0);
        EXPECT_EQ(l.dotsPerMmX, c.dotsPerMm);
        EXPECT_EQ(l.dotsPerMmY, c.dotsPerMm);
        EXPECT_EQ(l.minMarginL, c.minMargin);
        EXPECT_EQ(l.minMarginR, c.minMargin);
        EXPECT_EQ(l.minMarginT, c.minMargin);
        EXPECT_EQ(l.minMarginB, c.minMargin);
    }
}

TEST(PrnGetMetrics, KeepsTheDeviceCapabilitiesAndThePaper) {
    const PrintDeviceMetrics d = A4At300WithOffset50();
    PrintLayout l;
    ASSERT_EQ(PrnGetMetrics(&d, &l), 0);
    EXPECT_EQ(l.deviceCaps[kCapHorzSize], 201);
    EXPECT_EQ(l.deviceCaps[kCapVertSize], 288);
    EXPECT_EQ(l.deviceCaps[kCapHorzRes], 2380);
    EXPECT_EQ(l.deviceCaps[kCapVertRes], 3408);
    EXPECT_EQ(l.deviceCaps[kCapLogPixelsX], 300);
    EXPECT_EQ(l.deviceCaps[kCapLogPixelsY], 300);
    EXPECT_EQ(l.physWidthPx, 2480);
    EXPECT_EQ(l.physHeightPx, 3508);
    EXPECT_EQ(l.offsetXPx, 50);
    EXPECT_EQ(l.offsetYPx, 50);
}

TEST(PrnGetMetrics, ADeviceWithoutPaperOrResolution) {
    // A screen: no paper around the drawing area, so nothing is unprintable.
    PrintDeviceMetrics screen;
    screen.ppiX = screen.ppiY = 96;
    screen.widthPx = 1280;
    screen.heightPx = 1024;
    PrintLayout l;
    l.minMarginL = 7;
    ASSERT_EQ(PrnGetMetrics(&screen, &l), 0);
    EXPECT_EQ(l.physWidthPx, 1280);
    EXPECT_EQ(l.offsetXPx, 0);
    EXPECT_EQ(l.minMarginL, 0);
    // No pixels per inch: no dots per mm, and the minimum margins stay as they were.
    PrintDeviceMetrics blind = A4At300WithOffset50();
    blind.ppiX = 0;
    l.minMarginL = 7;
    ASSERT_EQ(PrnGetMetrics(&blind, &l), 0);
    EXPECT_EQ(l.dotsPerMmX, 0);
    EXPECT_EQ(l.minMarginL, 7);

    EXPECT_EQ(PrnGetMetrics(nullptr, &l), -1);
    EXPECT_EQ(PrnGetMetrics(&screen, nullptr), -2);
}

TEST(PrnLayoutSheet, BandsLessTheUnprintableMargins) {
    const PrintDeviceMetrics d = A4At300WithOffset50();
    PrintLayout l;
    l.nMarginL = 10;
    l.nMarginR = 10;
    l.nMarginT = 10;
    l.nMarginB = 10;
    l.nMarginH = 8;
    l.nMarginF = 3;
    l.textMetrics.height = 40;
    l.textMetrics.externalLeading = 2;
    l.textMetrics.aveCharWidth = 20;
    ASSERT_EQ(PrnGetMetrics(&d, &l), 0);
    ASSERT_EQ(PrnLayoutSheet(&d, &l), 0);
    // (10 mm less 5 unprintable) x 11 dots per mm.
    EXPECT_EQ(l.marginLeftPx, 55);
    EXPECT_EQ(l.marginRightPx, 55);
    EXPECT_EQ(l.marginTopPx, 55);
    EXPECT_EQ(l.marginBottomPx, 55);
    EXPECT_EQ(l.headerBandPx, 33) << "(8 - 5) x 11";
    EXPECT_EQ(l.footerBandPx, 0) << "3 mm lies inside the unprintable 5";
    EXPECT_EQ(l.printableWidthPx, 2380 - 110);
    EXPECT_EQ(l.printableHeightPx, 3408 - 110);
    EXPECT_EQ(l.originXPx, 55);
    EXPECT_EQ(l.originYPx, 55);
    EXPECT_EQ(l.farXPx, 2325);
    EXPECT_EQ(l.farYPx, 3353);
    EXPECT_EQ(l.lineHeightPx, 42);
    EXPECT_EQ(l.charsPerLine, 2270 / 20);
    EXPECT_EQ(l.linesPerPage, 3298 / 42);

    // A margin inside the unprintable edge gives no band.
    l.nMarginL = 3;
    ASSERT_EQ(PrnLayoutSheet(&d, &l), 0);
    EXPECT_EQ(l.marginLeftPx, 0);

    // No font metrics: no characters per line and no lines.
    l.textMetrics = PrintTextMetrics{};
    ASSERT_EQ(PrnLayoutSheet(&d, &l), 0);
    EXPECT_EQ(l.charsPerLine, 0);
    EXPECT_EQ(l.linesPerPage, 0);
}

TEST(PrnImageSizeMm, EachResolutionUnit) {
    struct Case {
        int unit;
        double res;
        int devicePpi;
        int rc;
        double mm;
        const char* why;
    };
    const Case cases[] = {
        {2, 254, 600, 0, 100.0, "1000 pixels at 254 per inch"},
        {3, 100, 600, 0, 100.0, "1000 pixels at 100 per cm"},
        {4, 10, 600, 0, 100.0, "1000 pixels at 10 per mm"},
        {1, 10, 600, 0, 2540.0, "no unit: pixels over the resolution, read as per inch"},
        {1, 0.5, 600, 0, 1000 * 25.4 / 600, "no unit, a resolution below 1: one pixel per printer dot"},
        {1, 0, 300, 0, 1000 * 25.4 / 300, "no unit, resolution 0: one pixel per printer dot"},
        {5, 10000, 600, 0, 100.0, "1000 pixels at 10000 per metre"},
        {0, 300, 600, 0, 1000 * 25.4 / 600, "an unknown unit: one pixel per printer dot"},
        {2, 0, 600, 0, 1000 * 25.4 / 600, "resolution 0: one pixel per printer dot"},
        {2, 0.000001, 300, 0, 1000 * 25.4 / 300, "a resolution below 0.00001 counts as none"},
        {2, 0, 0, -3, 0, "neither a resolution nor a device resolution"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrintLayout l;
        l.imageWidth = l.imageHeight = 1000;
        l.resUnit = c.unit;
        l.xRes = l.yRes = c.res;
        l.deviceCaps[kCapLogPixelsX] = l.deviceCaps[kCapLogPixelsY] = c.devicePpi;
        ASSERT_EQ(PrnImageSizeMm(&l), c.rc);
        if (c.rc != 0) continue;
        EXPECT_NEAR(l.imageWidthMm, c.mm, 1e-9);
        EXPECT_NEAR(l.imageHeightMm, c.mm, 1e-9);
    }
    PrintLayout empty;
    EXPECT_EQ(PrnImageSizeMm(&empty), -3) << "an image without pixels has no size";
    EXPECT_EQ(PrnImageSizeMm(nullptr), -1);
}

// A printable area of 200 x 287 mm at 600 dpi with 10 mm margins all round.
PrintLayout SheetWith10mmMargins(int widthPx, int heightPx, double resPerInch) {
    PrintLayout l;
    l.deviceCaps[kCapHorzSize] = 200;
    l.deviceCaps[kCapVertSize] = 287;
    l.deviceCaps[kCapLogPixelsX] = l.deviceCaps[kCapLogPixelsY] = 600;
    l.nMarginL = l.nMarginR = l.nMarginT = l.nMarginB = 10;
    l.imageWidth = widthPx;
    l.imageHeight = heightPx;
    l.resUnit = 2;
    l.xRes = l.yRes = resPerInch;
    return l;
}

int Px(double mm) {
    return static_cast<int>(mm * 600 / 25.4);
}

TEST(PrnPlaceImage, AnImageThatFitsPrintsAtActualSizeOrEnlarged) {
    PrintLayout l = SheetWith10mmMargins(1000, 1000, 254);  // 100 x 100 mm
    ASSERT_EQ(PrnPlaceImage(&l), 0);
    EXPECT_EQ(l.placement, kPlacedActualSize);
    EXPECT_DOUBLE_EQ(l.availWidthMm, 180);
    EXPECT_DOUBLE_EQ(l.availHeightMm, 267);
    EXPECT_DOUBLE_EQ(l.placedWidthMm, 100);
    EXPECT_EQ(l.placedWidthPx, 2362) << "100 mm at 600 dpi, truncated";
    EXPECT_EQ(l.placedHeightPx, 2362);
    // Centred on the whole printable width: (180 - 100 + 10 + 10) / 2.
    EXPECT_DOUBLE_EQ(l.placedXMm, 50);
    EXPECT_DOUBLE_EQ(l.placedYMm, 93.5);
    EXPECT_EQ(l.placedXPx, Px(50));
    EXPECT_EQ(l.placedYPx, Px(93.5));

    l.nExpand = 1;
    ASSERT_EQ(PrnPlaceImage(&l), 0);
    EXPECT_EQ(l.placement, kPlacedEnlarged);
    // The smaller of 180/100 and 267/100.
    EXPECT_DOUBLE_EQ(l.placedWidthMm, 180);
    EXPECT_DOUBLE_EQ(l.placedHeightMm, 180);
    EXPECT_DOUBLE_EQ(l.placedXMm, 10);
    EXPECT_DOUBLE_EQ(l.placedYMm, 53.5);
}

TEST(PrnPlaceImage, AnImageTooLargeIsShrunk) {
    PrintLayout l = SheetWith10mmMargins(4000, 1000, 254);  // 400 x 100 mm
    ASSERT_EQ(PrnPlaceImage(&l), 0);
    EXPECT_EQ(l.placement, kPlacedShrunk);
    EXPECT_DOUBLE_EQ(l.placedWidthMm, 180) << "shrunk by 180 / 400";
    EXPECT_DOUBLE_EQ(l.placedHeightMm, 45);
}

TEST(PrnPlaceImage, AlignmentMeansWhatTheDialogStores) {
    struct Case {
        int hor;
        int ver;
        double xMm;
        double yMm;
        const char* why;
    };
    // A 100 x 100 mm image in 180 x 267 mm inside 10 mm margins.
    const Case cases[] = {
        {kLayoutAlignCentre, kLayoutAlignCentre, 50, 93.5,
         "0 in both lists is centred (a stored file says so)"},
        {kLayoutAlignLeft, kLayoutAlignTop, 10, 10, "1: left and top, at the margins"},
        {kLayoutAlignRight, kLayoutAlignBottom, 90, 177, "2: right and bottom, ending at the margins"},
        {7, -1, 50, 93.5, "any other value centres"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrintLayout l = SheetWith10mmMargins(1000, 1000, 254);
        l.nAlignHor = c.hor;
        l.nAlignVer = c.ver;
        ASSERT_EQ(PrnPlaceImage(&l), 0);
        EXPECT_DOUBLE_EQ(l.placedXMm, c.xMm);
        EXPECT_DOUBLE_EQ(l.placedYMm, c.yMm);
    }
}

// Landscape A4 (287 x 200 mm printable) with margins left 10, right 20, top 30, bottom 40,
// aligned left and top, for an image of those pixels at xRes x yRes dpi.
PrintLayout LandscapeSheetWithUnevenMargins(int widthPx, int heightPx, double xRes, double yRes) {
    PrintLayout l = SheetWith10mmMargins(widthPx, heightPx, xRes);
    l.yRes = yRes;
    l.deviceCaps[kCapHorzSize] = 287;
    l.deviceCaps[kCapVertSize] = 200;
    l.nMarginL = 10;
    l.nMarginR = 20;
    l.nMarginT = 30;
    l.nMarginB = 40;
    l.nAlignHor = kLayoutAlignLeft;
    l.nAlignVer = kLayoutAlignTop;
    l.devMode.orientation = kDmOrientLandscape;
    return l;
}

TEST(PrnPlaceImage, ALandscapeImageOnLandscapePaperTurnsTheMargins) {
    // A 100 x 50 mm image.
    PrintLayout l = LandscapeSheetWithUnevenMargins(1000, 500, 254, 254);
    l.nMarginH = 5;
    ASSERT_EQ(PrnPlaceImage(&l), 0);
    // Placed as with margins 30/40/20/10; left becomes bottom, top becomes left.
    EXPECT_DOUBLE_EQ(l.availWidthMm, 287 - 70);
    EXPECT_DOUBLE_EQ(l.availHeightMm, 200 - 30);
    EXPECT_DOUBLE_EQ(l.placedXMm, 30);
    EXPECT_DOUBLE_EQ(l.placedYMm, 170 - 50 + 20);
    // The layout itself is as it was.
    EXPECT_EQ(l.nMarginL, 10);
    EXPECT_EQ(l.nMarginR, 20);
    EXPECT_EQ(l.nMarginT, 30);
    EXPECT_EQ(l.nMarginB, 40);
    EXPECT_EQ(l.nMarginH, 5);
    EXPECT_EQ(l.nAlignHor, kLayoutAlignLeft);
    EXPECT_EQ(l.nAlignVer, kLayoutAlignTop);

    // The same on portrait paper is not turned.
    l.devMode.orientation = kDmOrientPortrait;
    ASSERT_EQ(PrnPlaceImage(&l), 0);
    EXPECT_DOUBLE_EQ(l.placedXMm, 10);
    EXPECT_DOUBLE_EQ(l.placedYMm, 30);
}

TEST(PrnPlaceImage, AFaxPageWiderInPixelsIsPortraitOnLandscapePaper) {
    // A standard fax page, 1728 x 1100 pixels at 204 x 98 dpi: 215.2 x 285.1 mm, a portrait
    // page. On landscape paper it keeps the margins as they are: shrunk to the 130 mm between
    // top and bottom, aligned left and top.
    PrintLayout l = LandscapeSheetWithUnevenMargins(1728, 1100, 204, 98);
    ASSERT_EQ(PrnPlaceImage(&l), 0);
    EXPECT_DOUBLE_EQ(l.availWidthMm, 287 - 30);
    EXPECT_DOUBLE_EQ(l.availHeightMm, 200 - 70);
    EXPECT_DOUBLE_EQ(l.placedXMm, 10);
    EXPECT_DOUBLE_EQ(l.placedYMm, 30);
    EXPECT_NEAR(l.placedHeightMm, 130, 1e-9);
    EXPECT_NEAR(l.placedWidthMm, 130 * (1728 / 204.0) / (1100 / 98.0), 1e-9) << "its own proportions in mm";
}

// A page without an absolute unit is placed at the size its resolutions give read as per
// inch, in the shape they give: not its resolution read as per mm, nor the lists' fax factors.
TEST(PrnPlaceImage, APageWithoutAnAbsoluteUnitPrintsAtItsSizePerInch) {
    struct Case {
        int width;
        int height;
        double xRes;
        double yRes;
        bool landscapePaper;
        double placedWidthMm;
        double placedHeightMm;
        const char* why;
    };
    const Case cases[] = {
        {1500, 1000, 72, 72, true, 267, 178, "529 x 353 mm: shrunk to the 267 mm width of landscape paper"},
        {1000, 1500, 72, 72, false, 178, 267,
         "the same, taller: shrunk to the 267 mm height of portrait paper"},
        {150, 100, 72, 72, false, 150 / 72.0 * 25.4, 100 / 72.0 * 25.4, "a small picture at actual size"},
        {1728, 1100, 204, 98, false, 180, 180 * (1100 / 98.0) / (1728 / 204.0),
         "a standard fax: 215 x 285 mm, shrunk to the width"},
        {1728, 2200, 204, 196, false, 180, 180 * (2200 / 196.0) / (1728 / 204.0), "a fine fax likewise"},
        {600, 300, 0, 0, false, 25.4, 12.7, "no resolution: one pixel per printer dot"},
        {600, 300, 0.5, 0.5, false, 25.4, 12.7, "a resolution below 1: one pixel per printer dot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrintLayout l = SheetWith10mmMargins(c.width, c.height, c.xRes);
        l.resUnit = 1;
        l.yRes = c.yRes;
        if (c.landscapePaper) {
            l.deviceCaps[kCapHorzSize] = 287;
            l.deviceCaps[kCapVertSize] = 200;
            l.devMode.orientation = kDmOrientLandscape;
        }
        ASSERT_EQ(PrnPlaceImage(&l), 0);
        EXPECT_NEAR(l.placedWidthMm, c.placedWidthMm, 1e-6);
        EXPECT_NEAR(l.placedHeightMm, c.placedHeightMm, 1e-6);
    }
}

TEST(PrnPlaceImage, NoImageOrNoRoomIsACode) {
    PrintLayout noRoom = SheetWith10mmMargins(1000, 1000, 254);
    noRoom.nMarginL = noRoom.nMarginR = 100;
    EXPECT_EQ(PrnPlaceImage(&noRoom), -4);
    EXPECT_EQ(noRoom.nMarginL, 100);
    PrintLayout noImage = SheetWith10mmMargins(0, 0, 254);
    EXPECT_EQ(PrnPlaceImage(&noImage), -3);
    EXPECT_EQ(PrnPlaceImage(nullptr), -1);
    // A page with resolution 0 prints one pixel per printer dot: 600 pixels are an inch.
    PrintLayout dots = SheetWith10mmMargins(600, 600, 0);
    ASSERT_EQ(PrnPlaceImage(&dots), 0);
    EXPECT_EQ(dots.placedWidthPx, 600);
}

// A4 at 300 dpi, portrait or landscape, with the whole paper printable.
PrintDeviceMetrics A4At300(bool landscape) {
    PrintDeviceMetrics d;
    d.ppiX = d.ppiY = 300;
    d.widthPx = d.paperWidthPx = landscape ? 3508 : 2480;
    d.heightPx = d.paperHeightPx = landscape ? 2480 : 3508;
    d.widthMm = landscape ? 297 : 210;
    d.heightMm = landscape ? 210 : 297;
    return d;
}

TEST(PrnSheetTurn, APageOfTheOtherShapeThanThePaperTurnsTheSheet) {
    struct Case {
        int32_t nDifDir, width, height, rotation;
        bool landscapePaper;
        int turn;
        const char* why;
    };
    const Case cases[] = {
        {0, 1240, 1754, 0, false, kPrnSheetAsIs, "portrait page, portrait paper"},
        {0, 1754, 1240, 0, false, kPrnSheetTopLeft, "landscape page on portrait paper: as landscape paper"},
        {0, 1754, 1240, 90, false, kPrnSheetAsIs, "landscape page shown turned a quarter is portrait"},
        {0, 1754, 1240, 270, false, kPrnSheetAsIs, "three quarters likewise"},
        {0, 1754, 1240, 180, false, kPrnSheetTopLeft, "half a turn keeps it landscape"},
        {0, 1240, 1754, 90, false, kPrnSheetTopLeft, "portrait page shown turned a quarter is landscape"},
        {0, 1240, 1754, 0, true, kPrnSheetTopRight, "portrait page on landscape paper: as portrait paper"},
        {0, 1754, 1240, 0, true, kPrnSheetAsIs, "landscape page, landscape paper"},
        {0, 1500, 1500, 0, false, kPrnSheetAsIs, "a square page fits either paper alike"},
        {0, 1500, 1500, 0, true, kPrnSheetAsIs, "a square page on landscape paper"},
        {1, 1754, 1240, 0, false, kPrnSheetAsIs, "nDifDir 1: the page is fitted to the paper as it is"},
        {1, 1240, 1754, 0, true, kPrnSheetAsIs, "nDifDir 1 on landscape paper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PrnSheetTurn(c.nDifDir, c.width, c.height, c.rotation, A4At300(c.landscapePaper)), c.turn);
    }
}

TEST(PrnSheetTurn, AFaxPageTurnsByItsSizeInMmNotItsPixels) {
    struct Case {
        PageRecord page;
        int32_t rotation;
        bool landscapePaper;
        int turn;
        const char* why;
    };
    // Standard and fine fax pages, 215.2 x 285.1 mm both.
    const PageRecord standard = SizedPage(1728, 1100, 2, 204, 98);
    const PageRecord fine = SizedPage(1728, 2200, 2, 204, 196);
    const PageRecord noResolution = SizedPage(1728, 1100, 0, 204, 98);
    // Without an absolute unit: the faxes by their resolutions read as per inch, as above; a
    // picture of 1500 x 1000 at 72 x 72, 529 x 353 mm (the lists' mm are 160 x 213).
    const PageRecord standardNoUnit = SizedPage(1728, 1100, 1, 204, 98);
    const PageRecord fineNoUnit = SizedPage(1728, 2200, 1, 204, 196);
    const PageRecord wideNoUnit = SizedPage(1500, 1000, 1, 72, 72);
    const PageRecord wideNoUnitNoResolution = SizedPage(1500, 1000, 1, 0, 0);
    const Case cases[] = {
        {standardNoUnit, 0, false, kPrnSheetAsIs, "standard fax without a unit on portrait paper"},
        {standardNoUnit, 0, true, kPrnSheetTopRight, "standard fax without a unit on landscape paper"},
        {fineNoUnit, 0, true, kPrnSheetTopRight, "fine fax without a unit on landscape paper"},
        {wideNoUnit, 0, false, kPrnSheetTopLeft, "a wide picture without a unit on portrait paper"},
        {wideNoUnit, 0, true, kPrnSheetAsIs, "a wide picture without a unit on landscape paper"},
        {wideNoUnit, 90, true, kPrnSheetTopRight, "shown turned a quarter it is tall"},
        {wideNoUnitNoResolution, 0, false, kPrnSheetTopLeft, "without a unit or a resolution: by its pixels"},
        {standard, 0, false, kPrnSheetAsIs, "standard fax on portrait paper: upright as it is"},
        {standard, 0, true, kPrnSheetTopRight, "standard fax on landscape paper: turned back to portrait"},
        {standard, 90, false, kPrnSheetTopLeft, "shown a quarter turned it lies landscape"},
        {fine, 0, false, kPrnSheetAsIs, "fine fax on portrait paper"},
        {fine, 0, true, kPrnSheetTopRight, "fine fax on landscape paper"},
        {noResolution, 0, false, kPrnSheetTopLeft, "without a resolution its pixels say landscape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const PageShape shape = CFormTable::PageShapeOf(c.page);
        EXPECT_EQ(PrnSheetTurn(0, shape.width, shape.height, c.rotation, A4At300(c.landscapePaper)), c.turn);
    }
}

TEST(PrnSheetTurn, ThePaperNotTheArea) {
    // A printable area wider than tall on portrait paper (a printer with deep top and bottom
    // borders) is still portrait paper; without paper the printable area decides.
    PrintDeviceMetrics d = A4At300(false);
    d.heightPx = 2000;
    d.offsetYPx = 754;
    EXPECT_EQ(PrnSheetTurn(0, 1754, 1240, 0, d), kPrnSheetTopLeft);
    EXPECT_EQ(PrnSheetTurn(0, 1240, 1754, 0, d), kPrnSheetAsIs);
    d.paperWidthPx = d.paperHeightPx = 0;
    EXPECT_EQ(PrnSheetTurn(0, 1240, 1754, 0, d), kPrnSheetTopRight);
}

TEST(PrnTurnedDevice, ThePaperTurnedAQuarterMapsBackOntoThePaper) {
    // Portrait A4 at 300 dpi whose printer cannot print 40 dots on the left, 100 on the
    // right, 60 at the top and 80 at the bottom; landscape A4 likewise.
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape paper" : "portrait paper");
        PrintDeviceMetrics d = A4At300(landscape);
        d.offsetXPx = 40;
        d.offsetYPx = 60;
        d.widthPx = d.paperWidthPx - 140;
        d.heightPx = d.paperHeightPx - 140;
        const int turn = landscape ? kPrnSheetTopRight : kPrnSheetTopLeft;
        const PrintDeviceMetrics t = PrnTurnedDevice(d, turn);
        EXPECT_EQ(t.paperWidthPx, d.paperHeightPx);
        EXPECT_EQ(t.paperHeightPx, d.paperWidthPx);
        EXPECT_EQ(t.widthPx, d.heightPx);
        EXPECT_EQ(t.heightPx, d.widthPx);
        EXPECT_EQ(t.widthMm, d.heightMm);
        EXPECT_EQ(t.heightMm, d.widthMm);
        const PrnSheetMatrix m = PrnSheetTransform(d, turn);
        const auto at = [&m](double u, double v) {
            return std::pair<double, double>(m.xx * u + m.xy * v + m.x0, m.yx * u + m.yy * v + m.y0);
        };
        using P = std::pair<double, double>;
        // The turned layout's top left corner: the paper's bottom left corner when the top lies
        // along the left edge, its top right corner when along the right edge.
        const P paperTopLeft = at(-t.offsetXPx, -t.offsetYPx);
        const P paperTopRight = at(t.paperWidthPx - t.offsetXPx, -t.offsetYPx);
        const double left = -d.offsetXPx;
        const double top = -d.offsetYPx;
        const double right = d.paperWidthPx - d.offsetXPx;
        const double bottom = d.paperHeightPx - d.offsetYPx;
        if (turn == kPrnSheetTopLeft) {
            EXPECT_EQ(paperTopLeft, P(left, bottom));
            EXPECT_EQ(paperTopRight, P(left, top));
        } else {
            EXPECT_EQ(paperTopLeft, P(right, top));
            EXPECT_EQ(paperTopRight, P(right, bottom));
        }
        // The turned printable area covers the printable area exactly.
        const P corners[] = {at(0, 0), at(t.widthPx, 0), at(0, t.heightPx), at(t.widthPx, t.heightPx)};
        for (const P& c : corners) {
            EXPECT_TRUE(c.first == 0 || c.first == d.widthPx) << c.first;
            EXPECT_TRUE(c.second == 0 || c.second == d.heightPx) << c.second;
        }
        // The printer's unprintable borders follow their edges: the turned top is the
        // left (or right) border, and so on round.
        PrintLayout real;
        PrintLayout turned;
        ASSERT_EQ(PrnGetMetrics(&d, &real), 0);
        ASSERT_EQ(PrnGetMetrics(&t, &turned), 0);
        if (turn == kPrnSheetTopLeft) {
            EXPECT_EQ(turned.minMarginT, real.minMarginL);
            EXPECT_EQ(turned.minMarginR, real.minMarginT);
            EXPECT_EQ(turned.minMarginB, real.minMarginR);
            EXPECT_EQ(turned.minMarginL, real.minMarginB);
        } else {
            EXPECT_EQ(turned.minMarginT, real.minMarginR);
            EXPECT_EQ(turned.minMarginR, real.minMarginB);
            EXPECT_EQ(turned.minMarginB, real.minMarginL);
            EXPECT_EQ(turned.minMarginL, real.minMarginT);
        }
    }
}

TEST(PrnTurnedDevice, AsIsChangesNothing) {
    const PrintDeviceMetrics d = A4At300WithOffset50();
    const PrintDeviceMetrics t = PrnTurnedDevice(d, kPrnSheetAsIs);
    EXPECT_EQ(t.widthPx, d.widthPx);
    EXPECT_EQ(t.heightPx, d.heightPx);
    EXPECT_EQ(t.offsetXPx, d.offsetXPx);
    EXPECT_EQ(t.offsetYPx, d.offsetYPx);
    const PrnSheetMatrix m = PrnSheetTransform(d, kPrnSheetAsIs);
    EXPECT_EQ(m.xx, 1);
    EXPECT_EQ(m.yy, 1);
    EXPECT_EQ(m.xy, 0);
    EXPECT_EQ(m.yx, 0);
    EXPECT_EQ(m.x0, 0);
    EXPECT_EQ(m.y0, 0);
}

TEST(PrnTurnedDevice, ALandscapePageFillsTheTurnedPaperInsteadOfHalfOfIt) {
    // An A4 landscape page of 2970 x 2100 pixels at 100 per cm (297 x 210 mm) on portrait
    // A4 at 300 dpi: 297 mm are 3507.9 dots, 210 mm 2480.3.
    PrintLayout asIs = PrintLayoutDefaults("t");
    const PrintDeviceMetrics portrait = A4At300(false);
    ASSERT_EQ(PrnGetMetrics(&portrait, &asIs), 0);
    asIs.imageWidth = 2970;
    asIs.imageHeight = 2100;
    asIs.resUnit = 3;
    asIs.xRes = asIs.yRes = 100;
    PrintLayout turned = asIs;
    ASSERT_EQ(PrnPlaceImage(&asIs), 0);
    EXPECT_EQ(asIs.placement, kPlacedShrunk);
    EXPECT_EQ(asIs.placedWidthPx, 2480);
    EXPECT_EQ(asIs.placedHeightPx, 1753) << "210 x 148.5 mm: half the sheet";

    const PrintDeviceMetrics t = PrnTurnedDevice(portrait, kPrnSheetTopLeft);
    ASSERT_EQ(PrnGetMetrics(&t, &turned), 0);
    ASSERT_EQ(PrnPlaceImage(&turned), 0);
    EXPECT_EQ(turned.placement, kPlacedActualSize);
    EXPECT_EQ(turned.placedWidthPx, 3507);
    EXPECT_EQ(turned.placedHeightPx, 2480);
}

}  // namespace

namespace {

// A4 at 300 dpi as GTK gives every job: the whole paper printable.
PrintDeviceMetrics WholeA4At300(bool landscape) {
    PrintDeviceMetrics d;
    d.ppiX = d.ppiY = 300;
    d.widthPx = d.paperWidthPx = landscape ? 3508 : 2480;
    d.heightPx = d.paperHeightPx = landscape ? 2480 : 3508;
    d.widthMm = landscape ? 297 : 210;
    d.heightMm = landscape ? 210 : 297;
    return d;
}

}  // namespace

TEST(PrnApplyBorder, ThePrintableAreaIsThePaperLessThePrintersBorder) {
    PrintDeviceMetrics d = WholeA4At300(false);
    // 12, 24, 36 and 48 points: 50, 100, 150 and 200 dots at 300 dpi.
    PrnApplyBorder(d, PrnBorder{12, 24, 36, 48});
    EXPECT_EQ(d.offsetXPx, 50);
    EXPECT_EQ(d.offsetYPx, 100);
    EXPECT_EQ(d.widthPx, 2480 - 50 - 150);
    EXPECT_EQ(d.heightPx, 3508 - 100 - 200);
    EXPECT_EQ(d.widthMm, 193);
    EXPECT_EQ(d.heightMm, 271);
    EXPECT_EQ(d.paperWidthPx, 2480);
    EXPECT_EQ(d.paperHeightPx, 3508);
    PrintLayout l;
    ASSERT_EQ(PrnGetMetrics(&d, &l), 0);
    EXPECT_EQ(l.minMarginL, 5) << "50 dots at 11 a mm";
    EXPECT_EQ(l.minMarginT, 10) << "100 dots at 11 a mm";
    EXPECT_EQ(l.minMarginR, 14);
    EXPECT_EQ(l.minMarginB, 19);

    struct Case {
        PrintDeviceMetrics device;
        PrnBorder border;
        const char* why;
    };
    PrintDeviceMetrics screen = WholeA4At300(false);
    screen.paperWidthPx = screen.paperHeightPx = 0;
    const Case unchanged[] = {
        {screen, PrnBorder{12, 12, 12, 12}, "no paper: a screen"},
        {WholeA4At300(false), PrnBorder{300, 12, 300, 12}, "a border wider than the paper"},
        {WholeA4At300(false), PrnBorder{}, "a printer that prints to the edge"},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.why);
        PrintDeviceMetrics got = c.device;
        PrnApplyBorder(got, c.border);
        EXPECT_EQ(got.offsetXPx, c.device.offsetXPx);
        EXPECT_EQ(got.offsetYPx, c.device.offsetYPx);
        EXPECT_EQ(got.widthPx, c.device.widthPx);
        EXPECT_EQ(got.heightPx, c.device.heightPx);
    }
}

TEST(PrnBorderOnPage, ATurnedPageHasThePapersBorderWhereThePaperHasIt) {
    // The paper's border, another on each side; a page turned onto the paper must have the
    // printable area the paper has, as the turned device (PrnTurnedDevice) sees it.
    const PrnBorder paper{12, 24, 36, 48};
    PrintDeviceMetrics portrait = WholeA4At300(false);
    PrnApplyBorder(portrait, paper);
    for (int angle : {kPrnSheetTopLeft, kPrnSheetTopRight}) {
        SCOPED_TRACE(angle);
        PrintDeviceMetrics page = WholeA4At300(true);
        PrnApplyBorder(page, PrnBorderOnPage(paper, angle));
        const PrintDeviceMetrics expected = PrnTurnedDevice(portrait, angle);
        EXPECT_EQ(page.offsetXPx, expected.offsetXPx);
        EXPECT_EQ(page.offsetYPx, expected.offsetYPx);
        EXPECT_EQ(page.widthPx, expected.widthPx);
        EXPECT_EQ(page.heightPx, expected.heightPx);
    }
    // Upside down and as it is.
    const PrnBorder reversed = PrnBorderOnPage(paper, 180);
    EXPECT_EQ(reversed.left, paper.right);
    EXPECT_EQ(reversed.top, paper.bottom);
    EXPECT_EQ(reversed.right, paper.left);
    EXPECT_EQ(reversed.bottom, paper.top);
    const PrnBorder same = PrnBorderOnPage(paper, kPrnSheetAsIs);
    EXPECT_EQ(same.left, paper.left);
    EXPECT_EQ(same.top, paper.top);
    EXPECT_EQ(same.right, paper.right);
    EXPECT_EQ(same.bottom, paper.bottom);
}

TEST(PrnPaperBorder, APreviewsPrintableAreaIsItsPaperLessThePrintersBorderForThatPaper) {
    // The printer's A4 border: 6, 9, 12 and 15 mm in from the left, bottom, right and top edge
    // of the paper in portrait, beside a Letter size with another border.
    const std::vector<PrnMediaBorder> media = {
        {21590, 27940, 1000, 1000, 1000, 1000},
        {21000, 29700, 600, 900, 1200, 1500},
    };
    struct Case {
        bool landscape;
        int left;  // the page's printable area at 300 dpi: 6 mm is 70.9 dots, 9 mm 106.3
        int top;
        int width;
        int height;
        const char* why;
    };
    const Case cases[] = {
        // 2480 - 71 - 142 (12 mm) wide, 3508 - 177 (15 mm) - 106 high.
        {false, 71, 177, 2267, 3225, "portrait: the border as the paper has it"},
        // The page's left edge is the paper's bottom, its top the paper's left.
        {true, 106, 71, 3508 - 106 - 177, 2480 - 71 - 142, "landscape: turned as a landscape job lies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrintDeviceMetrics d = WholeA4At300(c.landscape);
        PrnBorder border;
        ASSERT_TRUE(PrnPaperBorder(media, d, border));
        PrnApplyBorder(d, border);
        EXPECT_EQ(d.offsetXPx, c.left);
        EXPECT_EQ(d.offsetYPx, c.top);
        EXPECT_EQ(d.widthPx, c.width);
        EXPECT_EQ(d.heightPx, c.height);
    }

    PrnBorder untouched{1, 2, 3, 4};
    PrintDeviceMetrics screen = WholeA4At300(false);
    screen.paperWidthPx = screen.paperHeightPx = 0;
    EXPECT_FALSE(PrnPaperBorder(media, screen, untouched)) << "no paper: a screen";
    PrintDeviceMetrics a3 = WholeA4At300(false);
    a3.paperWidthPx = 3508;
    a3.paperHeightPx = 4961;
    EXPECT_FALSE(PrnPaperBorder(media, a3, untouched)) << "a paper the printer does not list";
    EXPECT_FALSE(PrnPaperBorder({}, WholeA4At300(false), untouched)) << "a printer that tells no sizes";
    EXPECT_EQ(untouched.left, 1);
    // A hundredth of a millimetre is 72 / 2540 of a point.
    const PrnBorder points = PrnBorderPoints(PrnMediaBorder{21000, 29700, 2540, 1270, 0, 635});
    EXPECT_DOUBLE_EQ(points.left, 72);
    EXPECT_DOUBLE_EQ(points.bottom, 36);
    EXPECT_DOUBLE_EQ(points.right, 0);
    EXPECT_DOUBLE_EQ(points.top, 18);
}
