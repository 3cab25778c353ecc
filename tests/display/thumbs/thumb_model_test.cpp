// The thumbnail window's decisions without a window: which thumbnails are made for the rows in
// view, what the frame is told while they are made, what happens when the frame cancels or
// replaces the list meanwhile, and the memory bound.
#include "display/thumbs/thumb_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/gdi.h"
#include "platform/paths.h"
#include "tests/display/thumbs/thumb_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace thumb_test;
using imaging_test::WriteTiff;

namespace {

// One message as the model sent it. `path` stays empty for every message but UM_PROGRESS_STEP, so
// a test can search all entries for a path without checking `msg` first.
struct Sent {
    int32_t msg;
    intptr_t wParam;
    std::string path;  // UM_PROGRESS_STEP: the text lParam points at
};

// The frame as a recorder; a test may act on progress steps (cancel, refill the list).
class RecordingFrame : public IMessageSink {
public:
    intptr_t SendMessage(int32_t msg, intptr_t wParam, intptr_t lParam) override {
        Sent s{msg, wParam, {}};
        // The text is copied while the call lasts, so a recorded path does not depend on the
        // sender's buffer afterwards. The lParam of other messages is never read as a pointer.
        if (msg == UM_PROGRESS_STEP) s.path = reinterpret_cast<const char*>(lParam);
        // Recorded before `onStep` runs: a step that the callback cancels still counts, and when
        // the callback shows another list, the outer step stands before the nested ones.
        sent.push_back(s);
        if (msg == UM_PROGRESS_STEP && onStep) return onStep(int(wParam));
        return 0;
    }
    int Count(int32_t msg) const {
        int n = 0;
        for (const Sent& s : sent) n += s.msg == msg;
        return n;
    }
    std::vector<Sent> sent;
    // Gets the 1-based item number; its result goes back to the model as the frame's answer.
    // kProgressStepCancel stops the work, 0 lets it go on.
    std::function<intptr_t(int)> onStep;
};

// A list of `count` file rows naming files of the folder, as the file list holds them.
struct FileRows {
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<PageRecord>> rows;
    // Borrowed from `rows`, in the same order. The records are separate heap objects, so growth of
    // `rows` does not move them, but the pointers dangle once this FileRows is destroyed.
    std::vector<PageRecord*> pointers;

    // Numbers start at 1000 so that names have equal length and sort in creation order: with the
    // default prefix, item 15 is "f1015.tif". Lists sharing a folder need different prefixes, or
    // the later one overwrites the files of the earlier.
    FileRows(const TempDir& dir, const TiffPage& page, int count, const char* prefix = "f") {
        for (int i = 0; i < count; ++i) {
            paths.push_back(dir.File(std::string(prefix) + std::to_string(1000 + i) + ".tif"));
            // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
            // cannot be used in a constructor.
            EXPECT_TRUE(WriteTiff(paths.back(), {page}));
        }
        for (int i = 0; i < count; ++i) {
            rows.push_back(std::make_unique<PageRecord>(DescribePage(paths[size_t(i)], page)));
            pointers.push_back(rows.back().get());
        }
    }
};

ThumbSettings Settings(int size) {
    ThumbSettings s;
    s.nXdots = s.nYdots = size;
    s.crSel = 0xFF0000;
    return s;
}

class ThumbModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.SetFrame(&frame);
        model.SetTextHeight(12);  // caption band 14: pitch 112 x 126 for 100-pixel boxes
        model.SetClientSize(355, 300, 15, 15);
    }
    // Members are destroyed in reverse order: the model first, then the frame whose address it was
    // given, then the folder. Keep the model last.
    TempDir dir{"folvio-thumbmodel-"};
    RecordingFrame frame;
    CThumbnailModel model;
};

TEST_F(ThumbModelTest, MakesOnlyTheRowsInViewAndTellsTheFrameEachPath) {
    FileRows list(dir, ColourPage(40, 30, 10, 200, 30), 20);
    const ThumbSettings s = Settings(100);
    ASSERT_EQ(model.ShowItems(dir.path(), 20, list.pointers.data(), &s, 0, 0), 0);
    // 355 / 112 = 3 columns; 300 / 126 = 2.4 rows: three rows show, 9 items.
    EXPECT_EQ(model.Grid().columns, 3);
    EXPECT_EQ(model.Grid().scrollCase, kThumbScrollVertical);
    ASSERT_EQ(frame.Count(UM_PROGRESS_STEP), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame.sent[size_t(i)].wParam, i + 1) << "1-based item number";
        EXPECT_EQ(frame.sent[size_t(i)].path, list.paths[size_t(i)]) << "a path text, as the frame reads it";
        EXPECT_EQ(model.Index().GetItemState(i), kThumbMade);
    }
    // Row 3 starts at 3 x 126 = 378, below the 300-pixel client height, so its first item, 9, has
    // to wait.
    EXPECT_EQ(model.Index().GetItemState(9), kThumbToMake);
    // ShowItems writes the position into the caller's own record, so the records must be writable
    // while it runs.
    EXPECT_EQ(list.rows[7]->thumbPos, 7) << "each item learns its position";

    model.ScrollByWheel(-1);  // one line down
    EXPECT_EQ(model.ScrollY(), 126);
    // The view now covers 126 to 426. Row 3 at 378 has come into it, which makes items 9 to 11;
    // row 4 at 504 has not, so item 12 still waits.
    EXPECT_EQ(model.Index().GetItemState(11), kThumbMade);
    EXPECT_EQ(model.Index().GetItemState(12), kThumbToMake);
}

TEST_F(ThumbModelTest, TrackingTheScrollThumbMakesNothingUntilTheScrollEnds) {
    FileRows list(dir, ColourPage(40, 30, 1, 2, 3), 30);
    const ThumbSettings s = Settings(100);
    model.ShowItems(dir.path(), 30, list.pointers.data(), &s, 0, 0);
    const int before = frame.Count(UM_PROGRESS_STEP);
    // Seven lines down puts row 7 at the top, whose first item is 7 x 3 = 21. The last argument
    // says that the scroll thumb is still being dragged.
    model.ScrollTo(0, 126 * 7, true);
    EXPECT_EQ(frame.Count(UM_PROGRESS_STEP), before);
    // The position is the same as in the call before, yet this call must make the thumbnails:
    // returning early on an unchanged offset would leave the rows blank after a drag.
    model.ScrollTo(0, 126 * 7, false);
    EXPECT_EQ(model.Index().GetItemState(21), kThumbMade);
}

TEST_F(ThumbModelTest, CancelFromTheFrameStopsMakingThumbnails) {
    FileRows list(dir, ColourPage(40, 30, 1, 2, 3), 9);
    frame.onStep = [](int item) { return item == 3 ? kProgressStepCancel : intptr_t{0}; };
    const ThumbSettings s = Settings(100);
    model.ShowItems(dir.path(), 9, list.pointers.data(), &s, 0, 0);
    // The cancelled step is itself one of the three: an item is reported before its thumbnail is
    // made, which is why items 0 and 1 are made and item 2 is not.
    EXPECT_EQ(frame.Count(UM_PROGRESS_STEP), 3);
    EXPECT_EQ(model.Index().GetItemState(1), kThumbMade);
    EXPECT_EQ(model.Index().GetItemState(2), kThumbToMake) << "the cancelled item waits";
    // Item 5 is in row 1 and therefore in view, so it is the cancel that leaves it unmade and not
    // its position.
    EXPECT_EQ(model.Index().GetItemState(5), kThumbToMake);
}

TEST_F(ThumbModelTest, ListReplacedWhileThumbnailsAreMadeIsNeverReadAfterwards) {
    const ThumbSettings s = Settings(100);
    auto first = std::make_unique<FileRows>(dir, ColourPage(40, 30, 1, 2, 3), 9, "a");
    FileRows second(dir, ColourPage(30, 40, 3, 2, 1), 4, "b");
    // While the third thumbnail is reported, the folder changes: the old list is freed and
    // the window shown the new one, as a folder load does from inside the progress report.
    frame.onStep = [&](int item) {
        // The nested ShowItems reports its own item 3 through this same callback. By then `first`
        // is null, and that check keeps the list from being replaced again without end.
        if (item == 3 && first) {
            first.reset();
            model.ShowItems(dir.path(), 4, second.pointers.data(), &s, 0, 0);
        }
        return intptr_t{0};
    };
    // When the callback returns, this outer call is still in its loop over nine records that no
    // longer exist. It has to notice the replacement and stop without touching them or the newer
    // list.
    model.ShowItems(dir.path(), 9, first->pointers.data(), &s, 0, 0);
    EXPECT_EQ(first, nullptr);
    ASSERT_EQ(model.ItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Four items fill two rows of three columns, all in view, so the nested call alone must
        // have made every one of them.
        EXPECT_EQ(model.Index().GetItemState(i), kThumbMade);
        EXPECT_EQ(model.Index().Record(i)->name, second.paths[size_t(i)]);
    }
    // And a reset from inside the report leaves nothing to read either.
    frame.onStep = [&](int) {
        // Runs at the first step, while ShowItems is still working. The outer call must then leave
        // the model empty and not carry on with the three items.
        model.Reset();
        return intptr_t{0};
    };
    FileRows third(dir, ColourPage(20, 20, 0, 0, 0), 3, "c");
    model.ShowItems(dir.path(), 3, third.pointers.data(), &s, 0, 0);
    EXPECT_EQ(model.ItemCount(), 0);
}

TEST_F(ThumbModelTest, CallersRecordsAreNotNeededOnceShown) {
    const ThumbSettings s = Settings(100);
    auto list = std::make_unique<FileRows>(dir, ColourPage(40, 30, 1, 2, 3), 20);
    const std::string sixteenth = list->paths[15];
    model.ShowItems(dir.path(), 20, list->pointers.data(), &s, 0, 0);
    list.reset();  // the file list refilled: its rows are gone
    // Far beyond the end: 20 items make 7 rows, 882 pixels, so the view stops at the last rows.
    // Item 15 in row 5 was not in the first view and is made only now, from what the model kept
    // itself.
    model.ScrollTo(0, 10000, false);
    EXPECT_EQ(model.Index().GetItemState(15), kThumbMade);
    EXPECT_EQ(model.Caption(15), "f1015");
}

// A ".tiff" file and one whose name is Shift-JIS get their thumbnails through the bytes of
// their paths; the captions show the names decoded.
TEST_F(ThumbModelTest, TiffAndShiftJisNamesAreMadeAndCaptionedReadably) {
    const TiffPage page = ColourPage(40, 30, 1, 2, 3);
    // The three names vary the suffix in length and case. In the second, the two escaped bytes are
    // one Shift-JIS character, and the '.' after them ends the hex escape.
    const std::vector<std::string> paths = {dir.File("scan.tiff"), dir.File("report_\x93\xFA.tif"),
                                            dir.File("NOTE.TIFF")};
    std::vector<std::unique_ptr<PageRecord>> rows;
    std::vector<PageRecord*> pointers;
    for (const std::string& path : paths) {
        ASSERT_TRUE(WriteTiff(path, {page}));
        rows.push_back(std::make_unique<PageRecord>(DescribePage(path, page)));
        pointers.push_back(rows.back().get());
    }
    const ThumbSettings s = Settings(100);
    model.ShowItems(dir.path(), 3, pointers.data(), &s, 0, 0);
    model.ScrollTo(0, 10000, false);
    // The suffix is dropped whatever its case, and the Shift-JIS pair has become the three UTF-8
    // bytes of the same character.
    const char* captions[] = {"scan", "report_\xE6\x97\xA5", "NOTE"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(paths[size_t(i)]);
        EXPECT_EQ(model.Index().GetItemState(i), kThumbMade);
        EXPECT_EQ(model.Caption(i), captions[i]);
    }
    bool rawPathSent = false;
    for (const auto& sent : frame.sent) rawPathSent = rawPathSent || sent.path == paths[1];
    EXPECT_TRUE(rawPathSent) << "the frame is told the path that opens the file";
}

// Deep folders of Japanese names pass 260 bytes quickly: every file of such a folder, and every
// page of a file in it, gets its own picture, up to the longest path the system opens.
TEST_F(ThumbModelTest, AFolderWhosePathIsLongShowsEveryPicture) {
    std::string japanese;
    for (int level = 0; level < 8; ++level) japanese += "第一営業部の見積書と請求書/";  // 40 bytes each
    // Each level adds 201 bytes and the loop ends within 300 of kPathMax, so at least about 100
    // bytes remain for the 14 of "/請求書.tif". A level of 200 bytes stays below the usual 255-byte
    // limit for one name.
    std::string deepest;
    while (dir.path().size() + deepest.size() < kPathMax - 300) deepest += std::string(200, 'd') + "/";
    const ThumbSettings s = Settings(100);
    const TiffPage red = ColourPage(40, 30, 255, 0, 0);
    const TiffPage blue = ColourPage(40, 30, 0, 0, 255);
    for (const std::string& below : {japanese, deepest}) {
        const std::string folder = dir.MakeFolder(below.substr(0, below.size() - 1));
        SCOPED_TRACE(std::to_string(folder.size()) + "-byte folder");
        ASSERT_GE(folder.size(), 300u);
        // The two files differ only after the long folder part. If a path were cut short on the
        // way, both would come down to the same text and could not show different colours.
        const std::string first = folder + "/請求書.tif";
        const std::string second = folder + "/見積書.tif";
        ASSERT_TRUE(WriteTiff(first, {red}));
        // Blue comes first here, the reverse of the file order below: as a file this item shows
        // its first page, blue, and as pages it shows blue, then red.
        ASSERT_TRUE(WriteTiff(second, {blue, red}));
        struct Case {
            const char* why;
            std::string shown;  // the folder, or the file whose pages are shown
            int pageMode;
            std::vector<PageRecord> items;
            // In blue, green, red order, so {0, 0, 255} is red and {255, 0, 0} is blue.
            std::vector<imaging_test::Bgr> colours;
        };
        std::vector<Case> cases;
        cases.push_back({"the files of the folder",
                         folder,
                         0,
                         {DescribePage(first, red), DescribePage(second, blue)},
                         {{0, 0, 255}, {255, 0, 0}}});
        cases.push_back({"the pages of one file",
                         second,
                         1,
                         {DescribePage(second, blue, 0), DescribePage(second, red, 1)},
                         {{255, 0, 0}, {0, 0, 255}}});
        for (Case& c : cases) {
            SCOPED_TRACE(c.why);
            std::vector<PageRecord*> pointers;
            for (PageRecord& r : c.items) pointers.push_back(&r);
            ASSERT_EQ(model.ShowItems(c.shown, 2, pointers.data(), &s, c.pageMode, 0), 0);
            ASSERT_EQ(model.ItemCount(), 2) << "the window was not emptied";
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(i);
                ASSERT_EQ(model.Index().GetItemState(i), kThumbMade);
                const PageRecord& b = *model.Index().Record(i)->bitmap;
                EXPECT_EQ(imaging_test::ColourAt(b, b.width / 2, b.height / 2), c.colours[size_t(i)]);
            }
        }
    }
}

TEST_F(ThumbModelTest, ReSortedListIsShownInItsNewOrderWithTheSameThumbnails) {
    FileRows list(dir, ColourPage(40, 30, 1, 2, 3), 5);
    const ThumbSettings s = Settings(100);
    model.ShowItems(dir.path(), 5, list.pointers.data(), &s, 0, 0);
    const int steps = frame.Count(UM_PROGRESS_STEP);
    // The same record pointers in reverse order; the records themselves are untouched.
    std::vector<PageRecord*> sorted(list.pointers.rbegin(), list.pointers.rend());
    EXPECT_FALSE(model.ApplyListChange(5, sorted.data())) << "not marked changed: nothing to do";
    model.MarkListChanged();
    EXPECT_TRUE(model.ApplyListChange(5, sorted.data()));
    // Item 0 is now the file that was last, and the unchanged step count below shows that its
    // thumbnail moved along with it and was not made again.
    EXPECT_EQ(model.Index().Record(0)->name, list.paths[4]);
    EXPECT_EQ(frame.Count(UM_PROGRESS_STEP), steps) << "made thumbnails are kept";
}

TEST_F(ThumbModelTest, NoItemsOrNamelessItems) {
    const ThumbSettings s = Settings(100);
    EXPECT_EQ(model.ShowItems(dir.path(), 0, nullptr, &s, 0, 0), kThumbNoItems);
    PageRecord nameless;
    PageRecord* items[1] = {&nameless};
    // A record without a name is refused with -1, which differs from the code for an empty list,
    // and no database is left behind.
    EXPECT_EQ(model.ShowItems(dir.path(), 1, items, &s, 0, 0), -1);
    EXPECT_EQ(model.Db(), nullptr);
    // Pages of a file that is gone: nothing shown, no error.
    PageRecord page = DescribePage(dir.File("gone.tif"), ColourPage(4, 4, 0, 0, 0));
    items[0] = &page;
    // Page mode names the file itself, not its folder. The file was never written, so its page
    // cannot be shown; this counts as an empty result, not as a failure.
    EXPECT_EQ(model.ShowItems(dir.File("gone.tif"), 1, items, &s, 1, 0), 0);
    EXPECT_EQ(model.ItemCount(), 0);
}

TEST_F(ThumbModelTest, RightClickAndSelectionReportsCarryTheIndex) {
    FileRows list(dir, ColourPage(40, 30, 1, 2, 3), 5);
    const ThumbSettings s = Settings(100);
    model.SetPaneId(3);
    model.SetSelectMode(kThumbSelectMultiple);
    model.ShowItems(dir.path(), 5, list.pointers.data(), &s, 0, 0);
    // Drops the progress steps of ShowItems, so that the click's message is entry 0.
    frame.sent.clear();
    model.OnLeftDown(120, 10, false, false);  // column 1 of row 0
    ASSERT_EQ(frame.sent.size(), 1u);
    EXPECT_EQ(frame.sent[0].msg, UM_THUMB_SELECT);
    EXPECT_EQ(frame.sent[0].wParam, 1);
    EXPECT_TRUE(model.Selected(1));
    // The point lies outside the 355 x 300 client area and over no item. The message is sent all
    // the same, with the pane id 3 in wParam.
    model.OnRightDown(500, 600);
    EXPECT_EQ(frame.sent.back().msg, UM_CONTEXTMENU);
    EXPECT_EQ(frame.sent.back().wParam, 3);
}

TEST_F(ThumbModelTest, SelectOnlyAndListSelection) {
    FileRows list(dir, ColourPage(10, 10, 1, 2, 3), 4);
    const ThumbSettings s = Settings(100);
    EXPECT_EQ(model.SelectOnly(0), -1) << "not laid out";
    model.ShowItems(dir.path(), 4, list.pointers.data(), &s, 0, 0);
    // With four items the valid indexes are 0 to 3, so 4 is the first one refused. Its code
    // differs from the -1 given before any layout.
    EXPECT_EQ(model.SelectOnly(4), -3);
    EXPECT_EQ(model.SelectOnly(2), 0);
    EXPECT_TRUE(model.Selected(2));
    // One flag per item, in item order. Flags that are false clear as well: item 2, selected just
    // before, is deselected.
    model.SyncSelectionFromList({true, false, false, true});
    EXPECT_TRUE(model.Selected(0));
    EXPECT_FALSE(model.Selected(2));
    EXPECT_TRUE(model.Selected(3));
    model.SetSelectMode(kThumbSelectDrag);
    EXPECT_EQ(model.SyncSelectionFromFileList({false, false, false, false}), -1) << "mode 1 only";
    // The refused call passed false for every item, so item 0 still being selected shows that
    // nothing was applied before the mode check.
    EXPECT_TRUE(model.Selected(0));
}

TEST_F(ThumbModelTest, MemoryBoundFreesOnlyThumbnailsOutOfView) {
    // 320 x 320 thumbnails of 24 bits take 307,200 bytes: 163 pass the 50,000,000 mark.
    // Every item is the one page (the pages of a file may be alike), shown 1:1.
    const ThumbSettings s = Settings(320);
    FileRows one(dir, ColourPage(320, 320, 200, 100, 50), 1);
    // Filled to its final size before pointers are taken, since growth would move the records. All
    // 200 thumbnails together would need 61,440,000 bytes, above the mark, so some must be freed
    // on the way.
    std::vector<PageRecord> rows(200, *one.rows[0]);
    std::vector<PageRecord*> list;
    for (PageRecord& r : rows) list.push_back(&r);
    model.SetClientSize(1000, 700, 15, 15);  // 3 columns, 2 to 3 rows in view
    model.ShowItems(one.paths[0], 200, list.data(), &s, 1, 0);
    const int pitch = model.Cell().pitchY;
    int64_t peak = 0;
    bool trimmed = false;
    // Moves one row at a time, so that every item comes into view and is made once before the end.
    // The last offsets lie past the final scroll position.
    for (int y = 0; y <= model.Grid().totalHeight; y += pitch) {
        model.ScrollTo(0, y, false);
        peak = std::max(peak, model.LoadedBytes());
        const ThumbRowRange rows = model.VisibleRows();
        for (int i = rows.firstItem; i <= rows.lastItem; ++i)
            ASSERT_EQ(model.Index().GetItemState(i), kThumbMade) << "item in view " << i;
        // Once true it stays true: the loop only has to see item 0 freed at some step.
        trimmed = trimmed || model.Index().GetItemState(0) == kThumbToMake;
    }
    EXPECT_TRUE(trimmed) << "the first thumbnails were freed on the way";
    EXPECT_LE(peak, kThumbMemoryHigh);
    // Scrolling back makes them again.
    model.ScrollTo(0, 0, false);
    EXPECT_EQ(model.Index().GetItemState(0), kThumbMade);
}

TEST_F(ThumbModelTest, NewSizeFreesEveryThumbnail) {
    FileRows list(dir, ColourPage(200, 200, 1, 2, 3), 3);
    ThumbSettings s = Settings(100);
    model.ShowItems(dir.path(), 3, list.pointers.data(), &s, 0, 0);
    EXPECT_EQ(model.Index().Record(0)->bitmap->width, 100);
    s = Settings(60);
    // No scroll or ShowItems follows: ApplySettings must itself drop the old bitmaps, lay out
    // again and make the items in view. The new pitch is 60 + 12 = 72, as 100 + 12 gave 112.
    model.ApplySettings(s);
    EXPECT_EQ(model.Index().Record(0)->bitmap->width, 60) << "made again at the new size";
    EXPECT_EQ(model.Cell().pitchX, 72);
}

TEST_F(ThumbModelTest, PolarityOptionRemakesOnlyFaxPages) {
    TiffPage fax = BilevelPage(50, 50);
    const std::string faxPath = dir.File("fax.tif");
    ASSERT_TRUE(WriteTiff(faxPath, {fax}));
    FileRows colour(dir, ColourPage(20, 20, 1, 2, 3), 1);
    PageRecord faxRow = DescribePage(faxPath, fax);
    PageRecord* items[2] = {&faxRow, colour.pointers[0]};
    const ThumbSettings s = Settings(100);
    model.ShowItems(dir.path(), 2, items, &s, 0, 0);
    // The serial tells one made thumbnail from the next, so comparing it before and after shows
    // whether an item was made again even if the picture looks the same.
    const uint32_t faxSerial = model.Index().Record(0)->serial;
    const uint32_t colourSerial = model.Index().Record(1)->serial;
    model.ApplyG34BlackIs0(1);
    EXPECT_NE(model.Index().Record(0)->serial, faxSerial);
    EXPECT_EQ(model.Index().Record(1)->serial, colourSerial);
}

}  // namespace
