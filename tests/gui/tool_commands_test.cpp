// The Tools and Help commands as a person uses them from the menus: the general settings
// sheet changes what the views hold, the paper-size settings rebuild and list the folder
// again, the tag dump gets the page list's pages, help tells that it cannot open.
#include "shell/frame/main_frame.h"

#include "display/page/page_show_wnd.h"
#include "display/window_messages.h"
#include "platform/ini.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/dialogs/settings_sheet.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/views/main_view.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_folder.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <climits>
#include <cstdlib>

namespace {

using Pages = std::vector<TiffBuilder::Page>;

bool IsPicked(wxWindow* page, int id) {
    return wxStaticCast(page->FindWindow(id), wxRadioButton)->GetValue();
}

class ToolCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        program.Write("velForm.ini", FormsSummingOnly({"A4"}));
        folder = CanonicalPath(home.MakeFolder("scans"));
        ASSERT_TRUE(WriteTiffPages(folder + "/a.tif", Pages{PaperPage(210, 297), PaperPage(182, 257)}));
        ASSERT_TRUE(WriteTiffPages(folder + "/b.tif",
                                   Pages{PaperPage(182, 257), PaperPage(182, 257), PaperPage(210, 297)}));
    }

    // The menu item as the menu shows it when opened.
    bool MenuEnabled(int command) {
        frame->GetMenuBar()->UpdateMenus();
        wxMenuItem* item = frame->GetMenuBar()->FindItem(WxCommandId(command));
        return item != nullptr && item->IsEnabled();
    }

    // Chooses a menu item, or presses a toolbar button; false (and nothing happens) when it is
    // disabled.
    bool Choose(int command) {
        if (frame->GetMenuBar()->FindItem(WxCommandId(command)) == nullptr) {
            frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
            if (!frame->ToolBar()->GetToolEnabled(WxCommandId(command))) {
                return false;
            }
        } else if (!MenuEnabled(command)) {
            return false;
        }
        wxCommandEvent choose(wxEVT_MENU, WxCommandId(command));
        choose.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(choose);
        guitest::Pump();
        return true;
    }

    CFileListCtrl* List() const { return frame->MainView()->FileList(); }

    std::vector<std::string> Captions() const { return guitest::ColumnCaptions(List()); }

    std::string Ini() const { return program.File("gui_tests.ini"); }

    std::string folder;
};

TEST_F(ToolCommandsTest, TheMenusCarryTheToolsAndHelp) {
    Open();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar->FindMenu(wxString::FromUTF8("ﾂｰﾙ(&T)")), wxNOT_FOUND);
    const std::pair<int, const char*> items[] = {{ID_GENERAL_SETTINGS, "一般設定(&S)..."},
                                                 {ID_PAPER_FORM_SETTINGS, "用紙設定(&F)..."},
                                                 {ID_TAG_DUMP, "ﾀｸﾞﾀﾞﾝﾌﾟ(&D)..."},
                                                 {ID_HELP_TOPICS, "ﾄﾋﾟｯｸの検索(&H)"}};
    for (const auto& [id, text] : items) {
        SCOPED_TRACE(text);
        wxMenuItem* item = bar->FindItem(WxCommandId(id));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemLabel().utf8_string(), text);
    }
    EXPECT_TRUE(MenuEnabled(ID_GENERAL_SETTINGS));
    EXPECT_TRUE(MenuEnabled(ID_PAPER_FORM_SETTINGS)) << "the tree and the file list show";
    EXPECT_FALSE(MenuEnabled(ID_TAG_DUMP)) << "no pages to dump";
    EXPECT_TRUE(MenuEnabled(ID_HELP_TOPICS));

    // The program folder holds no help file.
    ASSERT_TRUE(Choose(ID_HELP_TOPICS));
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "HTML HELP(FolvioStd.chm)を開くことができません。");
}

TEST_F(ToolCommandsTest, TheSheetsChoicesReachTheViewsAndHoldWhenItOpensAgain) {
    Open();
    const std::vector<CPageShowWnd*> imageWindows{frame->MainView()->WholeFileWindow(),
                                                  frame->MainView()->WholePageWindow()};
    for (CPageShowWnd* w : imageWindows) {
        w->SetRequireNameMatch(1);
    }
    guitest::WhenModal<CPsSets>([](CPsSets* sheet) {
        EXPECT_EQ(sheet->GetTitle().utf8_string(), "一般設定");
        CPgZoom* zoom = sheet->ZoomPage();
        guitest::Pick(zoom, CPgZoom::kIdSave);
        guitest::Tick(zoom, CPgZoom::kIdBlackIs0, true);
        sheet->GetBookCtrl()->SetSelection(1);
        CPgPglist* viewer = sheet->ViewerPage();
        guitest::Pick(viewer, CPgPglist::kIdViewer);
        viewer->SetProgramAsker([](wxWindow*) { return std::string("/usr/bin/my-viewer"); });
        EXPECT_TRUE(guitest::Click(viewer, CPgPglist::kIdBrowse));
        guitest::SaveShot("tools-general-settings");
        EXPECT_TRUE(guitest::Click(sheet, wxID_OK));
    });
    ASSERT_TRUE(Choose(ID_GENERAL_SETTINGS));

    // The main view holds what was chosen ("次のビューアを開く" and the viewer decide what a
    // double-click on a file opens), though it loaded the settings file again.
    const SettingsBlock& view = frame->MainView()->Settings();
    EXPECT_EQ(view.nFListDbk, 1);
    EXPECT_EQ(view.szPathViewer, "/usr/bin/my-viewer");
    EXPECT_EQ(view.nDibViewEx, 1);
    EXPECT_EQ(view.nG34BlackIs0, 1);
    EXPECT_EQ(frame->Settings().nFListDbk, 1);
    for (const CPageShowWnd* w : imageWindows) {
        EXPECT_FALSE(w->Model().Store().RequireNameMatch())
            << "the image windows match pages by number again";
        EXPECT_EQ(w->Model().Store().Mode(), 2) << "keeping each file's view state starts at once";
    }
    IniForget(Ini());
    EXPECT_EQ(IniGetInt("sets", "nFListDbk", -1, Ini()), 1);
    EXPECT_EQ(IniGetString("sets", "szPathViewer", "", Ini()), "/usr/bin/my-viewer");
    EXPECT_EQ(IniGetInt("sets", "nG34BlackIs0", -1, Ini()), 1);
    EXPECT_TRUE(prompts.Calls().empty());

    // Opened again, the sheet shows the choices; Cancel changes nothing.
    guitest::WhenModal<CPsSets>([](CPsSets* sheet) {
        EXPECT_TRUE(IsPicked(sheet->ViewerPage(), CPgPglist::kIdViewer));
        EXPECT_EQ(wxStaticCast(sheet->ViewerPage()->FindWindow(CPgPglist::kIdViewerPath), wxTextCtrl)
                      ->GetValue()
                      .utf8_string(),
                  "/usr/bin/my-viewer");
        EXPECT_TRUE(IsPicked(sheet->ZoomPage(), CPgZoom::kIdSave));
        guitest::Pick(sheet->ViewerPage(), CPgPglist::kIdAssociated);
        EXPECT_TRUE(guitest::Click(sheet, wxID_CANCEL));
    });
    ASSERT_TRUE(Choose(ID_GENERAL_SETTINGS));
    EXPECT_EQ(frame->MainView()->Settings().nFListDbk, 1);
    EXPECT_EQ(frame->Settings().nFListDbk, 1);
    IniForget(Ini());
    EXPECT_EQ(IniGetInt("sets", "nFListDbk", -1, Ini()), 1);

    // The next start keeps what a double click opens, and the sheet shows it.
    ASSERT_TRUE(CloseAndWait());
    IniForget(Ini());
    Open();
    EXPECT_EQ(frame->MainView()->Settings().nFListDbk, 1);
    EXPECT_EQ(frame->Settings().nFListDbk, 1);
    guitest::WhenModal<CPsSets>([](CPsSets* sheet) {
        EXPECT_TRUE(IsPicked(sheet->ViewerPage(), CPgPglist::kIdViewer));
        EXPECT_FALSE(IsPicked(sheet->ViewerPage(), CPgPglist::kIdAssociated));
        EXPECT_TRUE(guitest::Click(sheet, wxID_CANCEL));
    });
    ASSERT_TRUE(Choose(ID_GENERAL_SETTINGS));
    EXPECT_TRUE(prompts.Calls().empty());
}

// A fax page marked BlackIsZero whose bits are all 0 shows white, read as a fax is. The
// sheet's choice to follow the marking turns it black on the screen at once, with nothing but
// the sheet's OK, and taking the choice back turns it white again: once the window is idle it
// shows the page as the choice reads it, never the picture from before the choice.
TEST_F(ToolCommandsTest, TheShownPageTakesTheBlackIs0ChoiceAtOnce) {
    imaging_test::TiffPage page;
    page.width = 420;
    page.height = 594;
    page.compression = COMPRESSION_CCITTFAX4;
    page.photometric = PHOTOMETRIC_MINISBLACK;
    page.pixels.assign(size_t(53) * 594, 0x00);
    const std::string marked = CanonicalPath(home.MakeFolder("marked"));
    ASSERT_TRUE(imaging_test::WriteTiff(marked + "/m.tif", {page}));
    Open();
    GoTo(marked);
    CCtrlHelper().SelectRow(List(), 0);
    guitest::Pump();
    ASSERT_TRUE(Choose(ID_VIEW_WHOLEFILE));
    CPageShowWnd* window = frame->MainView()->WholeFileWindow();
    // The red of the screen at a point of the window.
    const auto redAt = [window](const wxPoint& at) {
        return int(guitest::ScreenImage(wxRect(window->ClientToScreen(at), wxSize(1, 1))).GetRed(0, 0));
    };
    // A point of the shown page that the sheet did not cover: the part it uncovers is painted
    // again whatever the window does, so only a point beside it tells that the window repaints
    // by itself.
    const auto besideSheet = [window](const wxRect& sheet) {
        const PageShowLayout& l = window->Model().Layout();
        const wxRect page(l.originX, l.originY, l.displayWidth - l.hPos, l.displayHeight - l.vPos);
        const wxRect shown = page.Intersect(window->ImageArea());
        for (int fy = 1; fy < 10; ++fy) {
            for (int fx = 1; fx < 10; ++fx) {
                const wxPoint at(shown.x + shown.width * fx / 10, shown.y + shown.height * fy / 10);
                if (!sheet.Contains(window->ClientToScreen(at))) return at;
            }
        }
        return wxPoint(-1, -1);
    };
    ASSERT_TRUE(guitest::Repaint(window));
    const wxRect area = window->ImageArea();
    ASSERT_GT(redAt(wxPoint(area.width / 2, area.height / 2)), 200) << "white, read as a fax";
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "ticked" : "unticked");
        wxRect sheetRect;
        guitest::WhenModal<CPsSets>([on, &sheetRect](CPsSets* sheet) {
            sheetRect = sheet->GetScreenRect();
            EXPECT_TRUE(guitest::Tick(sheet->ZoomPage(), CPgZoom::kIdBlackIs0, on));
            EXPECT_TRUE(guitest::Click(sheet, wxID_OK));
        });
        ASSERT_TRUE(Choose(ID_GENERAL_SETTINGS));
        ASSERT_EQ(frame->Settings().nG34BlackIs0, on ? 1 : 0);
        const wxPoint at = besideSheet(sheetRect);
        ASSERT_GE(at.x, 0) << "the sheet lay over the whole page";
        const auto shownAsChosen = [&] { return on ? redAt(at) < 64 : redAt(at) > 200; };
        EXPECT_TRUE(guitest::PumpUntil(shownAsChosen, 10000))
            << "the window repaints by itself: " << redAt(at);
        ASSERT_TRUE(guitest::Repaint(window));
        EXPECT_TRUE(shownAsChosen()) << "and paints it so again: " << redAt(at);
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(ToolCommandsTest, PaperFormsOkListsTheFolderAgainWithTheNewForms) {
    Open();
    GoTo(folder);
    ASSERT_EQ(List()->GetItemCount(), 3);
    ASSERT_EQ(Captions(), (std::vector<std::string>{"名前", "サイズ", "更新日付", "頁数", "A4", "その他"}));
    std::vector<std::string> calls;
    int answer = -1;
    LibraryDialogs dialogs;
    dialogs.paperForms = [&](void* owner, const char* formsIni, int mode) {
        EXPECT_EQ(owner, static_cast<wxWindow*>(frame));
        EXPECT_EQ(mode, 2);
        calls.push_back(formsIni);
        // The user sums B5 as well and presses OK (or Cancel).
        if (answer == 0) {
            program.Write("velForm.ini", FormsSummingOnly({"A4", "B5"}));
        }
        return answer;
    };
    frame->SetLibraryDialogs(dialogs);

    ASSERT_TRUE(Choose(ID_PAPER_FORM_SETTINGS));
    ASSERT_EQ(calls, std::vector<std::string>{program.File("velForm.ini")});
    EXPECT_EQ(List()->GetItemCount(), 3) << "cancel: the list stays as it was";
    EXPECT_EQ(Captions().size(), 6u);

    answer = 0;
    ASSERT_TRUE(Choose(ID_PAPER_FORM_SETTINGS));
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"名前", "サイズ", "更新日付", "頁数", "A4", "B5", "その他"}));
    ASSERT_EQ(List()->GetItemCount(), 3) << "listed again";
    EXPECT_EQ(List()->GetItemText(2, 0).utf8_string(), "合計");
    EXPECT_EQ(List()->GetItemText(2, 4).utf8_string(), "2");
    EXPECT_EQ(List()->GetItemText(2, 5).utf8_string(), "3") << "the B5 pages counted with the new forms";
    EXPECT_EQ(frame->MainView()->CurrentFolder(), folder);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(ToolCommandsTest, PaperFormsOnlyOverTheFileList) {
    Open();
    GoTo(folder);
    EXPECT_TRUE(MenuEnabled(ID_PAPER_FORM_SETTINGS));
    frame->SetRightMode(DISPLAY_PAGELIST);
    EXPECT_FALSE(MenuEnabled(ID_PAPER_FORM_SETTINGS));
    frame->SetRightMode(DISPLAY_FILELIST);
    frame->BeginBusy();
    EXPECT_FALSE(MenuEnabled(ID_PAPER_FORM_SETTINGS)) << "a listing is running";
    frame->EndBusy();
}

TEST_F(ToolCommandsTest, TagDumpShowsThePageListsPages) {
    Open();
    GoTo(folder);
    EXPECT_FALSE(MenuEnabled(ID_TAG_DUMP));
    struct Seen {
        std::string workFile;
        std::vector<std::pair<std::string, int>> pages;
    } seen;
    LibraryDialogs dialogs;
    dialogs.tagDump = [&](void* owner, const char* workFile, const PageSet* set) {
        EXPECT_EQ(owner, static_cast<wxWindow*>(frame));
        seen.workFile = workFile;
        for (int32_t i = 0; i < set->count; ++i) {
            const PageRecord* page = PageSetAt(set, i);
            seen.pages.emplace_back(page->path, page->pageIndex);
        }
        return 0;
    };
    frame->SetLibraryDialogs(dialogs);
    using Dumped = std::vector<std::pair<std::string, int>>;

    // The page thumbnails of a.tif: the pages the page list holds.
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 0), 0);
    guitest::Pump();
    ASSERT_TRUE(Choose(ID_VIEW_PAGETHUMBS));
    ASSERT_EQ(frame->RightMode(), DISPLAY_PAGETHUMBS);
    ASSERT_TRUE(Choose(ID_TAG_DUMP));
    EXPECT_EQ(seen.workFile, program.File("vTifDump.txt"));
    const std::string a = folder + "/a.tif";
    EXPECT_EQ(seen.pages, (Dumped{{a, 0}, {a, 1}}));

    // Back in the file list with b.tif selected: still the page list's pages, a.tif's.
    ASSERT_TRUE(Choose(ID_VIEW_FILELIST));
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 1), 0);
    guitest::Pump();
    seen.pages.clear();
    ASSERT_TRUE(Choose(ID_TAG_DUMP));
    EXPECT_EQ(seen.pages, (Dumped{{a, 0}, {a, 1}}));

    // Another folder empties the page list: nothing to dump, whatever is selected.
    const std::string other = CanonicalPath(home.MakeFolder("other"));
    ASSERT_TRUE(WriteTiffPages(other + "/c.tif", Pages{PaperPage(210, 297)}));
    GoTo(other);
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 0), 0);
    guitest::Pump();
    seen.pages.clear();
    EXPECT_FALSE(Choose(ID_TAG_DUMP));
    EXPECT_TRUE(seen.pages.empty());
    EXPECT_TRUE(prompts.Calls().empty());
}

// The library's own dialogs, closed by its automation switch: OK writes the forms file and
// the folder is listed again; the tag dump writes its work file.
TEST_F(ToolCommandsTest, TheLibrarysDialogsOpenOverTheFrame) {
    Open();
    GoTo(folder);
    ScopedEnv autoClose("VTIF10_DIALOG_AUTOCLOSE", "ok:300");
    const std::string forms = program.File("velForm.ini");
    ASSERT_EQ(std::remove(forms.c_str()), 0) << "the dialog starts from the built-in forms";
    ASSERT_TRUE(Choose(ID_PAPER_FORM_SETTINGS));
    EXPECT_FALSE(ReadFileBytes(forms).empty()) << "OK saved the forms";
    EXPECT_EQ(List()->GetItemCount(), 3) << "listed again";

    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 0), 0);
    guitest::Pump();
    ASSERT_TRUE(Choose(ID_VIEW_PAGELIST));
    ASSERT_TRUE(Choose(ID_TAG_DUMP));
    const std::string dump = ReadFileBytes(program.File("vTifDump.txt"));
    EXPECT_NE(dump.find("256,"), std::string::npos) << "the first page's table: " << dump;
    EXPECT_TRUE(prompts.Calls().empty());
}

}  // namespace
