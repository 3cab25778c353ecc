// Speed of a start whose settings file holds a megabyte of junk (random bytes, zeros, junk
// after a section, three megabytes of it) next to one that holds a megabyte of real text: the
// store's load asks for hundreds of keys, each of which looks at the file, so a read, a verdict
// or a parse done per key would make the start take as long as hundreds of them. Every kind
// should cost about the same, a few milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "core/util/app_util.h"
#include "core/util/settings_store.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "tests/support/junk_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Megabyte(int kind) {
    std::string bytes(1 << 20, '\0');
    if (kind == 0) {
        bytes = JunkBytes(bytes.size());
    } else if (kind == 3) {
        bytes = "[sets]\nnZoom=1\n" + JunkBytes(bytes.size() - 64);
    } else if (kind == 4) {
        bytes = JunkBytes(3 << 20);
    } else if (kind == 2) {
        std::string text = "[sets]\n";
        for (int n = 0; text.size() < bytes.size() - 40; ++n)
            text += "key" + FormatInt(n) + "=" + FormatInt(n) + "\n";
        text.resize(bytes.size(), '\n');
        bytes = text;
    }
    return bytes;  // kind 1: zeros
}

// Kind 0 random bytes, 1 zeros, 2 text (a file of that size that is read as settings), 3 a
// section followed by random bytes (read as settings, its lines kept as they are), 4 three
// megabytes of random bytes.
void BM_SettingsLoadOfAMegabyte(benchmark::State& state) {
    TempProgramFolder home;
    const std::string ini = CAppUtil().m_settingsFile;
    std::ofstream(ini, std::ios::binary) << Megabyte(static_cast<int>(state.range(0)));
    // At a start the file was written long before (at the last close): the reader trusts an
    // unchanged stat only for a file whose last change lies some seconds back.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    for (auto _ : state) {
        IniForget(ini);  // as at a start: nothing known of the file yet
        CSettingsStore store;
        SettingsBlock block;
        store.Load(block);
        benchmark::DoNotOptimize(block.nMode);
    }
}
BENCHMARK(BM_SettingsLoadOfAMegabyte)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
