// Tag decoders: defaults, derived values, limits, byte orders, refusals and dump lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tiff/tif_extract.h"
#include "tests/core/tiff/tif_test_util.h"

namespace {

using tiftest::OpenFile;
using tiftest::OrderName;

// Both byte orders a TIFF header can declare. Tests that loop over this build the same logical
// values twice, so their expected numbers must hold in either order unless the test branches on
// it.
constexpr TiffBuilder::ByteOrder kOrders[] = {TiffBuilder::kLittleEndian, TiffBuilder::kBigEndian};

// One IFD built by `fill`, decoded the way the page readers do; optionally with the text dump.
struct Decoded {
    // Runs the whole path in the constructor: build the file, open it, read the IFD chain, decode
    // IFD 0. Problems on the way are reported with EXPECT, since the ASSERT macros cannot be used
    // in a constructor; the test body therefore still runs after a failure here.
    Decoded(TiffBuilder::ByteOrder order, const std::function<void(TiffBuilder&, int)>& fill,
            bool dump = false)
        : builder(order) {
        // `fill` gets the IFD's index and has to add its tags before Build() produces the bytes
        // that OpenFile opens.
        int ifd = builder.AddIfd();
        fill(builder, ifd);
        file = std::make_unique<OpenFile>(dir, builder.Build());
        EXPECT_EQ(file->rc, 0);
        EXPECT_EQ(TifReadIfdChain(&r()), 0);
        char* buf = nullptr;
        size_t len = 0;
        FILE* stream = dump ? open_memstream(&buf, &len) : nullptr;
        // Mode -1 selects the value lines that the dump tests compare; it has an effect only
        // together with a stream, so both fields are set as a pair.
        r().dumpMode = dump ? -1 : 0;
        r().dumpStream = stream;
        // With no IFD 0 the decode is skipped instead of being called with a null pointer.
        if (TifIfd* i = TifIfdAt(&r(), 0)) TifDecodeIfd(&r(), i, true);
        // open_memstream makes `buf` and `len` valid only after a flush or close, so the stream is
        // closed before the copy. The buffer is malloc'ed by the library and belongs to the
        // caller, hence free().
        if (stream) {
            fclose(stream);
            text.assign(buf, len);
            free(buf);
        }
        // The reader lives on after the constructor and tests go on decoding with it, so it must
        // not keep a pointer to the closed stream.
        r().dumpStream = nullptr;
    }
    TifReader& r() { return file->reader; }
    // A live view of the reader's directory, not a snapshot: a later decode or reset on the same
    // reader changes what it shows.
    const TifDir& d() { return file->reader.dir; }
    TiffBuilder builder;
    TempDir dir;
    // Held by pointer because the file's bytes exist only once the constructor body has run
    // `fill`. Declared after `dir`, so it is destroyed first, while the temporary directory still
    // exists.
    std::unique_ptr<OpenFile> file;
    std::string text;
};

// Decode one field on an open reader and return the decoder's result.
int32_t DecodeOne(TifReader& r, uint32_t tag, uint32_t type, uint32_t count, uint32_t value) {
    // `value` is the last word of a directory entry: the data itself when it fits in four bytes,
    // otherwise a file offset. Calling the decoder directly exposes its return code, which Decoded
    // does not keep, and allows fields that the file does not contain.
    TifField f{type, count, value};
    return TifDecodeTag(tag, &r, &f);
}

// Only ImageWidth is written, so the other values checked come from the reset and from the
// derivation after the tags. The 4294967295 is 2^32 - 1, the "no limit" value that puts the whole
// image into one strip.
TEST(TifDecodeTest, DefaultsWhenTagsAreAbsent) {
    Decoded x(TiffBuilder::kLittleEndian, [](TiffBuilder& b, int i) { b.Short(i, kTagImageWidth, {10}); });
    EXPECT_EQ(x.d().imageWidth, 10u);
    EXPECT_EQ(x.d().compression, 0) << "no TIFF default is applied";
    EXPECT_EQ(x.d().resolutionUnit, 2);
    EXPECT_EQ(x.d().rowsPerStrip, 4294967295u);
    EXPECT_EQ(x.d().bitsPerSample, 1);
    EXPECT_EQ(x.d().bitsPerPixel, 1);
    EXPECT_EQ(x.d().fillOrder, 1);
    // The count is 1 although there is no offsets array. Code that walks the strips has to test
    // the pointer, not just the count.
    EXPECT_EQ(x.d().stripCount, 1);
    EXPECT_EQ(x.d().stripOffsets, nullptr);
    EXPECT_EQ(x.d().ycbcrSubH, 2);
    EXPECT_EQ(x.d().ycbcrSubV, 2);
    EXPECT_EQ(x.d().tileWidth, 4294967295u);
    EXPECT_EQ(x.d().pageNumberLo, 65535) << "marked absent by the page readers";
    // A denominator of 0 marks a missing resolution; TifRationalToDouble turns such a value into
    // 0.0.
    EXPECT_EQ(x.d().xResolution.den, 0u);
}

TEST(TifDecodeTest, BitsPerPixelAndRowBytes) {
    struct Case {
        uint32_t width;
        std::vector<uint16_t> bits;
        int spp;  // -1: no SamplesPerPixel tag
        uint16_t bpp;
        uint32_t rowBytes;
        const char* why;
    };
    // rowBytes is width times bits per pixel, rounded up to a multiple of 32 bits. For 1728 pixels
    // at 1 bit that is 54 words or 216 bytes; for 10 pixels at 3 bits, 30 bits become 32, or 4
    // bytes.
    const Case cases[] = {
        {100, {8, 8, 8}, 3, 24, 300, "RGB 8 bits"},
        {100, {16, 16, 16}, 3, 24, 300, "8 bits a sample are assumed for two values or more"},
        {1728, {1}, -1, 1, 216, "fax width, bilevel, no SamplesPerPixel"},
        {1728, {1}, 0, 1, 216, "SamplesPerPixel 0 counts as 1"},
        {33, {4}, 1, 4, 20, "4 bits: 132 bits padded to 160"},
        {1, {8}, 1, 8, 4, "one byte padded to four"},
        {10, {}, 3, 3, 4, "no BitsPerSample: 1 bit a sample"},
    };
    for (auto order : kOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(OrderName(order)) + ": " + c.why);
            Decoded x(order, [&](TiffBuilder& b, int i) {
                b.Long(i, kTagImageWidth, {c.width});
                // An empty list leaves the tag out altogether. A tag that is present with a count
                // of 0 is a different case, covered by EntriesOfNoValues.
                if (!c.bits.empty()) b.Short(i, kTagBitsPerSample, c.bits);
                if (c.spp >= 0) b.Short(i, kTagSamplesPerPixel, {uint16_t(c.spp)});
            });
            EXPECT_EQ(x.d().bitsPerPixel, c.bpp);
            EXPECT_EQ(x.d().rowBytes, c.rowBytes);
            // The raw values stay available as the file gave them, even where the pixel depth
            // ignores them: {16, 16, 16} is kept in bitsArray while bitsPerPixel is 24.
            EXPECT_EQ(x.d().bitsCount, c.bits.size());
            for (size_t k = 0; k < c.bits.size(); ++k) EXPECT_EQ(x.d().bitsArray[k], c.bits[k]);
        }
    }
}

TEST(TifDecodeTest, StripArraysInBothOrders) {
    for (auto order : kOrders) {
        SCOPED_TRACE(OrderName(order));
        // Mixes SHORT and LONG fields, and inline values with values stored elsewhere in the file,
        // because each combination is converted differently when the file is in Motorola order.
        Decoded x(order, [](TiffBuilder& b, int i) {
            b.Short(i, kTagStripOffsets, {100, 200, 300});
            b.Short(i, kTagStripByteCounts, {10, 20, 30});
            b.Long(i, kTagTileOffsets, {0x11223344});
            b.Short(i, kTagTileByteCounts, {7, 9});
        });
        ASSERT_NE(x.d().stripOffsets, nullptr);
        EXPECT_EQ(x.d().stripCount, 3);
        // Three values of two bytes each: the size follows the SHORT type of the field in the
        // file.
        EXPECT_EQ(x.d().stripOffsetsBytes, 6);
        EXPECT_EQ(x.d().stripOffsets[2], 300u);
        EXPECT_EQ(x.d().stripByteCounts[1], 20u);
        EXPECT_EQ(x.d().stripByteCountsBytes, 6);
        EXPECT_EQ(x.d().stripBytesTotal, 60u);
        // The tile count follows TileOffsets, which has one value here, and not the two values of
        // TileByteCounts.
        EXPECT_EQ(x.d().tileCount, 1);
        EXPECT_EQ(x.d().tileOffsets[0], 0x11223344u);
        // Two SHORTs share the entry's four-byte value. The first one is the low half of that word
        // in Intel order and the high half in Motorola order, so a fixed choice of half would swap
        // them for one of the two.
        EXPECT_EQ(x.d().tileByteCounts[0], 7u) << "two SHORTs inline, first in file order";
        EXPECT_EQ(x.d().tileByteCounts[1], 9u);
    }
}

TEST(TifDecodeTest, StripBytesTotal) {
    struct Case {
        std::vector<uint32_t> offsets;  // empty: no StripOffsets
        std::vector<uint32_t> counts;   // empty: no StripByteCounts
        bool shortCounts;
        uint32_t total;
        const char* why;
    };
    // The sum covers the smaller of the strip count and the number of values in the field. Among
    // several LONGs, a 0 or a set top bit makes the total 0, but a field with a single value is
    // passed through untested. The wrapping case: 3 * 0x7FFFFFFF is 0x17FFFFFFD, of which the low
    // 32 bits, 0x7FFFFFFD, remain.
    const Case cases[] = {
        {{8, 9, 10}, {100, 200, 300}, false, 600, "sum of the strip count's values"},
        {{8, 9, 10}, {100, 0, 300}, false, 0, "a 0 among the values"},
        {{8, 9}, {100, 0x80000000u}, false, 0, "a LONG with the top bit set"},
        {{8, 9}, {100, 40000}, true, 40100, "SHORTs are not tested for the top bit"},
        {{8}, {100, 200, 300}, false, 100, "only the strip count's values"},
        {{8, 9, 10}, {100, 200}, false, 300, "only as many as the field holds"},
        {{8, 9, 10}, {0x90000000u}, false, 0x90000000u, "a field of one value gives it"},
        {{}, {100, 200}, false, 100, "no StripOffsets: strip count 1"},
        {{8, 9, 10}, {0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu}, false, 0x7FFFFFFDu, "the 32-bit sum wraps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Decoded x(TiffBuilder::kLittleEndian, [&](TiffBuilder& b, int i) {
            if (!c.offsets.empty()) b.Long(i, kTagStripOffsets, c.offsets);
            if (c.shortCounts) {
                // The narrowing keeps the values, as the one SHORT case stays below 65536. Its
                // 40000 is 0x9C40, with bit 15 set, which would show a top-bit test applied to
                // SHORTs.
                std::vector<uint16_t> s(c.counts.begin(), c.counts.end());
                b.Short(i, kTagStripByteCounts, s);
            } else {
                b.Long(i, kTagStripByteCounts, c.counts);
            }
        });
        EXPECT_EQ(x.d().stripBytesTotal, c.total);
    }
}

TEST(TifDecodeTest, MissingByteCountsGiveTheUnpackedSize) {
    // No StripByteCounts tag is written, so the size is computed: 100 * 50 pixels at 8 bits are
    // 5000 bytes. The row of 100 bytes is already a multiple of four, so row padding makes no
    // difference to this number.
    Decoded x(TiffBuilder::kBigEndian, [](TiffBuilder& b, int i) {
        b.Short(i, kTagImageWidth, {100})
            .Short(i, kTagImageLength, {50})
            .Short(i, kTagBitsPerSample, {8})
            .Short(i, kTagCompression, {1});
    });
    EXPECT_EQ(x.d().stripBytesTotal, 5000u);
    // The computed size is also stored as a one-value array, so code that indexes the byte counts
    // finds an entry for strip 0.
    ASSERT_NE(x.d().stripByteCounts, nullptr);
    EXPECT_EQ(x.d().stripByteCounts[0], 5000u);
}

TEST(TifDecodeTest, StripLimits) {
    // One value above the limit and exactly at it: 16384 strips are accepted, 16385 are not.
    std::vector<uint32_t> many(16385, 8);
    std::vector<uint32_t> most(16384, 8);
    Decoded over(TiffBuilder::kLittleEndian, [&](TiffBuilder& b, int i) {
        b.Long(i, kTagStripOffsets, many);
        b.Long(i, kTagStripByteCounts, many);
    });
    // A refused array leaves the directory as if the tag were absent: the default count of 1 and a
    // null pointer.
    EXPECT_EQ(over.d().stripCount, 1) << "16385 strips are refused";
    EXPECT_EQ(over.d().stripOffsets, nullptr);
    // Tags 273 and 279 are the strip offsets and byte counts, 324 and 325 the tile ones. The four
    // share one limit, and only a direct call shows the error code.
    EXPECT_EQ(DecodeOne(over.r(), 273, kTifLong, 16385, 8), kTifErrTooManyStrips);
    EXPECT_EQ(DecodeOne(over.r(), 279, kTifLong, 16385, 8), kTifErrTooManyStrips);
    EXPECT_EQ(DecodeOne(over.r(), 324, kTifLong, 16385, 8), kTifErrTooManyStrips);
    EXPECT_EQ(DecodeOne(over.r(), 325, kTifLong, 16385, 8), kTifErrTooManyStrips);
    Decoded limit(TiffBuilder::kLittleEndian,
                  [&](TiffBuilder& b, int i) { b.Long(i, kTagStripOffsets, most); });
    EXPECT_EQ(limit.d().stripCount, 16384);
}

TEST(TifDecodeTest, EntriesOfNoValues) {
    // A writer that emits an array tag with count 0: nothing to read, nothing to index.
    for (auto order : {TiffBuilder::kLittleEndian, TiffBuilder::kBigEndian}) {
        SCOPED_TRACE(tiftest::OrderName(order));
        // Covers numeric arrays, JPEG tables, annotation bytes and text, since each of these takes
        // a count from the file and could index element 0 without checking it.
        Decoded x(order, [](TiffBuilder& b, int i) {
            b.Long(i, kTagImageWidth, {8})
                .Long(i, kTagImageLength, {4})
                .Short(i, kTagBitsPerSample, {})
                .Short(i, kTagCompression, {1});
            b.Long(i, kTagStripOffsets, {})
                .Long(i, kTagStripByteCounts, {})
                .Short(i, kTagColorMap, {})
                .Long(i, kTagTileOffsets, {})
                .Long(i, kTagTileByteCounts, {});
            b.Long(i, kTagJpegQTables, {})
                .Byte(i, kTagWangAnnotation, {})
                .Bytes(i, kTagSoftware, kTifAscii, 0, {});
        });
        EXPECT_EQ(x.d().bitsCount, 0);
        // An empty StripOffsets gives 0 strips, whereas a missing one gives 1. Loops and divisions
        // over the strip count must cope with both.
        EXPECT_EQ(x.d().stripCount, 0);
        EXPECT_EQ(x.d().stripByteCountsLen, 0u);
        EXPECT_EQ(x.d().stripBytesTotal, 0u);
        EXPECT_EQ(x.d().colorMap, nullptr) << "a colour map of 0 bytes is refused";
        EXPECT_EQ(x.d().jpegQTablesCount, 0u);
        EXPECT_EQ(x.d().annotationBytes, 0);
        // A text of no bytes is an empty string, not null; null is kept for a tag that is absent.
        ASSERT_NE(x.d().texts[TifTextIndex(305)], nullptr);
        EXPECT_STREQ(x.d().texts[TifTextIndex(305)], "");
        EXPECT_EQ(TifStripBytesSum(&x.r()), 0u);
        // The checks on the decoded directory have to come before this call. What follows opens
        // the file again by its path.
        TifClose(&x.r());
        auto full = tiftest::ReadFull(x.file->path);
        auto scan = tiftest::Scan(x.file->path);
        ASSERT_EQ(full.pages.size(), 1u);
        ASSERT_EQ(scan.pages.size(), 1u);
        // Both ways of reading still list the page, with 0 bytes of data; it is the extraction
        // below that refuses it.
        EXPECT_EQ(full.pages[0].dataBytes, 0u);
        EXPECT_EQ(scan.pages[0].dataBytes, 0u);
        const std::string out = x.dir.File("out.bin");
        EXPECT_EQ(TifExtractPage(x.file->path.c_str(), out.c_str(), 0), kTifErrNoSource);
    }
}

TEST(TifDecodeTest, RowsPerStripZeroBecomesImageLength) {
    // A RowsPerStrip of 0 cannot be used to divide the image into strips. Replacing it by the
    // image length, 77 here, makes the whole image one strip.
    Decoded x(TiffBuilder::kLittleEndian, [](TiffBuilder& b, int i) {
        b.Short(i, kTagImageLength, {77}).Long(i, kTagRowsPerStrip, {0});
    });
    EXPECT_EQ(x.d().rowsPerStrip, 77u);
}

TEST(TifDecodeTest, TextTags) {
    for (auto order : kOrders) {
        SCOPED_TRACE(OrderName(order));
        Decoded x(order, [](TiffBuilder& b, int i) {
            b.Ascii(i, kTagDocumentName, "abc");                 // count 4: inside the entry
            b.Ascii(i, kTagSoftware, "Scanner Software 2.1");    // from the file
            b.Bytes(i, kTagCopyright, kTifByte, 2, {'(', 'c'});  // any type; no NUL in the file
        });
        EXPECT_STREQ(x.d().texts[TifTextIndex(269)], "abc");
        EXPECT_STREQ(x.d().texts[TifTextIndex(305)], "Scanner Software 2.1");
        // The two bytes in the file have no terminator, so this comparison holds only because the
        // decoder adds one.
        EXPECT_STREQ(x.d().texts[TifTextIndex(33432)], "(c");
        EXPECT_EQ(x.d().texts[TifTextIndex(270)], nullptr);
    }
    // ImageWidth is not a text tag. The result can be -1 and has to be checked before it is used
    // as an index into `texts`.
    EXPECT_EQ(TifTextIndex(256), -1);
}

TEST(TifDecodeTest, CompressionAndPhotometricValues) {
    struct Case {
        uint32_t tag;
        uint16_t value;
        int32_t rc;
        const char* why;
    };
    const Case cases[] = {
        {259, 4, 0, "G4"},
        {259, 32661, 0, "JBIG as the known list has it"},
        {259, 34661, kTifErrCompression, "JBIG's registered number is outside the list, still stored"},
        {259, 7, 0, "JPEG"},
        {259, 34712, kTifErrCompression, "JPEG 2000"},
        {262, 6, 0, "YCbCr"},
        {262, 8, 0, "CIELab"},
        {262, 7, kTifErrType, "7 is no photometric value"},
        {262, 32844, kTifErrType, "LogL: outside the accepted range, still stored"},
    };
    TempDir dir;
    TiffBuilder b;
    // The page serves to give the reader a valid file to open. The fields under test are passed in
    // by DecodeOne and do not come from this IFD.
    b.AddPage({});
    OpenFile f(dir, b.Build());
    TifResetDir(&f.reader);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DecodeOne(f.reader, c.tag, kTifShort, 1, c.value), c.rc);
        // Checked for the error cases too: a value outside the accepted list is reported and
        // stored all the same. This differs from a wrong type, which leaves the directory
        // untouched.
        EXPECT_EQ(c.tag == 259 ? f.reader.dir.compression : f.reader.dir.photometric, c.value);
    }
}

TEST(TifDecodeTest, TypeRefusalsKeepDefaults) {
    struct Case {
        uint32_t tag;
        uint32_t type;
        uint32_t count;
        const char* why;
    };
    const Case cases[] = {
        {256, kTifAscii, 1, "width as text"},
        {258, kTifLong, 1, "BitsPerSample as LONG"},
        {259, kTifLong, 1, "Compression as LONG"},
        {273, kTifRational, 1, "StripOffsets as RATIONAL"},
        {282, kTifLong, 1, "XResolution as LONG"},
        {296, kTifRational, 1, "ResolutionUnit as RATIONAL"},
        {297, kTifShort, 1, "PageNumber with one value"},
        {297, kTifLong, 2, "PageNumber as LONG"},
        {324, kTifShort, 1, "TileOffsets as SHORT"},
        {530, kTifShort, 3, "YCbCrSubSampling with three values"},
        {514, kTifShort, 1, "JPEGInterchangeFormatLength as SHORT"},
        {32932, kTifShort, 1, "annotation as SHORT"},
        {320, kTifLong, 3, "ColorMap as LONG"},
    };
    TempDir dir;
    TiffBuilder b;
    b.AddPage({});
    OpenFile f(dir, b.Build());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TifResetDir(&f.reader);
        // The page readers mark a missing page number this way. With the mark set, a refused
        // PageNumber field that still wrote something would show up in the comparison.
        f.reader.dir.pageNumberLo = 65535;
        const TifDir before = f.reader.dir;
        EXPECT_EQ(DecodeOne(f.reader, c.tag, c.type, c.count, 3), kTifErrType);
        // The byte comparison covers counts and pointers as well as plain values, so it also
        // catches a decoder that changes a count before it refuses the type. It relies on TifDir
        // being plain data that can be copied as a whole.
        EXPECT_EQ(std::memcmp(&before, &f.reader.dir, sizeof before), 0) << "nothing stored";
    }
    TifResetDir(&f.reader);
    // Unknown tags are no error, so a file with private tags still decodes. A result of 0
    // therefore does not mean that anything was stored.
    EXPECT_EQ(DecodeOne(f.reader, 700, kTifLong, 1, 3), 0) << "a tag without a decoder";
    EXPECT_EQ(DecodeOne(f.reader, 531, kTifRational, 9, 3), 0) << "accepted, nothing kept";
}

TEST(TifDecodeTest, PairsOfShortsInBothOrders) {
    for (auto order : kOrders) {
        SCOPED_TRACE(OrderName(order));
        Decoded x(order, [](TiffBuilder& b, int i) {
            // Each field is two SHORTs in the entry's four bytes. The subsampling pair comes out
            // in file order for both byte orders; the stored halves of PageNumber do not.
            b.Short(i, kTagPageNumber, {1, 3}).Short(i, kTagYCbCrSubSampling, {2, 1});
        });
        EXPECT_EQ(x.d().ycbcrSubH, 2);
        EXPECT_EQ(x.d().ycbcrSubV, 1);
        // PageNumber keeps the raw halves of the converted word: Intel has the page number
        // in the low half, Motorola in the high half.
        uint16_t first = 0, second = 0;
        // Puts the two halves back into file order. Code that needs the page number should call
        // this and not read pageNumberLo or pageNumberHi directly.
        TifPageNumberValues(&x.r(), &first, &second);
        EXPECT_EQ(first, 1) << "file order";
        EXPECT_EQ(second, 3);
        // The values {1, 3} form the word 0x00030001 in an Intel file, so the low half is 1. In a
        // Motorola file they form 0x00010003, and the low half is 3.
        if (order == TiffBuilder::kLittleEndian) {
            EXPECT_EQ(x.d().pageNumberLo, 1);
            EXPECT_EQ(x.d().pageNumberHi, 3);
        } else {
            EXPECT_EQ(x.d().pageNumberLo, 3);
            EXPECT_EQ(x.d().pageNumberHi, 1);
        }
    }
}

TEST(TifDecodeTest, RationalsAndScalars) {
    for (auto order : kOrders) {
        SCOPED_TRACE(OrderName(order));
        Decoded x(order, [](TiffBuilder& b, int i) {
            b.Rational(i, kTagXResolution, {{400, 1}});
            // An unreduced fraction: numerator and denominator are kept as 1200 and 3, and the
            // division to 400 happens only in TifRationalToDouble.
            b.Rational(i, kTagYResolution, {{1200, 3}});
            b.Long(i, kTagT4Options, {5}).Long(i, kTagT6Options, {2});
            b.Short(i, kTagFillOrder, {2}).Short(i, kTagGrayResponseUnit, {3});
            b.Short(i, kTagResolutionUnit, {3});
            b.Rational(i, kTagWhitePoint, {{313, 1000}, {329, 1000}});
            b.Short(i, kTagNumberOfInks, {4});
            b.Long(i, kTagJpegInterchangeFormat, {1234}).Long(i, kTagJpegInterchangeFormatLength, {56});
            b.Long(i, kTagJpegDcTables, {0x01020304}).Short(i, kTagJpegAcTables, {77});
        });
        EXPECT_EQ(x.d().fillOrder, 2);
        EXPECT_EQ(x.d().grayResponseUnit, 3);
        ASSERT_EQ(x.d().jpegDcTablesCount, 1u);
        EXPECT_EQ(x.d().jpegDcTables[0], 0x01020304u) << "one offset is the value word";
        ASSERT_EQ(x.d().jpegAcTablesCount, 1u);
        EXPECT_EQ(x.d().jpegAcTables[0], 77u) << "any type is taken as LONG";
        EXPECT_EQ(x.d().xResolution.num, 400u);
        EXPECT_EQ(x.d().yResolution.num, 1200u);
        EXPECT_EQ(x.d().yResolution.den, 3u);
        EXPECT_DOUBLE_EQ(TifRationalToDouble(x.d().yResolution), 400.0);
        EXPECT_EQ(x.d().t4Options, 5u);
        EXPECT_EQ(x.d().t6Options, 2u);
        EXPECT_EQ(x.d().resolutionUnit, 3);
        EXPECT_EQ(x.d().whitePoint[1].num, 329u);
        EXPECT_EQ(x.d().numberOfInks, 4);
        EXPECT_EQ(x.d().jpegIfOffset, 1234u);
        EXPECT_EQ(x.d().jpegIfLength, 56u);
    }
    // A denominator of 0 gives 0.0 and not an infinity, so a missing resolution can go through the
    // same call.
    EXPECT_EQ(TifRationalToDouble({5, 0}), 0.0);
}

TEST(TifDecodeTest, ColorMapSwappedAsShorts) {
    for (auto order : kOrders) {
        SCOPED_TRACE(OrderName(order));
        Decoded x(order, [](TiffBuilder& b, int i) {
            // Neighbouring values differ so that a swap of the wrong width shows. Converting a
            // Motorola map in 32-bit units would exchange each pair and put 0xFFFF at index 0 in
            // place of 0x0102.
            b.Short(i, kTagColorMap, {0x0102, 0xFFFF, 0, 0x1000, 1, 2});
        });
        ASSERT_NE(x.d().colorMap, nullptr);
        EXPECT_EQ(x.d().colorMapBytes, 12);
        EXPECT_EQ(x.d().colorMap[0], 0x0102);
        EXPECT_EQ(x.d().colorMap[3], 0x1000);
    }
}

// A value whose bytes do not all lie in the file is refused before any block is taken.
TEST(TifDecodeTest, ValuesBeyondTheFileAreRefusedBeforeAllocating) {
    struct Case {
        uint32_t tag;
        uint32_t type;
        uint32_t count;
        int32_t rc;
        const char* why;
        // Used by the cases that name no offset: a start near the front of the file, so that it is
        // the count that carries the value past the end.
        uint32_t offset = 64;
    };
    // Several sizes overflow 32 bits. 0x40000000 LONGs take 2^32 bytes, which wraps to 0, and a
    // rational at 0xFFFFFFF8 ends at 2^32, which wraps to 0 as well. A 32-bit range check would
    // accept both. The error code depends on the decoder: text, arrays read in one go, and colour
    // map or annotation each report their own.
    const Case cases[] = {
        {270, kTifAscii, 0x7FFFFFFF, kTifErrString, "a 2 GB description"},
        {270, kTifAscii, 0xFFFFFFFF, kTifErrString, "a 4 GB description"},
        {273, kTifLong, 16000, kTifErrRead, "strip offsets past the end"},
        {279, kTifShort, 16000, kTifErrRead, "strip byte counts past the end"},
        {258, kTifShort, 0xFFFFFFFF, kTifErrRead, "BitsPerSample count"},
        {320, kTifShort, 0x7FFF, kTifErrSeek, "colour map past the end"},
        {32932, kTifByte, 0x40000000, kTifErrSeek, "annotation"},
        {519, kTifLong, 0x40000000, kTifErrRead, "JPEG quantisation tables"},
        {282, kTifRational, 1, kTifErrRead, "resolution past the end", 0xFFFFFFF8u},
        {270, kTifAscii, 9, kTifErrString, "text straddling the end", 0xFFFFFFF8u},
    };
    TempDir dir;
    TiffBuilder b;
    b.AddPage({});
    OpenFile f(dir, b.Build());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TifResetDir(&f.reader);
        // Taken after the reset, so a difference afterwards can come only from DecodeOne.
        const int32_t blocks = BufcCount(&f.reader.valuePool);
        const uint64_t taken = f.reader.valueBytes;
        EXPECT_EQ(DecodeOne(f.reader, c.tag, c.type, c.count, c.offset), c.rc);
        EXPECT_EQ(BufcCount(&f.reader.valuePool), blocks);
        EXPECT_EQ(f.reader.valueBytes, taken);
    }
}

// Many entries that each ask for the same large array may not take memory without bound.
TEST(TifDecodeTest, RepeatedLargeArraysStayWithinBudget) {
    TempDir dir;
    TiffBuilder b;
    int i = b.AddIfd();
    // Makes the file large enough that 16384 LONGs, 65536 bytes from offset 8, really lie in it.
    // Each request passes the range check, and only the memory bound can refuse it.
    b.AddBlob(std::vector<uint8_t>(65536, 1));
    b.Short(i, kTagImageWidth, {1});
    OpenFile f(dir, b.Build());
    ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
    int refused = 0;
    // Nothing is reset between the calls. 200 requests of 65536 bytes would come to about 13 MB,
    // while the bound below, four times the file size plus 1 MiB, is about 1.3 MB, or some 20
    // arrays.
    for (int k = 0; k < 200; ++k) {
        if (DecodeOne(f.reader, 273, kTifLong, 16384, 8) == kTifErrValueBlock) ++refused;
    }
    EXPECT_GT(refused, 0);
    EXPECT_LE(f.reader.valueBytes, 4 * f.reader.fileSize + (1u << 20));
}

// The temporary Decoded, with its reader and file, is gone when this returns; only the text
// survives.
std::string DumpOf(TiffBuilder::ByteOrder order, const std::function<void(TiffBuilder&, int)>& fill) {
    return Decoded(order, fill, true).text;
}

TEST(TifDumpTest, ValueLines) {
    struct Case {
        std::function<void(TiffBuilder&, int)> fill;
        std::string text;
        const char* why;
    };
    std::vector<uint32_t> offsets25;
    std::vector<uint32_t> counts12;
    for (uint32_t k = 0; k < 25; ++k) offsets25.push_back(0x100 + k);
    for (uint32_t k = 0; k < 12; ++k) counts12.push_back(k == 11 ? 0xFFFFFFFFu : 1000 + k);
    // The expected text is the complete dump of the IFD, not a part to search for. Most cases
    // therefore write a single tag, and an extra line from any decoder fails the comparison.
    const Case cases[] = {
        {[](TiffBuilder& b, int i) {
             b.Short(i, kTagBitsPerSample, {8, 8, 65535});
         },
         "---->(Dec)\n 8 8 65535\n", "BitsPerSample, SHORTs unsigned"},
        {[](TiffBuilder& b, int i) { b.Short(i, kTagCompression, {1}); }, "---->非圧縮\n",
         "compression name"},
        {[](TiffBuilder& b, int i) { b.Short(i, kTagCompression, {34661}); }, "---->34661\n",
         "unknown compression"},
        {[](TiffBuilder& b, int i) { b.Short(i, kTagPhotometric, {3}); }, "---->RGB_Palette\n",
         "photometric name"},
        {[](TiffBuilder& b, int i) { b.Short(i, kTagPhotometric, {9}); }, "---->9\n", "unknown photometric"},
        {[](TiffBuilder& b, int i) { b.Ascii(i, kTagSoftware, "Folvio scan"); }, "---->Folvio scan/\n",
         "text"},
        {[](TiffBuilder& b, int i) { b.Ascii(i, kTagSoftware, "ab"); }, "---->ab/\n", "inline text"},
        {[](TiffBuilder& b, int i) { b.Raw(i, kTagSoftware, kTifAscii, 40, 0x7FFFFF00); },
         "---->ReadError(40)\n", "text beyond the file: every byte missing"},
        {[](TiffBuilder& b, int i) {
             // Relies on the 12-byte blob being the end of the file: of the 40 bytes asked for, 12
             // are there and 28 are reported missing.
             b.RawToBlob(i, kTagSoftware, kTifAscii, 40, b.AddBlob(std::vector<uint8_t>(12, 'x')));
         },
         "---->ReadError(28)\n", "text running past the end: the bytes missing, not the reader's code"},
        {[](TiffBuilder& b, int i) { b.Long(i, kTagStripOffsets, {0x1234}); }, "",
         "one strip offset: no lines"},
        {[&](TiffBuilder& b, int i) { b.Long(i, kTagStripOffsets, offsets25); },
         "---->(Hex)\n"
         "     100      101      102      103      104      105      106      107      108      109 \n"
         "     10A      10B      10C      10D      10E      10F      110      111      112      113 \n"
         "     114      115      116      117      118 \n",
         "25 offsets: lines of 10, 10 and 5"},
        {[&](TiffBuilder& b, int i) { b.Long(i, kTagStripByteCounts, counts12); },
         "---->(Dec)\n"
         "    1000    1001    1002    1003    1004    1005    1006    1007    1008    1009\n"
         "    1010      -1\n",
         "byte counts as 32-bit signed numbers"},
        {[](TiffBuilder& b, int i) {
             b.Rational(i, kTagXResolution, {{300, 1}});
         },
         "---->(Dec)  300 1\n", "rational"},
        {[](TiffBuilder& b, int i) {
             b.Rational(i, kTagPrimaryChromaticities, {{1, 2}, {3, 4}});
         },
         "---->(Dec)  1 2 3 4\n", "two rationals"},
        {[](TiffBuilder& b, int i) { b.Short(i, kTagResolutionUnit, {3}); }, "---->Centimeter\n",
         "resolution unit"},
        {[](TiffBuilder& b, int i) { b.Short(i, kTagResolutionUnit, {9}); }, "---->9\n",
         "unknown resolution unit"},
        {[](TiffBuilder& b, int i) {
             // The decoder refuses the RATIONAL and leaves the default unit of 2 in place, and the
             // dump then names that unit, the inch.
             b.Rational(i, kTagResolutionUnit, {{3, 1}});
         },
         "---->Inch\n", "rejected type: the default is written"},
        {[](TiffBuilder& b, int i) {
             // The map holds whole planes: red FFFF 8000, green 0001 0002, blue 00AB 0000. With
             // two entries, entry k is printed from positions k, k + 2 and k + 4.
             b.Short(i, kTagColorMap, {0xFFFF, 0x8000, 0x0001, 0x0002, 0x00AB, 0});
         },
         "---->(Dec)\nFFFF 0001 00AB 8000 0002 0000 \n", "colour map: red, green and blue planes"},
        {[](TiffBuilder& b, int i) {
             // Each offset appears as a signed decimal and again in hex, so 0xFFFFFFFF reads as -1
             // and FFFFFFFF.
             b.Long(i, kTagJpegQTables, {100, 0xFFFFFFFFu});
         },
         "---->Dec( Hex )  100( 64 ) -1( FFFFFFFF )\n", "JPEG table offsets"},
        {[](TiffBuilder& b, int i) {
             b.Byte(i, kTagWangAnnotation, {1, 2, 3, 4, 5, 0xAB});
         },
         "---->(Dec)\n 01020304 05AB\n", "annotation bytes in groups of four"},
        {[](TiffBuilder& b, int i) {
             b.Short(i, kTagImageWidth, {5})
                 .Short(i, kTagPageNumber, {0, 1})
                 .Short(i, kTagSamplesPerPixel, {1});
         },
         "", "tags without value lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DumpOf(TiffBuilder::kLittleEndian, c.fill), c.text);
    }
}

TEST(TifDumpTest, AnnotationBreaksEvery32Bytes) {
    // One byte more than a full line of eight groups, so the last byte has to start a second line.
    // The Motorola file also shows that annotation bytes keep their order and are not swapped as
    // words.
    std::vector<uint8_t> bytes(33);
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = uint8_t(k);
    std::string text =
        DumpOf(TiffBuilder::kBigEndian, [&](TiffBuilder& b, int i) { b.Byte(i, kTagWangAnnotation, bytes); });
    EXPECT_EQ(text,
              "---->(Dec)\n"
              " 00010203 04050607 08090A0B 0C0D0E0F 10111213 14151617 18191A1B 1C1D1E1F\n"
              " 20\n");
}

TEST(TifDumpTest, MotorolaValuesPrintInHostOrder) {
    std::string text = DumpOf(TiffBuilder::kBigEndian, [](TiffBuilder& b, int i) {
        // Two tags in one IFD: each writes its own header line, in the order of the tags. The
        // SHORT offsets are printed in the same eight-character hex columns as LONG ones.
        b.Short(i, kTagBitsPerSample, {8, 8, 8});
        b.Short(i, kTagStripOffsets, {0x20, 0x30});
    });
    EXPECT_EQ(text, "---->(Dec)\n 8 8 8\n---->(Hex)\n      20       30 \n");
}

// A colour map longer than 16 bits of bytes is cut; the dump prints only what the block holds.
TEST(TifDumpTest, CutColorMapDumpsOnlyItsBlock) {
    std::vector<uint16_t> map(3 * 11000, 0x1111);  // 66000 bytes: 464 held in 16 bits
    std::string text =
        DumpOf(TiffBuilder::kLittleEndian, [&](TiffBuilder& b, int i) { b.Short(i, kTagColorMap, map); });
    // 232 values held: 77 entries of three values, in 10 lines (9 full ones and 5 entries).
    size_t entries = 0;
    // The search text is 15 characters long, and stepping by 15 moves past a whole entry. A
    // smaller step would also match across neighbouring entries, since the values are equal, and
    // count too many.
    for (size_t p = text.find("1111 1111 1111 "); p != std::string::npos;
         p = text.find("1111 1111 1111 ", p + 15)) {
        ++entries;
    }
    EXPECT_EQ(entries, 77u);
}

// A text the value pool cannot hold shows the pool's own code; the decoder still gives -309.
TEST(TifDumpTest, PoolRefusalShowsThePoolCode) {
    TempDir dir;
    TiffBuilder b;
    const int i = b.AddIfd();
    // Far more than four bytes, so the text cannot sit inside the entry and each decode has to
    // take a block from the pool.
    b.Ascii(i, kTagSoftware, std::string(200, 's'));
    OpenFile f(dir, b.Build());
    ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
    // The only entry of the IFD. Its type, count and offset are passed to DecodeOne again and
    // again, so each call is a valid request for the same text.
    const TifEntry& e = TifIfdAt(&f.reader, 0)->Entries()[0];
    char* buf = nullptr;
    size_t len = 0;
    FILE* stream = open_memstream(&buf, &len);
    f.reader.dumpMode = -1;
    f.reader.dumpStream = stream;
    // The same text again and again on one reader, until the bound on value memory refuses it.
    int32_t rc = 0;
    // Stops at the first refusal. The upper limit on n keeps the test from running without end if
    // the bound on value memory should ever stop working.
    for (int n = 0; n < 100000 && rc == 0; ++n) rc = DecodeOne(f.reader, e.tag, e.type, e.count, e.value);
    fclose(stream);
    const std::string text(buf, len);
    free(buf);
    EXPECT_EQ(rc, kTifErrValueBlock);
    const std::string last = "---->VbfCreate( -1003 )\n";
    // If the text were shorter than the expected line, the subtraction below would wrap around and
    // substr would throw. The tail alone is compared because each successful decode before it has
    // written the text too.
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST(TifDumpTest, CsvModeAndNoStreamWriteNothing) {
    TempDir dir;
    TiffBuilder b;
    int i = b.AddIfd();
    b.Short(i, kTagBitsPerSample, {8, 8, 8}).Short(i, kTagCompression, {5}).Ascii(i, kTagSoftware, "x");
    OpenFile f(dir, b.Build());
    ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
    char* buf = nullptr;
    size_t len = 0;
    FILE* stream = open_memstream(&buf, &len);
    // Mode 1 must leave the stream empty even for tags that write value lines in mode -1.
    f.reader.dumpMode = 1;
    f.reader.dumpStream = stream;
    TifDecodeIfd(&f.reader, TifIfdAt(&f.reader, 0), true);
    fclose(stream);
    EXPECT_EQ(len, 0u);
    free(buf);
    f.reader.dumpMode = -1;
    f.reader.dumpStream = nullptr;
    TifDecodeIfd(&f.reader, TifIfdAt(&f.reader, 0), true);  // no stream: nothing to write to
    // Without a stream the decoding itself still has to take place; the dump settings affect
    // output only.
    EXPECT_EQ(f.reader.dir.compression, 5);
}

}  // namespace

namespace {

// Walking many IFDs keeps only the current IFD's values; the read bound covers the reader's
// life until TifResetBudget starts a new one.
TEST(TifDecodeTest, ValuesLiveUntilTheNextReset) {
    TiffBuilder b;
    for (int k = 0; k < 3; ++k) {
        // One row per strip gives 40 strips, so the offsets and byte counts are too long for their
        // entries and need blocks from the pool, as does the text below.
        int i = b.AddPage({.width = 16, .height = 40, .rowsPerStrip = 1});
        b.Ascii(i, kTagSoftware, "a software name longer than four bytes");
    }
    TempDir dir;
    OpenFile f(dir, b.Build());
    ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
    TifDecodeIfd(&f.reader, TifIfdAt(&f.reader, 0), true);
    const int32_t blocks = BufcCount(&f.reader.valuePool);
    EXPECT_GT(blocks, 2);
    TifDecodeIfd(&f.reader, TifIfdAt(&f.reader, 1), true);
    // The pages have the same layout, so an equal number of blocks means that the second decode
    // replaced the first one's values. If they were kept, the count would have grown.
    EXPECT_EQ(BufcCount(&f.reader.valuePool), blocks) << "the first IFD's arrays were released";
    EXPECT_STREQ(f.reader.dir.texts[TifTextIndex(305)], "a software name longer than four bytes");
    EXPECT_EQ(f.reader.dir.stripCount, 40);
    EXPECT_GT(f.reader.valueBytes, 0u);
    TifResetBudget(&f.reader);
    EXPECT_EQ(f.reader.valueBytes, 0u);
}

}  // namespace
