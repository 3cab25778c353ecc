// TIFF tag decoders: one IFD's entries into the decoded values of TifReader::dir, with the
// text dump lines that the library's tag dump shows (dump mode negative).
#include <cinttypes>
#include <cstdarg>
#include <cstring>

#include "core/tiff/tif_reader.h"

namespace {

struct NameRow {
    uint32_t value;
    const char* name;
};

constexpr NameRow kCompressionNames[] = {
    {1, "非圧縮"},
    {2, "CCITT RLE : MH"},
    {3, "CCITT G3 : MR"},
    {4, "CCITT G4 : MMR"},
    {5, "LZW"},
    {6, "JPEG-6"},
    {7, "JPEG-7"},
    {8, "ZIP"},
    {32661, "ISO JBIG"},
    {32766, "NeXT"},
    {32771, "CCITT RLE/W"},
    {32773, "PackBits"},
    {32809, "ThunderScan"},
    {32946, "Deflate"},
};

constexpr NameRow kPhotometricNames[] = {
    {0, "WhiteIsZero"},      {1, "BlackIsZero"}, {2, "RGB"},   {3, "RGB_Palette"},
    {4, "TransparencyMask"}, {5, "CMYK"},        {6, "YCbCr"}, {8, "CIELab"},
};

constexpr NameRow kResUnitNames[] = {{1, "No Absolute"}, {2, "Inch"}, {3, "Centimeter"}};

template <size_t N>
const char* FindName(const NameRow (&rows)[N], uint32_t value) {
    for (const NameRow& row : rows) {
        if (row.value == value) {
            return row.name;
        }
    }
    return nullptr;
}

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

// "---->name\n", or the number when the value has no name.
void DumpName(const TifReader* r, const char* name, uint32_t value) {
    if (name != nullptr) {
        Dump(r, "---->%s\n", name);
    } else {
        Dump(r, "---->%d\n", int32_t(value));
    }
}

bool IsShortOrLong(const TifField* f) {
    return f->type == kTifShort || f->type == kTifLong;
}

uint16_t ReadLe16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// The first SHORT of the entry in file order.
uint16_t FirstShort(const TifReader* r, const TifField* f) {
    uint8_t b[4];
    TifInlineBytes(r, f, b);
    return r->order == 1 ? uint16_t((b[0] << 8) | b[1]) : ReadLe16(b);
}

// SHORT or LONG scalar.
int32_t ShortOrLong(const TifReader* r, const TifField* f, uint32_t* out) {
    if (f->type == kTifShort) {
        *out = FirstShort(r, f);
        return 0;
    }
    if (f->type == kTifLong) {
        *out = f->value;
        return 0;
    }
    return kTifErrType;
}

int32_t ShortOnly(const TifReader* r, const TifField* f, uint16_t* out) {
    if (f->type != kTifShort) {
        return kTifErrType;
    }
    *out = FirstShort(r, f);
    return 0;
}

// A zero-filled pool block of `bytes` (at least 1), counted against the value budget.
int32_t TakeBlock(TifReader* r, uint64_t bytes, void** out) {
    *out = nullptr;
    if (bytes == 0) {
        bytes = 1;
    }
    if (bytes > uint64_t(INT32_MAX - 8) || !TifValueBudget(r, bytes)) {
        return kTifErrValueBlock;
    }
    return BufcAlloc(&r->valuePool, int32_t(bytes), out) == 0 ? 0 : kTifErrValueBlock;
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
        rc = TifReadBytes(r->fd, dst, f->value, uint32_t(bytes));
        if (rc != int32_t(bytes)) {
            return rc == kTifErrSeek ? kTifErrSeek : shortCode;
        }
    }
    if (r->order == 1) {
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

int32_t DecodeBits(TifReader* r, const TifField* f) {
    if (f->type != kTifShort) {
        return kTifErrType;
    }
    void* block = nullptr;
    if (f->count > 0) {
        int32_t rc = ReadValues(r, f, f->count, 2, kTifErrRead, &block, f->count <= 2);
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

int32_t DecodeText(TifReader* r, uint32_t tag, const TifField* f) {
    const uint32_t count = f->count;
    if (count > 4 && !TifInFile(r, f->value, count)) {
        Dump(r, "---->ReadError(%d)\n", kTifErrRead);
        return kTifErrString;
    }
    void* block = nullptr;
    int32_t rc = TakeBlock(r, uint64_t(count) + 1, &block);
    if (rc != 0) {
        Dump(r, "---->VbfCreate( %d )\n", rc);
        return rc;
    }
    if (count <= 4) {
        uint8_t b[4];
        TifInlineBytes(r, f, b);
        std::memcpy(block, b, count);
    } else {
        rc = TifReadBytes(r->fd, block, f->value, count);
        if (rc == kTifErrSeek) {
            Dump(r, "---->SeeKError(%8XH)\n", f->value);
            return kTifErrSeek;
        }
        if (rc != int32_t(count)) {
            Dump(r, "---->ReadError(%d)\n", rc);
            return kTifErrString;
        }
    }
    const char* text = static_cast<const char*>(block);
    r->dir.texts[TifTextIndex(tag)] = text;
    Dump(r, "---->%s/\n", text);
    return 0;
}

int32_t DecodeStripOffsets(TifReader* r, const TifField* f) {
    if (!IsShortOrLong(f)) {
        return kTifErrType;
    }
    if (f->count > uint32_t(kTifMaxStrips)) {
        return kTifErrTooManyStrips;
    }
    uint32_t* v = nullptr;
    int32_t rc = ReadWideArray(r, f, &v);
    if (rc != 0) {
        return rc;
    }
    r->dir.stripOffsets = v;
    r->dir.stripCount = int32_t(f->count);
    r->dir.stripOffsetsBytes = TifFieldSize(f);
    DumpHexList(r, v, f->count);
    return 0;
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
    if (!IsShortOrLong(f)) {
        return kTifErrType;
    }
    if (f->count > uint32_t(kTifMaxStrips)) {
        return kTifErrTooManyStrips;
    }
    uint32_t* v = nullptr;
    int32_t rc = ReadWideArray(r, f, &v);
    if (rc != 0) {
        return rc;
    }
    TifDir& d = r->dir;
    d.stripByteCounts = v;
    d.stripByteCountsLen = f->count;
    d.stripByteCountsBytes = TifFieldSize(f);
    d.stripBytesTotal = StripTotal(r, f, v);
    d.stripByteCountsSeen = 1;
    DumpDecList(r, v, f->count);
    return 0;
}

int32_t DecodeTileOffsets(TifReader* r, const TifField* f) {
    if (f->type != kTifLong) {
        return kTifErrType;
    }
    if (f->count > uint32_t(kTifMaxStrips)) {
        return kTifErrTooManyStrips;
    }
    uint32_t* v = nullptr;
    int32_t rc = ReadWideArray(r, f, &v);
    if (rc != 0) {
        return rc;
    }
    r->dir.tileOffsets = v;
    r->dir.tileCount = int32_t(f->count);
    r->dir.tileOffsetsBytes = TifFieldSize(f);
    DumpHexList(r, v, f->count);
    return 0;
}

int32_t DecodeTileByteCounts(TifReader* r, const TifField* f) {
    if (!IsShortOrLong(f)) {
        return kTifErrType;
    }
    if (f->count > uint32_t(kTifMaxStrips)) {
        return kTifErrTooManyStrips;
    }
    uint32_t* v = nullptr;
    int32_t rc = ReadWideArray(r, f, &v);
    if (rc != 0) {
        return rc;
    }
    r->dir.tileByteCounts = v;
    r->dir.tileByteCountsLen = f->count;
    r->dir.tileByteCountsBytes = TifFieldSize(f);
    DumpDecList(r, v, f->count);
    return 0;
}

// Up to `max` RATIONALs from the file (eight bytes each, so never inside the entry).
int32_t DecodeRationals(TifReader* r, const TifField* f, TifRational* dst, uint32_t max) {
    if (f->type != kTifRational) {
        return kTifErrType;
    }
    const uint32_t n = f->count < max ? f->count : max;
    uint32_t words[12] = {};
    if (n > 0) {
        if (!TifInFile(r, f->value, uint64_t(n) * 8)) {
            return kTifErrRead;
        }
        int32_t rc = TifReadLongs(r->fd, words, f->value, 2 * n);
        if (rc != 0) {
            return rc;
        }
    }
    for (uint32_t i = 0; i < 2 * n; ++i) {
        if (r->order == 1) {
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

int32_t DecodeResolutionUnit(TifReader* r, const TifField* f) {
    uint32_t v = 0;
    int32_t rc = ShortOrLong(r, f, &v);
    if (rc == 0) {
        r->dir.resolutionUnit = uint16_t(v);
    }
    DumpName(r, TifResUnitText(r->dir.resolutionUnit), r->dir.resolutionUnit);
    return rc;
}

int32_t DecodeColorMap(TifReader* r, const TifField* f) {
    if (f->type != kTifShort) {
        return kTifErrType;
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
    if (f->type != kTifByte) {
        return kTifErrType;
    }
    void* block = nullptr;
    int32_t rc = ReadValues(r, f, f->count, 1, kTifErrSeek, &block, f->count <= 4);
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

int32_t DecodeTwoShorts(TifReader* r, const TifField* f, uint16_t* first, uint16_t* second) {
    if (f->type != kTifShort || f->count != 2) {
        return kTifErrType;
    }
    uint8_t b[4];
    TifInlineBytes(r, f, b);
    if (r->order == 1) {
        *first = uint16_t((b[0] << 8) | b[1]);
        *second = uint16_t((b[2] << 8) | b[3]);
    } else {
        *first = ReadLe16(b);
        *second = ReadLe16(b + 2);
    }
    return 0;
}

}  // namespace

int32_t TifTextIndex(uint32_t tag) {
    for (int32_t i = 0; i < 12; ++i) {
        if (kTifTextTags[i] == tag) {
            return i;
        }
    }
    return -1;
}

const char* TifCompressionText(uint32_t compression) {
    return FindName(kCompressionNames, compression);
}
const char* TifPhotometricText(uint32_t photometric) {
    return FindName(kPhotometricNames, photometric);
}
const char* TifResUnitText(uint32_t unit) {
    return FindName(kResUnitNames, unit);
}

void TifPageNumberValues(const TifReader* r, uint16_t* first, uint16_t* second) {
    const bool motorola = r->order == 1;
    *first = motorola ? r->dir.pageNumberHi : r->dir.pageNumberLo;
    *second = motorola ? r->dir.pageNumberLo : r->dir.pageNumberHi;
    if (r->dir.pageNumberLo == 65535 && r->dir.pageNumberHi == 0) {
        *first = 65535;
        *second = 0;
    }
}

void TifResetBudget(TifReader* r) {
    r->valueBytes = 0;
}

double TifRationalToDouble(TifRational v) {
    return v.den == 0 ? 0.0 : double(v.num) / double(v.den);
}

int32_t TifResetDir(TifReader* r) {
    // The previous IFD's arrays are no longer reachable once the values are reset: release
    // them, so a reader that walks many IFDs holds only one IFD's values at a time.
    if (BufcCheck(&r->valuePool) == 0 && BufcCount(&r->valuePool) > 0) {
        BufcFree(&r->valuePool);
        BufcCreate(&r->valuePool, kBufcPlain, 0);
    }
    TifDir& d = r->dir;
    d = TifDir{};
    d.bitsPerSample = 1;
    d.fillOrder = 1;
    d.stripCount = 1;
    d.rowsPerStrip = 0xFFFFFFFFu;
    d.resolutionUnit = 2;
    d.tileWidth = 0xFFFFFFFFu;
    d.tileLength = 0xFFFFFFFFu;
    d.ycbcrSubH = 2;
    d.ycbcrSubV = 2;
    d.bitsPerPixel = 1;
    return 0;
}

int32_t TifDecodeTag(uint32_t tag, TifReader* r, const TifField* f) {
    TifDir& d = r->dir;
    int32_t rc = 0;
    switch (tag) {
        case 256:
            return ShortOrLong(r, f, &d.imageWidth);
        case 257:
            return ShortOrLong(r, f, &d.imageLength);
        case 258:
            return DecodeBits(r, f);
        case 259:
            if ((rc = ShortOnly(r, f, &d.compression)) != 0) {
                return rc;
            }
            DumpName(r, TifCompressionText(d.compression), d.compression);
            return TifCompressionText(d.compression) ? 0 : kTifErrCompression;
        case 262:
            if ((rc = ShortOnly(r, f, &d.photometric)) != 0) {
                return rc;
            }
            DumpName(r, TifPhotometricText(d.photometric), d.photometric);
            return (d.photometric > 6 && d.photometric != 8) ? kTifErrType : 0;
        case 266:
            return ShortOnly(r, f, &d.fillOrder);
        case 269:
        case 270:
        case 271:
        case 272:
        case 285:
        case 305:
        case 306:
        case 315:
        case 316:
        case 333:
        case 337:
        case 33432:
            return DecodeText(r, tag, f);
        case 273:
            return DecodeStripOffsets(r, f);
        case 277:
            return ShortOnly(r, f, &d.samplesPerPixel);
        case 278:
            return ShortOrLong(r, f, &d.rowsPerStrip);
        case 279:
            return DecodeStripByteCounts(r, f);
        case 282:
            return DecodeRationals(r, f, &d.xResolution, 1);
        case 283:
            return DecodeRationals(r, f, &d.yResolution, 1);
        case 290:
        case 291:
            if (f->type != kTifShort) {
                return kTifErrType;
            }
            d.grayResponseUnit = uint16_t(f->value);
            return 0;
        case 292:
            return f->type == kTifLong ? (d.t4Options = f->value, 0) : kTifErrType;
        case 293:
            return f->type == kTifLong ? (d.t6Options = f->value, 0) : kTifErrType;
        case 296:
            return DecodeResolutionUnit(r, f);
        case 297:
            if (f->type != kTifShort || f->count != 2) {
                return kTifErrType;
            }
            // The raw halves of the converted word: which one is the page number is the page
            // readers' decision, since the two byte orders put them the other way round.
            d.pageNumberLo = uint16_t(f->value & 0xFFFFu);
            d.pageNumberHi = uint16_t(f->value >> 16);
            return 0;
        case 318:
            return DecodeRationals(r, f, d.whitePoint, 2);
        case 319:
            return DecodeRationals(r, f, d.primaryChromaticities, 6);
        case 320:
            return DecodeColorMap(r, f);
        case 322:
            return ShortOrLong(r, f, &d.tileWidth);
        case 323:
            return ShortOrLong(r, f, &d.tileLength);
        case 324:
            return DecodeTileOffsets(r, f);
        case 325:
            return DecodeTileByteCounts(r, f);
        case 334:
            return ShortOnly(r, f, &d.numberOfInks);
        case 336:
            return IsShortOrLong(f) ? 0 : kTifErrType;
        case 347:
            d.jpegTablesOffset = f->value;
            d.jpegTablesCount = f->count;
            return 0;
        case 513:
            d.jpegIfOffset = f->value;
            return 0;
        case 514:
            if (f->type != kTifLong) {
                return kTifErrType;
            }
            d.jpegIfLength = f->value;
            return 0;
        case 519:
            return DecodeJpegTableOffsets(r, f, &d.jpegQTables, &d.jpegQTablesCount);
        case 520:
            return DecodeJpegTableOffsets(r, f, &d.jpegDcTables, &d.jpegDcTablesCount);
        case 521:
            return DecodeJpegTableOffsets(r, f, &d.jpegAcTables, &d.jpegAcTablesCount);
        case 530:
            return DecodeTwoShorts(r, f, &d.ycbcrSubH, &d.ycbcrSubV);
        case 32932:
            return DecodeAnnotation(r, f);
        default:
            return 0;
    }
}

int32_t TifFinishDir(TifReader* r) {
    TifDir& d = r->dir;
    const uint32_t spp = d.samplesPerPixel == 0 ? 1u : d.samplesPerPixel;
    d.bitsPerPixel = uint16_t(uint32_t(d.bitsPerSample) * spp);
    d.rowBytes = uint32_t((uint64_t(d.imageWidth) * d.bitsPerPixel + 31) / 32 * 4);
    if (!d.stripByteCountsSeen) {
        // No StripByteCounts: the page is taken as its unpacked size.
        TifField made{kTifLong, 1, d.imageLength * d.rowBytes};
        const int32_t mode = r->dumpMode;
        r->dumpMode = 0;
        DecodeStripByteCounts(r, &made);
        r->dumpMode = mode;
        d.stripByteCountsMadeUp = 1;
    }
    if (d.rowsPerStrip == 0) {
        d.rowsPerStrip = d.imageLength;
    }
    return 0;
}

void TifDecodeIfd(TifReader* r, const TifIfd* ifd, bool markPageNumber) {
    TifResetDir(r);
    if (markPageNumber) {
        r->dir.pageNumberLo = 65535;
    }
    const TifEntry* e = ifd->Entries();
    for (uint32_t i = 0; i < ifd->count; ++i) {
        TifField f{e[i].type, e[i].count, e[i].value};
        TifDecodeTag(e[i].tag, r, &f);
    }
    TifFinishDir(r);
}
