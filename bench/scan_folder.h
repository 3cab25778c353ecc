// What the library benchmarks read: folders of multi-page TIFF files laid out as libtiff
// writes scans (each page's strips, then its directory with the values right after it), and
// the floor they are measured against: a bare walk of the IFD chain (open, read the header,
// read each IFD's entry count and entries, close) with nothing decoded.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

inline uint16_t Get16(const uint8_t* p, bool mm) {
    return mm ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
}
inline uint32_t Get32(const uint8_t* p, bool mm) {
    return mm ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
              : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// The floor: open, the 8-byte header, then per IFD its 2-byte entry count and its entries
// with the next offset, close. Returns the number of IFDs (0 when the file cannot be read).
inline int BareIfdWalk(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    uint8_t head[8];
    int pages = 0;
    if (pread(fd, head, 8, 0) == 8) {
        const bool mm = head[0] == 'M';
        uint32_t offset = Get32(head + 4, mm);
        static thread_local std::vector<uint8_t> entries(12 * 65536 + 4);
        while (offset != 0 && pages < 100000) {
            uint8_t count[2];
            if (pread(fd, count, 2, offset) != 2) break;
            const size_t n = Get16(count, mm);
            if (pread(fd, entries.data(), 12 * n + 4, off_t(offset) + 2) != ssize_t(12 * n + 4)) break;
            offset = Get32(entries.data() + 12 * n, mm);
            ++pages;
        }
    }
    close(fd);
    return pages;
}

// The floor over a folder: its entries listed, each *.tif walked. Returns the pages seen.
inline int64_t BareFolderWalk(const std::string& folder) {
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return 0;
    int64_t pages = 0;
    std::string path = folder + "/";
    const size_t base = path.size();
    while (const dirent* e = readdir(d)) {
        const size_t len = std::strlen(e->d_name);
        if (len < 4 || std::strcmp(e->d_name + len - 4, ".tif") != 0) continue;
        path.resize(base);
        path += e->d_name;
        pages += BareIfdWalk(path.c_str());
    }
    closedir(d);
    return pages;
}

}  // namespace bench_scan
