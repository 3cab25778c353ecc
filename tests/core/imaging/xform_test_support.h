// Small in-memory page images for the scaling, rotation and colour-reduction tests:
// records made with the bitmap layer, and pixel access in image coordinates (x to the
// right, y downwards) over the bottom-up rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"
#include "platform/gdi.h"

namespace xform_test {

// A test that fails when a section or palette made during it is still alive at its end.
class LeakCheckedTest : public ::testing::Test {
protected:
    void SetUp() override { m_live = GdiLiveObjectCount(); }
    void TearDown() override {
        EXPECT_EQ(GdiLiveObjectCount(), m_live) << "a section or palette was not released";
    }

private:
    int m_live = 0;
};

// The same with an output record `out`, freed before the check.
class OutRecordTest : public LeakCheckedTest {
protected:
    void TearDown() override {
        DibFree(&out);
        LeakCheckedTest::TearDown();
    }
    PageRecord out;
};

// A loaded record with a zero-filled DIB section, released when the test ends.
class TestImage {
public:
    TestImage(int bpp, int width, int height, DcHandle dc = GdiScreenDevice()) {
        DibInit(dc, &rec);
        rec.width = width;
        rec.height = height;
        rec.bitsPerPixel = bpp;
        rc = DibAllocInfo(&rec, kDibBitsSection);
    }
    ~TestImage() { DibFree(&rec); }
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;

    PageRecord rec;
    int rc = 0;
};

inline uint8_t* RowOf(const PageRecord& r, int y) {
    return r.bits + int64_t(r.height - 1 - y) * r.rowBytes;
}

// The pixel value at (x, y): an index for 1 to 8 bits, the little-endian word for 16, and
// B | G << 8 | R << 16 (| fourth byte << 24) for 24 and 32 bits.
inline uint32_t GetPixel(const PageRecord& r, int x, int y) {
    const uint8_t* row = RowOf(r, y);
    const int bpp = r.bitsPerPixel;
    if (bpp < 8) {
        const int perByte = 8 / bpp;
        return (row[x / perByte] >> (8 - bpp * (x % perByte + 1))) & ((1u << bpp) - 1);
    }
    uint32_t v = 0;
    for (int k = bpp / 8 - 1; k >= 0; --k) v = (v << 8) | row[x * (bpp / 8) + k];
    return v;
}

inline void SetPixel(PageRecord& r, int x, int y, uint32_t v) {
    uint8_t* row = RowOf(r, y);
    const int bpp = r.bitsPerPixel;
    if (bpp < 8) {
        const int perByte = 8 / bpp;
        const int shift = 8 - bpp * (x % perByte + 1);
        const uint8_t mask = uint8_t(((1u << bpp) - 1) << shift);
        row[x / perByte] = uint8_t((row[x / perByte] & ~mask) | ((v << shift) & mask));
        return;
    }
    for (int k = 0; k < bpp / 8; ++k) row[x * (bpp / 8) + k] = uint8_t(v >> (8 * k));
}

inline void FillRandom(PageRecord& r, uint32_t seed) {
    std::mt19937 gen(seed);
    const uint32_t mask = r.bitsPerPixel >= 32 ? 0xFFFFFFFFu : (1u << r.bitsPerPixel) - 1;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) SetPixel(r, x, y, uint32_t(gen()) & mask);
}

inline void FillColor(PageRecord& r, uint32_t v) {
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) SetPixel(r, x, y, v);
}

inline void SetGreyRamp(PageRecord& r) {
    for (int i = 0; i < r.paletteEntries; ++i) {
        const uint8_t v = uint8_t(i * 255 / (r.paletteEntries - 1));
        r.palette[i] = RgbQuad{v, v, v, 0};
    }
}

// B, G, R as one value, the way GetPixel reads a 24-bit pixel.
constexpr uint32_t Bgr(uint8_t r, uint8_t g, uint8_t b) {
    return b | (uint32_t(g) << 8) | (uint32_t(r) << 16);
}

}  // namespace xform_test
