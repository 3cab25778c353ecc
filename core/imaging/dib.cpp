/*
 * Builds, describes and releases the bitmap part of a PageRecord. A record starts with DibInit,
 * gets width, height and depth from its user, and is then described by DibAllocInfo, which works
 * out the sizes, allocates header and palette as one block and has DibCreateBits obtain the rows.
 * Rows come from the heap or from a DIB section, and bitsOwner tells DibFree whether it must free
 * them itself. The description and the heap rows are both sized through DibImageBytes, so they
 * share one limit.
 */
#include "core/imaging/dib.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/tiff/page_record.h"
#include "platform/gdi.h"

int64_t DibRowBytes(int bitsPerPixel, int width) {
    if (bitsPerPixel < 0 || width < 0) return 0;
    return PageRowBytes(bitsPerPixel, width);
}

// A 1-bit page of 2480 x 3508 has 310 bytes a row, padded to 312, and so takes 1,094,496 bytes.
// Callers need only test for a negative result.
int64_t DibImageBytes(int bitsPerPixel, int width, int height) {
    if (bitsPerPixel < 0 || width < 1 || height < 1) return -1;
    const int64_t rowBytes = DibRowBytes(bitsPerPixel, width);
    const int64_t bytes = rowBytes * height;
    // The record keeps row bytes in 32 bits: a single row of 2 GiB must not wrap either.
    return bytes > kDibMaxImageBytes || rowBytes > INT32_MAX ? -1 : bytes;
}

bool DibIsTagged(const PageRecord* rec) {
    return rec != nullptr && rec->tag == kPageRecordTag;
}

// Overwrites the record without releasing anything, so one that still owns memory must go through
// DibFree first.
int DibInit(DcHandle owner, PageRecord* rec) {
    if (rec == nullptr) return kDibErrNull;
    *rec = PageRecord{};
    rec->tag = kPageRecordTag;
    rec->hdcOwner = owner;
    return 0;
}

int DibFreeBits(int ownership, uint8_t* bits) {
    if (bits == nullptr) return kDibErrBitsNull;
    if (ownership != 0) std::free(bits);
    return 0;
}

// The tag is cleared along with the pointers, so a second call on the same record returns
// kDibNotTagged instead of freeing twice. A plain copy of a record keeps tag and pointers, so only
// one of the two may be freed.
int DibFree(PageRecord* rec) {
    if (rec == nullptr) return kDibErrNull;
    if (!DibIsTagged(rec)) return kDibNotTagged;
    if (rec->fileStream != nullptr) std::fclose(rec->fileStream);
    // Rows of a DIB section are not freed here: they belong to the section and go with it below.
    if (rec->bitsOwner != 0) DibFreeBits(rec->bitsOwner, rec->bits);
    std::free(rec->info);
    GdiDeleteObject(rec->dibSection);
    GdiDeleteObject(rec->paletteHandle);
    rec->tag = 0;
    rec->fileStream = nullptr;
    rec->bitsOwner = 0;
    rec->info = nullptr;
    rec->dibSection = nullptr;
    rec->paletteHandle = nullptr;
    // Both pointed into what was just freed; clearing them turns a late use into a null
    // check instead of a read of freed memory.
    rec->bits = nullptr;
    rec->palette = nullptr;
    return 0;
}

int DibRelease(void* rec) {
    return DibFree(static_cast<PageRecord*>(rec));
}

int DibCalcSizes(PageRecord* rec) {
    if (rec == nullptr) return kDibErrSizeNull;
    if (rec->width < 1 || rec->height < 1) return kDibErrSizeEmpty;
    if (rec->bitsPerPixel < 0) return kDibErrTooLarge;
    const int64_t full = DibImageBytes(rec->bitsPerPixel, rec->width, rec->height);
    if (full < 0) return kDibErrTooLarge;
    // Fits in 32 bits because DibImageBytes has already refused longer rows.
    rec->rowBytes = int32_t(DibRowBytes(rec->bitsPerPixel, rec->width));
    // Values 1 and 2 are the run-length codes of the DIB format: the stored size is the
    // compressed one, and only 8-bit (RLE8) and 4-bit (RLE4) bitmaps can carry them.
    if (rec->compression == 1 || rec->compression == 2) {
        const int wanted = rec->compression == 1 ? 8 : 4;
        if (rec->bitsPerPixel != wanted) return rec->compression == 1 ? kDibErrRle8Depth : kDibErrRle4Depth;
        // Must come before the next line: dataBytes holds the compressed size on entry and is then
        // overwritten with the unpacked one.
        rec->storedSize = rec->dataBytes;
        rec->dataBytes = uint32_t(full);
        return 0;
    }
    rec->dataBytes = uint32_t(full);
    rec->storedSize = uint32_t(full);
    return 0;
}

// Above 8 bits a pixel holds its colour itself, so there is no palette; 1 bit gives 2 entries, 4
// bits 16, 8 bits 256.
int DibPaletteEntries(int bitsPerPixel) {
    if (bitsPerPixel == 0) return 256;
    if (bitsPerPixel >= 1 && bitsPerPixel <= 8) return 1 << bitsPerPixel;
    return 0;
}

int DibColorCount(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 0:
            return 256;
        case 16:
            return 32767;
        case 24:
        case 32:
        case 48:
            return 1677;
        default:
            break;
    }
    if (bitsPerPixel >= 1 && bitsPerPixel <= 8) return 1 << bitsPerPixel;
    return -1;
}

// The info pointer is overwritten, so an earlier block must be freed first, as DibDescribeAs does.
// If obtaining the bits fails, the record still owns the new block and DibFree has to release it.
int DibAllocInfo(PageRecord* rec, int mode) {
    if (rec == nullptr) return kDibErrInfoNull;
    const int entries = DibPaletteEntries(rec->bitsPerPixel);
    if (rec->bitsPerPixel == 0) rec->bitsPerPixel = 8;
    rec->paletteEntries = entries;
    rec->colorCount = DibColorCount(rec->bitsPerPixel);
    if (rec->bitsPerPixelBeforeReduction < 1) rec->bitsPerPixelBeforeReduction = rec->bitsPerPixel;
    if (rec->colorCountBeforeReduction < 1) rec->colorCountBeforeReduction = rec->colorCount;
    rec->paletteBytes = entries * 4;
    // A 40-byte header and 4 bytes a colour: 48 bytes for 1 bit, 1064 for 8 bits, 40 for 24 bits.
    rec->infoSize = 40 + entries * 4;
    // Other size failures leave the earlier sizes, as a TIFF compression value of 1 or 2 at
    // another depth needs; an image beyond the limit must never be described at all.
    if (DibCalcSizes(rec) == kDibErrTooLarge) return kDibErrTooLarge;
    rec->info = static_cast<BitmapInfo*>(std::calloc(size_t(rec->infoSize), 1));
    if (rec->info == nullptr) {
        rec->palette = nullptr;
        return kDibErrInfoMemory;
    }
    BitmapInfoHeader& h = rec->info->header;
    h.headerSize = 40;
    h.width = rec->width;
    h.height = rec->height;
    h.planes = 1;
    h.bitCount = uint16_t(rec->bitsPerPixel);
    // 0 means plain rows, whatever compression code the record itself carries.
    h.compression = 0;
    h.imageSize = rec->dataBytes;
    // Points into the info block, so it is valid only as long as that block.
    rec->palette = BitmapColors(rec->info);
    return DibCreateBits(rec, mode);
}

int DibCreateBits(PageRecord* rec, int mode) {
    if (rec == nullptr) return kDibErrInfoNull;
    if (mode == kDibBitsNone) return 0;
    if (mode == kDibBitsHeap) return DibAllocBits(rec);
    // Any mode other than none and heap ends up here and needs a device.
    if (rec->hdcOwner == nullptr) return kDibErrNoDevice;
    return DibCreateSection(rec->hdcOwner, rec);
}

int DibAllocBits(PageRecord* rec) {
    if (rec == nullptr) return kDibErrBitsMemory;
    // Sized from width, height and depth, never from the image-bytes field: a TIFF
    // compression value of 1 or 2 leaves that field holding the file's strip bytes.
    const int64_t bytes = DibImageBytes(rec->bitsPerPixel, rec->width, rec->height);
    if (bytes < 0) return kDibErrTooLarge;
    auto* bits = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
    if (bits == nullptr) return kDibErrBitsMemory;
    rec->bits = bits;
    // Set together with the pointer: with ownership 0 DibFree would leave the block allocated.
    rec->bitsOwner = kBitsOwned;
    return 0;
}

// Needs the info block, from which GDI takes size, depth and colours. bitsOwner is not touched and
// must be 0, as after DibInit, because the rows are released through the section handle.
int DibCreateSection(DcHandle hdc, PageRecord* rec) {
    if (rec == nullptr || rec->info == nullptr) return kDibErrSection;
    rec->info->header.imageSize = rec->dataBytes;
    rec->info->header.compression = 0;
    uint8_t* bits = nullptr;
    BitmapHandle section = GdiCreateDibSection(hdc, rec->info, &bits);
    if (section == nullptr) return kDibErrSection;
    rec->dibSection = section;
    rec->bits = bits;
    return 0;
}

int DibSwapRedBlue(PageRecord* rec) {
    if (rec == nullptr || rec->bitsPerPixel != 24) return kDibErrNull;
    if (rec->height < 1) return 0;
    // A shorter row would let the loop run into the next one or past the buffer; 5 pixels need 15
    // bytes and have 16 with padding.
    if (rec->bits == nullptr || rec->rowBytes < int64_t{rec->width} * 3) return kDibErrNull;
    for (int64_t y = 0; y < rec->height; ++y) {
        uint8_t* p = rec->bits + y * rec->rowBytes;
        for (int x = 0; x < rec->width; ++x, p += 3) std::swap(p[0], p[2]);
    }
    return 0;
}

int DibCopyResolution(const PageRecord* from, PageRecord* to) {
    if (from == nullptr || to == nullptr) return kDibErrNull;
    to->resUnit = from->resUnit;
    to->xRes = from->xRes;
    to->yRes = from->yRes;
    return 0;
}

int DibDescribeAs(const PageRecord* from, PageRecord* rec) {
    if (from == nullptr || rec == nullptr) return kDibErrNull;
    // Only the description is replaced. The palette goes too, since it points into this block,
    // while bits and their ownership stay.
    std::free(rec->info);
    rec->info = nullptr;
    rec->palette = nullptr;
    rec->width = from->width;
    rec->height = from->height;
    rec->bitsPerPixel = from->bitsPerPixel;
    // Zeroed so that DibAllocInfo fills both from the new depth; it leaves values of 1 or more
    // alone.
    rec->bitsPerPixelBeforeReduction = 0;
    rec->colorCountBeforeReduction = 0;
    return DibAllocInfo(rec, kDibBitsNone);
}

// Ownership moves by copying the pointers. Whatever the destination owned before is not released,
// so it should own nothing.
int DibMove(DcHandle, PageRecord* from, PageRecord* to) {
    if (from == nullptr || to == nullptr) return kDibErrNull;
    // Without this, moving a record onto itself would wipe it and lose what it owns.
    if (from == to) return 0;
    *to = *from;
    *from = PageRecord{};
    return 0;
}
