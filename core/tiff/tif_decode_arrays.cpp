// Tag decoders for values held out of line: arrays, texts and rationals read from the
// file into the value pool, with their dump lines.
#include "core/tiff/tif_decode_arrays.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tifdec {

bool Dumping(const TifReader* r) {
    return r->dumpMode < 0 && r->dumpStream != nullptr;
}

__attribute__((format(printf, 2, 3))) void Dump(const TifReader* r, const char* fmt, ...) {
    if (!Dumping(r)) {
        return;
    }
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(r->dumpStream, fmt, ap);
    va_end(ap);
}

// The first SHORT of the entry in file order.
uint16_t FirstShort(const TifReader* r, const TifField* f) {
    uint8_t b[4];
    TifInlineBytes(r, f, b);
    return r->order == kTifOrderMotorola ? uint16_t((b[0] << 8) | b[1]) : ReadLe16(b);
}

}  // namespace tifdec

namespace {

using tifdec::Dump;
using tifdec::Dumping;

// A zero-filled pool block of `bytes` (at least 1), counted against the value budget. 0, or
// the chunk list's code (a block beyond the budget is memory the pool does not give).
int32_t TakePoolBlock(TifReader* r, uint64_t bytes, void** out) {
    *out = nullptr;
    if (bytes == 0) {
        bytes = 1;
    }
    if (bytes > uint64_t(INT32_MAX - 8) || !TifValueBudget(r, bytes)) {
        return kBufcErrNoMemory;
    }
    return BufcAlloc(&r->valuePool, int32_t(bytes), out);
}

// TakePoolBlock with the reader's code: 0 or kTifErrValueBlock.
int32_t TakeBlock(TifReader* r, uint64_t bytes, void** out) {
    return TakePoolBlock(r, bytes, out) == 0 ? 0 : kTifErrValueBlock;
}

// How many bytes of [offset, offset + count) lie past the end of the file.
uint64_t BytesPastEnd(uint64_t fileSize, uint64_t offset, uint64_t count) {
    const uint64_t inFile = offset >= fileSize ? 0 : std::min(count, fileSize - offset);
    return count - inFile;
}

// The file's size now (it may have shrunk since it was opened), or the size at the open.
uint64_t CurrentFileSize(const TifReader* r) {
    struct stat st {};
    return fstat(r->fd, &st) == 0 ? uint64_t(st.st_size) : r->fileSize;
}

// Read `count` values of `width` bytes (1, 2 or 4) into a new pool block in host order:
// from the entry itself when they fit in its four bytes (file order), else from the file.
// `shortCode` is the result when the values do not all lie in the file.
int32_t ReadValues(TifReader* r, const TifField* f, uint32_t count, uint32_t width, int32_t shortCode,
                   void** out, bool fromEntry) {
    if (fromEntry && uint64_t(count) * width > 4) {
        return shortCode;
    }
    *out = nullptr;
    const uint64_t bytes = uint64_t(count) * width;
    if (!fromEntry && !TifInFile(r, f->value, bytes)) {
        return shortCode;  // refused before anything is allocated
    }
    void* block = nullptr;
    int32_t rc = TakeBlock(r, bytes, &block);
    if (rc != 0) {
        return rc;
    }
    auto* dst = static_cast<uint8_t*>(block);
    if (fromEntry) {
        uint8_t b[4];
        TifInlineBytes(r, f, b);
        std::memcpy(dst, b, size_t(bytes));
    } else {
        rc = TifReadAt(r, dst, f->value, bytes);
        if (rc != 0) {
            return rc == kTifErrSeek ? kTifErrSeek : shortCode;
        }
    }
    if (r->order == kTifOrderMotorola) {
        for (uint32_t i = 0; i < count; ++i) {
            if (width == 2) {
                uint16_t v;
                std::memcpy(&v, dst + 2 * i, 2);
                v = uint16_t(TifSwap16(v));
                std::memcpy(dst + 2 * i, &v, 2);
            } else if (width == 4) {
                uint32_t v;
                std::memcpy(&v, dst + 4 * i, 4);
                v = TifSwap32(v);
                std::memcpy(dst + 4 * i, &v, 4);
            }
        }
    }
    *out = block;
    return 0;
}

// A SHORT or LONG array widened to 32-bit values.
int32_t ReadWideArray(TifReader* r, const TifField* f, uint32_t** out) {
    *out = nullptr;
    if (f->count == 0) {
        return 0;
    }
    const uint32_t width = f->type == kTifShort ? 2 : 4;
    void* block = nullptr;
    int32_t rc = ReadValues(r, f, f->count, width, kTifErrRead, &block, uint64_t(f->count) * width <= 4);
    if (rc != 0) {
        return rc;
    }
    if (width == 4) {
        *out = static_cast<uint32_t*>(block);
        return 0;
    }
    void* wide = nullptr;
    rc = TakeBlock(r, uint64_t(f->count) * 4, &wide);
    if (rc != 0) {
        return rc;
    }
    auto* src = static_cast<const uint16_t*>(block);
    auto* dst = static_cast<uint32_t*>(wide);
    for (uint32_t i = 0; i < f->count; ++i) {
        dst[i] = src[i];
    }
    *out = dst;
    return 0;
}

void DumpHexList(const TifReader* r, const uint32_t* v, uint32_t n) {
    if (!Dumping(r) || n < 2) {
        return;
    }
    Dump(r, "---->(Hex)\n");
    for (uint32_t i = 0; i < n; ++i) {
        Dump(r, "%8X ", v[i]);
        if ((i + 1) % 10 == 0) {
            Dump(r, "\n");
        }
    }
    Dump(r, "\n");
}

void DumpDecList(const TifReader* r, const uint32_t* v, uint32_t n) {
    if (!Dumping(r) || n < 2) {
        return;
    }
    Dump(r, "---->(Dec)\n");
    for (uint32_t i = 0; i < n; ++i) {
        Dump(r, "%8ld", long(int32_t(v[i])));
        if ((i + 1) % 10 == 0) {
            Dump(r, "\n");
        }
    }
    Dump(r, "\n");
}

}  // namespace

namespace tifdec {

int32_t DecodeBits(TifReader* r, const TifField* f) {
    int32_t rc = TifCheckField(kTifTagRow<kTagBitsPerSample>, f);
    if (rc != 0) {
        return rc;
    }
    void* block = nullptr;
    if (f->count > 0) {
        rc = ReadValues(r, f, f->count, 2, kTifErrRead, &block, f->count <= 2);
        if (rc != 0) {
            return rc;
        }
    }
    TifDir& d = r->dir;
    d.bitsArray = static_cast<uint16_t*>(block);
    d.bitsCount = uint16_t(f->count > 0xFFFF ? 0xFFFF : f->count);
    d.bitsPerSample = f->count < 2 ? FirstShort(r, f) : 8;
    if (Dumping(r)) {
        Dump(r, "---->(Dec)\n");
        for (uint32_t i = 0; i < f->count; ++i) {
            Dump(r, " %d", int32_t(d.bitsArray[i]));
        }
        Dump(r, "\n");
    }
    return 0;
}

// The dump's read error shows how many bytes of the text did not arrive.
int32_t DecodeText(TifReader* r, uint32_t tag, const TifField* f) {
    const uint32_t count = f->count;
    if (count > 4 && !TifInFile(r, f->value, count)) {
        Dump(r, "---->ReadError(%u)\n", uint32_t(BytesPastEnd(r->fileSize, f->value, count)));
        return kTifErrString;
    }
    void* block = nullptr;
    int32_t rc = TakePoolBlock(r, uint64_t(count) + 1, &block);
    if (rc != 0) {
        Dump(r, "---->VbfCreate( %d )\n", rc);
        return kTifErrValueBlock;
    }
    if (count <= 4) {
        uint8_t b[4];
        TifInlineBytes(r, f, b);
        std::memcpy(block, b, count);
    } else {
        rc = TifReadAt(r, block, f->value, count);
        if (rc == kTifErrSeek) {
            Dump(r, "---->SeeKError(%8XH)\n", f->value);
            return kTifErrSeek;
        }
        if (rc != 0) {
            Dump(r, "---->ReadError(%u)\n", uint32_t(BytesPastEnd(CurrentFileSize(r), f->value, count)));
            return kTifErrString;
        }
    }
    const char* text = static_cast<const char*>(block);
    r->dir.texts[TifTextIndex(tag)] = text;
    Dump(r, "---->%s/\n", text);
    return 0;
}

// Strip and tile arrays: type and count checked against the tag's row, read widened to 32 bits,
// stored with their count and field size, and dumped (offsets in hex, byte counts in decimal).
// Nothing is stored on failure.
enum class PieceDump { kHex, kDec };

template <class Count>
int32_t ReadPieceArray(TifReader* r, const TifTagInfo& row, const TifField* f, PieceDump dump,
                       uint32_t** values, Count* count, int32_t* bytes) {
    uint32_t* v = nullptr;
    int32_t rc = TifCheckField(row, f);
    if (rc == 0) {
        rc = ReadWideArray(r, f, &v);
    }
    if (rc != 0) {
        return rc;
    }
    *values = v;
    *count = Count(f->count);
    *bytes = TifFieldSize(f);
    (dump == PieceDump::kHex ? DumpHexList : DumpDecList)(r, v, f->count);
    return 0;
}

int32_t DecodeStripOffsets(TifReader* r, const TifField* f) {
    TifDir& d = r->dir;
    return ReadPieceArray(r, kTifTagRow<kTagStripOffsets>, f, PieceDump::kHex, &d.stripOffsets, &d.stripCount,
                          &d.stripOffsetsBytes);
}

// The strip bytes total: 0 when a counted value is 0 or a LONG value has the top bit set
// (a writer's "unknown"); a field of one value gives that value.
uint32_t StripTotal(const TifReader* r, const TifField* f, const uint32_t* v) {
    if (f->count == 1) {
        return v[0];
    }
    uint32_t n = r->dir.stripCount < 0 ? 0 : uint32_t(r->dir.stripCount);
    if (n > f->count) {
        n = f->count;
    }
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (v[i] == 0 || (f->type == kTifLong && v[i] >= 0x80000000u)) {
            return 0;
        }
        sum += v[i];
    }
    return sum;
}

int32_t DecodeStripByteCounts(TifReader* r, const TifField* f) {
    TifDir& d = r->dir;
    const int32_t rc = ReadPieceArray(r, kTifTagRow<kTagStripByteCounts>, f, PieceDump::kDec,
                                      &d.stripByteCounts, &d.stripByteCountsLen, &d.stripByteCountsBytes);
    if (rc != 0) {
        return rc;
    }
    d.stripBytesTotal = StripTotal(r, f, d.stripByteCounts);
    d.stripByteCountsSeen = 1;
    return 0;
}

int32_t DecodeTileOffsets(TifReader* r, const TifField* f) {
    TifDir& d = r->dir;
    return ReadPieceArray(r, kTifTagRow<kTagTileOffsets>, f, PieceDump::kHex, &d.tileOffsets, &d.tileCount,
                          &d.tileOffsetsBytes);
}

int32_t DecodeTileByteCounts(TifReader* r, const TifField* f) {
    TifDir& d = r->dir;
    return ReadPieceArray(r, kTifTagRow<kTagTileByteCounts>, f, PieceDump::kDec, &d.tileByteCounts,
                          &d.tileByteCountsLen, &d.tileByteCountsBytes);
}

// Up to `max` RATIONALs from the file (eight bytes each, so never inside the entry).
int32_t DecodeRationals(TifReader* r, const TifTagInfo& row, const TifField* f, TifRational* dst,
                        uint32_t max) {
    if (const int32_t rc = TifCheckField(row, f); rc != 0) {
        return rc;
    }
    const uint32_t n = f->count < max ? f->count : max;
    uint32_t words[12] = {};
    if (n > 0) {
        if (!TifInFile(r, f->value, uint64_t(n) * 8)) {
            return kTifErrRead;
        }
        int32_t rc = TifReadAt(r, words, f->value, uint64_t(n) * 8);
        if (rc != 0) {
            return rc;
        }
    }
    for (uint32_t i = 0; i < 2 * n; ++i) {
        if (r->order == kTifOrderMotorola) {
            words[i] = TifSwap32(words[i]);
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        dst[i] = TifRational{words[2 * i], words[2 * i + 1]};
    }
    if (Dumping(r)) {
        Dump(r, "---->(Dec) ");
        for (uint32_t i = 0; i < 2 * n; ++i) {
            Dump(r, " %ld", long(int32_t(words[i])));
        }
        Dump(r, "\n");
    }
    return 0;
}

int32_t DecodeColorMap(TifReader* r, const TifField* f) {
    if (const int32_t rc = TifCheckField(kTifTagRow<kTagColorMap>, f); rc != 0) {
        return rc;
    }
    // The byte size is held in 16 bits; a longer map is cut to what that holds.
    const uint16_t bytes = uint16_t(uint32_t(f->count) * 2);
    if (bytes == 0) {
        return kTifErrValueBlock;
    }
    const uint32_t held = bytes / 2u;
    void* block = nullptr;
    int32_t rc = ReadValues(r, f, held, 2, kTifErrSeek, &block, f->count <= 2);
    if (rc != 0) {
        return rc;
    }
    TifDir& d = r->dir;
    d.colorMapBytes = bytes;
    d.colorMap = static_cast<uint16_t*>(block);
    d.colorMapCount = f->count;
    if (Dumping(r)) {
        // Red, green and blue are three planes of count / 3 values; print only what the
        // block holds when the map was cut.
        const uint32_t entries = (f->count <= held ? f->count : held) / 3;
        Dump(r, "---->(Dec)\n");
        for (uint32_t i = 0; i < entries; ++i) {
            Dump(r, "%04X %04X %04X ", d.colorMap[i], d.colorMap[i + entries], d.colorMap[i + 2 * entries]);
            if ((i + 1) % 8 == 0) {
                Dump(r, "\n");
            }
        }
        Dump(r, "\n");
    }
    return 0;
}

int32_t DecodeJpegTableOffsets(TifReader* r, const TifField* f, uint32_t** dst, uint32_t* dstCount) {
    TifField asLong = *f;
    asLong.type = kTifLong;
    void* block = nullptr;
    if (f->count == 1) {
        // One offset is the value word itself, as the entry's conversion left it.
        if (TakeBlock(r, 4, &block) != 0) {
            return kTifErrValueBlock;
        }
        *static_cast<uint32_t*>(block) = f->value;
    } else if (f->count > 1) {
        int32_t rc = ReadValues(r, &asLong, f->count, 4, kTifErrRead, &block, false);
        if (rc != 0) {
            return rc;
        }
    }
    *dst = static_cast<uint32_t*>(block);
    *dstCount = f->count;
    if (Dumping(r)) {
        Dump(r, "---->Dec( Hex ) ");
        for (uint32_t i = 0; i < f->count; ++i) {
            Dump(r, " %ld( %X )", long(int32_t((*dst)[i])), (*dst)[i]);
        }
        Dump(r, "\n");
    }
    return 0;
}

int32_t DecodeAnnotation(TifReader* r, const TifField* f) {
    int32_t rc = TifCheckField(kTifTagRow<kTagWangAnnotation>, f);
    if (rc != 0) {
        return rc;
    }
    void* block = nullptr;
    rc = ReadValues(r, f, f->count, 1, kTifErrSeek, &block, f->count <= 4);
    if (rc != 0) {
        return rc == kTifErrRead ? kTifErrSeek : rc;
    }
    TifDir& d = r->dir;
    d.annotation = static_cast<uint8_t*>(block);
    d.annotationBytes = int32_t(f->count);
    if (Dumping(r)) {
        Dump(r, "---->(Dec)\n");
        for (uint32_t i = 0; i < f->count; ++i) {
            if (i > 0 && i % 32 == 0) {
                Dump(r, "\n");
            }
            Dump(r, i % 4 == 0 ? " %02X" : "%02X", d.annotation[i]);
        }
        Dump(r, "\n");
    }
    return 0;
}
}  // namespace tifdec
