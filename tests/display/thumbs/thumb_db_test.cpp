// The thumbnail index: records, the display index and its re-sorting, and what making a
// thumbnail gives for pages that fit the box, pages that do not, turned pages and refused
// file kinds.
#include "display/thumbs/thumb_db.h"

#include <gtest/gtest.h>

#include "core/imaging/dib.h"
#include "core/imaging/page_imager.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "tests/display/thumbs/thumb_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace thumb_test;
using imaging_test::ColourAt;
using imaging_test::WriteTiff;

namespace {

// Follows items from their names to finished bitmaps. CompareItem adds a record, BuildIndex makes
// the records reachable by position, and MakeThumbnail then fills a record with a bitmap or an
// error code that GetItemState reports. The tests of names, index and compressions need no image
// and use a database of their own or none. Those on this fixture share one engine, one temporary
// folder and a box of 100 x 100, and each must give back every GDI object it caused to be made.
class ThumbDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before the database is opened, so whatever opening, sizing and making create is
        // part of the balance checked in TearDown.
        m_liveBefore = GdiLiveObjectCount();
        m_db.SetEngine(&m_engine);
        ASSERT_EQ(m_db.OpenFolderDb(m_dir.path(), nullptr), 0);
        // The sizes expected by the fixture's tests all follow from this box: a page of up to 100
        // x 100 fits, a larger one is reduced.
        m_db.SetThumbSize(100, 100);
    }
    void TearDown() override {
        // Closing must come before the count, because the database still holds its bitmaps until
        // then.
        m_db.CloseDb();
        EXPECT_EQ(GdiLiveObjectCount(), m_liveBefore) << "every thumbnail and blank is released";
    }

    // Writes the page, compares it as the only item and makes its thumbnail.
    int Make(const TiffPage& page, int rotation = 0, const char* name = "p.tif") {
        m_paths.push_back(m_dir.File(name));
        const std::string& path = m_paths.back();
        // Callers compare the result with 0, so a page that could not be written fails the test at
        // once.
        if (!WriteTiff(path, {page})) return -999;
        PageRecord item = DescribePage(path, page);
        // The next free position is the number of records so far, which lets one test make several
        // pages in turn.
        const int32_t i = int32_t(m_db.Db()->records.size());
        m_db.CompareItem(item, i, path);
        m_db.BuildIndex(i + 1);
        // The rotation is set by position, so it has to follow BuildIndex, and it has to precede
        // MakeThumbnail because the page is turned while its thumbnail is made.
        if (rotation != 0) m_db.SetItemRotation(i, rotation);
        // A copy is handed over, so a field changed in it during making does not alter the item
        // kept in the record.
        PageRecord w = m_db.Record(i)->item;
        return m_db.MakeThumbnail(GdiScreenDevice(), i, &w);
    }
    const ThumbRecord& Last() { return *m_db.Db()->records.back(); }

    TempDir m_dir{"folvio-thumbdb-"};
    // DescribePage stores only a pointer to the path's characters, so the string has to outlive
    // the PageRecord built from it.
    std::vector<std::string> m_paths;
    // Declared before m_db, so it is destroyed after the database that was given its address.
    CPageImager m_engine;
    CThumbnailDb m_db;
    int m_liveBefore = 0;
};

TEST(ThumbDbNames, EveryPathTheSystemOpensIsAcceptedAndNoLonger) {
    std::string japanese;
    for (int i = 0; i < 100; ++i) japanese += "資";  // 3 bytes each in UTF-8
    struct Case {
        std::string name;
        int expected;
        const char* why;
    };
    // The limit counts bytes, not characters: the Japanese name is 1 + 100 x 3 = 301 bytes.
    // kPathMax - 1 is the longest accepted because the system's limit includes the closing null.
    const Case cases[] = {
        {"a", 0, "one byte"},
        {std::string(259, 'a'), 0, "259 bytes"},
        {std::string(260, 'a'), 0, "260 bytes: deep folders pass this easily"},
        {"/" + japanese, 0, "100 Japanese characters, 301 bytes"},
        {std::string(kPathMax - 1, 'a'), 0, "the longest path the system opens"},
        {std::string(kPathMax, 'a'), -3, "PATH_MAX bytes: no file can have it"},
        {"", -2, "empty"},
    };
    CThumbnailDb db;
    PageRecord item;
    EXPECT_EQ(db.NewRecord(item, 0, "a"), kThumbDbNoIndex) << "no index open";
    db.OpenFolderDb("/f", nullptr);
    size_t accepted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The position passed is the number accepted so far, so a refused name uses up no position
        // and must add no record.
        EXPECT_EQ(db.NewRecord(item, int32_t(accepted), c.name), c.expected);
        if (c.expected != 0) continue;
        ++accepted;
        ASSERT_EQ(db.Db()->records.size(), accepted);
        EXPECT_EQ(db.Db()->records.back()->name, c.name) << "kept whole";
        // This item was never given a path, so the path found in the record has to come from the
        // name argument.
        EXPECT_STREQ(db.Db()->records.back()->item.path, c.name.c_str());
    }
    EXPECT_EQ(db.CloseDb(), 0);
    EXPECT_EQ(db.CloseDb(), kThumbDbNoIndex) << "closing twice";
}

TEST(ThumbDbIndex, StatesAndPositionsOutsideTheIndex) {
    CThumbnailDb db;
    // Without an open database each call answers with a code. BuildIndex tells the two empty
    // situations apart: -2 for no index, -1 for an index without records.
    EXPECT_EQ(db.GetItemState(0), kThumbDbNoIndex);
    EXPECT_EQ(db.BuildIndex(1), -2) << "no index";
    db.OpenFolderDb("/f", nullptr);
    EXPECT_EQ(db.BuildIndex(1), -1) << "no records";
    PageRecord item;
    db.CompareItem(item, 0, "/f/a.tif");
    db.CompareItem(item, 1, "/f/b.tif");
    ASSERT_EQ(db.BuildIndex(2), 0);
    EXPECT_EQ(db.GetItemState(0), kThumbToMake);
    // Two entries make 0 and 1 the valid positions, so 2 is the first one past the end.
    EXPECT_EQ(db.GetItemState(2), kThumbDbBadItem);
    EXPECT_EQ(db.GetItemState(-1), kThumbDbBadItem);
    EXPECT_EQ(db.SetItemRotation(5, 90), kThumbDbBadItem);
}

TEST(ThumbDbIndex, ReSortedListIsIndexedByTheKeysItemsGotWhenCompared) {
    CThumbnailDb db;
    db.OpenFolderDb("/f", nullptr);
    PageRecord items[3];
    const char* names[3] = {"/f/a.tif", "/f/b.tif", "/f/c.tif"};
    for (int i = 0; i < 3; ++i) {
        // thumbPos gets the same number that CompareItem is given as the key. BuildIndexForList
        // later finds the record by it, wherever the item has moved in the list.
        items[i].thumbPos = i;
        db.CompareItem(items[i], i, names[i]);
    }
    db.BuildIndex(3);
    // Marks b.tif, which moves to position 2 below. The mark must survive neither on the entry nor
    // on the record's new place.
    db.Db()->entries[1].selected = 1;
    // The list sorted again: c, a, b.
    const PageRecord* sorted[3] = {&items[2], &items[0], &items[1]};
    ASSERT_EQ(db.BuildIndexForList(3, sorted), 0);
    ASSERT_EQ(db.Db()->EntryCount(), 3);
    EXPECT_EQ(db.Db()->entries[0].record->name, "/f/c.tif");
    EXPECT_EQ(db.Db()->entries[1].record->name, "/f/a.tif");
    EXPECT_EQ(db.Db()->entries[2].record->name, "/f/b.tif");
    EXPECT_EQ(db.Db()->entries[0].key, 2);
    for (const auto& e : db.Db()->entries) EXPECT_EQ(e.selected, 0) << "selection starts over";

    // An item numbered by someone else (a key the index never gave) is refused, and the
    // index stays as it was rather than showing another item's thumbnail.
    PageRecord stranger;
    stranger.thumbPos = 7;
    const PageRecord* foreign[3] = {&items[0], &stranger, &items[1]};
    EXPECT_EQ(db.BuildIndexForList(3, foreign), kThumbDbUnknownKey);
    // The refused list starts with a.tif, so finding c.tif here shows that no entry was
    // overwritten before the unknown key was met.
    EXPECT_EQ(db.Db()->entries[0].record->name, "/f/c.tif");
}

TEST(ThumbDbCompression, DisplayableCompressions) {
    // 0 means the compression can be shown and -1 that it cannot. The values 0 and 8 check both
    // ends of the run from 1 to 7, and 32773 is accepted apart from it.
    struct Case {
        int compression;
        int expected;
    } cases[] = {{1, 0}, {2, 0},     {3, 0},  {4, 0},  {5, 0},      {6, 0},
                 {7, 0}, {32773, 0}, {0, -1}, {8, -1}, {32661, -1}, {32946, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compression);
        PageRecord r;
        r.compression = c.compression;
        EXPECT_EQ(IsDisplayableCompression(&r), c.expected);
    }
    // A null record is answered like an unknown compression.
    EXPECT_EQ(IsDisplayableCompression(nullptr), -1);
}

TEST_F(ThumbDbTest, PageTheSizeOfTheBoxIsShownOneToOne) {
    ASSERT_EQ(Make(ColourPage(100, 100, 255, 0, 0)), 0);
    // The limit is inclusive: a page exactly as large as the box is not scaled.
    EXPECT_EQ(Last().scaled, 0);
    ASSERT_NE(Last().bitmap, nullptr);
    EXPECT_EQ(Last().bitmap->width, 100);
    EXPECT_EQ(Last().bitmap->height, 100);
    EXPECT_EQ(Last().state, kThumbMade);
}

TEST_F(ThumbDbTest, PageOnePixelWiderThanTheBoxIsReduced) {
    // One pixel too many in one direction is enough to reduce the page, even though its height of
    // 50 would fit.
    ASSERT_EQ(Make(ColourPage(101, 50, 0, 0, 255)), 0);
    EXPECT_EQ(Last().scaled, 1);
    const PageRecord& b = *Last().bitmap;
    EXPECT_EQ(b.width, 100);
    EXPECT_EQ(b.bitsPerPixel, 24);
    // Sampled at half the resulting height, so the test does not depend on how 50 x 100 / 101 is
    // rounded. Bgr lists blue first, hence 255 in front.
    EXPECT_EQ(ColourAt(b, 50, b.height / 2), (imaging_test::Bgr{255, 0, 0})) << "blue stays blue";
}

TEST_F(ThumbDbTest, BilevelPageThatFitsStaysOneBit) {
    ASSERT_EQ(Make(BilevelPage(64, 80)), 0);
    const PageRecord& b = *Last().bitmap;
    EXPECT_EQ(Last().scaled, 0);
    EXPECT_EQ(b.bitsPerPixel, 1) << "moved, not expanded";
    EXPECT_EQ(b.width, 64);
    EXPECT_EQ(ColourAt(b, 0, 0), (imaging_test::Bgr{0, 0, 0})) << "the frame is black";
    // Black on the frame and white inside together show that the page, stored with white as zero,
    // was not inverted.
    EXPECT_EQ(ColourAt(b, 30, 30), (imaging_test::Bgr{255, 255, 255}));
}

TEST_F(ThumbDbTest, ReducedBilevelPageKeepsItsOnePixelFrameVisible) {
    // 1000 x 1000 into 100 x 100: an area average would leave the frame at a tenth of black.
    ASSERT_EQ(Make(BilevelPage(1000, 1000)), 0);
    const PageRecord& b = *Last().bitmap;
    EXPECT_EQ(Last().scaled, 1);
    EXPECT_EQ(b.bitsPerPixel, 24) << "reduced 1-bit pages come as grey, expanded to 24 bits";
    ASSERT_EQ(b.width, 100);
    // Each thumbnail pixel covers 10 x 10 page pixels, of which the frame blackens 10. A plain
    // average would give about 230, so the limit of 128 demands that thin lines are strengthened.
    EXPECT_LE(ColourAt(b, 0, 50).g, 128) << "left edge line at least half dark";
    EXPECT_LE(ColourAt(b, 50, 99).g, 128) << "bottom edge line at least half dark";
    // Strengthening lines must not darken areas that hold no black at all.
    EXPECT_EQ(ColourAt(b, 50, 50).g, 255) << "paper stays white";
}

TEST_F(ThumbDbTest, TurnedBilevelPageThatFitsIsMovedAfterTurning) {
    ASSERT_EQ(Make(BilevelPage(40, 90), 90), 0);
    const PageRecord& b = *Last().bitmap;
    EXPECT_EQ(b.bitsPerPixel, 1);
    EXPECT_EQ(b.width, 90) << "a quarter turn swaps width and height";
    EXPECT_EQ(b.height, 40);
    EXPECT_EQ(Last().rotation, 90);
}

TEST_F(ThumbDbTest, TurnedLargePageIsReducedAfterTurning) {
    ASSERT_EQ(Make(ColourPage(300, 150, 0, 255, 0), 270), 0);
    const PageRecord& b = *Last().bitmap;
    // The longer side decides the scale: 300 becomes 100, so 150 becomes 50.
    EXPECT_EQ(Last().scaled, 1);
    EXPECT_EQ(b.height, 100) << "150 x 300 once turned: the height fills the box";
    EXPECT_EQ(b.width, 50);
}

TEST_F(ThumbDbTest, RefusedKindsAndMissingFilesFailOnlyTheirRecord) {
    TiffPage page = ColourPage(20, 20, 1, 2, 3);
    struct Case {
        const char* name;
        int expected;
    } cases[] = {
        {"doc.pdf", kThumbKindRefused}, {"doc.xdw", kThumbKindRefused}, {"doc.xbd", kThumbKindRefused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.File(c.name);
        PageRecord item = DescribePage(path, page);
        const int32_t i = int32_t(m_db.Db()->records.size());
        m_db.CompareItem(item, i, path);
        m_db.BuildIndex(i + 1);
        PageRecord w = m_db.Record(i)->item;
        // DescribePage calls everything a TIFF, so the kind is taken from the extension and set on
        // the copy. No file is written for these names; the refusal does not depend on reading
        // one.
        w.fileType = FileTypeFromPath(c.name);
        EXPECT_EQ(m_db.MakeThumbnail(GdiScreenDevice(), i, &w), c.expected);
        // The code returned is also kept as the record's state, so the failure can still be asked
        // for later.
        EXPECT_EQ(m_db.GetItemState(i), c.expected);
        EXPECT_EQ(m_db.Record(i)->bitmap, nullptr);
    }
    // A listed file deleted since: a code, no bitmap; the next item is still made.
    const std::string gone = m_dir.File("gone.tif");
    PageRecord item = DescribePage(gone, page);
    const int32_t i = int32_t(m_db.Db()->records.size());
    m_db.CompareItem(item, i, gone);
    m_db.BuildIndex(i + 1);
    PageRecord w = m_db.Record(i)->item;
    // Any negative code will do here; what matters is that the failure does not stop the next
    // item.
    EXPECT_LT(m_db.MakeThumbnail(GdiScreenDevice(), i, &w), 0);
    EXPECT_EQ(Make(page, 0, "fine.tif"), 0);
}

TEST_F(ThumbDbTest, ItemBitmapOrBlankWithTheRecordsName) {
    ASSERT_EQ(Make(ColourPage(30, 20, 9, 9, 9)), 0);
    PageRecord out;
    // 0 means the item's own thumbnail was given, 1 that the blank stands in for it, and a
    // negative code that there is no such item.
    EXPECT_EQ(m_db.GetItemBitmap(GdiScreenDevice(), &out, 0), 0);
    EXPECT_EQ(out.width, 30);
    EXPECT_STREQ(out.path, m_paths.back().c_str());
    EXPECT_EQ(DibFree(&out), kDibNotTagged) << "a view of the thumbnail cannot free it";

    PageRecord item;
    m_db.CompareItem(item, 1, "/nowhere/x.tif");
    m_db.BuildIndex(2);
    EXPECT_EQ(m_db.GetItemBitmap(GdiScreenDevice(), &out, 1), 1) << "not made: the blank";
    // The blank has the size of the box, not of a page, but carries the path of the record asked
    // for.
    EXPECT_EQ(out.width, 100);
    EXPECT_EQ(out.height, 100);
    EXPECT_STREQ(out.path, "/nowhere/x.tif");
    EXPECT_EQ(m_db.GetItemBitmap(GdiScreenDevice(), &out, 2), kThumbDbBadItem);
}

TEST_F(ThumbDbTest, MadeRecordIsNotMadeAgainUntilPutBack) {
    ASSERT_EQ(Make(ColourPage(30, 20, 9, 9, 9)), 0);
    const uint32_t serial = Last().serial;
    PageRecord w = m_db.Record(0)->item;
    // Making a finished record again returns kThumbMade instead of 0, so a caller can tell work
    // done now from work done before. The unchanged serial shows that nothing was redone.
    EXPECT_EQ(m_db.MakeThumbnail(GdiScreenDevice(), 0, &w), kThumbMade) << "returns its state";
    EXPECT_EQ(Last().serial, serial);
    // Freeing puts the record back to kThumbToMake, which is what lets the next MakeThumbnail do
    // its work.
    EXPECT_GT(m_db.FreeThumbnail(0), 0);
    EXPECT_EQ(m_db.GetItemState(0), kThumbToMake);
    w = m_db.Record(0)->item;
    EXPECT_EQ(m_db.MakeThumbnail(GdiScreenDevice(), 0, &w), 0);
    // A remade thumbnail gets another serial, so it can be told from the one that was freed.
    EXPECT_NE(Last().serial, serial);
}

}  // namespace
