/*
 * Converts a rectangle of a page record into a wxImage, whose pixels are three bytes in red,
 * green, blue order. BitmapRecordToImage checks the record, clips the rectangle and finds each row
 * in memory; ConvertRow then unpacks that row by bit depth and asks PaletteColour for depths up to
 * 8. The record is only read.
 */
#include "display/bitmap_image.h"

#include <cstdint>

#include "core/tiff/page_record.h"
#include "platform/gdi.h"

namespace {

// A row may be longer than its pixels need, but not shorter, or ConvertRow would read beyond it.
bool Readable(const PageRecord& rec) {
    return GdiValidBitCount(rec.bitsPerPixel) && rec.bits != nullptr && rec.width >= 1 && rec.height >= 1 &&
           rec.rowBytes >= PageRowBytes(rec.bitsPerPixel, rec.width);
}

// Palette colour of an index; without a palette a bilevel image is black on white and a
// deeper one a grey ramp, so that a record is never shown as noise.
void PaletteColour(const PageRecord& rec, unsigned index, unsigned char* out) {
    if (rec.palette != nullptr && int(index) < rec.paletteEntries) {
        const RgbQuad& q = rec.palette[index];
        out[0] = q.red;
        out[1] = q.green;
        out[2] = q.blue;
        return;
    }
    // An index beyond the palette's entries also ends up here. At 4 bits top is 15, so index 5
    // gives 5 * 255 / 15 = 85.
    const unsigned top = (1u << rec.bitsPerPixel) - 1;
    const unsigned char v =
        rec.bitsPerPixel == 1 ? (index ? 0 : 255) : static_cast<unsigned char>(index * 255 / top);
    out[0] = out[1] = out[2] = v;
}

void ConvertRow(const PageRecord& rec, const uint8_t* row, int x0, int width, unsigned char* out) {
    const int bpp = rec.bitsPerPixel;
    for (int i = 0; i < width; ++i, out += 3) {
        const int x = x0 + i;
        switch (bpp) {
            case 1:
            case 2:
            case 4:
            case 8: {
                const int perByte = 8 / bpp;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 lies in byte 1
                // with shift 8 - 4 * 2 = 0, the low half.
                const int shift = 8 - bpp * (x % perByte + 1);
                PaletteColour(rec, (row[x / perByte] >> shift) & ((1u << bpp) - 1), out);
                break;
            }
            case 16: {  // 5-5-5, little-endian words
                const unsigned v = row[x * 2] | unsigned(row[x * 2 + 1]) << 8;
                // Scales 0..31 to 0..255, so 31 gives 255 and 16 gives 131.
                out[0] = static_cast<unsigned char>(((v >> 10) & 31) * 255 / 31);
                out[1] = static_cast<unsigned char>(((v >> 5) & 31) * 255 / 31);
                out[2] = static_cast<unsigned char>((v & 31) * 255 / 31);
                break;
            }
            case 24:
                out[0] = row[x * 3 + 2];
                out[1] = row[x * 3 + 1];
                out[2] = row[x * 3];
                break;
            default:  // 32: B G R and an unused byte
                out[0] = row[x * 4 + 2];
                out[1] = row[x * 4 + 1];
                out[2] = row[x * 4];
                break;
        }
    }
}

}  // namespace

wxImage BitmapRecordToImage(const PageRecord& rec, const wxRect& area) {
    if (!Readable(rec)) return wxImage();
    const wxRect clipped = area.Intersect(wxRect(0, 0, rec.width, rec.height));
    if (clipped.IsEmpty()) return wxImage();
    // The pixels are left uncleared because the loop below writes every one.
    wxImage image(clipped.width, clipped.height, false);
    if (!image.IsOk()) return wxImage();
    unsigned char* data = image.GetData();
    for (int y = 0; y < clipped.height; ++y) {
        // Row y of the image is row height - 1 - y in memory (bottom-up).
        const int64_t memRow = int64_t{rec.height} - 1 - (clipped.y + y);
        // With height 100 and clipped.y 10, the first image row comes from memory row 89. The
        // offset is formed in 64 bits since large pages can exceed an int.
        const uint8_t* row = rec.bits + memRow * rec.rowBytes;
        ConvertRow(rec, row, clipped.x, clipped.width, data + int64_t{y} * clipped.width * 3);
    }
    return image;
}

wxImage BitmapRecordToImage(const PageRecord& rec) {
    return BitmapRecordToImage(rec, wxRect(0, 0, rec.width, rec.height));
}
