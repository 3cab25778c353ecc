// The per-page work of printing a G4 page: an A4 page at 300 dpi loaded from its file, made
// 4960 x 7016 pixels for a 600-dpi printer (actual size: each pixel doubled, still 1 bit)
// and drawn 1:1 into a memory device, as the printout does for every sheet (the device a
// cairo recording surface, a page at a time, as GTK's print context records a sheet for
// the spooler); beside
// libtiff's own decode of the same page, timed in the same iteration. 100 pages a run.
// Counter x_libtiff: our time over the decode's (the target is at most 2).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "bench/a4_pages.h"
#include "core/imaging/dib.h"
#include "core/imaging/page_imager.h"
#include "display/print/page_sheet.h"
#include "display/print/print_blit.h"
#include "platform/gdi.h"

using namespace bench_a4;

namespace {

constexpr int kDpi = 600;
constexpr int kSheetWidth = kWidth * kDpi / 300;
constexpr int kSheetHeight = kHeight * kDpi / 300;

// makeSheet: a new device page for each printed page.
template <typename MakeSheet>
void PrintG4Page(benchmark::State& state, MakeSheet makeSheet) {
    const Page& page = GetPage(kG4);
    PageRecord rec = page.record;
    rec.path = page.path.c_str();
    CPageImager engine;
    CPrnMaskCache masks;
    TimeAgainstLibtiff(state, kG4, [&] {
        cairo_surface_t* sheet = makeSheet();
        cairo_t* cr = cairo_create(sheet);
        PageRecord image;
        int rc =
            PrnMakeSheetImage(engine, GdiScreenDevice(), rec, 0, kSheetWidth, kSheetHeight, false, &image);
        if (rc == 0) rc = PrnCairoDrawImage(cr, image, 0, 0, kSheetWidth, kSheetHeight, &masks);
        cairo_show_page(cr);
        DibFree(&image);
        cairo_destroy(cr);
        cairo_surface_destroy(sheet);
        return rc == 0;
    });
}

// What a GTK print job draws into: a recording of the page for the spooler's PDF or
// PostScript, the image kept as the 1-bit mask it was given.
void BM_PrintG4PageTo600DpiRecording(benchmark::State& state) {
    PrintG4Page(state, [] {
        const cairo_rectangle_t page{0, 0, double(kSheetWidth), double(kSheetHeight)};
        return cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &page);
    });
}
}  // namespace

BENCHMARK(BM_PrintG4PageTo600DpiRecording)->Iterations(100)->Unit(benchmark::kMillisecond)->UseManualTime();
