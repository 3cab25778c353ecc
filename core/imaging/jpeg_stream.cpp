#include "core/imaging/jpeg_stream.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "core/imaging/tif_load.h"

namespace {

// A strip larger than this is not read whole: no page of ours comes near it, and a damaged
// byte count must not reserve gigabytes.
constexpr tmsize_t kMaxStripBytes = tmsize_t{256} << 20;
// Nor is a page of more strips than this joined (a page of one-row strips is not a scan).
constexpr uint32_t kMaxStrips = 65536;

// Nor is a page split into more streams than this (each is an image of its own on a sheet).
constexpr size_t kMaxParts = 1024;

constexpr uint8_t kSof0 = 0xC0, kSof1 = 0xC1, kSof2 = 0xC2, kDht = 0xC4, kSoi = 0xD8, kEoi = 0xD9,
                  kSos = 0xDA, kDri = 0xDD, kRst0 = 0xD0, kApp0 = 0xE0, kApp14 = 0xEE;

// Grey, YCbCr (which a JPEG decoder turns into RGB by itself) or RGB, 8 bits, in strips.
bool PassableLayout(TIFF* tif, uint16_t* samples, uint16_t* photometric) {
    uint16_t compression = 0, bits = 0, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, photometric)) return false;
    if (compression != COMPRESSION_JPEG || bits != 8 || planar != PLANARCONFIG_CONTIG) return false;
    if (TIFFIsTiled(tif) || TIFFNumberOfStrips(tif) < 1 || TIFFNumberOfStrips(tif) > kMaxStrips) return false;
    return (*samples == 1 && *photometric == PHOTOMETRIC_MINISBLACK) ||
           (*samples == 3 && (*photometric == PHOTOMETRIC_YCBCR || *photometric == PHOTOMETRIC_RGB));
}

bool StartsWithSoi(const uint8_t* p, size_t n) {
    return n >= 4 && p[0] == 0xFF && p[1] == kSoi;
}

// One strip's JPEG stream cut into its header (after SOI, up to and with SOS) and its
// entropy-coded data (up to EOI), with what joining strips must compare.
struct StripParts {
    const uint8_t* header = nullptr;
    size_t headerBytes = 0;
    const uint8_t* scan = nullptr;
    size_t scanBytes = 0;
    size_t sofHeight = 0;   // offset in the header of the frame's two height bytes
    size_t sos = 0;         // offset in the header of the SOS segment
    bool restarts = false;  // a DRI with a non-zero interval
    JpegFrame frame;
    int mcuWidth = 0;
    int mcuHeight = 0;
};

// The sampling factors of the frame segment at f (its length bytes first): the MCU size.
bool McuSize(const uint8_t* f, size_t length, StripParts* parts) {
    const int components = f[7];
    if (length < size_t(8 + 3 * components) || components < 1) return false;
    int hMax = 1, vMax = 1;
    for (int c = 0; c < components; ++c) {
        const uint8_t s = f[9 + 3 * c];
        hMax = std::max(hMax, s >> 4);
        vMax = std::max(vMax, s & 15);
    }
    // One component is one block a unit, whatever its factors.
    parts->mcuWidth = components == 1 ? 8 : 8 * hMax;
    parts->mcuHeight = components == 1 ? 8 : 8 * vMax;
    return true;
}

// A strip from SOI to EOI, nothing after EOI but the fill a writer may leave.
bool SplitStrip(const uint8_t* data, size_t size, StripParts* parts) {
    if (!StartsWithSoi(data, size)) return false;
    size_t at = 2;
    bool haveFrame = false;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) return false;
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size) return false;
        if (marker == kSof0 || marker == kSof1) {
            if (length < 8 || !McuSize(data + at + 2, length, parts)) return false;
            parts->sofHeight = at + 5 - 2;
            haveFrame = JpegReadFrame(data, size, &parts->frame);
        } else if (marker == kDri) {
            parts->restarts = length >= 4 && (data[at + 4] | data[at + 5]) != 0;
        } else if (marker == kSos) {
            parts->header = data + 2;
            parts->sos = at - 2;
            parts->headerBytes = at + 2 + length - 2;
            parts->scan = data + at + 2 + length;
            // The scan runs up to the EOI at the end (an FF in the data is followed by 00
            // or a restart marker, never by D9).
            size_t end = size;
            while (end >= 2 && !(data[end - 2] == 0xFF && data[end - 1] == kEoi)) --end;
            if (end < 2 || data + end - 2 < parts->scan) return false;
            parts->scanBytes = size_t(data + end - 2 - parts->scan);
            return haveFrame;
        } else if ((marker >= kSof2 && marker <= 0xCF && marker != kDht) ||
                   (marker >= kRst0 && marker <= kEoi)) {
            return false;  // progressive, lossless, arithmetic: not one baseline scan
        }
        at += 2 + length;
    }
    return false;
}

// Strip i's header equals the first's but for the frame's height.
bool SameHeader(const StripParts& first, const StripParts& other) {
    if (other.headerBytes != first.headerBytes || other.sofHeight != first.sofHeight) return false;
    for (size_t i = 0; i < first.headerBytes; ++i) {
        if (i == first.sofHeight || i == first.sofHeight + 1) continue;
        if (first.header[i] != other.header[i]) return false;
    }
    return true;
}

// The strips as one scan: a restart marker after each strip's data resets the decoder as a
// new stream would (DC predictions, bit buffer), so the joined stream decodes to exactly the
// strips' rows, provided every strip but the last holds whole MCU rows of the same frame and
// tables. out holds the tables' segments already (without an EOI), and after this the rest.
bool JoinStrips(const std::vector<std::vector<uint8_t>>& strips, uint32_t width, uint32_t height,
                uint32_t rowsPerStrip, std::vector<uint8_t>* out) {
    std::vector<StripParts> parts(strips.size());
    for (size_t i = 0; i < strips.size(); ++i) {
        if (!SplitStrip(strips[i].data(), strips[i].size(), &parts[i])) return false;
        if (uint64_t(i) * rowsPerStrip >= height) return false;
        const uint32_t rows = std::min(rowsPerStrip, height - uint32_t(i) * rowsPerStrip);
        if (parts[i].restarts || parts[i].frame.width != int(width) || parts[i].frame.height != int(rows) ||
            (i > 0 && !SameHeader(parts[0], parts[i])))
            return false;
    }
    const StripParts& first = parts[0];
    if (rowsPerStrip % uint32_t(first.mcuHeight) != 0) return false;
    const uint64_t mcus = uint64_t((width + uint32_t(first.mcuWidth) - 1) / uint32_t(first.mcuWidth)) *
                          (rowsPerStrip / uint32_t(first.mcuHeight));
    if (mcus < 1 || mcus > 0xFFFF) return false;
    const size_t sos = first.sos;
    const size_t start = out->size();
    out->insert(out->end(), first.header, first.header + sos);
    (*out)[start + first.sofHeight] = uint8_t(height >> 8);
    (*out)[start + first.sofHeight + 1] = uint8_t(height);
    const uint8_t dri[] = {0xFF, kDri, 0, 4, uint8_t(mcus >> 8), uint8_t(mcus)};
    out->insert(out->end(), dri, dri + sizeof dri);
    out->insert(out->end(), first.header + sos, first.header + first.headerBytes);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out->insert(out->end(), {0xFF, uint8_t(kRst0 + (i - 1) % 8)});
        out->insert(out->end(), parts[i].scan, parts[i].scan + parts[i].scanBytes);
    }
    out->insert(out->end(), {0xFF, kEoi});
    return true;
}

// Whether a tables stream (SOI, segments, EOI) sets a restart interval.
bool TablesRestart(const uint8_t* p, size_t n) {
    for (size_t at = 2; at + 4 <= n && p[at] == 0xFF && p[at + 1] != kEoi;) {
        const size_t length = size_t(p[at + 2]) << 8 | p[at + 3];
        if (p[at + 1] == kDri && length >= 4 && at + 6 <= n && (p[at + 4] | p[at + 5]) != 0) return true;
        at += 2 + length;
    }
    return false;
}

bool IsSegment(const uint8_t* segment, size_t length, uint8_t marker, const char* name, size_t nameBytes) {
    return segment[1] == marker && length >= 2 + nameBytes && std::memcmp(segment + 4, name, nameBytes) == 0;
}

// The stream with Adobe's marker right after SOI telling its colour coding (transform 1: YCbCr,
// 0: RGB, coded as it is), and without any JFIF or Adobe marker of the writer's: a decoder
// (a PDF reader's among them) takes three components for YCbCr unless told, and libtiff
// reads the data by the page's photometric alone. False for a stream whose segments before
// the scan cannot be walked.
bool MarkColour(std::vector<uint8_t>* stream, uint8_t transform) {
    const std::vector<uint8_t>& in = *stream;
    if (!StartsWithSoi(in.data(), in.size())) return false;
    std::vector<uint8_t> out = {0xFF, kSoi, 0xFF, kApp14, 0, 14, 'A', 'd', 'o',
                                'b',  'e',  0,    100,    0, 0,  0,   0,   transform};
    out.reserve(in.size() + out.size());
    size_t at = 2;
    while (at + 4 <= in.size()) {
        if (in[at] != 0xFF) return false;
        if (in[at + 1] == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (in[at + 1] == kSos) {
            out.insert(out.end(), in.begin() + ptrdiff_t(at), in.end());
            stream->swap(out);
            return true;
        }
        const size_t length = size_t(in[at + 2]) << 8 | in[at + 3];
        if (length < 2 || at + 2 + length > in.size()) return false;
        if (!IsSegment(in.data() + at, length, kApp0, "JFIF", 5) &&
            !IsSegment(in.data() + at, length, kApp14, "Adobe", 5))
            out.insert(out.end(), in.begin() + ptrdiff_t(at), in.begin() + ptrdiff_t(at + 2 + length));
        at += 2 + length;
    }
    return false;
}

// A stream of the page's width, that many rows and the page's samples.
bool FrameFits(const std::vector<uint8_t>& stream, uint32_t width, uint32_t rows, uint16_t samples,
               JpegFrame* frame) {
    return JpegReadFrame(stream.data(), stream.size(), frame) && frame->width == int(width) &&
           frame->height == int(rows) && frame->components == samples;
}

// The page's JPEG data as one stream, or with split as one stream a strip where the strips
// do not join. 0 or -1 (page->parts empty).
int ReadPage(const char* path, int pageIndex, bool split, JpegPage* page) {
    page->parts.clear();
    page->frame = JpegFrame{};
    if (path == nullptr || pageIndex < 0) return -1;
    TIFF* tif = TifOpenQuiet(path, kMaxStripBytes);
    if (tif == nullptr) return -1;
    uint16_t samples = 0, photometric = 0;
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    std::vector<std::vector<uint8_t>> strips;
    std::vector<uint8_t> head;  // the tables' stream without its EOI, or a lone SOI
    bool restartsInTables = false;
    const bool ok = TIFFSetDirectory(tif, tdir_t(pageIndex)) && PassableLayout(tif, &samples, &photometric) &&
                    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) &&
                    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) &&
                    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) &&
                    TifReadRawStrips(tif, 5, kMaxStripBytes, &strips);
    if (ok) {
        uint32_t tableBytes = 0;
        const uint8_t* tables = nullptr;
        // Tables stored apart (libtiff's way) are a stream of their own: SOI, tables, EOI.
        if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &tableBytes, &tables) != 0 && tables != nullptr &&
            tableBytes >= 4 && StartsWithSoi(tables, tableBytes)) {
            head.assign(tables, tables + tableBytes - 2);
            restartsInTables = TablesRestart(tables, tableBytes);
        } else {
            head.assign({0xFF, kSoi});
        }
    }
    TIFFClose(tif);
    if (!ok || width < 1 || height < 1) return -1;
    std::vector<uint8_t> joined = head;
    const std::vector<uint8_t>& strip = strips[0];
    if (strips.size() == 1 && StartsWithSoi(strip.data(), strip.size())) {
        // The strip's own SOI goes where the tables' stream began.
        joined.insert(joined.end(), strip.begin() + 2, strip.end());
    } else if (strips.size() == 1 || rowsPerStrip < 1 || rowsPerStrip >= height || restartsInTables ||
               !JoinStrips(strips, width, height, rowsPerStrip, &joined)) {
        joined.clear();
    }
    if (!joined.empty() && FrameFits(joined, width, height, samples, &page->frame)) {
        page->parts.push_back(JpegPart{std::move(joined), 0, int(height)});
    } else if (split && strips.size() > 1 && strips.size() <= kMaxParts && rowsPerStrip >= 1 &&
               uint64_t(rowsPerStrip) * (strips.size() - 1) < height &&
               uint64_t(rowsPerStrip) * strips.size() >= height) {
        // Each strip is a JPEG stream of its rows; with the shared tables in front it decodes
        // alone, and its image goes where its rows are.
        JpegFrame frame;
        for (size_t i = 0; i < strips.size(); ++i) {
            const uint32_t top = uint32_t(i) * rowsPerStrip;
            const uint32_t rows = std::min(rowsPerStrip, height - top);
            if (!StartsWithSoi(strips[i].data(), strips[i].size())) break;
            JpegPart part{head, int(top), int(rows)};
            part.data.insert(part.data.end(), strips[i].begin() + 2, strips[i].end());
            if (!FrameFits(part.data, width, rows, samples, &frame)) break;
            page->parts.push_back(std::move(part));
        }
        if (page->parts.size() != strips.size()) page->parts.clear();
        page->frame = JpegFrame{int(width), int(height), int(samples)};
    }
    if (samples == 3)
        for (JpegPart& part : page->parts)
            if (!MarkColour(&part.data, photometric == PHOTOMETRIC_YCBCR ? 1 : 0)) page->parts.clear();
    if (page->parts.empty()) {
        page->frame = JpegFrame{};
        return -1;
    }
    return 0;
}

}  // namespace

bool JpegReadFrame(const uint8_t* data, size_t size, JpegFrame* frame) {
    if (data == nullptr || !StartsWithSoi(data, size)) return false;
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size) return false;
        if (marker >= kSof0 && marker <= kSof2) {
            if (length < 8) return false;
            const uint8_t* f = data + at + 4;  // precision, height, width, components
            frame->height = f[1] << 8 | f[2];
            frame->width = f[3] << 8 | f[4];
            frame->components = f[5];
            return true;
        }
        if (marker == kSos || marker == kEoi) return false;  // a scan before any frame
        at += 2 + length;
    }
    return false;
}

int JpegPageStream(const char* path, int pageIndex, std::vector<uint8_t>* out, JpegFrame* frame) {
    if (out == nullptr || frame == nullptr) return -1;
    out->clear();
    JpegPage page;
    if (ReadPage(path, pageIndex, false, &page) != 0) return -1;
    out->swap(page.parts[0].data);
    *frame = page.frame;
    return 0;
}

int JpegPageParts(const char* path, int pageIndex, JpegPage* page) {
    if (page == nullptr) return -1;
    return ReadPage(path, pageIndex, true, page);
}
