// The CCITT data of a fax page as it is, for a device that takes it (a print job embeds it
// in place of the decoded pixels: a tenth of their size, and nothing to decode).
#pragma once

#include <string>
#include <vector>

struct CcittStrip {
    std::vector<unsigned char> data;  // first pixel in the high bit of each byte
    int rows = 0;
};

struct CcittPage {
    int width = 0;
    int height = 0;
    int k = 0;               // -1 Group 4; Group 3: 0 one-dimensional, 1 two-dimensional rows among them
    bool byteAlign = false;  // Group 3 with fill bits: every EOL ends on a byte boundary
    bool blackIs1 = true;    // the coded black runs are the pixels the page shows black
    std::vector<CcittStrip> strips;  // top to bottom; each decodes on its own
};

// Page pageIndex (from 0) of the TIFF file path when it is a bilevel Group 3 or Group 4 page
// that a CCITT decoder gives back exactly: its strips as stored (bits put in high-first
// order where the file keeps them low-first). g34BlackIs0 is the page engine's option: with
// it, a page marked BlackIsZero shows its coded black runs white, and so does this page.
// 0 with out filled; -1 any other page (uncompressed mode, tiles, planes, damage) or a file
// libtiff cannot read.
int CcittPageStrips(const char* path, int pageIndex, int g34BlackIs0, CcittPage* out);

// The decode parameters of one strip as cairo takes them ("Columns=2480 Rows=64 K=-1 ...").
std::string CcittStripParams(const CcittPage& page, const CcittStrip& strip);

// A bilevel page's rows coded as one Group 4 strip by libtiff, for a device that takes CCITT
// data in place of pixels: a page the program has made itself (reduced to the device's
// pixels, say) goes as compactly as a fax page read from its file. bits holds height rows of
// width pixels, rowBytes apart, the first pixel in the high bit of each byte; bottomUp when
// the last row comes first; oneIsBlack when 1 bits are the page's black. 0 with out filled;
// -1 where the rows cannot be coded, or where their code would be larger than the rows
// themselves (noise or a dithered picture), which then go better as pixels.
int CcittEncodeG4(const unsigned char* bits, int width, int height, int rowBytes, bool bottomUp,
                  bool oneIsBlack, CcittPage* out);
