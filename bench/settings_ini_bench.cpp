// Speed of a start whose settings file holds a megabyte of junk (random bytes, zeros) next to
// one that holds a megabyte of real text: the store's load asks for hundreds of keys, each of
// which looks at the file, so a read, a verdict or a parse done per key would make the start
// take as long as hundreds of them. Every kind should cost about the same, a few milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include "core/util/app_util.h"
#include "core/util/settings_store.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Megabyte(int kind) {
    std::string bytes(1 << 20, '\0');
    if (kind == 0) {
        std::uint32_t x = 2463534242u;
        for (char& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<char>(x);
        }
    } else if (kind == 2) {
        std::string text = "[sets]\n";
        for (int n = 0; text.size() < bytes.size() - 40; ++n)
            text += "key" + FormatInt(n) + "=" + FormatInt(n) + "\n";
        text.resize(bytes.size(), '\n');
        bytes = text;
    }
    return bytes;  // kind 1: zeros
}

// Kind 0 random bytes, 1 zeros, 2 text (a file of that size that is read as settings).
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
BENCHMARK(BM_SettingsLoadOfAMegabyte)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
