// The main road as a person walks it: a folder of TIFF files typed into the address bar is
// listed in the main view, one row per file and the totals row (above 1000 files with the
// progress dialog, whose cancel stops the listing); a click on a row fills the status bar, a
// header click sorts and is remembered, the header follows rows scrolled sideways, and the
// list is saved as CSV.
#include "shell/frame/main_frame.h"

#include "core/util/dispatch_hook.h"
#include "display/window_messages.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/controls/pane_caption_wnd.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/status/list_progress.h"
#include "shell/status/list_progress_dlg.h"
#include "shell/views/main_view.h"
#include "tests/gui/main_window_fixture.h"

#include <wx/button.h>
#include <wx/gauge.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

using Pages = std::vector<TiffBuilder::Page>;

// Runs a tool of the X session (an argument vector, no shell) to its end: its exit status.
int RunTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FileListGuiTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = CanonicalPath(home.MakeFolder("scans/2024"));
        ASSERT_TRUE(
            WriteTiffPages(folder + "/p10.tif", Pages{PaperPage(210, 297), PaperPage(182, 257, true)}));
        ASSERT_TRUE(WriteTiffPages(folder + "/p2.tif",
                                   Pages{PaperPage(210, 297), PaperPage(210, 297), PaperPage(100, 100)}));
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

    std::vector<std::string> Captions() const { return guitest::ColumnCaptions(List()); }

    std::string folder;
};

TEST_F(FileListGuiTest, AFolderTypedInTheAddressBarIsListedWithItsTotals) {
    Open();
    ASSERT_TRUE(List()->IsShown());
    EXPECT_EQ(List()->GetItemCount(), 0);
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"名前", "サイズ", "更新日付", "頁数", "A4", "B5", "その他"}));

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
    EXPECT_EQ((std::vector<std::string>(p10.begin() + 3, p10.end())),
              (std::vector<std::string>{"2", "1", "1", ""}));
    const std::vector<std::string> p2 = Row(2);
    EXPECT_EQ((std::vector<std::string>(p2.begin() + 3, p2.end())),
              (std::vector<std::string>{"3", "2", "", "1"}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"合計", "", "", "5", "3", "1", "1"}));

    EXPECT_EQ(frame->MainView()->Caption()->GetText().utf8_string(), "3 個のファイル");
    EXPECT_EQ(frame->CurrentFolder(), folder);
    EXPECT_EQ(frame->ProgressDialog(), nullptr) << "gone with the listing";
    EXPECT_FALSE(frame->IsBusy());
    guitest::Pump();
    wxToolBar* tools = frame->ToolBar();
    EXPECT_TRUE(tools->GetToolState(WxCommandId(ID_VIEW_FILELIST)))
        << "the file list's button shows it is on";
    EXPECT_FALSE(tools->GetToolState(WxCommandId(ID_VIEW_PAGELIST)));
    EXPECT_TRUE(tools->GetToolEnabled(WxCommandId(ID_FILE_SAVE_FILELIST)));
}

TEST_F(FileListGuiTest, MoreThan1000FilesShowTheDialogWhoseCancelStopsTheListing) {
    const std::string big = CanonicalPath(home.MakeFolder("big"));
    ASSERT_TRUE(WriteTiffPages(big + "/f0000.tif", Pages{PaperPage(210, 297)}));
    const std::string bytes = ReadFileBytes(big + "/f0000.tif");
    for (int i = 1; i <= 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "big/f%04d.tif", i);
        home.Write(name, bytes);
    }
    Open();
    // Once the dialog has counted three files, the event let through is the user's click on
    // its cancel button: the file in hand is the last one listed.
    bool dialogShown = false;
    bool clicked = false;
    SetDispatchPendingHook([&] {
        CListProgressDlg* dialog = frame->ProgressDialog();
        if (dialog == nullptr || frame->Progress().Kind() != kProgressKindFiles) {
            return 0;
        }
        dialogShown = dialogShown || dialog->IsShown();
        if (!clicked && dialog->Gauge()->GetValue() == 3) {
            clicked = true;
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            dialog->CancelButton()->GetEventHandler()->ProcessEvent(click);
            return 1;
        }
        return 0;
    });
    GoTo(big);
    SetDispatchPendingHook(nullptr);
    EXPECT_TRUE(dialogShown) << "1001 files: the progress is in the dialog";
    ASSERT_TRUE(clicked);
    ASSERT_EQ(List()->GetItemCount(), 5)
        << "the four files read before the cancel took effect, and the totals";
    EXPECT_EQ(Row(3)[0], "f0003.tif");
    EXPECT_EQ(Row(4), (std::vector<std::string>{"合計", "", "", "4", "4", "", ""}));
    EXPECT_EQ(Caption(), "4 個のファイル 中止しました（一部のみ表示）") << "the list says it is partial";
    EXPECT_EQ(frame->ProgressDialog(), nullptr) << "gone with the listing";
    EXPECT_FALSE(frame->IsBusy());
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

TEST_F(FileListGuiTest, TheHeaderFollowsRowsScrolledSideways) {
    Open();
    // Narrower than the columns, so that the rows scroll sideways.
    frame->SetSize(480, 400);
    guitest::Pump();
    GoTo(folder);
    // The list's two parts: the header at its top and the rows below.
    wxWindow* header = nullptr;
    wxWindow* rows = nullptr;
    for (wxWindow* child : List()->GetChildren()) {
        (child->GetPosition().y == 0 ? header : rows) = child;
    }
    ASSERT_NE(header, nullptr);
    ASSERT_NE(rows, nullptr);
    // A tilted wheel turned right over the rows, as the X server reports it (button 7).
    const wxPoint at = rows->GetScreenRect().GetPosition() + wxPoint(40, 20);
    ASSERT_EQ(RunTool({"xdotool", "mousemove", "--sync", std::to_string(at.x), std::to_string(at.y), "click",
                       "--repeat", "6", "--delay", "30", "7"}),
              0);
    // Until the rows have come to rest, and whatever repaints follow have reached the screen.
    int last = -1;
    for (int i = 0, still = 0; i < 200 && still < 8; ++i) {
        guitest::Pump();
        wxMilliSleep(20);
        const int x = List()->GetViewStart().x;
        still = x == last && x > 0 ? still + 1 : 0;
        last = x;
    }
    ASSERT_GT(List()->GetViewStart().x, 0) << "the rows scrolled";
    // Whatever the scroll left to be drawn is drawn in the frame that paints a corner of the
    // rows again: the header as a person sees it once the window is idle.
    ASSERT_TRUE(guitest::Repaint(rows, wxRect(0, 0, 1, 1)));
    const wxRect rect = header->GetScreenRect();
    const wxImage shown = guitest::ScreenImage(rect);
    // The header as it is when painted afresh at this scroll position.
    ASSERT_TRUE(guitest::Repaint(header));
    const wxImage fresh = guitest::ScreenImage(rect);
    ASSERT_TRUE(shown.IsOk() && fresh.IsOk());
    EXPECT_TRUE(std::equal(shown.GetData(), shown.GetData() + 3 * rect.width * rect.height, fresh.GetData()))
        << "the captions stand over their columns";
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
    EXPECT_EQ(prompts.Calls()[0].text,
              "保存が失敗しました。\n" + program.File("no/such/folder/x.csv") + ": " + std::strerror(ENOENT))
        << "the file and the reason on a line below";
}

// A save dialog's choice that is a link: one to a file is the file the person means, written
// through with the link kept; one that leads to no file (its file gone, a loop) is told with
// its reason and stays a link, never replaced by the list.
TEST_F(FileListGuiTest, SavingTheListToALinkWritesItsFileOrTellsWhyNot) {
    Open();
    GoTo(folder);
    const std::string kept = program.Write("kept.csv", "an older list\r\n");
    struct Case {
        std::string name;
        std::string target;
        int reason;  // 0: written through
        const char* why;
    };
    const Case cases[] = {
        {"to-file.csv", kept, 0, "a link to a file"},
        {"dangling.csv", program.File("gone.csv"), ENOENT, "a link to no file"},
        {"loop.csv", program.File("loop.csv"), ELOOP, "a link to itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string link = program.File(c.name);
        ASSERT_EQ(::symlink(c.target.c_str(), link.c_str()), 0);
        prompts.Clear();
        EXPECT_EQ(frame->SaveFileListTo(link) == 0, c.reason == 0);
        EXPECT_EQ(ReadLinkText(link), c.target) << "the link as it was";
        if (c.reason == 0) {
            EXPECT_TRUE(prompts.Calls().empty());
            EXPECT_EQ(ReadFileBytes(kept).rfind("名前,サイズ,更新日付,頁数,A4,B5,その他\r\n", 0), 0u);
            continue;
        }
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].text, "保存が失敗しました。\n" + link + ": " + std::strerror(c.reason));
    }
    EXPECT_FALSE(PathExists(program.File("gone.csv")));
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

TEST_F(FileListGuiTest, WhileAFolderIsListedTheCaptionCountsItsFilesNotTheLastFolders) {
    const std::string other = CanonicalPath(home.MakeFolder("scans/2025"));
    ASSERT_TRUE(WriteTiffPages(other + "/q.tif", Pages{PaperPage(210, 297)}));
    Open();
    GoTo(folder);
    ASSERT_EQ(frame->MainView()->Caption()->GetText().utf8_string(), "3 個のファイル");
    // What the caption shows each time the listing lets an event through.
    std::vector<std::string> during;
    SetDispatchPendingHook([&] {
        during.push_back(frame->MainView()->Caption()->GetText().utf8_string());
        return 0;
    });
    GoTo(other);
    SetDispatchPendingHook(nullptr);
    ASSERT_FALSE(during.empty()) << "the listing let events through";
    for (const std::string& caption : during) {
        EXPECT_EQ(caption, "0 個のファイル") << "the new folder, not yet read";
    }
    EXPECT_EQ(frame->MainView()->Caption()->GetText().utf8_string(), "1 個のファイル");
}

}  // namespace
