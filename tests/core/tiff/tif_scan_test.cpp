// The fast scanner: its own rules, its reusable buffer, and agreement with the full reader.
#include "core/tiff/tif_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/core/tiff/tif_test_util.h"

namespace {

using tiftest::OrderName;
using tiftest::ReadFull;
using tiftest::Records;
using tiftest::Scan;

// Both byte orders, so a test that loops over them covers the swapped and the unswapped reading of
// the same content.
constexpr TiffBuilder::ByteOrder kOrders[] = {TiffBuilder::kLittleEndian, TiffBuilder::kBigEndian};

// Builds the file under the test's TempDir and returns its path. A failed write is a non-fatal
// EXPECT, so the path still comes back and the calling test goes on to scan it.
std::string Write(TempDir& dir, TiffBuilder& b, const char* name) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

TEST(TifScanTest, DamagedLaterIfdKeepsPagesBefore) {
    for (auto order : kOrders) {
        SCOPED_TRACE(OrderName(order));
        TiffBuilder b(order);
        for (int k = 0; k < 5; ++k) b.AddPage({});
        // Indexes count from 0, so breaking the link after IFD 2 leaves IFDs 0, 1 and 2 reachable:
        // three pages and a result of 0, although five were added.
        b.SetNextRaw(2, 0x7FFFFF00);  // the fourth IFD lies past the end of the file
        TempDir dir;
        auto r = Scan(Write(dir, b, "five.tif"));
        EXPECT_EQ(r.rc, 0);
        ASSERT_EQ(r.pages.size(), 3u);
        // The page total in each record counts the pages reached, not the five that were written.
        for (const PageRecord& p : r.pages) EXPECT_EQ(p.pagesInFile, 3);
    }
}

TEST(TifScanTest, FirstIfdFailures) {
    struct Case {
        // A plain function pointer is enough because the lambdas below capture nothing; each
        // changes the builder it is given.
        void (*bend)(TiffBuilder&);
        int32_t rc;
        const char* why;
    };
    // A bad offset is an error here, unlike in a later link: with no page read before it there is
    // nothing to keep. An offset of 0 is the one case in this table that ends normally with an
    // empty list.
    const Case cases[] = {
        {[](TiffBuilder& b) { b.SetFirstIfdRaw(0); }, 0, "first offset 0: no page, no error"},
        {[](TiffBuilder& b) { b.SetFirstIfdRaw(0x7FFFFF00); }, kTifErrRead, "first IFD past the end"},
        {[](TiffBuilder& b) { b.SetEntryCountRaw(0, 0); }, kTifErrEmptyIfd, "first IFD empty"},
        {[](TiffBuilder& b) { b.SetByteOrderMark('X', 'X'); }, kTifErrByteOrder, "not TIFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TiffBuilder b;
        b.AddPage({});
        // The page must exist before this call, since one case patches the entry count of IFD 0,
        // and the change must be in place before the file is written.
        c.bend(b);
        TempDir dir;
        auto r = Scan(Write(dir, b, "f.tif"));
        EXPECT_EQ(r.rc, c.rc);
        EXPECT_TRUE(r.pages.empty());
    }
}

TEST(TifScanTest, LoopsEndAtTheFirstRepeat) {
    struct Case {
        int pages;
        int from, to;
        size_t expected;
    };
    // The last IFD links to itself, to the first page, or to the page just before it. A visited
    // IFD ends the walk without an error, so the expected count equals the number of IFDs: the
    // chain 0, 1, 2, 3, 2 gives 4 pages.
    for (const Case& c : {Case{1, 0, 0, 1}, Case{3, 2, 0, 3}, Case{4, 3, 2, 4}}) {
        SCOPED_TRACE(c.pages);
        TiffBuilder b(TiffBuilder::kBigEndian);
        for (int k = 0; k < c.pages; ++k) b.AddPage({});
        b.Link(c.from, c.to);
        TempDir dir;
        auto r = Scan(Write(dir, b, "loop.tif"));
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.pages.size(), c.expected);
    }
}

TEST(TifScanTest, ScannerSpecificFields) {
    TiffBuilder b;
    TiffBuilder::Page p;
    p.width = 10;
    p.height = 3;
    p.bitsPerSample = 8;
    p.samplesPerPixel = 3;
    p.photometric = 2;
    // One row per strip and a height of 3 give three strips, which the full reader reports as 3
    // and the scanner as a fixed 1.
    p.rowsPerStrip = 1;
    b.AddPage(p);
    // The second IFD has tile offsets and no strip tags, so the full reader marks it as tiled
    // while the scanner leaves the flag at 0.
    int tiled = b.AddIfd();
    b.Long(tiled, kTagImageWidth, {32})
        .Long(tiled, kTagImageLength, {32})
        .Long(tiled, kTagTileOffsets, {8, 9, 10, 11});
    TempDir dir;
    const std::string path = Write(dir, b, "rgb.tif");
    auto s = Scan(path);
    auto f = ReadFull(path);
    ASSERT_EQ(s.rc, 0);
    ASSERT_EQ(f.rc, 0);
    EXPECT_EQ(s.pages[0].photometric, 2);
    EXPECT_EQ(f.pages[0].photometric, 0);
    EXPECT_EQ(s.pages[0].stripCount, 1) << "StripOffsets is not read";
    EXPECT_EQ(f.pages[0].stripCount, 3);
    EXPECT_EQ(s.pages[1].tiled, 0);
    EXPECT_EQ(f.pages[1].tiled, 1);
    EXPECT_EQ(s.pages[0].path, path.c_str());
}

TEST(TifScanTest, DataBytesSumEveryValue) {
    TiffBuilder b(TiffBuilder::kBigEndian);
    int i = b.AddIfd();
    // The values add up to 55. StripOffsets below holds a single value, so the page has one strip
    // and the full reader counts just the first entry, 1.
    std::vector<uint16_t> counts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    b.Long(i, kTagImageWidth, {8})
        .Long(i, kTagImageLength, {8})
        .Short(i, kTagStripOffsets, {8})
        .Short(i, kTagStripByteCounts, counts);
    // Without StripByteCounts both readers work out the size: 100 pixels of 8 bits make 100 bytes
    // a row, times 50 rows is 5000.
    int j = b.AddIfd();
    b.Long(j, kTagImageWidth, {100}).Long(j, kTagImageLength, {50}).Short(j, kTagBitsPerSample, {8});
    TempDir dir;
    const std::string path = Write(dir, b, "ten.tif");
    auto s = Scan(path);
    auto f = ReadFull(path);
    ASSERT_EQ(s.pages.size(), 2u);
    EXPECT_EQ(s.pages[0].dataBytes, 55u) << "all ten values";
    EXPECT_EQ(f.pages[0].dataBytes, 1u) << "the full reader: the first strip-count values";
    EXPECT_EQ(s.pages[1].dataBytes, 5000u) << "no StripByteCounts: the unpacked size";
    EXPECT_EQ(f.pages[1].dataBytes, 5000u);
}

TEST(TifScanTest, FirstRecordIsCurrentAfterOrdering) {
    TiffBuilder b;
    // The pages are written in reverse: the first IFD has width 101 and page number 1, the second
    // has width 100 and page number 0. Ordering must swap them.
    for (uint16_t n : {1, 0}) {
        TiffBuilder::Page p;
        p.width = 100 + n;
        int i = b.AddPage(p);
        b.Short(i, kTagPageNumber, {n, 2});
    }
    TempDir dir;
    const std::string path = Write(dir, b, "o.tif");
    ScanBuffer buf;
    ASSERT_EQ(ScanBufferInit(&buf), 0);
    CItemList list;
    ASSERT_EQ(TifScanPages(&buf, path.c_str(), &list), 0);
    ASSERT_NE(list.pItem, nullptr);
    EXPECT_EQ(list.ItemAs<PageRecord>()->width, 100);
    // pageIndex keeps the position in the IFD chain, so the record that now comes first still says
    // 1.
    EXPECT_EQ(list.ItemAs<PageRecord>()->pageIndex, 1);
    EXPECT_EQ(list.Next(), 0) << "the walk goes on with the second record";
    EXPECT_EQ(list.ItemAs<PageRecord>()->width, 101);
    ScanBufferFree(&buf);
}

TEST(ScanBufferTest, GrowsAndIsReused) {
    ScanBuffer buf;
    ASSERT_EQ(ScanBufferInit(&buf), 0);
    EXPECT_EQ(buf.capacity, 1024);
    TempDir dir;
    TiffBuilder big;
    // 2000 LONG values need 8000 bytes, more than the initial 1024, so the scan must enlarge the
    // block; the capacity becomes exactly the size needed.
    int i = big.AddIfd();
    big.Long(i, kTagImageWidth, {8})
        .Long(i, kTagImageLength, {2000})
        .Long(i, kTagStripByteCounts, std::vector<uint32_t>(2000, 1));
    TiffBuilder small;
    // Ten LONG values need 40 bytes and fit in the enlarged block. Their sum of 30 also shows that
    // values left over from the big file are not counted.
    int j = small.AddIfd();
    small.Long(j, kTagImageWidth, {8})
        .Long(j, kTagImageLength, {10})
        .Long(j, kTagStripByteCounts, std::vector<uint32_t>(10, 3));
    const std::string bigPath = Write(dir, big, "big.tif");
    const std::string smallPath = Write(dir, small, "small.tif");
    CItemList a, c;
    ASSERT_EQ(TifScanPages(&buf, bigPath.c_str(), &a), 0);
    EXPECT_EQ(buf.capacity, 8000);
    EXPECT_EQ(a.ItemAs<PageRecord>()->dataBytes, 2000u);
    // Taken between the two scans, so that comparing it afterwards detects a reallocation that the
    // capacity alone would not reveal.
    uint8_t* block = buf.data;
    ASSERT_EQ(TifScanPages(&buf, smallPath.c_str(), &c), 0);
    EXPECT_EQ(buf.data, block) << "the block is reused";
    EXPECT_EQ(buf.capacity, 8000);
    EXPECT_EQ(c.ItemAs<PageRecord>()->dataBytes, 30u);
    ScanBufferFree(&buf);
    EXPECT_EQ(buf.data, nullptr);
    EXPECT_EQ(buf.capacity, 0);
}

TEST(ScanBufferTest, ReserveRules) {
    ScanBuffer buf;
    ASSERT_EQ(ScanBufferInit(&buf), 0);
    // A non-null start value makes the check below meaningful: the refused call has to clear the
    // pointer itself.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(ScanBufferReserve(&buf, 2, 10, &out), -1);
    EXPECT_EQ(out, nullptr);
    // 1000 is below the capacity of 1024, so the existing block is handed out and the capacity
    // stays.
    ASSERT_EQ(ScanBufferReserve(&buf, 1, 1000, &out), 0);
    EXPECT_EQ(out, buf.data);
    EXPECT_EQ(buf.capacity, 1024);
    ASSERT_EQ(ScanBufferReserve(&buf, 1, 1024, &out), 0) << "a size equal to the capacity gets a new block";
    EXPECT_EQ(buf.capacity, 1024);
    // Growth goes to the requested size, without rounding up or doubling.
    ASSERT_EQ(ScanBufferReserve(&buf, 1, 5000, &out), 0);
    EXPECT_EQ(buf.capacity, 5000);
    ScanBufferFree(&buf);
    // After a free (as after a failed allocation) the block is null: reserving again must
    // not free it a second time.
    ASSERT_EQ(ScanBufferReserve(&buf, 1, 16, &out), 0);
    EXPECT_NE(out, nullptr);
    ScanBufferFree(&buf);
    // Freeing a buffer that is already free must do no harm, so cleanup code may run twice.
    ScanBufferFree(&buf);
}

TEST(TifScanTest, NullArguments) {
    TiffBuilder b;
    b.AddPage({});
    TempDir dir;
    const std::string path = Write(dir, b, "n.tif");
    CItemList list;
    // With no buffer the StripByteCounts values are not used and the scan still succeeds, falling
    // back to a computed size.
    EXPECT_EQ(TifScanPages(nullptr, path.c_str(), &list), 0) << "no buffer: byte counts are made up";
    EXPECT_EQ(list.ItemAs<PageRecord>()->dataBytes, 32u) << "the unpacked size: 8 rows of 4 bytes";
    ScanBuffer buf;
    ASSERT_EQ(ScanBufferInit(&buf), 0);
    // A missing list is an error in both readers, since they would have nowhere to put the
    // records.
    EXPECT_EQ(TifScanPages(&buf, path.c_str(), nullptr), kBufcErrNotInit);
    EXPECT_EQ(TifReadPages(path.c_str(), nullptr), kBufcErrNotInit);
    ScanBufferFree(&buf);
}

TEST(TifScanTest, StripBytesDecoder) {
    TiffBuilder b(TiffBuilder::kBigEndian);
    b.AddPage({});
    TempDir dir;
    tiftest::OpenFile f(dir, b.Build());
    ScanBuffer buf;
    ASSERT_EQ(ScanBufferInit(&buf), 0);
    // These fields are built by hand as type, count and value or offset, so the decoder can be
    // tested without writing a damaged file for each case.
    TifField wrongType{kTifRational, 1, 0};
    // This many LONG values would take 65540 bytes, far more than the small file holds. Getting
    // the strip limit code rather than the read code shows that the count is checked before any
    // reading.
    TifField tooMany{kTifLong, 16385, 8};
    // The 400 bytes wanted fit in the buffer and the count is acceptable, so the bad offset alone
    // causes the failure.
    TifField pastEnd{kTifLong, 100, 0x7FFFFF00};
    // Two SHORT values fill the four bytes of the field, so they are stored in it directly and no
    // offset is followed.
    TifField twoShorts{kTifShort, 2, 0x00070009};  // file order 00 07 00 09: values 7 and 9
    // Starts from a cleared directory, so the check after the three refused fields can tell that
    // none of them marked the byte counts as seen.
    TifResetDir(&f.reader);
    EXPECT_EQ(TifScanStripBytes(&buf, &f.reader, &wrongType), kTifErrType);
    EXPECT_EQ(TifScanStripBytes(&buf, &f.reader, &tooMany), kTifErrTooManyStrips);
    EXPECT_EQ(TifScanStripBytes(&buf, &f.reader, &pastEnd), kTifErrRead);
    EXPECT_EQ(f.reader.dir.stripByteCountsSeen, 0);
    ASSERT_EQ(TifScanStripBytes(&buf, &f.reader, &twoShorts), 0);
    EXPECT_EQ(f.reader.dir.stripBytesTotal, 16u);
    EXPECT_EQ(f.reader.dir.stripByteCounts[0], 7u);
    TifRational rat{};
    TifField longRes{kTifLong, 1, 8};
    EXPECT_EQ(TifScanRational(&f.reader, &longRes, &rat), kTifErrType);
    ScanBufferFree(&buf);
}

// ---- the full reader and the scanner over the same generated files ----

void Generate(std::mt19937& rng, TiffBuilder& b) {
    // Gives 0 to n - 1, so n must be above zero. All draws share one generator: adding, removing
    // or reordering a call changes the rest of this file and the files generated after it.
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    const int pages = 1 + pick(5);
    // In about a third of the files the page numbers are a permutation of 0 to pages - 1, which
    // has one right order. In the others, some pages get random numbers that may repeat, and the
    // two readers must settle those alike.
    const bool permuted = pick(3) == 0;
    std::vector<uint16_t> numbers(static_cast<size_t>(pages), 0);
    for (int k = 0; k < pages; ++k) numbers[size_t(k)] = uint16_t(k);
    std::shuffle(numbers.begin(), numbers.end(), rng);
    for (int k = 0; k < pages; ++k) {
        int i = b.AddIfd();
        const uint32_t width = 1 + uint32_t(pick(3000));
        const uint32_t height = 1 + uint32_t(pick(3000));
        const int kind = pick(4);
        b.Long(i, kTagImageWidth, {width});
        // Leaving out the length in about one page of eight tests that both readers treat a
        // missing height alike. The largest height, 3000, fits a SHORT.
        if (pick(8) != 0) b.Short(i, kTagImageLength, {uint16_t(height)});
        // Kind 0 writes no BitsPerSample and so relies on the default; kind 3 writes three values
        // and gets a matching SamplesPerPixel further down.
        if (kind == 1) b.Short(i, kTagBitsPerSample, {4});
        if (kind == 2) b.Short(i, kTagBitsPerSample, {8});
        if (kind == 3) b.Short(i, kTagBitsPerSample, {8, 8, 8});
        const uint16_t compressions[] = {1, 2, 3, 4, 5, 6, 7, 8, 32773, 34661, 32946};
        // The argument of pick must equal the length of the array above, or the index runs past
        // its end or leaves codes untested.
        if (pick(5) != 0) b.Short(i, kTagCompression, {compressions[pick(11)]});
        if (pick(4) != 0) b.Short(i, kTagPhotometric, {uint16_t(pick(7))});
        // The strip count is drawn independently of height and RowsPerStrip, so the tags of a page
        // may contradict each other; the readers still have to agree.
        const int strips = 1 + pick(40);
        std::vector<uint32_t> offsets, counts;
        for (int s = 0; s < strips; ++s) {
            offsets.push_back(8 + uint32_t(s));
            counts.push_back(1 + uint32_t(pick(5000)));
        }
        if (pick(4) != 0) b.Long(i, kTagStripOffsets, offsets);
        if (kind == 3) b.Short(i, kTagSamplesPerPixel, {3});
        // The range is 0 to 63, so a RowsPerStrip of 0 occurs too.
        if (pick(2) != 0) b.Long(i, kTagRowsPerStrip, {uint32_t(pick(64))});
        // Form 1 adds a surplus value, form 2 makes the first count 0 and form 3 leaves the tag
        // out. Forms 0, 4 and 5 write the counts unchanged, one per offset generated.
        const int countForm = pick(6);
        if (countForm == 1) counts.push_back(777);  // more byte counts than strips: documented difference
        if (countForm == 2) counts[0] = 0;
        if (countForm != 3) b.Long(i, kTagStripByteCounts, counts);
        if (pick(3) != 0) {
            // The X denominator can be 0, which tests how an undefined resolution is handled; the
            // Y denominator stays 1.
            b.Rational(i, kTagXResolution, {{uint32_t(pick(1200)), uint32_t(pick(4))}});
            b.Rational(i, kTagYResolution, {{uint32_t(pick(1200)), 1}});
        }
        if (pick(3) != 0) b.Short(i, kTagResolutionUnit, {uint16_t(1 + pick(3))});
        if (permuted)
            b.Short(i, kTagPageNumber, {numbers[size_t(k)], uint16_t(pages)});
        else if (pick(4) == 0)
            b.Short(i, kTagPageNumber, {uint16_t(pick(4)), uint16_t(pick(4))});
    }
    // The draw excludes the last IFD, so this cuts off at least one page. If the loop below is
    // chosen as well, it lies behind the cut and is not reached.
    if (pages > 1 && pick(6) == 0) b.SetNextRaw(pick(pages - 1), 0x7FFFFF00);  // damaged later IFD
    if (pages > 1 && pick(6) == 0) b.Link(pages - 1, pick(pages));             // loop
}

// The sum of the StripByteCounts values beyond the strip count of one page: what the
// scanner adds to the full reader's data bytes.
uint32_t ExtraByteCounts(const std::string& path, int32_t pageIndex) {
    TifReader r;
    uint32_t extra = 0;
    // When the file cannot be opened or its chain cannot be read, the sum stays 0 and the
    // comparison in the caller then expects equal data bytes.
    if (TifOpen(&r, path.c_str()) == 0 && TifReadIfdChain(&r) == 0) {
        // The index is the position in the chain, which is why the caller passes pageIndex and not
        // the record's place in the ordered list.
        if (const TifIfd* ifd = TifIfdAt(&r, pageIndex)) {
            TifDecodeIfd(&r, ifd, true);
            // Starts at the first value without a strip. With 5 strips and 6 values, only index 5
            // is added, which is the surplus 777 when the generator appended it.
            for (uint32_t k = uint32_t(r.dir.stripCount); k < r.dir.stripByteCountsLen; ++k) {
                extra += r.dir.stripByteCounts[k];
            }
        }
    }
    TifClose(&r);
    return extra;
}

TEST(TifDifferentialTest, FullReaderAndScannerAgree) {
    // The fixed seed repeats the same draws on each run, so the file number in a failure trace
    // leads back to the same file.
    std::mt19937 rng(20261216);
    TempDir dir;
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE("file " + std::to_string(n));
        TiffBuilder b(rng() % 2 ? TiffBuilder::kBigEndian : TiffBuilder::kLittleEndian);
        Generate(rng, b);
        const std::string path = Write(dir, b, "gen.tif");
        auto f = ReadFull(path);
        auto s = Scan(path);
        // These two checks stop the test on a mismatch, because the loop below indexes both page
        // lists with the same k.
        ASSERT_EQ(f.rc, s.rc);
        ASSERT_EQ(f.pages.size(), s.pages.size());
        for (size_t k = 0; k < f.pages.size(); ++k) {
            SCOPED_TRACE("page " + std::to_string(k));
            const PageRecord& a = f.pages[k];
            const PageRecord& c = s.pages[k];
            EXPECT_EQ(a.path, c.path);
            EXPECT_EQ(a.fileType, c.fileType);
            EXPECT_EQ(a.width, c.width);
            EXPECT_EQ(a.height, c.height);
            EXPECT_EQ(a.rowBytes, c.rowBytes);
            EXPECT_EQ(a.bitsPerPixel, c.bitsPerPixel);
            EXPECT_EQ(a.compression, c.compression);
            EXPECT_EQ(a.resUnit, c.resUnit);
            EXPECT_EQ(a.xRes, c.xRes);
            EXPECT_EQ(a.yRes, c.yRes);
            EXPECT_EQ(a.pageIndex, c.pageIndex);
            EXPECT_EQ(a.pagesInFile, c.pagesInFile);
            EXPECT_EQ(a.pageNumber, c.pageNumber);
            // Documented differences: photometric, strip count, tiled, and the data bytes
            // when StripByteCounts holds more values than there are strips.
            EXPECT_EQ(a.photometric, 0);
            EXPECT_EQ(c.stripCount, 1);
            EXPECT_EQ(c.tiled, 0);
            EXPECT_EQ(c.dataBytes, a.dataBytes + ExtraByteCounts(path, a.pageIndex));
        }
    }
}

// Strip counts and data bytes of the two readers relate as documented: equal whenever
// StripByteCounts holds no more values than the page has strips.
TEST(TifDifferentialTest, DataBytesAgreeWhenCountsMatchStrips) {
    for (auto order : kOrders) {
        SCOPED_TRACE(OrderName(order));
        TiffBuilder b(order);
        TiffBuilder::Page p;
        p.width = 1000;
        p.height = 777;
        p.rowsPerStrip = 64;
        p.bitsPerSample = 8;
        b.AddPage(p);
        TempDir dir;
        const std::string path = Write(dir, b, "m.tif");
        auto f = ReadFull(path);
        auto s = Scan(path);
        ASSERT_EQ(f.pages.size(), 1u);
        // 777 rows in strips of 64 make 12 full strips and a last one of 9 rows, so 13.
        EXPECT_EQ(f.pages[0].stripCount, 13);
        // The short last strip counts with its real size: the total is 777000 bytes, not the
        // 832000 of 13 full strips.
        EXPECT_EQ(f.pages[0].dataBytes, 1000u * 777u);
        EXPECT_EQ(s.pages[0].dataBytes, f.pages[0].dataBytes);
    }
}

}  // namespace

namespace {

// A stop that never says yes leaves the read as it is without one and is asked once before
// each page after the first; one that says yes at its k-th question ends the read there,
// with the k pages before it in the list.
TEST(TifScanTest, StopIsAskedBetweenPagesAndEndsTheReadThere) {
    constexpr int kPages = 6;
    TiffBuilder b;
    for (int k = 0; k < kPages; ++k) {
        const int i = b.AddIfd();
        // Widths run from 100 to 105, so a list of widths shows which pages were read and in what
        // order.
        b.Long(i, kTagImageWidth, {uint32_t(100 + k)})
            .Long(i, kTagImageLength, {10})
            .Long(i, kTagStripByteCounts, {uint32_t(k + 1)});
    }
    TempDir dir;
    const std::string path = Write(dir, b, "six.tif");
    const auto widths = [](CItemList& list) {
        std::vector<int> out;
        for (const PageRecord& p : Records(list)) out.push_back(p.width);
        return out;
    };
    ScanBuffer buf;
    ASSERT_EQ(ScanBufferInit(&buf), 0);
    CItemList plain;
    ASSERT_EQ(TifScanPages(&buf, path.c_str(), &plain), 0);
    // The read without a stop is the reference; the stopped reads below must yield a prefix of it.
    const std::vector<int> all = widths(plain);
    ASSERT_EQ(all.size(), size_t(kPages));

    struct Case {
        int stopAt;  // the question answered yes (0: none)
        int32_t rc;
        int pages;
        int asked;
    };
    // With six pages there are five questions, as none is asked before the first page. A yes to
    // the third comes before page four, leaving three pages; a yes to the fifth loses just the
    // last page.
    const Case cases[] = {
        {0, 0, kPages, kPages - 1},
        {1, kTifErrStopped, 1, 1},
        {3, kTifErrStopped, 3, 3},
        {kPages - 1, kTifErrStopped, kPages - 1, kPages - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAt);
        // The counter starts again for each case, and with stopAt 0 it never matches because it is
        // raised before the comparison.
        int asked = 0;
        CItemList list;
        EXPECT_EQ(TifScanPages(&buf, path.c_str(), &list, nullptr, [&] { return ++asked == c.stopAt; }),
                  c.rc);
        EXPECT_EQ(asked, c.asked);
        // A stop keeps the pages already read, in file order, even though the call returns an
        // error code.
        EXPECT_EQ(widths(list), std::vector<int>(all.begin(), all.begin() + c.pages));
        if (c.rc == 0) {
            EXPECT_EQ(Records(list).front().pagesInFile, kPages) << "as a read without a stop";
        }
    }
    ScanBufferFree(&buf);
}

}  // namespace
