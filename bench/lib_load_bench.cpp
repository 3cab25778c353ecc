// What it costs a program to load libVELTIF10.so, against its peer libtiff: each load in a
// fresh process of a small loader (dlopen with RTLD_NOW, dlclose), timed as a whole from
// spawn to exit; the loader without a library is the process's own cost. The three run in
// turn in every iteration. Counters: x_libtiff, the library's process time / libtiff's; and
// x_libtiff_net, the same with the bare process's time taken off both.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Seconds from spawning the loader to its exit; negative when it failed.
double TimedLoad(const char* library) {
    std::vector<std::string> args = {LIB_LOAD_PROBE};
    if (library != nullptr) args.emplace_back(library);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return SecondsSince(t0);
}

void BM_LoadLibrary(benchmark::State& state) {
    const bool veltif10 = state.range(0) != 0;
    double lib = 0, tiff = 0, bare = 0;
    for (auto _ : state) {
        const double b = TimedLoad(nullptr);
        const double t = TimedLoad(LIBTIFF_FILE);
        const double v = TimedLoad(VELTIF10_FILE);
        if (b < 0 || t < 0 || v < 0) state.SkipWithError("a load failed");
        bare += b;
        tiff += t;
        lib += v;
        state.SetIterationTime(veltif10 ? v : t);
    }
    state.counters["x_libtiff"] = tiff > 0 ? lib / tiff : 0;
    state.counters["x_libtiff_net"] = tiff > bare ? (lib - bare) / (tiff - bare) : 0;
}
// 0: libtiff's time as the figure, 1: the library's (both ratios in either).
BENCHMARK(BM_LoadLibrary)
    ->ArgName("veltif10")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
