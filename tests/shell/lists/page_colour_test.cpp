/*
 * Checks how a page is judged mono or colour, in three stages. The header's bit depth and
 * photometric value come first and can settle the matter alone. Where they cannot, the pixels are
 * examined, either for grey only or, under judgement 3, for a single hue. The last tests write a
 * small TIFF, read it back and run both stages through the page engine.
 */
#include "shell/lists/page_colour.h"

#include "core/imaging/dib.h"
#include "core/imaging/page_imager.h"
#include "core/tiff/tif_pages.h"
#include "core/util/item_list.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

namespace {

// Sets just the two fields the header cases vary and leaves the rest at their defaults.
PageRecord Header(int bits, int photometric) {
    PageRecord p;
    p.bitsPerPixel = bits;
    p.photometric = photometric;
    return p;
}

TEST(PageColour, ByBitsAndPhotometric) {
    struct Case {
        int bits;
        int photometric;
        int judgement;
        int expected;  // -1: the pixels decide
        const char* why;
    };
    // A higher judgement accepts more as mono. An RGB page is colour at 0 and 1 without a look at
    // its pixels, but at 2 the header no longer decides and the answer is -1. Depth alone is not
    // enough either: a 1-bit page with a palette can still hold two colours.
    const Case cases[] = {
        {1, 0, 0, kPageMono, "bilevel, white is zero"},
        {1, 1, 0, kPageMono, "bilevel, black is zero"},
        {1, 4, 0, kPageMono, "transparency mask"},
        {1, 3, 0, kPageColour, "a 1-bit palette page is no bilevel page"},
        {8, 1, 0, kPageColour, "judgement 0: everything else is colour"},
        {8, 1, 1, kPageMono, "judgement 1: 8-bit grey is mono"},
        {4, 0, 1, kPageMono, "4-bit grey"},
        {16, 1, 1, kPageColour, "judgement 1: 16-bit grey is colour"},
        {16, 1, 2, kPageMono, "judgement 2: any grey is mono"},
        {24, 2, 1, kPageColour, "RGB"},
        {24, 2, 2, -1, "judgement 2 looks at RGB pixels"},
        {8, 3, 3, -1, "judgement 3 looks at palette pixels"},
        {24, 2, 7, kPageColour, "an unknown judgement counts as 0"},
        {24, 2, -1, kPageColour, "so does a negative one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ClassifyPageByHeader(Header(c.bits, c.photometric), c.judgement), c.expected);
    }
}

// A loaded 24-bit image of the given pixels (one row), as the page engine hands it over.
struct Loaded24 {
    explicit Loaded24(const std::vector<std::array<uint8_t, 3>>& pixels) {
        rec.bitsPerPixel = 24;
        rec.width = static_cast<int>(pixels.size());
        rec.height = 1;
        // Rounds the row up to a multiple of four bytes: three pixels take 9 bytes and get 12, two
        // take 6 and get 8.
        rec.rowBytes = (rec.width * 3 + 3) / 4 * 4;
        bytes.assign(static_cast<size_t>(rec.rowBytes), 0);
        for (size_t i = 0; i < pixels.size(); ++i) {
            std::copy(pixels[i].begin(), pixels[i].end(), bytes.begin() + static_cast<long>(3 * i));
        }
        // Points into this object's own buffer, so bytes must not be resized afterwards and the
        // object must outlive any use of rec.
        rec.bits = bytes.data();
    }
    PageRecord rec;
    std::vector<uint8_t> bytes;
};

TEST(PageColour, PixelsOfOneHueAreMonoUnderJudgementThree) {
    using Px = std::array<uint8_t, 3>;
    struct Case {
        std::vector<Px> pixels;
        int judgement2;
        int judgement3;
        const char* why;
    };
    // The hue is compared as a ratio after the smallest channel is taken off. {30, 60, 90} leaves
    // 0, 30, 60 and {10, 20, 30} leaves 0, 10, 20, both 1/2. {200, 101, 0} gives 101/200 against
    // 100/200 and so counts as a second hue. Pixels with three equal channels have no hue and fit
    // with any other.
    const Case cases[] = {
        {{{0, 0, 0}, {255, 255, 255}, {90, 90, 90}}, kPageMono, kPageMono, "grey only"},
        {{{200, 100, 0}, {100, 50, 0}, {7, 7, 7}}, kPageColour, kPageMono, "one hue in two shades (sepia)"},
        {{{255, 0, 0}, {0, 0, 255}}, kPageColour, kPageColour, "red and blue"},
        {{{200, 100, 0}, {200, 101, 0}}, kPageColour, kPageColour, "a ratio not exactly equal"},
        {{{30, 60, 90}, {10, 20, 30}}, kPageColour, kPageMono, "blue print: sector 4, ratio 1/2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Loaded24 img(c.pixels);
        EXPECT_EQ(ClassifyPixels(img.rec, 2), c.judgement2);
        EXPECT_EQ(ClassifyPixels(img.rec, 3), c.judgement3);
    }
    // No pixels are supplied here, so the answer has to come from the depth alone.
    PageRecord empty;
    empty.bitsPerPixel = 16;
    EXPECT_EQ(ClassifyPixels(empty, 3), kPageColour) << "a depth that is not examined";
}

class PageColourFileTest : public ::testing::Test {
protected:
    // Reads page 0 of a file built from one page and classifies it through the engine.
    int ClassifyFile(const TiffBuilder::Page& page, int judgement) {
        TiffBuilder b;
        const int ifd = b.AddPage(page);
        // Without a palette the colour map tag is left out, as an RGB page needs none.
        if (!palette.empty()) {
            b.Short(ifd, kTagColorMap, palette);
        }
        const std::string path = dir.File("page.tif");
        EXPECT_TRUE(b.WriteTo(path));
        CItemList pages;
        EXPECT_EQ(TifReadPages(path.c_str(), &pages), 0);
        // Seek picks the item that ItemAs then returns, so it has to come first.
        EXPECT_EQ(pages.Seek(0), 0);
        PageRecord* rec = pages.ItemAs<PageRecord>();
        // Replaces whatever value the reader left in the record with the one the test asked for.
        rec->photometric = page.photometric;
        return ClassifyPageColour(rec, judgement, &imager);
    }
    TempDir dir;
    CPageImager imager;
    // Read by ClassifyFile on each call, so a test can change an entry and classify the same page
    // again.
    std::vector<uint16_t> palette;
};

TEST_F(PageColourFileTest, RgbPagesOfOneHueAndOfTwo) {
    TiffBuilder::Page page;
    page.width = 2;
    page.height = 2;
    page.bitsPerSample = 8;
    page.samplesPerPixel = 3;
    page.photometric = 2;
    // Four pixels of three bytes, row after row without padding. {200, 100, 0} and {100, 50, 0}
    // share the ratio 1/2 and {9, 9, 9} is grey, so judgement 3 finds one hue while judgement 2
    // finds colour.
    page.pixels = {200, 100, 0, 100, 50, 0, 9, 9, 9, 200, 100, 0};
    EXPECT_EQ(ClassifyFile(page, 3), kPageMono);
    EXPECT_EQ(ClassifyFile(page, 2), kPageColour);
    page.pixels = {255, 0, 0, 0, 0, 255, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(ClassifyFile(page, 3), kPageColour);
    EXPECT_EQ(ClassifyFile(page, 1), kPageColour) << "judgement 1 never looks";
}

TEST_F(PageColourFileTest, PalettePageOfGreyEntriesIsMono) {
    TiffBuilder::Page page;
    page.width = 4;
    page.height = 1;
    page.bitsPerSample = 4;
    page.photometric = 3;
    // Two pixels share a byte, so the page uses palette entries 0, 1, 15 and 7.
    page.pixels = {0x01, 0xF7};
    // 16 red values, then 16 green, then 16 blue: every entry grey.
    for (int channel = 0; channel < 3; ++channel) {
        for (int i = 0; i < 16; ++i) {
            // Spreads 0 to 15 evenly over the 16-bit range: 15 * 0x1111 is 0xFFFF.
            palette.push_back(static_cast<uint16_t>(i * 0x1111));
        }
    }
    EXPECT_EQ(ClassifyFile(page, 2), kPageMono);
    // Entry 7 turns red: a pixel uses it.
    palette[7] = 0xFFFF;
    // The channels lie one after another, so entry 7 has its red at 7, its green at 23 and its
    // blue at 39.
    palette[16 + 7] = 0;
    palette[32 + 7] = 0;
    EXPECT_EQ(ClassifyFile(page, 2), kPageColour);
}

}  // namespace
