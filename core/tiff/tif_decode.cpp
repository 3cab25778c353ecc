// TIFF tag decoders: one IFD's entries into the decoded values of TifReader::dir, with the
// text dump lines that the library's tag dump shows (dump mode negative).
#include <cinttypes>
#include <cstring>

#include "core/tiff/tif_decode_arrays.h"
#include "core/tiff/tif_reader.h"
#include "core/tiff/tif_tags.h"

namespace {

using namespace tifdec;  // the array decoders and dump helpers of tif_decode_arrays.cpp

// One value-to-text pair of the tables below. FindName compares row by row, so rows may stand in
// any order, and the first match would win over a duplicate.
struct NameRow {
    uint32_t value;
    const char* name;
};

// These rows also decide what is accepted: TifDecodeTag answers kTifErrCompression for a scheme
// without a name here, so adding or dropping a row changes more than the dump text.
constexpr NameRow kCompressionNames[] = {
    {kTifCompressionNone, "非圧縮"},
    {kTifCompressionCcittRle, "CCITT RLE : MH"},
    {kTifCompressionG3, "CCITT G3 : MR"},
    {kTifCompressionG4, "CCITT G4 : MMR"},
    {kTifCompressionLzw, "LZW"},
    {kTifCompressionOldJpeg, "JPEG-6"},
    {kTifCompressionJpeg, "JPEG-7"},
    {kTifCompressionZip, "ZIP"},
    {kTifCompressionJbig, "ISO JBIG"},
    {kTifCompressionNext, "NeXT"},
    {kTifCompressionCcittRleW, "CCITT RLE/W"},
    {kTifCompressionPackBits, "PackBits"},
    {kTifCompressionThunderScan, "ThunderScan"},
    {kTifCompressionDeflate, "Deflate"},
};

// Unlike the compression table, this one feeds only the text. TifDecodeTag tests the photometric
// range itself, so a new row does not make a new value acceptable.
constexpr NameRow kPhotometricNames[] = {
    {kTifPhotometricWhiteIsZero, "WhiteIsZero"},
    {kTifPhotometricBlackIsZero, "BlackIsZero"},
    {kTifPhotometricRgb, "RGB"},
    {kTifPhotometricPalette, "RGB_Palette"},
    {kTifPhotometricMask, "TransparencyMask"},
    {kTifPhotometricCmyk, "CMYK"},
    {kTifPhotometricYCbCr, "YCbCr"},
    {kTifPhotometricCieLab, "CIELab"},
};

constexpr NameRow kResUnitNames[] = {
    {kTifResUnitNone, "No Absolute"},
    {kTifResUnitInch, "Inch"},
    {kTifResUnitCentimeter, "Centimeter"},
};

template <size_t N>
const char* FindName(const NameRow (&rows)[N], uint32_t value) {
    for (const NameRow& row : rows) {
        if (row.value == value) {
            return row.name;
        }
    }
    // No match is a normal answer: DumpName then prints the number, and the compression case takes
    // it as a refusal.
    return nullptr;
}

// "---->name\n", or the number when the value has no name.
void DumpName(const TifReader* r, const char* name, uint32_t value) {
    if (name != nullptr) {
        Dump(r, "---->%s\n", name);
    } else {
        // The number is printed signed, so 0xFFFFFFFF shows as -1.
        Dump(r, "---->%d\n", int32_t(value));
    }
}

// A scalar of the types its tag's row allows: a SHORT in file order, else the value word.
template <TifTag T, typename V>
int32_t Scalar(const TifReader* r, const TifField* f, V* out) {
    // A refused field leaves *out alone, so the value set by TifResetDir stays in force. SHORTs go
    // through FirstShort because in Motorola order the first one sits in the upper half of the
    // converted word: file bytes 00 05 00 00 give 5, where the whole word would give 0x00050000.
    const int32_t rc = TifCheckField(kTifTagRow<T>, f);
    if (rc == 0) {
        *out = V(f->type == kTifShort ? FirstShort(r, f) : f->value);
    }
    return rc;
}

// A tag whose value the readers do not keep: only its row's check.
template <TifTag T>
int32_t CheckOnly(const TifField* f) {
    return TifCheckField(kTifTagRow<T>, f);
}

int32_t DecodeResolutionUnit(TifReader* r, const TifField* f) {
    const int32_t rc = Scalar<kTagResolutionUnit>(r, f, &r->dir.resolutionUnit);
    // Runs whatever the check returned: after a refusal it shows the unit already held, which is
    // inch if nothing has changed it since TifResetDir.
    DumpName(r, TifResUnitText(r->dir.resolutionUnit), r->dir.resolutionUnit);
    return rc;
}

int32_t DecodeTwoShorts(TifReader* r, const TifField* f, uint16_t* first, uint16_t* second) {
    const int32_t rc = CheckOnly<kTagYCbCrSubSampling>(f);
    if (rc != 0) {
        return rc;
    }
    uint8_t b[4];
    // Works from the four bytes in file order, so the pair keeps its sequence in both byte orders:
    // 00 02 00 01 in Motorola order and 02 00 01 00 otherwise both give 2, then 1.
    TifInlineBytes(r, f, b);
    if (r->order == kTifOrderMotorola) {
        *first = uint16_t((b[0] << 8) | b[1]);
        *second = uint16_t((b[2] << 8) | b[3]);
    } else {
        *first = ReadLe16(b);
        *second = ReadLe16(b + 2);
    }
    return 0;
}

}  // namespace

// Gives the slot in dir.texts for a text tag. DecodeText uses the result as an index without
// testing for -1, so a tag added to the text cases of TifDecodeTag must also be in kTifTextTags,
// with the bound of 12 and the size of dir.texts kept in step.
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
    // The first SHORT is the upper half of the converted word in Motorola order and the lower half
    // otherwise. For the pair 3, 10 the word is 0x0003000A or 0x000A0003, and both come out as
    // first 3, second 10.
    const bool motorola = r->order == kTifOrderMotorola;
    *first = motorola ? r->dir.pageNumberHi : r->dir.pageNumberLo;
    *second = motorola ? r->dir.pageNumberLo : r->dir.pageNumberHi;
    // TifDecodeIfd puts the absent mark in the low half whatever the byte order. Without this case
    // a Motorola file would return the mark as the second value instead of the first.
    if (r->dir.pageNumberLo == kTifPageNumberAbsent && r->dir.pageNumberHi == 0) {
        *first = kTifPageNumberAbsent;
        *second = 0;
    }
}

// TifResetDir releases the blocks but leaves this count as it is, so bytes charged for earlier
// IFDs stay counted until this is called.
void TifResetBudget(TifReader* r) {
    r->valueBytes = 0;
}

double TifRationalToDouble(TifRational v) {
    // A zero denominator gives 0.0 rather than infinity or NaN. Both parts become double before
    // the division, so 1/3 keeps its fraction.
    return v.den == 0 ? 0.0 : double(v.num) / double(v.den);
}

int32_t TifResetDir(TifReader* r) {
    // The previous IFD's arrays are no longer reachable once the values are reset: release
    // them, so a reader that walks many IFDs holds only one IFD's values at a time.
    if (BufcCheck(&r->valuePool) == 0 && BufcCount(&r->valuePool) > 0) {
        // Invalidates every array and text pointer taken from the previous r->dir. The list is
        // created again at once because the decoders of the next IFD allocate from it.
        BufcFree(&r->valuePool);
        BufcCreate(&r->valuePool, kBufcPlain, 0);
    }
    TifDir& d = r->dir;
    // Drops the pointers into the released pool. The assignments that follow are what a reader
    // sees when the IFD lacks the tag or its field is refused.
    d = TifDir{};
    d.bitsPerSample = 1;
    d.fillOrder = 1;
    // StripTotal adds at most stripCount values. StripOffsets therefore has to be decoded before a
    // StripByteCounts of several values, or the sum stops after the first one.
    d.stripCount = 1;
    d.rowsPerStrip = 0xFFFFFFFFu;
    d.resolutionUnit = kTifResUnitInch;
    d.tileWidth = 0xFFFFFFFFu;
    d.tileLength = 0xFFFFFFFFu;
    d.ycbcrSubH = 2;
    d.ycbcrSubV = 2;
    d.bitsPerPixel = 1;
    return 0;
}

// One case per decoded tag: the switch is the decoders' dispatch table, kept whole so that
// every tag's target value can be read in one place (accepted types and limits are the
// tag table's, tif_tags.h).
int32_t TifDecodeTag(uint32_t tag, TifReader* r, const TifField* f) {
    TifDir& d = r->dir;
    int32_t rc = 0;
    switch (tag) {
        case kTagImageWidth:
            return Scalar<kTagImageWidth>(r, f, &d.imageWidth);
        case kTagImageLength:
            return Scalar<kTagImageLength>(r, f, &d.imageLength);
        case kTagBitsPerSample:
            return DecodeBits(r, f);
        case kTagCompression:
            if ((rc = Scalar<kTagCompression>(r, f, &d.compression)) != 0) {
                return rc;
            }
            DumpName(r, TifCompressionText(d.compression), d.compression);
            // The value is already stored when it is refused, so dir.compression can hold a scheme
            // without a name.
            return TifCompressionText(d.compression) ? 0 : kTifErrCompression;
        case kTagPhotometric:
            if ((rc = Scalar<kTagPhotometric>(r, f, &d.photometric)) != 0) {
                return rc;
            }
            DumpName(r, TifPhotometricText(d.photometric), d.photometric);
            return (d.photometric > kTifPhotometricYCbCr && d.photometric != kTifPhotometricCieLab)
                       ? kTifErrType
                       : 0;
        case kTagFillOrder:
            return Scalar<kTagFillOrder>(r, f, &d.fillOrder);
        case kTagDocumentName:
        case kTagImageDescription:
        case kTagMake:
        case kTagModel:
        case kTagPageName:
        case kTagSoftware:
        case kTagDateTime:
        case kTagArtist:
        case kTagHostComputer:
        case kTagInkNames:
        case kTagTargetPrinter:
        case kTagCopyright:
            return DecodeText(r, tag, f);
        case kTagStripOffsets:
            return DecodeStripOffsets(r, f);
        case kTagSamplesPerPixel:
            return Scalar<kTagSamplesPerPixel>(r, f, &d.samplesPerPixel);
        case kTagRowsPerStrip:
            return Scalar<kTagRowsPerStrip>(r, f, &d.rowsPerStrip);
        case kTagStripByteCounts:
            return DecodeStripByteCounts(r, f);
        case kTagXResolution:
            return DecodeRationals(r, kTifTagRow<kTagXResolution>, f, &d.xResolution, 1);
        case kTagYResolution:
            return DecodeRationals(r, kTifTagRow<kTagYResolution>, f, &d.yResolution, 1);
        case kTagGrayResponseUnit:
        case kTagGrayResponseCurve:
            if ((rc = CheckOnly<kTagGrayResponseUnit>(f)) != 0) {
                return rc;
            }
            // The value word's low half, as it stands after the entry's conversion.
            d.grayResponseUnit = uint16_t(f->value);
            return 0;
        case kTagT4Options:
            return Scalar<kTagT4Options>(r, f, &d.t4Options);
        case kTagT6Options:
            return Scalar<kTagT6Options>(r, f, &d.t6Options);
        case kTagResolutionUnit:
            return DecodeResolutionUnit(r, f);
        case kTagPageNumber:
            if ((rc = CheckOnly<kTagPageNumber>(f)) != 0) {
                return rc;
            }
            // The raw halves of the converted word: which one is the page number is the page
            // readers' decision, since the two byte orders put them the other way round.
            d.pageNumberLo = uint16_t(f->value & 0xFFFFu);
            d.pageNumberHi = uint16_t(f->value >> 16);
            return 0;
        case kTagWhitePoint:
            return DecodeRationals(r, kTifTagRow<kTagWhitePoint>, f, d.whitePoint, 2);
        case kTagPrimaryChromaticities:
            // Six is the most DecodeRationals can take, since its buffer holds twelve 32-bit
            // words, two for each rational.
            return DecodeRationals(r, kTifTagRow<kTagPrimaryChromaticities>, f, d.primaryChromaticities, 6);
        case kTagColorMap:
            return DecodeColorMap(r, f);
        case kTagTileWidth:
            return Scalar<kTagTileWidth>(r, f, &d.tileWidth);
        case kTagTileLength:
            return Scalar<kTagTileLength>(r, f, &d.tileLength);
        case kTagTileOffsets:
            return DecodeTileOffsets(r, f);
        case kTagTileByteCounts:
            return DecodeTileByteCounts(r, f);
        case kTagNumberOfInks:
            return Scalar<kTagNumberOfInks>(r, f, &d.numberOfInks);
        case kTagDotRange:
            return CheckOnly<kTagDotRange>(f);
        case kTagJpegTables:
            // Only the place and length of the tables are noted; nothing is read from the file and
            // no type or count is checked here.
            d.jpegTablesOffset = f->value;
            d.jpegTablesCount = f->count;
            return 0;
        case kTagJpegInterchangeFormat:
            d.jpegIfOffset = f->value;
            return 0;
        case kTagJpegInterchangeFormatLength:
            return Scalar<kTagJpegInterchangeFormatLength>(r, f, &d.jpegIfLength);
        case kTagJpegQTables:
            return DecodeJpegTableOffsets(r, f, &d.jpegQTables, &d.jpegQTablesCount);
        case kTagJpegDcTables:
            return DecodeJpegTableOffsets(r, f, &d.jpegDcTables, &d.jpegDcTablesCount);
        case kTagJpegAcTables:
            return DecodeJpegTableOffsets(r, f, &d.jpegAcTables, &d.jpegAcTablesCount);
        case kTagYCbCrSubSampling:
            return DecodeTwoShorts(r, f, &d.ycbcrSubH, &d.ycbcrSubV);
        case kTagWangAnnotation:
            return DecodeAnnotation(r, f);
        default:
            // An unknown tag is not an error, so private tags do not disturb the rest of the IFD.
            return 0;
    }
}

int32_t TifFinishDir(TifReader* r) {
    TifDir& d = r->dir;
    // A missing or zero SamplesPerPixel counts as one sample, which keeps bitsPerPixel and
    // rowBytes from becoming 0.
    const uint32_t spp = d.samplesPerPixel == 0 ? 1u : d.samplesPerPixel;
    d.bitsPerPixel = uint16_t(uint32_t(d.bitsPerSample) * spp);
    // Rows are rounded up to whole 32-bit words: 33 pixels of 1 bit give (33 + 31) / 32 * 4 = 8
    // bytes. The product is formed in 64 bits because width times depth can exceed 32.
    d.rowBytes = uint32_t((uint64_t(d.imageWidth) * d.bitsPerPixel + 31) / 32 * 4);
    // The flag is set only by a successful decode, so a StripByteCounts field that was refused is
    // replaced here just like a missing one.
    if (!d.stripByteCountsSeen) {
        // No StripByteCounts: the page is taken as its unpacked size.
        TifField made{kTifLong, 1, d.imageLength * d.rowBytes};
        const int32_t mode = r->dumpMode;
        // Dumping is switched off for the call so that the made-up count is not listed as if it
        // were a tag of the file.
        r->dumpMode = 0;
        // Using the normal decoder fills the array, its length and the total together. With 100
        // rows of 300 bytes the single value, and so stripBytesTotal, is 30000.
        DecodeStripByteCounts(r, &made);
        r->dumpMode = mode;
        // The decoder has just set stripByteCountsSeen, so this flag is what still tells a
        // computed size from one in the file.
        d.stripByteCountsMadeUp = 1;
    }
    // Zero rows per strip is read as one strip holding the whole image.
    if (d.rowsPerStrip == 0) {
        d.rowsPerStrip = d.imageLength;
    }
    return 0;
}

void TifDecodeIfd(TifReader* r, const TifIfd* ifd, bool markPageNumber) {
    TifResetDir(r);
    if (markPageNumber) {
        // Has to come after the reset, which would clear it, and before the entries, so that a
        // PageNumber tag in the file overwrites it.
        r->dir.pageNumberLo = kTifPageNumberAbsent;
    }
    const TifEntry* e = ifd->Entries();
    for (uint32_t i = 0; i < ifd->count; ++i) {
        TifField f{e[i].type, e[i].count, e[i].value};
        // The result is dropped on purpose of the loop's form: one refused tag does not stop the
        // later entries from being decoded.
        TifDecodeTag(e[i].tag, r, &f);
    }
    // Must follow the last entry, because it combines width, length, bits and samples, whichever
    // order their tags came in.
    TifFinishDir(r);
}
