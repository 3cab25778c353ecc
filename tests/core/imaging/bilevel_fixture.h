// A bilevel page record built in memory for the bilevel resizing tests.
#pragma once

#include <cstdint>
#include <vector>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"
#include "platform/gdi.h"

namespace imaging_test {

// A bottom-up 1-bit record of w x h; `ink` is the bit value of the strokes.
struct Bilevel {
    int w, h, rowBytes;
    std::vector<uint8_t> bits;
    RgbQuad palette[2];
    PageRecord rec;

    Bilevel(int width, int height, int ink) : w(width), h(height), rowBytes(int(PageRowBytes(1, width))) {
        bits.assign(size_t(rowBytes) * h, ink ? 0x00 : 0xFF);
        const RgbQuad white{255, 255, 255, 0}, black{0, 0, 0, 0};
        palette[0] = ink ? white : black;
        palette[1] = ink ? black : white;
        m_ink = ink;
        rec.width = w;
        rec.height = h;
        rec.rowBytes = rowBytes;
        rec.bitsPerPixel = 1;
        rec.bits = bits.data();
        rec.palette = palette;
        rec.paletteEntries = 2;
        rec.hdcOwner = GdiScreenDevice();
    }
    // Pixel (x, y), y from the top, set to ink.
    void Ink(int x, int y) {
        uint8_t& b = bits[size_t(h - 1 - y) * rowBytes + x / 8];
        const uint8_t mask = uint8_t(0x80 >> (x % 8));
        b = m_ink ? uint8_t(b | mask) : uint8_t(b & ~mask);
    }
    int m_ink;
};

}  // namespace imaging_test
