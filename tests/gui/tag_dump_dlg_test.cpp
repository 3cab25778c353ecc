// The tag-dump dialog driven as a person would: the pages of a set one after the other, the
// two views, and what it does with files it cannot open or a work file it cannot write.
#include "library/dialogs/tag_dump_dlg.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <deque>

#include "core/tiff/page_record.h"
#include "core/util/item_list.h"
#include "core/util/page_set.h"
#include "tests/gui/gui_support.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

namespace {

// Builds small TIFF files in a temporary folder, hands their pages to the tag-dump dialog as a
// page set, and checks the table, the text view, the labels, the messages and the work file. A
// test calls Set to make the entries, creates the dialog on the work path and that set, and drives
// it inside RunModal. The records behind the set live in the fixture, so they must stay in place
// while a dialog walks them. The work file is read after the dialog closes and shows the last dump
// made.
class TagDumpDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        // a.tif: two pages, 16 x 8 and 32 x 8; b.tif: one page with a Software text.
        TiffBuilder a;
        // Each page made here has its own width, 16, 32 and 24, so the value in the ImageWidth row
        // tells which page is showing.
        a.AddPage({.width = 16, .height = 8});
        a.AddPage({.width = 32, .height = 8});
        ASSERT_TRUE(a.WriteTo(dir.File("a.tif")));
        // Big-endian, so its text dump begins with MM where a.tif gives II; the tests tell the two
        // files apart by that line.
        TiffBuilder b(TiffBuilder::kBigEndian);
        // Tag 305 is a thirteenth entry beside the builder's twelve. The comma in the text matters
        // because the dump separates its fields with commas.
        b.Ascii(b.AddPage({.width = 24, .height = 8}), 305, "Folvio,1");
        ASSERT_TRUE(b.WriteTo(dir.File("b.tif")));
        work = dir.File("vTifDump.txt");
    }

    // A set of (file, page index) entries, as the program's page list hands it over.
    const PageSet* Set(std::initializer_list<std::pair<const char*, int>> entries) {
        // Empties the records that an earlier set points to, so that set must not be walked once
        // Set is called again.
        records.clear();
        list.Clear();
        for (const auto& [name, index] : entries) {
            paths.push_back(dir.File(name));
            PageRecord r;
            // The record holds a bare pointer into the string kept in paths. A deque leaves its
            // elements in place when it grows at the end; a vector could move short strings and
            // leave this pointer dangling.
            r.path = paths.back().c_str();
            r.pageIndex = index;
            // Index and number are both counted from 0 here; the dialog's labels and messages add
            // 1, so index 3 is told as page 4.
            r.pageNumber = index;
            records.push_back(r);
        }
        PtrArray* set = nullptr;
        // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that
        // returns void.
        EXPECT_EQ(PtrArrayAlloc(int32_t(records.size()), &list, &set), 0);
        for (size_t i = 0; i < records.size(); ++i) set->items[i] = &records[i];
        return set;
    }
    std::string Label(int id) const { return dialog->FindWindow(id)->GetLabel().utf8_string(); }
    bool On(int id) const { return dialog->FindWindow(id)->IsEnabled(); }
    std::string Cell(long row, int column) const {
        return dialog->Table()->GetItemText(row, column).utf8_string();
    }

    TempDir dir{"folvio-tagdump-"};
    std::string work;
    std::deque<std::string> paths;
    std::deque<PageRecord> records;
    CItemList list;
    CScopedPromptRecorder prompts;
    // Declared last and so destroyed first, before the records its set points to and before the
    // temporary folder.
    std::unique_ptr<CTagDumpDlg> dialog;
};

TEST_F(TagDumpDlgTest, ASetOfOnePageHasNoNavigationAndShowsItsTable) {
    dialog = std::make_unique<CTagDumpDlg>(nullptr, work, Set({{"a.tif", 0}}));
    guitest::RunModal(dialog.get(), [&] {
        // With a single entry the first is also the last, so none of the four buttons has anywhere
        // to go.
        for (int id :
             {CTagDumpDlg::kIdNext, CTagDumpDlg::kIdPrev, CTagDumpDlg::kIdFirst, CTagDumpDlg::kIdLast}) {
            EXPECT_FALSE(On(id)) << id;
        }
        EXPECT_TRUE(dialog->Table()->IsShown());
        EXPECT_FALSE(dialog->Text()->IsShown());
        // The builder's page: ImageWidth first, twelve entries.
        ASSERT_EQ(dialog->Table()->GetItemCount(), 12);
        EXPECT_EQ(Cell(0, 0), "256");
        // The tag's name is the sixth field of the line in the work file but the second column of
        // the table, so the columns do not simply follow the fields.
        EXPECT_EQ(Cell(0, 1), "x方向のピクセル数");
        EXPECT_EQ(Cell(0, 2), "LONG     ");
        EXPECT_EQ(Cell(0, 4), "16");
        EXPECT_EQ(Label(CTagDumpDlg::kIdEntryText), "1 / 1");
        // Two different counts: the label above is the place in the set, this one the page within
        // its file. The set has one entry while a.tif has two pages.
        EXPECT_EQ(Label(CTagDumpDlg::kIdPageText), "1 / 2");
        EXPECT_EQ(Label(CTagDumpDlg::kIdPathText), dir.File("a.tif"));
        guitest::SaveShot("tag-dump-table");
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_CANCEL));
    });
    const std::string text = ReadFileBytes(work);
    // Takes the first line with its CRLF, hence the 2 added to the position found. The type name
    // is padded with spaces, and the table cell keeps that padding.
    EXPECT_EQ(text.substr(0, text.find("\r\n") + 2), "256, 4,LONG     ,1,16,x方向のピクセル数,\r\n");
    EXPECT_TRUE(prompts.Calls().empty());
}

// A file named in Shift-JIS (from a Windows archive) shows its path as the lists show it,
// not as an empty label.
TEST_F(TagDumpDlgTest, AShiftJisFileNameShowsAsTheListsShowIt) {
    // These bytes are not valid UTF-8, so the label needs the Shift-JIS reading. The last hex
    // escape ends at the dot; a hex digit right after it would be taken into the escape.
    const std::string name = "\x83\x65\x83\x58\x83\x67.tif";  // テスト.tif in CP932
    TiffBuilder b;
    b.AddPage({.width = 16, .height = 8});
    ASSERT_TRUE(b.WriteTo(dir.File(name)));
    dialog = std::make_unique<CTagDumpDlg>(nullptr, work, Set({{name.c_str(), 0}}));
    guitest::RunModal(dialog.get(), [&] {
        EXPECT_EQ(Label(CTagDumpDlg::kIdPathText), dir.File("テスト.tif"));
        EXPECT_EQ(dialog->Table()->GetItemCount(), 12) << "the file itself opens by its own bytes";
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_CANCEL));
    });
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(TagDumpDlgTest, NavigationWalksTheSetAndTheTextViewShowsTheTextForm) {
    dialog = std::make_unique<CTagDumpDlg>(nullptr, work, Set({{"a.tif", 0}, {"a.tif", 1}, {"b.tif", 0}}));
    guitest::RunModal(dialog.get(), [&] {
        EXPECT_TRUE(On(CTagDumpDlg::kIdNext));
        EXPECT_TRUE(On(CTagDumpDlg::kIdLast));
        EXPECT_FALSE(On(CTagDumpDlg::kIdPrev));
        EXPECT_FALSE(On(CTagDumpDlg::kIdFirst));

        EXPECT_TRUE(guitest::Click(dialog.get(), CTagDumpDlg::kIdNext));
        EXPECT_EQ(Label(CTagDumpDlg::kIdEntryText), "2 / 3");
        EXPECT_EQ(Label(CTagDumpDlg::kIdPageText), "2 / 2");
        EXPECT_EQ(Cell(0, 4), "32");
        EXPECT_TRUE(On(CTagDumpDlg::kIdPrev));

        EXPECT_TRUE(guitest::Click(dialog.get(), CTagDumpDlg::kIdLast));
        // Position counts from 0, so the third of three entries is 2.
        EXPECT_EQ(dialog->Position(), 2);
        EXPECT_FALSE(On(CTagDumpDlg::kIdNext));
        EXPECT_FALSE(On(CTagDumpDlg::kIdLast));
        EXPECT_EQ(Label(CTagDumpDlg::kIdPageText), "1 / 1");
        // The description column holds the text up to its comma.
        long software = -1;
        for (long row = 0; row < dialog->Table()->GetItemCount(); ++row) {
            if (Cell(row, 0) == "305") software = row;
        }
        // Stops here if no row has tag 305, so that the cell is not asked for with row -1.
        ASSERT_GE(software, 0);
        EXPECT_EQ(Cell(software, 5), "Folvio");

        ASSERT_TRUE(guitest::Pick(dialog.get(), CTagDumpDlg::kIdTextMode));
        EXPECT_TRUE(dialog->Text()->IsShown());
        EXPECT_FALSE(dialog->Table()->IsShown());
        ASSERT_GT(dialog->Text()->GetCount(), 6U);
        EXPECT_EQ(dialog->Text()->GetString(0).utf8_string(), "Byte Order : MM");
        // The twelve entries of a builder's page and the Software text.
        EXPECT_EQ(dialog->Text()->GetString(3).utf8_string(), "タグ数 : 13");

        // Moving to another entry keeps the text view; the first line turning from MM to II shows
        // that a.tif was dumped afresh.
        EXPECT_TRUE(guitest::Click(dialog.get(), CTagDumpDlg::kIdFirst));
        EXPECT_EQ(dialog->Text()->GetString(0).utf8_string(), "Byte Order : II");
        EXPECT_FALSE(On(CTagDumpDlg::kIdFirst));
        EXPECT_TRUE(On(CTagDumpDlg::kIdLast));
        guitest::Click(dialog.get(), wxID_OK);
    });
    // The 17 characters are the 15 of the line and its CRLF. The file held the dump of b.tif
    // before, so each dump replaces the last one from the start.
    EXPECT_EQ(ReadFileBytes(work).substr(0, 17), "Byte Order : II\r\n");
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(TagDumpDlgTest, AfterAFileThatCannotBeOpenedThePreviousFileIsOpenedAgain) {
    dialog =
        std::make_unique<CTagDumpDlg>(nullptr, work, Set({{"a.tif", 0}, {"missing.tif", 0}, {"a.tif", 1}}));
    guitest::RunModal(dialog.get(), [&] {
        EXPECT_TRUE(guitest::Click(dialog.get(), CTagDumpDlg::kIdNext));
        ASSERT_EQ(prompts.Calls().size(), 1U);
        EXPECT_EQ(prompts.Calls()[0].text, "ﾌｧｲﾙを開けません");
        EXPECT_EQ(prompts.Calls()[0].caption, "vTiffing");
        EXPECT_EQ(dialog->Table()->GetItemCount(), 0) << "nothing of the earlier page stays";
        EXPECT_EQ(Label(CTagDumpDlg::kIdEntryText), "1 / 3") << "the labels keep the last page shown";
        // The position had moved on to the missing file although the labels still read 1 / 3, so
        // Next leads to the third entry and not to the second again.
        EXPECT_TRUE(guitest::Click(dialog.get(), CTagDumpDlg::kIdNext));
        ASSERT_EQ(dialog->Table()->GetItemCount(), 12);
        EXPECT_EQ(Cell(0, 4), "32") << "the second page of a.tif, read from the file opened again";
        EXPECT_EQ(Label(CTagDumpDlg::kIdEntryText), "3 / 3");
        EXPECT_TRUE(guitest::Click(dialog.get(), CTagDumpDlg::kIdPrev));
        // Going back from entry 3 lands on the missing file once more, and it is reported a second
        // time.
        EXPECT_EQ(prompts.Calls().size(), 2U);
        EXPECT_TRUE(guitest::Click(dialog.get(), CTagDumpDlg::kIdFirst));
        EXPECT_EQ(Cell(0, 4), "16");
        guitest::Click(dialog.get(), wxID_CANCEL);
    });
}

TEST_F(TagDumpDlgTest, AWorkFileThatCannotBeWrittenIsReported) {
    // A path that is a folder cannot be opened as a file for writing. It has to replace work
    // before the dialog is made, since the path is handed over there.
    work = dir.MakeFolder("a-folder");
    dialog = std::make_unique<CTagDumpDlg>(nullptr, work, Set({{"a.tif", 0}}));
    guitest::RunModal(dialog.get(), [&] {
        // No button has been clicked yet: the first dump is tried as the dialog opens, so the
        // message is already recorded.
        ASSERT_EQ(prompts.Calls().size(), 1U);
        EXPECT_EQ(prompts.Calls()[0].text, "作業ファイルが開けません");
        EXPECT_EQ(dialog->Table()->GetItemCount(), 0);
        guitest::Click(dialog.get(), wxID_CANCEL);
    });
}

// The page list read a.tif with its two pages; a.tif has since been replaced by a file of
// one page. Its second page dumps nothing, and the dialog says which file and page it could
// not read instead of showing an empty table as if the page had no tags; the pages before
// and after it show as ever.
TEST_F(TagDumpDlgTest, APageItsFileNoLongerHasIsNamedNotShownAsAnEmptyTable) {
    // Set notes paths and page numbers without opening the files, so a.tif can be rewritten below
    // while the entry for its second page stays.
    const PageSet* set = Set({{"a.tif", 0}, {"a.tif", 1}, {"b.tif", 0}});
    TiffBuilder shorter;
    shorter.AddPage({.width = 40, .height = 8});
    ASSERT_TRUE(shorter.WriteTo(dir.File("a.tif")));
    dialog = std::make_unique<CTagDumpDlg>(nullptr, work, set);
    guitest::RunModal(dialog.get(), [&] {
        EXPECT_TRUE(prompts.Calls().empty()) << "the first page is there";
        EXPECT_EQ(Cell(0, 4), "40") << "the first page of the file as it is now";
        EXPECT_TRUE(guitest::Click(dialog.get(), CTagDumpDlg::kIdNext));
        ASSERT_EQ(prompts.Calls().size(), 1U);
        EXPECT_EQ(prompts.Calls()[0].text, dir.File("a.tif") + " の 2 ページを読み込めません。");
        EXPECT_EQ(prompts.Calls()[0].caption, "vTiffing");
        EXPECT_EQ(dialog->Table()->GetItemCount(), 0);
        EXPECT_EQ(Label(CTagDumpDlg::kIdPathText), dir.File("a.tif"));
        // Here the labels do move on, unlike after a file that cannot be opened: a.tif opens and
        // just lacks the page.
        EXPECT_EQ(Label(CTagDumpDlg::kIdEntryText), "2 / 3");
        EXPECT_EQ(Label(CTagDumpDlg::kIdPageText), "2 / 1")
            << "the page asked for, of the pages the file has";
        // Changing the view dumps the current page again, so the missing page is met and reported
        // a second time.
        ASSERT_TRUE(guitest::Pick(dialog.get(), CTagDumpDlg::kIdTextMode));
        EXPECT_EQ(dialog->Text()->GetCount(), 0U);
        EXPECT_EQ(prompts.Calls().size(), 2U) << "said again in the other view";
        EXPECT_TRUE(guitest::Click(dialog.get(), CTagDumpDlg::kIdNext));
        EXPECT_EQ(dialog->Text()->GetString(0).utf8_string(), "Byte Order : MM") << "b.tif shows";
        EXPECT_EQ(prompts.Calls().size(), 2U);
        guitest::Click(dialog.get(), wxID_CANCEL);
    });
    // Forgets the two messages from above, so the count of 1 below belongs to the new dialog
    // alone.
    prompts.Clear();
    // A page set of that page alone: said as the dialog opens.
    dialog = std::make_unique<CTagDumpDlg>(nullptr, work, Set({{"b.tif", 3}}));
    guitest::RunModal(dialog.get(), [&] {
        ASSERT_EQ(prompts.Calls().size(), 1U);
        EXPECT_EQ(prompts.Calls()[0].text, dir.File("b.tif") + " の 4 ページを読み込めません。");
        EXPECT_EQ(dialog->Table()->GetItemCount(), 0);
        EXPECT_EQ(Label(CTagDumpDlg::kIdPageText), "4 / 1");
        guitest::Click(dialog.get(), wxID_CANCEL);
    });
    // The dialog before this one left the text dump of b.tif in the same file, so finding it empty
    // shows that a dump of nothing still replaces what was there.
    EXPECT_EQ(ReadFileBytes(work), "") << "the work file holds the dump of nothing";
}

}  // namespace
