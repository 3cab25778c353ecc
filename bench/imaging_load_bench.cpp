// Loading an A4 page at 300 dpi through the page engine, beside libtiff alone decoding the
// same page, so that the engine's overhead shows. Each engine run also reports
// "x_libtiff": its time per page divided by libtiff's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/imaging/dib.h"
#include "core/imaging/page_imager.h"
#include "core/tiff/page_record.h"
#include "core/util/file_types.h"
#include "platform/gdi.h"
#include "tests/core/imaging/imaging_fixtures.h"

using namespace imaging_test;

namespace {

constexpr int kWidth = 2480;  // A4 at 300 dpi
constexpr int kHeight = 3508;

enum Kind { kG4, kLzwGrey, kJpegColour, kKinds };

struct Page {
    std::string path;
    PageRecord record;
};

// Something like a scanned letter: lines of "text" strokes on white, a grey photo gradient.
TiffPage MakePage(Kind kind) {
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

const Page& GetPage(Kind kind) {
    static Page pages[kKinds];
    static std::string folder;
    Page& page = pages[kind];
    if (!page.path.empty()) return page;
    if (folder.empty()) {
        std::string tmpl = "/tmp/folvio-bench-XXXXXX";
        folder = mkdtemp(tmpl.data()) != nullptr ? tmpl : "/tmp";
    }
    static const char* names[kKinds] = {"g4.tif", "lzw_grey.tif", "jpeg_colour.tif"};
    page.path = folder + "/" + names[kind];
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

// libtiff alone: every scanline into one reused row buffer, or the RGBA raster for JPEG. Read
// without a memory map, as the engine reads, so that the ratio compares like with like.
bool LibtiffDecode(const std::string& path, Kind kind) {
    TIFF* t = OpenQuiet(path, "rm");
    if (t == nullptr) return false;
    bool ok = true;
    if (kind == kJpegColour) {
        std::vector<uint32_t> raster(size_t(kWidth) * kHeight);
        ok = TIFFReadRGBAImage(t, kWidth, kHeight, raster.data(), 0) != 0;
        benchmark::DoNotOptimize(raster.data());
    } else {
        std::vector<uint8_t> row(size_t(TIFFScanlineSize(t)));
        for (uint32_t y = 0; y < uint32_t(kHeight) && ok; ++y)
            ok = TIFFReadScanline(t, row.data(), y, 0) >= 0;
        benchmark::DoNotOptimize(row.data());
    }
    TIFFClose(t);
    return ok;
}

double LibtiffSeconds(Kind kind) {
    static double seconds[kKinds] = {};
    if (seconds[kind] > 0) return seconds[kind];
    const Page& page = GetPage(kind);
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        LibtiffDecode(page.path, kind);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    seconds[kind] = best;
    return best;
}

void BM_Libtiff(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const Page& page = GetPage(kind);
    for (auto _ : state)
        if (!LibtiffDecode(page.path, kind)) state.SkipWithError("libtiff failed");
}

// Times `load` (one page into a fresh record, freed again after) against libtiff alone; the
// counter x_libtiff is one load's time in multiples of libtiff's.
template <typename Load>
void TimeAgainstLibtiff(benchmark::State& state, Load load) {
    const Kind kind = Kind(state.range(0));
    const Page& page = GetPage(kind);
    CPageImager engine;
    const double baseline = LibtiffSeconds(kind);
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        PageRecord rec = page.record, out;
        if (!load(engine, page, &rec, &out)) state.SkipWithError("load failed");
        DibFree(&out);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    if (runs > 0) state.counters["x_libtiff"] = total / double(runs) / baseline;
}

// The engine as the page window uses it: the loaded page owns its pixels.
void BM_EngineLoadPage(benchmark::State& state) {
    TimeAgainstLibtiff(state, [](CPageImager& engine, const Page& page, PageRecord* rec, PageRecord* out) {
        return engine.LoadPage(GdiScreenDevice(), page.path.c_str(), rec, out, -1, -1, 0) == 0;
    });
}

// The decode alone into the engine's reused buffer (what thumbnails and scaling start from).
void BM_EngineLoadPageData(benchmark::State& state) {
    TimeAgainstLibtiff(state, [](CPageImager& engine, const Page& page, PageRecord* rec, PageRecord* out) {
        DibInit(GdiScreenDevice(), out);
        return engine.LoadPageData(page.path.c_str(), rec, out) == 0;
    });
}

void Kinds(benchmark::internal::Benchmark* b) {
    b->ArgName("page");
    for (int k = 0; k < kKinds; ++k) b->Arg(k);  // 0 G4, 1 LZW grey, 2 JPEG colour
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Libtiff)->Apply(Kinds);
BENCHMARK(BM_EngineLoadPage)->Apply(Kinds);
BENCHMARK(BM_EngineLoadPageData)->Apply(Kinds);
