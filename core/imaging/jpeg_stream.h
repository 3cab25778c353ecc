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

// A piece of a page's JPEG data that decodes on its own to `rows` rows of the page from `top`.
struct JpegPart {
    std::vector<uint8_t> data;
    int top = 0;
    int rows = 0;
};

// A page's JPEG data as streams that decode on their own, top to bottom.
struct JpegPage {
    JpegFrame frame;  // the page's: its size and samples
    std::vector<JpegPart> parts;
};

// Page pageIndex (from 0) of the TIFF file path, when it is a JPEG page (compression 7) of
// 8-bit grey, YCbCr or RGB samples: its JPEG tables put in front of the strip's scan, so that
// any JPEG decoder gives the page's pixels. Colour data carries Adobe's marker saying whether
// it is YCbCr- or RGB-coded (RGB: no colour transform), as libtiff reads it, whatever marker
// the writer left. A page of several strips (a scanner's 64 rows each)
// becomes one scan with a restart marker after each strip, where that decodes to exactly
// the strips' rows: every strip a baseline stream of the same frame and tables holding
// whole MCU rows (the last may hold fewer), none with restarts of its own. 0 with out and
// frame filled; -1 any other page, a file libtiff cannot read, or data that is not one JPEG
// frame of the page's size and samples.
int JpegPageStream(const char* path, int pageIndex, std::vector<uint8_t>* out, JpegFrame* frame);

// The same page as one stream where JpegPageStream gives it, else as one stream a strip (each
// strip's own data with the shared tables in front): strips whose heights are not whole MCU
// rows of the frame, or that carry tables of their own, still go without decoding. 0 with
// page filled; -1 (page empty) where neither form exists.
int JpegPageParts(const char* path, int pageIndex, JpegPage* page);

// The frame header of a JPEG stream (SOF0, SOF1 or SOF2). False when there is none.
bool JpegReadFrame(const uint8_t* data, std::size_t size, JpegFrame* frame);
