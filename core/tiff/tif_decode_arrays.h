// Decoders of the tags whose values are arrays, texts or rationals read from the file, and
// the dump helpers they share with the scalar decoders of tif_decode.cpp. Internal to the
// reader's files: the public entry is TifDecodeTag (tif_reader.h).
#pragma once

#include <cstdint>

#include "core/tiff/tif_reader.h"
#include "core/tiff/tif_tags.h"

namespace tifdec {

// Whether the decoders write text dump lines (dump mode negative and a stream set).
bool Dumping(const TifReader* r);
__attribute__((format(printf, 2, 3))) void Dump(const TifReader* r, const char* fmt, ...);

inline uint16_t ReadLe16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
// The first SHORT of the entry in file order.
uint16_t FirstShort(const TifReader* r, const TifField* f);

// Each returns 0 or a reader code and stores into r->dir only what it accepted.
int32_t DecodeBits(TifReader* r, const TifField* f);
int32_t DecodeText(TifReader* r, uint32_t tag, const TifField* f);
int32_t DecodeStripOffsets(TifReader* r, const TifField* f);
int32_t DecodeStripByteCounts(TifReader* r, const TifField* f);
int32_t DecodeTileOffsets(TifReader* r, const TifField* f);
int32_t DecodeTileByteCounts(TifReader* r, const TifField* f);
// Up to `max` RATIONALs from the file, of a tag whose row is `row`.
int32_t DecodeRationals(TifReader* r, const TifTagInfo& row, const TifField* f, TifRational* dst,
                        uint32_t max);
int32_t DecodeColorMap(TifReader* r, const TifField* f);
int32_t DecodeJpegTableOffsets(TifReader* r, const TifField* f, uint32_t** dst, uint32_t* dstCount);
int32_t DecodeAnnotation(TifReader* r, const TifField* f);

}  // namespace tifdec
