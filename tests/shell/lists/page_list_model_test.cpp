/*
 * Drives the page list model with generated TIFF files and with records handed in, and checks what
 * it shows and hands out. A path goes in through OpenDocument, a vector of records through
 * ListRecords; results are read back from the cell texts, from the display that receives columns
 * and row count, and from the records behind the rows. Messages and reports to the frame are
 * captured and compared as data. Listing records leaves the folder and name columns in front, so a
 * test that then opens a file and wants the plain columns calls SwitchSubfolderMode(0) first.
 */
#include <cstring>

#include "core/tiff/tif_reader.h"
#include "core/util/item_list.h"
#include "tests/shell/lists/page_list_test_support.h"

namespace {

using Texts = std::vector<std::string>;

// A page of a generated file: its pixel bytes are only counted (the fast scanner reads tags).
TiffBuilder::Page FilePage(uint32_t w, uint32_t h, uint16_t bps, uint16_t spp, uint16_t photometric,
                           uint16_t compression, uint16_t unit, uint32_t res, size_t bytes) {
    TiffBuilder::Page p;
    p.width = w;
    p.height = h;
    p.bitsPerSample = bps;
    p.samplesPerPixel = spp;
    p.photometric = photometric;
    p.compression = compression;
    p.resolutionUnit = unit;
    // TIFF stores a resolution as a fraction; the denominator 1 gives whole pixels per unit, here
    // the same in both directions.
    p.xResolution = {res, 1};
    p.yResolution = {res, 1};
    p.pixels.assign(bytes, 0x55);
    return p;
}

// Writes five pages that between them use the resolution units 1 to 5 and five different
// compressions. Several tests rely on the count of five. A failed write marks the test as failed,
// but the path is returned all the same.
std::string WriteMixedFile(const TempDir& dir, const std::string& name) {
    TiffBuilder b;
    // A4 at 200 dpi, CCITT G4; 2048 bytes.
    b.AddPage(FilePage(1654, 2339, 1, 1, 0, 4, 2, 200, 2048));
    // A4 across at 80 pixels per cm, 8-bit grey LZW; 1023 bytes.
    b.AddPage(FilePage(2376, 1680, 8, 1, 1, 5, 3, 80, 1023));
    // No resolution unit (1): sized at 9.4 pixels per mm across and 4.7 down; RGB JPEG-7.
    b.AddPage(FilePage(940, 470, 8, 3, 2, 7, 1, 72, 1024));
    // 16-bit grey in the reader's millimetre unit, 210 x 500 mm: the continuous user form.
    b.AddPage(FilePage(2100, 5000, 16, 1, 1, 34661, 4, 10, 5000));
    // RGBA Deflate in the metre unit: 508.0 x 254.0 mm, no form.
    b.AddPage(FilePage(2000, 1000, 8, 4, 2, 32946, 5, 3937, 3000));
    const std::string path = dir.File(name);
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

class PageListModelTest : public PageListFixture {};

TEST_F(PageListModelTest, EveryPageOfAGeneratedFileWithItsCells) {
    const std::string path = WriteMixedFile(folder, "mixed.tif");
    ASSERT_EQ(model.OpenDocument(path.c_str()), 0);
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_EQ(display.Captions(), (Texts{"頁番号", "圧縮ﾀｲﾌﾟ", "色数", "ｻｲｽﾞ", "X", "Y", "xRes", "yRes",
                                         "幅(mm)", "高さ(mm)", "用紙ｻｲｽﾞ", "長尺", "向き"}));
    ASSERT_EQ(model.GetRowCount(), 5);
    EXPECT_EQ(model.GetDocumentPageCount(), 5);
    EXPECT_EQ(model.DocumentKind(), kPageDocTiff);
    struct Row {
        Texts cells;
        const char* why;
    };
    // The size is the whole number of KB plus one as soon as there is a full KB: 1024 bytes give 2
    // KB and 5000 give 4 + 1, while 1023 stay at 0. Orientation goes by millimetres where they are
    // known: the third page has 940 x 470 pixels but measures 100 x 100 mm, so it does not count
    // as across.
    const Row rows[] = {
        {{"1", "CCITT G4", "2", "3 KB", "1654", "2339", "200.0 dpi", "200.0 dpi", "210.1", "297.1", "A4", "",
          ""},
         "1654 px at 200 dpi is 210.06 mm; 2048 bytes are 2 KB and one more"},
        {{"2", "LZW", "256", "0 KB", "2376", "1680", "80.0 cm ", "80.0 cm ", "297.0", "210.0", "A4", "",
          "横"},
         "1023 bytes stay below 1 KB; wider than tall is across"},
        {{"3", "JPEG-7", "1677M", "2 KB", "940", "470", "", "", "100.0", "100.0", "", "", ""},
         "unit 1 has no resolution text; 940 x 10/94 and 470 x 20/94 mm"},
        {{"4", "34661", "32767", "5 KB", "2100", "5000", "10.0 mm ", "10.0 mm ", "210.0", "500.0", "長尺",
          "縦長", ""},
         "a compression without a name shows its number; the user form runs long downwards"},
        {{"5", "Deflate", "1677", "3 KB", "2000", "1000", "3937.0 M  ", "3937.0 M  ", "508.0", "254.0", "",
          "", "横"},
         "32 bits show 1677 colours; 3937 pixels per metre"},
    };
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(rows[r].why);
        EXPECT_EQ(RowTexts(r), rows[r].cells);
    }
    // The records point at the list's own copy of the path.
    PageRecord* page = nullptr;
    ASSERT_EQ(model.GetItemRecord(0, &page), 0);
    EXPECT_STREQ(page->path, path.c_str());
    EXPECT_NE(page->path, path.c_str());
}

TEST_F(PageListModelTest, CellTextsOfEveryKindOfRecordHandedIn) {
    struct Case {
        PageRecord page;
        Texts cells;
        const char* why;
    };
    // The pixel size in the record is held back when the file was not read: type -1 shows "-" for
    // colours, size, X and Y, and type 0 shows 未対応 in the same four cells. The orientation cell
    // can still use the pixels, as 300 x 200 does below.
    PageRecord unread = Page("/r/a.tif", 0);
    unread.fileType = -1;
    unread.resUnit = 0;
    PageRecord unsupported = Page("/r/s/t/b.tif", 1, 300, 200);
    unsupported.fileType = 0;
    unsupported.resUnit = 0;
    PageRecord gif = Page("/r/s/c.gif", 2);
    gif.fileType = 4;
    gif.bitsPerPixel = 8;
    gif.dataBytes = 0;
    PageRecord jpeg = Page("/r/d.jpg", 3);
    jpeg.fileType = 11;
    jpeg.bitsPerPixel = 24;
    jpeg.dataBytes = 1024 * 1024;
    PageRecord odd = Page("/r/e.tif", 4);
    odd.compression = 0;
    odd.bitsPerPixel = 12;
    // The largest 32-bit count: 4294967295 / 1024 is 4194303, and one more gives 4194304 KB.
    // Adding 1024 before the division would overflow 32 bits.
    odd.dataBytes = 4294967295u;
    PageRecord jbig = Page("/r/e.tif", 5);
    jbig.compression = 32661;
    jbig.bitsPerPixel = 48;
    jbig.resUnit = 7;
    const std::vector<Case> cases = {
        {unread,
         {"[.]", "a.tif", "1", "N/A", "-", "-", "-", "-", "", "", "", "", "", "", ""},
         "a record that was not read; unit 0 has no size"},
        {unsupported,
         {"s/t", "b.tif", "2", "N/A", "未対応", "未対応", "未対応", "未対応", "", "", "", "", "", "", "横"},
         "two levels down; across by pixels when no size is known"},
        {gif,
         {"s", "c.gif", "3", "Gif", "256", "", "1654", "2339", "200.0 dpi", "200.0 dpi", "210.1", "297.1",
          "A4", "", ""},
         "no data bytes leave the size empty"},
        {jpeg,
         {"[.]", "d.jpg", "4", "Jpeg", "1677M", "1025 KB", "1654", "2339", "200.0 dpi", "200.0 dpi", "210.1",
          "297.1", "A4", "", ""},
         "24 bits read 1677M; a megabyte is 1024 KB and one more, without grouping"},
        {odd,
         {"[.]", "e.tif", "5", "0", "-1", "4194304 KB", "1654", "2339", "200.0 dpi", "200.0 dpi", "210.1",
          "297.1", "A4", "", ""},
         "no compression tag shows 0; 12 bits are no depth of the table; the largest size"},
        {jbig,
         {"[.]", "e.tif", "6", "JBIG", "1677", "5 KB", "1654", "2339", "", "", "", "", "", "", ""},
         "JBIG as the records carry it; a unit outside 1 to 5 shows no resolution or size"},
    };
    std::vector<PageRecord> pages;
    for (const Case& c : cases) {
        pages.push_back(c.page);
    }
    ASSERT_EQ(ListRecords("/r", pages), 0);
    EXPECT_EQ(display.Captions().size(), 15u);
    EXPECT_EQ(display.Captions()[0], "フォルダ");
    EXPECT_EQ(display.Captions()[1], "名前");
    ASSERT_EQ(model.GetRowCount(), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].why);
        EXPECT_EQ(RowTexts(static_cast<int>(i)), cases[i].cells);
    }
    // Outside the rows and columns nothing is written.
    std::string text = "x";
    model.CellText(6, 0, text);
    EXPECT_EQ(text, "");
    model.CellText(0, 15, text);
    EXPECT_EQ(text, "");
}

TEST_F(PageListModelTest, RecordsKeepTheirOwnPathsWhateverTheCallerDoesWithHis) {
    // Page 0 of both files comes before page 1 of one.tif, which is why two.tif ends up between
    // the two rows of one.tif below.
    std::vector<PageRecord> pages = {Page("/r/x/one.tif", 0), Page("/r/x/one.tif", 1), Page("/r/two.tif", 0)};
    ASSERT_EQ(ListRecords("/r", pages), 0);
    // The texts the caller's records pointed at are gone and their space reused.
    for (std::string& p : paths) {
        std::fill(p.begin(), p.end(), '#');
    }
    paths.clear();
    // Without a sort column the rows are in page-number order.
    EXPECT_EQ(ColumnTexts(1), (Texts{"one.tif", "two.tif", "one.tif"}));
    EXPECT_EQ(ColumnTexts(0), (Texts{"x", "[.]", "x"}));

    // A path given as a temporary text.
    const std::string file = WriteMixedFile(folder, "t.tif");
    // Goes back from the 15 columns of a folder listing to the 13 of a single document.
    model.SwitchSubfolderMode(0);
    {
        std::string temporary = file;
        ASSERT_EQ(model.OpenDocument(temporary.c_str()), 0);
        // Spoils the buffer before the block frees it, so a model that kept the caller's pointer
        // would give a wrong path below rather than pass by luck.
        std::fill(temporary.begin(), temporary.end(), '#');
    }
    PageRecord* page = nullptr;
    ASSERT_EQ(model.GetItemRecord(4, &page), 0);
    EXPECT_EQ(std::string(page->path), file);
    EXPECT_EQ(model.DocumentPath(), file);
}

// A Shift-JIS name from a Windows archive: the cells decode it, the records and the opened
// document keep the bytes.
TEST_F(PageListModelTest, AShiftJisNameShowsDecodedWhileThePathKeepsItsBytes) {
    // In Shift-JIS 8C 8E is 月 and 93 FA is 日; the expected cells hold the same characters in
    // UTF-8. A hex escape swallows all hex digits that follow it, so these names work because "/"
    // and "." come next; a letter such as "a" there would need a split literal.
    std::vector<PageRecord> pages = {Page("/r/\x8C\x8E/report_\x93\xFA.tif", 0)};
    ASSERT_EQ(ListRecords("/r", pages), 0);
    EXPECT_EQ(ColumnTexts(1), (Texts{"report_\xE6\x97\xA5.tif"}));
    EXPECT_EQ(ColumnTexts(0), (Texts{"\xE6\x9C\x88"}));

    const std::string file = WriteMixedFile(folder, "report_\x93\xFA.tif");
    model.SwitchSubfolderMode(0);
    ASSERT_EQ(model.OpenDocument(file.c_str()), 0) << "opened through its own bytes";
    EXPECT_EQ(model.GetRowCount(), 5);
    PageRecord* page = nullptr;
    ASSERT_EQ(model.GetItemRecord(0, &page), 0);
    EXPECT_EQ(std::string(page->path), file);
    EXPECT_EQ(model.DocumentPath(), file);
}

TEST_F(PageListModelTest, SameFileIsAnExactPathComparison) {
    const std::string lower = WriteMixedFile(folder, "scan.tif");
    // The two names differ in case alone, so this needs a file system that keeps them apart as two
    // files. A trailing slash is already enough for a different path, and null matches nothing.
    const std::string upper = WriteMixedFile(folder, "SCAN.tif");
    ASSERT_EQ(model.OpenDocument(lower.c_str()), 0);
    EXPECT_EQ(model.ComparePath(lower.c_str()), 0);
    EXPECT_NE(model.ComparePath(upper.c_str()), 0) << "another file on Linux";
    EXPECT_NE(model.ComparePath((lower + "/").c_str()), 0);
    EXPECT_NE(model.ComparePath(nullptr), 0);
}

TEST_F(PageListModelTest, AFileThatFailsShowsTheMessageAndLeavesAnEmptyList) {
    // A good document is open first, so the checks after the bad one show that a failed open also
    // drops the old pages: no rows, no document kind, and a display that was told 0.
    const std::string good = WriteMixedFile(folder, "good.tif");
    ASSERT_EQ(model.OpenDocument(good.c_str()), 0);
    const std::string bad = folder.Write("bad.tif", "II*\0garbage");
    EXPECT_LT(model.OpenDocument(bad.c_str()), 0);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "ｻﾎﾟｰﾄしていないﾄﾞｷｭﾒﾝﾄです。");
    EXPECT_EQ(prompts.Calls()[0].flags, static_cast<unsigned>(kPromptOk));
    EXPECT_EQ(model.GetRowCount(), 0);
    EXPECT_EQ(model.GetDocumentPageCount(), 0);
    EXPECT_EQ(display.rows, 0);
    EXPECT_EQ(model.DocumentKind(), kPageDocNone);

    ASSERT_EQ(model.OpenDocument(good.c_str()), 0);
    EXPECT_EQ(model.GetRowCount(), 5) << "a later good file lists normally";

    // A file without pages: an empty list and no message.
    TiffBuilder none;
    const std::string empty = folder.File("none.tif");
    ASSERT_TRUE(none.WriteTo(empty));
    // Removes the message left by the bad file, since the check below expects none at all.
    prompts.Clear();
    EXPECT_EQ(model.OpenDocument(empty.c_str()), 0);
    EXPECT_EQ(model.GetRowCount(), 0);
    EXPECT_TRUE(prompts.Calls().empty());
}

// Pages the page window cannot draw are not listed: libtiff opens a header of version 42 alone.
TEST_F(PageListModelTest, AFileOfAnotherHeaderVersionShowsTheMessage) {
    TiffBuilder::Page page;
    page.width = 16;
    page.height = 8;
    TiffBuilder classic43;
    // Only the version number departs from a classic file, so it alone causes the refusal. The
    // second file is a BigTIFF, whose format itself carries version 43.
    classic43.SetMagic(43);
    classic43.AddPage(page);
    const std::string v43 = folder.File("v43.tif");
    ASSERT_TRUE(classic43.WriteTo(v43));
    const std::string big = folder.File("big.tif");
    ASSERT_TRUE(TiffBuilder::WriteBytes(big, TiffBuilder::BigTiff(page)));
    for (const std::string& path : {v43, big}) {
        SCOPED_TRACE(path);
        // Cleared for each file, so the count of one message belongs to the file at hand.
        prompts.Clear();
        EXPECT_EQ(model.OpenDocument(path.c_str()), kTifErrVersion);
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].text, "ｻﾎﾟｰﾄしていないﾄﾞｷｭﾒﾝﾄです。");
        EXPECT_EQ(model.GetRowCount(), 0);
        EXPECT_EQ(model.DocumentKind(), kPageDocNone);
    }
}

TEST_F(PageListModelTest, AnEmptyPathChangesNothing) {
    const std::string file = WriteMixedFile(folder, "f.tif");
    ASSERT_EQ(model.OpenDocument(file.c_str()), 0);
    int changes = 0;
    // Set after the first open, because that open runs the hook too and would be counted. The four
    // refused calls must return before they reach the hook, with the document and its five rows
    // kept.
    model.SetBeforeDocumentChange([&] { ++changes; });
    EXPECT_EQ(model.OpenDocument(""), kPageListNoPath);
    EXPECT_EQ(model.OpenDocument(nullptr), kPageListNoPath);
    EXPECT_EQ(model.ClearDocument(""), kPageListNoPath);
    EXPECT_EQ(model.SetPagesFromList(nullptr, nullptr), kPageListNoPath);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(model.GetRowCount(), 5);
    EXPECT_EQ(model.DocumentPath(), file);
}

TEST_F(PageListModelTest, TheImageWindowsAreToldBeforeEveryRecordGoes) {
    // What a page image window holds: the shown array and a record of it.
    PageRecord** held = nullptr;
    int calls = 0;
    model.SetBeforeDocumentChange([&] {
        ++calls;
        // Null at the first open, when nothing is held yet, and again when /r is listed, since the
        // test takes no array after the clear.
        if (held != nullptr) {
            // Still valid when the hook runs: the window can save its state from them.
            EXPECT_NE(held[0]->path, nullptr);
            EXPECT_EQ(model.ShownArray(), held);
        }
        // Lets go of the array, because its records may go once the hook has returned. The test
        // fetches a new one from ShownArray after each open and after the reload.
        held = nullptr;
    });
    const std::string a = WriteMixedFile(folder, "a.tif");
    const std::string b = WriteMixedFile(folder, "b.tif");
    ASSERT_EQ(model.OpenDocument(a.c_str()), 0);
    held = model.ShownArray();
    ASSERT_EQ(model.OpenDocument(b.c_str()), 0);
    held = model.ShownArray();
    ASSERT_EQ(model.Reload(), 0);
    held = model.ShownArray();
    // The call succeeds and runs the hook although the path is a.tif's and the pages of b.tif are
    // listed.
    ASSERT_EQ(model.ClearDocument(a.c_str()), 0);
    EXPECT_EQ(calls, 4) << "open, open, refill, clear";

    ASSERT_EQ(ListRecords("/r", {Page("/r/x.tif", 0)}), 0);
    EXPECT_EQ(calls, 5);
    // The new record is not taken in: the folder is the one already listed, so the row is still
    // x.tif and the hook stays quiet. Records of another folder would replace the list.
    ASSERT_EQ(ListRecords("/r", {Page("/r/y.tif", 0)}), 0);
    EXPECT_EQ(calls, 5) << "the folder listed already changes nothing";
    EXPECT_EQ(ColumnTexts(1), (Texts{"x.tif"}));
}

TEST_F(PageListModelTest, RowQueriesAndTheSelectedPages) {
    PageRecord* page = nullptr;
    // With an empty list even row 0 gives kPageListNoRows; kPageListBadRow is the answer for a
    // wrong row in a filled one.
    EXPECT_EQ(model.GetItemRecord(0, &page), kPageListNoRows);
    PageSet* set = nullptr;
    EXPECT_EQ(model.GetSelectedPages({0}, &set), kPageListNoSelection);
    EXPECT_EQ(model.GetShownSet(), nullptr);

    const std::string file = WriteMixedFile(folder, "f.tif");
    ASSERT_EQ(model.OpenDocument(file.c_str()), 0);
    EXPECT_EQ(model.GetItemRecord(5, &page), kPageListBadRow);
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(model.GetItemRecord(-1, &page), kPageListBadRow);
    ASSERT_EQ(model.GetItemRecord(4, &page), 0);
    EXPECT_EQ(page->pageNumber, 4);

    // The set keeps the order of the request, 3 before 1, and leaves out row 9. Rows and page
    // numbers agree here because no sort column is set.
    ASSERT_EQ(model.GetSelectedPages({3, 1, 9}, &set), 0);
    ASSERT_EQ(set->count, 2) << "rows outside the list are no pages";
    EXPECT_EQ(PageSetAt(set, 0)->pageNumber, 3);
    EXPECT_EQ(PageSetAt(set, 1)->pageNumber, 1);
    EXPECT_EQ(model.GetSelectedPages({}, &set), kPageListNoSelection);

    const PageSet* shown = model.GetShownSet();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->count, 5);
    // Compares addresses: the set and the shown array lead to the same record objects.
    EXPECT_EQ(PageSetAt(shown, 2), model.ShownArray()[2]);
}

TEST_F(PageListModelTest, BusyWhileTheRowsAreBuilt) {
    // A display that asks, as the control's selection handler does, whether to report.
    class BusyProbe : public IListDisplay {
    public:
        explicit BusyProbe(const CPageListModel& m) : model(m) {}
        void SetRowCount(int rows) override {
            // Notes the flag during the call itself, because it is off again by the time
            // OpenDocument returns.
            seen.push_back(std::to_string(rows) + (model.IsBusy() ? " busy" : ""));
        }
        void SetColumns(const std::vector<ListColumn>&) override {}
        void SetSortArrow(int, int) override {}
        const CPageListModel& model;
        std::vector<std::string> seen;
    } probe(model);
    model.SetDisplay(&probe);
    const std::string file = WriteMixedFile(folder, "f.tif");
    ASSERT_EQ(model.OpenDocument(file.c_str()), 0);
    // The list is emptied and refilled while busy, so a selection handler that asks IsBusy can
    // keep quiet through both. The first 0 arrives outside that stretch.
    EXPECT_EQ(probe.seen, (Texts{"0", "0 busy", "5 busy"}));
    EXPECT_FALSE(model.IsBusy());
}

TEST_F(PageListModelTest, ColumnsTakeStoredWidthsAndReportDraggedOnes) {
    ListViewSettings lv;
    lv.anColWidth[0] = 33;
    lv.anColWidth[20] = 99;  // beyond the columns: kept as it is
    // Handed over before the switch, which lays out the 15 columns. Entries the test leaves unset
    // get a default width, and that default is written back into the settings.
    model.SetListSettings(lv);
    model.SwitchSubfolderMode(1);
    ASSERT_EQ(display.columns.size(), 15u);
    EXPECT_EQ(display.columns[0].width, 33);
    EXPECT_EQ(display.columns[1].width, 128) << "the default, stored";
    EXPECT_EQ(display.columns[14].width, 40);
    EXPECT_EQ(model.ListSettings().anColWidth[1], 128);
    EXPECT_EQ(model.ListSettings().anColWidth[20], 99);
    EXPECT_EQ(model.ListSettings().nCols, 15);
    EXPECT_EQ(display.columns[2].format, kColumnRight);
    EXPECT_EQ(display.columns[3].format, kColumnLeft);

    // A drag updates the stored width and sends the frame an event. The events are cleared
    // afterwards so that column 15, one past the last, can be seen to send none.
    model.OnColumnResized(0, 77);
    EXPECT_EQ(model.ListSettings().anColWidth[0], 77);
    EXPECT_EQ(frame.events.back(), "widths 77");
    frame.events.clear();
    model.OnColumnResized(15, 50);
    EXPECT_TRUE(frame.events.empty()) << "no such column";

    model.SwitchSubfolderMode(0);
    EXPECT_EQ(display.columns.size(), 13u);
    // Without the folder and name columns, column 0 is the page number, which is column 2 of the
    // 15. Code that uses a column index as an item number is therefore right in subfolder mode
    // only.
    EXPECT_EQ(model.ItemOfColumn(0), kPageItemNo);
    EXPECT_EQ(model.ItemOfColumn(12), kPageItemOrient);
    EXPECT_EQ(model.ItemOfColumn(13), -1);
    EXPECT_EQ(model.ItemOfColumn(-1), -1);
}

TEST_F(PageListModelTest, DefaultWidthsFollowTheListsFont) {
    // Digits 1.5 times as wide as the reference's: "高さ(mm)" and "300.0" need the room.
    display.font = ListFontMeasure{90, 70};
    ListViewSettings lv;
    lv.anColWidth[0] = 33;
    // The font measure is set on the display before this point, so that the switch below can scale
    // the default widths by it.
    model.SetListSettings(lv);
    model.SwitchSubfolderMode(1);
    ASSERT_EQ(display.columns.size(), 15u);
    EXPECT_EQ(display.columns[0].width, 33) << "a width of the user's stays";
    EXPECT_EQ(display.columns[1].width, 192) << "128 * 1.5";
    EXPECT_EQ(display.columns[11].width, 96) << "高さ(mm): 64 * 1.5";
    EXPECT_EQ(display.columns[14].width, 60) << "向き: 40 * 1.5";
    // The settings receive the scaled width, not the base of 64.
    EXPECT_EQ(model.ListSettings().anColWidth[11], 96);
}

}  // namespace
