// TIFF file structure: open, header, byte order, the IFD chain and positioned reads.
#include "core/tiff/tif_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

static_assert(std::endian::native == std::endian::little,
              "the reader keeps raw values as they lie in memory on a little-endian host");
static_assert(sizeof(TifEntry) == 12, "an IFD entry is 12 bytes in the file");

namespace {

// Read exactly `count` bytes at `offset`; how many arrived, or -1 when the position
// cannot be reached.
int64_t ReadAt(int32_t fd, void* dst, uint64_t offset, uint64_t count) {
    if (fd < 0 || offset > uint64_t(INT64_MAX)) {
        return -1;
    }
    auto* p = static_cast<uint8_t*>(dst);
    uint64_t done = 0;
    while (done < count) {
        ssize_t n = pread(fd, p + done, count - done, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return done == 0 && (errno == EINVAL || errno == ESPIPE) ? -1 : int64_t(done);
        }
        if (n == 0) {
            break;  // end of file
        }
        done += uint64_t(n);
    }
    return int64_t(done);
}

int32_t ReadExact(int32_t fd, void* dst, uint64_t offset, uint64_t bytes) {
    int64_t got = ReadAt(fd, dst, offset, bytes);
    if (got < 0) {
        return kTifErrSeek;
    }
    return uint64_t(got) == bytes ? 0 : kTifErrRead;
}

uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void EmptyWindow(TifReader* r) {
    r->windowCapacity = 0;
    r->windowLength = 0;
}

int32_t FailOpen(TifReader* r, int32_t code) {
    close(r->fd);
    r->fd = -1;
    EmptyWindow(r);
    return code;
}

// The IFD offsets a chain has visited: the first ones in place (a file has a few pages),
// the rest in a hash set (a damaged chain may hold thousands).
class OffsetsSeen {
public:
    // False when the offset was seen before.
    bool Insert(uint32_t offset) {
        for (uint32_t i = 0; i < m_count; ++i) {
            if (m_first[i] == offset) {
                return false;
            }
        }
        if (m_count < kInPlace) {
            m_first[m_count++] = offset;
            return true;
        }
        return m_more.insert(offset).second;
    }

private:
    static constexpr uint32_t kInPlace = 64;
    uint32_t m_first[kInPlace];
    uint32_t m_count = 0;
    std::unordered_set<uint32_t> m_more;
};

// An IFD is 2 + 12 n + 4 bytes.
uint64_t IfdBytes(uint32_t entries) {
    return 6 + 12 * uint64_t(entries);
}

}  // namespace

uint32_t TifSwap16(uint16_t v) {
    return uint32_t(uint16_t((v >> 8) | (v << 8)));
}

uint32_t TifSwap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

uint32_t TifTypeSize(const TifField* f) {
    switch (f->type) {
        case kTifShort:
        case kTifSShort:
            return 2;
        case kTifLong:
        case kTifSLong:
        case kTifFloat:
            return 4;
        case kTifRational:
        case kTifSRational:
        case kTifDouble:
            return 8;
        default:
            return 1;
    }
}

int32_t TifFieldSize(const TifField* f) {
    uint64_t size = uint64_t(f->count) * TifTypeSize(f);
    return size > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(size);
}

bool TifInFile(const TifReader* r, uint64_t offset, uint64_t bytes) {
    return offset <= r->fileSize && bytes <= r->fileSize - offset;
}

bool TifValueBudget(TifReader* r, uint64_t bytes) {
    // Well-formed files hold each value array once, so their values never add up to more
    // than the file; four times that plus a margin leaves room for repeated small tags.
    const uint64_t limit = 4 * r->fileSize + (1u << 20);
    if (bytes > limit || r->valueBytes > limit - bytes) {
        return false;
    }
    r->valueBytes += bytes;
    return true;
}

int32_t TifReadAt(TifReader* r, void* dst, uint64_t offset, uint64_t count) {
    if (count == 0) {
        return 0;
    }
    if (r->fd < 0 || offset > uint64_t(INT64_MAX)) {
        return kTifErrSeek;
    }
    if (offset >= r->windowOffset && count <= r->windowLength &&
        offset - r->windowOffset <= r->windowLength - count) {
        std::memcpy(dst, r->window.bytes + (offset - r->windowOffset), size_t(count));
        return 0;
    }
    if (!TifInFile(r, offset, count)) {
        return kTifErrRead;  // beyond the end: nothing to read there
    }
    if (count > r->windowCapacity) {
        return ReadExact(r->fd, dst, offset, count);
    }
    // Refill from the place asked for (writers put an IFD's arrays and texts after it) to the
    // end of a page of the file, taking at least kTifWindowMinBytes: a read never touches
    // more pages of the file than it must.
    uint64_t len = r->windowCapacity;
    if (r->windowCapacity > kTifWindowMinBytes) {
        const uint64_t end = (offset + std::max<uint64_t>(count, kTifWindowMinBytes) + kTifPageBytes - 1) /
                             kTifPageBytes * kTifPageBytes;
        len = std::min<uint64_t>(len, end - offset);
    }
    len = std::min<uint64_t>(len, r->fileSize - offset);
    r->windowLength = 0;
    const int64_t got = ReadAt(r->fd, r->window.bytes, offset, len);
    if (got < 0) {
        return kTifErrSeek;
    }
    r->windowOffset = offset;
    r->windowLength = uint32_t(got);
    if (uint64_t(got) < count) {
        return kTifErrRead;  // the file was cut short since it was opened
    }
    std::memcpy(dst, r->window.bytes, size_t(count));
    return 0;
}

int32_t TifReadLongs(int32_t fd, uint32_t* dst, uint32_t offset, uint32_t count) {
    return ReadExact(fd, dst, offset, uint64_t(count) * 4);
}

int32_t TifReadShorts(int32_t fd, uint16_t* dst, uint32_t offset, uint32_t count) {
    return ReadExact(fd, dst, offset, uint64_t(count) * 2);
}

int32_t TifReadBytes(int32_t fd, void* dst, uint32_t offset, uint32_t count) {
    if (count > uint32_t(INT32_MAX)) {
        return kTifErrRead;
    }
    int32_t rc = ReadExact(fd, dst, offset, count);
    return rc == 0 ? int32_t(count) : rc;
}

int32_t TifOpen(TifReader* r, const char* path, TifVersionRule versions) {
    *r = TifReader{};
    if (path == nullptr || path[0] == '\0') {
        return kTifErrOpen;
    }
    // O_NONBLOCK so that a FIFO or device named like a TIFF file in a listed folder cannot
    // block the open. Only regular files are read, and for them the flag changes nothing.
    r->fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (r->fd < 0) {
        r->fd = -1;
        return kTifErrOpen;
    }
    struct stat st {};
    if (fstat(r->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return FailOpen(r, kTifErrOpen);
    }
    r->fileSize = uint64_t(st.st_size);
    r->stamp = TifFileStamp{true,        uint64_t(st.st_dev),        uint64_t(st.st_ino),
                            r->fileSize, int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
    r->windowCapacity =
        r->fileSize <= kTifWholeFileBytes ? uint32_t(std::max<uint64_t>(r->fileSize, 8)) : kTifWindowBytes;
    uint8_t head[8];
    if (TifReadAt(r, head, 0, 8) != 0) {
        return FailOpen(r, kTifErrRead);
    }
    r->order = kTifOrderUnknown;
    if (head[0] == 'I' && head[1] == 'I') {
        r->order = kTifOrderIntel;
    } else if (head[0] == 'M' && head[1] == 'M') {
        r->order = kTifOrderMotorola;
    }
    uint16_t version = Le16(head + 2);
    uint32_t offset = Le32(head + 4);
    if (r->order == kTifOrderMotorola) {
        version = uint16_t(TifSwap16(version));
        offset = TifSwap32(offset);
    }
    r->firstIfdOffset = offset;
    r->version = version;
    r->byteOrder[0] = char(head[0]);
    r->byteOrder[1] = char(head[1]);
    if (r->order != kTifOrderIntel && r->order != kTifOrderMotorola) {
        return FailOpen(r, kTifErrByteOrder);
    }
    if (versions == TifVersionRule::kClassicOnly && r->version != kTifVersionClassic) {
        return FailOpen(r, kTifErrVersion);
    }
    if (BufcCreate(&r->ifdPool, kBufcPlain, 0) != 0) {
        return FailOpen(r, kTifErrIfdPool);
    }
    if (BufcCreate(&r->valuePool, kBufcPlain, 0) != 0) {
        BufcFree(&r->ifdPool);
        return FailOpen(r, kTifErrValuePool);
    }
    return 0;
}

int32_t TifClose(TifReader* r) {
    if (r->fd >= 0) {
        close(r->fd);
    }
    r->fd = -1;
    EmptyWindow(r);
    if (BufcCheck(&r->ifdPool) == 0) {
        BufcFree(&r->ifdPool);
    }
    if (BufcCheck(&r->valuePool) == 0) {
        BufcFree(&r->valuePool);
    }
    r->dir = TifDir{};
    return 0;
}

int32_t TifReadIfd(TifReader* r, uint32_t offset, TifIfd** out) {
    *out = nullptr;
    uint8_t countBytes[2];
    int32_t rc = TifReadAt(r, countBytes, offset, 2);
    if (rc != 0) {
        return rc;
    }
    uint16_t raw = Le16(countBytes);
    if (r->order == kTifOrderMotorola) {
        raw = uint16_t(TifSwap16(raw));
    }
    const int16_t count = int16_t(raw);
    if (count < 1) {
        return kTifErrEmptyIfd;
    }
    // Refuse before allocating: the entries and the next offset must lie in the file, and
    // all IFDs together may not take more bytes than the file has (overlapping IFDs).
    const uint64_t bytes = IfdBytes(uint32_t(count));
    if (!TifInFile(r, offset, bytes)) {
        return kTifErrRead;
    }
    if (r->ifdBytes + bytes > r->fileSize) {
        return kTifErrIfdPool;
    }
    void* block = nullptr;
    if (BufcAlloc(&r->ifdPool, int32_t(sizeof(TifIfd) + 12 * uint32_t(count) + 4), &block) != 0) {
        return kTifErrIfdPool;
    }
    r->ifdBytes += bytes;
    auto* ifd = static_cast<TifIfd*>(block);
    TifEntry* e = ifd->Entries();
    // The entries and the next-IFD offset after them in one read.
    rc = TifReadAt(r, e, uint64_t(offset) + 2, 12 * uint64_t(count) + 4);
    if (rc != 0) {
        return rc;
    }
    uint8_t nextBytes[4];
    std::memcpy(nextBytes, reinterpret_cast<const uint8_t*>(e) + 12 * uint32_t(count), 4);
    std::memset(reinterpret_cast<uint8_t*>(e) + 12 * uint32_t(count), 0, 4);
    ifd->count = uint16_t(count);
    ifd->offset = offset;
    ifd->next = Le32(nextBytes);
    if (r->order == kTifOrderMotorola) {
        ifd->next = TifSwap32(ifd->next);
        for (int32_t i = 0; i < count; ++i) {
            e[i].tag = uint16_t(TifSwap16(e[i].tag));
            e[i].type = uint16_t(TifSwap16(e[i].type));
            e[i].count = TifSwap32(e[i].count);
            // A single SHORT sits in the first two bytes; anything else is swapped as one word.
            e[i].value = (e[i].type == kTifShort && e[i].count < 2) ? TifSwap16(uint16_t(e[i].value))
                                                                    : TifSwap32(e[i].value);
        }
    }
    *out = ifd;
    return 0;
}

namespace {

// Reads the chain from the first IFD, handing each IFD to `visit` (may be null); stops at a
// 0 offset, an offset seen before, a read error (kept in chainError) or a visitor's non-zero
// result, which is returned. Sets the IFD count.
int32_t WalkChain(TifReader* r, TifIfdVisit visit, void* ctx) {
    int32_t n = 0;
    int32_t result = 0;
    r->chainError = 0;
    try {
        OffsetsSeen seen;
        uint32_t offset = r->firstIfdOffset;
        while (offset != 0 && seen.Insert(offset)) {
            TifIfd* ifd = nullptr;
            const int32_t rc = TifReadIfd(r, offset, &ifd);
            if (rc != 0) {
                r->chainError = rc;
                break;
            }
            ++n;
            r->ifdCount = n;
            result = visit != nullptr ? visit(ctx, r, ifd, n - 1) : 0;
            if (result != 0) {
                break;
            }
            offset = ifd->next;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory for the visited set: keep the IFDs read so far.
    }
    r->ifdCount = n;
    return result;
}

}  // namespace

int32_t TifReadIfdChain(TifReader* r) {
    WalkChain(r, nullptr, nullptr);
    return r->ifdCount > 0 ? 0 : kTifErrNoIfd;
}

int32_t TifOpenChain(TifReader* r, const char* path, TifIfdVisit visit, void* ctx, TifVersionRule versions) {
    int32_t rc = TifOpen(r, path, versions);
    if (rc != 0) {
        return rc;
    }
    rc = WalkChain(r, visit, ctx);
    if (rc < 0 || r->ifdCount == 0) {
        TifClose(r);
        return rc < 0 ? rc : kTifErrNoIfd;
    }
    return 0;
}

TifIfd* TifIfdAt(TifReader* r, int32_t index) {
    if (index < 0 || index >= r->ifdCount || BufcCheck(&r->ifdPool) != 0) {
        return nullptr;
    }
    if (BufcSeek(&r->ifdPool, index) != 0) {
        return nullptr;
    }
    return static_cast<TifIfd*>(r->ifdPool.curData);
}

void TifInlineBytes(const TifReader* r, const TifField* f, uint8_t out[4]) {
    uint32_t raw = f->value;
    if (r->order == kTifOrderMotorola) {
        raw = (f->type == kTifShort && f->count < 2) ? TifSwap16(uint16_t(raw)) : TifSwap32(raw);
    }
    std::memcpy(out, &raw, 4);
}
