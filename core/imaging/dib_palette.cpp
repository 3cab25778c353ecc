/*
 * Rearranges a 256-entry palette so that colours the display already holds take their system
 * slots, builds the logical palette from the result and moves 8-bit pixels to the new indexes.
 * DibCreatePalette runs the matching step and hands back the index map; DibMapToSystemPalette then
 * applies it to the record's pixels. Palette and pixels must change together: pixels not put
 * through the map show wrong colours, and a second pass through it would move them again.
 */
#include "core/imaging/dib_palette.h"

#include <cstring>
#include <new>
#include <vector>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"

namespace {

constexpr int kStaticLowEnd = 10;      // system entries 0-9 are static colours
constexpr int kStaticHighStart = 246;  // and so are 246-255; 10-245 are free for the image

// The flags of the one and the fourth byte of the other are left out, so they cannot stop a match.
bool SameColour(const PaletteEntry& e, const RgbQuad& q) {
    return e.red == q.red && e.green == q.green && e.blue == q.blue;
}

// Index of the first working entry in [from, to) with exactly the colour, or -1.
int FindExact(const PaletteEntry* working, int from, int to, const RgbQuad& q) {
    for (int j = from; j < to; ++j)
        if (SameColour(working[j], q)) return j;
    return -1;
}

}  // namespace

int DibDeviceDepth(DcHandle hdc) {
    return GdiGetDeviceCaps(hdc, kGdiBitsPixel) * GdiGetDeviceCaps(hdc, kGdiPlanes);
}

int DibMatchSystemPalette(DcHandle hdc, BitmapInfo*, RgbQuad* palette, PaletteEntry* working, uint8_t* map) {
    // This return leaves map unwritten, so the caller must have filled it beforehand;
    // DibCreatePalette starts from the identity map.
    if (GdiGetDeviceCaps(hdc, kGdiSizePalette) != 256 || palette == nullptr || working == nullptr ||
        map == nullptr)
        return 0;
    if (GdiGetSystemPaletteEntries(hdc, 0, kStaticLowEnd, working) < kStaticLowEnd) return kDibErrSysPalLow;
    if (GdiGetSystemPaletteEntries(hdc, kStaticHighStart, 256 - kStaticHighStart,
                                   working + kStaticHighStart) < 256 - kStaticHighStart)
        return kDibErrSysPalHigh;
    for (int j = kStaticLowEnd; j < kStaticHighStart; ++j) working[j] = PaletteEntry{};

    // 0 no slot found, 1 matches a static colour, 2 placed in a free slot.
    uint8_t state[256] = {};
    int nextFree = kStaticLowEnd;
    bool leftOver = false;
    bool moved = false;
    // With 256 colours that are all non-static, entries 0-235 take slots 10-245 (entry 0 maps to
    // 10) and the last 20 wait for the second pass.
    for (int i = 0; i < 256; ++i) {
        const RgbQuad& q = palette[i];
        int j = FindExact(working, 0, kStaticLowEnd, q);
        if (j < 0) j = FindExact(working, kStaticHighStart, 256, q);
        if (j >= 0) {
            state[i] = 1;
            map[i] = uint8_t(j);
        } else if (nextFree < kStaticHighStart) {
            // New colours are not compared with those placed before: equal entries take two slots.
            working[nextFree] = PaletteEntry{q.red, q.green, q.blue, 0};
            state[i] = 2;
            map[i] = uint8_t(nextFree++);
        } else {
            state[i] = 0;
            leftOver = true;
            continue;
        }
        if (map[i] != i) moved = true;
    }
    // The nearest search needs every free slot filled, which holds here: an entry is left over
    // only once nextFree has reached 246.
    if (leftOver) {
        PaletteHandle nearest = GdiCreatePalette(working, 256);
        for (int i = 0; i < 256; ++i) {
            if (state[i] != 0) continue;
            const int j =
                GdiGetNearestPaletteIndex(nearest, palette[i].red, palette[i].green, palette[i].blue);
            map[i] = uint8_t(j < 0 ? 0 : j);
            if (map[i] != i) moved = true;
        }
        GdiDeleteObject(nearest);
    }
    // The caller's table is replaced only now, since the passes above still look up its old
    // colours; unused slots come out black.
    for (int i = 0; i < 256; ++i) palette[i] = RgbQuad{working[i].blue, working[i].green, working[i].red, 0};
    return moved ? 1 : 0;
}

int DibCreatePalette(DcHandle hdc, PageRecord* rec, uint8_t* map) {
    if (rec == nullptr) return kDibErrPalNull;
    if (rec->info == nullptr) return kDibErrPalNoInfo;
    if (rec->paletteEntries < 0) return kDibErrPalEntries;
    uint8_t ownMap[256];
    if (map == nullptr) map = ownMap;
    for (int i = 0; i < 256; ++i) map[i] = uint8_t(i);
    const int entries = rec->paletteEntries;
    std::vector<PaletteEntry> working;
    try {
        working.resize(size_t(entries < 256 ? 256 : entries));
    } catch (const std::bad_alloc&) {
        return kDibErrPalWork;
    }
    int match = 0;
    // The mark keeps a later call from rearranging again. It is set even when matching fails: the
    // palette is then still unchanged, so a logical palette is built from it and the negative code
    // is returned at the end.
    if (entries == 256 && rec->paletteMatched != kPaletteMatched) {
        match = DibMatchSystemPalette(hdc, rec->info, rec->palette, working.data(), map);
        rec->paletteMatched = kPaletteMatched;
    }
    for (int i = 0; i < entries && rec->palette != nullptr; ++i)
        working[size_t(i)] =
            PaletteEntry{rec->palette[i].red, rec->palette[i].green, rec->palette[i].blue, 0};
    PaletteHandle created = GdiCreatePalette(working.data(), entries);
    // The old handle stays in place when creation fails; for an empty palette, getting none is no
    // error.
    if (created == nullptr) return entries > 0 ? kDibErrPalCreate : match;
    GdiDeleteObject(rec->paletteHandle);  // a record keeps one logical palette
    rec->paletteHandle = created;
    return match;
}

// Works in place and leaves the bytes past width in each row alone.
int DibRemapPixels(int width, int rows, int rowBytes, uint8_t* bits, const uint8_t* map) {
    if (bits == nullptr || map == nullptr || width < 0 || rows < 0 || rowBytes < width) return -1;
    for (int64_t y = 0; y < rows; ++y) {
        uint8_t* p = bits + y * rowBytes;
        for (int x = 0; x < width; ++x) p[x] = map[p[x]];
    }
    return 0;
}

int DibRemapBits(BitmapInfo* info, uint8_t* bits, const uint8_t* map) {
    // Top-down bitmaps, whose height is negative, are refused here.
    if (info == nullptr || info->header.bitCount != 8 || info->header.height < 1) return -1;
    // Rows are as far apart as width and depth make them: the image-size field may be 0.
    const int64_t rowBytes = DibRowBytes(8, info->header.width);
    return DibRemapPixels(info->header.width, info->header.height, int(rowBytes), bits, map);
}

int DibMapToSystemPalette(DcHandle hdc, PageRecord* rec) {
    uint8_t map[256];
    const int r = DibCreatePalette(hdc, rec, map);
    if (r < 0) return r;
    // With a result of 0 the map is the identity, so the pixels can stay as they are.
    if (r == 1 && rec->bitsPerPixel == 8 && rec->bits != nullptr) DibRemapBits(rec->info, rec->bits, map);
    return 0;
}

int DibCopyPalette(const PageRecord* from, PageRecord* to) {
    if (from == nullptr || to == nullptr) return -1;
    if (from->paletteBytes <= 0 || from->palette == nullptr || to->palette == nullptr) return 0;
    // Never read past the source's table when the target's is the larger one.
    const int bytes = to->paletteBytes < from->paletteBytes ? to->paletteBytes : from->paletteBytes;
    // memmove allows both records to share one table.
    if (bytes > 0) std::memmove(to->palette, from->palette, size_t(bytes));
    return 0;
}
