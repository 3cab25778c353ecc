// Per-form page counts over several files, and the page-information and summary CSV texts.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <clocale>
#include <ctime>
#include <string>
#include <vector>

#include "core/forms/form_table.h"
#include "core/tiff/page_record.h"
#include "core/util/item_list.h"
#include "tests/support/temp_dir.h"

namespace {

// Feeds page lists to CFormTable's per-form sum and checks the counts, the accessors and the CSV
// text written from them. SumInit chooses the form columns and empties the rows, SumAddFile then
// matches one file's pages and adds its row to the totals, and WriteSum puts it all into a file,
// in that order. The line tests need no table: they give PageInfoCsvLine a single record and
// compare its text exactly, because other programs read it.
constexpr int kA4 = 4;      // ordinal of A4
// A row's cells are placed by the form's position in the whole table, not by column. They stay
// where they are when a form loses its column, which is why the tests can use these indexes even
// with one column fewer.
constexpr int kForms = 28;  // built-in forms: "else" is cell 28, all pages cell 30

PageRecord A4Page() {
    PageRecord p;
    p.width = 2480;
    p.height = 3508;
    p.resUnit = 2;
    p.xRes = p.yRes = 300;
    return p;
}

PageRecord SquarePage() {  // 100 mm square: no built-in form
    PageRecord p = A4Page();
    p.width = p.height = 1000;
    // 1000 pixels / 254 x 25.4 = 100 mm each way.
    p.xRes = p.yRes = 254;
    return p;
}

void AddPages(CItemList* list, const PageRecord& page, int n) {
    for (int i = 0; i < n; ++i) {
        list->Add(&page, sizeof page);
    }
}

class FormSumTest : public ProgramFolderTest {
protected:
    // No test here loads the forms itself: SumInit does it. A velForm.ini therefore has to be
    // written before SumInit is called, or its settings are missed.
    CFormTable table;
};

TEST_F(FormSumTest, CountsPagesPerFormAndOthers) {
    // With 0 as the second argument every checked form gets a column, whatever its nSum says; with
    // 1 only the forms marked for summing do.
    ASSERT_EQ(table.SumInit(nullptr, 0), 0);
    EXPECT_EQ(table.GetSumColumnCount(), kForms);
    CItemList pages;
    AddPages(&pages, A4Page(), 3);
    AddPages(&pages, SquarePage(), 1);
    ASSERT_EQ(table.SumAddFile("/x/one.tif", &pages), 0);
    const CFormTable::SumRow* row = table.GetSumRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->path, "/x/one.tif");
    EXPECT_EQ(row->pages, 4);
    EXPECT_EQ(row->cells[kA4], 3);
    // The square page fits no form and goes to the cell after the last form. The page total stands
    // two cells further on and includes it: 3 + 1 = 4.
    EXPECT_EQ(row->cells[kForms], 1);
    EXPECT_EQ(row->cells[kForms + 1], 0);
    EXPECT_EQ(row->cells[kForms + 2], 4);
    EXPECT_EQ(table.GetSumSheets(0, kA4), 3);
    EXPECT_EQ(table.GetSumElseFile(0), 1);
    // The caller's pages carry the match.
    ASSERT_EQ(pages.Seek(0), 0);
    // SumAddFile matches the pages in the list it is given, so a caller can use the forms
    // afterwards without matching again.
    ASSERT_NE(pages.ItemAs<PageRecord>()->paperForm, nullptr);
    EXPECT_STREQ(pages.ItemAs<PageRecord>()->paperForm->name, "A4");
}

TEST_F(FormSumTest, OnlySummedFormsCountWhenAsked) {
    home.Write("velForm.ini", "[A4]\nnSum=0\n");
    ASSERT_EQ(table.SumInit(nullptr, 1), 0);
    EXPECT_EQ(table.GetSumColumnCount(), kForms - 1);
    const char* name = nullptr;
    // Columns close up when a form is left out, so column 4 is now the form after A4. The row's
    // cells do not, so cell 4 is still A4's and stays 0.
    ASSERT_EQ(table.GetSumColumnName(kA4, &name), 0);
    EXPECT_STREQ(name, "A5");  // A4 has no column
    CItemList pages;
    AddPages(&pages, A4Page(), 3);
    AddPages(&pages, SquarePage(), 1);
    ASSERT_EQ(table.SumAddFile("one.tif", &pages), 0);
    EXPECT_EQ(table.GetSumRow(0)->cells[kA4], 0);
    // Pages of a form without a column are not lost: the three A4 pages join the square one among
    // the others, 3 + 1 = 4, and the row still adds up to its page total.
    EXPECT_EQ(table.GetSumElseFile(0), 4);
    EXPECT_EQ(table.GetSumRow(0)->cells[kForms + 2], 4);
}

TEST_F(FormSumTest, WithoutOnlySummedEveryCheckedFormHasAColumn) {
    home.Write("velForm.ini", "[A4]\nnSum=0\n[B5]\nnCheck=0\n");
    ASSERT_EQ(table.SumInit(nullptr, 0), 0);
    // nSum=0 costs A4 nothing here, because SumInit was told not to look at it. Only the unchecked
    // B5 goes, 28 - 1 = 27. B5 stands after A4 in the table, so A4 keeps column 4 and the two
    // calls below can use the same number for it.
    EXPECT_EQ(table.GetSumColumnCount(), kForms - 1);  // B5 is unchecked
    CItemList pages;
    AddPages(&pages, A4Page(), 2);
    ASSERT_EQ(table.SumAddFile("a.tif", &pages), 0);
    EXPECT_EQ(table.GetSumSheets(0, kA4), 2);
    EXPECT_EQ(table.GetSumTotal(kA4), 2);
}

TEST_F(FormSumTest, TotalsAddUpOverFilesAndAnEmptyFileAddsZeros) {
    ASSERT_EQ(table.SumInit(nullptr, 0), 0);
    CItemList two;
    AddPages(&two, A4Page(), 2);
    CItemList five;
    AddPages(&five, A4Page(), 1);
    AddPages(&five, SquarePage(), 4);
    CItemList none;
    ASSERT_EQ(table.SumAddFile("two.tif", &two), 0);
    ASSERT_EQ(table.SumAddFile("five.tif", &five), 0);
    ASSERT_EQ(table.SumAddFile("none.tif", &none), 0);
    EXPECT_EQ(table.GetSumFileCount(), 3);
    // 2 + 5 + 0 pages. The A4 pages are 2 + 1 = 3 and the others 4, which again makes 7.
    EXPECT_EQ(table.GetSumTotals()[kForms + 2], 7);
    EXPECT_EQ(table.GetSumTotal(kA4), 3);
    EXPECT_EQ(table.GetSumElseTotal(), 4);
    // An empty list still gets its own row, so row numbers follow the order in which files were
    // added. Every cell has to be 0, which shows that nothing is carried over from the row before.
    for (int32_t cell : table.GetSumRow(2)->cells) {
        EXPECT_EQ(cell, 0);
    }
}

TEST_F(FormSumTest, AccessorsAnswerForMissingFilesAndColumns) {
    ASSERT_EQ(table.SumInit(nullptr, 0), 0);
    CItemList pages;
    AddPages(&pages, A4Page(), 1);
    ASSERT_EQ(table.SumAddFile("a.tif", &pages), 0);
    struct Case {
        int32_t got;
        int32_t expected;
        const char* why;
    };
    const char* name = nullptr;
    // A missing file is an error, -1004, but a missing column only counts 0 sheets. A caller
    // adding up columns can therefore run past the end unnoticed, while the column's name and form
    // do report the error.
    const Case cases[] = {
        {table.GetSumSheets(1, 0), -1004, "no second file"},
        {table.GetSumSheets(-1, 0), -1004, "negative file"},
        {table.GetSumSheets(0, kForms), 0, "column past the end"},
        {table.GetSumSheets(0, -1), 0, "negative column"},
        {table.GetSumTotal(kForms), 0, "total of a missing column"},
        {table.GetSumElseFile(5), -1004, "else of a missing file"},
        {table.GetSumColumnName(kForms, &name), -1004, "name of a missing column"},
        {table.GetSumColumnForm(-1), -1004, "form of a negative column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST_F(FormSumTest, AddingBeforeInitIsRefused) {
    CItemList pages;
    AddPages(&pages, A4Page(), 1);
    // The list holds a page, so the refusal comes from the missing SumInit and not from an empty
    // file. No row may be left behind by the failed call.
    EXPECT_EQ(table.SumAddFile("a.tif", &pages), -1000);
    EXPECT_EQ(table.GetSumFileCount(), 0);
}

TEST_F(FormSumTest, NewInitDropsTheOldRows) {
    ASSERT_EQ(table.SumInit(nullptr, 0), 0);
    CItemList pages;
    AddPages(&pages, A4Page(), 1);
    ASSERT_EQ(table.SumAddFile("a.tif", &pages), 0);
    // The second SumInit has to clear the totals along with the rows, or the next run would start
    // with the old A4 page already counted.
    ASSERT_EQ(table.SumInit(nullptr, 0), 0);
    EXPECT_EQ(table.GetSumFileCount(), 0);
    EXPECT_EQ(table.GetSumTotal(kA4), 0);
}

TEST(PageInfoCsvLineTest, FieldTexts) {
    struct Case {
        PageRecord page;
        const char* line;
        const char* why;
    };
    // The other records are copies with a few fields changed, so the order matters: colour takes
    // over g4's size, and cmyk takes over colour's empty data size and its landscape.
    PageRecord g4 = A4Page();
    g4.compression = 4;
    g4.bitsPerPixel = 1;
    g4.dataBytes = 51200;
    PageRecord kb1023 = g4;
    kb1023.dataBytes = 1023;
    PageRecord kb1024 = g4;
    kb1024.dataBytes = 1024;
    PageRecord colour = g4;
    colour.compression = 32946;
    colour.bitsPerPixel = 24;
    colour.dataBytes = 0;
    // The pixels stay 2480 x 3508, which is upright, yet the line must end in 横: the text follows
    // the stored flag and is not worked out from the size.
    colour.landscape = 1;
    PageRecord cmyk = colour;
    cmyk.compression = 9;
    cmyk.bitsPerPixel = 32;
    PageRecord noUnit = g4;
    noUnit.resUnit = 1;
    noUnit.width = 1728;
    noUnit.height = 1143;
    noUnit.compression = 3;
    noUnit.bitsPerPixel = 2;
    PageRecord unit0 = g4;
    unit0.resUnit = 0;
    unit0.compression = 32773;
    unit0.bitsPerPixel = 16;
    PageRecord cm = g4;
    cm.resUnit = 3;
    // 118.11 pixels per cm is 300 dpi: 2480 / 118.11 x 10 = 210.0 mm, the same paper as before,
    // while the resolution is printed as 118.1.
    cm.xRes = cm.yRes = 118.11;
    cm.compression = 5;
    cm.bitsPerPixel = 8;
    // The fields are the page number, compression, colours, data size, pixel width and height, the
    // unit twice, the two resolutions, the two sides in mm, form name, nLonger and direction.
    // Units and millimetres go separate ways: without an absolute unit the unit and resolution
    // fields are empty but 183.8 x 243.2 mm is still given, and with unit 0 the millimetres are
    // empty too.
    const Case cases[] = {
        {g4, "1,CCITT G4,2,51 KB,2480,3508,dpi,dpi,300.0,300.0,210.0,297.0,,,縦", "50 KB + 1"},
        {kb1023, "1,CCITT G4,2,0 KB,2480,3508,dpi,dpi,300.0,300.0,210.0,297.0,,,縦", "1023 bytes"},
        {kb1024, "1,CCITT G4,2,2 KB,2480,3508,dpi,dpi,300.0,300.0,210.0,297.0,,,縦", "1024 bytes"},
        {colour, "1,Defalte,1667M,,2480,3508,dpi,dpi,300.0,300.0,210.0,297.0,,,横", "24-bit, no data"},
        {cmyk, "1,???,1667,,2480,3508,dpi,dpi,300.0,300.0,210.0,297.0,,,横", "32-bit, unknown"},
        {noUnit, "1,CCITT G3,-1,51 KB,1728,1143,,,,,183.8,243.2,,,縦", "no unit: mm all the same"},
        {unit0, "1,PackBits,32767,51 KB,2480,3508,,,,,,,,,縦", "unit 0: no mm"},
        {cm, "1,LZW,256,51 KB,2480,3508,dpcm,dpcm,118.1,118.1,210.0,297.0,,,縦", "centimetres"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PageInfoCsvLine(c.page, 1), c.line);
    }
}

// The fields of a line without quoted fields.
std::vector<std::string> Fields(const std::string& line) {
    // Starts with one empty field, so a line has one field more than it has commas and empty
    // fields at either end are kept.
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

TEST(PageInfoCsvLineTest, EveryCompressionColourAndUnitText) {
    // Other programs parse these texts: each one exactly, the odd ones included.
    struct Case {
        int32_t value;
        const char* text;
    };
    const Case compressions[] = {
        {1, "圧縮なし"},    {2, "CCITT RLE"}, {3, "CCITT G3"},     {4, "CCITT G4"},
        {5, "LZW"},         {6, "JPEG-6"},    {7, "JPEG-7"},       {32661, "JBIG"},
        {32766, "NEXT"},    {32771, "RLEW"},  {32773, "PackBits"}, {32809, "Thunder"},
        {32946, "Defalte"}, {8, "???"},       {0, "???"},          {-1, "???"},
    };
    // 0 bits is treated like 8 and gives "256". A depth that is not known gives "-1".
    const Case colours[] = {
        {0, "256"},    {1, "2"},     {4, "16"}, {8, "256"}, {16, "32767"},
        {24, "1667M"}, {32, "1667"}, {2, "-1"}, {48, "-1"}, {-8, "-1"},
    };
    const Case units[] = {{2, "dpi"}, {3, "dpcm"}, {4, "dpmm"}, {5, "dpM"}, {1, ""}, {0, ""}, {6, ""}};
    for (const Case& c : compressions) {
        SCOPED_TRACE(c.value);
        PageRecord page = A4Page();
        page.compression = c.value;
        EXPECT_EQ(Fields(PageInfoCsvLine(page, 1))[1], c.text);
    }
    for (const Case& c : colours) {
        SCOPED_TRACE(c.value);
        PageRecord page = A4Page();
        page.bitsPerPixel = c.value;
        EXPECT_EQ(Fields(PageInfoCsvLine(page, 1))[2], c.text);
    }
    for (const Case& c : units) {
        SCOPED_TRACE(c.value);
        PageRecord page = A4Page();
        page.resUnit = c.value;
        const std::vector<std::string> f = Fields(PageInfoCsvLine(page, 1));
        // Checked before fields 6 to 9 are read, which a shorter line would not have. A unit
        // without a name must leave its fields empty and not drop them, or all later columns would
        // shift.
        ASSERT_EQ(f.size(), 15U);
        EXPECT_EQ(f[6], c.text);
        EXPECT_EQ(f[7], c.text);
        // Resolutions only beside a unit's name.
        EXPECT_EQ(f[8], c.text[0] != '\0' ? "300.0" : "");
        EXPECT_EQ(f[9], c.text[0] != '\0' ? "300.0" : "");
    }
}

TEST(PageInfoCsvLineTest, DecimalPointWhateverTheLocale) {
    // A client program running with a German locale must still get "300.0", not "300,0",
    // which would also split the field in two.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // Systems spell the name of this locale in either way, so both are tried. A failed setlocale
    // changes nothing, so the test can be skipped without setting anything back.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE.utf8") == nullptr) {
        GTEST_SKIP() << "no German locale installed";
    }
    PageRecord page = A4Page();
    // 300.25 lies exactly between two one-decimal values and is printed with the even digit,
    // 300.2. The width follows the full value: 2480 / 300.25 x 25.4 = 209.8 mm.
    page.xRes = 300.25;
    const std::string line = PageInfoCsvLine(page, 1);
    // The locale belongs to the whole process, so it is put back before the check; otherwise later
    // tests would run with decimal commas.
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(line, "1,???,256,,2480,3508,dpi,dpi,300.2,300.0,209.8,297.0,,,縦");
}

TEST(PageInfoCsvLineTest, KilobytesOfTheImageData) {
    // Whole KB plus one from 1024 bytes on; nothing at all for 0 bytes.
    struct Case {
        uint32_t bytes;
        const char* text;
    };
    // 1023 bytes hold no whole KB and give 0, without the extra one; 1024 gives 1 + 1 = 2 and 2048
    // gives 2 + 1 = 3. The last case is the largest 32-bit size: 4194303 whole KB plus one, which
    // must not wrap round.
    const Case cases[] = {
        {0, ""},        {1, "0 KB"},    {1023, "0 KB"},       {1024, "2 KB"},
        {2047, "2 KB"}, {2048, "3 KB"}, {1048576, "1025 KB"}, {4294967295U, "4194304 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        PageRecord page = A4Page();
        page.dataBytes = c.bytes;
        EXPECT_EQ(Fields(PageInfoCsvLine(page, 1))[3], c.text);
    }
}

TEST(PageInfoCsvLineTest, FormNameAndLongerOfTheMatchedForm) {
    PaperForm form;
    form.nLonger = 2;
    PageRecord page = A4Page();
    page.compression = 1;
    page.bitsPerPixel = 8;
    struct Case {
        const char* name;
        const char* tail;
        const char* why;
    };
    const Case cases[] = {
        {"A4", ",A4,2,縦", "plain name"},
        {"50%縮小", ",50%縮小,2,縦", "a percent sign is text, not a format"},
        {"A4,横", ",\"A4,横\",2,縦", "a comma is quoted"},
        {"5\"版", ",\"5\"\"版\",2,縦", "a quote is doubled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The page points at this one form, so changing its name is enough to change the line. The
        // form has to outlive the call, since the record holds only the pointer.
        form.name = c.name;
        page.paperForm = &form;
        const std::string line = PageInfoCsvLine(page, 12);
        // Searching backwards from position 0 can only match at the start, so this tests the
        // beginning of the line.
        EXPECT_EQ(line.rfind("12,圧縮なし,256,,", 0), 0U) << line;
        EXPECT_EQ(line.substr(line.size() - std::string(c.tail).size()), c.tail) << line;
    }
}

class SumCsvTest : public ProgramFolderTest {
protected:
    // A file of `bytes` bytes last written at 2026-03-04 05:06 UTC.
    std::string MakeFile(const std::string& name, size_t bytes) {
        const std::string path = home.Write(name, std::string(bytes, 'x'));
        // The first entry is the access time and the second the time of last writing, in seconds
        // since 1970. Both are fixed so that the date column is the same on every run.
        struct timeval times[2] = {{1772600760, 0}, {1772600760, 0}};
        EXPECT_EQ(::utimes(path.c_str(), times), 0);
        return path;
    }
    CFormTable table;
};

// The date is the file time as stored, so the same files give the same bytes in every zone.
TEST_F(SumCsvTest, ExactBytesWithFileTimesAndKilobytes) {
    home.Write("velForm.ini",
               "[USERFORM]\n帳票,横=\n[帳票,横]\nfx=1000\nfy=1000\nnSum=1\n"
               "[A5]\nnSum=0\n");
    ASSERT_EQ(table.SumInit(nullptr, 0), 0);
    // Sizes are rounded up here: 1025 bytes are 2 KB and 1024 bytes 1 KB. PageInfoCsvLine counts
    // differently and would give 2 KB for 1024.
    const std::string a = MakeFile("a.tif", 1025);
    const std::string b = MakeFile("b \"x\".tif", 1024);
    CItemList pagesA;
    AddPages(&pagesA, A4Page(), 3);
    AddPages(&pagesA, SquarePage(), 1);  // the user form 帳票,横 takes it
    CItemList pagesB;
    PageRecord odd = SquarePage();
    // The user form takes 90 .. 110 mm each way, so 300 mm puts these pages among the others.
    odd.width = 3000;  // 300 x 100 mm: no form
    AddPages(&pagesB, odd, 2);
    ASSERT_EQ(table.SumAddFile(a.c_str(), &pagesA), 0);
    ASSERT_EQ(table.SumAddFile(b.c_str(), &pagesB), 0);

    std::string header = "ファイル名,サイズ,更新日付,頁数";
    std::string commas;  // one empty cell per form column before and after A4
    // Built from the loaded table, so the header follows its order. A5 has nSum=0 and is left out,
    // although SumInit was told to count every checked form: the 1 given to WriteSum drops the
    // column on writing.
    for (const PaperForm& f : table.Forms()) {
        if (f.nSum > 0) {
            header += ',' + std::string(f.userForm ? "\"帳票,横\"" : f.name);
        }
    }
    header += ",その他\r\n";
    // Columns: 頁数, A0..A4 (5), A6..A10 (5), B0..B10 (11), 40..45 (6), 帳票,横, その他.
    const std::string lineA =
        "\"a.tif\",2 KB,2026/03/04 05:06,4,,,,,3" + std::string(5 + 11 + 6, ',') + ",1,\r\n";
    // Counts of 0 are written as empty cells. After the 2 pages come 5 + 5 + 11 + 6 + 1 = 28 empty
    // form columns, then the 2 pages without a form. Quotes in the file name are doubled, and the
    // folder is not written.
    const std::string lineB =
        "\"b \"\"x\"\".tif\",1 KB,2026/03/04 05:06,2" + std::string(5 + 5 + 11 + 6 + 1, ',') + ",2\r\n";
    // 4 + 2 = 6 pages, made up of 3 A4, 1 on the user form and 2 others. The size and date cells
    // hold a single space here, not nothing.
    const std::string total = "\"合計\", , ,6,,,,,3" + std::string(5 + 11 + 6, ',') + ",1,2\r\n";
    for (const char* zone : {"Asia/Tokyo", "America/New_York", "UTC"}) {
        SCOPED_TRACE(zone);
        ScopedEnv tz("TZ", zone);
        // The C library may keep the zone it read earlier, so it has to be told to read TZ again
        // before WriteSum runs.
        tzset();
        const std::string out = home.File("sum.csv");
        ASSERT_EQ(table.WriteSum(out.c_str(), 1), 0);
        // The same file is written for each zone, so the comparison also shows that WriteSum
        // replaces the old content and does not append to it.
        EXPECT_EQ(ReadFileBytes(out), header + lineA + lineB + total);
    }
    // The zone setting ended with the loop body, so the C library reads TZ once more and later
    // tests do not run in the last zone.
    tzset();
}

TEST_F(SumCsvTest, FileGoneLeavesSizeAndDateEmpty) {
    home.Write("velForm.ini", "[USERFORM]\n;\n");
    ASSERT_EQ(table.SumInit(nullptr, 0), 0);
    CItemList pages;
    AddPages(&pages, SquarePage(), 1);
    ASSERT_EQ(table.SumAddFile(home.File("gone.tif").c_str(), &pages), 0);
    const std::string out = home.File("sum.csv");
    ASSERT_EQ(table.WriteSum(out.c_str(), 0), 0);
    const std::string bytes = ReadFileBytes(out);
    // Name, empty size, empty date, then 1 page: the count comes from the list handed to
    // SumAddFile, so a file that is not on disk still gets its full row.
    EXPECT_EQ(bytes.rfind("\"gone.tif\",,,1,", 0), 0U) << bytes;
    // The folder for the output does not exist, and WriteSum reports that with -1 instead of
    // creating it.
    EXPECT_EQ(table.WriteSum(home.File("no/folder/sum.csv").c_str(), 1), -1);
}

}  // namespace
