// One fuzz input through every entry of the TIFF reader: open and chain, the full page
// reader, the fast scanner, the decoders with the text dump on, and extraction of the
// first pages. Shared by the libFuzzer target and the test that replays the corpus, so the
// normal build runs every saved input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/tiff/tif_extract.h"
#include "core/tiff/tif_pages.h"
#include "core/tiff/tif_reader.h"
#include "core/tiff/tif_scan.h"
#include "core/util/item_list.h"

// Runs the input from a file in `scratchDir`; returns the full reader's result code.
inline int32_t FolvioTifFuzzOne(const uint8_t* data, size_t size, const std::string& scratchDir) {
    const std::string in = scratchDir + "/fuzz-input.tif";
    const std::string out = scratchDir + "/fuzz-output.bin";
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    CItemList full;
    const int32_t rc = TifReadPages(in.c_str(), &full);

    ScanBuffer buffer;
    if (ScanBufferInit(&buffer) == 0) {
        CItemList scanned;
        TifScanPages(&buffer, in.c_str(), &scanned);
        ScanBufferFree(&buffer);
    }

    TifReader r;
    if (TifOpen(&r, in.c_str()) == 0) {
        if (TifReadIfdChain(&r) == 0) {
            std::FILE* sink = std::fopen("/dev/null", "w");
            r.dumpMode = -1;
            r.dumpStream = sink;
            for (int32_t i = 0; i < r.ifdCount && i < 8; ++i) {
                TifDecodeIfd(&r, TifIfdAt(&r, i), true);
            }
            r.dumpStream = nullptr;
            if (sink) std::fclose(sink);
        }
        TifClose(&r);
    }

    for (int32_t page = 0; page < 3; ++page) {
        TifExtractPage(in.c_str(), out.c_str(), page);
    }
    std::remove(out.c_str());
    std::remove(in.c_str());
    return rc;
}
