// Listing speed of the TIFF reader: the fast scanner and the full reader over a generated
// folder of 1,000 multi-page files, in pages per second, with the bytes read per page
// (from /proc/self/io) and x_floor (the time in multiples of the shared floor of
// bench/ifd_floor.h over the same files, timed beside it in every iteration) as counters.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/ifd_floor.h"
#include "bench/scan_folder.h"
#include "core/tiff/tif_pages.h"
#include "core/tiff/tif_scan.h"
#include "core/util/item_list.h"
#include "tests/support/tiff_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 1000;

// Bytes this process has read through read()/pread() so far.
uint64_t BytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return 0;
}

// A folder of fax-like files: 1 to 8 pages of 1728 x 2292 at 200 dpi in 36 strips, with
// page numbers, a software text and a few kilobytes of image data per page.
struct Folder {
    std::string path;
    std::vector<std::string> files;
    int pages = 0;

    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "folvio-bench-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        if (made == nullptr) std::abort();
        path = made;
        std::mt19937 rng(1000);
        for (int f = 0; f < kFiles; ++f) {
            const int n = 1 + int(rng() % 8);
            TiffBuilder b(f % 4 == 0 ? TiffBuilder::kBigEndian : TiffBuilder::kLittleEndian);
            for (int p = 0; p < n; ++p) {
                b.AddBlob(std::vector<uint8_t>(2048 + rng() % 6144, 0x55));
                int i = b.AddIfd();
                std::vector<uint32_t> counts(36, 100);
                std::vector<uint32_t> offsets;  // the readers never follow them; only their count matters
                for (uint32_t s = 0; s < 36; ++s) offsets.push_back(8 + 100 * s);
                b.Short(i, kTagNewSubfileType, {2})
                    .Long(i, kTagImageWidth, {1728})
                    .Long(i, kTagImageLength, {2292})
                    .Short(i, kTagBitsPerSample, {1});
                b.Short(i, kTagCompression, {4})
                    .Short(i, kTagPhotometric, {0})
                    .Ascii(i, kTagDocumentName, "folder/file.tif");
                b.Long(i, kTagStripOffsets, offsets);
                b.Short(i, kTagSamplesPerPixel, {1})
                    .Long(i, kTagRowsPerStrip, {64})
                    .Long(i, kTagStripByteCounts, counts);
                b.Rational(i, kTagXResolution, {{200, 1}})
                    .Rational(i, kTagYResolution, {{200, 1}})
                    .Short(i, kTagResolutionUnit, {2});
                b.Short(i, kTagPageNumber, {uint16_t(p), uint16_t(n)})
                    .Ascii(i, kTagSoftware, "Folvio bench scanner 1.0");
            }
            const std::string file = path + "/f" + std::to_string(f) + ".tif";
            if (!b.WriteTo(file)) std::abort();
            files.push_back(file);
            pages += n;
        }
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const Folder& TheFolder() {
    static const Folder folder;
    return folder;
}

template <class ReadFile>
void ReadFolder(benchmark::State& state, ReadFile read) {
    const Folder& folder = TheFolder();
    int64_t pages = 0;
    double readerSeconds = 0, floorSeconds = 0;
    const uint64_t before = BytesReadByProcess();
    uint64_t floorBytes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const uint64_t b0 = BytesReadByProcess();
        for (const std::string& file : folder.files) bench_floor::BareIfdWalk(file.c_str());
        floorBytes += BytesReadByProcess() - b0;
        floorSeconds += bench_scan::SecondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        for (const std::string& file : folder.files) {
            CItemList list;
            if (read(file.c_str(), &list) != 0) state.SkipWithError("a generated file failed to read");
            pages += list.Count();
        }
        const double s = bench_scan::SecondsSince(t0);
        readerSeconds += s;
        state.SetIterationTime(s);
    }
    const uint64_t bytes = BytesReadByProcess() - before - floorBytes;
    state.counters["pages_per_s"] = readerSeconds > 0 ? double(pages) / readerSeconds : 0;
    state.counters["bytes_per_page"] = pages > 0 ? double(bytes) / double(pages) : 0.0;
    state.counters["x_floor"] = floorSeconds > 0 ? readerSeconds / floorSeconds : 0;
}

void BM_FastScanner(benchmark::State& state) {
    ScanBuffer buffer;
    ScanBufferInit(&buffer);
    ReadFolder(state, [&](const char* path, CItemList* list) { return TifScanPages(&buffer, path, list); });
    ScanBufferFree(&buffer);
}

void BM_FullReader(benchmark::State& state) {
    ReadFolder(state, [](const char* path, CItemList* list) { return TifReadPages(path, list); });
}

BENCHMARK(BM_FastScanner)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullReader)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
