// vTif10GetPageInfos file after file, without a forms file and with one as the paper-size
// dialog saves it (every form's section written, ten user forms), against the floor of a
// bare IFD walk of the same file, both timed in every iteration (counter x_floor). And the
// forms file alone: loading one of many user forms, in time per form (flat when the load is
// linear in the file's size).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "bench/scan_folder.h"
#include "core/forms/form_table.h"
#include "veltif10.h"

namespace {

using namespace bench_scan;

constexpr int kFiles = 256;

struct Fixture {
    ScanFolder folder{kFiles};
    std::string forms;
    Fixture() {
        setenv("FOLVIO_HOME", folder.dir.path().c_str(), 1);
        // Not the program's folder: without a path the library finds no forms file.
        std::string ini = "[USERFORM]\n";
        for (int i = 0; i < 10; ++i) ini += "user" + std::to_string(i) + "=\n";
        forms = folder.dir.Write("forms/velForm.ini", ini);
        CFormTable table;
        table.LoadForms(forms.c_str());
        table.SaveForms(table.Forms(), forms.c_str());
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_GetPageInfos(benchmark::State& state) {
    Fixture& fx = TheFixture();
    const char* forms = state.range(0) != 0 ? fx.forms.c_str() : nullptr;  // null: none in the folder
    vTif10Init();
    double engine = 0, floor = 0;
    size_t i = 0;
    for (auto _ : state) {
        const char* file = fx.folder.files[i++ % kFiles].c_str();
        auto t0 = std::chrono::steady_clock::now();
        if (BareIfdWalk(file) != kPagesPerFile) state.SkipWithError("walk failed");
        floor += SecondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        if (vTif10GetPageInfos(file, forms) != kPagesPerFile)
            state.SkipWithError("vTif10GetPageInfos failed");
        const double s = SecondsSince(t0);
        engine += s;
        state.SetIterationTime(s);
    }
    state.counters["x_floor"] = floor > 0 ? engine / floor : 0;
}
BENCHMARK(BM_GetPageInfos)
    ->ArgName("forms_file")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A forms file of `n` user forms, each with its own section.
std::string ManyFormsFile(int n) {
    static TempDir dir{"folvio-bench-"};
    const std::string name = "forms" + std::to_string(n) + ".ini";
    std::string ini = "[USERFORM]\n";
    for (int i = 0; i < n; ++i) ini += "u" + std::to_string(i) + "=\n";
    for (int i = 0; i < n; ++i)
        ini += "[u" + std::to_string(i) + "]\nfx=" + std::to_string(1000 + i % 500) + "\n";
    return dir.Write(name, ini);
}

void BM_LoadManyForms(benchmark::State& state) {
    const int n = int(state.range(0));
    const std::string path = ManyFormsFile(n);
    int64_t stamp = 0;
    for (auto _ : state) {
        // A new modification time each round, so the file is parsed each time, not served
        // from what an earlier round read.
        const timespec times[2] = {{946684800, 0}, {946684800, long(++stamp % 1000000000)}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
        CFormTable table;
        table.LoadForms(path.c_str());
        if (table.GetFormCount() != 28 + n) state.SkipWithError("forms missing");
    }
    state.counters["ns_per_form"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadManyForms)
    ->ArgName("user_forms")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
