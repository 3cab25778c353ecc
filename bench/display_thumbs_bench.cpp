// Thumbnails of 1,000 A4 pages at 300 dpi (500 G4 letters, 500 JPEG colour pages, one file
// each), made as the thumbnail window makes them while a person scrolls through the folder,
// beside vipsthumbnail (libvips-tools, one thread) on the same files. Both sides start from
// the file names: ours reads each file's first page with the fast page scanner, as the file
// list does before the thumbnails show, as vips reads each file's header. Only thumbnails
// seen finished in view count: a thumbnail still waiting to be made fails the run. Each side
// runs in a process of its own so that its peak memory is its own. Three repetitions give
// the spread (min, median, max); counters: seconds and peak resident megabytes of each, and
// ours / vips for the time.
//
// vipsthumbnail is needed only here: `apt-get install libvips-tools` (not part of deps.sh).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/a4_pages.h"
#include "core/tiff/tif_scan.h"
#include "core/util/item_list.h"
#include "display/thumbs/thumb_model.h"
#include "tests/support/temp_dir.h"

extern char** environ;

using namespace bench_a4;

namespace {

constexpr int kPagesPerKind = 500;
constexpr int kBox = 160;  // the default thumbnail size

// The thousand files, under $TMPDIR, kept for every repetition and removed at exit.
struct Folder {
    TempDir dir{"folvio-thumbs-bench-"};
    std::vector<std::string> files;

    Folder() {
        if (dir.path().empty()) return;
        for (Kind kind : {kG4, kJpegColour}) {
            const Page& page = GetPage(kind);
            for (int i = 0; i < kPagesPerKind; ++i) {
                const std::string name =
                    dir.File((kind == kG4 ? "g4_" : "jpeg_") + std::to_string(1000 + i) + ".tif");
                std::filesystem::copy_file(page.path, name);
                files.push_back(name);
            }
        }
    }
};

const Folder& ThousandPages() {
    static const Folder folder;
    return folder;
}

// What a side reports of one run: its time and how many thumbnails it finished.
struct Outcome {
    double seconds = -1;
    int made = 0;
};

struct Run {
    Outcome outcome;
    double peakMb = 0;
};

// Runs `body` in a child process; its outcome is what the child reports through a pipe, its
// peak memory the kernel's account of the child.
template <typename Body>
Run InChild(Body body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Outcome o = body();
        (void)!write(fds[1], &o, sizeof o);
        _exit(o.seconds < 0 ? 1 : 0);
    }
    close(fds[1]);
    Run run;
    Outcome o;
    if (read(fds[0], &o, sizeof o) == ssize_t(sizeof o)) run.outcome = o;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    return run;
}

// From the file names: each file's first page read, the folder shown as file thumbnails and
// scrolled row by row to the end. A thumbnail counts when it is seen made in view; one left
// waiting, or a file that did not read, ends the run as failed.
Outcome OurThumbnails(const Folder& folder) {
    const auto t0 = std::chrono::steady_clock::now();
    ScanBuffer buffer;
    ScanBufferInit(&buffer);
    std::vector<PageRecord> rows(folder.files.size());
    bool read = true;
    for (size_t i = 0; i < rows.size() && read; ++i) {
        CItemList pages;
        read = TifScanPages(&buffer, folder.files[i].c_str(), &pages) == 0 && pages.Seek(0) == 0;
        if (read) {
            rows[i] = *pages.ItemAs<PageRecord>();
            rows[i].path = folder.files[i].c_str();
        }
    }
    ScanBufferFree(&buffer);
    if (!read) return {};
    CThumbnailModel model;
    model.SetTextHeight(13);
    model.SetClientSize(1000, 800, 16, 16);
    ThumbSettings settings;
    settings.nXdots = settings.nYdots = kBox;
    std::vector<PageRecord*> items;
    for (PageRecord& r : rows) items.push_back(&r);
    if (model.ShowItems(folder.dir.path(), int(items.size()), items.data(), &settings, 0, 0) != 0) return {};
    std::vector<bool> made(items.size(), false);
    Outcome outcome;
    for (int y = 0; y <= model.Grid().totalHeight; y += model.Cell().pitchY) {
        model.ScrollTo(0, y, false);
        const ThumbRowRange rows = model.VisibleRows();
        for (int i = rows.firstItem; i <= rows.lastItem; ++i) {
            if (model.Index().GetItemState(i) != kThumbMade) return {};
            if (!made[size_t(i)]) ++outcome.made;
            made[size_t(i)] = true;
        }
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return outcome;
}

Outcome VipsThumbnails(const Folder& folder) {
    const std::string out = folder.dir.File("vips");
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
    std::filesystem::create_directories(out);
    const std::string box = std::to_string(kBox) + "x" + std::to_string(kBox);
    std::vector<std::string> args = {"vipsthumbnail", "--size", box, "-o", out + "/%s.v"};
    args.insert(args.end(), folder.files.begin(), folder.files.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("VIPS_CONCURRENCY", "1", 1);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "vipsthumbnail", nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    Outcome outcome;
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const auto& e : std::filesystem::directory_iterator(out, ec)) {
        outcome.made += e.is_regular_file() ? 1 : 0;
    }
    return outcome;
}

void BM_ThousandThumbnails(benchmark::State& state) {
    const Folder& folder = ThousandPages();
    const int files = int(folder.files.size());
    if (files != 2 * kPagesPerKind) {
        state.SkipWithError("no temporary folder for the pages");
        return;
    }
    for (auto _ : state) {
        const Run vips = InChild([&] { return VipsThumbnails(folder); });
        const Run ours = InChild([&] { return OurThumbnails(folder); });
        if (ours.outcome.seconds < 0 || ours.outcome.made != files) {
            state.SkipWithError("a thumbnail was not made");
            return;
        }
        state.SetIterationTime(ours.outcome.seconds);
        state.counters["ours_s"] = ours.outcome.seconds;
        state.counters["ours_peak_MB"] = ours.peakMb;
        if (vips.outcome.seconds > 0 && vips.outcome.made == files) {
            state.counters["vips_s"] = vips.outcome.seconds;
            state.counters["vips_peak_MB"] = vips.peakMb;
            state.counters["x_vips"] = ours.outcome.seconds / vips.outcome.seconds;
        } else {
            state.counters["vips_s"] = -1;  // vipsthumbnail not installed, failed or left files out
        }
    }
}

double Min(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}
double Max(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace

// Each repetition is one run of each side; the aggregates are their spread.
BENCHMARK(BM_ThousandThumbnails)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
