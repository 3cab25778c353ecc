// The floor that every reader benchmark measures against: the least work that finds a TIFF
// file's pages, done as a tuned reader does it and nothing more. Per file: open; one read of
// a window at the start (the header, and any IFD that lies in it); for each further IFD that
// is not in the window held, one read of a window at the IFD (a second only for the rest of
// an IFD larger than the window); each IFD's entry count, entries and next offset looked at;
// close. Nothing decoded, nothing kept, no stat. A reader's time over the floor's is what
// its own work costs.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bench_floor {

// Reads the header and up to some hundreds of entries in one go: most IFDs fit in one read.
constexpr size_t kWindow = 4096;
// The generated files are well-formed; a looping chain still ends here.
constexpr int kMaxIfds = 1 << 20;

inline uint16_t Get16(const uint8_t* p, bool big) {
    return big ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
}
inline uint32_t Get32(const uint8_t* p, bool big) {
    return big ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
               : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// The number of IFDs in the file at `path`; 0 when it cannot be read. Classic TIFF only.
inline int BareIfdWalk(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    static thread_local std::vector<uint8_t> window(kWindow);
    static thread_local std::vector<uint8_t> large;
    ssize_t got = pread(fd, window.data(), kWindow, 0);
    uint64_t start = 0;  // the file offset of window[0]
    int ifds = 0;
    if (got >= 8) {
        const bool big = window[0] == 'M';
        uint32_t at = Get32(window.data() + 4, big);
        while (at != 0 && ifds < kMaxIfds) {
            if (at < start || at + 2 > start + uint64_t(got)) {
                got = pread(fd, window.data(), kWindow, off_t(at));
                start = at;
                if (got < 2) break;
            }
            const uint8_t* ifd = window.data() + (at - start);
            const size_t bytes = 2 + size_t(Get16(ifd, big)) * 12 + 4;
            if (at + bytes > start + uint64_t(got)) {
                large.resize(bytes);
                if (pread(fd, large.data(), bytes, off_t(at)) != ssize_t(bytes)) break;
                ifd = large.data();
            }
            ++ifds;
            at = Get32(ifd + bytes - 4, big);
        }
    }
    close(fd);
    return ifds;
}

// The floor over a folder: its entries listed, each "*.tif" (in any case) walked. Returns the
// IFDs seen.
inline int64_t BareFolderWalk(const std::string& folder) {
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return 0;
    int64_t ifds = 0;
    std::string path = folder + "/";
    const size_t base = path.size();
    while (const dirent* e = readdir(d)) {
        const size_t len = std::strlen(e->d_name);
        if (len < 4 || strcasecmp(e->d_name + len - 4, ".tif") != 0) continue;
        path.resize(base);
        path += e->d_name;
        ifds += BareIfdWalk(path.c_str());
    }
    closedir(d);
    return ifds;
}

}  // namespace bench_floor
