// What a person waits for when a file is printed: a 10-page A4 file at 300 dpi (G4 pages as a
// fax file holds them; colour JPEG pages in one strip, or in strips of 64 rows as scanners
// write them) printed as the window prints selected pages. The system's print dialog comes up
// and its Print button is clicked (a real click, through xdotool), and the job goes through GTK
// and the spooler until the cups-pdf queue has written its PDF. Beside it, its peer on the
// same queue, timed the same way in the same run: `tiff2pdf` of the G4 file, `img2pdf` of the
// pages' own JPEG files (the JPEG data the TIFF pages hold), each PDF then printed with
// `lp -o pdftops-renderer=pdftops`. The time is from the click that confirms the dialog to the
// written PDF (/dialog:0 prints without the dialog, from the call). Page kinds: 0 G4, 1 JPEG
// in one strip, 2 JPEG in strips of 64 rows; and noisy colour scans as common tools write
// them: 3 photometric RGB (RGB-coded data) in strips of 128 rows with shared tables, as
// ImageMagick writes them; 4 grey in strips of 64 rows; 5 YCbCr in strips of 8 rows coded
// one by one (half an MCU row each, a stream a strip); 6 the RGB pages of 3 turned half
// a turn (coded as JPEG again). The JPEG peer of kinds 3 to 6 is img2pdf of the same page
// coded the same way in one strip (turned by img2pdf for 6).
// Counters: x_peer our time over the peer's (the aim: at most 2); peer_s; dialog_s from the
// print command to the click (the dialog coming up with its printers); handover_s from the call
// until the job is handed to the spooler; pdf_kb and peer_pdf_kb the two PDFs and x_size ours
// over the peer's (the aim: at most 1.5).
// BM_PeakMemoryOfFiftyColourPages prints 50 colour pages through the dialog and gives the
// growth of the process's peak resident memory over what it held before (peak_mb) and that
// in decoded pages of 2480 x 3508 RGB (x_page; the aim: one or two).
// Needs a display (xvfb-run), the spooler with the test queue (scripts/print_queue.sh),
// xdotool, tiff2pdf and img2pdf (apt-get install libtiff-tools img2pdf).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
#include "tests/support/print_dialog/print_dialog_keys.h"
#include "tests/support/print_queue.h"

extern char** environ;

using namespace bench_a4;

namespace {

constexpr int kPages = 10;
constexpr int kMemoryPages = 50;
constexpr double kMb = 1024.0 * 1024.0;

enum JobKind {
    kJobG4,
    kJobJpegOneStrip,
    kJobJpegStrips,
    kJobJpegRgb128,
    kJobJpegGrey,
    kJobJpegYcbcr8,
    kJobJpegTurned,
    kJobKinds
};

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

// A scan's grain: every sample moved by up to 24 either way, the same for every page.
void AddNoise(TiffPage& page) {
    uint32_t seed = 12345;
    for (uint8_t& v : page.pixels) {
        seed = seed * 1103515245u + 12345u;
        v = uint8_t(std::clamp(int(v) + int(seed >> 16) % 49 - 24, 0, 255));
    }
}

// The page of a kind; oneStrip: the same page in one strip (the peer's JPEG data).
TiffPage PageOf(JobKind kind, bool oneStrip = false) {
    TiffPage page = MakePage(kind == kJobG4 ? kG4 : kJpegColour);
    page.rowsPerStrip = kind == kJobJpegStrips ? 64 : kHeight;
    if (kind <= kJobJpegStrips) return page;
    if (kind == kJobJpegGrey) {
        TiffPage grey = MakePage(kLzwGrey);
        grey.compression = COMPRESSION_JPEG;
        page = grey;
    } else if (kind != kJobJpegYcbcr8) {
        page.photometric = PHOTOMETRIC_RGB;
    }
    page.rowsPerStrip = oneStrip ? kHeight : kind == kJobJpegGrey ? 64 : kind == kJobJpegYcbcr8 ? 8 : 128;
    AddNoise(page);
    return page;
}

bool WritePages(JobKind kind, const std::string& path, int pages) {
    const TiffPage page = PageOf(kind);
    if (kind != kJobJpegYcbcr8) return WriteTiff(path, std::vector<TiffPage>(size_t(pages), page));
    JpegImage image;
    image.width = int(page.width);
    image.height = int(page.height);
    image.components = 3;
    image.quality = 95;  // as the test pages libtiff codes
    image.pixels = page.pixels;
    return WriteJpegStripsTiff(path, image, PHOTOMETRIC_YCBCR, page.rowsPerStrip, pages);
}

// The file of `pages` pages of that kind; written once.
const std::string& FileOf(JobKind kind, int pages) {
    static const char* names[kJobKinds] = {"g4", "jpeg1", "jpeg64", "rgb128", "grey64", "ycbcr8", "turned"};
    static std::string paths[kJobKinds][2];
    std::string& path = paths[kind][pages == kPages ? 0 : 1];
    if (!path.empty()) return path;
    path = GetPage(kG4).path + "." + names[kind] + "." + std::to_string(pages) + ".tif";
    if (!WritePages(kind, path, pages)) path.clear();
    return path;
}

// The JPEG file of a one-strip JPEG page: its tables and its strip are one stream once the
// tables' end marker and the strip's start marker are left out.
bool WritePageJpeg(const std::string& tif, const std::string& jpg) {
    TIFF* t = OpenQuiet(tif, "r");
    if (t == nullptr) return false;
    uint32_t tableBytes = 0;
    void* tables = nullptr;
    const tmsize_t stripBytes = TIFFNumberOfStrips(t) == 1 ? TIFFRawStripSize(t, 0) : -1;
    std::vector<uint8_t> strip(stripBytes > 0 ? size_t(stripBytes) : 0);
    const bool ok = TIFFGetField(t, TIFFTAG_JPEGTABLES, &tableBytes, &tables) != 0 && tableBytes > 4 &&
                    stripBytes > 4 && TIFFReadRawStrip(t, 0, strip.data(), stripBytes) == stripBytes;
    std::ofstream out(jpg, std::ios::binary);
    if (ok) {
        out.write(static_cast<const char*>(tables), std::streamsize(tableBytes - 2));
        out.write(reinterpret_cast<const char*>(strip.data()) + 2, std::streamsize(stripBytes - 2));
    }
    TIFFClose(t);
    return ok && out.good();
}

// The pages' own JPEG files, for the JPEG peer: the same picture coded the same way, the one-strip
// colour page's for kinds 1 and 2.
const std::vector<std::string>& PageJpegFiles(JobKind kind) {
    static std::vector<std::string> files[kJobKinds];
    const JobKind peer = kind <= kJobJpegStrips   ? kJobJpegOneStrip
                         : kind == kJobJpegTurned ? kJobJpegRgb128
                                                  : kind;
    std::vector<std::string>& out = files[peer];
    if (!out.empty()) return out;
    const std::string tif = GetPage(kG4).path + "." + std::to_string(int(peer)) + ".one.tif";
    if (!WriteTiff(tif, {PageOf(peer, true)})) return out;
    const std::string jpg = tif + ".jpg";
    if (!WritePageJpeg(tif, jpg)) return out;
    out.assign(size_t(kPages), jpg);  // ten pages of the same data
    return out;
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

// The new PDF of the job, once pdfinfo reads it whole; its size in bytes, 0 after two minutes.
long WaitForJobPdf(const std::set<std::string>& before, int pages) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const std::string& path : PdfFilesNow()) {
            PdfFacts facts;
            if (before.count(path) != 0 || !ReadPdfFacts(path, facts) || facts.pages != pages) continue;
            struct stat st {};
            const long size = stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
            std::remove(path.c_str());
            return size;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

struct JobTimes {
    double toKey = 0;     // the print command until the click that confirms the dialog
    double handover = 0;  // until the job is handed to the spooler
    double waited = 0;    // from the click (or the call, without the dialog) to the written PDF
};

// The file printed as the window prints selected pages: every page on its own sheet with
// the common layout, after the print dialog; the PDF's size (0 on failure, with *why).
long PrintOurs(const std::string& path, int pages, bool dialog, int rotation, JobTimes& times,
               std::string& why) {
    PrnDevMode mode;
    if (PrnGetDevMode(kTestQueue, mode) != 0) {
        why = "the queue has no settings";
        return 0;
    }
    CItemList list;
    CPageImager engine;
    if (engine.ListImagePages(path.c_str(), &list) != 0) return 0;
    std::vector<CPrintPage> sheets;
    for (int i = 0; list.Seek(i) == 0 && list.pItem != nullptr; ++i) {
        auto* rec = reinterpret_cast<PageRecord*>(list.pItem);
        rec->path = path.c_str();
        sheets.emplace_back(*rec);
        sheets.back().SetRotation(rotation);
    }
    CPagePrintout printout("bench", std::move(sheets), PrintLayoutDefaults("共通"));
    const std::set<std::string> before = PdfFilesNow();
    // Clicked, as most people confirm it: Return would add GTK's own quarter of a second.
    const CPrintDialogKeys keys(CPrintDialogKeys::Confirm::Click);
    const auto t0 = std::chrono::steady_clock::now();
    if (PrnRunPrintout(nullptr, &printout, kTestQueue, mode, dialog) != 0) {
        why = "the job failed";
        return 0;
    }
    if (dialog && !keys.Confirmed()) {
        why = "the print dialog: " + keys.Problem();
        return 0;
    }
    const auto from = dialog ? keys.PressedAt() : t0;
    times.toKey = std::chrono::duration<double>(from - t0).count();
    times.handover = SecondsSince(t0);
    const long size = WaitForJobPdf(before, pages);
    times.waited = SecondsSince(from);
    std::string renderer;
    if (size != 0 && (!NewestJobAttribute("pdftops-renderer", renderer) || renderer != "pdftops")) {
        why = "the job did not ask for poppler's renderer";
        return 0;
    }
    if (size == 0) why = "our job gave no PDF";
    return size;
}

long PrintPeer(JobKind kind, const std::string& path, const std::string& pdf) {
    const std::set<std::string> before = PdfFilesNow();
    std::vector<std::string> argv = {"tiff2pdf", "-o", pdf, path};
    if (kind != kJobG4) {
        argv = {"img2pdf", "-o", pdf};
        if (kind == kJobJpegTurned) argv.push_back("--rotation=180");
        for (const std::string& jpg : PageJpegFiles(kind)) argv.push_back(jpg);
    }
    if (!Run(argv) || !Run({"lp", "-d", kTestQueue, "-o", "pdftops-renderer=pdftops", pdf})) return 0;
    return WaitForJobPdf(before, kPages);
}

bool Ready(benchmark::State& state) {
    std::string why;
    if (!WxReady()) {
        state.SkipWithError("no display: run under xvfb-run");
        return false;
    }
    if (!TestQueueReady(&why)) {
        state.SkipWithError(why.c_str());
        return false;
    }
    PrnSetPrintDialogs(true);
    return true;
}

void BM_PrintFileToSpooledPdf(benchmark::State& state) {
    const JobKind kind = JobKind(state.range(0));
    const bool dialog = state.range(1) != 0;
    if (!Ready(state)) return;
    const std::string& path = FileOf(kind, kPages);
    if (path.empty() || (kind != kJobG4 && PageJpegFiles(kind).empty()))
        return state.SkipWithError("the files could not be written");
    const TestQueueLock lock;
    const std::string peerPdf = path + ".peer.pdf";
    double peer = 0, waited = 0, toKey = 0, handover = 0;
    long oursBytes = 0, peerBytes = 0;
    for (auto _ : state) {
        JobTimes times;
        std::string why;
        const long bytes = PrintOurs(path, kPages, dialog, kind == kJobJpegTurned ? 180 : 0, times, why);
        if (bytes == 0) return state.SkipWithError(why.c_str());
        const auto t0 = std::chrono::steady_clock::now();
        const long peerSize = PrintPeer(kind, path, peerPdf);
        if (peerSize == 0) return state.SkipWithError("the peer's job gave no PDF");
        peer += SecondsSince(t0);
        waited += times.waited;
        toKey += times.toKey;
        handover += times.handover;
        oursBytes += bytes;
        peerBytes += peerSize;
        state.SetIterationTime(times.waited);
    }
    std::remove(peerPdf.c_str());
    const double n = double(state.iterations());
    state.counters["x_peer"] = waited / peer;
    state.counters["peer_s"] = peer / n;
    state.counters["dialog_s"] = toKey / n;
    state.counters["handover_s"] = handover / n;
    state.counters["pdf_kb"] = double(oursBytes) / n / 1024;
    state.counters["peer_pdf_kb"] = double(peerBytes) / n / 1024;
    state.counters["x_size"] = double(oursBytes) / double(peerBytes);
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when it cannot be read.
long StatusKb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// Sets the process's peak resident memory back to what it holds now (Linux 4.0 on), after
// giving back what the heap keeps of earlier jobs, so that memory they freed is not counted
// as held before and then reused unseen.
bool ResetPeak() {
    malloc_trim(0);
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.close();
    return out.good();
}

void BM_PeakMemoryOfFiftyColourPages(benchmark::State& state) {
    const JobKind kind = JobKind(state.range(0));
    if (!Ready(state)) return;
    const std::string& path = FileOf(kind, kMemoryPages);
    if (path.empty()) return state.SkipWithError("the file could not be written");
    const TestQueueLock lock;
    double peakMb = 0;
    for (auto _ : state) {
        if (!ResetPeak()) return state.SkipWithError("the peak memory cannot be reset here");
        const long before = StatusKb("VmRSS");
        if (before < 0) return state.SkipWithError("the resident memory cannot be read here");
        JobTimes times;
        std::string why;
        if (PrintOurs(path, kMemoryPages, true, 0, times, why) == 0) return state.SkipWithError(why.c_str());
        peakMb = std::max(peakMb, double(StatusKb("VmHWM") - before) * 1024 / kMb);
        state.SetIterationTime(times.waited);
    }
    const double pageMb = double(kWidth) * kHeight * 3 / kMb;
    state.counters["peak_mb"] = peakMb;
    state.counters["page_mb"] = pageMb;
    state.counters["x_page"] = peakMb / pageMb;
}

double Smallest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

double Largest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace

// Five runs of one job each: the median and the smallest and largest give the spread.
BENCHMARK(BM_PrintFileToSpooledPdf)
    ->ArgNames({"page", "dialog"})
    ->ArgsProduct({{kJobG4, kJobJpegOneStrip, kJobJpegStrips, kJobJpegRgb128, kJobJpegGrey, kJobJpegYcbcr8,
                    kJobJpegTurned},
                   {1, 0}})
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Smallest)
    ->ComputeStatistics("max", Largest)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK(BM_PeakMemoryOfFiftyColourPages)
    ->ArgName("page")
    ->Arg(kJobJpegOneStrip)
    ->Arg(kJobJpegStrips)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
