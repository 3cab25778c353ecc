// The full page reader: record fields and the page ordering rules.
#include "core/tiff/tif_pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/core/tiff/tif_test_util.h"

namespace {

using tiftest::OrderName;
using tiftest::ReadFull;
using tiftest::Records;

constexpr TiffBuilder::ByteOrder kOrders[] = {TiffBuilder::kLittleEndian, TiffBuilder::kBigEndian};

TEST(TifReadPagesTest, RecordFields) {
    for (auto order : kOrders) {
        SCOPED_TRACE(OrderName(order));
        TiffBuilder b(order);
        TiffBuilder::Page p;
        p.width = 1728;
        p.height = 100;
        p.compression = 4;
        // The builder's strips hold 40 x 216 = 8640, 8640 and 20 x 216 = 4320 bytes, together the
        // 21600 expected in dataBytes below.
        p.rowsPerStrip = 40;  // three strips: 40, 40 and 20 rows of 216 bytes
        // 400/2 and 200/1 are both 200, so a reader that took the numerator without dividing would
        // fail on xRes.
        p.xResolution = {400, 2};
        p.yResolution = {200, 1};
        p.photometric = 0;
        b.AddPage(p);
        TiffBuilder::Page rgb;
        rgb.width = 10;
        rgb.height = 3;
        rgb.bitsPerSample = 8;
        rgb.samplesPerPixel = 3;
        rgb.photometric = 2;
        rgb.resolutionUnit = 3;
        rgb.xResolution = {1181, 10};
        rgb.yResolution = {1181, 10};
        b.AddPage(rgb);
        TempDir dir;
        // The records keep the pointer to this string's characters, so it must stay alive and
        // unchanged for as long as they are used.
        const std::string path = dir.File("two.tif");
        ASSERT_TRUE(b.WriteTo(path));
        CItemList list;
        PageRecord* first = nullptr;
        ASSERT_EQ(TifReadPagesEx(path.c_str(), &list, &first), 0);
        std::vector<PageRecord> pages = Records(list);
        ASSERT_EQ(pages.size(), 2u);
        // The third argument hands back the first page's record directly, without a walk through
        // the list.
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->width, 1728);

        const PageRecord& a = pages[0];
        EXPECT_EQ(a.path, path.c_str()) << "the caller's pointer, not a copy";
        EXPECT_EQ(a.tag, 0u);
        EXPECT_EQ(a.fileType, 12);
        EXPECT_EQ(a.width, 1728);
        EXPECT_EQ(a.height, 100);
        EXPECT_EQ(a.rowBytes, 216);
        EXPECT_EQ(a.bitsPerPixel, 1);
        EXPECT_EQ(a.compression, 4);
        EXPECT_EQ(a.dataBytes, 216u * 100u);
        EXPECT_EQ(a.resUnit, 2);
        EXPECT_DOUBLE_EQ(a.xRes, 200.0);
        EXPECT_DOUBLE_EQ(a.yRes, 200.0);
        EXPECT_EQ(a.stripCount, 3);
        EXPECT_EQ(a.tiled, 0);
        EXPECT_EQ(a.photometric, 0);
        EXPECT_EQ(a.pageIndex, 0);
        EXPECT_EQ(a.pagesInFile, 2);
        EXPECT_EQ(a.pageNumber, 0);

        const PageRecord& c = pages[1];
        EXPECT_EQ(c.bitsPerPixel, 24);
        // 10 pixels at 24 bits are 240 bits or 30 bytes, rounded up to a multiple of 4. The first
        // page's 216 is already such a multiple and would not show the padding.
        EXPECT_EQ(c.rowBytes, 32);
        // The byte counts in the file are summed, 10 x 3 x 3 = 90, and not the padded rows, which
        // would give 32 x 3 = 96.
        EXPECT_EQ(c.dataBytes, 90u);
        EXPECT_EQ(c.resUnit, 3);
        EXPECT_DOUBLE_EQ(c.xRes, 118.1);
        EXPECT_EQ(c.photometric, 0) << "the full reader leaves photometric at 0";
        EXPECT_EQ(c.pageIndex, 1);
        // Neither page was given a PageNumber tag, so the number is the position in the file.
        EXPECT_EQ(c.pageNumber, 1);
    }
}

// A byte count of 0 adds nothing and does not make the reader drop the other counts: 100 + 0 + 300
// = 400. Falling back to the geometry would give 8 rows of 4 bytes, or 32.
TEST(TifReadPagesTest, DataBytesHaveNoZeroRule) {
    TiffBuilder b;
    int i = b.AddIfd();
    b.Long(i, kTagImageWidth, {8})
        .Long(i, kTagImageLength, {8})
        .Long(i, kTagStripOffsets, {8, 9, 10})
        .Long(i, kTagStripByteCounts, {100, 0, 300});
    TempDir dir;
    const std::string path = dir.File("z.tif");
    ASSERT_TRUE(b.WriteTo(path));
    auto r = ReadFull(path);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.pages[0].dataBytes, 400u);
}

// The flag follows from which offset tags are present: it is 1 when there are tile offsets and no
// strip offsets. The tile size tags come along in both tiled cases, so they do not decide it.
TEST(TifReadPagesTest, TiledPages) {
    struct Case {
        bool strips;
        bool tiles;
        int32_t tiled;
        const char* why;
    };
    const Case cases[] = {
        {false, true, 1, "tiles only"},
        {true, true, 0, "both: strips win"},
        {true, false, 0, "strips only"},
        {false, false, 0, "neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TiffBuilder b;
        int i = b.AddIfd();
        b.Long(i, kTagImageWidth, {32}).Long(i, kTagImageLength, {32});
        if (c.strips) b.Long(i, kTagStripOffsets, {8});
        if (c.tiles)
            b.Long(i, kTagTileWidth, {16})
                .Long(i, kTagTileLength, {16})
                .Long(i, kTagTileOffsets, {8, 9, 10, 11});
        TempDir dir;
        const std::string path = dir.File("t.tif");
        ASSERT_TRUE(b.WriteTo(path));
        auto r = ReadFull(path);
        ASSERT_EQ(r.rc, 0);
        EXPECT_EQ(r.pages[0].tiled, c.tiled);
    }
}

// intel[k] and motorola[k] name the IFD expected at list position k. For {2,3}, {0,3}, {1,3} Intel
// order reads 2, 0, 1 and the list becomes IFDs 1, 2, 0. Motorola order reads 2, 3, 1 and the list
// stays in file order.
struct OrderCase {
    std::vector<std::vector<uint16_t>> pageNumbers;  // per IFD, SHORTs in file order; empty: no tag
    std::vector<int32_t> intel;                      // page index of each record in list order, "II"
    std::vector<int32_t> motorola;                   // the same file written "MM"
    const char* why;
};

void CheckOrder(TiffBuilder::ByteOrder order, const OrderCase& c) {
    const std::vector<int32_t>& indexes = order == TiffBuilder::kBigEndian ? c.motorola : c.intel;
    TiffBuilder b(order);
    for (size_t k = 0; k < c.pageNumbers.size(); ++k) {
        TiffBuilder::Page p;
        p.width = uint32_t(10 + k);  // tells the IFDs apart
        int i = b.AddPage(p);
        // Leaving the tag out is different from writing zeros: an untagged page takes its position
        // as its number, while a tag of (0,0) reads as page 0.
        if (!c.pageNumbers[k].empty()) b.Short(i, kTagPageNumber, c.pageNumbers[k]);
    }
    TempDir dir;
    const std::string path = dir.File("o.tif");
    ASSERT_TRUE(b.WriteTo(path));
    auto r = ReadFull(path);
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.pages.size(), indexes.size());
    for (size_t k = 0; k < r.pages.size(); ++k) {
        SCOPED_TRACE(k);
        // The number equals the list position whether the pages were sorted or renumbered, so the
        // original order has to be checked through pageIndex and width.
        EXPECT_EQ(r.pages[k].pageNumber, int32_t(k));
        EXPECT_EQ(r.pages[k].pageIndex, indexes[k]);
        EXPECT_EQ(r.pages[k].width, 10 + indexes[k]) << "the record still describes its IFD";
        EXPECT_EQ(r.pages[k].pagesInFile, int32_t(indexes.size()));
    }
}

// Motorola order puts the second SHORT in the low half, so the rule takes the smaller half,
// except that a 0 high half (page 0 in Motorola order) is not taken: such files are
// renumbered in file order.
TEST(TifPageOrderTest, OrderInBothByteOrders) {
    // Throughout these rows the tags decide the order when the numbers read are 0 to n - 1, each
    // once. With a repeat, or a set without 0 such as 3, 1, 2, the pages are renumbered in file
    // order. A change to either rule has to be checked against both columns.
    const OrderCase cases[] = {
        {{{0, 3}, {1, 3}, {2, 3}}, {0, 1, 2}, {0, 1, 2}, "numbers in file order (MM: 3,1,2 renumbered)"},
        {{{2, 3}, {0, 3}, {1, 3}}, {1, 2, 0}, {0, 1, 2}, "numbers out of order (MM: 2,3,1 renumbered)"},
        {{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, "MM reads 5,1,2,3,4"},
        {{{}, {}, {}}, {0, 1, 2}, {0, 1, 2}, "no PageNumber tags"},
        {{{0, 0}, {0, 0}, {0, 0}}, {0, 1, 2}, {0, 1, 2}, "all (0,0): renumbered"},
        {{{1, 1}}, {0}, {0}, "a single page numbered 1"},
        {{{2, 3}, {}, {0, 3}}, {2, 1, 0}, {0, 1, 2}, "an untagged page keeps its position"},
        {{{0, 2}, {0, 2}}, {0, 1}, {0, 1}, "a repeated number: renumbered in file order"},
        {{{1, 3}, {0, 3}, {40000, 3}}, {1, 0, 2}, {0, 1, 2}, "II: a low half above 32767 counts as absent"},
        {{{1, 1}, {1, 0}}, {0, 1}, {1, 0}, "II reads 1,1 (renumbered); MM reads 1,0 (sorted)"},
    };
    for (auto order : kOrders) {
        for (const OrderCase& c : cases) {
            SCOPED_TRACE(std::string(OrderName(order)) + ": " + c.why);
            CheckOrder(order, c);
        }
    }
}

// The low half is tested first: above 32767 the position (7 here) is used whatever the high half
// says, as with 32768 and 1. Otherwise the smaller half wins, unless the high half is 0, so 3 and
// 2 give 2 but 3 and 0 give 3.
TEST(TifPageOrderTest, PageNumberRule) {
    struct Case {
        uint16_t lo, hi;
        int32_t expected;
        const char* why;
    };
    const Case cases[] = {
        {0, 3, 0, "Intel: page 0 of 3"},           {3, 0, 3, "a 0 in the high half is not taken"},
        {3, 2, 2, "Motorola: page 2 of 3"},        {2, 2, 2, "equal halves"},
        {65535, 0, 7, "absent: the position"},     {32768, 1, 7, "low half above 32767: the position"},
        {32767, 40000, 32767, "largest low half"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(TifPageNumberFromTag(c.lo, c.hi, 7), c.expected);
    }
}

// The first text is longer than the 8-byte header, so its mark is what gets refused. "II*" has a
// good mark but ends after 3 bytes and fails as a read. One list serves all three calls, so an
// append by any of them shows in the count.
TEST(TifPageOrderTest, NotTiffAppendsNothing) {
    TempDir dir;
    const std::string bmp = dir.Write("a.tif", "BM this is not a TIFF file");
    const std::string shortFile = dir.Write("b.tif", "II*");
    CItemList list;
    EXPECT_EQ(TifReadPages(bmp.c_str(), &list), kTifErrByteOrder);
    EXPECT_EQ(TifReadPages(shortFile.c_str(), &list), kTifErrRead);
    EXPECT_EQ(TifReadPages(dir.File("none.tif").c_str(), &list), kTifErrOpen);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TifSortPagesTest, SortsInPlaceKeepingAddresses) {
    CItemList list;
    for (int32_t n : {2, 0, 1}) {
        PageRecord r;
        // The index and width are derived from the number, so after sorting each record can be
        // checked to have moved as a whole.
        r.pageNumber = n;
        r.pageIndex = n + 10;
        r.width = 100 * n;
        ASSERT_EQ(list.Add(&r, sizeof r), 0);
    }
    list.Seek(0);
    PageRecord* firstAddress = list.ItemAs<PageRecord>();
    ASSERT_EQ(TifSortPages(&list), 0);
    auto recs = Records(list);
    ASSERT_EQ(recs.size(), 3u);
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(recs[size_t(k)].pageNumber, k);
        EXPECT_EQ(recs[size_t(k)].pageIndex, k + 10);
        EXPECT_EQ(recs[size_t(k)].width, 100 * k);
    }
    list.Seek(0);
    // Sorting moves the record contents between the list items and leaves the items where they
    // are. A pointer taken earlier still points to the first position, which held page 2 before
    // and holds page 0 now.
    EXPECT_EQ(list.ItemAs<PageRecord>(), firstAddress);
    CItemList empty;
    EXPECT_EQ(TifSortPages(&empty), 0);
}

// The comparison gets pointers to PageRecord pointers, as qsort passes when it sorts an array of
// pointers. Handing it plain record pointers would make it read record fields as addresses.
TEST(TifSortPagesTest, ComparePageNo) {
    PageRecord a, b;
    a.pageNumber = 5;
    b.pageNumber = 2;
    PageRecord* pa = &a;
    PageRecord* pb = &b;
    EXPECT_GT(TifComparePageNo(&pa, &pb), 0);
    EXPECT_LT(TifComparePageNo(&pb, &pa), 0);
    EXPECT_EQ(TifComparePageNo(&pa, &pa), 0);
    PageRecord* arr[] = {pa, pb};
    std::qsort(arr, 2, sizeof arr[0], TifComparePageNo);
    EXPECT_EQ(arr[0], pb);
}

}  // namespace
