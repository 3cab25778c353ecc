// Shrinking bilevel pages: thin strokes stay visible where an area average would fade them,
// paper stays white, and either polarity of the page's palette gives black strokes.
#include "core/imaging/bilevel_shrink.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/imaging/dib.h"
#include "core/imaging/page_scale.h"
#include "platform/gdi.h"
#include "tests/core/imaging/bilevel_fixture.h"

namespace {

using imaging_test::Bilevel;

// Rows are stored bottom-up, so y counted from the top is turned round: with 100 rows, y = 50
// reads stored row 49. The result is the stored byte, a palette index, and the offset holds only
// for 8-bit records.
int GreyAt(const PageRecord& r, int x, int y) {
    return r.bits[int64_t(r.height - 1 - y) * r.rowBytes + x];
}

TEST(BilevelShrink, OnePixelLinesStayAtLeastHalfDark) {
    for (int ink : {0, 1}) {
        SCOPED_TRACE(ink ? "white is zero" : "black is zero");
        Bilevel page(1600, 1600, ink);
        for (int x = 0; x < 1600; ++x) page.Ink(x, 805);  // a hairline across
        for (int y = 0; y < 1600; ++y) page.Ink(333, y);  // and one down
        page.Ink(1200, 200);                              // a speck
        PageRecord out;
        ASSERT_EQ(BilevelShrink(&page.rec, &out, 100, 100), 0);
        EXPECT_EQ(out.bitsPerPixel, 8);
        EXPECT_EQ(out.width, 100);
        // Row 805 lies in block row 50 (800 to 815). The line inks 16 of the block's 256 pixels, a
        // sixteenth; boosted by 8 that is half dark.
        EXPECT_LE(GreyAt(out, 60, 50), 128) << "horizontal hairline (16 x 16 block, boost 8)";
        EXPECT_LE(GreyAt(out, 20, 80), 128) << "vertical hairline";
        // The speck at (1200, 200) falls in block (75, 12). One pixel of 256, boosted by 8, is
        // only a thirty-second dark.
        EXPECT_GE(GreyAt(out, 75, 12), 200) << "a lone speck stays light";
        EXPECT_EQ(GreyAt(out, 90, 90), 255) << "paper is white";
        EXPECT_EQ(out.palette[0].red, 0);
        EXPECT_EQ(out.palette[255].red, 255);

        // The area average of the same page leaves the hairline a faint grey.
        PageRecord averaged;
        ASSERT_EQ(CPageScaler().Scale(&page.rec, &averaged, 100, 100, 0), 0);
        // The averaged byte is an index, so the shade shown has to be looked up in the palette
        // before it is compared.
        const int v = GreyAt(averaged, 60, 50);
        const int shown = averaged.palette[v].red;
        EXPECT_GT(shown, 200) << "why the thumbnails do not average bilevel pages";
        DibFree(&averaged);
        DibFree(&out);
    }
}

TEST(BilevelShrink, SolidBlackStaysBlackAndStretchingWorks) {
    Bilevel page(8, 4, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) page.Ink(x, y);  // left half black
    PageRecord out;
    ASSERT_EQ(BilevelShrink(&page.rec, &out, 16, 8), 0) << "larger than the source";
    EXPECT_EQ(GreyAt(out, 0, 0), 0);
    EXPECT_EQ(GreyAt(out, 7, 7), 0);
    // Each source pixel covers 2 x 2 output pixels, so column 7 comes from source column 3, the
    // last black one, and column 8 from column 4.
    EXPECT_EQ(GreyAt(out, 8, 0), 255);
    DibFree(&out);
}

TEST(BilevelShrink, RefusesWhatIsNotABilevelImage) {
    Bilevel page(8, 8, 1);
    PageRecord out;
    EXPECT_EQ(BilevelShrink(&page.rec, &out, 0, 4), kDibErrSizeEmpty);
    page.rec.palette = nullptr;
    EXPECT_EQ(BilevelShrink(&page.rec, &out, 4, 4), kScaleNoPalette);
    // The palette is put back so that the next refusal can come only from the depth.
    page.rec.palette = page.palette;
    page.rec.bitsPerPixel = 8;
    EXPECT_EQ(BilevelShrink(&page.rec, &out, 4, 4), kScaleFailed);
    page.rec.bitsPerPixel = 1;
    page.rec.rowBytes = 0;
    EXPECT_EQ(BilevelShrink(&page.rec, &out, 4, 4), kScaleFailed) << "rows shorter than the width";
}

}  // namespace
