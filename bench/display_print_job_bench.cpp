// What a person waits for when a file is printed: a 10-page A4 file at 300 dpi (G4 pages as
// a fax file holds them, or JPEG colour pages as a scanner writes them) printed as the
// window prints it, through GTK and the spooler, until the cups-pdf queue has written the
// job's PDF; beside its peer, `tiff2pdf` of the same file and `lp` of that PDF to the same
// queue, timed in the same iteration up to the same point. For JPEG pages the peer runs with
// -n -j (decode, then JPEG again): its pass-through of these pages' JPEG data gives a PDF
// whose pages print blank.
// Counters: x_peer our time over the peer's; handover_s the part of ours until the job is
// handed to the spooler; pdf_kb and peer_pdf_kb the two PDFs; x_size our PDF over the
// peer's (the aim: at most 2 and 1.5).
// Needs a display (xvfb-run), the spooler with the test queue, and tiff2pdf
// (apt-get install libtiff-tools).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/a4_pages.h"
#include "core/imaging/page_imager.h"
#include "core/util/item_list.h"
#include "display/print/page_printout.h"
#include "display/print/print_job.h"
#include "platform/printers.h"
#include "tests/support/print_queue.h"

extern char** environ;

using namespace bench_a4;

namespace {

constexpr int kPages = 10;

bool WxReady() {
    static bool ready = [] {
        wxApp::SetInstance(new wxApp());
        static int argc = 1;
        static char name[] = "display_print_job_bench";
        static char* argv[] = {name, nullptr};
        return wxInitialize(argc, argv);
    }();
    return ready;
}

// The file of ten pages of that kind, each page one strip.
const std::string& TenPageFile(Kind kind) {
    static std::string paths[kKinds];
    std::string& path = paths[kind];
    if (!path.empty()) return path;
    TiffPage page = MakePage(kind);
    page.rowsPerStrip = kHeight;
    path = GetPage(kind).path + ".ten.tif";
    if (!WriteTiff(path, std::vector<TiffPage>(kPages, page))) path.clear();
    return path;
}

bool Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The new PDF of the job, once pdfinfo reads it whole; its size in bytes, 0 after a minute.
long WaitForJobPdf(const std::set<std::string>& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& path : PdfFilesNow()) {
            PdfFacts facts;
            if (before.count(path) != 0 || !ReadPdfFacts(path, facts) || facts.pages != kPages) continue;
            struct stat st {};
            const long size = stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
            std::remove(path.c_str());
            return size;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// The file printed as the window prints selected pages: every page on its own sheet with
// the common layout.
long PrintOurs(const std::string& path, const PrnDevMode& mode, double* handedOver) {
    CItemList list;
    CPageImager engine;
    if (engine.ListImagePages(path.c_str(), &list) != 0) return 0;
    std::vector<CPrintPage> pages;
    for (int i = 0; list.Seek(i) == 0 && list.pItem != nullptr; ++i) {
        auto* rec = reinterpret_cast<PageRecord*>(list.pItem);
        rec->path = path.c_str();
        pages.emplace_back(*rec);
    }
    CPagePrintout printout("bench", std::move(pages), PrintLayoutDefaults("共通"));
    const std::set<std::string> before = PdfFilesNow();
    const auto t0 = std::chrono::steady_clock::now();
    if (PrnRunPrintout(nullptr, &printout, kTestQueue, mode, false) != 0) return 0;
    *handedOver += SecondsSince(t0);
    return WaitForJobPdf(before);
}

long PrintPeer(Kind kind, const std::string& path, const std::string& pdf) {
    const std::set<std::string> before = PdfFilesNow();
    std::vector<std::string> argv = {"tiff2pdf", "-o", pdf, path};
    if (kind == kJpegColour) argv.insert(argv.begin() + 1, {"-n", "-j"});
    if (!Run(argv) || !Run({"lp", "-d", kTestQueue, pdf})) return 0;
    return WaitForJobPdf(before);
}

void BM_PrintFileToSpooledPdf(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    std::string why;
    if (!WxReady()) return state.SkipWithError("no display: run under xvfb-run");
    if (!TestQueueReady(&why)) return state.SkipWithError(why.c_str());
    const std::string& path = TenPageFile(kind);
    if (path.empty()) return state.SkipWithError("the file could not be written");
    const TestQueueLock lock;
    PrnSetPrintDialogs(false);
    PrnDevMode mode;
    if (PrnGetDevMode(kTestQueue, mode) != 0) return state.SkipWithError("the queue has no settings");
    const std::string peerPdf = path + ".peer.pdf";
    double ours = 0, peer = 0, handedOver = 0;
    long oursBytes = 0, peerBytes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const long bytes = PrintOurs(path, mode, &handedOver);
        const double s = SecondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        const long peerSize = PrintPeer(kind, path, peerPdf);
        peer += SecondsSince(t0);
        if (bytes == 0 || peerSize == 0) return state.SkipWithError("a job gave no PDF");
        ours += s;
        oursBytes += bytes;
        peerBytes += peerSize;
        state.SetIterationTime(s);
    }
    std::remove(peerPdf.c_str());
    const double n = double(state.iterations());
    state.counters["x_peer"] = ours / peer;
    state.counters["peer_s"] = peer / n;
    state.counters["handover_s"] = handedOver / n;
    state.counters["pdf_kb"] = oursBytes / n / 1024;
    state.counters["peer_pdf_kb"] = peerBytes / n / 1024;
    state.counters["x_size"] = double(oursBytes) / double(peerBytes);
}

}  // namespace

BENCHMARK(BM_PrintFileToSpooledPdf)
    ->ArgName("page")
    ->Arg(kG4)
    ->Arg(kJpegColour)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
