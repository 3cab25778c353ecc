// The page list and the subfolder list in the main window, as a person reaches them: a file
// chosen in the file list shows its pages through the toolbar's page-list button and the
// file-list button goes back; a folder listed in subfolder mode shows its subfolders. Both
// lists sort by a header click, remember it, tell the status bar and caption what they show
// and are saved as CSV.
#include "core/util/dispatch_hook.h"
#include "display/window_messages.h"
#include "platform/ini.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/lists/dir_list_ctrl.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "tests/gui/main_window_fixture.h"

namespace {

using Pages = std::vector<TiffBuilder::Page>;
using Texts = std::vector<std::string>;

Texts RowOf(const wxListCtrl* list, long row) {
    Texts out;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        out.push_back(list->GetItemText(row, c).utf8_string());
    }
    return out;
}

void ClickHeader(wxListCtrl* list, int column) {
    wxListEvent click(wxEVT_LIST_COL_CLICK, list->GetId());
    click.SetEventObject(list);
    click.m_col = column;
    list->GetEventHandler()->ProcessEvent(click);
    guitest::Pump();
}

class PageListModeTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = CanonicalPath(home.MakeFolder("scans/2024"));
        ASSERT_TRUE(
            WriteTiffPages(folder + "/p10.tif", Pages{PaperPage(210, 297), PaperPage(182, 257, true)}));
        ASSERT_TRUE(WriteTiffPages(
            folder + "/p2.tif", Pages{PaperPage(210, 297), PaperPage(297, 210, true), PaperPage(182, 257)}));
    }

    CFileListCtrl* Files() const { return frame->MainView()->FileList(); }
    CPageListCtrl* PageRows() const { return frame->MainView()->PageList(); }
    CDirListCtrl* Folders() const { return frame->MainView()->DirList(); }

    std::string folder;
};

TEST_F(PageListModeTest, AFilesPagesAreShownFromTheFileListAndThePersonGoesBack) {
    Open();
    GoTo(folder);
    ASSERT_EQ(Files()->GetItemCount(), 3) << "two files and the totals row";
    EXPECT_FALSE(ClickTool(ID_VIEW_PAGELIST)) << "no file chosen yet: the page list cannot be shown";

    ASSERT_EQ(CCtrlHelper().SelectRow(Files(), 1), 0);  // p2.tif
    guitest::Pump();
    ASSERT_TRUE(ClickTool(ID_VIEW_PAGELIST));
    ASSERT_TRUE(PageRows()->IsShown());
    EXPECT_FALSE(Files()->IsShown());
    EXPECT_EQ(frame->MainView()->RightMode(), DISPLAY_PAGELIST);
    EXPECT_EQ(frame->RightMode(), DISPLAY_PAGELIST);
    EXPECT_TRUE(frame->ToolBar()->GetToolState(WxCommandId(ID_VIEW_PAGELIST)));
    EXPECT_EQ(frame->MainView()->CurrentFile(), folder + "/p2.tif");
    ASSERT_EQ(PageRows()->GetItemCount(), 3);
    EXPECT_EQ(Caption(), "3 個のページ");
    // The landscape A4 page: 297 x 210 mm at 2 pixels per cm is 59 x 42 pixels.
    const Texts landscape = RowOf(PageRows(), 1);
    EXPECT_EQ(landscape[0], "2");
    EXPECT_EQ(landscape[1], "圧縮なし");
    EXPECT_EQ((Texts(landscape.begin() + 8, landscape.end())), (Texts{"295.0", "210.0", "A4", "", "横"}));
    EXPECT_EQ(RowOf(PageRows(), 2)[10], "B5");

    // The frame selects a page row as it selects a file row.
    frame->SelectListRow(1, 0);
    EXPECT_EQ(PageRows()->FirstSelected(), 0);

    // A page chosen in the list fills the status bar with that page.
    ASSERT_EQ(CCtrlHelper().SelectRow(PageRows(), 2), 0);
    guitest::Pump();
    EXPECT_EQ(frame->PaneText(0), "p2.tif");
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ: 3 / 3");
    EXPECT_NE(frame->PaneText(2), "") << "the page pane describes the page";

    // A header click sorts by it, shows the arrow and is remembered for the next start.
    ClickHeader(PageRows(), 4);  // X
    EXPECT_EQ(PageRows()->GetSortIndicator(), 4);
    EXPECT_TRUE(PageRows()->IsAscendingSortIndicator());
    EXPECT_EQ(RowOf(PageRows(), 0)[0], "3") << "the B5 page is the narrowest";
    ClickHeader(PageRows(), 4);
    EXPECT_FALSE(PageRows()->IsAscendingSortIndicator());
    const std::string ini = program.File("gui_tests.ini");
    IniForget(ini);
    EXPECT_EQ(IniGetInt("LvPage", "nSortNo", -1, ini), 4);
    EXPECT_EQ(IniGetInt("LvPage", "nSortDir", 0, ini), -1);

    // Saved as CSV, every cell quoted, lines ended by CR LF.
    EXPECT_TRUE(frame->ToolBar()->GetToolEnabled(WxCommandId(ID_FILE_SAVE_PAGELIST)));
    const std::string csv = program.File("pglist_2024.csv");
    ASSERT_EQ(frame->SavePageListTo(csv), 0);
    const std::string bytes = ReadFileBytes(csv);
    EXPECT_EQ(bytes.rfind(
                  "頁番号,圧縮ﾀｲﾌﾟ,色数,ｻｲｽﾞ,X,Y,xRes,yRes,幅(mm),高さ(mm),用紙ｻｲｽﾞ,長尺,向き\r\n\"2\",", 0),
              0u);
    EXPECT_NE(bytes.find("\"A4\",\"\",\"横\"\r\n"), std::string::npos);
    EXPECT_TRUE(prompts.Calls().empty());
    guitest::SaveShot("page_list_mode");

    // Back to the files: the chosen file is still the chosen one, nothing is listed again.
    ASSERT_TRUE(ClickTool(ID_VIEW_FILELIST));
    EXPECT_TRUE(Files()->IsShown());
    EXPECT_FALSE(PageRows()->IsShown());
    EXPECT_EQ(Caption(), "2 個のファイル");
    EXPECT_EQ(Files()->FirstSelected(), 1);
    EXPECT_EQ(frame->MainView()->FolderLoads(), 1);

    // The other file's pages replace them; the kept order holds for it too.
    ASSERT_EQ(CCtrlHelper().SelectRow(Files(), 0), 0);  // p10.tif
    guitest::Pump();
    ASSERT_TRUE(ClickTool(ID_VIEW_PAGELIST));
    ASSERT_EQ(PageRows()->GetItemCount(), 2);
    EXPECT_EQ(Caption(), "2 個のページ");
    EXPECT_EQ(RowOf(PageRows(), 0)[4], "42") << "sorted by X, descending: the A4 page before the B5 one";
    IniForget(ini);
    EXPECT_EQ(IniGetInt("COMMON", "nRightWho", 0, ini), DISPLAY_PAGELIST);
}

TEST_F(PageListModeTest, AFileThatCannotBeReadLeavesAnEmptyPageListAndTellsWhy) {
    home.Write("scans/2024/a_broken.tif", "II*\0not a TIFF");
    Open();
    GoTo(folder);
    ASSERT_EQ(CCtrlHelper().SelectRow(Files(), 0), 0);
    guitest::Pump();
    ASSERT_TRUE(ClickTool(ID_VIEW_PAGELIST));
    EXPECT_TRUE(PageRows()->IsShown());
    EXPECT_EQ(PageRows()->GetItemCount(), 0);
    EXPECT_EQ(Caption(), "0 個のページ");
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "ｻﾎﾟｰﾄしていないﾄﾞｷｭﾒﾝﾄです。");
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(frame->ToolBar()->GetToolEnabled(WxCommandId(ID_FILE_SAVE_PAGELIST))) << "nothing to save";
}

TEST_F(PageListModeTest, InSubfolderModeAChosenFolderShowsItsSubfoldersAndTheFileListLeavesTheMode) {
    const std::string top = CanonicalPath(home.path()) + "/scans";
    home.Write("scans/2023/a.jpg", "j");
    home.Write("scans/2023/b.txt", "t");
    program.Write("gui_tests.ini", "[COMMON]\nnMode=1\nnRightWho=7\n");
    Open();
    GoTo(top);
    ASSERT_TRUE(Folders()->IsShown());
    EXPECT_FALSE(Files()->IsShown());
    EXPECT_EQ(frame->MainView()->RightMode(), DISPLAY_SUBFOLDERLIST);
    ASSERT_EQ(Folders()->GetItemCount(), 3) << "2023, 2024 and the totals row";
    EXPECT_EQ(RowOf(Folders(), 0)[0], "2023");
    EXPECT_EQ(RowOf(Folders(), 1)[0], "2024");
    EXPECT_EQ(RowOf(Folders(), 2), (Texts{"合計", "", "", "", "1", "", "2", "1"}));
    EXPECT_EQ(Caption(), "2 個のサブフォルダ") << "the totals row is no subfolder";
    EXPECT_EQ(frame->PaneText(0), "") << "the scan's progress texts are gone";
    EXPECT_FALSE(frame->IsBusy());

    // The name header once more reverses the order; the arrow follows.
    ClickHeader(Folders(), 0);
    EXPECT_EQ(RowOf(Folders(), 0)[0], "2024");
    EXPECT_FALSE(Folders()->IsAscendingSortIndicator());

    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    const std::string csv = program.File("dirlist_scans.csv");
    ASSERT_EQ(frame->SaveDirListTo(csv), 0);
    const std::string bytes = ReadFileBytes(csv);
    EXPECT_EQ(bytes.rfind("名前,ｻｲｽﾞ,更新日付,ﾚﾍﾞﾙ,.jpg,.pdf,.tif,その他\r\n\"2024\",", 0), 0u);
    EXPECT_NE(bytes.find("\r\n合計,,,,1,,2,1\r\n"), std::string::npos);
    guitest::SaveShot("subfolder_list_mode");

    // The file-list button leaves subfolder mode: the folder is listed as files.
    ASSERT_TRUE(ClickTool(ID_VIEW_FILELIST));
    guitest::PumpUntil([this] { return Files()->IsShown(); }, 5000);
    EXPECT_TRUE(Files()->IsShown());
    EXPECT_FALSE(Folders()->IsShown());
    const std::string ini = program.File("gui_tests.ini");
    IniForget(ini);
    EXPECT_EQ(IniGetInt("COMMON", "nMode", -1, ini), 0);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(PageListModeTest, EscapeDuringTheSubfolderScanStopsItWithAnEmptyList) {
    for (int i = 0; i < 5; ++i) {
        home.Write("scans/f" + std::to_string(i) + "/a.tif", "x");
    }
    program.Write("gui_tests.ini", "[COMMON]\nnMode=1\nnRightWho=7\n");
    Open();
    // The scan lets one event through before each folder: the first of them is Escape.
    int escapes = 0;
    SetDispatchPendingHook([this, &escapes] {
        if (escapes++ == 0) {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(key);
        }
        return 0;
    });
    GoTo(CanonicalPath(home.path()) + "/scans");
    SetDispatchPendingHook({});
    EXPECT_GT(escapes, 0) << "the scan let events through";
    EXPECT_TRUE(Folders()->IsShown());
    EXPECT_EQ(Folders()->GetItemCount(), 0) << "a stopped scan lists nothing";
    EXPECT_EQ(Caption(), "0 個のサブフォルダ");
    EXPECT_FALSE(frame->IsBusy());
    EXPECT_TRUE(prompts.Calls().empty());
}

}  // namespace
