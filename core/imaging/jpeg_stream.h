// The JPEG data of a TIFF page as one complete JPEG stream, for a device that takes JPEG as
// it is (a print job embeds it instead of the decoded pixels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The frame of a JPEG stream.
struct JpegFrame {
    int width = 0;
    int height = 0;
    int components = 0;
};

// Page pageIndex (from 0) of the TIFF file path, when it is a JPEG page (compression 7) of
// 8-bit grey or YCbCr samples: its JPEG tables put in front of the strip's scan, so that any
// JPEG decoder gives the page's pixels. A page of several strips (a scanner's 64 rows each)
// becomes one scan with a restart marker after each strip, where that decodes to exactly
// the strips' rows: every strip a baseline stream of the same frame and tables holding
// whole MCU rows (the last may hold fewer), none with restarts of its own. 0 with out and
// frame filled; -1 any other page, a file libtiff cannot read, or data that is not one JPEG
// frame of the page's size and samples.
int JpegPageStream(const char* path, int pageIndex, std::vector<uint8_t>* out, JpegFrame* frame);

// The frame header of a JPEG stream (SOF0, SOF1 or SOF2). False when there is none.
bool JpegReadFrame(const uint8_t* data, std::size_t size, JpegFrame* frame);
