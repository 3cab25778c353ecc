/*
 * Decides whether a page counts as monochrome or colour, trying the cheap test first.
 * ClassifyPageColour asks ClassifyPageByHeader and loads the page only when that answers -1.
 * ClassifyPixels then feeds the pixels to a HueWalk and stops at the first one that rules out
 * monochrome. A page that cannot be loaded or examined counts as colour.
 */
#include "shell/lists/page_colour.h"

#include "core/imaging/dib.h"
#include "core/imaging/page_imager.h"
#include "core/tiff/page_record.h"

namespace {

constexpr int kPhotometricPalette = 3;

struct Rgb {
    int c0;
    int c1;
    int c2;
};

// One hue: the sector of the colour circle (which component is largest, middle, smallest)
// and where the middle one lies between the other two.
struct Hue {
    int sector = 0;
    double ratio = 0.0;
};

// Needs a pixel that is not grey, since three equal components would make the divisor 0;
// HueWalk::Take returns for those before calling this. For {200, 150, 100} the first order fits:
// sector 1, ratio 50 / 100 = 0.5.
Hue HueOf(const Rgb& p) {
    struct Order {
        int sector;
        int hi;
        int mid;
        int lo;
    };
    const int c[3] = {p.c0, p.c1, p.c2};
    static constexpr Order kOrders[] = {{1, 0, 1, 2}, {2, 1, 0, 2}, {3, 1, 2, 0},
                                        {4, 2, 1, 0}, {5, 2, 0, 1}, {6, 0, 2, 1}};
    for (const Order& o : kOrders) {
        // Two equal components fit two orders and the earlier entry wins, so the same colour gets
        // the same sector each time: {200, 200, 100} is sector 1 with ratio 1.0, not sector 2.
        if (c[o.hi] >= c[o.mid] && c[o.mid] >= c[o.lo]) {
            return Hue{o.sector,
                       static_cast<double>(c[o.mid] - c[o.lo]) / static_cast<double>(c[o.hi] - c[o.lo])};
        }
    }
    return Hue{};
}

// Follows the pixels one by one and remembers the first hue.
class HueWalk {
public:
    explicit HueWalk(int judgement) : m_judgement(judgement) {}

    // False once the page is known to be colour.
    bool Take(const Rgb& p) {
        // Grey has no hue, so it neither becomes the first hue nor conflicts with it.
        if (p.c0 == p.c1 && p.c1 == p.c2) {
            return true;
        }
        if (m_judgement != 3) {
            return false;
        }
        const Hue h = HueOf(p);
        if (!m_seen) {
            m_seen = true;
            m_first = h;
            return true;
        }
        // Exact comparison works because equal fractions divide to the same double: {200, 150,
        // 100} and {100, 75, 50} both give 0.5. There is no tolerance, so {200, 151, 100} with
        // 0.51 already counts as another hue.
        return h.sector == m_first.sector && h.ratio == m_first.ratio;
    }

private:
    int m_judgement;
    bool m_seen = false;
    Hue m_first;
};

int PaletteIndex(const uint8_t* row, int x, int bits) {
    switch (bits) {
        case 1:
            // The leftmost pixel is in the highest bit: x = 10 reads bit 5 of row[1].
            return (row[x / 8] >> (7 - x % 8)) & 1;
        case 4:
            return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
        default:
            return row[x];
    }
}

}  // namespace

int ClassifyPageByHeader(const PageRecord& page, int judgement) {
    const int j = (judgement >= 0 && judgement <= 3) ? judgement : 0;
    const int b = page.bitsPerPixel;
    const int p = page.photometric;
    if (b == 1 && (p == 0 || p == 1 || p == 4)) {
        return kPageMono;
    }
    // Judgement 0 ends here, so even a 4-bit or 8-bit page with photometric 0 or 1 counts as
    // colour; from judgement 1 on it is monochrome.
    if (j == 0) {
        return kPageColour;
    }
    if (p == 0 || p == 1) {
        if (b == 4 || b == 8) {
            return kPageMono;
        }
        return j == 1 ? kPageColour : kPageMono;
    }
    return j == 1 ? kPageColour : -1;
}

int ClassifyPixels(const PageRecord& loaded, int judgement) {
    const int bits = loaded.bitsPerPixel;
    const bool palette = (bits == 1 || bits == 4 || bits == 8) && loaded.info != nullptr;
    if ((!palette && bits != 24) || loaded.bits == nullptr || loaded.width < 0 || loaded.height < 0) {
        return kPageColour;
    }
    const RgbQuad* colours = palette ? BitmapColors(loaded.info) : nullptr;
    HueWalk walk(judgement);
    for (int y = 0; y < loaded.height; ++y) {
        const uint8_t* row = loaded.bits + static_cast<int64_t>(y) * loaded.rowBytes;
        for (int x = 0; x < loaded.width; ++x) {
            Rgb px{};
            if (palette) {
                const int i = PaletteIndex(row, x, bits);
                // Tested before colours[i] is read: an 8-bit index reaches 255 even when the
                // palette has fewer entries.
                if (i >= loaded.paletteEntries) {
                    return kPageColour;
                }
                px = Rgb{colours[i].red, colours[i].green, colours[i].blue};
            } else {
                const uint8_t* q = row + 3 * x;
                // The byte order does not matter here, because the pixels are only tested for grey
                // and compared with others of the same image.
                px = Rgb{q[0], q[1], q[2]};
            }
            if (!walk.Take(px)) {
                return kPageColour;
            }
        }
    }
    // A bitmap of zero width or height also ends here, with no pixel taken.
    return kPageMono;
}

int ClassifyPageColour(PageRecord* page, int judgement, CPageImager* imager) {
    const int byHeader = ClassifyPageByHeader(*page, judgement);
    if (byHeader >= 0) {
        return byHeader;
    }
    if (imager == nullptr) {
        return kPageColour;
    }
    // The engine rewrites the sizes of the record it is given; the list keeps the scanner's.
    PageRecord source = *page;
    PageRecord loaded;
    if (imager->LoadPage(nullptr, page->path, &source, &loaded, -1, -1, 0) != 0) {
        DibFree(&loaded);
        return kPageColour;
    }
    // Palette pages are read through their palette; other pages only as 24-bit images.
    const bool examinable =
        loaded.bitsPerPixel == 24 ||
        (page->photometric == kPhotometricPalette &&
         (loaded.bitsPerPixel == 1 || loaded.bitsPerPixel == 4 || loaded.bitsPerPixel == 8));
    const int result = examinable ? ClassifyPixels(loaded, judgement) : kPageColour;
    // Freed only after ClassifyPixels has finished, as that reads the bits and the palette in
    // place.
    DibFree(&loaded);
    return result;
}
