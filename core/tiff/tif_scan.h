// The fast page scanner: reads a file's IFDs one by one, decodes only the twelve tags the
// lists need, and keeps StripByteCounts in a buffer that the calling list reuses from file
// to file. Differences from the full reader: photometric is filled, strip count is always 1,
// tiled always 0, data bytes sum every StripByteCounts value.
#pragma once

#include <cstdint>
#include <functional>

#include "core/tiff/page_record.h"
#include "core/tiff/tif_reader.h"
#include "core/util/item_list.h"

// A reusable block owned by a list control: ScanBufferInit in its constructor,
// ScanBufferFree in its destructor. It only grows.
struct ScanBuffer {
    int32_t capacity = 0;  // bytes
    uint8_t* data = nullptr;
};

inline constexpr int32_t kScanBufferInitial = 1024;
// The one kind of block ScanBufferReserve hands out: plain bytes.
inline constexpr int32_t kScanBufferBytes = 1;

// Capacity 1024 and a block of that size; 0, or -2 when it cannot be allocated.
int32_t ScanBufferInit(ScanBuffer* b);
// Release the block (null afterwards, capacity 0). Always 0.
int32_t ScanBufferFree(ScanBuffer* b);
// kind must be kScanBufferBytes (else -1, *out = null). A size below the capacity reuses the block;
// otherwise a new block of `size` bytes replaces it (-2, capacity 0, data and *out null
// when that fails).
int32_t ScanBufferReserve(ScanBuffer* b, int32_t kind, int32_t size, void** out);

// Read every page of `path` into `pages` (pass an empty list). Pages before a damaged IFD
// are kept (result 0). 0 when at least one page was read or the first IFD offset is 0;
// else the first failure's reader code; or a chunk-list code. On success the list's first
// record is current (pages->pItem). Record paths are the caller's pointer. `stamp` (may be
// null) receives what the open found of the file (not known when it could not be opened).
// `stop` (may be empty) is asked before each page after the first: true ends the read there
// with kTifErrStopped, the pages read so far left in the list. A listing lets window events
// through in it, so that a file of thousands of pages is no single step a cancel cannot
// reach; a stop that never says true leaves the result as it is without one. `versions`
// says which header versions are read (TifOpen).
int32_t TifScanPages(ScanBuffer* b, const char* path, CItemList* pages, TifFileStamp* stamp = nullptr,
                     const std::function<bool()>& stop = {},
                     TifVersionRule versions = TifVersionRule::kAnyVersion);

// The read was stopped between two pages because the caller's `stop` asked it to.
inline constexpr int32_t kTifErrStopped = -310;

// The scanner's dispatcher: the twelve tags it reads; every other tag returns 0.
int32_t TifScanDecodeTag(ScanBuffer* b, uint32_t tag, TifReader* r, const TifField* f);
// StripByteCounts into the buffer; the total is the plain sum of every value.
int32_t TifScanStripBytes(ScanBuffer* b, TifReader* r, const TifField* f);
// At most one RATIONAL into dst (RATIONAL only, else -1).
int32_t TifScanRational(TifReader* r, const TifField* f, TifRational* dst);
