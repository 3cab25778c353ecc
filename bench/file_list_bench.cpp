// The file list's model against the floor of its work: loading a generated folder of 2,000
// TIFF files of 8 A4 pages each (16,000 pages) into the list's rows, beside the shared floor,
// a bare walk of the same files' IFDs (bench/ifd_floor.h). The counter "ratio" is load time
// over walk time (target: at most 3). A second benchmark formats the cells of one screen of
// rows (target: under 1 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/ifd_floor.h"
#include "shell/lists/file_list_model.h"
#include "tests/support/tiff_builder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr int kPagesPerFile = 8;
constexpr int kScreenRows = 40;

// Fax-like A4 pages at 200 dpi: 1654 x 2339, G4, in 37 strips, with page numbers and a
// software text, and a few kilobytes of image data each.
struct Folder {
    std::string path;
    std::string home;

    Folder() {
        path = MakeTemp("folvio-list-bench-");
        home = MakeTemp("folvio-list-home-");
        setenv("FOLVIO_HOME", home.c_str(), 1);
        std::mt19937 rng(2000);
        for (int f = 0; f < kFiles; ++f) {
            TiffBuilder b(f % 4 == 0 ? TiffBuilder::kBigEndian : TiffBuilder::kLittleEndian);
            for (int p = 0; p < kPagesPerFile; ++p) {
                b.AddBlob(std::vector<uint8_t>(2048 + rng() % 4096, 0x55));
                const int i = b.AddIfd();
                std::vector<uint32_t> offsets;
                for (uint32_t s = 0; s < 37; ++s) offsets.push_back(8 + 100 * s);
                b.Short(i, kTagNewSubfileType, {2})
                    .Long(i, kTagImageWidth, {1654})
                    .Long(i, kTagImageLength, {2339})
                    .Short(i, kTagBitsPerSample, {1});
                b.Short(i, kTagCompression, {4})
                    .Short(i, kTagPhotometric, {0})
                    .Long(i, kTagStripOffsets, offsets);
                b.Short(i, kTagSamplesPerPixel, {1})
                    .Long(i, kTagRowsPerStrip, {64})
                    .Long(i, kTagStripByteCounts, std::vector<uint32_t>(37, 100));
                b.Rational(i, kTagXResolution, {{200, 1}})
                    .Rational(i, kTagYResolution, {{200, 1}})
                    .Short(i, kTagResolutionUnit, {2});
                b.Short(i, kTagPageNumber, {uint16_t(p), uint16_t(kPagesPerFile)})
                    .Ascii(i, kTagSoftware, "Folvio bench 1.0");
            }
            if (!b.WriteTo(path + "/scan" + std::to_string(f) + ".tif")) std::abort();
        }
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::remove_all(home, ec);
    }
    static std::string MakeTemp(const char* prefix) {
        std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        if (mkdtemp(tmpl.data()) == nullptr) std::abort();
        return tmpl;
    }
};

const Folder& TheFolder() {
    static const Folder folder;
    return folder;
}

// A model as the main view sets it up, and the record of the generated folder.
FolderRecord Prepare(CFileListModel& model, const Folder& folder) {
    model.SelectColumnTable();
    model.SetupColumns();
    model.SetSortState(0, 1);
    FolderRecord record;
    record.valid = 1;
    record.path = folder.path;
    return record;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_BareIfdWalk(benchmark::State& state) {
    const Folder& folder = TheFolder();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench_floor::BareFolderWalk(folder.path));
    }
    state.counters["pages"] = kFiles * kPagesPerFile;
}

// Each iteration times a bare walk too, so that the ratio compares runs under the same cache
// and machine load.
void BM_ListModelLoad(benchmark::State& state) {
    const Folder& folder = TheFolder();
    CFileListModel model;
    const FolderRecord record = Prepare(model, folder);
    double loads = 0.0;
    double walks = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench_floor::BareFolderWalk(folder.path));
        const auto t1 = std::chrono::steady_clock::now();
        model.SetFolder(&record);
        const auto t2 = std::chrono::steady_clock::now();
        walks += Seconds(t1 - t0);
        loads += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    if (model.GetFileCount() != kFiles || model.TotalPages() != kFiles * kPagesPerFile) {
        state.SkipWithError("the list did not hold every file and page");
    }
    state.counters["ratio"] = walks > 0 ? loads / walks : 0.0;
    state.counters["walk_ms"] = benchmark::Counter(walks * 1000.0 / double(state.iterations()));
}

void BM_FormatScreen(benchmark::State& state) {
    const Folder& folder = TheFolder();
    CFileListModel model;
    const FolderRecord record = Prepare(model, folder);
    model.SetFolder(&record);
    const int columns = static_cast<int>(model.Layout().columns.size());
    std::string text;
    size_t bytes = 0;
    int first = 0;
    for (auto _ : state) {
        // A screen further down each time, as a scrolling list asks for it.
        for (int r = first; r < first + kScreenRows; ++r) {
            for (int c = 0; c < columns; ++c) {
                model.CellText(r, c, text);
                bytes += text.size();
            }
        }
        first = (first + kScreenRows) % (kFiles - kScreenRows);
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["cells"] = double(kScreenRows * columns);
}

}  // namespace

BENCHMARK(BM_BareIfdWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListModelLoad)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatScreen)->Unit(benchmark::kMicrosecond);
