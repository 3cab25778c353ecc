/*
 * Resizes 1-bit images by OR-ing source pixels, so an output pixel is black when a source pixel it
 * covers is. BilevelScaleRows builds one RowScaler for the width, then for every output row merges
 * its source rows into a black-as-1 buffer and hands that to Scale. The scaler picks one of three
 * column methods: a byte table, 32-bit windows or a bit walk. Bit order and polarity of the output
 * are applied last, through FinishByte or tables built from it. BilevelScale wraps this for page
 * records, after BilevelPrepare has checked the source and allocated the destination.
 */
#include "core/imaging/bilevel_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/imaging/dib.h"
#include "core/imaging/page_scale.h"

namespace {

// Output index i of d covers source indexes [first[i], first[i + 1]) of s, at least one.
std::vector<int> SourceStarts(int s, int d) {
    std::vector<int> first(static_cast<size_t>(d) + 1);
    // The product is taken in 64 bits, as i * s can exceed an int. With s = 10 and d = 4 the
    // starts are 0, 2, 5, 7, 10; with s = 3 and d = 5 they are 0, 0, 1, 1, 2, 3. A repeated start
    // makes an empty range, which callers widen to one source index with max(first + 1, next).
    for (int i = 0; i <= d; ++i) first[size_t(i)] = int(int64_t(i) * s / d);
    for (int i = 0; i < d; ++i) {
        if (first[size_t(i)] >= s) first[size_t(i)] = s - 1;
    }
    first[size_t(d)] = s;
    return first;
}

// Mirrors the bit order by swapping nibbles, then pairs, then single bits: 0x01 becomes 0x10,
// 0x40, 0x80.
uint8_t Reversed(uint8_t v) {
    v = uint8_t((v & 0xF0) >> 4 | (v & 0x0F) << 4);
    v = uint8_t((v & 0xCC) >> 2 | (v & 0x33) << 2);
    return uint8_t((v & 0xAA) >> 1 | (v & 0x55) << 1);
}

bool AllZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

// Turns source rows, black as 1 and bit 7 first, into output rows in the asked layout.
class RowScaler {
    struct Window {
        int first = 0;           // the source byte the output byte's pixels start in
        bool nearEnd = false;    // fewer than four source bytes from there
        uint32_t pixel[8] = {};  // each output pixel's source bits, from bit 31 down
        uint32_t any = 0;        // all of them
    };

public:
    RowScaler(int sw, const BilevelOut& out) : m_sw(sw), m_out(out), m_outBytes((out.width + 7) / 8) {
        m_cols = SourceStarts(sw, out.width);
        // 0 stands for "not a whole-number enlargement": 100 to 300 columns gives 3, 100 to 250
        // gives 0. Factors above 8 have no table and go to the windows too.
        m_factor = out.width % sw == 0 ? out.width / sw : 0;
        if (m_factor >= 1 && m_factor <= 8) {
            BuildTable();
        } else {
            // Reads m_cols, so the column starts must be in place first.
            BuildWindows();
        }
        for (int v = 0; v < 256; ++v) m_finish[v] = FinishByte(uint8_t(v));
    }

    // Expects black as 1, bit 7 first, and writes exactly OutBytes() bytes. It changes no member,
    // so one scaler serves all rows of an image.
    void Scale(const uint8_t* row, uint8_t* dst) const {
        if (m_factor >= 1 && m_factor <= 8) {
            ScaleByTable(row, dst);
        } else {
            ScaleByColumns(row, dst);
        }
        // The bits past the last column are padding, not the page's.
        const int extra = m_outBytes * 8 - m_out.width;
        if (extra > 0) {
            // For 13 columns there are 2 bytes and 3 spare bits: keep is 0xF8 with bit 7 first,
            // 0x1F with bit 0 first. The spare bits end up white in either polarity, matching what
            // a wholly white row is filled with.
            const uint8_t keep = m_out.lsbFirst ? uint8_t(0xFFu >> extra) : uint8_t(0xFFu << extra);
            dst[m_outBytes - 1] &= keep;
            if (!m_out.blackIsOne) dst[m_outBytes - 1] |= uint8_t(~keep);
        }
    }

    int OutBytes() const { return m_outBytes; }
    // Equals FinishByte(0), since reversing zero leaves zero; that is why blank stretches can be
    // stored directly.
    uint8_t White() const { return m_out.blackIsOne ? 0 : 0xFF; }

private:
    uint8_t FinishByte(uint8_t v) const {
        if (m_out.lsbFirst) v = Reversed(v);
        return m_out.blackIsOne ? v : uint8_t(~v);
    }

    // Each source byte becomes `factor` output bytes: its bits each repeated factor times.
    void BuildTable() {
        m_table.assign(size_t(256) * m_factor, 0);
        for (int v = 0; v < 256; ++v) {
            for (int bit = 0; bit < 8; ++bit) {
                if (((v >> (7 - bit)) & 1) == 0) continue;
                for (int r = 0; r < m_factor; ++r) {
                    // Position of the repeated pixel within the entry, counted from the left. With
                    // factor 3, source bit 2 lands on 6, 7 and 8: the last two bits of byte 0 and
                    // the first of byte 1.
                    const int o = bit * m_factor + r;
                    m_table[size_t(v) * m_factor + o / 8] |= uint8_t(0x80u >> (o % 8));
                }
            }
        }
        // Entries are finished here once, so ScaleByTable must not pass its output through
        // m_finish again.
        for (uint8_t& b : m_table) b = FinishByte(b);
    }

    void ScaleByTable(const uint8_t* row, uint8_t* dst) const {
        switch (m_factor) {
            case 1:
                ScaleByTableOf<1>(row, dst);
                break;
            case 2:
                ScaleByTableOf<2>(row, dst);
                break;
            case 3:
                ScaleByTableOf<3>(row, dst);
                break;
            case 4:
                ScaleByTableOf<4>(row, dst);
                break;
            case 5:
                ScaleByTableOf<5>(row, dst);
                break;
            case 6:
                ScaleByTableOf<6>(row, dst);
                break;
            case 7:
                ScaleByTableOf<7>(row, dst);
                break;
            default:
                ScaleByTableOf<8>(row, dst);
                break;
        }
    }

    // A fixed factor lets every copy be a plain store of K bytes.
    template <int K>
    void ScaleByTableOf(const uint8_t* row, uint8_t* dst) const {
        const int whole = m_outBytes / K;  // source bytes whose output lies wholly in the row
        const uint8_t* table = m_table.data();
        for (int b = 0; b < whole; ++b) std::memcpy(dst + b * K, table + size_t(row[b]) * K, K);
        const int rest = m_outBytes - whole * K;
        // The last source byte may be needed only in part. 10 columns at factor 3 give 30 pixels
        // in 4 bytes: one whole entry of 3, then 1 byte of the next; a full copy would run past
        // the output row.
        if (rest > 0) std::memcpy(dst + whole * K, table + size_t(row[whole]) * K, size_t(rest));
    }

    // Where the source pixels of every output byte lie within 32 bits from the byte they start
    // in (any enlargement, a reduction to a third or more: a page fitted to the printer), each
    // output byte tests one 32-bit load against a mask per pixel instead of walking its bits.
    void BuildWindows() {
        const int srcBytes = (m_sw + 7) / 8;
        std::vector<Window> windows(static_cast<size_t>(m_outBytes));
        for (int b = 0; b < m_outBytes; ++b) {
            Window& w = windows[size_t(b)];
            const int x0 = b * 8;
            const int x1 = std::min(x0 + 8, m_out.width);
            w.first = m_cols[size_t(x0)] >> 3;
            w.nearEnd = w.first + 4 > srcBytes;
            for (int x = x0; x < x1; ++x) {
                // In an enlargement the next start can equal this one; the + 1 still gives the
                // pixel its one source column.
                const int s1 = std::max(m_cols[size_t(x)] + 1, m_cols[size_t(x) + 1]);
                for (int src = m_cols[size_t(x)]; src < s1; ++src) {
                    const int bit = src - w.first * 8;
                    // Returning before the move below leaves m_windows empty, which is the sign
                    // ScaleByColumns uses to fall back to the bit walk. At a third, eight pixels
                    // span 24 columns; starting up to 7 bits into a byte, they still fit in 32.
                    if (bit >= 32) return;  // a stronger reduction: walked bit by bit
                    w.pixel[x - x0] |= 0x80000000u >> bit;
                }
                w.any |= w.pixel[x - x0];
            }
        }
        m_windows = std::move(windows);
        m_srcBytes = srcBytes;
    }

    // Four source bytes from `first`, the first in the high byte; zero past the row's end.
    uint32_t Load(const uint8_t* row, const Window& w) const {
        // The first byte goes on top so that source column first * 8 + n sits at bit 31 - n, as
        // the masks assume. Near the row's end a plain four-byte read would leave the row.
        if (!w.nearEnd)
            return uint32_t(row[w.first]) << 24 | uint32_t(row[w.first + 1]) << 16 |
                   uint32_t(row[w.first + 2]) << 8 | row[w.first + 3];
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | (w.first + i < m_srcBytes ? row[w.first + i] : 0);
        return v;
    }

    void ScaleByWindows(const uint8_t* row, uint8_t* dst) const {
        for (int b = 0; b < m_outBytes; ++b) {
            const Window& w = m_windows[size_t(b)];
            const uint32_t bits = Load(row, w);
            if ((bits & w.any) == 0) {
                dst[b] = White();
                continue;
            }
            uint8_t v = 0;
            // In the last byte, pixels past the width have a zero mask and so come out white.
            for (int i = 0; i < 8; ++i) v |= uint8_t((bits & w.pixel[i]) != 0 ? 0x80u >> i : 0);
            dst[b] = m_finish[v];
        }
    }

    void ScaleByColumns(const uint8_t* row, uint8_t* dst) const {
        if (!m_windows.empty()) {
            ScaleByWindows(row, dst);
            return;
        }
        for (int b = 0; b < m_outBytes; ++b) {
            const int x0 = b * 8;
            const int x1 = std::min(x0 + 8, m_out.width);
            const int from = m_cols[size_t(x0)];
            // The entry at x1 may be the one past the last column, which is why m_cols holds width
            // + 1 values.
            const int to = std::max(from + 1, m_cols[size_t(x1)]);
            // Tests whole bytes, so black bits of neighbouring pixels may be included; that only
            // costs the walk below, never a wrong pixel. Columns 10 to 29 test bytes 1 to 3.
            if (AllZero(row + (from >> 3), size_t(((to - 1) >> 3) - (from >> 3) + 1))) {
                dst[b] = White();
                continue;
            }
            uint8_t v = 0;
            for (int x = x0; x < x1; ++x) {
                const int s1 = std::max(m_cols[size_t(x)] + 1, m_cols[size_t(x) + 1]);
                for (int s = m_cols[size_t(x)]; s < s1; ++s) {
                    if ((row[s >> 3] >> (7 - (s & 7))) & 1) {
                        v |= uint8_t(0x80u >> (x - x0));
                        // One black source pixel settles the output pixel.
                        break;
                    }
                }
            }
            dst[b] = m_finish[v];
        }
    }

    int m_sw;
    BilevelOut m_out;
    int m_outBytes;
    int m_factor = 0;
    std::vector<int> m_cols;
    std::vector<uint8_t> m_table;
    std::vector<Window> m_windows;
    int m_srcBytes = 0;
    // Maps a byte of black-as-1, bit-7-first pixels to the output layout; used by the window and
    // bit-walk paths.
    uint8_t m_finish[256];
};

}  // namespace

void BilevelScaleRows(const uint8_t* bits, int sw, int sh, int rowBytes, bool blackIsOne,
                      const BilevelOut& out) {
    // Unusable input returns with the output untouched and no error reported. The size checks also
    // keep the divisions in SourceStarts and RowScaler from dividing by zero.
    if (bits == nullptr || out.bits == nullptr || sw < 1 || sh < 1 || out.width < 1 || out.height < 1) return;
    const RowScaler scaler(sw, out);
    const std::vector<int> rows = SourceStarts(sh, out.height);
    const int srcBytes = (sw + 7) / 8;
    const uint8_t flip = blackIsOne ? 0 : 0xFF;
    // The source rows of an output row ORed, black as 1.
    std::vector<uint8_t> merged(static_cast<size_t>(srcBytes));
    int lastFrom = -1;
    int lastTo = -1;
    const uint8_t* lastOut = nullptr;
    for (int j = 0; j < out.height; ++j) {
        const int from = rows[size_t(j)];
        const int to = std::max(from + 1, rows[size_t(j) + 1]);
        // Row j counts from the top like the source rows; DIB rows are stored bottom-up.
        uint8_t* dst = out.bits + int64_t(out.topDown ? j : out.height - 1 - j) * out.rowBytes;
        // When enlarging, neighbouring output rows often share a source range, so the finished row
        // is copied. From 3 rows to 5 the ranges start at 0, 0, 1, 1, 2, and two rows are copies.
        // The initial -1 matches no range.
        if (from == lastFrom && to == lastTo) {
            std::memcpy(dst, lastOut, size_t(scaler.OutBytes()));
            continue;
        }
        const uint8_t* row = bits + int64_t(sh - 1 - from) * rowBytes;
        // A single row that already has black as 1 is read in place; otherwise it is built in
        // merged, because the source is const. The flip comes before the OR, so that it is black
        // that accumulates.
        if (flip != 0 || to - from > 1) {
            for (int b = 0; b < srcBytes; ++b) merged[size_t(b)] = uint8_t(row[b] ^ flip);
            for (int y = from + 1; y < to; ++y) {
                const uint8_t* more = bits + int64_t(sh - 1 - y) * rowBytes;
                for (int b = 0; b < srcBytes; ++b) merged[size_t(b)] |= uint8_t(more[b] ^ flip);
            }
            row = merged.data();
        }
        // Flipping turns zero padding into ones, which would otherwise count as black. For 13
        // columns the mask is 0xF8, keeping the five real pixels of the last byte.
        if (sw % 8 != 0 && row[srcBytes - 1] != 0) {
            // The padding bits past the last column are not the page's.
            if (row != merged.data()) {
                std::memcpy(merged.data(), row, size_t(srcBytes));
                row = merged.data();
            }
            merged[size_t(srcBytes) - 1] &= uint8_t(0xFFu << (8 - sw % 8));
        }
        if (AllZero(row, size_t(srcBytes))) {
            std::memset(dst, scaler.White(), size_t(scaler.OutBytes()));
        } else {
            scaler.Scale(row, dst);
        }
        lastFrom = from;
        lastTo = to;
        lastOut = dst;
    }
}

int BilevelPrepare(const PageRecord* src, PageRecord* dst, int width, int height, int bitsPerPixel,
                   int mode) {
    // The checks down to the size limit run before DibInit, so a refusal there leaves dst as it
    // was. src and dst must differ, as setting up dst would overwrite the page being read.
    if (src == nullptr || dst == nullptr || src == dst) return kScaleFailed;
    if (width < 1 || height < 1) return kDibErrSizeEmpty;
    if (src->bitsPerPixel != 1 || src->bits == nullptr || src->width < 1 || src->height < 1 ||
        int64_t(src->rowBytes) < DibRowBytes(1, src->width))
        return kScaleFailed;
    if (src->palette == nullptr || src->paletteEntries < 2) return kScaleNoPalette;
    if (DibImageBytes(bitsPerPixel, width, height) < 0) return kDibErrTooLarge;
    int rc = DibInit(src->hdcOwner, dst);
    if (rc != 0) return rc;
    // DibAllocInfo is given only the record and the mode, so size and depth have to be in the
    // record before the call.
    dst->width = width;
    dst->height = height;
    dst->bitsPerPixel = bitsPerPixel;
    rc = DibAllocInfo(dst, mode);
    if (rc != 0) return rc;
    // Callers write the palette and pixels without checking again, so success requires both
    // pointers.
    return dst->bits == nullptr || dst->palette == nullptr ? kScaleFailed : 0;
}

int BilevelScale(const PageRecord* src, PageRecord* dst, int width, int height) {
    const int rc = BilevelPrepare(src, dst, width, height, 1, kDibBitsHeap);
    if (rc != 0) return rc;
    // Palette order and bit polarity are both carried over, so a bit value keeps its colour. The
    // layout flags left at their defaults describe a DIB: bottom-up, bit 7 first.
    dst->palette[0] = src->palette[0];
    dst->palette[1] = src->palette[1];
    const bool blackIsOne = BilevelBlackIsOne(*src);
    BilevelOut out;
    out.bits = dst->bits;
    out.width = width;
    out.height = height;
    out.rowBytes = dst->rowBytes;
    out.blackIsOne = blackIsOne;
    BilevelScaleRows(src->bits, src->width, src->height, src->rowBytes, blackIsOne, out);
    return 0;
}

bool BilevelBlackIsOne(const PageRecord& rec) {
    if (rec.palette == nullptr || rec.paletteEntries < 2) return true;
    const RgbQuad& p0 = rec.palette[0];
    const RgbQuad& p1 = rec.palette[1];
    // Compares the plain sums of the three components as ints. Black at entry 1 and white at entry
    // 0 gives 0 < 765, true; equal sums give false, so bit value 0 then counts as black.
    return int(p1.red) + p1.green + p1.blue < int(p0.red) + p0.green + p0.blue;
}
