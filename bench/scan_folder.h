// What the library benchmarks read: folders of multi-page TIFF files laid out as libtiff
// writes scans (each page's strips, then its directory with the values right after it), and
// the floor they are measured against: the shared bare walk of the IFD chain (ifd_floor.h).
#pragma once

#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/ifd_floor.h"
#include "tests/support/temp_dir.h"

namespace bench_scan {

constexpr int kPagesPerFile = 8;

inline double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// One file of eight fax pages at 200 dpi, A4 and letter in turn, in strips of 64 rows whose
// bytes stand in for some 24 KB of G4 data a page (the summary never decodes them). libtiff
// writes it, so the structure is the one real scans have.
inline std::vector<char> ScanFileBytes(const std::string& scratch) {
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(o, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(o, Quiet, nullptr);
    TIFF* t = TIFFOpenExt(scratch.c_str(), "w", o);
    TIFFOpenOptionsFree(o);
    if (t == nullptr) std::abort();
    const std::vector<uint8_t> strip(650, 0);
    for (int p = 0; p < kPagesPerFile; ++p) {
        const bool a4 = p % 4 != 3;
        const uint32_t width = a4 ? 1654 : 1700, height = a4 ? 2339 : 2200;
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 200.0);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, 200.0);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_PAGENUMBER, p, kPagesPerFile);
        TIFFSetField(t, TIFFTAG_SOFTWARE, "Folvio bench scanner 1.0");
        TIFFSetField(t, TIFFTAG_DATETIME, "2024:04:01 09:30:00");
        const uint32_t strips = (height + 63) / 64;
        for (uint32_t s = 0; s < strips; ++s)
            if (TIFFWriteRawStrip(t, s, const_cast<uint8_t*>(strip.data()), tmsize_t(strip.size())) < 0)
                std::abort();
        if (!TIFFWriteDirectory(t)) std::abort();
    }
    TIFFClose(t);
    std::ifstream in(scratch, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes with runs of zero blocks left as holes: the strips are zeros, so a folder
// of thousands of 200 KB files takes little disk.
inline void WriteSparse(const std::string& path, const std::vector<char>& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    constexpr size_t kBlock = 4096;
    for (size_t at = 0; at < bytes.size(); at += kBlock) {
        const size_t n = std::min(kBlock, bytes.size() - at);
        bool zero = true;
        for (size_t i = 0; i < n && zero; ++i) zero = bytes[at + i] == 0;
        if (!zero && pwrite(fd, bytes.data() + at, n, off_t(at)) != ssize_t(n)) std::abort();
    }
    if (ftruncate(fd, off_t(bytes.size())) != 0) std::abort();
    close(fd);
}

// A folder of `files` copies of the scan file, named scan00000.tif and up.
struct ScanFolder {
    TempDir dir{"folvio-bench-"};
    std::string scans;
    std::vector<std::string> files;

    explicit ScanFolder(int count) {
        scans = dir.MakeFolder("scans");
        const std::vector<char> bytes = ScanFileBytes(dir.File("template.tif"));
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/scan%05d.tif", i);
            files.push_back(scans + name);
            WriteSparse(files.back(), bytes);
        }
    }
};

using bench_floor::BareFolderWalk;
using bench_floor::BareIfdWalk;

}  // namespace bench_scan
