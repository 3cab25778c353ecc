// libFuzzer target over the TIFF reader (configure with -DFOLVIO_FUZZ=ON and clang).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/tif_fuzz_body.h"

namespace {

// Created on the first call and kept for the whole process, so all inputs reuse one folder. If
// mkdtemp fails, /tmp itself is used.
const std::string& ScratchDir() {
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/folvio-fuzz-XXXXXX";
        char* made = mkdtemp(tmpl.data());
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

}  // namespace

// The reader's result code is dropped: a rejected input is a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FolvioTifFuzzOne(data, size, ScratchDir());
    return 0;
}
