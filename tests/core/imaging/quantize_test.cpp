#include "core/imaging/quantize.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "tests/core/imaging/xform_test_support.h"

using namespace xform_test;

namespace {

// A 24-bit source and the 8-bit target a reduction job needs, both in DIB sections.
struct QuantFixture {
    QuantFixture(int w, int h) : src(24, w, h), dst(8, w, h) {
        job.kind = kReduceKindInMemory;
        job.source = &src.rec;
        job.target = &dst.rec;
        job.targetBits = 8;
    }
    // The palette colour of the target pixel, as B | G << 8 | R << 16.
    uint32_t OutColor(int x, int y) const {
        const RgbQuad q = dst.rec.palette[GetPixel(dst.rec, x, y)];
        return Bgr(q.red, q.green, q.blue);
    }
    std::set<uint32_t> UsedIndexes() const {
        std::set<uint32_t> used;
        for (int y = 0; y < dst.rec.height; ++y)
            for (int x = 0; x < dst.rec.width; ++x) used.insert(GetPixel(dst.rec, x, y));
        return used;
    }
    TestImage src;
    TestImage dst;
    ReduceJob job;
};

int Channel(uint32_t bgr, int shift) {
    return int((bgr >> shift) & 0xFF);
}

// A smooth two-way gradient: many colours, as in a photograph.
void FillGradient(PageRecord& r) {
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            SetPixel(r, x, y,
                     Bgr(uint8_t(x * 255 / (r.width - 1)), uint8_t(y * 255 / (r.height - 1)),
                         uint8_t((x + y) * 127 / (r.width + r.height))));
}

TEST(QuantizeOnePass, ColourOnTheCubeGivesOneIndexEverywhere) {
    QuantFixture f(16, 16);
    FillColor(f.src.rec, Bgr(51, 102, 255));
    ASSERT_EQ(QuantizeOnePass(&f.job), 0);
    // Levels 0, 51, 102, 153, 204, 255: red level 1 x 36 + green level 2 x 6 + blue level 5.
    EXPECT_EQ(f.UsedIndexes(), std::set<uint32_t>{53});
    EXPECT_EQ(f.dst.rec.info->header.colorsUsed, 216u);
    EXPECT_EQ(f.dst.rec.info->header.colorsImportant, 216u);
}

TEST(QuantizeOnePass, PaletteIsTheSixLevelCube) {
    QuantFixture f(4, 4);
    ASSERT_EQ(QuantizeOnePass(&f.job), 0);
    const uint8_t level[6] = {0, 51, 102, 153, 204, 255};
    for (int i = 0; i < 216; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.dst.rec.palette[i].blue, level[i % 6]);
        EXPECT_EQ(f.dst.rec.palette[i].green, level[(i / 6) % 6]);
        EXPECT_EQ(f.dst.rec.palette[i].red, level[i / 36]);
    }
    EXPECT_EQ(f.dst.rec.palette[216].red | f.dst.rec.palette[255].green, 0)
        << "entries above the count stay black";
    EXPECT_EQ(f.dst.rec.paletteEntries, 256);
}

TEST(QuantizeOnePass, ColourBetweenLevelsIsMixedFromTheNeighbouringLevels) {
    QuantFixture f(32, 32);
    FillColor(f.src.rec, Bgr(100, 120, 30));
    ASSERT_EQ(QuantizeOnePass(&f.job), 0);
    int64_t sum[3] = {0, 0, 0};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t c = f.OutColor(x, y);
            sum[0] += Channel(c, 16), sum[1] += Channel(c, 8), sum[2] += Channel(c, 0);
            EXPECT_TRUE(Channel(c, 16) == 51 || Channel(c, 16) == 102);
            EXPECT_TRUE(Channel(c, 8) == 102 || Channel(c, 8) == 153);
            EXPECT_TRUE(Channel(c, 0) == 0 || Channel(c, 0) == 51);
        }
    // Error diffusion keeps the mean: 1024 pixels average to the source colour within 1.
    EXPECT_NEAR(double(sum[0]) / 1024, 100, 1.0);
    EXPECT_NEAR(double(sum[1]) / 1024, 120, 1.0);
    EXPECT_NEAR(double(sum[2]) / 1024, 30, 1.0);
}

// Red 25 on a 3 x 2 image, worked by hand in 1/16 units (green and blue are 0 and exact).
// Memory row 0, left to right: 25 -> level 0 (error 25); 25 + (7 x 25 + 8) / 16 = 36 ->
// level 1 (51, error -15); 25 + floor((7 x -15 + 8) / 16) = 18 -> level 0 (error 18). Stored
// for the next row: column 0 = 5 x 25 + 3 x -15 = 80, column 1 = 1 x 25 + 5 x -15 + 3 x 18 = 4,
// column 2 = 1 x -15 + 5 x 18 = 75. Memory row 1 walks right to left: 25 + (75 + 8) / 16 = 30
// -> level 1 (error -21); 25 + floor((7 x -21 + 4 + 8) / 16) = 16 -> level 0 (error 16);
// 25 + (7 x 16 + 80 + 8) / 16 = 37 -> level 1.
TEST(QuantizeOnePass, DiffusesTheErrorAlongASerpentineWalk) {
    QuantFixture f(3, 2);
    FillColor(f.src.rec, Bgr(25, 0, 0));
    ASSERT_EQ(QuantizeOnePass(&f.job), 0);
    const uint8_t* row0 = f.dst.rec.bits;
    const uint8_t* row1 = f.dst.rec.bits + f.dst.rec.rowBytes;
    EXPECT_EQ(row0[0], 0);
    EXPECT_EQ(row0[1], 36) << "red level 1 is index 36";
    EXPECT_EQ(row0[2], 0);
    EXPECT_EQ(row1[2], 36) << "the odd row starts at the right";
    EXPECT_EQ(row1[1], 0);
    EXPECT_EQ(row1[0], 36);
}

TEST(QuantizeTwoPass, SingleColourGivesOnePaletteColourAtItsCellCentre) {
    QuantFixture f(10, 10);
    FillColor(f.src.rec, Bgr(101, 151, 203));
    ASSERT_EQ(QuantizeTwoPass(&f.job), 0);
    EXPECT_EQ(f.dst.rec.info->header.colorsUsed, 1u);
    // Cells are 8 reds, 4 greens, 8 blues wide: 101 -> 96 + 4, 151 -> 148 + 2, 203 -> 200 + 4.
    EXPECT_EQ(f.OutColor(0, 0), Bgr(100, 150, 204));
    EXPECT_EQ(f.UsedIndexes(), std::set<uint32_t>{0});
    for (int i = 1; i < 256; ++i) EXPECT_EQ(f.dst.rec.palette[i].red | f.dst.rec.palette[i].blue, 0);
}

// Colours that sit on cell centres, fewer than 256 of them, each get a box of their own and
// come back exactly: nothing is left over to diffuse.
TEST(QuantizeTwoPass, FewDistinctColoursComeBackExactly) {
    QuantFixture f(40, 30);
    std::vector<uint32_t> colours;
    for (int i = 0; i < 40; ++i)
        colours.push_back(Bgr(uint8_t(8 * (i % 32) + 4), uint8_t(4 * ((i * 7) % 64) + 2),
                              uint8_t(8 * ((i * 13) % 32) + 4)));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) SetPixel(f.src.rec, x, y, colours[size_t((x + 3 * y) % 40)]);
    ASSERT_EQ(QuantizeTwoPass(&f.job), 0);
    EXPECT_EQ(f.dst.rec.info->header.colorsUsed, 40u);
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) wrong += f.OutColor(x, y) != colours[size_t((x + 3 * y) % 40)];
    EXPECT_EQ(wrong, 0);
}

// Two colours in one box: the box is cut across its longest axis (cell lengths weighted red
// x 16, green x 12, blue x 8) and the lower half keeps index 0, so the palette order shows
// which axis was cut. Colours sit on cell centres (red 8r + 4, green 4g + 2, blue 8b + 4).
TEST(QuantizeTwoPass, SplitsTheLongestAxisGreenFirstOnATie) {
    struct Case {
        uint32_t a, b;   // the two colours
        uint32_t first;  // palette entry 0
        const char* why;
    };
    const Case cases[] = {
        {Bgr(252, 2, 4), Bgr(4, 254, 4), Bgr(252, 2, 4),
         "green 63 x 12 beats red 31 x 16: the low green half first"},
        {Bgr(4, 18, 4), Bgr(28, 2, 4), Bgr(28, 2, 4), "red 3 x 16 ties green 4 x 12: green is cut"},
        {Bgr(4, 2, 20), Bgr(12, 2, 4), Bgr(4, 2, 20), "red 1 x 16 ties blue 2 x 8: red is cut"},
        {Bgr(4, 2, 28), Bgr(12, 2, 4), Bgr(12, 2, 4), "blue 3 x 8 beats red 1 x 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QuantFixture f(4, 2);
        for (int x = 0; x < 4; ++x) {
            SetPixel(f.src.rec, x, 0, c.a);
            SetPixel(f.src.rec, x, 1, c.b);
        }
        ASSERT_EQ(QuantizeTwoPass(&f.job), 0);
        ASSERT_EQ(f.dst.rec.info->header.colorsUsed, 2u);
        const RgbQuad q = f.dst.rec.palette[0];
        EXPECT_EQ(Bgr(q.red, q.green, q.blue), c.first);
        EXPECT_EQ(f.OutColor(0, 0), c.a);
        EXPECT_EQ(f.OutColor(3, 1), c.b);
    }
}

// 256 x 256 pixels of one colour is 65536: a 16-bit counter that wrapped would read 0 and
// the colour would vanish from the palette.
TEST(QuantizeTwoPass, HistogramCounterStopsAt65535) {
    QuantFixture f(256, 257);
    FillColor(f.src.rec, Bgr(20, 40, 60));
    for (int x = 0; x < 256; ++x) SetPixel(f.src.rec, x, 256, Bgr(220, 200, 180));
    ASSERT_EQ(QuantizeTwoPass(&f.job), 0);
    EXPECT_EQ(f.dst.rec.info->header.colorsUsed, 2u);
    EXPECT_EQ(f.OutColor(0, 0), Bgr(20, 42, 60));
    EXPECT_EQ(f.OutColor(5, 256), Bgr(220, 202, 180));
}

// Both quantizers on a photograph-like gradient: at most 256 colours, every index within the
// palette, and a bounded error. One-pass: the nearest of levels 51 apart to a sample plus at
// most half a step of diffused error is never more than one step (51) away.
TEST(Quantize, BothQuantizersKeepAtMost256ColoursWithBoundedError) {
    struct Case {
        int (*quantize)(ReduceJob*);
        uint32_t colours;
        int maxError;
        double maxMeanError;
        const char* why;
    };
    const Case cases[] = {
        {QuantizeOnePass, 216, 51, 20.0, "fixed cube"},
        {QuantizeTwoPass, 256, 48, 6.0, "median cut fitted to the image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        QuantFixture f(120, 90);
        FillGradient(f.src.rec);
        TestImage original(24, 120, 90);
        FillGradient(original.rec);
        ASSERT_EQ(c.quantize(&f.job), 0);
        const uint32_t count = f.dst.rec.info->header.colorsUsed;
        EXPECT_EQ(count, c.colours) << "far more than 256 occupied cells: every colour is used up";
        const std::set<uint32_t> used = f.UsedIndexes();
        EXPECT_LT(*used.rbegin(), count);
        int worst = 0;
        int64_t total = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                for (int shift : {0, 8, 16}) {
                    const int e = std::abs(Channel(f.OutColor(x, y), shift) -
                                           Channel(GetPixel(original.rec, x, y), shift));
                    worst = std::max(worst, e);
                    total += e;
                }
        EXPECT_LE(worst, c.maxError);
        EXPECT_LE(double(total) / (120 * 90 * 3), c.maxMeanError);
    }
}

// Error rows are width + 2 long and the walk turns at each row end: the smallest images
// touch both ends at once.
TEST(Quantize, SmallestImagesStayInsideTheirRows) {
    for (int (*quantize)(ReduceJob*) : {QuantizeOnePass, QuantizeTwoPass}) {
        for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 7}, std::pair{7, 1}, std::pair{2, 3}}) {
            SCOPED_TRACE(::testing::Message() << w << "x" << h);
            QuantFixture f(w, h);
            FillRandom(f.src.rec, uint32_t(w * 31 + h));
            ASSERT_EQ(quantize(&f.job), 0);
            EXPECT_LT(*f.UsedIndexes().rbegin(), f.dst.rec.info->header.colorsUsed);
        }
    }
}

TEST(Quantize, SourceIsLeftInRedGreenBlueOrder) {
    QuantFixture f(2, 2);
    FillColor(f.src.rec, Bgr(10, 20, 30));  // stored B G R: 30 20 10
    ASSERT_EQ(QuantizeTwoPass(&f.job), 0);
    EXPECT_EQ(f.src.rec.bits[0], 10);
    EXPECT_EQ(f.src.rec.bits[2], 30);
}

TEST(Quantize, RefusesJobsThatDoNotFit) {
    for (int (*quantize)(ReduceJob*) : {QuantizeOnePass, QuantizeTwoPass}) {
        QuantFixture f(8, 8);
        TestImage otherSize(8, 9, 8);
        ReduceJob wrongSize = f.job;
        wrongSize.target = &otherSize.rec;
        EXPECT_EQ(quantize(&wrongSize), kQuantizeBadSetup);
        ReduceJob noTarget = f.job;
        noTarget.target = nullptr;
        EXPECT_EQ(quantize(&noTarget), kQuantizeBadSetup);
        EXPECT_EQ(quantize(nullptr), kQuantizeBadSetup);
        TestImage grey(8, 8, 8);
        ReduceJob greySource = f.job;
        greySource.source = &grey.rec;
        EXPECT_EQ(quantize(&greySource), kQuantizeBadSetup);
        EXPECT_EQ(f.src.rec.bits[0], 0) << "a refused job leaves the source alone";
    }
}

}  // namespace
