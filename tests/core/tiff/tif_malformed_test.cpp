// Malformed files: truncated at every length, looping chains, huge counts, and every saved
// fuzz input and regression file. Each gives a result code and nothing else, in time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/tiff/tif_extract.h"
#include "tests/core/tiff/tif_test_util.h"
#include "tests/fuzz/tif_fuzz_body.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tiftest::ReadFull;
using tiftest::Scan;
namespace fs = std::filesystem;

// The name labels failures and becomes a file name in SamplesAreValid, so it must be unique and
// hold no path separator.
struct Sample {
    std::string name;
    Bytes bytes;
};

// A byte ramp in steps of 3, kept modulo 256: Seq(6, 1) is 1, 4, 7, 10, 13, 16. No call in
// Samples() reaches 0xFF, so ramp bytes used as JPEG scan data hold no marker by accident.
Bytes Seq(size_t n, uint8_t first) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(first + i * 3);
    return b;
}

// Small valid files that reach every decoder, both byte orders, several pages, and the
// old-style JPEG writer.
std::vector<Sample> Samples() {
    std::vector<Sample> out;
    {
        TiffBuilder b;
        int i = b.AddPage({.width = 16, .height = 8});
        b.Short(i, kTagPageNumber, {0, 2});
        int j = b.AddPage({.width = 24, .height = 4, .bitsPerSample = 4, .photometric = 3, .colorMap = true});
        b.Short(j, kTagPageNumber, {1, 2});
        out.push_back({"bilevel-and-palette-ii", b.Build()});
    }
    {
        TiffBuilder b(TiffBuilder::kBigEndian);
        int i = b.AddIfd();
        std::vector<int> strips = {b.AddBlob(Seq(6, 1)), b.AddBlob(Seq(6, 2)), b.AddBlob(Seq(6, 3))};
        b.Long(i, kTagImageWidth, {3})
            .Long(i, kTagImageLength, {6})
            .Short(i, kTagBitsPerSample, {8, 8, 8})
            .Short(i, kTagCompression, {1})
            .Short(i, kTagPhotometric, {2});
        // The offsets are stored as SHORTs, so the reader has to widen 16-bit values. Three of
        // them take 6 bytes, more than the 4-byte value field of an entry holds, so they lie
        // elsewhere in the file.
        b.Ascii(i, kTagImageDescription, "three strips of RGB")
            .Ascii(i, kTagMake, "Make")
            .BlobOffsets(i, kTagStripOffsets, strips, kTifShort);
        b.Short(i, kTagSamplesPerPixel, {3})
            .Short(i, kTagRowsPerStrip, {2})
            .Short(i, kTagStripByteCounts, {6, 6, 6});
        b.Rational(i, kTagXResolution, {{300, 1}})
            .Rational(i, kTagYResolution, {{300, 1}})
            .Short(i, kTagResolutionUnit, {2})
            .Short(i, kTagPageNumber, {0, 1});
        // An uncompressed RGB page has no use for JPEG tables or subsampling. The tags are here so
        // that their decoders run too, later also on the cut copies of this file.
        b.Rational(i, kTagWhitePoint, {{1, 2}, {3, 4}})
            .Long(i, kTagJpegQTables, {8, 16, 24})
            .Short(i, kTagYCbCrSubSampling, {2, 1});
        b.Byte(i, kTagWangAnnotation, Seq(40, 7)).Ascii(i, kTagCopyright, "(c)");
        // 32 x 32 pixels in 16 x 16 tiles make 2 x 2 = 4 tiles, hence four offsets and four
        // counts. All tiles share offset 8, just behind the file header, so no tile blobs are
        // needed.
        int t = b.AddIfd();
        b.Long(t, kTagImageWidth, {32})
            .Long(t, kTagImageLength, {32})
            .Long(t, kTagTileWidth, {16})
            .Long(t, kTagTileLength, {16});
        b.Long(t, kTagTileOffsets, {8, 8, 8, 8}).Short(t, kTagTileByteCounts, {4, 4, 4, 4});
        out.push_back({"rgb-text-tiles-mm", b.Build()});
    }
    {
        TiffBuilder b;
        int i = b.AddIfd();
        const Bytes header = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x01, 0x02, 0xFF, 0xDA, 0x00, 0x03, 0x00};
        int h = b.AddBlob(header);
        // The middle strip opens with 0xFF 0xD3, a restart marker (0xD0 to 0xD7), so the writer
        // also meets a strip that brings its own marker. The sizes 9, 4 and 5 must match
        // StripByteCounts below, and 48 rows at 16 a strip give the three strips.
        std::vector<int> strips = {b.AddBlob(Seq(9, 4)), b.AddBlob({0xFF, 0xD3, 1, 2}), b.AddBlob(Seq(5, 9))};
        b.Long(i, kTagImageWidth, {64})
            .Long(i, kTagImageLength, {48})
            .Short(i, kTagBitsPerSample, {8, 8, 8})
            .Short(i, kTagCompression, {6})
            .Short(i, kTagPhotometric, {6});
        b.BlobOffsets(i, kTagStripOffsets, strips)
            .Short(i, kTagSamplesPerPixel, {3})
            .Long(i, kTagRowsPerStrip, {16})
            .Long(i, kTagStripByteCounts, {9, 4, 5});
        // The tag's value has to be the file offset of the header block, so it is tied to the blob
        // instead of being given as a number. The length tag beside it takes the block's 13 bytes
        // from header.size().
        b.RawToBlob(i, kTagJpegInterchangeFormat, kTifLong, 1, h)
            .Long(i, kTagJpegInterchangeFormatLength, {uint32_t(header.size())});
        b.Short(i, kTagYCbCrSubSampling, {2, 2});
        out.push_back({"old-jpeg-ii", b.Build()});
    }
    {
        TiffBuilder b(TiffBuilder::kBigEndian);
        // One row a strip gives 40 strips, so offsets and byte counts are long arrays outside
        // their entries. A cut can fall inside either of them.
        int i = b.AddPage({.width = 40, .height = 40, .rowsPerStrip = 1});
        b.Short(i, kTagPageNumber, {1, 2});
        int j = b.AddPage({.width = 8, .height = 2, .compression = 7});
        b.Short(j, kTagPageNumber, {0, 2});
        out.push_back({"forty-strips-mm", b.Build()});
    }
    return out;
}

// Codes allowed from both page readers and from the fuzz body. A new reader code has to be added
// here and to kExtractCodes, which contains this whole set because extraction reads the chain too.
const std::set<int32_t> kReaderCodes = {0, -300, -301, -302, -303, -304, -305, -306, -307};
const std::set<int32_t> kExtractCodes = {0,    -1,   -300, -301, -302, -303, -304, -305,
                                         -306, -307, -317, -320, -321, -322, -323, -330};

// When FOLVIO_TIF_SEED_DIR is set, the samples are written there as fuzz seeds.
TEST(TifMalformedTest, SamplesAreValid) {
    const char* seedDir = std::getenv("FOLVIO_TIF_SEED_DIR");
    TempDir dir;
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        const std::string path = dir.File(s.name + ".tif");
        ASSERT_TRUE(TiffBuilder::WriteBytes(path, s.bytes));
        // The truncation test leans on these checks: it takes the page count of the uncut sample
        // as its upper bound, which means little if the sample itself does not read.
        auto full = ReadFull(path);
        EXPECT_EQ(full.rc, 0);
        EXPECT_FALSE(full.pages.empty());
        EXPECT_EQ(TifExtractPage(path.c_str(), dir.File("out").c_str(), 0), 0);
        if (seedDir != nullptr)
            TiffBuilder::WriteBytes(std::string(seedDir) + "/" + s.name + ".tif", s.bytes);
    }
}

TEST(TifMalformedTest, TruncatedAtEveryLength) {
    TempDir dir;
    const std::string path = dir.File("cut.tif");
    const std::string out = dir.File("cut.out");
    for (const Sample& s : Samples()) {
        // The lambda writes the uncut sample before ReadFull opens the path. Its page count is the
        // ceiling for all shorter copies.
        const size_t pages = ReadFull([&] {
                                 TiffBuilder::WriteBytes(path, s.bytes);
                                 return path;
                             }())
                                 .pages.size();
        // Both ends are included: length 0 is an empty file, and the last round is the whole
        // sample again. Below 8 bytes not even the header is complete.
        for (size_t len = 0; len <= s.bytes.size(); ++len) {
            SCOPED_TRACE(s.name + " cut at " + std::to_string(len));
            // The prefix is copied so that it has its own bounds. At length 0 data() may be null,
            // which string_view accepts together with a size of 0.
            const Bytes cut(s.bytes.begin(), s.bytes.begin() + long(len));
            dir.Write("cut.tif", std::string_view(reinterpret_cast<const char*>(cut.data()), cut.size()));
            auto full = ReadFull(path);
            auto scan = Scan(path);
            EXPECT_TRUE(kReaderCodes.count(full.rc)) << full.rc;
            EXPECT_TRUE(kReaderCodes.count(scan.rc)) << scan.rc;
            // A failure must come without pages and a success with at least one. A chain that
            // breaks after its first IFD therefore counts as a success with fewer pages.
            EXPECT_EQ(full.rc != 0, full.pages.empty());
            // The full reader reports a chain without IFDs as -306, the scanner the failure itself.
            EXPECT_EQ(scan.rc == 0, full.rc == 0);
            EXPECT_EQ(scan.pages.size(), full.pages.size());
            EXPECT_LE(full.pages.size(), pages);
            // Page 1 does not exist in the single-page old-jpeg-ii sample, so the missing-page
            // path runs as well. The code is checked against the set alone, because a cut can
            // spare the IFD and still take the strip data.
            for (int32_t page = 0; page < 2; ++page) {
                const int32_t rc = TifExtractPage(path.c_str(), out.c_str(), page);
                EXPECT_TRUE(kExtractCodes.count(rc)) << rc;
            }
        }
    }
}

TEST(TifMalformedTest, LoopingChainsEndEverywhere) {
    // The next pointer of page `from` is bent to page `to`, both counted from 0. `expected` is the
    // number of different IFDs met before the first repeat.
    struct Case {
        int pages, from, to;
        size_t expected;
    };
    // In the last case the third IFD points to itself, so pages 3 to 5 are never reached and 3 are
    // expected. In the case before it the walk passes all six, returns to index 3 and stops with
    // 6.
    for (const Case& c : {Case{1, 0, 0, 1}, Case{2, 1, 0, 2}, Case{6, 5, 3, 6}, Case{6, 2, 2, 3}}) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, " + std::to_string(c.from) + " -> " +
                     std::to_string(c.to));
        for (auto order : {TiffBuilder::kLittleEndian, TiffBuilder::kBigEndian}) {
            TiffBuilder b(order);
            for (int k = 0; k < c.pages; ++k) b.AddPage({});
            b.Link(c.from, c.to);
            TempDir dir;
            const std::string path = dir.File("loop.tif");
            ASSERT_TRUE(b.WriteTo(path));
            auto full = ReadFull(path);
            auto scan = Scan(path);
            EXPECT_EQ(full.rc, 0);
            EXPECT_EQ(full.pages.size(), c.expected);
            EXPECT_EQ(scan.pages.size(), c.expected);
            // Page indexes start at 0, so `expected` is one past the last page. Asking for it
            // shows that the extractor's walk ends too, instead of going round the loop until it
            // has counted far enough.
            EXPECT_EQ(TifExtractPage(path.c_str(), dir.File("o").c_str(), int32_t(c.expected)), kTifErrNoIfd);
        }
    }
}

// Every decoded tag with a count of 2^32 - 1: nothing is allocated, the page keeps defaults.
TEST(TifMalformedTest, HugeCountsAreRefused) {
    const uint16_t tags[] = {258, 270, 273, 279, 282, 283, 305, 318,
                             319, 320, 324, 325, 519, 520, 521, 32932};
    for (auto order : {TiffBuilder::kLittleEndian, TiffBuilder::kBigEndian}) {
        TiffBuilder b(order);
        int i = b.AddIfd();
        b.Long(i, kTagImageWidth, {100}).Long(i, kTagImageLength, {10});
        for (uint16_t tag : tags) {
            // The element sizes 1, 2, 4 and 8 each overflow differently: 4 x (2^32 - 1) cut to 32
            // bits is 0xFFFFFFFC, or -4 when signed. A size check done in 32 bits could let one of
            // them through.
            const uint16_t type = tag == 282 || tag == 283 || tag == 318 || tag == 319 ? kTifRational
                                  : tag == 32932                                       ? kTifByte
                                  : tag == 258 || tag == 320                           ? kTifShort
                                                                                       : kTifLong;
            // Offset 8 lies inside the file, so the count alone has to cause the refusal.
            b.Raw(i, tag, type, 0xFFFFFFFFu, 8);
        }
        TempDir dir;
        const std::string path = dir.File("huge.tif");
        ASSERT_TRUE(b.WriteTo(path));
        auto full = ReadFull(path);
        auto scan = Scan(path);
        ASSERT_EQ(full.rc, 0);
        ASSERT_EQ(scan.rc, 0);
        EXPECT_EQ(full.pages[0].bitsPerPixel, 1);
        EXPECT_EQ(full.pages[0].stripCount, 1);
        // 100 pixels at 1 bit are 100 bits, padded to a multiple of 32 bits: 128 bits or 16 bytes
        // a row, times 10 rows is 160. With the byte counts refused, the size has to come from
        // this geometry.
        EXPECT_EQ(full.pages[0].dataBytes, 10u * 16u) << "the unpacked size of 100 x 10 at 1 bit";
        EXPECT_EQ(scan.pages[0].dataBytes, 10u * 16u);
        // The reader is driven by hand here because valueBytes belongs to TifReader. The calls
        // depend on this order: open, read the chain, decode an IFD, close.
        TifReader r;
        ASSERT_EQ(TifOpen(&r, path.c_str()), 0);
        ASSERT_EQ(TifReadIfdChain(&r), 0);
        TifDecodeIfd(&r, TifIfdAt(&r, 0), true);
        EXPECT_LT(r.valueBytes, 64u) << "only the made-up byte count was taken";
        TifClose(&r);
        // The strip and tile offsets were refused with the rest, so the page has no data to copy
        // although it was listed without error.
        EXPECT_EQ(TifExtractPage(path.c_str(), dir.File("o").c_str(), 0), kTifErrNoSource);
    }
}

// The regression files named after their defect, with what each must give.
TEST(TifMalformedTest, RegressionFilesGiveTheirCodes) {
    struct Case {
        const char* file;
        size_t pages;
        int32_t extract;
        const char* why;
    };
    // In most rows the readers succeed and extraction alone fails, since the damage shows once the
    // image data is needed. A JPEG restart interval is a 16-bit field: 131072 MCUs is 2 x 65536,
    // whose low 16 bits are 0, so it cannot be written.
    const Case cases[] = {
        {"ifd-loops-to-itself.tif", 1, 0, "the chain ends at the first repeat"},
        {"ifd-loops-to-itself-mm.tif", 1, 0, "the same in Motorola order"},
        {"ifd-chain-loops-back.tif", 2, 0, "second IFD points back to the first"},
        {"overlapping-ifds.tif", 1, kTifErrNoSource, "IFDs may not take more bytes than the file"},
        {"huge-value-counts.tif", 1, kTifErrNoSource, "counts of 2^32 - 1 refused before allocating"},
        {"colormap-count-over-16-bits.tif", 1, kTifErrNoSource, "a colour map cut to 16 bits of bytes"},
        {"strips-overlap-whole-file.tif", 1, kTifErrRead, "16384 strips of the whole file: copy bounded"},
        {"strip-offset-past-end.tif", 1, kTifErrRead,
         "a strip past the end: the copy stops at the 0-byte read and reports the missing data"},
        {"old-jpeg-interval-over-16-bits.tif", 1, kTifErrRestart, "131072 MCUs a strip"},
        {"old-jpeg-subsampling-8192.tif", 1, kTifErrRestart, "8 x 8192 is 0 in 16 bits"},
    };
    const char* data = std::getenv("FOLVIO_TEST_DATA");
    // This has to stop the test, as building a std::string from a null pointer is undefined.
    ASSERT_NE(data, nullptr);
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = std::string(data) + "/regress/" + c.file;
        // Without this check a missing file would show up as an open error and look like a changed
        // result code.
        ASSERT_TRUE(fs::exists(path)) << path;
        auto full = ReadFull(path);
        auto scan = Scan(path);
        EXPECT_EQ(full.rc, 0);
        EXPECT_EQ(scan.rc, 0);
        EXPECT_EQ(full.pages.size(), c.pages);
        EXPECT_EQ(scan.pages.size(), c.pages);
        EXPECT_EQ(TifExtractPage(path.c_str(), dir.File("o").c_str(), 0), c.extract);
    }
}

// Saved fuzz inputs and every crash or hang found so far: each must finish with a code.
TEST(TifMalformedTest, CorpusAndRegressionFilesGiveACodeInTime) {
    const char* data = std::getenv("FOLVIO_TEST_DATA");
    ASSERT_NE(data, nullptr) << "ctest sets FOLVIO_TEST_DATA";
    const fs::path root(data);
    std::vector<fs::path> files;
    for (const fs::path& folder : {root / "regress", root / ".." / "fuzz" / "corpus"}) {
        // With an error code a missing folder gives an empty range instead of an exception. The
        // count check after the loop then catches absent inputs, which would otherwise let the
        // test pass without running anything.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            if (e.is_regular_file()) files.push_back(e.path());
        }
    }
    ASSERT_GE(files.size(), 4u) << "the seed corpus is missing";
    TempDir scratch;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        // The file is loaded before the clock starts, so the time limit covers the fuzz body
        // alone. The steady clock is not moved by changes to the system time.
        const Bytes bytes = tiftest::ReadFileBytes(file.string());
        const auto start = std::chrono::steady_clock::now();
        const int32_t rc = FolvioTifFuzzOne(bytes.data(), bytes.size(), scratch.path());
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(kReaderCodes.count(rc)) << rc;
        EXPECT_LT(took, std::chrono::seconds(10)) << "a file that hangs the reader";
    }
}

}  // namespace
