/*
 * Keeps devices, pixel blocks and palettes as plain heap objects behind handles, and answers
 * questions about them from their stored fields. A device supplies a bit depth, system colours and
 * a memory limit; a section takes just the limit from it, at creation, and holds no reference to
 * it afterwards. Sections and palettes share one process-wide live count, raised when creation has
 * succeeded and lowered on deletion, while devices are not counted. Each handle must go back to
 * the delete function for its kind, and pointers obtained from a section end with it.
 */
#include "platform/gdi.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

// Owns bits, which come from calloc and must go back through free. The byte size is stored because
// the header's own image-size field is copied unchecked and may disagree with it.
struct GdiDibSection {
    BitmapInfoHeader header;
    uint8_t* bits = nullptr;
    int64_t bytes = 0;
};

struct GdiPalette {
    std::vector<PaletteEntry> entries;
};

namespace {

// Atomic, so that objects made and deleted on different threads are still counted correctly.
std::atomic<int> g_liveObjects{0};

// The 20 static colours that a 256-colour display reserves: ten at each end of its palette.
constexpr PaletteEntry kStaticLow[10] = {
    {0, 0, 0, 0},     {128, 0, 0, 0},   {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0}, {0, 128, 128, 0}, {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
};
constexpr PaletteEntry kStaticHigh[10] = {
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0}, {255, 255, 255, 0},
};

// Entries start.. of a palette, at most count of them, into out; how many were copied.
int CopyEntries(const std::vector<PaletteEntry>& entries, int start, int count, PaletteEntry* out) {
    if (out == nullptr || start < 0 || count < 1) return 0;
    const int have = int(entries.size());
    int copied = 0;
    // Testing the index and the number copied separately avoids forming start + count, which could
    // overflow for a huge count. With 256 entries, start 250 and count 10, six are copied.
    for (int i = start; i < have && copied < count; ++i) out[copied++] = entries[size_t(i)];
    return copied;
}

}  // namespace

bool GdiValidBitCount(int bitCount) {
    switch (bitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

DcHandle GdiCreateDevice(int bitsPixel, int planes) {
    auto* dc = new (std::nothrow) GdiDeviceContext;
    if (dc == nullptr) return nullptr;
    dc->bitsPixel = bitsPixel;
    dc->planes = planes;
    return dc;
}

DcHandle GdiCreatePaletteDevice(const PaletteEntry* systemEntries, int count) {
    auto* dc = new (std::nothrow) GdiDeviceContext;
    if (dc == nullptr) return nullptr;
    dc->bitsPixel = 8;
    dc->planes = 1;
    dc->sizePalette = 256;
    // Without entries the device still reports a palette size of 256 but has no readable colours,
    // so GdiGetSystemPaletteEntries returns 0 for it.
    if (systemEntries != nullptr && count > 0) dc->systemPalette.assign(systemEntries, systemEntries + count);
    return dc;
}

DcHandle GdiCreateStandardPaletteDevice() {
    // The vector starts out with all 256 entries black, which is what slots 10 to 245 keep.
    std::vector<PaletteEntry> system(256);
    for (int i = 0; i < 10; ++i) {
        system[i] = kStaticLow[i];
        system[246 + i] = kStaticHigh[i];
    }
    return GdiCreatePaletteDevice(system.data(), 256);
}

void GdiDeleteDevice(DcHandle hdc) {
    // The screen is a static object that did not come from new, so it must not reach delete.
    if (hdc == GdiScreenDevice()) return;  // the screen lives as long as the process
    delete hdc;
}

DcHandle GdiScreenDevice() {
    // Built on the first call; every caller shares this one object, so a changed field is seen by
    // all of them.
    static GdiDeviceContext screen;
    return &screen;
}

int GdiGetDeviceCaps(DcHandle hdc, int index) {
    if (hdc == nullptr) return 0;
    switch (index) {
        case kGdiBitsPixel:
            return hdc->bitsPixel;
        case kGdiPlanes:
            return hdc->planes;
        case kGdiSizePalette:
            return hdc->sizePalette;
        default:
            return 0;
    }
}

int GdiGetSystemPaletteEntries(DcHandle hdc, int start, int count, PaletteEntry* out) {
    return hdc != nullptr ? CopyEntries(hdc->systemPalette, start, count, out) : 0;
}

BitmapHandle GdiCreateDibSection(DcHandle hdc, const BitmapInfo* info, uint8_t** bits) {
    // Cleared before the first check, so each failure below leaves the caller with null instead of
    // an old pointer.
    if (bits != nullptr) *bits = nullptr;
    if (info == nullptr) return nullptr;
    const BitmapInfoHeader& h = info->header;
    // A negative height, which marks top-down rows in a BMP header, is refused here too.
    if (h.width < 1 || h.height < 1 || !GdiValidBitCount(h.bitCount)) return nullptr;
    // Sized from width, height and depth alone: the image-size field may be 0 or stale.
    const int64_t rowBytes = (int64_t{h.bitCount} * h.width + 31) / 32 * 4;
    const int64_t bytes = rowBytes * h.height;
    const int64_t limit = hdc != nullptr ? hdc->sectionByteLimit : kGdiMaxSectionBytes;
    // A device can lower the limit but not raise it above kGdiMaxSectionBytes.
    if (bytes > limit || bytes > kGdiMaxSectionBytes) return nullptr;
    auto* section = new (std::nothrow) GdiDibSection;
    if (section == nullptr) return nullptr;
    section->bits = static_cast<uint8_t*>(std::calloc(size_t(bytes), 1));
    if (section->bits == nullptr) {
        delete section;
        return nullptr;
    }
    section->header = h;
    section->bytes = bytes;
    // Counted once nothing can fail any more, so the failure paths above have no count to take
    // back.
    ++g_liveObjects;
    if (bits != nullptr) *bits = section->bits;
    return section;
}

// The section keeps ownership of the block; the pointer must not be freed or used after
// GdiDeleteObject.
uint8_t* GdiDibSectionBits(BitmapHandle section) {
    return section != nullptr ? section->bits : nullptr;
}

int64_t GdiDibSectionBytes(BitmapHandle section) {
    return section != nullptr ? section->bytes : 0;
}

const BitmapInfoHeader* GdiDibSectionHeader(BitmapHandle section) {
    return section != nullptr ? &section->header : nullptr;
}

PaletteHandle GdiCreatePalette(const PaletteEntry* entries, int count) {
    if (entries == nullptr || count < 1 || count > 256) return nullptr;
    auto* palette = new (std::nothrow) GdiPalette;
    if (palette == nullptr) return nullptr;
    // The nothrow new covers the palette object alone; the vector's own allocation can still
    // throw, and that is turned into a null handle here.
    try {
        palette->entries.assign(entries, entries + count);
    } catch (const std::bad_alloc&) {
        delete palette;
        return nullptr;
    }
    ++g_liveObjects;
    return palette;
}

int GdiPaletteSize(PaletteHandle palette) {
    return palette != nullptr ? int(palette->entries.size()) : 0;
}

int GdiGetPaletteEntries(PaletteHandle palette, int start, int count, PaletteEntry* out) {
    return palette != nullptr ? CopyEntries(palette->entries, start, count, out) : 0;
}

int GdiGetNearestPaletteIndex(PaletteHandle palette, uint8_t red, uint8_t green, uint8_t blue) {
    if (palette == nullptr || palette->entries.empty()) return -1;
    int best = 0;
    // -1 means that no entry has been measured yet, so the first one is always taken. The strict
    // comparison below then keeps the lower index on a tie. For the colour (10, 0, 0), black is at
    // distance 100 and (128, 0, 0) at 118 * 118 = 13924, so black wins.
    long bestDistance = -1;
    for (size_t i = 0; i < palette->entries.size(); ++i) {
        const PaletteEntry& e = palette->entries[i];
        const long dr = long(e.red) - red, dg = long(e.green) - green, db = long(e.blue) - blue;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

void GdiDeleteObject(BitmapHandle section) {
    if (section == nullptr) return;
    // The block goes first, while the section that holds its pointer still exists.
    std::free(section->bits);
    delete section;
    --g_liveObjects;
}

void GdiDeleteObject(PaletteHandle palette) {
    if (palette == nullptr) return;
    delete palette;
    --g_liveObjects;
}

int GdiLiveObjectCount() {
    return g_liveObjects.load();
}
