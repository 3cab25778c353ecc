// Page extraction: a page's image data into a file of its own, with old-style JPEG pages
// rebuilt into a stream that libjpeg decodes.
#include "core/tiff/tif_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/tiff/tif_tags.h"

namespace {

constexpr uint32_t kCopyChunk = 32760;

bool WriteAll(int fd, const void* data, size_t len) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (len > 0) {
        ssize_t n = write(fd, p, len);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        len -= size_t(n);
    }
    return true;
}

// Read up to `len` bytes at `offset`; the count that arrived (0 at the end of the file).
int64_t ReadSome(int fd, void* dst, uint64_t offset, size_t len) {
    for (;;) {
        ssize_t n = pread(fd, dst, len, off_t(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n < 0 ? -1 : int64_t(n);
    }
}

struct OutFile {
    int fd = -1;
    ~OutFile() {
        if (fd >= 0) {
            close(fd);
        }
    }
    // O_NONBLOCK: a FIFO left at the output path fails at once instead of waiting for a
    // reader; the file is then written in blocking mode.
    bool Create(const char* path) {
        fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd < 0) {
            return false;
        }
        const int flags = fcntl(fd, F_GETFL);
        return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    }
};

struct CopyBuffer {
    uint8_t* data = static_cast<uint8_t*>(std::malloc(kCopyChunk));
    ~CopyBuffer() { std::free(data); }
};

// Strips of a sound file do not overlap, so together they hold at most the file's bytes;
// writers that point many blank strips at one shared strip stay far below this bound,
// while a damaged file cannot make one page's output grow without limit.
bool MayCopy(TifReader* r, uint64_t bytes) {
    const uint64_t limit = 64 * r->fileSize + (1u << 20);
    if (r->copiedBytes + bytes > limit) {
        return false;
    }
    r->copiedBytes += bytes;
    return true;
}

// Copy `count` bytes from `offset` of the source. Stops at the end of the file; in strict
// mode that is -301, otherwise the rest of the strip is simply missing. A failed write, or
// more output than the file can account for, is always -301. The 0-byte read at the end of
// the file always ends the loop.
int32_t CopyRange(TifReader* r, int out, uint64_t offset, uint64_t count, uint8_t* buf, bool strict) {
    while (count > 0) {
        const size_t want = size_t(std::min<uint64_t>(count, kCopyChunk));
        if (offset >= r->fileSize) {
            return strict ? kTifErrRead : 0;
        }
        if (!MayCopy(r, std::min<uint64_t>(want, r->fileSize - offset))) {
            return kTifErrRead;
        }
        int64_t got = ReadSome(r->fd, buf, offset, want);
        if (got <= 0) {
            return strict ? kTifErrRead : 0;
        }
        if (!WriteAll(out, buf, size_t(got))) {
            return kTifErrRead;
        }
        if (strict && size_t(got) != want) {
            return kTifErrRead;
        }
        offset += uint64_t(got);
        count -= uint64_t(got);
    }
    return 0;
}

// The strips to copy: both arrays must be there, and only as many as each holds.
int32_t StripsToCopy(const TifReader* r, uint32_t* n) {
    const TifDir& d = r->dir;
    *n = 0;
    if (d.stripOffsets == nullptr || d.stripByteCounts == nullptr || d.stripCount < 1) {
        return kTifErrNoSource;
    }
    *n = std::min<uint32_t>(uint32_t(d.stripCount), d.stripByteCountsLen);
    return *n > 0 ? 0 : kTifErrNoSource;
}

// A strip that ends before its byte count is a truncated page: -301, so that a damaged
// file is not shown as if whole. Only counts made up for an IFD without StripByteCounts
// (rows padded to 32 bits, more than the file's rows) may run past the end of the file.
int32_t CopyAllStrips(TifReader* r, int out, uint32_t n, uint8_t* buf) {
    const bool strict = r->dir.stripByteCountsMadeUp == 0;
    for (uint32_t i = 0; i < n; ++i) {
        int32_t rc = CopyRange(r, out, r->dir.stripOffsets[i], r->dir.stripByteCounts[i], buf, strict);
        if (rc != 0) {
            return rc;
        }
    }
    return 0;
}

const uint8_t kEoi[2] = {0xFF, 0xD9};

uint32_t Be16(const uint8_t* p) {
    return uint32_t(p[0] << 8 | p[1]);
}

// Strips 1.. get restart markers D0..D7 in turn before their data; a strip that already
// starts with a restart marker has it renumbered.
int32_t WriteStripsWithRestarts(TifReader* r, int out, uint32_t n, uint8_t* buf) {
    const TifDir& d = r->dir;
    uint32_t k = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t offset = d.stripOffsets[i];
        uint64_t count = d.stripByteCounts[i];
        if (i > 0) {
            const uint8_t marker = uint8_t(0xD0 + k);
            k = (k + 1) & 7;
            size_t head = size_t(std::min<uint64_t>(count, 2));
            int64_t got = head > 0 ? ReadSome(r->fd, buf, offset, head) : 0;
            if (got < 0 || size_t(got) != head) {
                return got < 0 ? kTifErrSeek : kTifErrRead;
            }
            if (head == 2 && buf[0] == 0xFF && buf[1] >= 0xD0 && buf[1] <= 0xD7) {
                buf[1] = marker;
                if (!WriteAll(out, buf, 2)) {
                    return kTifErrRead;
                }
                offset += 2;
                count -= 2;
            } else {
                const uint8_t rst[2] = {0xFF, marker};
                if (!WriteAll(out, rst, 2)) {
                    return kTifErrSeek;
                }
            }
        }
        int32_t rc = CopyRange(r, out, offset, count, buf, true);
        if (rc != 0) {
            return rc;
        }
    }
    return 0;
}

// Old-style JPEG whose header block does not end its scan header: header, DRI when the
// header has none, strips with restart markers, EOI.
int32_t WriteRebuilt(TifReader* r, int out, const uint8_t* header, uint32_t len,
                     const TifJpegHeaderInfo& info, uint32_t n, uint8_t* buf) {
    const TifDir& d = r->dir;
    uint32_t interval = info.hasDri ? info.interval : 0;
    if (interval < 1) {
        const uint16_t h = info.hasSof ? info.mcuH : d.ycbcrSubH;
        const uint16_t v = info.hasSof ? info.mcuV : d.ycbcrSubV;
        int32_t rc = TifRestartInterval(d.imageWidth, d.imageLength, d.rowsPerStrip, h, v, &interval);
        if (rc != 0) {
            return rc;
        }
    }
    // The DRI segment goes after the tables. When the block already holds the scan header,
    // it must go before it: after SOS the decoder reads entropy-coded data, not segments.
    const uint32_t split = (!info.hasDri && info.hasSos) ? info.sosAt : len;
    if (!WriteAll(out, header, split)) {
        return kTifErrHeaderWrite;
    }
    if (!info.hasDri) {
        const uint8_t dri[6] = {0xFF, 0xDD, 0x00, 0x04, uint8_t(interval >> 8), uint8_t(interval & 0xFF)};
        if (!WriteAll(out, dri, sizeof dri)) {
            return kTifErrRead;
        }
    }
    if (!WriteAll(out, header + split, len - split)) {
        return kTifErrHeaderWrite;
    }
    int32_t rc = WriteStripsWithRestarts(r, out, n, buf);
    if (rc != 0) {
        return rc;
    }
    return WriteAll(out, kEoi, 2) ? 0 : kTifErrRead;
}

// The header block is complete: the first strip may start with a copy of it.
int32_t WriteWithCompleteHeader(TifReader* r, int out, const uint8_t* header, uint32_t len, uint32_t n,
                                uint8_t* buf) {
    const TifDir& d = r->dir;
    uint32_t m = len;
    if (n == 1 && d.stripByteCounts[0] < len) {
        m = d.stripByteCounts[0];
    }
    uint8_t* first = static_cast<uint8_t*>(std::malloc(m > 0 ? m : 1));
    if (first == nullptr) {
        return kTifErrRead;
    }
    int64_t got = m > 0 ? ReadSome(r->fd, first, d.stripOffsets[0], m) : 0;
    const bool same = got == int64_t(m) && std::memcmp(first, header, m) == 0;
    std::free(first);
    if (got != int64_t(m)) {
        return kTifErrRead;
    }
    if (!same && !WriteAll(out, header, len)) {
        return kTifErrHeaderWrite;
    }
    int32_t rc = CopyAllStrips(r, out, n, buf);
    if (rc != 0) {
        return rc;
    }
    return WriteAll(out, kEoi, 2) ? 0 : kTifErrRead;
}

bool IsSofMarker(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The MCU size of a frame header segment (`seg` after the marker, `len` bytes with the
// length field). The decoder counts restart intervals in MCUs of this size, whatever the
// TIFF tags say: a single-component (grey) frame has MCUs of one 8 x 8 block.
void ReadFrameMcu(const uint8_t* seg, uint32_t len, TifJpegHeaderInfo* info) {
    if (len < 8) {
        return;
    }
    const uint32_t components = seg[7];
    if (components == 0 || len < 8 + 3 * components) {
        return;
    }
    uint16_t h = 1, v = 1;
    for (uint32_t c = 0; c < components; ++c) {
        const uint8_t hv = seg[8 + 3 * c + 1];
        const uint16_t ch = hv >> 4, cv = hv & 0x0F;
        if (ch < 1 || ch > 4 || cv < 1 || cv > 4) {
            return;  // not a frame libjpeg would accept: keep to the tags
        }
        h = std::max(h, ch);
        v = std::max(v, cv);
    }
    info->hasSof = 1;
    info->mcuH = components == 1 ? 1 : h;
    info->mcuV = components == 1 ? 1 : v;
}

}  // namespace

void TifScanJpegHeader(const uint8_t* block, uint32_t n, TifJpegHeaderInfo* info) {
    *info = TifJpegHeaderInfo{};
    uint32_t p = 0;
    bool firstMarker = true;
    while (p + 1 < n && block[p] == 0xFF) {
        const uint8_t marker = block[p + 1];
        p += 2;
        const bool wasFirst = firstMarker;
        firstMarker = false;
        if (marker == 0xD8) {
            if (!wasFirst) {
                return;
            }
            ++info->soiCount;
            continue;
        }
        if (p + 2 > n) {
            return;
        }
        const uint32_t segment = Be16(block + p);
        if (marker == 0xDA) {
            info->hasSos = 1;
            info->sosAt = p - 2;
            // Complete when exactly one byte of the block follows the scan header.
            info->complete = (uint64_t(p) + segment + 1 == n) ? 1 : 0;
            return;
        }
        if (marker == 0xDD) {
            if (p + 4 > n) {
                return;
            }
            info->interval = Be16(block + p + 2);
            info->hasDri = 1;
        }
        if (uint64_t(p) + segment > n) {
            return;
        }
        if (IsSofMarker(marker)) {
            ReadFrameMcu(block + p, segment, info);
        }
        p += segment;
    }
}

namespace {

// What a walk over the segments of one piece of a JPEG stream came to.
enum class FrameWalk { kFound, kStopped, kPieceEnded };

// The segments from `at` as libjpeg reads them, up to the frame header, the scan or `end`;
// *at is left where the next piece of the stream would go on (past `end` when a segment runs
// on into it).
FrameWalk WalkToFrame(TifReader* r, uint64_t* at, uint64_t end, uint32_t* width, uint32_t* height) {
    // Offsets of a classic TIFF file are 32 bits.
    end = std::min({end, r->fileSize, uint64_t{UINT32_MAX}});
    while (*at + 4 <= end) {
        uint8_t m[9];
        if (TifReadBytes(r->fd, m, uint32_t(*at), 2) != 2 || m[0] != 0xFF) return FrameWalk::kStopped;
        if (m[1] == 0xFF || m[1] == 0xD8) {  // a fill byte before a marker; the start of the stream
            *at += m[1] == 0xFF ? 1 : 2;
            continue;
        }
        if (m[1] == 0xDA || m[1] == 0xD9 || (m[1] >= 0xD0 && m[1] <= 0xD7)) return FrameWalk::kStopped;
        if (TifReadBytes(r->fd, m + 2, uint32_t(*at + 2), 2) != 2) return FrameWalk::kStopped;
        const uint32_t segment = Be16(m + 2);
        if (segment < 2) return FrameWalk::kStopped;
        if (IsSofMarker(m[1])) {
            // Length, precision, then the lines and the samples a line. Lines of 0 are given
            // after the scan (DNL), which libjpeg refuses.
            if (segment < 7 || *at + 9 > end || TifReadBytes(r->fd, m + 4, uint32_t(*at + 4), 5) != 5)
                return FrameWalk::kStopped;
            *height = Be16(m + 5);
            *width = Be16(m + 7);
            return *width > 0 && *height > 0 ? FrameWalk::kFound : FrameWalk::kStopped;
        }
        *at += 2 + uint64_t(segment);
    }
    return *at >= end ? FrameWalk::kPieceEnded : FrameWalk::kStopped;
}

}  // namespace

bool TifOldJpegFrameSize(TifReader* r, uint32_t* width, uint32_t* height) {
    const TifDir& d = r->dir;
    uint32_t w = 0;
    uint32_t h = 0;
    *width = 0;
    *height = 0;
    const bool strip0 = d.stripOffsets != nullptr && d.stripByteCounts != nullptr && d.stripCount >= 1 &&
                        d.stripByteCountsLen >= 1;
    // The stream the page is extracted to: its JPEGInterchangeFormat block, then the strips;
    // without a block the strips alone. A block that ends before its scan goes on in strip 0.
    // Segment by segment, one small read each: a block that holds the whole page is not read
    // for its size.
    FrameWalk walk = FrameWalk::kPieceEnded;
    uint64_t at = d.jpegIfOffset;
    if (d.jpegIfOffset != 0) walk = WalkToFrame(r, &at, uint64_t{d.jpegIfOffset} + d.jpegIfLength, &w, &h);
    const uint64_t blockEnd = uint64_t{d.jpegIfOffset} + d.jpegIfLength;
    if (walk == FrameWalk::kPieceEnded && strip0 && (d.jpegIfOffset == 0 || at >= blockEnd)) {
        // A segment that runs past the block's end goes on in the strip.
        at = d.stripOffsets[0] + (d.jpegIfOffset != 0 ? at - blockEnd : 0);
        walk = WalkToFrame(r, &at, uint64_t{d.stripOffsets[0]} + d.stripByteCounts[0], &w, &h);
    }
    if (walk != FrameWalk::kFound) return false;
    *width = w;
    *height = h;
    return true;
}

int32_t TifRestartInterval(uint32_t width, uint32_t length, uint32_t rowsPerStrip, uint16_t subH,
                           uint16_t subV, uint32_t* interval) {
    *interval = 0;
    // An MCU is 8 x subsampling pixels a side, held in 16 bits as TIFF's SHORT factors are.
    const uint16_t mcuW = uint16_t(8u * subH);
    const uint16_t mcuH = uint16_t(8u * subV);
    if (mcuW == 0 || mcuH == 0) {
        return kTifErrRestart;
    }
    // The default RowsPerStrip (2^32 - 1) means one strip for the whole image.
    const uint64_t rows = std::min(rowsPerStrip, length);
    const uint64_t across = (uint64_t(width) + mcuW - 1) / mcuW;
    const uint64_t down = (rows + mcuH - 1) / mcuH;
    const uint64_t v = across * down;
    if (v < 1 || v > 0xFFFF) {
        return kTifErrRestart;
    }
    *interval = uint32_t(v);
    return 0;
}

int32_t TifCopyStrips(TifReader* r, const char* outPath) {
    uint32_t n = 0;
    int32_t rc = StripsToCopy(r, &n);
    if (rc != 0) {
        return rc;
    }
    CopyBuffer buf;
    if (buf.data == nullptr) {
        return kTifErrNoSource;
    }
    OutFile out;
    if (!out.Create(outPath)) {
        return kTifErrNoSource;
    }
    return CopyAllStrips(r, out.fd, n, buf.data);
}

int32_t TifWriteNewJpeg(TifReader* r, const char* outPath) {
    const TifDir& d = r->dir;
    if (d.stripCount != 1 || d.stripByteCounts == nullptr || d.stripByteCountsLen < 1 ||
        d.jpegIfLength != d.stripByteCounts[0]) {
        return kTifErrNewJpeg;
    }
    return TifCopyStrips(r, outPath);
}

int32_t TifWriteOldJpeg(TifReader* r, const char* outPath) {
    struct stat st {};
    if (stat(outPath, &st) == 0) {
        chmod(outPath, st.st_mode | S_IWUSR);  // a read-only file left by an earlier run
    }
    const TifDir& d = r->dir;
    if (d.jpegIfOffset == 0) {
        return TifCopyStrips(r, outPath);
    }
    uint32_t n = 0;
    int32_t rc = StripsToCopy(r, &n);
    if (rc != 0) {
        return rc;
    }
    const uint32_t len = d.jpegIfLength;
    if (len == 0 || !TifInFile(r, d.jpegIfOffset, len)) {
        return kTifErrJpegHeader;
    }
    uint8_t* header = static_cast<uint8_t*>(std::malloc(len));
    if (header == nullptr) {
        return kTifErrJpegHeader;
    }
    struct Holder {
        uint8_t* p;
        ~Holder() { std::free(p); }
    } hold{header};
    if (TifReadBytes(r->fd, header, d.jpegIfOffset, len) != int32_t(len)) {
        return kTifErrJpegHeader;
    }
    CopyBuffer buf;
    if (buf.data == nullptr) {
        return kTifErrJpegBuffer;
    }
    unlink(outPath);
    OutFile out;
    if (!out.Create(outPath)) {
        return kTifErrCreate;
    }
    if (d.stripCount == 1 && d.stripByteCounts[0] == len) {
        // The single strip is the whole stream.
        rc = CopyAllStrips(r, out.fd, 1, buf.data);
        return rc != 0 ? rc : (WriteAll(out.fd, kEoi, 2) ? 0 : kTifErrRead);
    }
    TifJpegHeaderInfo info;
    TifScanJpegHeader(header, len, &info);
    if (info.complete) {
        return WriteWithCompleteHeader(r, out.fd, header, len, n, buf.data);
    }
    return WriteRebuilt(r, out.fd, header, len, info, n, buf.data);
}

namespace {

// Decodes the IFD at the page index and ends the walk there.
int32_t DecodeAtIndex(void* ctx, TifReader* r, const TifIfd* ifd, int32_t index) {
    if (index != *static_cast<const int32_t*>(ctx)) {
        return 0;
    }
    TifDecodeIfd(r, ifd, false);
    return kTifVisitStop;
}

}  // namespace

int32_t TifExtractPage(const char* path, const char* outPath, int32_t pageIndex, TifVersionRule versions) {
    TifReader r;
    int32_t rc = TifOpenChain(&r, path, DecodeAtIndex, &pageIndex, versions);
    if (rc != 0) {
        return rc;
    }
    // A page that is not in the chain writes nothing: an earlier page's image left in the
    // output file must not pass for this one. An empty output path goes on to the writer,
    // whose own code says that it cannot create the file.
    const bool found = pageIndex >= 0 && pageIndex < r.ifdCount;
    if (!found || outPath == nullptr) {
        TifClose(&r);
        return !found ? kTifErrNoIfd : kTifErrCreate;
    }
    // Writing over the TIFF file itself would destroy it: refuse an output that is the input.
    struct stat in {
    }, out{};
    if (fstat(r.fd, &in) == 0 && stat(outPath, &out) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino) {
        TifClose(&r);
        return kTifErrCreate;
    }
    switch (r.dir.compression) {
        case kTifCompressionOldJpeg:
            rc = TifWriteOldJpeg(&r, outPath);
            break;
        case kTifCompressionJpeg:
            rc = TifWriteNewJpeg(&r, outPath);
            break;
        default:
            rc = TifCopyStrips(&r, outPath);
            break;
    }
    TifClose(&r);
    return rc;
}

int32_t TifExtractPageFile(const char* path, const char* outPath, int32_t pageIndex,
                           TifVersionRule versions) {
    return TifExtractPage(path, outPath, pageIndex, versions);
}
