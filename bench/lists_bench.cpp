// Speed of the page list and the subfolder list. The page list of one generated file of
// 1,000 pages (mixed compressions, depths and resolutions): opening it (fast scanner, paper
// forms, sort), every cell text of every row as a paint of the whole list asks for them, and
// a sort by a size column; the open is timed beside a bare fast scan of the same file
// (x_scan). The subfolder list of a generated tree of 200 folders with 10 files each, timed
// beside a bare walk of the same tree with opendir/readdir/lstat (x_walk).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/tiff/tif_scan.h"
#include "core/util/item_list.h"
#include "shell/lists/dir_list_model.h"
#include "shell/lists/page_list_model.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

namespace {

constexpr int kPages = 1000;
constexpr int kTopFolders = 20;
constexpr int kSubfoldersEach = 9;  // 20 + 20 x 9 = 200 folders
constexpr int kFilesPerFolder = 10;

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Scanned pages as an archive holds them: G4 fax pages at 200 dpi, grey LZW pages at
// 300 dpi in centimetres, colour JPEG pages at 400 dpi, in A4, B5 and letter sizes.
struct PageFile {
    TempProgramFolder home;  // the forms file is looked for here (none: the built-in forms)
    TempDir dir{"folvio-bench-pages-"};
    std::string path;

    PageFile() {
        TiffBuilder b;
        for (int p = 0; p < kPages; ++p) {
            TiffBuilder::Page page;
            switch (p % 3) {
                case 0:
                    page.width = 1654, page.height = 2339, page.compression = 4;
                    page.xResolution = page.yResolution = {200, 1};
                    break;
                case 1:
                    page.width = 2150, page.height = 3035, page.bitsPerSample = 8, page.photometric = 1;
                    page.compression = 5, page.resolutionUnit = 3;
                    page.xResolution = page.yResolution = {11811, 100};
                    break;
                default:
                    page.width = 3400, page.height = 4400, page.bitsPerSample = 8, page.samplesPerPixel = 3;
                    page.photometric = 2, page.compression = 7;
                    page.xResolution = page.yResolution = {400, 1};
                    break;
            }
            page.pixels.assign(2048 + 512 * (p % 5), 0x55);
            const int ifd = b.AddPage(page);
            b.Short(ifd, kTagPageNumber, {uint16_t(p), uint16_t(kPages)});
        }
        path = dir.File("archive.tif");
        if (!b.WriteTo(path)) std::abort();
    }
};

const PageFile& ThePageFile() {
    static const PageFile file;
    return file;
}

void BM_PageListOpen(benchmark::State& state) {
    const PageFile& file = ThePageFile();
    CPageListModel list;
    list.SetSortState(0, 1);
    ScanBuffer buffer;
    ScanBufferInit(&buffer);
    double listSeconds = 0;
    double scanSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (list.OpenDocument(file.path.c_str()) != 0 || list.GetRowCount() != kPages) std::abort();
        listSeconds += SecondsSince(t0);
        state.PauseTiming();
        CItemList pages;
        t0 = std::chrono::steady_clock::now();
        if (TifScanPages(&buffer, file.path.c_str(), &pages) != 0) std::abort();
        scanSeconds += SecondsSince(t0);
        state.ResumeTiming();
    }
    ScanBufferFree(&buffer);
    state.counters["pages_per_s"] =
        benchmark::Counter(double(kPages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_scan"] = scanSeconds > 0 ? listSeconds / scanSeconds : 0;
}
BENCHMARK(BM_PageListOpen)->Unit(benchmark::kMillisecond);

void BM_PageListCells(benchmark::State& state) {
    CPageListModel list;
    list.SwitchSubfolderMode(0);
    if (list.OpenDocument(ThePageFile().path.c_str()) != 0) std::abort();
    const int columns = static_cast<int>(list.Columns().size());
    std::string text;
    size_t bytes = 0;
    for (auto _ : state) {
        for (int r = 0; r < list.GetRowCount(); ++r) {
            for (int c = 0; c < columns; ++c) {
                list.CellText(r, c, text);
                bytes += text.size();
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["cells_per_s"] =
        benchmark::Counter(double(kPages) * columns, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PageListCells)->Unit(benchmark::kMillisecond);

void BM_PageListSortBySize(benchmark::State& state) {
    CPageListModel list;
    list.SwitchSubfolderMode(0);
    if (list.OpenDocument(ThePageFile().path.c_str()) != 0) std::abort();
    // 幅(mm): the comparison works the size in mm out of each page every time.
    list.SetSortState(kPageItemWidth - kPageItemNo, 1);
    int direction = 1;
    for (auto _ : state) {
        direction = -direction;
        list.SetSortState(kPageItemWidth - kPageItemNo, direction);
        list.SortPages(kResortKept);
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(double(kPages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PageListSortBySize)->Unit(benchmark::kMillisecond);

// ---- the subfolder list ----

struct FolderTree {
    TempDir dir{"folvio-bench-tree-"};
    int folders = 0;

    void Files(const std::string& folder) {
        static const char* const kExt[] = {".tif", ".tif", ".tif", ".tif", ".jpg",
                                           ".jpg", ".pdf", ".pdf", ".txt", ".xml"};
        for (int f = 0; f < kFilesPerFolder; ++f) {
            dir.Write(folder + "/file" + std::to_string(f) + kExt[f], std::string(100 + 37 * f, 'x'));
        }
        ++folders;
    }
    FolderTree() {
        for (int t = 0; t < kTopFolders; ++t) {
            const std::string top = "box" + std::to_string(t);
            Files(top);
            for (int s = 0; s < kSubfoldersEach; ++s) {
                Files(top + "/batch" + std::to_string(s));
            }
        }
        if (folders != 200) std::abort();
    }
};

const FolderTree& TheTree() {
    static const FolderTree tree;
    return tree;
}

// The floor: every entry of every folder read and looked at once, nothing counted or kept.
int BareWalk(const std::string& folder) {
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return 0;
    int entries = 0;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string path = folder + "/" + e->d_name;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) continue;
        ++entries;
        if (S_ISDIR(st.st_mode)) entries += BareWalk(path);
    }
    closedir(d);
    return entries;
}

void BM_SubfolderList(benchmark::State& state) {
    const FolderTree& tree = TheTree();
    CDirListModel list;
    DirListSettings settings;
    settings.options = SubDirOptions{1, kScanAllLevels, 0, 1};
    list.ApplySettings(settings);
    FolderRecord record;
    record.valid = 1;
    record.path = tree.dir.path();
    double listSeconds = 0;
    double walkSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (list.FillFolder(&record) != 0 || list.FolderRowCount() != 201) std::abort();
        listSeconds += SecondsSince(t0);
        state.PauseTiming();
        t0 = std::chrono::steady_clock::now();
        if (BareWalk(tree.dir.path()) != 200 * (kFilesPerFolder + 1)) std::abort();
        walkSeconds += SecondsSince(t0);
        state.ResumeTiming();
    }
    state.counters["folders_per_s"] =
        benchmark::Counter(200.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_walk"] = walkSeconds > 0 ? listSeconds / walkSeconds : 0;
}
BENCHMARK(BM_SubfolderList)->Unit(benchmark::kMillisecond);

}  // namespace
