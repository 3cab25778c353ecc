// Showing pages in the main window as a person does: a folder typed into the address bar is
// listed, a file is chosen and shown whole, then page by page; the menus zoom, turn, align
// and page through it, the status bar follows, and with the view states kept the file opens
// next time as it was left.
#include "shell/frame/main_frame.h"

#include "display/page/page_show_wnd.h"
#include "display/page/zoom_math.h"
#include "platform/ini.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/controls/pane_caption_wnd.h"
#include "shell/dialogs/settings_sheet.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/views/main_view.h"
#include "tests/display/page/page_fixtures.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/gui/scroll_bar_view.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <climits>
#include <cstdlib>

namespace {

std::string Canonical(const std::string& path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) != nullptr ? std::string(buf) : std::string();
}

constexpr int kPageW = 600;
constexpr int kPageH = 800;

// A page with a black block over the quarter (qx, qy): (0, 0) top left.
imaging_test::TiffPage QuarterPage(int qx, int qy) {
    return BlockPage(kPageW, kPageH, qx * kPageW / 2, qy * kPageH / 2, (qx + 1) * kPageW / 2,
                     (qy + 1) * kPageH / 2);
}

// Stands for the message box, which runs the window's pending events while it is up.
class ModalPrompt : public CPromptRecorder {
public:
    int Show(const std::string& text, const std::string& caption, unsigned flags) override {
        const int answer = CPromptRecorder::Show(text, caption, flags);
        guitest::Pump();
        return answer;
    }
};

class ImageModesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = Canonical(home.MakeFolder("scans"));
        // Three pages: the block top left, bottom right, bottom left. No step through them
        // (the first turned right, the next, the last, the first again) shows the picture that
        // was on the screen before it, so each read of the quarters proves the page changed.
        ASSERT_TRUE(imaging_test::WriteTiff(folder + "/a_pages.tif",
                                            {QuarterPage(0, 0), QuarterPage(1, 1), QuarterPage(0, 1)}));
        ASSERT_TRUE(imaging_test::WriteTiff(folder + "/b_one.tif", {QuarterPage(1, 1)}));
    }

    // Large enough for a page's quarters to be read off the screen.
    void Open() {
        frame = new CMainFrame(false);
        frame->SetSize(0, 0, 1000, 800);
        frame->InitialUpdate();
        frame->Show();
        guitest::PumpUntil([&] { return frame->IsShownOnScreen(); });
    }

    void SelectFile(int row) {
        ASSERT_EQ(CCtrlHelper().SelectRow(frame->MainView()->FileList(), row), 0);
        guitest::Pump();
    }

    // The menu item after the update handlers ran, as a person sees it when the menu opens.
    wxMenuItem* Item(int id) {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return frame->GetMenuBar()->FindItem(WxCommandId(id));
    }
    bool Enabled(int id) { return Item(id) != nullptr && Item(id)->IsEnabled(); }
    bool Checked(int id) { return Item(id) != nullptr && Item(id)->IsChecked(); }

    // Chooses a menu command; false when the menu shows it disabled.
    bool Choose(int id) {
        if (!Enabled(id)) {
            return false;
        }
        frame->ProcessCommand(WxCommandId(id));
        guitest::Pump();
        return true;
    }

    // From the file list: a file chosen, its pages listed, one of them chosen (-1: the row the
    // list selected itself) and shown whole.
    void ShowPagesOf(int fileRow, int pageRow = 0) {
        if (frame->RightMode() != DISPLAY_FILELIST) {
            ASSERT_TRUE(Choose(ID_VIEW_FILELIST));
        }
        SelectFile(fileRow);
        ASSERT_TRUE(Choose(ID_VIEW_PAGELIST));
        if (pageRow >= 0) {
            ASSERT_EQ(CCtrlHelper().SelectRow(frame->PageList(), pageRow), 0);
            guitest::Pump();
        }
        ASSERT_TRUE(Choose(ID_VIEW_WHOLEPAGE));
        ASSERT_EQ(frame->RightMode(), DISPLAY_WHOLEPAGE);
    }

    // Closes the window as the program ends, then opens it again as the next start does.
    void Restart() {
        ASSERT_TRUE(CloseAndWait());
        IniForget(program.File("gui_tests.ini"));
        Open();
    }

    CPageShowWnd* PageWnd() const { return frame->MainView()->WholePageWindow(); }
    CPageShowWnd* FileWnd() const { return frame->MainView()->WholeFileWindow(); }

    // Whether the shown page is black at (fx, fy) of its displayed size (0..1 from the top left).
    bool BlackAt(CPageShowWnd* wnd, double fx, double fy) {
        EXPECT_TRUE(guitest::Repaint(wnd)) << "the page window is drawn";
        const PageShowLayout& l = wnd->Model().Layout();
        const int x = l.originX + int(fx * l.displayWidth) - l.hPos;
        const int y = l.originY + int(fy * l.displayHeight) - l.vPos;
        const wxImage shot = guitest::ScreenImage(wxRect(wnd->ClientToScreen(wxPoint(x, y)), wxSize(1, 1)));
        return shot.GetRed(0, 0) < 60 && shot.GetGreen(0, 0) < 60 && shot.GetBlue(0, 0) < 60;
    }
    // The quarters of the shown page that are black, as "TL TR BL BR" flags.
    std::string ReadQuarters(CPageShowWnd* wnd) {
        std::string out;
        for (const auto& q : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
            out += BlackAt(wnd, q.first, q.second) ? '#' : '.';
        }
        return out;
    }
    // The quarters once the screen shows the page: GTK paints on its frame clock and the X
    // server draws after that, so on a busy machine the first read may still show the last
    // picture. Reads until the expected flags are seen or a few seconds have passed.
    std::string Quarters(CPageShowWnd* wnd, const std::string& expected) {
        std::string seen;
        guitest::PumpUntil(
            [&] {
                seen = ReadQuarters(wnd);
                return seen == expected;
            },
            5000);
        return seen;
    }

    std::string folder;
};

TEST_F(ImageModesTest, AFileIsShownWholeThenZoomedTurnedAndPagedThrough) {
    Open();
    EXPECT_FALSE(Enabled(ID_VIEW_WHOLEFILE)) << "no file chosen yet";
    EXPECT_FALSE(Enabled(ID_ZOOM_IN));
    GoTo(folder);
    SelectFile(0);

    ASSERT_TRUE(Choose(ID_VIEW_WHOLEFILE));
    EXPECT_EQ(frame->RightMode(), DISPLAY_WHOLEFILE);
    EXPECT_TRUE(FileWnd()->IsShown());
    EXPECT_FALSE(frame->MainView()->FileList()->IsShown());
    EXPECT_TRUE(Checked(ID_VIEW_WHOLEFILE));
    EXPECT_TRUE(frame->ToolBar()->GetToolState(WxCommandId(ID_VIEW_WHOLEFILE)));
    EXPECT_EQ(frame->MainView()->Caption()->GetText().utf8_string(), "2 個のファイル");
    EXPECT_EQ(frame->PaneText(0), "a_pages.tif");
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ数: 3");
    guitest::SaveShot("image_modes_whole_file");
    ASSERT_TRUE(Choose(ID_ZOOM_FIT_ALL));
    EXPECT_EQ(Quarters(FileWnd(), "#..."), "#...");
    EXPECT_FALSE(Enabled(ID_PAGE_NEXT)) << "pages are not stepped in the whole-file mode";
    EXPECT_TRUE(Enabled(ID_ZOOM_IN));
    EXPECT_TRUE(Checked(ID_ROTATE_NONE));
    EXPECT_FALSE(Enabled(ID_ROTATE_NONE)) << "nothing to undo while the page is not turned";

    // Back to the list, the file's pages, its first page shown whole.
    ShowPagesOf(0);
    ASSERT_TRUE(Choose(ID_ZOOM_FIT_ALL));
    EXPECT_TRUE(PageWnd()->IsShown());
    EXPECT_FALSE(FileWnd()->IsShown());
    EXPECT_EQ(frame->MainView()->Caption()->GetText().utf8_string(), "3 個のページ");
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 1 / 3");
    EXPECT_EQ(Quarters(PageWnd(), "#..."), "#...");
    EXPECT_FALSE(Enabled(ID_PAGE_PREV));
    EXPECT_TRUE(Enabled(ID_PAGE_NEXT));

    ASSERT_TRUE(Choose(ID_ZOOM_FIT_ALL));
    EXPECT_TRUE(Checked(ID_ZOOM_FIT_ALL));
    const float fitted = PageWnd()->Model().ViewState().zoom.zoomFactor;
    ASSERT_TRUE(Choose(ID_ZOOM_IN));
    const float zoomed = PageWnd()->Model().ViewState().zoom.zoomFactor;
    EXPECT_GT(zoomed, fitted);
    EXPECT_FALSE(Checked(ID_ZOOM_FIT_ALL));
    ASSERT_TRUE(Choose(ID_ZOOM_100));
    EXPECT_TRUE(Checked(ID_ZOOM_100));
    EXPECT_FLOAT_EQ(PageWnd()->Model().ViewState().zoom.zoomFactor, 1.0f);
    EXPECT_NE(frame->PaneText(2).find("  - 100.0 %"), std::string::npos) << frame->PaneText(2);
    ASSERT_TRUE(Choose(ID_ZOOM_IN));
    EXPECT_TRUE(Checked(ID_ZOOM_NONE) || PageWnd()->Model().ViewState().zoom.zoomFactor > 1.0f);
    // The zoom chosen last is kept for the next page and the next start.
    IniForget(program.File("gui_tests.ini"));
    EXPECT_EQ(IniGetInt("zoom_page", "nNo", -1, program.File("gui_tests.ini")),
              PageWnd()->Model().ViewState().zoom.zoomCode)
        << "the settings file holds:\n"
        << ReadFileBytes(program.File("gui_tests.ini"));

    ASSERT_TRUE(Choose(ID_ZOOM_FIT_ALL));
    ASSERT_TRUE(Choose(ID_ROTATE_RIGHT));
    EXPECT_EQ(Quarters(PageWnd(), ".#.."), ".#..") << "turned right, the top left block is top right";
    EXPECT_TRUE(Checked(ID_ROTATE_RIGHT));
    EXPECT_TRUE(Enabled(ID_ROTATE_NONE));
    EXPECT_FALSE(Checked(ID_ROTATE_NONE));

    ASSERT_TRUE(Choose(ID_ZOOM_200));
    ASSERT_TRUE(Choose(ID_ALIGN_BOTTOM_RIGHT));
    EXPECT_TRUE(Checked(ID_ALIGN_BOTTOM_RIGHT));
    EXPECT_FALSE(Checked(ID_ALIGN_TOP_LEFT));
    ASSERT_TRUE(Choose(ID_ZOOM_FIT_ALL));

    ASSERT_TRUE(Choose(ID_PAGE_NEXT));
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 2 / 3");
    EXPECT_EQ(Quarters(PageWnd(), "...#"), "...#") << "the next page is not turned";
    EXPECT_EQ(frame->PageRow(), 1);
    EXPECT_EQ(frame->PageList()->FirstSelected(), 1) << "the page list follows the page shown";
    EXPECT_EQ(frame->PageList()->SelectedRows().size(), 1u);
    ASSERT_TRUE(Choose(ID_PAGE_LAST));
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 3 / 3");
    EXPECT_EQ(Quarters(PageWnd(), "..#."), "..#.");
    EXPECT_FALSE(Enabled(ID_PAGE_NEXT));
    ASSERT_TRUE(Choose(ID_PAGE_PREV));
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 2 / 3");
    EXPECT_EQ(Quarters(PageWnd(), "...#"), "...#");
    ASSERT_TRUE(Choose(ID_PAGE_FIRST));
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 1 / 3");
    EXPECT_EQ(Quarters(PageWnd(), ".#.."), ".#..") << "the first page keeps its turn";
    guitest::SaveShot("image_modes_whole_page");
    EXPECT_TRUE(prompts.Calls().empty());

    // Listing the folder again lets go of the shown pages before the lists are refilled.
    frame->NotifyViews(HINT_TREE_REFRESH);
    guitest::Pump();
    EXPECT_EQ(frame->RightMode(), DISPLAY_FILELIST);
    EXPECT_NE(PageWnd()->HasPages(), 0);
    EXPECT_NE(FileWnd()->HasPages(), 0);
}

TEST_F(ImageModesTest, WithViewStatesKeptAFileOpensAgainAsItWasLeft) {
    Open();
    GoTo(folder);
    // The settings sheet's choice to keep each file's view state, as it reaches the window.
    PageWnd()->ActivateViewStore();
    ShowPagesOf(0);
    ASSERT_TRUE(Choose(ID_PAGE_NEXT));
    ASSERT_TRUE(Choose(ID_ZOOM_FIT_ALL));
    ASSERT_TRUE(Choose(ID_ROTATE_180));
    EXPECT_EQ(Quarters(PageWnd(), "#..."), "#...") << "the bottom right block turned half round";

    // Another file replaces it, then it is shown again.
    ShowPagesOf(1);
    EXPECT_EQ(frame->PaneText(0), "b_one.tif");
    EXPECT_EQ(Quarters(PageWnd(), "...#"), "...#");
    ShowPagesOf(0, -1);
    EXPECT_EQ(frame->PageList()->FirstSelected(), 1) << "the page list offers the page shown last";
    EXPECT_EQ(PageWnd()->Model().CurrentPage(), 1);
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 2 / 3");
    EXPECT_EQ(PageWnd()->Model().ViewState().zoom.zoomCode, kZoomWholePage);
    EXPECT_EQ(Quarters(PageWnd(), "#..."), "#...") << "and its turn";
    EXPECT_TRUE(Checked(ID_ROTATE_180));
    EXPECT_TRUE(prompts.Calls().empty());
}

// Keeping each file's view state is chosen once on the settings sheet, its count typed with
// the keyboard: the next start keeps them too, the sheet shows the choice and the count, and a
// file opens on the page it was left at, turned as it was left.
TEST_F(ImageModesTest, ViewStatesChosenOnTheSheetAreKeptFromOneStartToTheNext) {
    Open();
    guitest::WhenModal<CPsSets>([](CPsSets* sheet) {
        CPgZoom* zoom = sheet->ZoomPage();
        guitest::Pick(zoom, CPgZoom::kIdSave);
        auto* mru = wxStaticCast(zoom->FindWindow(CPgZoom::kIdMru), wxTextCtrl);
        mru->SetFocus();
        guitest::PumpUntil([&] { return mru->HasFocus(); }, 2000);
        mru->SelectAll();
        guitest::Pump();
        wxUIActionSimulator keys;
        for (char key : std::string("40")) {
            keys.Char(key);
            guitest::Pump();
        }
        guitest::PumpUntil([&] { return mru->GetValue() == "40"; }, 2000);
        EXPECT_EQ(mru->GetValue().utf8_string(), "40");
        EXPECT_TRUE(guitest::Click(sheet, wxID_OK));
    });
    ASSERT_TRUE(Choose(ID_GENERAL_SETTINGS));
    GoTo(folder);
    ShowPagesOf(0);
    // The third page, whose turned picture differs from the first page's, which a start that
    // forgot the state would show.
    ASSERT_TRUE(Choose(ID_PAGE_NEXT));
    ASSERT_TRUE(Choose(ID_PAGE_NEXT));
    ASSERT_TRUE(Choose(ID_ZOOM_FIT_ALL));
    ASSERT_TRUE(Choose(ID_ROTATE_180));
    EXPECT_EQ(Quarters(PageWnd(), ".#.."), ".#..") << "the bottom left block turned half round";

    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(frame->MainView()->Settings().nDibViewEx, 1);
    EXPECT_EQ(frame->MainView()->Settings().nDibViewMRU, 40);
    guitest::WhenModal<CPsSets>([](CPsSets* sheet) {
        CPgZoom* zoom = sheet->ZoomPage();
        EXPECT_TRUE(wxStaticCast(zoom->FindWindow(CPgZoom::kIdSave), wxRadioButton)->GetValue())
            << "保存する";
        EXPECT_TRUE(zoom->FindWindow(CPgZoom::kIdMru)->IsShown());
        EXPECT_EQ(wxStaticCast(zoom->FindWindow(CPgZoom::kIdMru), wxTextCtrl)->GetValue().utf8_string(),
                  "40");
        EXPECT_TRUE(guitest::Click(sheet, wxID_CANCEL));
    });
    ASSERT_TRUE(Choose(ID_GENERAL_SETTINGS));
    GoTo(folder);
    ShowPagesOf(0, -1);
    EXPECT_EQ(PageWnd()->Model().CurrentPage(), 2) << "the page shown last";
    EXPECT_EQ(PageWnd()->Model().ViewState().zoom.zoomCode, kZoomWholePage) << "its zoom";
    EXPECT_EQ(Quarters(PageWnd(), ".#.."), ".#..") << "and its turn";
    EXPECT_TRUE(Checked(ID_ROTATE_180));
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(ImageModesTest, APageTooLargeForTheZoomIsToldOnceAndTheWindowLeftEmpty) {
    // The zoom kept from last time: 3000000 % makes a 600-pixel page 18 million pixels wide,
    // more than a display side holds.
    program.Write("gui_tests.ini", "[zoom_page]\nnType=0\nnNo=5\nftRate=30000.0000\n");
    ModalPrompt boxes;
    IPrompt* before = PromptInstall(&boxes);
    const CPromptRecorder& prompts = boxes;
    Open();
    GoTo(folder);
    ShowPagesOf(0);
    EXPECT_EQ(PageWnd()->HasImage(), 0);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "表示倍率が大きすぎるため、このページを表示できません。");
    EXPECT_EQ(frame->PaneText(0), "a_pages.tif");
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 1 / 3") << "the status bar still names the page";

    // What asks for the page again gets the empty window without another box: the window
    // laid out anew, the page chosen again in the list.
    frame->SetSize(0, 0, 1100, 850);
    guitest::Pump();
    ASSERT_TRUE(Choose(ID_VIEW_PAGELIST));
    ASSERT_EQ(CCtrlHelper().SelectRow(frame->PageList(), 0), 0);
    guitest::Pump();
    ASSERT_TRUE(Choose(ID_VIEW_WHOLEPAGE));
    EXPECT_EQ(PageWnd()->HasImage(), 0);
    EXPECT_EQ(prompts.Calls().size(), 1u);

    // Paging through: each page is told once.
    ASSERT_TRUE(Choose(ID_PAGE_NEXT));
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 2 / 3");
    EXPECT_EQ(prompts.Calls().size(), 2u);
    ASSERT_TRUE(Choose(ID_PAGE_NEXT));
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 3 / 3");
    EXPECT_EQ(PageWnd()->HasImage(), 0);
    EXPECT_EQ(prompts.Calls().size(), 3u);
    guitest::SaveShot("image_modes_page_too_large");

    // Another zoom shows the page that was left empty.
    ASSERT_TRUE(Choose(ID_ZOOM_FIT_ALL));
    EXPECT_EQ(PageWnd()->HasImage(), 1);
    EXPECT_EQ(Quarters(PageWnd(), "..#."), "..#.");
    EXPECT_NE(frame->PaneText(2).find("  - "), std::string::npos) << frame->PaneText(2);
    EXPECT_EQ(prompts.Calls().size(), 3u);
    PromptInstall(before);
}

TEST_F(ImageModesTest, ARightClickOnTheShownPageOffersItsCommandsAndRunsTheOneChosen) {
    Open();
    GoTo(folder);
    ShowPagesOf(0, 1);
    ASSERT_TRUE(Choose(ID_ZOOM_FIT_ALL));
    std::vector<std::string> titles;
    std::vector<std::string> zoomsChecked;
    frame->SetPopupChooser([&](wxMenu& menu, const wxPoint&) {
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            titles.push_back(item->GetItemLabel().utf8_string());
            if (item->IsSubMenu() && item->GetItemLabel().utf8_string() == "ｽﾞｰﾑ(&Z)") {
                for (const wxMenuItem* zoom : item->GetSubMenu()->GetMenuItems()) {
                    if (zoom->IsCheckable() && zoom->IsChecked()) {
                        zoomsChecked.push_back(zoom->GetItemLabel().utf8_string());
                    }
                }
            }
        }
        const wxMenuItem* turn = menu.FindItem(WxCommandId(ID_ROTATE_RIGHT));
        return turn != nullptr ? turn->GetId() : static_cast<int>(wxID_NONE);
    });
    const auto rightClick = [&](CPageShowWnd* wnd) {
        titles.clear();
        wxMouseEvent click(wxEVT_RIGHT_DOWN);
        click.SetPosition(wxPoint(wnd->GetClientSize().x / 2, wnd->GetClientSize().y / 2));
        click.SetEventObject(wnd);
        wnd->ProcessWindowEvent(click);
        guitest::Pump();
    };
    rightClick(PageWnd());
    EXPECT_EQ(titles, (std::vector<std::string>{"印刷(&P)", "ﾌﾟﾚﾋﾞｭｰ(&V)", "", "表示(&V)", "ﾍﾟｰｼﾞ移動(&P)",
                                                "回転(&R)", "位置合わせ(&A)", "ｽﾞｰﾑ(&Z)"}));
    EXPECT_EQ(zoomsChecked, std::vector<std::string>{"全体表示(&A)"})
        << "the zoom in force, as the menu bar checks it";
    EXPECT_EQ(frame->PageRow(), 1) << "the shown page is the frame's page";
    EXPECT_TRUE(Checked(ID_ROTATE_RIGHT)) << "the command chosen in the menu ran";
    EXPECT_EQ(Quarters(PageWnd(), "..#."), "..#.") << "the bottom right block, turned right";

    // The whole-file window: its file becomes the frame's file.
    ASSERT_TRUE(Choose(ID_VIEW_FILELIST));
    SelectFile(1);
    ASSERT_TRUE(Choose(ID_VIEW_WHOLEFILE));
    rightClick(FileWnd());
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(frame->FileRow(), 1);
    EXPECT_TRUE(prompts.Calls().empty());
}

}  // namespace

namespace {

// A page shown at 800 % and scrolled to its bottom right; the file list, another file, the
// whole file again: its page starts at the top left, and so do the bars' sliders on the
// screen (GTK drew them where the last file's view was until the next scroll).
TEST_F(ImageModesTest, TheBarsShowWhereAnotherFilesPageStarts) {
    Open();
    GoTo(folder);
    SelectFile(0);
    ASSERT_TRUE(Choose(ID_VIEW_WHOLEFILE));
    ASSERT_TRUE(Choose(ID_ZOOM_800));
    for (int i = 0; i < 40; ++i) {
        FileWnd()->ScrollByWheel(-120);
    }
    ASSERT_TRUE(Choose(ID_ALIGN_BOTTOM_RIGHT));
    wxScrollBar* h = guitest::OwnBar(FileWnd(), wxSB_HORIZONTAL);
    wxScrollBar* v = guitest::OwnBar(FileWnd(), wxSB_VERTICAL);
    ASSERT_TRUE(h->IsShown());
    ASSERT_TRUE(v->IsShown());
    const int vLength = v->GetClientSize().y;
    const int hLength = h->GetClientSize().x;
    EXPECT_GT(guitest::SliderOnScreen(v).last, vLength - 6) << "at the bottom";
    EXPECT_GT(guitest::SliderOnScreen(h).last, hLength - 6) << "at the right";

    ASSERT_TRUE(Choose(ID_VIEW_FILELIST));
    SelectFile(1);
    ASSERT_TRUE(Choose(ID_VIEW_WHOLEFILE));
    EXPECT_EQ(FileWnd()->Model().Layout().vPos, 0);
    EXPECT_EQ(FileWnd()->Model().Layout().hPos, 0);
    EXPECT_EQ(v->GetThumbPosition(), 0);
    ASSERT_TRUE(v->IsShown()) << "the page is as large as the last one";
    const guitest::SliderSpan vs = guitest::SliderOnScreen(v);
    const guitest::SliderSpan hs = guitest::SliderOnScreen(h);
    EXPECT_GE(vs.first, 0);
    EXPECT_LT(vs.first, 6) << "the slider at the top, where the view is";
    EXPECT_LT(vs.last, vLength / 2);
    EXPECT_GE(hs.first, 0);
    EXPECT_LT(hs.first, 6) << "and at the left";
    EXPECT_LT(hs.last, hLength / 2);
}

}  // namespace
