/*
 * Frames a colour quantizer's run: the job is checked before any sample is touched, tables are
 * drawn from an arena, and the finished colours go into the target's palette. A failed arena
 * initialisation surfaces as the code of the next allocation.
 */
#include "core/imaging/quant_common.h"

#include <limits>

#include "core/imaging/dib.h"
#include "core/imaging/quantize.h"

int CQuantArena::Alloc(int64_t count, int64_t size, void** out) {
    if (m_rc != 0) return m_rc;
    // Dividing keeps the test itself from overflowing; for 2-byte elements count may reach
    // 1073741823 - 8 = 1073741815. A size above the 32-bit limit divides to 0, so every count
    // fails.
    if (count < 1 || size < 1 || count > std::numeric_limits<int32_t>::max() / size - 8)
        return kBufcErrBadSize;
    return BufcAlloc(&m_header, int32_t(count * size), out);
}

int CQuantArena::AllocArray(int32_t elemSize, int32_t n, void*** out) {
    if (m_rc != 0) return m_rc;
    return BufcAllocArray(&m_header, elemSize, n, out);
}

int QuantCheckJob(const ReduceJob* job) {
    if (job == nullptr || job->source == nullptr || job->target == nullptr) return kQuantizeBadSetup;
    const PageRecord* s = job->source;
    const PageRecord* t = job->target;
    if (s->bitsPerPixel != 24 || t->bitsPerPixel != 8) return kQuantizeBadSetup;
    if (s->width < 1 || s->height < 1 || s->width != t->width || s->height != t->height)
        return kQuantizeBadSetup;
    if (s->bits == nullptr || t->bits == nullptr || t->palette == nullptr || t->paletteEntries < 256)
        return kQuantizeBadSetup;
    if (s->rowBytes < DibRowBytes(24, s->width) || t->rowBytes < DibRowBytes(8, t->width))
        return kQuantizeBadSetup;
    return 0;
}

int QuantStartJob(ReduceJob* job) {
    const int rc = QuantCheckJob(job);
    // Swaps in place, so a second start on the same job would undo the order.
    if (rc == 0) DibSwapRedBlue(job->source);
    return rc;
}

void QuantWritePalette(PageRecord* target, const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                       int count) {
    for (int i = 0; i < target->paletteEntries; ++i) {
        // Testing i first keeps reads within the maps' count entries.
        target->palette[i] = i < count ? RgbQuad{blue[i], green[i], red[i], 0} : RgbQuad{};
    }
    if (target->info != nullptr) {
        target->info->header.colorsUsed = uint32_t(count);
        target->info->header.colorsImportant = uint32_t(count);
    }
}
