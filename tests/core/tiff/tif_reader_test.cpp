// File structure: header, byte orders, the IFD chain and the positioned reads.
#include "core/tiff/tif_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/core/tiff/tif_test_util.h"

namespace {

using tiftest::OpenFile;
using tiftest::OrderName;

constexpr TiffBuilder::ByteOrder kOrders[] = {TiffBuilder::kLittleEndian, TiffBuilder::kBigEndian};

// Builds the 8 header bytes: mark, 16-bit version, 32-bit IFD offset. `big` sets the layout of the
// numbers alone and is independent of the mark, so a header can contradict itself: version 42
// written big is 00 2A, which an "II" reader takes as 0x2A00.
std::vector<uint8_t> Header(const char* bom, uint16_t version, uint32_t offset, bool big) {
    std::vector<uint8_t> b = {uint8_t(bom[0]), uint8_t(bom[1])};
    auto put16 = [&](uint16_t v) {
        if (big)
            b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)});
        else
            b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
    };
    put16(version);
    if (big)
        b.insert(b.end(),
                 {uint8_t(offset >> 24), uint8_t(offset >> 16), uint8_t(offset >> 8), uint8_t(offset)});
    else
        b.insert(b.end(),
                 {uint8_t(offset), uint8_t(offset >> 8), uint8_t(offset >> 16), uint8_t(offset >> 24)});
    return b;
}

TEST(TifOpenTest, HeaderCases) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t rc;         // any version taken (the reader's default, the library's answers)
        int32_t classicRc;  // version 42 alone (the program)
        int32_t order;
        int32_t version;
        const char* why;
    };
    // Where the default open fails, order and version are left at 0 in the table and are not
    // compared. The seven-byte row is one byte short of a header and so fixes the minimum length.
    const Case cases[] = {
        {Header("II", 42, 8, false), 0, 0, kTifOrderIntel, 42, "Intel order"},
        {Header("MM", 42, 8, true), 0, 0, kTifOrderMotorola, 42,
         "Motorola order: version swapped to host order"},
        {Header("MM", 42, 0, true), 0, 0, kTifOrderMotorola, 42, "offset 0 accepted (no page)"},
        {Header("II", 43, 8, false), 0, kTifErrVersion, kTifOrderIntel, 43,
         "BigTIFF's version: read as classic"},
        {Header("MM", 43, 8, true), 0, kTifErrVersion, kTifOrderMotorola, 43,
         "BigTIFF's version, Motorola order"},
        {Header("II", 0, 8, false), 0, kTifErrVersion, kTifOrderIntel, 0, "version 0"},
        {Header("II", 41, 8, false), 0, kTifErrVersion, kTifOrderIntel, 41, "version 41"},
        {Header("MM", 0x1234, 0, true), 0, kTifErrVersion, kTifOrderMotorola, 0x1234,
         "version taken as a 16-bit word, offset 0 accepted"},
        {Header("II", 42, 8, true), 0, kTifErrVersion, kTifOrderIntel, 0x2A00,
         "Intel mark over Motorola words (0x2A00)"},
        {Header("IM", 42, 8, false), kTifErrByteOrder, kTifErrByteOrder, 0, 0, "mixed byte-order mark"},
        {Header("BM", 42, 8, false), kTifErrByteOrder, kTifErrByteOrder, 0, 0, "a BMP file"},
        {{'I', 'I', 42, 0, 8, 0, 0}, kTifErrRead, kTifErrRead, 0, 0, "seven bytes"},
        {{}, kTifErrRead, kTifErrRead, 0, 0, "empty file"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OpenFile f(dir, c.bytes);
        // OpenFile has already opened the file under the default version rule, and its code is
        // compared before the reader's fields are looked at.
        ASSERT_EQ(f.rc, c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(f.reader.order, c.order);
            EXPECT_EQ(f.reader.version, c.version);
            EXPECT_STREQ(f.reader.byteOrder, c.order == kTifOrderMotorola ? "MM" : "II");
            EXPECT_GE(f.reader.fd, 0);
        } else {
            EXPECT_EQ(f.reader.fd, -1) << "a failed open leaves no handle open";
        }
        // The same file is opened a second time with a separate reader, so the strict rule is
        // tested without disturbing the first one.
        TifReader classic;
        EXPECT_EQ(TifOpen(&classic, f.path.c_str(), TifVersionRule::kClassicOnly), c.classicRc);
        if (c.classicRc != 0) {
            EXPECT_EQ(classic.fd, -1) << "a refused version leaves no handle open";
        }
        TifClose(&classic);
    }
}

// Four different bytes make a missing or doubled swap visible: the Motorola file read without
// swapping would give 0x04030201.
TEST(TifOpenTest, FirstOffsetInHostOrder) {
    TempDir dir;
    OpenFile le(dir, Header("II", 42, 0x01020304, false), "le.tif");
    OpenFile be(dir, Header("MM", 42, 0x01020304, true), "be.tif");
    EXPECT_EQ(le.reader.firstIfdOffset, 0x01020304u);
    EXPECT_EQ(be.reader.firstIfdOffset, 0x01020304u);
}

// One reader is used for all attempts, so a failed open must leave it fit for the next. On POSIX
// systems open() accepts a folder for reading, so the folder case needs a check of its own in
// TifOpen.
TEST(TifOpenTest, PathsThatCannotBeOpened) {
    TempDir dir;
    TifReader r;
    EXPECT_EQ(TifOpen(&r, nullptr), kTifErrOpen);
    EXPECT_EQ(TifOpen(&r, ""), kTifErrOpen);
    EXPECT_EQ(TifOpen(&r, dir.File("missing.tif").c_str()), kTifErrOpen);
    EXPECT_EQ(TifOpen(&r, dir.path().c_str()), kTifErrOpen) << "a folder is not a file";
    EXPECT_EQ(TifClose(&r), 0);
    EXPECT_EQ(TifClose(&r), 0) << "closing twice is harmless";
}

TEST(TifOpenTest, EmptyFileWrittenByTheBuilder) {
    // The builder writes an empty vector (a file truncated to nothing) without handing
    // fwrite a null pointer; the reader then finds no header.
    TempDir dir;
    const std::string path = dir.File("empty.tif");
    ASSERT_TRUE(TiffBuilder::WriteBytes(path, {}));
    EXPECT_TRUE(tiftest::ReadFileBytes(path).empty());
    TifReader r;
    // The code is the read error and not the open error: the file exists and opens, but its 8
    // header bytes are missing.
    EXPECT_EQ(TifOpen(&r, path.c_str()), kTifErrRead);
    TifClose(&r);
}

TEST(TifOpenTest, UnicodePath) {
    TempDir dir;
    TiffBuilder b;
    b.AddPage({});
    // The name mixes multi-byte characters with a space, so the path has to reach the system call
    // byte for byte.
    const std::string path = dir.File("ページ 1.tif");
    ASSERT_TRUE(b.WriteTo(path));
    TifReader r;
    EXPECT_EQ(TifOpen(&r, path.c_str()), 0);
    EXPECT_EQ(TifReadIfdChain(&r), 0);
    TifClose(&r);
}

TEST(TifChainTest, OneIfdOfNEntries) {
    for (auto order : kOrders) {
        SCOPED_TRACE(OrderName(order));
        TiffBuilder b(order);
        int ifd = b.AddIfd();
        b.Short(ifd, kTagImageWidth, {10})
            .Short(ifd, kTagImageLength, {20})
            .Short(ifd, kTagBitsPerSample, {1})
            .Short(ifd, kTagCompression, {1});
        TempDir dir;
        OpenFile f(dir, b.Build());
        ASSERT_EQ(f.rc, 0);
        EXPECT_EQ(f.reader.firstIfdOffset, 8u);
        ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
        EXPECT_EQ(f.reader.ifdCount, 1);
        TifIfd* got = TifIfdAt(&f.reader, 0);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->count, 4);
        EXPECT_EQ(got->next, 0u);
        EXPECT_EQ(got->offset, 8u);
        // Entries keep their file order, so index 1 is ImageLength, tag 257. Its value must be 20
        // in both byte orders, although a Motorola SHORT sits in the first two bytes of the value
        // field.
        EXPECT_EQ(got->Entries()[1].tag, 257);
        EXPECT_EQ(got->Entries()[1].type, kTifShort);
        EXPECT_EQ(got->Entries()[1].count, 1u);
        EXPECT_EQ(got->Entries()[1].value, 20u);
        // Both neighbours of the single valid index give null instead of reading outside the
        // table.
        EXPECT_EQ(TifIfdAt(&f.reader, 1), nullptr);
        EXPECT_EQ(TifIfdAt(&f.reader, -1), nullptr);
    }
}

// Chains built from n pages, then bent: the expected IFD count and chain result.
TEST(TifChainTest, ChainShapes) {
    // `bend` damages the builder after its pages were added and before the file is built. `count`
    // is the number of IFDs kept, which may be above 0 even though the chain is broken.
    struct Case {
        int pages;
        void (*bend)(TiffBuilder&);
        int32_t rc;
        int32_t count;
        const char* why;
    };
    // A bad first IFD gives kTifErrNoIfd; a bad later one ends the chain with code 0 and the IFDs
    // read so far. In the last row 5000 entries of 12 bytes would need 60000 bytes, so the second
    // IFD is dropped and 1 remains.
    const Case cases[] = {
        {3, [](TiffBuilder&) {}, 0, 3, "plain three-page chain"},
        {0, [](TiffBuilder& b) { b.SetFirstIfdRaw(0); }, kTifErrNoIfd, 0, "first offset 0"},
        {1, [](TiffBuilder& b) { b.SetFirstIfdRaw(0x7FFFFFF0); }, kTifErrNoIfd, 0,
         "first offset past the end"},
        {1, [](TiffBuilder& b) { b.SetEntryCountRaw(0, 0); }, kTifErrNoIfd, 0, "first IFD has count 0"},
        {1, [](TiffBuilder& b) { b.SetEntryCountRaw(0, 0x8000); }, kTifErrNoIfd, 0,
         "count 0x8000 is negative"},
        {3, [](TiffBuilder& b) { b.SetNextRaw(1, 0x7FFFFF00); }, 0, 2, "third offset past the end"},
        {3, [](TiffBuilder& b) { b.SetEntryCountRaw(2, 0); }, 0, 2, "empty third IFD ends the chain"},
        {1, [](TiffBuilder& b) { b.Link(0, 0); }, 0, 1, "an IFD pointing to itself"},
        {3, [](TiffBuilder& b) { b.Link(2, 0); }, 0, 3, "last IFD back to the first"},
        {3, [](TiffBuilder& b) { b.Link(2, 1); }, 0, 3, "last IFD back to the second"},
        {3, [](TiffBuilder& b) { b.SetEntryCountRaw(1, 5000); }, 0, 1,
         "entries run past the end of the file"},
    };
    for (auto order : kOrders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(OrderName(order)) + ": " + c.why);
            TiffBuilder b(order);
            for (int i = 0; i < c.pages; ++i) {
                b.AddPage({});
            }
            c.bend(b);
            TempDir dir;
            OpenFile f(dir, b.Build());
            ASSERT_EQ(f.rc, 0);
            EXPECT_EQ(TifReadIfdChain(&f.reader), c.rc);
            EXPECT_EQ(f.reader.ifdCount, c.count);
        }
    }
}

// Reading a single IFD reports the exact failure, which the chain reader turns into kTifErrNoIfd
// when it happens on the first one.
TEST(TifChainTest, SingleIfdReadCodes) {
    TiffBuilder b;
    b.AddPage({});
    b.SetEntryCountRaw(0, 0);
    TempDir dir;
    OpenFile f(dir, b.Build());
    // A pointer that is neither null nor usable: finding null afterwards proves that the failed
    // call cleared it. It must not be followed.
    TifIfd* ifd = reinterpret_cast<TifIfd*>(1);
    EXPECT_EQ(TifReadIfd(&f.reader, 8, &ifd), kTifErrEmptyIfd);
    EXPECT_EQ(ifd, nullptr);
    EXPECT_EQ(TifReadIfd(&f.reader, 1u << 30, &ifd), kTifErrRead) << "count word past the end";
    // With the largest offset, adding the 2 bytes of the count word wraps in 32 bits, so a
    // careless bounds check would see a small number.
    EXPECT_EQ(TifReadIfd(&f.reader, 0xFFFFFFFFu, &ifd), kTifErrRead);
}

// IFDs that overlap one another would let a small file make the reader hold far more
// directory bytes than it has; all IFDs together may not take more than the file's size.
TEST(TifChainTest, OverlappingIfdsStayBounded) {
    std::vector<uint8_t> bytes = Header("II", 42, 8, false);
    // The zero fill matters: it supplies the upper bytes of the next offset at 3610 and a next
    // offset of 0 for the second IFD.
    bytes.resize(3700, 0);
    // IFD at 8 with 300 entries whose tags are all 300, chained to offset 10: read from
    // there, the first entry's tag is another count of 300 and a second IFD overlapping the first.
    bytes[8] = 0x2C;
    // The two bytes read as 0x012C, which is 300, in Intel order. The entries fill bytes 10 to
    // 3609 and the next offset follows at 3610.
    bytes[9] = 0x01;
    for (size_t e = 0; e < 300; ++e) {
        uint8_t* p = &bytes[10 + 12 * e];
        p[0] = 0x2C;
        p[1] = 0x01;
        p[2] = 3;
        p[3] = 0;
        p[4] = 1;
    }
    bytes[3610] = 10;
    TempDir dir;
    OpenFile f(dir, bytes);
    ASSERT_EQ(f.rc, 0);
    EXPECT_EQ(TifReadIfdChain(&f.reader), 0);
    // An IFD of 300 entries takes 2 + 3600 + 4 = 3606 bytes. The second would end at 3616, inside
    // the file, so no check on its own extent refuses it; both together need 7212 bytes, more than
    // the 3700 there are.
    EXPECT_EQ(f.reader.ifdCount, 1);
    EXPECT_LE(f.reader.ifdBytes, f.reader.fileSize);
}

TEST(TifChainTest, MotorolaValueConversion) {
    struct Case {
        uint16_t type;
        uint32_t count;
        std::vector<uint8_t> fileBytes;
        uint32_t value;
        const char* why;
    };
    // Type and count decide how the value field is swapped. A single SHORT 01 00 becomes 0x0100 =
    // 256; two SHORTs are swapped as one 32-bit word, which leaves the first in the high half.
    // Code that takes such a pair apart has to allow for that.
    const Case cases[] = {
        {kTifShort, 1, {0x01, 0x00}, 256, "a single SHORT is swapped as 16 bits"},
        {kTifLong, 1, {0x01, 0x00, 0x00, 0x00}, 16777216, "a LONG is swapped as 32 bits"},
        {kTifShort, 2, {0x00, 0x02, 0x00, 0x01}, 0x00020001, "two SHORTs: the first ends in the high half"},
        {kTifAscii, 4, {'a', 'b', 'c', 0}, 0x61626300, "inline text is reversed as a word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TiffBuilder b(TiffBuilder::kBigEndian);
        int ifd = b.AddIfd();
        b.Bytes(ifd, 700, c.type, c.count, c.fileBytes);
        TempDir dir;
        OpenFile f(dir, b.Build());
        ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
        const TifEntry& e = TifIfdAt(&f.reader, 0)->Entries()[0];
        EXPECT_EQ(e.tag, 700);
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.count, c.count);
        EXPECT_EQ(e.value, c.value);
        // The file order of the four bytes is recovered from the converted word.
        TifField field{e.type, e.count, e.value};
        uint8_t raw[4];
        // Inline text and bytes need the file order again, so the swap is undone according to the
        // field's type and count and the reader's byte order.
        TifInlineBytes(&f.reader, &field, raw);
        // A single SHORT supplies two of the four bytes, so the comparison stops at the bytes that
        // were given.
        for (size_t i = 0; i < c.fileBytes.size(); ++i) EXPECT_EQ(raw[i], c.fileBytes[i]) << i;
    }
}

TEST(TifChainTest, IntelTwoShortsKeepFirstInLowHalf) {
    TiffBuilder b;
    int ifd = b.AddIfd();
    b.Short(ifd, kTagPageNumber, {2, 1});
    TempDir dir;
    OpenFile f(dir, b.Build());
    ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
    // The first SHORT, 2, is in the low half and the second, 1, in the high half, the opposite of
    // Motorola order. The page number rule depends on this difference.
    EXPECT_EQ(TifIfdAt(&f.reader, 0)->Entries()[0].value, 0x00010002u);
}

// The file holds the bytes 1 to 10, so the byte at offset k is k + 1 and a read from a wrong
// position shows in its value.
class TifReadFnTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.Write("ten.bin", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 10));
        fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
    }
    // This also runs when the open in SetUp failed; closing -1 then just returns an error.
    void TearDown() override { close(fd); }
    TempDir dir;
    std::string path;
    int fd = -1;
};

// The arguments after the buffer are the file offset and the length. A full read returns its
// length, here 4, and a partial one is an error rather than a smaller count. A bad descriptor
// fails at the seek, before any read.
TEST_F(TifReadFnTest, ByteReadsCountOnlyWhenAllArrived) {
    uint8_t buf[16] = {};
    EXPECT_EQ(TifReadBytes(fd, buf, 2, 4), 4);
    EXPECT_EQ(buf[0], 3);
    EXPECT_EQ(TifReadBytes(fd, buf, 8, 4), kTifErrRead) << "two of four bytes";
    EXPECT_EQ(TifReadBytes(fd, buf, 10, 4), kTifErrRead) << "no byte at the end of the file";
    EXPECT_EQ(TifReadBytes(fd, buf, 100, 8), kTifErrRead) << "0-byte read past the end is not a success";
    EXPECT_EQ(TifReadBytes(-1, buf, 0, 4), kTifErrSeek);
}

// Counts are in elements and success is 0, unlike the byte read. Nothing is swapped: the bytes 01
// 02 come out as 0x0201 on a little-endian host, and conversion is left to the caller. Two LONGs
// at offset 4 would need 8 bytes where 6 are left.
TEST_F(TifReadFnTest, ShortAndLongReadsKeepFileBytes) {
    uint16_t s[2];
    uint32_t l[2];
    ASSERT_EQ(TifReadShorts(fd, s, 0, 2), 0);
    EXPECT_EQ(s[0], 0x0201);
    EXPECT_EQ(s[1], 0x0403);
    ASSERT_EQ(TifReadLongs(fd, l, 2, 2), 0);
    EXPECT_EQ(l[0], 0x06050403u);
    EXPECT_EQ(l[1], 0x0A090807u);
    EXPECT_EQ(TifReadLongs(fd, l, 4, 2), kTifErrRead);
    EXPECT_EQ(TifReadShorts(fd, s, 9, 1), kTifErrRead);
}

TEST(TifSwapTest, Swaps) {
    EXPECT_EQ(TifSwap16(0x1234), 0x3412u);
    EXPECT_EQ(TifSwap16(0xFF00), 0x00FFu);
    EXPECT_EQ(TifSwap32(0x12345678u), 0x78563412u);
    EXPECT_EQ(TifSwap32(0x000000FFu), 0xFF000000u);
}

TEST(TifTypeSizeTest, SizesByType) {
    // The index is the type number. Types 0, 13 and 14 lie outside the twelve of classic TIFF and
    // count as 1 byte an element, so an unknown type still has a nonzero size.
    const uint32_t expected[] = {1, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 1, 1};
    for (uint32_t type = 0; type < 15; ++type) {
        SCOPED_TRACE(type);
        TifField f{type, 3, 0};
        EXPECT_EQ(TifTypeSize(&f), expected[type]);
        EXPECT_EQ(TifFieldSize(&f), int32_t(3 * expected[type]));
    }
    // 8 x (2^32 - 1) is far above 32 bits and would wrap to -8 as a signed number, which passes
    // any check for "too large". The saturated size fails such checks instead.
    TifField huge{kTifDouble, 0xFFFFFFFFu, 0};
    EXPECT_EQ(TifFieldSize(&huge), INT32_MAX) << "a huge count saturates instead of wrapping";
}

}  // namespace
