// The page window's first picture of an A4 page at 300 dpi, fitted into a 1000 x 1400
// window, beside libtiff's decode of the same page alone: both are timed in every
// iteration, and "x_libtiff" is the window's time in multiples of libtiff's. And a scroll
// step at 400 %: one wheel notch and the repaint of a 1280 x 1024 view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/a4_pages.h"
#include "core/tiff/tif_scan.h"
#include "core/util/item_list.h"
#include "display/page/page_show_model.h"
#include "display/page/page_view_image.h"

using namespace bench_a4;

namespace {

// The page's records as the page list reads them.
struct Listed {
    ScanBuffer buffer;
    CItemList list;
    std::vector<PageRecord*> pages;
    explicit Listed(const std::string& path) {
        ScanBufferInit(&buffer);
        if (TifScanPages(&buffer, path.c_str(), &list) == 0) {
            list.Rewind();
            while (list.Next() == 0) pages.push_back(list.ItemAs<PageRecord>());
        }
    }
    ~Listed() { ScanBufferFree(&buffer); }
};

PageShowGeometry Window(int width, int height) {
    PageShowGeometry g;
    g.width = width;
    g.height = height;
    return g;
}

// Open the file and show its page: what the user waits for after choosing it.
bool ShowFirstPage(CPageShowModel& model, const std::string& path, Listed& listed) {
    model.CloseFile();
    if (model.OpenFile(path.c_str(), int(listed.pages.size()), listed.pages.data()) != 0) return false;
    model.SetShowEnabled(true);
    return model.GoToPage(0) == 0 && model.HasImage() == 1;
}

void BM_FirstDisplayAtFit(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const Page& page = GetPage(kind);
    Listed listed(page.path);
    CPageShowModel model;
    model.SetGeometry(Window(1000, 1400));
    TimeAgainstLibtiff(state, kind, [&] { return ShowFirstPage(model, page.path, listed); });
}

// One wheel notch down at 400 % and the whole 1280 x 1024 view made again, as the paint
// handler makes it (the part of the page in view, enlarged pixel by pixel).
void BM_ScrollStepAt400(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const Page& page = GetPage(kind);
    Listed listed(page.path);
    CPageShowModel model;
    model.SetGeometry(Window(1280, 1024));
    if (!ShowFirstPage(model, page.path, listed) || model.SetZoom(1400, 0.0f) != 0) {
        state.SkipWithError("the page was not shown");
        return;
    }
    const PageShowLayout& l = model.Layout();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (l.vPos >= l.displayHeight - l.clientHeight) model.SetScrollAlign(0, 0);
        model.ScrollByWheel(-120);
        const wxRect view(l.hPos, l.vPos, l.clientWidth, l.clientHeight);
        wxImage image =
            PageViewImage(*model.PaintSource(), model.Magnified(), l.displayWidth, l.displayHeight, view);
        benchmark::DoNotOptimize(image.GetData());
        state.SetIterationTime(SecondsSince(t0));
    }
}

}  // namespace

BENCHMARK(BM_FirstDisplayAtFit)->Apply(Kinds);
BENCHMARK(BM_ScrollStepAt400)->Apply(Kinds);
