/*
 * Draws headers and footers onto a white bitmap in memory and counts dark pixels to see where they
 * landed. LayOut prepares the layout for the device as a print job would, the draw calls use the
 * positions it worked out, and DarkIn reads the bitmap back. The layout has to be complete before
 * anything is drawn, since text and rules take their places from its pixel fields.
 */
#include "display/print/print_dc.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "display/print/header_footer.h"
#include "tests/gui/gui_support.h"

namespace {

class PrintDcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        // Without a selected bitmap the memory device has nothing to draw on, so this comes before
        // the clearing.
        dc.SelectObject(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetTextForeground(*wxBLACK);
    }
    // Lays the sheet out on the memory device as printing does.
    wxFont LayOut(PrintLayout& layout) {
        // The order is fixed: the margins and resolution give the font, the font gives the text
        // metrics, and the sheet layout needs those for the line height.
        const PrintDeviceMetrics device = PrnDeviceMetricsOf(dc);
        EXPECT_EQ(PrnGetMetrics(&device, &layout), 0);
        const wxFont font = PrnMakeFont(layout, device.ppiY);
        layout.textMetrics = PrnTextMetricsOf(dc, font);
        EXPECT_EQ(PrnLayoutSheet(&device, &layout), 0);
        return font;
    }
    // Dark pixels in a rectangle of the sheet.
    int DarkIn(int x0, int y0, int x1, int y1) {
        // The bitmap is taken out of the device while its pixels are read and put back afterwards,
        // so that drawing can go on.
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        int n = 0;
        // Clamped to the image, so a rectangle reaching past the sheet counts what lies inside it.
        for (int y = std::max(0, y0); y < std::min(image.GetHeight(), y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(image.GetWidth(), x1); ++x)
                n += image.GetRed(x, y) < 128;
        }
        return n;
    }

    wxBitmap bitmap{800, 600, 24};
    wxMemoryDC dc;
};

TEST_F(PrintDcTest, HeaderAndFooterLandWhereTheGeometrySays) {
    PrintLayout l = PrintLayoutDefaults("x");
    l.nMarginL = l.nMarginR = 20;  // mm at the screen's resolution: a band on each side
    l.nMarginH = 5;
    l.nMarginF = 5;
    l.nPoints = 120;
    l.nHeader = 1;
    l.nLineHeader = 1;
    l.nFooter = 1;
    l.nLineFooter = 0;
    PrintLayoutSetText(l.szMetaH_L, "HEADER");
    PrintLayoutSetText(l.szMetaF_R, "FOOTER");
    const wxFont font = LayOut(l);
    ASSERT_GT(l.lineHeightPx, 0);
    ASSERT_GT(l.marginLeftPx, 0);

    EXPECT_EQ(PrnDrawHeader(dc, l, font), 0);
    // The results differ: 0 when text and rule are drawn, 2 when the rule is off, 1 when the whole
    // part is off.
    EXPECT_EQ(PrnDrawFooter(dc, l, font), 2) << "the footer has no rule";
    const int headerY = PrnHeaderFooterY(l, 1);
    const int footerY = PrnHeaderFooterY(l, 0);
    const int mid = l.originXPx + l.printableWidthPx / 2;
    EXPECT_GT(DarkIn(l.originXPx, headerY, mid, headerY + l.lineHeightPx), 0) << "header text at the left";
    EXPECT_EQ(DarkIn(0, headerY, l.originXPx, headerY + l.lineHeightPx), 0) << "nothing left of the margin";
    EXPECT_GT(DarkIn(mid, footerY, l.farXPx, footerY + l.lineHeightPx), 0) << "footer text at the right";
    EXPECT_EQ(DarkIn(l.farXPx + 1, footerY, 800, footerY + l.lineHeightPx), 0)
        << "nothing right of the margin";
    const int rule = PrnHeaderRuleY(l);
    // One pixel is allowed for the line's end point.
    EXPECT_GE(DarkIn(l.originXPx, rule, l.farXPx, rule + 1), l.farXPx - l.originXPx - 1)
        << "the rule, edge to edge";
    EXPECT_EQ(DarkIn(0, PrnFooterRuleY(l), 800, PrnFooterRuleY(l) + 1), 0);

    EXPECT_EQ(PrnDrawHeaderFooterPart(dc, l, font, 1, 3), -1);
}

TEST_F(PrintDcTest, SwitchedOffMeansNothingDrawn) {
    PrintLayout l = PrintLayoutDefaults("x");
    PrintLayoutSetText(l.szMetaH_M, "HEADER");
    PrintLayoutSetText(l.szMetaF_M, "FOOTER");
    l.nLineHeader = l.nLineFooter = 1;
    const wxFont font = LayOut(l);
    EXPECT_EQ(PrnDrawHeader(dc, l, font), 1);
    EXPECT_EQ(PrnDrawFooter(dc, l, font), 1);
    EXPECT_EQ(DarkIn(0, 0, 800, 600), 0);
}

}  // namespace
