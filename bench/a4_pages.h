// The A4 pages at 300 dpi that the imaging benchmarks share: a G4 letter, an LZW grey page
// and a JPEG colour page, written once with libtiff into a temporary folder (under $TMPDIR,
// removed when the program ends), and libtiff's own fastest decode of each, against which the
// engine's work is read.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/tiff/page_record.h"
#include "core/util/file_types.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"

namespace bench_a4 {

using namespace imaging_test;

constexpr int kWidth = 2480;  // A4 at 300 dpi
constexpr int kHeight = 3508;

enum Kind { kG4, kLzwGrey, kJpegColour, kKinds };

struct Page {
    std::string path;
    PageRecord record;
};

// Something like a scanned letter: lines of "text" strokes on white, a grey photo gradient.
inline TiffPage MakePage(Kind kind) {
    TiffPage p;
    p.width = kWidth;
    p.height = kHeight;
    p.rowsPerStrip = 64;
    if (kind == kG4) {
        p.photometric = PHOTOMETRIC_MINISWHITE;
        p.compression = COMPRESSION_CCITTFAX4;
        const int rowBytes = (kWidth + 7) / 8;
        p.pixels.assign(size_t(rowBytes) * kHeight, 0);
        for (int y = 200; y < kHeight - 200; ++y) {
            if (y % 50 >= 30) continue;  // line spacing
            for (int x = 200; x < kWidth - 200; ++x)
                if ((x / 7 + y / 3) % 5 == 0 || (x % 23) < 2)
                    p.pixels[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    } else if (kind == kLzwGrey) {
        p.bitsPerSample = 8;
        p.photometric = PHOTOMETRIC_MINISBLACK;
        p.compression = COMPRESSION_LZW;
        p.pixels.resize(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                p.pixels[size_t(y) * kWidth + x] = uint8_t((x / 10 + y / 14) & 0xFF);
    } else {
        p.bitsPerSample = 8;
        p.samples = 3;
        p.photometric = PHOTOMETRIC_YCBCR;  // as scanners and cameras write JPEG pages
        p.compression = COMPRESSION_JPEG;
        p.rowsPerStrip = 64;
        p.pixels.resize(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* px = &p.pixels[(size_t(y) * kWidth + x) * 3];
                px[0] = uint8_t(x / 10);
                px[1] = uint8_t(y / 14);
                px[2] = uint8_t((x + y) / 24);
            }
    }
    return p;
}

inline const Page& GetPage(Kind kind) {
    static Page pages[kKinds];
    static const TempDir folder{"folvio-bench-a4-"};
    Page& page = pages[kind];
    if (!page.path.empty()) return page;
    if (folder.path().empty()) std::abort();
    static const char* names[kKinds] = {"g4.tif", "lzw_grey.tif", "jpeg_colour.tif"};
    page.path = folder.File(names[kind]);
    const TiffPage p = MakePage(kind);
    WriteTiff(page.path, {p});
    page.record.fileType = kFileTypeTiff;
    page.record.width = kWidth;
    page.record.height = kHeight;
    page.record.bitsPerPixel = p.bitsPerSample * p.samples;
    page.record.compression = p.compression;
    page.record.photometric = p.photometric;
    return page;
}

// libtiff's fastest decode of the page: every scanline into one reused row buffer, a YCbCr
// JPEG page converted to RGB by libjpeg as it decodes (JPEGCOLORMODE_RGB). Read without a
// memory map, as the engine reads, so that the ratio compares like with like.
inline bool LibtiffDecode(const std::string& path, Kind kind) {
    TIFF* t = OpenQuiet(path, "rm");
    if (t == nullptr) return false;
    if (kind == kJpegColour) TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(t)));
    bool ok = true;
    for (uint32_t y = 0; y < uint32_t(kHeight) && ok; ++y) ok = TIFFReadScanline(t, row.data(), y, 0) >= 0;
    benchmark::DoNotOptimize(row.data());
    TIFFClose(t);
    return ok;
}

inline double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Times `op` (returns false on failure) against libtiff's decode of the page `kind`, both in
// every iteration, so that the baseline shares the machine's state of the moment. The
// benchmark's time is op's alone (register with UseManualTime); counter x_libtiff is the sum
// of op's times over the sum of the decode's.
template <typename Op>
void TimeAgainstLibtiff(benchmark::State& state, Kind kind, Op op) {
    const Page& page = GetPage(kind);
    double opSeconds = 0, libtiffSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!LibtiffDecode(page.path, kind)) state.SkipWithError("libtiff failed");
        libtiffSeconds += SecondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        if (!op()) state.SkipWithError("the engine failed");
        const double s = SecondsSince(t0);
        opSeconds += s;
        state.SetIterationTime(s);
    }
    if (libtiffSeconds > 0) state.counters["x_libtiff"] = opSeconds / libtiffSeconds;
}

inline void Kinds(benchmark::internal::Benchmark* b) {
    b->ArgName("page");
    for (int k = 0; k < kKinds; ++k) b->Arg(k);  // 0 G4, 1 LZW grey, 2 JPEG colour
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

}  // namespace bench_a4
