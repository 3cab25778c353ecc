// The per-page work of printing a G4 page: an A4 page at 300 dpi loaded from its file, made
// 4960 x 7016 pixels for a 600-dpi printer (actual size: each pixel doubled, still 1 bit)
// and drawn 1:1 into a memory device, as the printout does for every sheet (the device a
// cairo recording surface, a page at a time, as GTK's print context records a sheet for
// the spooler); beside
// libtiff's own decode of the same page, timed in the same iteration. 100 pages a run.
// Counter x_libtiff: our time over the decode's (the target is at most 2).
// And each kind of page (in strips of 64 rows, as scanners write them) as a print job sends
// it: placed at actual size on a 600-dpi PDF job in the form the job carries best (a G4 page
// its CCITT data, a JPEG page one stream of its own strips, a grey page its pixels) and the
// job finished; counter pdf_kb the PDF a page.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include "bench/a4_pages.h"
#include "core/imaging/dib.h"
#include "core/imaging/page_imager.h"
#include "display/print/page_paint.h"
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
cairo_status_t CountBytes(void* closure, const unsigned char*, unsigned int length) {
    *static_cast<double*>(closure) += length;
    return CAIRO_STATUS_SUCCESS;
}

void BM_PrintPageToPdfJob(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const Page& page = GetPage(kind);
    PageRecord rec = page.record;
    rec.path = page.path.c_str();
    CPageImager engine;
    CPrnMaskCache masks;
    double bytes = 0;
    TimeAgainstLibtiff(state, kind, [&] {
        // A PDF job of the sheet's size in device pixels (a point a pixel).
        cairo_surface_t* job =
            cairo_pdf_surface_create_for_stream(CountBytes, &bytes, kSheetWidth, kSheetHeight);
        cairo_t* cr = cairo_create(job);
        const int rc = PrnCairoPaintPage(cr, engine, rec, 0, 0, kSheetWidth, kSheetHeight, &masks);
        cairo_show_page(cr);
        cairo_destroy(cr);
        cairo_surface_finish(job);
        const bool ok = rc == 0 && cairo_surface_status(job) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(job);
        return ok;
    });
    if (state.iterations() > 0) state.counters["pdf_kb"] = bytes / 1024 / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_PrintPageToPdfJob)->Apply(Kinds)->Iterations(10);
BENCHMARK(BM_PrintG4PageTo600DpiRecording)->Iterations(100)->Unit(benchmark::kMillisecond)->UseManualTime();
