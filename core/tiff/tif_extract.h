// Page extraction: writes the image data of one TIFF page to a file of its own. An
// old-style JPEG page (compression 6) is rebuilt into a complete JPEG stream that libjpeg
// can decode; a compression-7 page's single strip is copied; any other page is the raw
// concatenation of its strips.
#pragma once

#include <cstdint>

#include "core/tiff/tif_reader.h"

// Extraction codes besides the reader's (tif_reader.h):
inline constexpr int32_t kTifErrNoSource = -1;       // no copy buffer, missing strip arrays, or the
                                                     // output of a plain copy cannot be created
inline constexpr int32_t kTifErrJpegBuffer = -317;   // no copy buffer in the JPEG writers
inline constexpr int32_t kTifErrJpegHeader = -320;   // the JPEG header block cannot be held or read
inline constexpr int32_t kTifErrCreate = -321;       // the output file cannot be created
inline constexpr int32_t kTifErrHeaderWrite = -322;  // the JPEG header block is written short
inline constexpr int32_t kTifErrRestart = -323;      // the restart interval cannot be worked out
                                                     // (a subsampling factor 0, or above 65535)
inline constexpr int32_t kTifErrNewJpeg = -330;      // compression 7 that is not one whole strip

// Write the page at `pageIndex` (position in the IFD chain from 0, PageRecord::pageIndex) of
// `path` to `outPath`. 0, or a negative code; a page index outside the chain gives
// kTifErrNoIfd and creates no file. A partly written output stays on failure. `versions`
// says which header versions are read (TifOpen).
int32_t TifExtractPage(const char* path, const char* outPath, int32_t pageIndex,
                       TifVersionRule versions = TifVersionRule::kAnyVersion);
// The entry the imaging code calls; the same as TifExtractPage.
int32_t TifExtractPageFile(const char* path, const char* outPath, int32_t pageIndex,
                           TifVersionRule versions = TifVersionRule::kAnyVersion);

// Writers over the decoded current IFD of an open reader. A strip that the file ends
// inside gives kTifErrRead (the bytes before the end stay written), except where the byte
// counts were made up for an IFD without StripByteCounts.
int32_t TifCopyStrips(TifReader* r, const char* outPath);
int32_t TifWriteOldJpeg(TifReader* r, const char* outPath);
int32_t TifWriteNewJpeg(TifReader* r, const char* outPath);

// The size in the frame header (SOF) of the stream TifWriteOldJpeg writes for the decoded
// current IFD of an old-style JPEG page: the one in its JPEGInterchangeFormat block, or
// without that block the one its first strip begins with. The page decodes to this size,
// which the writer's ImageWidth and ImageLength need not match. False when no frame header
// with both sides above 0 comes before the scan.
bool TifOldJpegFrameSize(TifReader* r, uint32_t* width, uint32_t* height);

// Restart interval of an old-style JPEG page without a DRI segment: MCUs per strip,
// ceil(width / (8 x h)) x ceil(min(rowsPerStrip, length) / (8 x v)). kTifErrRestart when a
// factor (taken x 8 in 16 bits) is 0 or the interval does not fit in 16 bits. h and v are
// the MCU size of the header block's frame when it has one, else the YCbCrSubSampling tag.
int32_t TifRestartInterval(uint32_t width, uint32_t length, uint32_t rowsPerStrip, uint16_t subH,
                           uint16_t subV, uint32_t* interval);

// Result of the marker scan over a JPEG header block.
struct TifJpegHeaderInfo {
    int32_t complete;   // 1 when exactly one byte of the block follows the SOS segment
    int32_t hasDri;     // 1 when a DRI segment was found
    uint32_t interval;  // its restart interval
    int32_t soiCount;
    int32_t hasSos;  // 1 when the block holds a scan header (SOS)
    uint32_t sosAt;  // where its FF DA marker starts
    int32_t hasSof;  // 1 when a frame header (SOF) with usable sampling factors was found
    uint16_t mcuH;   // blocks per MCU across and down that it gives: the largest factors of
    uint16_t mcuV;   // an interleaved frame, 1 x 1 for a single component
};
void TifScanJpegHeader(const uint8_t* block, uint32_t n, TifJpegHeaderInfo* info);
