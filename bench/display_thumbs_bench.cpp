// Thumbnails of 1,000 A4 pages at 300 dpi (500 G4 letters, 500 JPEG colour pages, one file
// each), made as the thumbnail window makes them while a person scrolls through the folder,
// beside vipsthumbnail (libvips-tools, one thread) on the same files. Each side runs in a
// process of its own so that its peak memory is its own. Counters: seconds and peak resident
// megabytes of each, and ours / vips for the time.
//
// vipsthumbnail is needed only here: `apt-get install libvips-tools` (not part of deps.sh).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/a4_pages.h"
#include "display/thumbs/thumb_model.h"

extern char** environ;

using namespace bench_a4;

namespace {

constexpr int kPagesPerKind = 500;
constexpr int kBox = 160;  // the default thumbnail size

struct Folder {
    std::string path;
    std::vector<std::string> files;
    std::vector<PageRecord> rows;
};

Folder& ThousandPages() {
    static Folder folder;
    if (!folder.files.empty()) return folder;
    std::string tmpl = "/tmp/folvio-thumbs-bench-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) return folder;
    folder.path = tmpl;
    for (Kind kind : {kG4, kJpegColour}) {
        const Page& page = GetPage(kind);
        for (int i = 0; i < kPagesPerKind; ++i) {
            const std::string name =
                folder.path + (kind == kG4 ? "/g4_" : "/jpeg_") + std::to_string(1000 + i) + ".tif";
            std::filesystem::copy_file(page.path, name, std::filesystem::copy_options::overwrite_existing);
            folder.files.push_back(name);
            PageRecord row = page.record;
            row.resUnit = 2;
            row.xRes = row.yRes = 300;
            folder.rows.push_back(row);
        }
    }
    for (size_t i = 0; i < folder.rows.size(); ++i) folder.rows[i].path = folder.files[i].c_str();
    return folder;
}

struct Run {
    double seconds = -1;
    double peakMb = 0;
};

// Runs `body` in a child process; its time is what the child reports through a pipe, its
// peak memory the kernel's account of the child.
template <typename Body>
Run InChild(Body body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const double s = body();
        (void)!write(fds[1], &s, sizeof s);
        _exit(s < 0 ? 1 : 0);
    }
    close(fds[1]);
    Run run;
    double s = -1;
    if (read(fds[0], &s, sizeof s) == ssize_t(sizeof s)) run.seconds = s;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    return run;
}

// The folder shown as file thumbnails and scrolled row by row to the end.
double OurThumbnails(const Folder& folder) {
    const auto t0 = std::chrono::steady_clock::now();
    CThumbnailModel model;
    model.SetTextHeight(13);
    model.SetClientSize(1000, 800, 16, 16);
    ThumbSettings settings;
    settings.nXdots = settings.nYdots = kBox;
    std::vector<PageRecord> rows = folder.rows;
    std::vector<PageRecord*> items;
    for (PageRecord& r : rows) items.push_back(&r);
    if (model.ShowItems(folder.path, int(items.size()), items.data(), &settings, 0, 0) != 0) return -1;
    for (int y = 0; y <= model.Grid().totalHeight; y += model.Cell().pitchY) model.ScrollTo(0, y, false);
    for (int i = 0; i < model.ItemCount(); ++i)
        if (model.Index().GetItemState(i) != kThumbMade && model.Index().GetItemState(i) != kThumbToMake) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double VipsThumbnails(const Folder& folder) {
    const std::string out = folder.path + "/vips";
    std::filesystem::create_directories(out);
    std::vector<std::string> args = {"vipsthumbnail", "--size", std::to_string(kBox) + "x" + std::to_string(kBox),
                                     "-o", out + "/%s.v"};
    args.insert(args.end(), folder.files.begin(), folder.files.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("VIPS_CONCURRENCY", "1", 1);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "vipsthumbnail", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ThousandThumbnails(benchmark::State& state) {
    Folder& folder = ThousandPages();
    if (folder.files.empty()) {
        state.SkipWithError("no temporary folder for the pages");
        return;
    }
    for (auto _ : state) {
        const Run vips = InChild([&] { return VipsThumbnails(folder); });
        const Run ours = InChild([&] { return OurThumbnails(folder); });
        if (ours.seconds < 0) {
            state.SkipWithError("thumbnails failed");
            return;
        }
        state.SetIterationTime(ours.seconds);
        state.counters["ours_s"] = ours.seconds;
        state.counters["ours_peak_MB"] = ours.peakMb;
        if (vips.seconds > 0) {
            state.counters["vips_s"] = vips.seconds;
            state.counters["vips_peak_MB"] = vips.peakMb;
            state.counters["x_vips"] = ours.seconds / vips.seconds;
        } else {
            state.counters["vips_s"] = -1;  // vipsthumbnail not installed or failed
        }
    }
    // The thousand pages and vips's output take some hundreds of megabytes.
    std::error_code ignored;
    std::filesystem::remove_all(folder.path, ignored);
    folder = Folder{};
}

}  // namespace

BENCHMARK(BM_ThousandThumbnails)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
