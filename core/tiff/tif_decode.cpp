// TIFF tag decoders: one IFD's entries into the decoded values of TifReader::dir, with the
// text dump lines that the library's tag dump shows (dump mode negative).
#include <cinttypes>
#include <cstring>

#include "core/tiff/tif_decode_arrays.h"
#include "core/tiff/tif_reader.h"

namespace {

using namespace tifdec;  // the array decoders and dump helpers of tif_decode_arrays.cpp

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

// "---->name\n", or the number when the value has no name.
void DumpName(const TifReader* r, const char* name, uint32_t value) {
    if (name != nullptr) {
        Dump(r, "---->%s\n", name);
    } else {
        Dump(r, "---->%d\n", int32_t(value));
    }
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

int32_t DecodeResolutionUnit(TifReader* r, const TifField* f) {
    uint32_t v = 0;
    int32_t rc = ShortOrLong(r, f, &v);
    if (rc == 0) {
        r->dir.resolutionUnit = uint16_t(v);
    }
    DumpName(r, TifResUnitText(r->dir.resolutionUnit), r->dir.resolutionUnit);
    return rc;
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

// One case per known tag: the switch is the decoders' dispatch table, kept whole so that
// every tag's accepted types and target value can be read in one place.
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
