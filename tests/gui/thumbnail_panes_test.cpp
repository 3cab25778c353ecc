// Thumbnails as a person reaches them from the main window: a listed folder shown as file
// thumbnails in the right pane and back as a list, with the selection in step both ways; the
// left pane's file and page thumbnails beside the lists; thumbnails let go of a folder's rows
// when another folder is chosen.
#include "shell/frame/main_frame.h"

#include "display/dialogs/thumb_settings_dlg.h"
#include "display/page/page_show_wnd.h"
#include "display/thumbs/thumbnail_wnd.h"
#include "display/window_messages.h"
#include "platform/ini.h"
#include "shell/command_ids.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/controls/pane_caption_wnd.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/tree/folder_tree_ctrl.h"
#include "shell/views/left_view.h"
#include "shell/views/main_view.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/gui/scroll_bar_view.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_folder.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>

#include <cstdlib>

namespace {

using Pages = std::vector<TiffBuilder::Page>;

// Builds two small folders of known scans and offers the gestures the tests are written in:
// commands, thumbnail clicks and reads of the selection. The tests address files by their row in
// the name-sorted list, so in the first folder a.tif is row 0, b.tif row 1 and c.tif row 2, with
// the totals row after them. Adding or renaming a file here shifts those numbers and the expected
// counts.
class ThumbnailPanesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        program.Write("velForm.ini", FormsSummingOnly({"A4"}));
        folder = CanonicalPath(home.MakeFolder("scans/2024"));
        other = CanonicalPath(home.MakeFolder("scans/2023"));
        ASSERT_TRUE(WriteTiffPages(folder + "/a.tif", Pages{PaperPage(210, 297, false, 8)}));
        // The one file with several pages: colour A4 upright, colour A4 on its side, then
        // monochrome A4. The status bar texts expected further down depend on this order, as does
        // the difference between the file's first page and its last.
        ASSERT_TRUE(WriteTiffPages(folder + "/b.tif",
                                   Pages{PaperPage(210, 297, true, 8), PaperPage(297, 210, true, 8),
                                         PaperPage(210, 297, false, 8)}));
        // 182 by 257 mm is the B5 that the status bar is expected to name for c.tif.
        ASSERT_TRUE(WriteTiffPages(folder + "/c.tif", Pages{PaperPage(182, 257, true, 8)}));
        ASSERT_TRUE(WriteTiffPages(other + "/z.tif", Pages{PaperPage(210, 297, false, 8)}));
    }

    // Wide enough for the thumbnail grids to hold several columns.
    void Open() {
        // Kept apart from SetUp so that a test can first create more folders of its own. Layout
        // arrives through events, so the loop is pumped until the right pane is wider than 600
        // pixels or five seconds have passed.
        frame = new CMainFrame(false);
        frame->SetSize(0, 0, 1100, 800);
        frame->InitialUpdate();
        frame->Show();
        guitest::PumpUntil([&] { return frame->MainView()->GetClientSize().x > 600; }, 5000);
    }

    // A menu or toolbar command, as the click on it sends it.
    void Command(int id) {
        wxCommandEvent click(wxEVT_MENU, WxCommandId(id));
        click.SetEventObject(frame);
        // The handler runs inside ProcessEvent. A command that opens a modal dialog therefore does
        // not return until the dialog is closed, and whatever answers the dialog has to be
        // arranged before the call.
        frame->GetEventHandler()->ProcessEvent(click);
        guitest::Pump();
    }

    // The menu item after the update handlers ran, as a person sees it when the menu opens.
    bool Enabled(int id) {
        // Update handlers normally run in idle time; this call runs them at once for the frame and
        // its children, so the item's state is current when it is read. An item missing from the
        // menu bar counts as disabled.
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        const wxMenuItem* item = frame->GetMenuBar()->FindItem(WxCommandId(id));
        return item != nullptr && item->IsEnabled();
    }

    // A mouse click on item i of a thumbnail window, at the middle of its cell.
    static void ClickItem(CThumbnailWnd* wnd, int i, bool ctrl = false) {
        const ThumbCellGeometry& c = wnd->Model().Cell();
        // At least one column, because the count is used as a divisor below.
        const int cols = std::max(1, wnd->Model().Grid().columns);
        // The column is i % cols and the row i / cols: with three columns, item 4 lies in column
        // 1, row 1, and its middle is at 1.5 pitches both ways. Subtracting the scroll position
        // turns this into window coordinates, so an item scrolled out of view gives a point
        // outside the window.
        const wxPoint at((i % cols) * c.pitchX + c.pitchX / 2 - wnd->Model().ScrollX(),
                         (i / cols) * c.pitchY + c.pitchY / 2 - wnd->Model().ScrollY());
        // Press and release are sent in this order with the same position and Ctrl state, as a
        // click without a drag.
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent e(type);
            e.SetPosition(at);
            e.SetControlDown(ctrl);
            e.SetEventObject(wnd);
            wnd->GetEventHandler()->ProcessEvent(e);
        }
        guitest::Pump();
    }

    // These accessors go through the frame on each call, so Open has to come first.
    CFileListCtrl* List() const { return frame->MainView()->FileList(); }
    CThumbnailWnd* RightFiles() const { return frame->MainView()->FileThumbs(); }
    CThumbnailWnd* LeftFiles() const { return frame->LeftView()->FileThumbs(); }
    CThumbnailWnd* LeftPages() const { return frame->LeftView()->PageThumbs(); }

    // The result is in item order, not in the order of the clicks: clicking item 2 and then
    // Ctrl-clicking item 0 gives {0, 2}.
    static std::vector<int> SelectedItems(const CThumbnailWnd* wnd) {
        std::vector<int> out;
        for (int i = 0; i < wnd->Model().ItemCount(); ++i) {
            if (wnd->Model().Selected(i)) {
                out.push_back(i);
            }
        }
        return out;
    }

    std::string RightCaption() const { return frame->MainView()->Caption()->GetText().utf8_string(); }
    std::string LeftCaption() const { return frame->LeftView()->Caption()->GetText().utf8_string(); }

    std::string folder;
    std::string other;
};

TEST_F(ThumbnailPanesTest, TheListedFolderAsFileThumbnailsAndBackWithTheSelectionInStep) {
    Open();
    GoTo(folder);
    ASSERT_EQ(List()->GetItemCount(), 4) << "three files and the totals row";
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 1), 0);
    // Pumping lets the events of the selection be handled before the next command relies on the
    // selected row.
    guitest::Pump();

    Command(ID_VIEW_FILETHUMBS);
    EXPECT_EQ(frame->RightMode(), DISPLAY_FILETHUMBS);
    EXPECT_EQ(frame->MainView()->RightMode(), DISPLAY_FILETHUMBS);
    ASSERT_TRUE(RightFiles()->IsShown());
    EXPECT_FALSE(List()->IsShown());
    EXPECT_EQ(RightFiles()->Model().ItemCount(), 3) << "the files, not the totals row";
    EXPECT_EQ(SelectedItems(RightFiles()), std::vector<int>{1}) << "the list's selection came along";
    // The caption counts files, so it says 3 although the list has four rows.
    EXPECT_EQ(RightCaption(), "3 個のファイル");
    EXPECT_EQ(RightFiles()->Model().Caption(2), "c") << "file thumbnails are captioned with the name";
    guitest::SaveShot("thumbnail_panes_right_files");

    // A click on the third thumbnail makes it the list's one selected row.
    ClickItem(RightFiles(), 2);
    EXPECT_EQ(SelectedItems(RightFiles()), std::vector<int>{2});
    // The clicked thumbnail replaces the earlier selection in both windows: row 1, which came from
    // the list, must be gone from each.
    EXPECT_EQ(List()->SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(frame->PaneText(0), "c.tif") << "the status bar follows the thumbnail";
    // Ctrl-click adds the first one; the list takes both.
    ClickItem(RightFiles(), 0, true);
    EXPECT_EQ(SelectedItems(RightFiles()), (std::vector<int>{0, 2}));
    EXPECT_EQ(List()->SelectedRows(), (std::vector<int>{0, 2}));

    Command(ID_VIEW_FILELIST);
    EXPECT_EQ(frame->RightMode(), DISPLAY_FILELIST);
    ASSERT_TRUE(List()->IsShown());
    EXPECT_FALSE(RightFiles()->IsShown());
    EXPECT_EQ(List()->SelectedRows(), (std::vector<int>{0, 2})) << "the list shows the thumbnails' selection";
    EXPECT_EQ(List()->GetItemCount(), 4) << "not listed again";

    // And the other way: a row chosen in the list is the thumbnail selected when they show.
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 1), 0);
    guitest::Pump();
    Command(ID_VIEW_FILETHUMBS);
    EXPECT_EQ(SelectedItems(RightFiles()), std::vector<int>{1});
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(ThumbnailPanesTest, ANewFolderChosenWhileFileThumbnailsShowKeepsThemInFront) {
    Open();
    GoTo(folder);
    Command(ID_VIEW_FILETHUMBS);
    ASSERT_EQ(RightFiles()->Model().ItemCount(), 3);
    GoTo(other);
    EXPECT_EQ(frame->RightMode(), DISPLAY_FILETHUMBS) << "the thumbnails stay; the list fills behind them";
    ASSERT_TRUE(RightFiles()->IsShown());
    // The thumbnails hold z.tif alone, while the list below counts 2 because of its totals row.
    ASSERT_EQ(RightFiles()->Model().ItemCount(), 1);
    EXPECT_EQ(RightFiles()->Model().Caption(0), "z");
    EXPECT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(RightCaption(), "1 個のファイル");
}

TEST_F(ThumbnailPanesTest, TheLeftPaneShowsFileThumbnailsBesideTheListAndFollowsIt) {
    Open();
    GoTo(folder);
    Command(ID_LEFT_FILETHUMBS);
    EXPECT_EQ(frame->LeftMode(), DISPLAY_FILETHUMBS);
    // Only the left pane changes here; the right one was showing the file list already and keeps
    // it.
    EXPECT_EQ(frame->RightMode(), DISPLAY_FILELIST);
    ASSERT_TRUE(LeftFiles()->IsShown());
    EXPECT_FALSE(frame->LeftView()->Tree()->IsShown());
    EXPECT_EQ(LeftCaption(), " ファイル縮小");
    EXPECT_EQ(LeftFiles()->Model().ItemCount(), 3);

    // A row chosen in the list: the pane selects that one thumbnail.
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 2), 0);
    guitest::Pump();
    EXPECT_EQ(SelectedItems(LeftFiles()), std::vector<int>{2});
    // A click in the pane: the list's one selected row.
    ClickItem(LeftFiles(), 0);
    EXPECT_EQ(SelectedItems(LeftFiles()), std::vector<int>{0});
    EXPECT_EQ(List()->SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(frame->FileRow(), 0);
    guitest::SaveShot("thumbnail_panes_left_files");

    // Sorting the list by name descending shows the pane in the new order.
    List()->Model().SetSortState(0, 1);
    // SetSortState has made column 0 the active one, so this click flips its direction. The files
    // now run c, b, a, and the pane's first caption has to change from "a" to "c".
    List()->Model().OnColumnClick(0);
    guitest::Pump();
    EXPECT_EQ(LeftFiles()->Model().Caption(0), "c");

    Command(ID_LEFT_FOLDERS);
    EXPECT_EQ(frame->LeftMode(), DISPLAY_FOLDERS);
    EXPECT_TRUE(frame->LeftView()->Tree()->IsShown());
    EXPECT_FALSE(LeftFiles()->IsShown());
    EXPECT_EQ(LeftCaption(), " フォルダ");
}

TEST_F(ThumbnailPanesTest, TheLeftPageThumbnailsShowTheSelectedFilesPages) {
    Open();
    GoTo(folder);
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 1), 0);
    guitest::Pump();
    Command(ID_LEFT_PAGETHUMBS);
    EXPECT_EQ(frame->LeftMode(), DISPLAY_PAGETHUMBS);
    ASSERT_TRUE(LeftPages()->IsShown());
    EXPECT_EQ(LeftCaption(), " ページ縮小");
    EXPECT_EQ(LeftPages()->Model().ItemCount(), 3) << "the pages of b.tif";
    // The page mode tells a window showing the pages of one file from a window showing files; the
    // count of 3 alone would fit both here.
    EXPECT_EQ(LeftPages()->Model().PageMode(), 1);
    guitest::SaveShot("thumbnail_panes_left_pages");
}

TEST_F(ThumbnailPanesTest, APageThumbnailClickedBesideTheWholePageShowsThatPage) {
    Open();
    GoTo(folder);
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 1), 0);
    guitest::Pump();
    Command(ID_LEFT_PAGETHUMBS);
    ASSERT_EQ(LeftPages()->Model().ItemCount(), 3) << "the pages of b.tif";
    // Starting from page row 0 gives the whole-page view a known first page, so the first click
    // below, on item 2, is a real change.
    ASSERT_EQ(CCtrlHelper().SelectRow(frame->MainView()->PageList(), 0), 0);
    guitest::Pump();
    Command(ID_VIEW_WHOLEPAGE);
    ASSERT_EQ(frame->RightMode(), DISPLAY_WHOLEPAGE);
    // The pointer is used to the end of the test, also after the switch to the file list and back.
    CPageShowWnd* page = frame->MainView()->WholePageWindow();
    ASSERT_TRUE(page->IsShown());
    ASSERT_EQ(page->Model().CurrentPage(), 0);
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 1 / 3");

    // Each click moves the page shown and the status bar with it, there and back again.
    const struct {
        int item;
        const char* pane1;
        const char* form;
    } clicks[] = {
        {2, "ﾍﾟｰｼﾞ: 3 / 3", "ﾓﾉｸﾛ A4  - "},
        {1, "ﾍﾟｰｼﾞ: 2 / 3", "1677万色 A4  - "},
        {0, "ﾍﾟｰｼﾞ: 1 / 3", "1677万色 A4  - "},
    };
    // Items and CurrentPage count from 0 and the status bar from 1, so item 2 reads "3 / 3". Item
    // 2 is also the monochrome page, which makes the form text change between the first click and
    // the second.
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.item);
        ClickItem(LeftPages(), c.item);
        EXPECT_EQ(SelectedItems(LeftPages()), std::vector<int>{c.item});
        EXPECT_EQ(page->Model().CurrentPage(), c.item);
        EXPECT_EQ(page->HasImage(), 1);
        EXPECT_EQ(frame->PaneText(0), "b.tif");
        EXPECT_EQ(frame->PaneText(1), c.pane1);
        // Pane 2 holds more than the form, so the form is searched for within the text instead of
        // being compared with all of it.
        EXPECT_NE(frame->PaneText(2).find(c.form), std::string::npos) << frame->PaneText(2);
    }
    guitest::SaveShot("thumbnail_panes_page_click_whole_page");
    // The same page clicked again keeps it as it is.
    ClickItem(LeftPages(), 0);
    EXPECT_EQ(page->Model().CurrentPage(), 0);
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 1 / 3");

    // The file opens again at the page chosen last.
    ClickItem(LeftPages(), 2);
    Command(ID_VIEW_FILELIST);
    // The view was left on item 2 and has to come back there, not at the first page of b.tif.
    Command(ID_VIEW_WHOLEPAGE);
    EXPECT_EQ(page->Model().CurrentPage(), 2);
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 3 / 3");
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(ThumbnailPanesTest, AFileThumbnailClickedBesideTheWholeFileShowsThatFile) {
    Open();
    GoTo(folder);
    Command(ID_LEFT_FILETHUMBS);
    ASSERT_EQ(LeftFiles()->Model().ItemCount(), 3);
    // Row 0 is selected before the switch, so the whole-file view opens on a.tif and the first
    // click, on item 2, has to move it.
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 0), 0);
    guitest::Pump();
    Command(ID_VIEW_WHOLEFILE);
    ASSERT_EQ(frame->RightMode(), DISPLAY_WHOLEFILE);
    CPageShowWnd* file = frame->MainView()->WholeFileWindow();
    ASSERT_TRUE(file->IsShown());
    EXPECT_EQ(frame->PaneText(0), "a.tif");

    const struct {
        int item;
        const char* name;
        // In the whole-file view pane 1 gives the number of pages in the file, not a position: 3
        // for b.tif and 1 for the other two.
        const char* pane1;
        const char* form;
    } clicks[] = {
        {2, "c.tif", "ﾍﾟｰｼﾞ数: 1", "1677万色 B5  - "},
        {1, "b.tif", "ﾍﾟｰｼﾞ数: 3", "1677万色 A4  - "},
        {0, "a.tif", "ﾍﾟｰｼﾞ数: 1", "ﾓﾉｸﾛ A4  - "},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.name);
        ClickItem(LeftFiles(), c.item);
        EXPECT_EQ(List()->SelectedRows(), std::vector<int>{c.item});
        // Here CurrentPage is the row of the file in the list. For b.tif it is 1, whatever the
        // number of pages in that file.
        EXPECT_EQ(file->Model().CurrentPage(), c.item);
        EXPECT_EQ(file->HasImage(), 1);
        EXPECT_EQ(frame->PaneText(0), c.name);
        EXPECT_EQ(frame->PaneText(1), c.pane1);
        // b.tif shows the rule: its last page is monochrome, yet the expected text is the colour
        // A4 of its first page.
        EXPECT_NE(frame->PaneText(2).find(c.form), std::string::npos)
            << "the whole file names the first page's form: " << frame->PaneText(2);
    }
    guitest::SaveShot("thumbnail_panes_file_click_whole_file");
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(ThumbnailPanesTest, TheLeftPagePaneAndThePageListKeepTheSameRows) {
    Open();
    GoTo(folder);
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 1), 0);
    guitest::Pump();
    Command(ID_LEFT_PAGETHUMBS);
    EXPECT_EQ(frame->RightMode(), DISPLAY_PAGELIST)
        << "the right pane shows the pages beside their thumbnails";
    CPageListCtrl* pages = frame->MainView()->PageList();
    ASSERT_TRUE(pages->IsShown());
    ASSERT_EQ(pages->GetItemCount(), 3);
    ASSERT_EQ(LeftPages()->Model().ItemCount(), 3);

    // The selection is first made in the page list and must reach the pane, then made in the pane
    // and must reach the list. The frame's page row has to follow both times.
    ASSERT_EQ(CCtrlHelper().SelectRow(pages, 2), 0);
    guitest::Pump();
    EXPECT_EQ(SelectedItems(LeftPages()), std::vector<int>{2});
    EXPECT_EQ(frame->PageRow(), 2);
    ClickItem(LeftPages(), 0);
    EXPECT_EQ(SelectedItems(LeftPages()), std::vector<int>{0});
    EXPECT_EQ(pages->SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(frame->PageRow(), 0);

    // The page list sorted the other way round: the pane follows its new order.
    ASSERT_EQ(LeftPages()->Model().Caption(0), "1 / 3");
    // A click on another column sorts by it in the kept direction; on the active one it flips.
    if (pages->Model().ActiveColumn() != 0) {
        pages->Model().OnColumnClick(0);
    }
    // Column 0 is the active one by now, whichever way the condition above went, so this click
    // reverses its direction.
    pages->Model().OnColumnClick(0);
    guitest::Pump();
    PageRecord* first = nullptr;
    ASSERT_EQ(pages->Model().GetItemRecord(0, &first), 0);
    // The expected caption is worked out from the record now in the list's first row. pageNumber
    // counts from 0, so a record with pageNumber 2 must be captioned "3 / 3".
    EXPECT_EQ(LeftPages()->Model().Caption(0), std::to_string(first->pageNumber + 1) + " / 3");
    // Needed beside the check above, which would also hold if the sort had changed nothing and
    // both windows still began with page 1.
    EXPECT_NE(LeftPages()->Model().Caption(0), "1 / 3") << "the list was sorted the other way round";
}

TEST_F(ThumbnailPanesTest, RightPageThumbnailsAndThePageListKeepTheSameRows) {
    Open();
    GoTo(folder);
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 1), 0);
    guitest::Pump();
    Command(ID_VIEW_PAGELIST);
    CPageListCtrl* pages = frame->MainView()->PageList();
    ASSERT_EQ(pages->GetItemCount(), 3);
    ASSERT_EQ(CCtrlHelper().SelectRow(pages, 1), 0);
    guitest::Pump();
    // The thumbnails are opened after row 1 was chosen, so they have to take over a selection that
    // already exists. The click on item 2 then tests the way back to the list, which is hidden at
    // that moment.
    Command(ID_VIEW_PAGETHUMBS);
    CThumbnailWnd* thumbs = frame->MainView()->PageThumbs();
    ASSERT_TRUE(thumbs->IsShown());
    EXPECT_EQ(SelectedItems(thumbs), std::vector<int>{1}) << "the page list's selection came along";
    ClickItem(thumbs, 2);
    EXPECT_EQ(pages->SelectedRows(), std::vector<int>{2});
    Command(ID_VIEW_PAGELIST);
    EXPECT_EQ(pages->SelectedRows(), std::vector<int>{2});
}

TEST_F(ThumbnailPanesTest, PageThumbnailsWithoutASelectedFileShowAnEmptyPane) {
    Open();
    GoTo(folder);
    // No row has been selected since the folder was listed, so there is no file whose pages could
    // be shown. The mode is set on the frame directly instead of through the menu command.
    frame->SetLeftView(DISPLAY_PAGETHUMBS);
    guitest::Pump();
    EXPECT_TRUE(LeftPages()->IsShown());
    EXPECT_EQ(LeftCaption(), " ページ縮小");
    EXPECT_EQ(LeftPages()->Model().ItemCount(), 0);
}

TEST_F(ThumbnailPanesTest, RightPageThumbnailsShowTheSelectedFilesPages) {
    Open();
    GoTo(folder);
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 1), 0);
    guitest::Pump();
    Command(ID_VIEW_PAGETHUMBS);
    EXPECT_EQ(frame->RightMode(), DISPLAY_PAGETHUMBS);
    CThumbnailWnd* pages = frame->MainView()->PageThumbs();
    ASSERT_TRUE(pages->IsShown());
    EXPECT_EQ(pages->Model().ItemCount(), 3);
    EXPECT_EQ(RightCaption(), "3 個のページ");
    guitest::SaveShot("thumbnail_panes_right_pages");
}

// Folders deep in Japanese names pass 260 bytes: their files and pages show pictures all
// the same, in the right pane and beside the lists.
TEST_F(ThumbnailPanesTest, AFolderWhosePathIsLongShowsEveryThumbnail) {
    std::string below = "scans";
    // Each level adds a slash and 13 characters of 3 bytes in UTF-8, 40 bytes in all, so eight
    // levels add 320 bytes but only 112 characters. A limit counted in bytes is passed while each
    // single name stays short.
    for (int level = 0; level < 8; ++level) below += "/第一営業部の見積書と請求書";
    const std::string deep = CanonicalPath(home.MakeFolder(below));
    // Guards the test's premise: with a shorter path the checks below would pass without testing
    // anything.
    ASSERT_GE(deep.size(), 300u);
    ASSERT_TRUE(WriteTiffPages(deep + "/請求書.tif", Pages{PaperPage(210, 297, false, 8)}));
    ASSERT_TRUE(WriteTiffPages(deep + "/見積書.tif",
                               Pages{PaperPage(210, 297, true, 8), PaperPage(297, 210, true, 8)}));
    Open();
    GoTo(deep);
    ASSERT_EQ(List()->GetItemCount(), 3) << "two files and the totals row";
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 0), 0);
    guitest::Pump();
    // Which of the two Japanese names sorts first is not assumed. The path in row 0 is looked up,
    // and the expected page count follows from it: 2 for the file written with two pages,
    // otherwise 1.
    const std::string second = List()->Model().RowAt(0)->path;
    const int pagesOfFirst = second.ends_with("見積書.tif") ? 2 : 1;

    // The left pane is switched first because a left pane command can also change the view on the
    // right; the page thumbnails asked for next then stay in place.
    Command(ID_LEFT_FILETHUMBS);
    Command(ID_VIEW_PAGETHUMBS);
    struct Case {
        CThumbnailWnd* wnd;
        int items;
        const char* why;
    };
    const Case cases[] = {
        {LeftFiles(), 2, "file thumbnails beside the page thumbnails"},
        {frame->MainView()->PageThumbs(), pagesOfFirst, "the selected file's pages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(c.wnd->IsShown());
        ASSERT_EQ(c.wnd->Model().ItemCount(), c.items) << "the window was not emptied";
        // The item count would be right even if the pictures had failed, so the state of each item
        // is checked as well.
        for (int i = 0; i < c.items; ++i) EXPECT_EQ(c.wnd->Model().Index().GetItemState(i), kThumbMade) << i;
    }
    guitest::SaveShot("thumbnail_panes_long_path");
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(ThumbnailPanesTest, AFolderChosenWhileTheLeftPaneShowsFilesRefillsItInTheListsOrder) {
    Open();
    GoTo(folder);
    Command(ID_LEFT_FILETHUMBS);
    ASSERT_EQ(LeftFiles()->Model().ItemCount(), 3);
    // Row 2 is selected on purpose: the next folder has a single file, so neither this row nor its
    // selection may carry over.
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 2), 0);
    guitest::Pump();
    // The pane lets go of the old rows when the folder is chosen; the new listing's sort
    // shows the new files.
    GoTo(other);
    EXPECT_EQ(frame->LeftMode(), DISPLAY_FILETHUMBS) << "Enter in the address bar keeps the left pane";
    ASSERT_EQ(LeftFiles()->Model().ItemCount(), 1);
    EXPECT_EQ(LeftFiles()->Model().Caption(0), "z");
    EXPECT_TRUE(SelectedItems(LeftFiles()).empty());
}

TEST_F(ThumbnailPanesTest, TheThumbnailSettingsReachEveryThumbnailWindow) {
    Open();
    GoTo(folder);
    Command(ID_VIEW_FILETHUMBS);
    // The width is read before the change and compared afterwards, so the test does not depend on
    // the default thumbnail size.
    const int before = RightFiles()->Model().ThumbWidth();
    // Set up before the command, since the command does not return while the dialog is open.
    guitest::WhenModal<CThumbSettingsDlg>([](CThumbSettingsDlg* dlg) {
        auto* sizes = dynamic_cast<wxChoice*>(dlg->FindWindow(CThumbSettingsDlg::kIdSize));
        ASSERT_NE(sizes, nullptr);
        sizes->SetSelection(0);
        EXPECT_TRUE(guitest::Click(dlg, wxID_OK));
    });
    Command(ID_THUMB_SETTINGS);
    const std::string ini = program.File("gui_tests.ini");
    IniForget(ini);
    const int width = IniGetInt("TNL", "nXdots", -1, ini);
    // -1 is the answer for a missing key, so comparing with 0 also proves that the size number was
    // written.
    EXPECT_EQ(IniGetInt("TNL", "nSizeNo", -1, ini), 0);
    EXPECT_LT(width, 160) << "the smallest preset";
    EXPECT_LT(RightFiles()->Model().ThumbWidth(), before) << "the shown thumbnails took the new size";
    EXPECT_EQ(RightFiles()->Model().ItemCount(), 3);
}

TEST_F(ThumbnailPanesTest, TheFileRowHighlightedAfterPageThumbnailsCanBeShownWhole) {
    Open();
    GoTo(folder);
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 1), 0);
    guitest::Pump();
    Command(ID_VIEW_PAGELIST);
    // A page row is selected first, so the later click on page thumbnail 1 has an older row to
    // replace in the page list.
    ASSERT_EQ(CCtrlHelper().SelectRow(frame->MainView()->PageList(), 0), 0);
    guitest::Pump();
    Command(ID_VIEW_WHOLEPAGE);
    ASSERT_EQ(frame->RightMode(), DISPLAY_WHOLEPAGE);
    Command(ID_LEFT_PAGETHUMBS);
    ASSERT_TRUE(LeftPages()->IsShown());
    // The page list makes the clicked page its one selected row, reporting the others gone.
    ClickItem(LeftPages(), 1);
    // Both panes go back to where they began. The page selections made in between must not cost
    // the frame its file row: the highlighted row, FileRow and the state of the menu item all have
    // to agree on b.tif.
    Command(ID_LEFT_FOLDERS);
    Command(ID_VIEW_FILELIST);
    ASSERT_EQ(frame->RightMode(), DISPLAY_FILELIST);
    EXPECT_EQ(List()->SelectedRows(), std::vector<int>{1}) << "b.tif is highlighted";
    EXPECT_EQ(frame->FileRow(), 1);
    EXPECT_TRUE(Enabled(ID_VIEW_WHOLEFILE)) << "the highlighted file can be shown whole";
    Command(ID_VIEW_WHOLEFILE);
    EXPECT_EQ(frame->RightMode(), DISPLAY_WHOLEFILE);
}

TEST_F(ThumbnailPanesTest, TheStatusBarFollowsTheListALeftPaneSwitchShows) {
    Open();
    GoTo(folder);
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 0), 0);
    guitest::Pump();
    Command(ID_VIEW_WHOLEFILE);
    ASSERT_EQ(frame->RightMode(), DISPLAY_WHOLEFILE);
    // Shows that pane 2 has text beforehand, so finding it empty at the end means the switch
    // cleared it.
    ASSERT_NE(frame->PaneText(2), "") << "the whole file tells its paper and zoom";

    // The left pane's file thumbnails put the file list on the right.
    Command(ID_LEFT_FILETHUMBS);
    ASSERT_EQ(frame->RightMode(), DISPLAY_FILELIST);
    EXPECT_EQ(frame->PaneText(0), "a.tif");
    EXPECT_EQ(frame->PaneText(2), "") << "the file list leaves the page pane empty";
}

}  // namespace

namespace {

// File thumbnails scrolled to their end, then another folder listed: its first thumbnails
// show, and the bar's slider on the screen is at the top with them.
TEST_F(ThumbnailPanesTest, TheBarShowsTheFirstThumbnailsOfAnotherFolder) {
    const std::string many = CanonicalPath(home.MakeFolder("scans/many"));
    const std::string more = CanonicalPath(home.MakeFolder("scans/more"));
    // Numbering from 100 keeps the names at three digits, so sorting by name and by number gives
    // the same order. The second folder gets 30 files against 40: still enough to need a bar, but
    // with a shorter range, so the slider has to be drawn anew.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "/f" + std::to_string(100 + i) + ".tif";
        ASSERT_TRUE(WriteTiffPages(many + name, Pages{PaperPage(210, 297)}));
        if (i < 30) {
            ASSERT_TRUE(WriteTiffPages(more + name, Pages{PaperPage(210, 297)}));
        }
    }
    Open();
    GoTo(many);
    Command(ID_VIEW_FILETHUMBS);
    ASSERT_EQ(RightFiles()->Model().ItemCount(), 40);
    // The same bar is looked at again after the second folder is listed.
    wxScrollBar* bar = guitest::OwnBar(RightFiles(), wxSB_VERTICAL);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsShown()) << "40 thumbnails are more than the pane holds";
    // -120 is one wheel notch downwards. A hundred of them are far more than 40 thumbnails need,
    // so the view ends up at its last position whatever the step per notch.
    for (int i = 0; i < 100; ++i) {
        RightFiles()->ScrollByWheel(-120);
    }
    guitest::Pump();
    const int length = bar->GetClientSize().y;
    ASSERT_GT(RightFiles()->Model().ScrollY(), 0);
    // The slider is measured in pixels on the screen, not asked from the control, so a bar that
    // holds the right position but was not redrawn fails here.
    EXPECT_GT(guitest::SliderOnScreen(bar).last, length - 6) << "at the end";

    GoTo(more);
    ASSERT_EQ(RightFiles()->Model().ItemCount(), 30);
    EXPECT_EQ(RightFiles()->Model().ScrollY(), 0) << "the first thumbnails show";
    ASSERT_TRUE(bar->IsShown());
    const guitest::SliderSpan span = guitest::SliderOnScreen(bar);
    EXPECT_GE(span.first, 0);
    EXPECT_LT(span.first, 6) << "the slider at the top, with them";
    // The slider covers the same share of the bar as the view does of the whole. For example, a
    // bar of 600 pixels with a thumb size of 500 and a range of 2000 gives 600 * 500 / 2000 = 150.
    // Multiplying first matters, since 500 / 2000 in integers would be 0.
    EXPECT_NEAR(span.last, length * bar->GetThumbSize() / bar->GetRange(), 8) << "as long as the view";
}

}  // namespace
