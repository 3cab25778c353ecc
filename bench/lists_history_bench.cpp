// Speed of the files that grow with use: the address history read at start (files of 300,
// 20,000 and 200,000 lines; only the newest entries are read, so the time should not grow
// with the file) and the print layouts read when the layout dialog opens (200 and 2,000
// layouts, the file read once).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/util/item_list.h"
#include "display/print/layout_store.h"
#include "platform/text.h"
#include "shell/address/address_history.h"
#include "tests/support/temp_dir.h"

namespace {

void BM_HistoryRead(benchmark::State& state) {
    TempDir dir("folvio-bench-hist-");
    std::string bytes;
    for (int64_t n = 0; n < state.range(0); ++n) bytes += "/archive/scans/box " + FormatInt(int(n)) + "\r\n";
    const std::string path = dir.Write(kAddressHistoryFile, bytes);
    for (auto _ : state) {
        std::vector<std::string> entries;
        ReadHistoryLines(path, entries);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_HistoryRead)->Arg(300)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_LayoutsLoad(benchmark::State& state) {
    TempDir dir("folvio-bench-layout-");
    std::string text = "[共通]\nnPoints=120\n";
    std::string names = "[USERPRNS]\n";
    for (int64_t n = 0; n < state.range(0); ++n) {
        const std::string name = "layout " + FormatInt(int(n));
        names += name + "=\n";
        text += "[" + name + "]\n";
        for (const char* key : {"nExpand", "nMarginL", "nMarginR", "nMarginT", "nMarginB", "nPoints"}) {
            text += std::string(key) + "=" + FormatInt(int(n % 50)) + "\n";
        }
        text += "szFace=IPAGothic\nszMetaH_L=&p / &P\n";
    }
    const std::string path = dir.Write("velLayout.ini", text + names);
    for (auto _ : state) {
        CItemList list;
        CLayoutStore().Load(path, list);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_LayoutsLoad)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
