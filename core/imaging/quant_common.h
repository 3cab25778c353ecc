// What both colour quantizers share: checking a job, the chunk-list arena their tables come
// from, and the palette they write. Internal to the quantizers.
#pragma once

#include <cstdint>

#include "core/imaging/color_reduce.h"
#include "core/util/chunk_list.h"

// A chunk list used as an arena, freed on every path when it goes out of scope.
class CQuantArena {
public:
    CQuantArena() { m_rc = BufcInit(&m_header); }
    ~CQuantArena() { BufcFree(&m_header); }
    CQuantArena(const CQuantArena&) = delete;
    CQuantArena& operator=(const CQuantArena&) = delete;

    // A zero-filled block of count x size bytes; a chunk-list code (kBufcErrBadSize when the
    // size does not fit the list's 32-bit sizes).
    int Alloc(int64_t count, int64_t size, void** out);
    // n zero-filled blocks of elemSize bytes behind one pointer block.
    int AllocArray(int32_t elemSize, int32_t n, void*** out);

private:
    BufcHeader m_header;
    int m_rc = 0;
};

// 0 when the job holds a 24-bit source and an 8-bit target of the same size, both with
// bits, the target with its 256-entry palette; else kQuantizeBadSetup.
int QuantCheckJob(const ReduceJob* job);
// QuantCheckJob, then, for a sound job, turns the source's samples into R, G, B order: both
// quantizers read them so from there on. The check's code.
int QuantStartJob(ReduceJob* job);

// Writes `count` colours (component maps in R, G, B order) into the target's palette as
// B, G, R, 0, clears the entries above, and stores the count in the header.
void QuantWritePalette(PageRecord* target, const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                       int count);

// Clamps a sample with its diffused error to 0..255.
inline int QuantClampSample(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
