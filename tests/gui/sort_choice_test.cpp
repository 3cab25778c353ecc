// A sort keeps what the person chose, with real clicks and keys through the X server: a row
// clicked in the file list, the page list or the subfolder list, then the rows sorted by a
// click on a header, by a sort command or by listing the folder again. The same items stay
// chosen and focused, the status bar still tells of them, and Ctrl+C, Ctrl+V and Delete take
// the file the person chose, not the one that came to its row.
#include "display/thumbs/thumbnail_wnd.h"
#include "shell/files/wx_file_clipboard.h"
#include "shell/lists/dir_list_ctrl.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/views/left_view.h"
#include "tests/gui/main_window_fixture.h"

#include <wx/clipbrd.h>

#include <cstdio>
#include <functional>

namespace {

using Pages = std::vector<TiffBuilder::Page>;
using Texts = std::vector<std::string>;

class SortChoiceTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        wm = std::make_unique<guitest::WindowManager>();
        ASSERT_TRUE(wm->Running());
        folder = CanonicalPath(home.MakeFolder("scans"));
        other = CanonicalPath(home.MakeFolder("archive"));
        // By name doc1, doc2, doc3; by size doc1, doc3, doc2 (the pages make the sizes).
        ASSERT_TRUE(WriteTiffPages(folder + "/doc1.tif",
                                   Pages{PaperPage(210, 297), PaperPage(182, 257), PaperPage(297, 210)}));
        ASSERT_TRUE(WriteTiffPages(folder + "/doc2.tif", Pages{PaperPage(100, 100)}));
        ASSERT_TRUE(WriteTiffPages(folder + "/doc3.tif", Pages{PaperPage(210, 297), PaperPage(182, 257)}));
        wxTheClipboard->Clear();
    }

    void TearDown() override {
        MainWindowTest::TearDown();
        wm.reset();
    }

    CFileListCtrl* Files() const { return frame->MainView()->FileList(); }
    CPageListCtrl* PageRows() const { return frame->MainView()->PageList(); }
    CDirListCtrl* Folders() const { return frame->MainView()->DirList(); }

    static std::string Cell(const wxListCtrl* list, long row, int column) {
        return list->GetItemText(row, column).utf8_string();
    }
    // The row whose cell in the column reads text, or -1.
    static int RowWith(const wxListCtrl* list, int column, const std::string& text) {
        for (long row = 0; row < list->GetItemCount(); ++row) {
            if (Cell(list, row, column) == text) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }
    // The texts of the column in the chosen rows.
    static Texts ChosenTexts(const CReportListCtrl* list, int column) {
        Texts out;
        for (const int row : list->SelectedRows()) {
            out.push_back(Cell(list, row, column));
        }
        return out;
    }
    static bool InView(const CReportListCtrl* list, int row) {
        wxRect rect;
        return row >= 0 && list->GetItemRect(row, rect) && list->GetClientRect().Contains(rect.GetTopLeft());
    }

    // Chooses the row that shows text in the column with a click, as a person does.
    void ChooseRow(CReportListCtrl* list, int column, const std::string& text) {
        const int row = RowWith(list, column, text);
        ASSERT_GE(row, 0) << text;
        ASSERT_TRUE(ClickListRow(list, row));
        ASSERT_TRUE(guitest::PumpUntil([&] { return list->SelectedRows() == std::vector<int>{row}; }, 5000))
            << "the click chose " << text;
    }

    // Runs the sort, then expects the item that reads text in the column chosen alone, with
    // the keyboard on it and in view. Its row now.
    static int SortKeepingChoice(CReportListCtrl* list, int column, const std::string& text,
                                 const std::function<void()>& sort) {
        sort();
        guitest::PumpUntil([] { return false; }, 200);
        const int row = RowWith(list, column, text);
        EXPECT_EQ(ChosenTexts(list, column), Texts{text});
        EXPECT_EQ(list->FocusedRow(), row);
        EXPECT_TRUE(InView(list, row));
        return row;
    }

    void PressCtrl(char key) {
        wxUIActionSimulator sim;
        sim.Char(key, wxMOD_CONTROL);
        guitest::PumpUntil([] { return false; }, 200);
    }

    std::unique_ptr<guitest::WindowManager> wm;
    std::string folder;
    std::string other;
};

// Each way of sorting, after a click on doc2.tif: the list still chooses doc2.tif alone (not
// the file that came to its row), keeps the keyboard on it and in view, the status bar names
// it, and Ctrl+C puts it on the clipboard. Ctrl+V in another folder pastes it, and after one
// more sort Delete takes doc2.tif and nothing else.
TEST_F(SortChoiceTest, TheFileListKeepsTheChosenFileForCopyPasteAndDelete) {
    OpenActive();
    GoTo(folder);
    ASSERT_EQ(Files()->GetItemCount(), 4);
    struct Step {
        const char* why;
        int column;  // the order the rows are in when doc2.tif is clicked
        int direction;
        std::function<void()> sort;
    };
    const Step steps[] = {
        {"a click on the サイズ header", 0, 1, [&] { ASSERT_TRUE(ClickListHeader(Files(), 1)); }},
        {"the ascending command", 1, -1, [&] { Files()->Model().SetSortDirection(1); }},
        {"the descending command", 1, 1, [&] { Files()->Model().SetSortDirection(-1); }},
        {"the folder listed again with a new file in front", 0, 1,
         [&] {
             ASSERT_TRUE(WriteTiffPages(folder + "/doc0.tif", Pages{PaperPage(150, 150)}));
             Command(ID_VIEW_REFRESH);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        Files()->Model().SetSortState(s.column, s.direction);
        Files()->Model().Resort(kResortKept);
        ChooseRow(Files(), 0, "doc2.tif");
        const int before = Files()->SelectedRows().front();
        ASSERT_EQ(frame->PaneText(0), "doc2.tif");
        const int row = SortKeepingChoice(Files(), 0, "doc2.tif", s.sort);
        ASSERT_NE(row, before) << "the sort moved doc2.tif to another row";
        EXPECT_EQ(frame->PaneText(0), "doc2.tif") << "the status bar names the chosen file";

        PressCtrl('c');
        std::vector<std::string> onClipboard;
        EXPECT_TRUE(
            guitest::PumpUntil([&] { return CWxFileClipboard().GetFiles(onClipboard, nullptr) == 0; }, 5000));
        EXPECT_EQ(onClipboard, std::vector<std::string>{folder + "/doc2.tif"});
        wxTheClipboard->Clear();
    }

    // Ctrl+C here, Ctrl+V in the other folder: the chosen file arrives there.
    Files()->Model().SetSortState(0, 1);
    Files()->Model().Resort(kResortKept);
    ChooseRow(Files(), 0, "doc2.tif");
    ASSERT_TRUE(ClickListHeader(Files(), 1));
    PressCtrl('c');
    GoTo(other);
    Files()->SetFocus();
    guitest::Pump();
    PressCtrl('v');
    EXPECT_TRUE(guitest::PumpUntil([&] { return Files()->GetItemCount() == 2; }, 10000));
    EXPECT_EQ(Cell(Files(), 0, 0), "doc2.tif");
    EXPECT_EQ(ReadFileBytes(other + "/doc2.tif"), ReadFileBytes(folder + "/doc2.tif"));

    // Delete after a sort takes the chosen file only.
    GoTo(folder);
    ASSERT_EQ(RowWith(Files(), 0, "doc2.tif"), 2) << "by name: doc0, doc1, doc2, doc3";
    ChooseRow(Files(), 0, "doc2.tif");
    ASSERT_TRUE(ClickListHeader(Files(), 1));
    ASSERT_NE(RowWith(Files(), 0, "doc2.tif"), 2);
    wxUIActionSimulator().Char(WXK_DELETE);
    EXPECT_TRUE(guitest::PumpUntil([&] { return RowWith(Files(), 0, "doc2.tif") < 0; }, 10000));
    EXPECT_FALSE(PathExists(folder + "/doc2.tif"));
    for (const char* kept : {"/doc0.tif", "/doc1.tif", "/doc3.tif"}) {
        EXPECT_TRUE(PathExists(folder + kept)) << kept;
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

// New paper forms list the folder again with other columns: the file chosen before stays
// chosen in its new row, with the keyboard on it, and the status bar names it.
TEST_F(SortChoiceTest, NewPaperFormsKeepTheChosenFile) {
    OpenActive();
    GoTo(folder);
    LibraryDialogs dialogs;
    dialogs.paperForms = [&](void*, const char*, int) {
        program.Write("velForm.ini", FormsSummingOnly({"A4"}));
        return 0;
    };
    frame->SetLibraryDialogs(dialogs);
    ChooseRow(Files(), 0, "doc2.tif");
    const int before = Files()->SelectedRows().front();
    // A file that lists in front of it moves it to another row.
    ASSERT_TRUE(WriteTiffPages(folder + "/doc0.tif", Pages{PaperPage(150, 150)}));
    const int row = SortKeepingChoice(Files(), 0, "doc2.tif", [&] { Command(ID_PAPER_FORM_SETTINGS); });
    EXPECT_NE(row, before);
    EXPECT_EQ(Files()->GetColumnCount(), 6) << "listed with the new forms: B5 counted no more";
    EXPECT_EQ(frame->PaneText(0), "doc2.tif");
    EXPECT_TRUE(prompts.Calls().empty());
}

// The page list keeps its chosen page through header clicks and natural order switched on;
// the status bar goes on telling of page 2 of 3.
TEST_F(SortChoiceTest, ThePageListKeepsTheChosenPage) {
    OpenActive();
    GoTo(folder);
    ChooseRow(Files(), 0, "doc1.tif");
    ASSERT_TRUE(ClickTool(ID_VIEW_PAGELIST));
    ASSERT_TRUE(guitest::PumpUntil([&] { return PageRows()->IsShownOnScreen(); }, 5000));
    ASSERT_EQ(PageRows()->GetItemCount(), 3);
    constexpr int kPageNo = 0;
    constexpr int kWidthPx = 4;  // "X": the pages are 42, 36 and 59 pixels wide
    ChooseRow(PageRows(), kPageNo, "2");
    const Texts status = {frame->PaneText(0), frame->PaneText(1), frame->PaneText(2)};
    ASSERT_NE(status[2], "");
    struct Step {
        const char* why;
        std::function<void()> sort;
    };
    const Step steps[] = {
        {"a click on the X header", [&] { ASSERT_TRUE(ClickListHeader(PageRows(), kWidthPx)); }},
        {"the same header again", [&] { ASSERT_TRUE(ClickListHeader(PageRows(), kWidthPx)); }},
        {"natural order switched on", [&] { PageRows()->Model().SetNameSortMode(1); }},
    };
    std::vector<int> rows;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        rows.push_back(SortKeepingChoice(PageRows(), kPageNo, "2", s.sort));
        EXPECT_EQ((Texts{frame->PaneText(0), frame->PaneText(1), frame->PaneText(2)}), status)
            << "the status bar still tells of page 2";
    }
    EXPECT_NE(rows[0], 1) << "the first click moved page 2 to another row";
    EXPECT_NE(rows[1], rows[0]) << "the second click moved it again";
    EXPECT_TRUE(prompts.Calls().empty());
}

// The subfolder list keeps its chosen folder through header clicks and the folder listed
// again with a new subfolder in front of it.
TEST_F(SortChoiceTest, TheSubfolderListKeepsTheChosenFolder) {
    const std::string top = CanonicalPath(home.path()) + "/years";
    home.Write("years/2021/a.tif", "1");
    home.Write("years/2022/a.tif", "12345");
    home.Write("years/2023/a.tif", "123");
    program.Write("gui_tests.ini", "[COMMON]\nnMode=1\nnRightWho=7\n");
    OpenActive();
    GoTo(top);
    ASSERT_TRUE(Folders()->IsShown());
    ASSERT_EQ(Folders()->GetItemCount(), 4);
    struct Step {
        const char* why;
        std::function<void()> sort;
    };
    const Step steps[] = {
        {"a click on the ｻｲｽﾞ header", [&] { ASSERT_TRUE(ClickListHeader(Folders(), 1)); }},
        {"the same header again", [&] { ASSERT_TRUE(ClickListHeader(Folders(), 1)); }},
        {"the folder listed again with a new subfolder",
         [&] {
             home.Write("years/2020/a.tif", "1");
             Command(ID_VIEW_REFRESH);
         }},
    };
    ChooseRow(Folders(), 0, "2022");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        const int before = RowWith(Folders(), 0, "2022");
        EXPECT_NE(SortKeepingChoice(Folders(), 0, "2022", s.sort), before)
            << "the sort moved 2022 to another row";
    }
    EXPECT_EQ(Folders()->GetItemCount(), 5) << "the new subfolder is listed";
    EXPECT_TRUE(prompts.Calls().empty());
}

// The thumbnails beside a list follow the chosen item to its new row, and so does the frame's
// current row, which the thumbnail clicks and the page window go by.
TEST_F(SortChoiceTest, TheThumbnailsBesideAListFollowTheChosenItem) {
    struct Case {
        const char* why;
        int leftCommand;
        std::function<CReportListCtrl*()> list;
        int column;  // the column that names the item
        int sortBy;  // the header clicked
        const char* item;
        std::function<CThumbnailWnd*()> thumbs;
        std::function<int()> currentRow;
    };
    const Case cases[] = {
        {"page thumbnails beside the page list", ID_LEFT_PAGETHUMBS, [&] { return PageRows(); }, 0, 4, "2",
         [&] { return frame->LeftView()->PageThumbs(); }, [&] { return frame->PageRow(); }},
        {"file thumbnails beside the file list", ID_LEFT_FILETHUMBS, [&] { return Files(); }, 0, 1,
         "doc2.tif", [&] { return frame->LeftView()->FileThumbs(); }, [&] { return frame->FileRow(); }},
    };
    OpenActive();
    GoTo(folder);
    ChooseRow(Files(), 0, "doc1.tif");  // the file whose pages the page list shows
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Command(c.leftCommand);
        CThumbnailWnd* thumbs = c.thumbs();
        ASSERT_TRUE(guitest::PumpUntil(
            [&] { return thumbs->IsShownOnScreen() && c.list()->IsShownOnScreen(); }, 5000));
        ChooseRow(c.list(), c.column, c.item);
        const int before = RowWith(c.list(), c.column, c.item);
        const int row = SortKeepingChoice(c.list(), c.column, c.item,
                                          [&] { ASSERT_TRUE(ClickListHeader(c.list(), c.sortBy)); });
        ASSERT_NE(row, before) << "the click moved the chosen item";
        std::vector<int> selected;
        for (int i = 0; i < thumbs->Model().ItemCount(); ++i) {
            if (thumbs->Model().Selected(i)) {
                selected.push_back(i);
            }
        }
        EXPECT_EQ(selected, std::vector<int>{row}) << "the thumbnail of the chosen item, in the new order";
        EXPECT_EQ(c.currentRow(), row);
        Command(ID_LEFT_FOLDERS);
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

// A chosen file that a sort moves far down a long list is brought into view with the keyboard
// on it.
TEST_F(SortChoiceTest, TheChosenFileMovedOutOfSightComesIntoView) {
    const std::string many = CanonicalPath(home.MakeFolder("many"));
    // Larger pages for later names: by size descending the names run backwards.
    for (int i = 0; i < 60; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/f%02d.tif", i);
        ASSERT_TRUE(WriteTiffPages(many + name, Pages{PaperPage(20 + 4 * i, 20 + 4 * i)}));
    }
    OpenActive();
    GoTo(many);
    ASSERT_EQ(Files()->GetItemCount(), 61);
    ChooseRow(Files(), 0, "f01.tif");
    ASSERT_FALSE(InView(Files(), 58)) << "the list shows fewer rows than it holds";
    const int row =
        SortKeepingChoice(Files(), 0, "f01.tif", [&] { ASSERT_TRUE(ClickListHeader(Files(), 1)); });
    EXPECT_EQ(row, 58);
    EXPECT_EQ(frame->PaneText(0), "f01.tif");
}

}  // namespace
