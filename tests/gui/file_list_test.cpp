// The main road as a person walks it: a folder of TIFF files typed into the address bar is
// listed in the main view, one row per file and the totals row; a click on a row fills the
// status bar, a header click sorts and is remembered, and the list is saved as CSV.
#include "shell/frame/main_frame.h"

#include "platform/ini.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/controls/pane_caption_wnd.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/views/main_view.h"
#include "shell/window_messages.h"
#include "tests/gui/main_window_fixture.h"

namespace {

using Pages = std::vector<TiffBuilder::Page>;

class FileListGuiTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = CanonicalPath(home.MakeFolder("scans/2024"));
        ASSERT_TRUE(WriteTiffPages(folder + "/p10.tif", Pages{PaperPage(210, 297), PaperPage(182, 257, true)}));
        ASSERT_TRUE(WriteTiffPages(folder + "/p2.tif", Pages{PaperPage(210, 297), PaperPage(210, 297),
                                                             PaperPage(100, 100)}));
        home.Write("scans/2024/broken.tif", "II*\0not a TIFF");
        home.Write("scans/2024/notes.txt", "not listed");
    }

    CFileListCtrl* List() const { return frame->MainView()->FileList(); }

    std::vector<std::string> Row(long row) const {
        std::vector<std::string> out;
        for (int c = 0; c < List()->GetColumnCount(); ++c) {
            out.push_back(List()->GetItemText(row, c).utf8_string());
        }
        return out;
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (int c = 0; c < List()->GetColumnCount(); ++c) {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            List()->GetColumn(c, item);
            out.push_back(item.GetText().utf8_string());
        }
        return out;
    }

    std::string folder;
};

TEST_F(FileListGuiTest, AFolderTypedInTheAddressBarIsListedWithItsTotals) {
    Open();
    ASSERT_TRUE(List()->IsShown());
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"名前", "サイズ", "更新日付", "頁数", "A4", "B5", "その他"}));

    GoTo(folder);
    ASSERT_EQ(List()->GetItemCount(), 4) << "three TIFF files and the totals row";
    EXPECT_TRUE(prompts.Calls().empty());
    // Byte order of the names: "broken", "p10", "p2".
    const std::vector<std::string> broken = Row(0);
    EXPECT_EQ(broken[0], "broken.tif");
    EXPECT_EQ(broken[1], "1 KB");
    EXPECT_EQ(broken[3], "*");
    const std::vector<std::string> p10 = Row(1);
    EXPECT_EQ(p10[0], "p10.tif");
    EXPECT_EQ((std::vector<std::string>(p10.begin() + 3, p10.end())), (std::vector<std::string>{"2", "1", "1", ""}));
    const std::vector<std::string> p2 = Row(2);
    EXPECT_EQ((std::vector<std::string>(p2.begin() + 3, p2.end())), (std::vector<std::string>{"3", "2", "", "1"}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"合計", "", "", "5", "3", "1", "1"}));

    EXPECT_EQ(frame->MainView()->Caption()->GetText().utf8_string(), "3 個のファイル");
    EXPECT_EQ(frame->CurrentFolder(), folder);
    EXPECT_EQ(frame->ProgressDialog(), nullptr) << "gone with the listing";
    EXPECT_FALSE(frame->IsBusy());
    guitest::Pump();
    wxToolBar* tools = frame->ToolBar();
    EXPECT_TRUE(tools->GetToolState(WxCommandId(ID_VIEW_FILELIST))) << "the file list's button shows it is on";
    EXPECT_FALSE(tools->GetToolState(WxCommandId(ID_VIEW_PAGELIST)));
    EXPECT_TRUE(tools->GetToolEnabled(WxCommandId(ID_FILE_SAVE_FILELIST)));
}

TEST_F(FileListGuiTest, SelectingARowFillsTheStatusBar) {
    Open();
    GoTo(folder);
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 2), 0);
    guitest::Pump();
    EXPECT_EQ(frame->PaneText(0), "p2.tif");
    EXPECT_EQ(frame->PaneText(1), "ﾍﾟｰｼﾞ数: 3");
    EXPECT_EQ(frame->PaneText(2), "") << "the file modes leave the page pane empty";
    ASSERT_EQ(CCtrlHelper().SelectRow(List(), 3), 0);
    guitest::Pump();
    EXPECT_EQ(frame->PaneText(0), "") << "the totals row is no file";
}

TEST_F(FileListGuiTest, HeaderClickSortsAndTheOrderAndWidthsAreSaved) {
    Open();
    GoTo(folder);
    const std::string ini = program.File("gui_tests.ini");
    wxListEvent click(wxEVT_LIST_COL_CLICK, List()->GetId());
    click.SetEventObject(List());
    click.m_col = 3;
    List()->GetEventHandler()->ProcessEvent(click);
    guitest::Pump();
    EXPECT_EQ(Row(0)[0], "p2.tif") << "the most pages first: the direction reversed from ascending";
    EXPECT_EQ(Row(3)[0], "合計");
    IniForget(ini);
    EXPECT_EQ(IniGetInt("LvFile", "nSortNo", -1, ini), 3);
    EXPECT_EQ(IniGetInt("LvFile", "nSortDir", 0, ini), -1);
    EXPECT_EQ(IniGetInt("LvSubDirFile", "nSortNo", -1, ini), 4);

    List()->Model().OnColumnResized(0, 150);
    IniForget(ini);
    EXPECT_EQ(IniGetInt("LvFile", "nColxy_0", -1, ini), 150);
}

TEST_F(FileListGuiTest, SavingTheListWritesTheCsvAndAFailureIsTold) {
    Open();
    GoTo(folder);
    const std::string csv = program.File("fllist_2024.csv");
    EXPECT_EQ(frame->SaveFileListTo(csv), 0);
    const std::string bytes = ReadFileBytes(csv);
    EXPECT_EQ(bytes.rfind("名前,サイズ,更新日付,頁数,A4,B5,その他\r\n", 0), 0u);
    EXPECT_NE(bytes.find("合計,,,\"5\",\"3\",\"1\",\"1\"\r\n"), std::string::npos);
    EXPECT_TRUE(prompts.Calls().empty());

    EXPECT_NE(frame->SaveFileListTo(program.File("no/such/folder/x.csv")), 0);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "保存が失敗しました。");
}

TEST_F(FileListGuiTest, ARefreshListsTheFolderAgain) {
    Open();
    GoTo(folder);
    ASSERT_EQ(List()->GetItemCount(), 4);
    ASSERT_TRUE(WriteTiffPages(folder + "/q.tif", Pages{PaperPage(182, 257)}));
    frame->NotifyViews(HINT_TREE_REFRESH);
    guitest::Pump();
    EXPECT_EQ(List()->GetItemCount(), 5);
    EXPECT_EQ(frame->MainView()->Caption()->GetText().utf8_string(), "4 個のファイル");
}

}  // namespace
