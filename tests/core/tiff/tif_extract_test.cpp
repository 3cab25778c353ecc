// Page extraction: plain strip copies, compression 7, and old-style JPEG pages rebuilt into
// streams that libjpeg decodes.
#include "core/tiff/tif_extract.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tests/core/tiff/tif_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tiftest::OldJpegPage;
using tiftest::ReadFileBytes;

// Joins blocks in the order given. The parameter takes named blocks and bare byte lists side by
// side, so an expected stream can be written out piece by piece.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Byte i is first + i, wrapping at 256: Filled(4, 11) is 11, 12, 13, 14. Different start values
// make a strip that was swapped, repeated or shifted visible in the output.
Bytes Filled(size_t n, uint8_t first) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(first + i);
    return b;
}

class TifExtractTest : public ::testing::Test {
protected:
    // Each call writes the same in.tif, so a later case in a loop replaces the file of the one
    // before. A failed write is recorded but does not stop the test.
    std::string Build(TiffBuilder& b) {
        const std::string path = dir.File("in.tif");
        EXPECT_TRUE(b.WriteTo(path));
        return path;
    }
    // One fixed name for the whole test. Cases that check for a missing output have to remove what
    // an earlier extraction left there.
    std::string out() const { return dir.File("out.bin"); }
    TempDir dir;
};

TEST_F(TifExtractTest, UncompressedStripsBackToBack) {
    TiffBuilder b(TiffBuilder::kBigEndian);
    b.AddPage({});  // page 0 tells extraction to walk to the right IFD
    int i = b.AddIfd();
    const Bytes s0 = Filled(10, 0x10), s1 = Filled(7, 0x40), s2 = Filled(3, 0x80);
    std::vector<int> blobs = {b.AddBlob(s0), b.AddBlob(s1), b.AddBlob(s2)};
    b.Long(i, kTagImageWidth, {8}).Long(i, kTagImageLength, {3}).Short(i, kTagCompression, {1});
    // The offsets are stored as SHORTs rather than LONGs, so with the big-endian byte order this
    // covers the 16-bit form of the strip array. The file is small enough for each offset to fit.
    b.BlobOffsets(i, kTagStripOffsets, blobs, kTifShort);
    b.Short(i, kTagStripByteCounts, {10, 7, 3});
    const std::string in = Build(b);
    ASSERT_EQ(TifExtractPage(in.c_str(), out().c_str(), 1), 0);
    EXPECT_EQ(ReadFileBytes(out()), Concat({s0, s1, s2}));
    // The output of the call above is still in place, so this also shows that an existing file
    // does not make the extraction fail.
    EXPECT_EQ(TifExtractPageFile(in.c_str(), out().c_str(), 1), 0);
}

TEST_F(TifExtractTest, PagesOutsideTheChainWriteNothing) {
    TiffBuilder b;
    b.AddPage({});
    b.AddPage({});
    const std::string in = Build(b);
    // Two pages make 0 and 1 the valid indexes: 2 is the first one past the end, and -1 covers the
    // other side.
    for (int32_t index : {2, 3, 1000, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(TifExtractPage(in.c_str(), out().c_str(), index), kTifErrNoIfd);
        EXPECT_FALSE(PathExists(out()));
    }
    EXPECT_EQ(TifExtractPage(dir.File("none.tif").c_str(), out().c_str(), 0), kTifErrOpen);
    // The bytes are kept from before the call because the return code alone would not show whether
    // the input had been truncated before the refusal.
    const auto before = ReadFileBytes(in);
    EXPECT_EQ(TifExtractPage(in.c_str(), in.c_str(), 0), kTifErrCreate) << "never over the input file";
    EXPECT_EQ(ReadFileBytes(in), before);
}

TEST_F(TifExtractTest, StripArrayChecks) {
    struct Case {
        bool offsets;
        std::vector<uint32_t> counts;  // empty: no StripByteCounts (the made-up unpacked size is used)
        int32_t rc;
        // Expected size of the output. SIZE_MAX is a marker, not a size: it selects the case whose
        // length depends on the file's layout and is worked out in the loop.
        size_t bytes;
        const char* why;
    };
    // Three strips of four bytes are in the file each time. The number copied is the smaller of
    // the two array lengths: one count gives 4 bytes, five counts give 3 x 4 = 12. Without counts,
    // 8 pixels of 8 bits make an 8-byte row, and 3 rows make 24 bytes.
    const Case cases[] = {
        {false, {4, 4, 4}, kTifErrNoSource, 0, "no StripOffsets"},
        {true, {4}, 0, 4, "fewer byte counts than strips: the shortest array"},
        {true, {4, 4, 4, 4, 4}, 0, 12, "more byte counts than strips"},
        {true, {}, 0, 24, "no StripByteCounts: 3 rows of 8 padded bytes from strip 0"},
        {true,
         {4, 100000, 2},
         kTifErrRead,
         SIZE_MAX,
         "a strip running past the end of the file: a truncated page is an error, not a success"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TiffBuilder b;
        // The made-up count of 24 reaches beyond the 12 bytes of strip data, so there must be more
        // file behind strip 0 for the full 24 to be copied. Putting the data ahead of the IFD
        // provides that.
        b.DataFirst(true);
        int i = b.AddIfd();
        std::vector<int> blobs = {b.AddBlob(Filled(4, 1)), b.AddBlob(Filled(4, 11)),
                                  b.AddBlob(Filled(4, 21))};
        b.Long(i, kTagImageWidth, {8})
            .Short(i, kTagImageLength, {3})
            .Short(i, kTagBitsPerSample, {8})
            .Short(i, kTagCompression, {1});
        if (c.offsets) b.BlobOffsets(i, kTagStripOffsets, blobs);
        if (!c.counts.empty()) b.Long(i, kTagStripByteCounts, c.counts);
        const std::string in = Build(b);
        // Without this, the output of the previous case could satisfy or spoil the checks below.
        // The result is ignored, since the file may not exist yet.
        std::remove(out().c_str());
        EXPECT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), c.rc);
        // This test has to come before the one on rc: the truncated strip also returns an error,
        // but unlike the other failure it leaves an output behind.
        if (c.bytes == SIZE_MAX) {
            // Strip 0, then strip 1 from its offset to the end of the file; the copy ends
            // there and the partly written output stays for the caller.
            const size_t rest = ReadFileBytes(in).size() - b.BlobOffset(blobs[1]);
            EXPECT_EQ(ReadFileBytes(out()).size(), 4 + rest);
        } else if (c.rc != 0) {
            EXPECT_FALSE(PathExists(out()));
        } else {
            EXPECT_EQ(ReadFileBytes(out()).size(), c.bytes);
        }
    }
}

TEST_F(TifExtractTest, TruncatedStripsAreErrors) {
    // A file cut short inside its strip data (an interrupted copy or scan) must not extract
    // as a whole page. Counts made up for an IFD without StripByteCounts pad rows to 32 bits,
    // so they may run past the end of a sound file: those copy what there is.
    struct Case {
        bool counts;
        int32_t rc;
        const char* why;
    };
    // The image is 7 pixels wide with 8 bits each, so its 3 rows really take 21 bytes. Padding a
    // row to 32 bits makes it 8 bytes and the made-up count 24, three more than the file has left.
    // That shortfall must not count as truncation, while a shortfall against a stored count must.
    const Case cases[] = {
        {true, kTifErrRead, "StripByteCounts 21 with 11 bytes left in the file"},
        {false, 0, "no StripByteCounts: 3 rows of 8 padded bytes from the last 21 bytes of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TiffBuilder b;
        int i = b.AddIfd();
        const int strip = b.AddBlob(Filled(21, 1));
        b.Long(i, kTagImageWidth, {7})
            .Short(i, kTagImageLength, {3})
            .Short(i, kTagBitsPerSample, {8})
            .Short(i, kTagCompression, {1});
        b.BlobOffsets(i, kTagStripOffsets, {strip});
        if (c.counts) b.Long(i, kTagStripByteCounts, {21});
        Bytes bytes = b.Build();
        const size_t stripAt = b.BlobOffset(strip);
        // The strip is the last thing in the file, so cutting 11 bytes after its start removes its
        // final 10 bytes and leaves the IFD whole. The page still opens, and the fault shows up in
        // the copy.
        if (c.counts) bytes.resize(stripAt + 11);
        const std::string in = dir.File("in.tif");
        // Written from the bytes in hand and not through the fixture's Build, which would write
        // the file at its full length again.
        ASSERT_TRUE(TiffBuilder::WriteBytes(in, bytes));
        std::remove(out().c_str());
        EXPECT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), c.rc);
        EXPECT_EQ(ReadFileBytes(out()).size(), bytes.size() - stripAt) << "every byte there was is copied";
    }
}

TEST_F(TifExtractTest, NewStyleJpeg) {
    // 24 bytes: SOI, the values 1 to 20, EOI. The middle is no real JPEG data, so a match shows
    // that a compression 7 strip is copied without being decoded.
    const Bytes stream = Concat({{0xFF, 0xD8}, Filled(20, 1), {0xFF, 0xD9}});
    {
        TiffBuilder b;
        int i = b.AddIfd();
        int s = b.AddBlob(stream);
        b.Long(i, kTagImageWidth, {8}).Long(i, kTagImageLength, {8}).Short(i, kTagCompression, {7});
        b.BlobOffsets(i, kTagStripOffsets, {s});
        b.Long(i, kTagStripByteCounts, {uint32_t(stream.size())});
        // A length tag without its JPEGInterchangeFormat partner. It must not turn a compression 7
        // page into an old-style one: the output is still the bare strip.
        b.Long(i, kTagJpegInterchangeFormatLength, {uint32_t(stream.size())});
        const std::string in = Build(b);
        ASSERT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), 0);
        EXPECT_EQ(ReadFileBytes(out()), stream);
    }
    // The first half has just written this file; left there, it would fail the check that the
    // second half writes nothing.
    std::remove(out().c_str());
    {
        TiffBuilder b;
        int i = b.AddIfd();
        std::vector<int> blobs = {b.AddBlob(stream), b.AddBlob(stream)};
        b.Long(i, kTagImageWidth, {8}).Long(i, kTagImageLength, {8}).Short(i, kTagCompression, {7});
        b.BlobOffsets(i, kTagStripOffsets, blobs);
        // Both strips are complete streams with their own SOI and EOI. Laid end to end they would
        // not form one JPEG image, and the page is refused with its own code.
        b.Long(i, kTagStripByteCounts, {uint32_t(stream.size()), uint32_t(stream.size())});
        const std::string in = Build(b);
        EXPECT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), kTifErrNewJpeg);
        EXPECT_FALSE(PathExists(out())) << "two strips: nothing written";
    }
}

TEST(TifRestartIntervalTest, Cases) {
    struct Case {
        uint32_t width, length, rps;
        uint16_t h, v;
        int32_t rc;
        uint32_t interval;
        const char* why;
    };
    // The interval is the number of MCUs in one strip: width over 8h times rows over 8v, each
    // rounded up, with the rows limited to the image length. Width 65 at h = 1 gives 9, 17 rows at
    // v = 1 give 3, so 27. It has to fit the 16-bit field of a DRI segment, and 1048576 / 8 =
    // 131072 does not.
    const Case cases[] = {
        {1728, 2292, 16, 2, 2, 0, 108, "fax width in 16-row strips: 108 x 1"},
        {1728, 2292, 32, 2, 1, 0, 108 * 4, "1 vertical: 8-row MCUs"},
        {64, 48, 0xFFFFFFFFu, 2, 2, 0, 4 * 3, "default RowsPerStrip: the whole image"},
        {65, 17, 100, 1, 1, 0, 9 * 3, "partial MCUs round up; rows from ImageLength"},
        {100, 100, 16, 0, 2, kTifErrRestart, 0, "horizontal factor 0"},
        {100, 100, 16, 2, 0, kTifErrRestart, 0, "vertical factor 0"},
        {100, 100, 16, 8192, 2, kTifErrRestart, 0, "8 x 8192 is 0 in 16 bits"},
        {1u << 20, 16, 16, 1, 1, kTifErrRestart, 0, "131072 MCUs do not fit in 16 bits"},
        {0, 16, 16, 2, 2, kTifErrRestart, 0, "no width: no interval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A value that no case expects, so the 0 of the failing cases must have been written by
        // the call and is not just left over.
        uint32_t interval = 99;
        EXPECT_EQ(TifRestartInterval(c.width, c.length, c.rps, c.h, c.v, &interval), c.rc);
        EXPECT_EQ(interval, c.interval);
    }
}

TEST(TifJpegHeaderScanTest, Cases) {
    struct Case {
        Bytes block;
        // Complete means that exactly one byte follows the SOS segment: none or two do not count.
        // hasDri is set when a whole DRI segment was met before the scan ended.
        int32_t complete, hasDri;
        uint32_t interval;
        const char* why;
    };
    // Segment lengths are big-endian and include their own two bytes, so 00 02 is an empty segment
    // and the DRI value 01 02 is 0x102. A length that points past the block must end the scan
    // without a read there.
    const Case cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, 0, 0, 0, "SOS ends the block: not complete"},
        {{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x00}, 1, 0, 0, "one byte after SOS: complete"},
        {{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x00, 0x00}, 0, 0, 0, "two bytes after SOS"},
        {{0xFF, 0xD8, 0xFF, 0xDD, 0x00, 0x04, 0x01, 0x02, 0xFF, 0xDA, 0x00, 0x02}, 0, 1, 0x102, "DRI"},
        {{0xFF, 0xD8, 0xFF, 0xDD, 0x00, 0x04, 0x01}, 0, 0, 0, "DRI cut short"},
        {{0xFF, 0xD8, 0xFF, 0xDB, 0xFF, 0xFF}, 0, 0, 0, "segment longer than the block"},
        {{0xFF, 0xD8, 0xFF, 0xDA, 0xFF}, 0, 0, 0, "SOS length cut short"},
        {{0xFF}, 0, 0, 0, "a lone FF"},
        {{0xFF, 0xD8, 0xFF, 0xD8, 0xFF, 0xDD, 0x00, 0x04, 0x00, 0x05}, 0, 0, 0, "a second SOI ends the scan"},
        {{0x00, 0xFF, 0xDD}, 0, 0, 0, "not a marker"},
        {{}, 0, 0, 0, "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The block lives in a buffer of exactly its size so that a read past it is caught.
        std::vector<uint8_t> exact(c.block);
        TifJpegHeaderInfo info;
        // For the empty block data() may be null, so a size of 0 has to be handled before the
        // first byte is looked at.
        TifScanJpegHeader(exact.data(), uint32_t(exact.size()), &info);
        EXPECT_EQ(info.complete, c.complete);
        EXPECT_EQ(info.hasDri, c.hasDri);
        EXPECT_EQ(info.interval, c.interval);
    }
}

// SOI and a DQT segment whose length 4 covers just AA BB. That is no usable quantization table, so
// the extraction tests built on it pass only if the segment is stepped over by its length.
const Bytes kTables = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0xAA, 0xBB};
const Bytes kSos = {0xFF, 0xDA, 0x00, 0x03, 0xCC};
// Built from the two constants above while the program starts. Objects of one file are initialized
// from top to bottom, so this line must stay below them.
const Bytes kHeaderNoDri = Concat({kTables, kSos});
// The segment that extraction is expected to insert for the default page of OldJpegPage. Its last
// two bytes are the restart interval, 108, big-endian.
const Bytes kDri108 = {0xFF, 0xDD, 0x00, 0x04, 0x00, 108};

TEST(TifJpegHeaderScanTest, FrameHeaderGivesTheMcuSize) {
    // SOF0: length, precision 8, height 16, width 16, components, then id / HV / table each.
    auto sof = [](std::vector<uint8_t> hv) {
        Bytes b = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, uint8_t(8 + 3 * hv.size()),
                   8,    0,    16,   0,    16,   uint8_t(hv.size())};
        for (size_t k = 0; k < hv.size(); ++k) b.insert(b.end(), {uint8_t(k + 1), hv[k], 0});
        return b;
    };
    struct Case {
        Bytes block;
        int32_t hasSof;
        uint16_t h, v;
        const char* why;
    };
    Bytes cut = sof({0x22, 0x11, 0x11});
    // The length field still says 17 but the last byte is gone, so the segment no longer fits its
    // block.
    cut.pop_back();
    Bytes progressive = sof({0x21, 0x11, 0x11});
    // Index 3 is the second byte of the frame marker, behind FF D8 FF. C2 makes it a progressive
    // frame with the same layout.
    progressive[3] = 0xC2;
    // The expected h and v are the first component's factors: 0x22 gives 2 x 2, 0x21 gives 2 x 1.
    // A factor outside 1 to 4 in one component rejects the whole header. C4 lies among the frame
    // markers by number but is DHT, so it must be told apart.
    const Case cases[] = {
        {sof({0x22, 0x11, 0x11}), 1, 2, 2, "YCbCr 2 x 2"},
        {progressive, 1, 2, 1, "another frame type, 2 x 1"},
        {sof({0x22}), 1, 1, 1, "one component: one block per MCU whatever its factors"},
        {sof({0x22, 0x01, 0x11}), 0, 0, 0, "a factor 0: the tags decide"},
        {sof({0x52, 0x11, 0x11}), 0, 0, 0, "a factor above 4: the tags decide"},
        {cut, 0, 0, 0, "segment cut short"},
        {{0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x0B, 8, 0, 16, 0, 16, 1, 1, 0x22, 0}, 0, 0, 0, "DHT is not a frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> exact(c.block);
        TifJpegHeaderInfo info;
        TifScanJpegHeader(exact.data(), uint32_t(exact.size()), &info);
        EXPECT_EQ(info.hasSof, c.hasSof);
        // When no frame was found the two factors are left unchecked; a caller should look at
        // hasSof first.
        if (c.hasSof) {
            EXPECT_EQ(info.mcuH, c.h);
            EXPECT_EQ(info.mcuV, c.v);
        }
    }
}

TEST_F(TifExtractTest, OldJpegRestartMarkersBetweenStrips) {
    OldJpegPage page;
    page.header = kHeaderNoDri;
    // Strips of 10.., 20.., 30.. and 40.. hex contain no FF, so none of them can be taken for
    // starting with a marker of its own.
    for (uint8_t k = 0; k < 4; ++k) page.strips.push_back(Filled(5, uint8_t(0x10 * (k + 1))));
    const std::string in = page.Write(dir);
    ASSERT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), 0);
    // The block holds the scan header, so the DRI segment goes in before it.
    const Bytes expected = Concat({kTables,
                                   kDri108,
                                   kSos,
                                   page.strips[0],
                                   {0xFF, 0xD0},
                                   page.strips[1],
                                   {0xFF, 0xD1},
                                   page.strips[2],
                                   {0xFF, 0xD2},
                                   page.strips[3],
                                   {0xFF, 0xD9}});
    EXPECT_EQ(ReadFileBytes(out()), expected);
}

TEST_F(TifExtractTest, OldJpegHeaderWithoutScanHeader) {
    OldJpegPage page;
    page.header = kTables;
    // The scan header opens strip 0 instead of ending the block. DRI can then simply follow the
    // block, and strip 0 is copied with its SOS in place.
    page.strips = {Concat({kSos, {1, 2}}), {3, 4}, {5}, {6}};
    const std::string in = page.Write(dir);
    ASSERT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), 0);
    const Bytes expected = Concat(
        {kTables, kDri108, page.strips[0], {0xFF, 0xD0, 3, 4, 0xFF, 0xD1, 5, 0xFF, 0xD2, 6}, {0xFF, 0xD9}});
    EXPECT_EQ(ReadFileBytes(out()), expected);
}

TEST_F(TifExtractTest, OldJpegMarkersCycleAfterD7) {
    OldJpegPage page;
    page.header = kHeaderNoDri;
    // Ten strips give nine markers, one more than the eight that JPEG has, so the last one shows
    // the wrap.
    for (int k = 0; k < 10; ++k) page.strips.push_back({uint8_t(k)});
    const std::string in = page.Write(dir);
    ASSERT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), 0);
    Bytes expected = Concat({kTables, kDri108, kSos, {0}});
    for (int k = 1; k < 10; ++k) {
        // The marker before strip k is D0 + (k - 1) mod 8: strip 8 gets D7 and strip 9 starts over
        // with D0.
        expected.insert(expected.end(), {0xFF, uint8_t(0xD0 + (k - 1) % 8), uint8_t(k)});
    }
    expected.insert(expected.end(), {0xFF, 0xD9});
    EXPECT_EQ(ReadFileBytes(out()), expected);
}

TEST_F(TifExtractTest, OldJpegStripStartingWithAMarker) {
    OldJpegPage page;
    page.header = kHeaderNoDri;
    // Strip 1 brings a restart marker with the wrong number, which is replaced and not doubled.
    // Strip 2 starts with FF 00, a stuffed data byte. Strip 3 is a lone FF with no second byte to
    // judge by, so it counts as data and gets a marker in front.
    page.strips = {{1, 2}, {0xFF, 0xD5, 3}, {0xFF, 0x00, 4}, {0xFF}};
    const std::string in = page.Write(dir);
    ASSERT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), 0);
    const Bytes expected = Concat({kTables,
                                   kDri108,
                                   kSos,
                                   {1, 2},
                                   {0xFF, 0xD0, 3},              // its own marker renumbered
                                   {0xFF, 0xD1, 0xFF, 0x00, 4},  // stuffed data is data: marker before it
                                   {0xFF, 0xD2, 0xFF},
                                   {0xFF, 0xD9}});
    EXPECT_EQ(ReadFileBytes(out()), expected);
}

TEST_F(TifExtractTest, OldJpegHeaderForms) {
    // This block has its own DRI with interval 7. It is kept as it stands, and no second DRI with
    // a computed interval is added.
    const Bytes withDri = {0xFF, 0xD8, 0xFF, 0xDD, 0x00, 0x04, 0x00, 0x07, 0xFF, 0xDA, 0x00, 0x02};
    // One byte after the SOS segment makes this header complete in the sense of the header scan.
    // Its strips are then joined with no DRI and no restart markers, and just the EOI is added.
    const Bytes complete = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x00};
    const Bytes s0 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, s1 = {4, 5};
    struct Case {
        OldJpegPage page;
        int32_t rc;
        Bytes expected;
        const char* why;
    };
    std::vector<Case> cases;
    {
        OldJpegPage p;
        p.header = withDri;
        p.strips = {s0, s1};
        cases.push_back(
            {p, 0, Concat({withDri, s0, {0xFF, 0xD0}, s1, {0xFF, 0xD9}}), "the header's own DRI"});
    }
    {
        OldJpegPage p;
        p.header = complete;
        p.strips = {s0, s1};
        cases.push_back({p, 0, Concat({complete, s0, s1, {0xFF, 0xD9}}), "complete header, strips lack it"});
    }
    {
        OldJpegPage p;
        p.header = complete;
        p.strips = {Concat({complete, s0}), s1};
        // The header block is now the opening bytes of strip 0, not a separate blob. It must come
        // out once: the expected stream equals that of the case before, where the header lay
        // apart.
        p.headerInFirstStrip = true;
        cases.push_back({p, 0, Concat({complete, s0, s1, {0xFF, 0xD9}}), "complete header inside strip 0"});
    }
    {
        OldJpegPage p;
        p.header = Concat({{0xFF, 0xD8}, s0});
        // Block and strip are the same bytes, so after the header nothing of the strip remains to
        // be copied. The output is that one stream plus EOI, without an inserted DRI.
        p.strips = {p.header};
        p.headerInFirstStrip = true;
        cases.push_back({p, 0, Concat({p.header, {0xFF, 0xD9}}), "one strip that is the whole stream"});
    }
    {
        OldJpegPage p;
        p.header = kHeaderNoDri;
        p.strips = {s0, s1};
        p.subsampling = {0, 2};
        cases.push_back({p, kTifErrRestart, {}, "subsampling 0"});
    }
    {
        OldJpegPage p;
        p.header = kHeaderNoDri;
        p.strips = {s0, s1};
        // With factors 1 x 1 an MCU is 8 pixels wide, which makes 1048576 / 8 = 131072 of them in
        // a row, above the 65535 that DRI can hold.
        p.width = 1u << 20;
        p.subsampling = {1, 1};
        cases.push_back({p, kTifErrRestart, {}, "interval too large for 16 bits"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::remove(out().c_str());
        const std::string in = c.page.Write(dir);
        EXPECT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(ReadFileBytes(out()), c.expected);
        }
    }
}

// An output path that cannot be created gives each writer's own code; no path at all is refused.
TEST_F(TifExtractTest, UncreatableOutputGivesTheWritersCode) {
    const Bytes s0 = {1, 2, 3};
    struct Case {
        uint16_t compression;
        int strips;
        const char* outPath;
        int32_t rc;
        const char* why;
    };
    // An empty path cannot be opened, so each code tells which writer tried. The two-strip page
    // fails on its strips before the path matters. The null path gives kTifErrCreate even for a
    // plain copy, whose own code would be kTifErrNoSource.
    const Case cases[] = {
        {1, 1, "", kTifErrNoSource, "a plain copy"},
        {7, 2, "", kTifErrNewJpeg, "compression 7 of two strips: refused before any file is made"},
        {6, 1, "", kTifErrCreate, "an old-style JPEG page"},
        {1, 1, nullptr, kTifErrCreate, "no output path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TiffBuilder b;
        int i = b.AddIfd();
        std::vector<int> blobs;
        for (int k = 0; k < c.strips; ++k) blobs.push_back(b.AddBlob(s0));
        b.Long(i, kTagImageWidth, {8})
            .Long(i, kTagImageLength, {8})
            .Short(i, kTagCompression, {c.compression})
            .BlobOffsets(i, kTagStripOffsets, blobs);
        b.Long(i, kTagStripByteCounts, std::vector<uint32_t>(size_t(c.strips), 3));
        // Without these two tags a compression 6 page is copied like an uncompressed one and would
        // return that writer's code instead of kTifErrCreate.
        if (c.compression == 6)
            b.RawToBlob(i, kTagJpegInterchangeFormat, kTifLong, 1, b.AddBlob(kHeaderNoDri))
                .Long(i, kTagJpegInterchangeFormatLength, {uint32_t(kHeaderNoDri.size())});
        const std::string in = Build(b);
        EXPECT_EQ(TifExtractPage(in.c_str(), c.outPath, 0), c.rc);
    }
}

TEST_F(TifExtractTest, OldJpegFallbacksAndFailures) {
    const Bytes s0 = {1, 2, 3};
    {
        TiffBuilder b;
        int i = b.AddIfd();
        int s = b.AddBlob(s0);
        b.Long(i, kTagImageWidth, {8})
            .Long(i, kTagImageLength, {8})
            .Short(i, kTagCompression, {6})
            .BlobOffsets(i, kTagStripOffsets, {s})
            .Long(i, kTagStripByteCounts, {3});
        const std::string in = Build(b);
        ASSERT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), 0);
        EXPECT_EQ(ReadFileBytes(out()), s0) << "no JPEGInterchangeFormat: a plain copy";
    }
    {
        TiffBuilder b;
        int i = b.AddIfd();
        int s = b.AddBlob(s0);
        b.Long(i, kTagImageWidth, {8})
            .Long(i, kTagImageLength, {8})
            .Short(i, kTagCompression, {6})
            .BlobOffsets(i, kTagStripOffsets, {s})
            .Long(i, kTagStripByteCounts, {3});
        // The header's offset lies far beyond the end of this small file. The block cannot be
        // loaded, and that must be found out before the output is created.
        b.Long(i, kTagJpegInterchangeFormat, {0x7FFFFF00}).Long(i, kTagJpegInterchangeFormatLength, {100});
        const std::string in = Build(b);
        std::remove(out().c_str());
        EXPECT_EQ(TifExtractPage(in.c_str(), out().c_str(), 0), kTifErrJpegHeader);
        EXPECT_FALSE(PathExists(out()));
    }
    {
        OldJpegPage p;
        p.header = kHeaderNoDri;
        p.strips = {s0};
        const std::string in = p.Write(dir);
        // The folder "missing" is not created, so the output cannot be either. Input and page are
        // sound, which leaves the path as the one cause of the error.
        const std::string target = dir.File("missing/out.jpg");
        EXPECT_EQ(TifExtractPage(in.c_str(), target.c_str(), 0), kTifErrCreate);
    }
    {
        // A read-only output left by an earlier run is replaced.
        OldJpegPage p;
        p.header = kHeaderNoDri;
        p.strips = {s0};
        const std::string in = p.Write(dir);
        const std::string target = dir.Write("ro.jpg", "old");
        // Takes the write permission from the file, so an ordinary user could not open it for
        // writing. The call must still succeed, and the old text must be gone from the result.
        chmod(target.c_str(), 0444);
        EXPECT_EQ(TifExtractPage(in.c_str(), target.c_str(), 0), 0);
        EXPECT_EQ(ReadFileBytes(target), Concat({kTables, kDri108, kSos, s0, {0xFF, 0xD9}}));
    }
}

// A frame header (SOF0 unless told) of three components for `width` x `height`.
Bytes FrameHeader(uint16_t width, uint16_t height, uint8_t marker = 0xC0) {
    return {0xFF,
            marker,
            0x00,
            0x11,
            8,
            uint8_t(height >> 8),
            uint8_t(height),
            uint8_t(width >> 8),
            uint8_t(width),
            3,
            1,
            0x22,
            0,
            2,
            0x11,
            1,
            3,
            0x11,
            1};
}

// The size an old-style JPEG page decodes to is its stream's frame, found as libjpeg reads
// the header: segments skipped by their lengths, fill bytes passed over, the search ending at
// the scan. The tags say 400 x 600 throughout.
TEST_F(TifExtractTest, OldJpegFrameSizeIsTheStreamsNotTheTags) {
    const Bytes soi = {0xFF, 0xD8};
    const Bytes sos = {0xFF, 0xDA, 0x00, 0x02};
    // An APP0 whose data looks like a frame of 16 x 16: skipped by its length.
    const Bytes app0 =
        Concat({{0xFF, 0xE0, 0x00, 0x10}, {0xFF, 0xC0, 0x00, 0x11, 8, 0, 16, 0, 16, 3, 1, 0x22, 0, 2}});
    const Bytes dht = {0xFF, 0xC4, 0x00, 0x06, 0x00, 0x01, 0x02, 0x30};  // C4 is no frame
    const Bytes frame = FrameHeader(400, 560);
    const Bytes data = {1, 2, 3};
    struct Case {
        Bytes header;
        bool found;
        uint32_t width, height;
        const char* why;
        // The default is plain data. Cases whose frame lies in the block, or is not to be found at
        // all, leave it out; those that continue into strip 0 give their own.
        Bytes strip = {1, 2, 3};
    };
    // Strip 0 is searched only when the block ends before a scan header; after an SOS it is image
    // data. Seven bytes of the frame stop between height and width, so no size may be reported
    // from them. Ten bytes of the APP0 hold 6 of its 14 data bytes, and the other 8 must be
    // skipped at the start of strip 0.
    const Case cases[] = {
        {Concat({soi, app0, dht, frame, sos}), true, 400, 560, "after an APP0 and a DHT"},
        {Concat({soi, {0xFF}, FrameHeader(400, 560, 0xC2), sos}), true, 400, 560, "progressive, a fill byte"},
        {Concat({soi, FrameHeader(640, 480, 0xC1), sos}), true, 640, 480, "extended sequential"},
        {Concat({soi, frame}), true, 400, 560, "a block that ends with the frame"},
        {Concat({soi, dht, sos, frame}), false, 0, 0, "a frame after the scan is not read"},
        {Concat({soi, FrameHeader(400, 0), sos}), false, 0, 0, "lines given later (DNL): unknown"},
        {Concat({soi, Bytes(frame.begin(), frame.begin() + 7)}), false, 0, 0, "the block ends in the frame"},
        {Concat({soi, {0x12, 0x34}, frame}), false, 0, 0, "no marker where one must be"},
        {Concat({soi, {0xFF, 0xE1, 0x00, 0x01}, frame}), false, 0, 0, "a length below its own two bytes"},
        {Concat({soi, dht}), true, 400, 560, "a block without its frame: it opens strip 0",
         Concat({frame, sos, data})},
        {Concat({soi, Bytes(app0.begin(), app0.begin() + 10)}), true, 400, 560,
         "the APP0 runs on into strip 0", Concat({Bytes(app0.begin() + 10, app0.end()), frame, sos, data})},
        {Concat({soi, dht, sos}), false, 0, 0, "a block with its scan and no frame: strip 0 is data",
         Concat({frame, data})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OldJpegPage p;
        p.header = c.header;
        p.strips = {c.strip};
        p.width = 400;
        // The tags give 600 rows and the usual frame 560, so a size taken from the tags would show
        // up in the height even where the widths agree.
        p.length = 600;
        p.rps = 600;
        TifReader r;
        ASSERT_EQ(TifOpenChain(&r, p.Write(dir).c_str()), 0);
        // The frame search works on the page the reader holds, so IFD 0 has to be decoded before
        // it is asked for.
        TifDecodeIfd(&r, TifIfdAt(&r, 0), false);
        // Neither value starts at 0, so the zeros expected of the failing cases must have been
        // written by the call.
        uint32_t w = 1, h = 1;
        EXPECT_EQ(TifOldJpegFrameSize(&r, &w, &h), c.found);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        TifClose(&r);
    }
}

// Without a JPEGInterchangeFormat block the stream is the strips copied as they are: the frame
// is the one the first strip begins with.
TEST_F(TifExtractTest, OldJpegFrameSizeOfAStreamInItsStrips) {
    const Bytes stream = Concat({{0xFF, 0xD8}, FrameHeader(400, 560), {0xFF, 0xDA, 0x00, 0x02, 1, 2}});
    TiffBuilder b;
    const int i = b.AddIfd();
    const int s = b.AddBlob(stream);
    b.Long(i, kTagImageWidth, {400}).Long(i, kTagImageLength, {600}).Short(i, kTagCompression, {6});
    // One strip covers the whole stream, SOI included, and no JPEG header tag is set. The search
    // has to start at the strip's first byte, and again finds 560 rows where the tag says 600.
    b.BlobOffsets(i, kTagStripOffsets, {s}).Long(i, kTagStripByteCounts, {uint32_t(stream.size())});
    TifReader r;
    ASSERT_EQ(TifOpenChain(&r, Build(b).c_str()), 0);
    TifDecodeIfd(&r, TifIfdAt(&r, 0), false);
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(TifOldJpegFrameSize(&r, &w, &h));
    EXPECT_EQ(w, 400u);
    EXPECT_EQ(h, 560u);
    TifClose(&r);
}

}  // namespace
