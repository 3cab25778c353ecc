// The main window's own commands as a person meets them: pop-up menus that show what the
// commands allow, the prompt of the item pointed at in the status bar, Ctrl+N and Ctrl+O,
// and a window that takes no input while the progress dialog of a listing is up.
#include "shell/frame/main_frame.h"

#include "display/window_messages.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/status/list_progress_dlg.h"
#include "shell/tree/folder_tree_ctrl.h"
#include "shell/views/left_view.h"
#include "tests/gui/main_window_fixture.h"

#include <wx/accel.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <map>

namespace {

using Pages = std::vector<TiffBuilder::Page>;

// An item's state as the tests compare it. Both flags start false, and the tests look labels up
// with operator[], which adds an entry for a label the menu lacks; such an entry reads as greyed
// and unchecked.
struct ItemState {
    bool enabled = false;
    bool checked = false;
    bool operator==(const ItemState& o) const { return enabled == o.enabled && checked == o.checked; }
};
using MenuStates = std::map<std::string, ItemState>;

// Walks the menu and its submenus recursively into one flat map. A submenu's own title gets no
// entry, separators are skipped, and the key is the full label with its mnemonic, such as
// "削除(&D)". Where two items share a label, the one read later replaces the earlier.
void ReadStates(const wxMenu& menu, MenuStates& out) {
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSubMenu()) {
            ReadStates(*item->GetSubMenu(), out);
        } else if (!item->IsSeparator()) {
            // IsChecked is meant for checkable items, so IsCheckable is asked first and a plain
            // command counts as unchecked.
            out[item->GetItemLabel().utf8_string()] = {item->IsEnabled(),
                                                       item->IsCheckable() && item->IsChecked()};
        }
    }
}

// Reads a pop-up while the desktop shows it, then presses Escape to close it unchosen.
class OpenMenuReader {
public:
    // Must be constructed before the click that opens the menu: a shown pop-up holds the caller
    // until it closes, so the reading happens from inside the open event. The owner has to outlive
    // the reader, whose destructor still uses it.
    explicit OpenMenuReader(wxWindow* owner) : m_owner(owner) {
        m_owner->Bind(wxEVT_MENU_OPEN, &OpenMenuReader::OnOpen, this);
        // Should the menu not report its opening, it is closed all the same.
        m_fallback.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
        // Not a one-shot timer: Escape is sent every five seconds until the reader is destroyed.
        // In that case opened stays false, so the test fails at its assertion and does not hang on
        // an open menu.
        m_fallback.Start(5000);
    }
    ~OpenMenuReader() { m_owner->Unbind(wxEVT_MENU_OPEN, &OpenMenuReader::OnOpen, this); }

    bool opened = false;
    MenuStates states;

private:
    void OnOpen(wxMenuEvent& event) {
        // Skipped so that the owner's other handlers for the opening still run.
        event.Skip();
        // The first menu reported is the one kept; later openings leave the states alone, and an
        // event without a menu has nothing to read.
        if (opened || event.GetMenu() == nullptr) {
            return;
        }
        opened = true;
        ReadStates(*event.GetMenu(), states);
        wxUIActionSimulator().Char(WXK_ESCAPE);
    }

    wxWindow* m_owner;
    wxTimer m_fallback;
};

// Tests start from a folder of two files, which the list shows as row 0 (a.tif, one page), row 1
// (b.tif, two pages) and row 2, the totals. SetUp only writes the files; each test opens the
// window and goes to the folder itself.
class FrameCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Kept in canonical form because the tests compare it as a string with the paths that the
        // tree, the view and the address bar give back.
        folder = CanonicalPath(home.MakeFolder("scans"));
        ASSERT_TRUE(WriteTiffPages(folder + "/a.tif", Pages{PaperPage(210, 297)}));
        ASSERT_TRUE(WriteTiffPages(folder + "/b.tif", Pages{PaperPage(182, 257), PaperPage(210, 297)}));
    }

    CFileListCtrl* List() const { return frame->MainView()->FileList(); }

    void SelectOnly(long row) { guitest::ChooseOnly(List(), row); }

    // The menu bar's items as they show when their menu opens.
    MenuStates MenuBarStates(const char* title) {
        wxMenuBar* bar = frame->GetMenuBar();
        // No menu really opens here, so the update handlers are run by hand; otherwise the items
        // could still carry the states of an earlier selection.
        bar->UpdateMenus();
        MenuStates out;
        // The title must name a menu of the bar: FindMenu's wxNOT_FOUND is negative and would
        // become a huge index in the cast.
        ReadStates(*bar->GetMenu(static_cast<size_t>(bar->FindMenu(wxString::FromUTF8(title)))), out);
        return out;
    }

    // A right click on the file list's row, as the list reports it.
    void RightClickRow(long row) {
        wxRect rect;
        List()->GetItemRect(row, rect);
        // The event carries screen coordinates while the item's rectangle is in the list's own.
        // The point lies 20 pixels in and halfway down: a row at (0, 40) that is 20 high is
        // clicked at (20, 50). The row is not selected here, so tests call SelectOnly first.
        wxContextMenuEvent click(wxEVT_CONTEXT_MENU, List()->GetId(),
                                 List()->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
        click.SetEventObject(List());
        List()->GetEventHandler()->ProcessEvent(click);
        guitest::Pump();
    }

    std::string folder;
};

TEST_F(FrameCommandsTest, TheTotalsRowAloneGreysTheEditCommandsInTheShownPopup) {
    Open();
    GoTo(folder);
    ASSERT_EQ(List()->GetItemCount(), 3);
    SelectOnly(2);
    ASSERT_EQ(List()->GetItemText(2, 0).utf8_string(), "合計");
    // The clipboard holds text, no files: nothing to paste.
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject("text"));
        wxTheClipboard->Close();
    }

    OpenMenuReader reader(frame);
    RightClickRow(2);
    ASSERT_TRUE(reader.opened) << "the desktop showed the menu";
    // The whole map is compared, so an additional item in the pop-up or in the edit menu fails the
    // test just as a wrong state does.
    const MenuStates expected{{"切り取り(&T)", {false, false}},
                              {"ｺﾋﾟｰ(&C)", {false, false}},
                              {"貼り付け(&P)", {false, false}},
                              {"削除(&D)", {false, false}}};
    EXPECT_EQ(reader.states, expected) << "the totals row is no file; only the four edit items";
    EXPECT_EQ(MenuBarStates("編集(&E)"), expected) << "as the edit menu shows them";
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FrameCommandsTest, ASelectedFilesPopupMatchesTheMenuBarWhenShown) {
    Open();
    GoTo(folder);
    SelectOnly(1);
    OpenMenuReader reader(frame);
    RightClickRow(1);
    ASSERT_TRUE(reader.opened);
    EXPECT_TRUE(reader.states["切り取り(&T)"].enabled);
    EXPECT_TRUE(reader.states["削除(&D)"].enabled);
    EXPECT_TRUE(reader.states["印刷(&P)"].enabled);
    // The view submenu checks the file list and offers what the toolbar offers.
    EXPECT_EQ(reader.states["ﾌｧｲﾙﾘｽﾄ(&H)"], (ItemState{true, true}));
    EXPECT_FALSE(reader.states["ﾍﾟｰｼﾞﾘｽﾄ(&A)"].checked);
    // Tool states are normally refreshed in idle time; forcing the update makes the toolbar
    // current before it is compared with what the pop-up showed.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(reader.states["ﾍﾟｰｼﾞﾘｽﾄ(&A)"].enabled,
              frame->ToolBar()->GetToolEnabled(WxCommandId(ID_VIEW_PAGELIST)));
    EXPECT_EQ(reader.states["ﾍﾟｰｼﾞ全体(&P)"].enabled,
              frame->ToolBar()->GetToolEnabled(WxCommandId(ID_VIEW_WHOLEPAGE)));
}

TEST_F(FrameCommandsTest, TheLeftPanesPopupChecksAndGreysAsTheIndexMenu) {
    Open();
    GoTo(folder);
    // Row -1 leaves no file chosen, which is what greys the page thumbnails item checked at the
    // end.
    SelectOnly(-1);
    ASSERT_EQ(frame->SetLeftView(DISPLAY_FILETHUMBS), 0);
    guitest::Pump();
    MenuStates seen;
    // The chooser is handed the menu itself, so its states can be read without a pop-up reader;
    // answering wxID_NONE picks no command. It holds seen by reference, so that map must live as
    // long as menus may be opened.
    frame->SetPopupChooser([&](wxMenu& menu, const wxPoint&) {
        ReadStates(menu, seen);
        return static_cast<int>(wxID_NONE);
    });
    frame->OnContextMenu(3, wxGetMousePosition());
    const MenuStates index = MenuBarStates("ｲﾝﾃﾞｯｸｽ(&I)");
    // Compared before the single lookups below, since operator[] on seen could add entries to it.
    EXPECT_EQ(seen, index);
    EXPECT_TRUE(seen["ﾌｧｲﾙ縮小(&I)"].checked);
    EXPECT_FALSE(seen["ﾍﾟｰｼﾞ縮小(&P)"].enabled) << "no file is selected whose pages it could show";
}

TEST_F(FrameCommandsTest, TheStatusBarKeepsItsPanesWhileACommandIsPointedAt) {
    Open();
    GoTo(folder);
    SelectOnly(0);
    ASSERT_EQ(frame->PaneText(0), "a.tif");
    wxMenuBar* bar = frame->GetMenuBar();
    // The items carry their prompts, but the bar's panes are the frame's alone: pointing at a
    // command, with or without a prompt, leaves the file's name in the first pane.
    for (const int command : {ID_EDIT_CUT, ID_EDIT_PASTE, ID_HELP_TOPICS, ID_TAG_DUMP}) {
        SCOPED_TRACE(command);
        // By default a wxFrame answers a highlight by writing the item's help string into the
        // status bar, and a menu's closing by restoring the text. Sending both events directly
        // shows that this frame does neither to the file's name.
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, WxCommandId(command), bar->GetMenu(0));
        frame->ProcessWindowEvent(highlight);
        EXPECT_EQ(frame->ShownPaneText(0).utf8_string(), "a.tif");
    }
    EXPECT_EQ(bar->GetHelpString(WxCommandId(ID_EDIT_CUT)).utf8_string(),
              "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存");
    wxMenuEvent close(wxEVT_MENU_CLOSE, 0, bar->GetMenu(0));
    frame->ProcessWindowEvent(close);
    EXPECT_EQ(frame->ShownPaneText(0).utf8_string(), "a.tif");

    // Entering a tool is the toolbar's counterpart of a highlight, and wxID_ANY reports that the
    // pointer has left the tools.
    frame->ToolBar()->OnMouseEnter(WxCommandId(ID_VIEW_FILELIST));
    EXPECT_EQ(frame->ShownPaneText(0).utf8_string(), "a.tif");
    frame->ToolBar()->OnMouseEnter(wxID_ANY);
    EXPECT_EQ(frame->ShownPaneText(0).utf8_string(), "a.tif");

    // The pop-up's items carry the same prompts.
    std::string pasteHelp;
    frame->SetPopupChooser([&](wxMenu& menu, const wxPoint&) {
        pasteHelp = menu.GetHelpString(WxCommandId(ID_EDIT_PASTE)).utf8_string();
        return static_cast<int>(wxID_NONE);
    });
    RightClickRow(0);
    EXPECT_EQ(pasteHelp, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け");
}

TEST_F(FrameCommandsTest, CtrlNAndCtrlOStartTheViewsAgainAndLeaveTheListsAlone) {
    Open();
    GoTo(folder);
    ASSERT_EQ(List()->GetItemCount(), 3);
    CFolderTreeCtrl* tree = frame->LeftView()->Tree();
    ASSERT_TRUE(tree->GetSelection().IsOk()) << "the address bar chose the folder in the tree";

    // The keys are the frame's.
    const auto commandOf = [&](int key) {
        // A key event made up for the lookup alone: it asks the accelerator table which command
        // the key maps to and runs nothing.
        wxKeyEvent press(wxEVT_KEY_DOWN);
        press.m_keyCode = key;
        press.m_controlDown = true;
        return frame->GetAcceleratorTable()->GetCommand(press);
    };
    EXPECT_EQ(commandOf('N'), WxCommandId(ID_FILE_NEW));
    EXPECT_EQ(commandOf('O'), WxCommandId(ID_FILE_OPEN));

    std::vector<int> asked;
    std::string answer;
    // Stands in for the person choosing a file. An empty answer returns false, a cancel; because
    // answer is captured by reference, setting it later changes what the next call replies.
    frame->SetOpenPathAsker([&](std::string& path) {
        asked.push_back(1);
        path = answer;
        return !answer.empty();
    });

    // Ctrl+O pressed in the file list; cancelled: nothing happens.
    List()->SetFocus();
    guitest::Pump();
    // A real key press arrives through the desktop's event queue, hence the wait for the asker to
    // be called instead of an immediate check.
    wxUIActionSimulator().Char('o', wxMOD_CONTROL);
    EXPECT_TRUE(guitest::PumpUntil([&] { return asked.size() == 1; }, 5000));
    EXPECT_EQ(frame->Document().Title(), "Folvio");
    EXPECT_TRUE(tree->GetSelection().IsOk());

    answer = folder + "/b.tif";
    Command(ID_FILE_OPEN);
    EXPECT_EQ(frame->Document().Title(), "b.tif");
    ASSERT_TRUE(tree->GetSelection().IsOk()) << "the tree, filled again, chose the address bar's folder";
    std::string chosen;
    tree->GetItemPath(tree->GetSelection(), chosen);
    EXPECT_EQ(chosen, folder);
    EXPECT_EQ(List()->GetItemCount(), 3) << "the file list is as it was";
    EXPECT_EQ(List()->GetItemText(1, 0).utf8_string(), "b.tif");
    EXPECT_EQ(frame->MainView()->CurrentFolder(), folder);
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Folvio Standard") << "the caption never names the document";

    Command(ID_FILE_NEW);
    EXPECT_EQ(frame->Document().Title(), "Folvio");
    EXPECT_EQ(List()->GetItemCount(), 3);
    EXPECT_EQ(frame->RightMode(), DISPLAY_FILELIST);

    // The file list's right click still opens one menu, not one per first update.
    int menus = 0;
    frame->SetPopupChooser([&](wxMenu&, const wxPoint&) {
        ++menus;
        return static_cast<int>(wxID_NONE);
    });
    RightClickRow(0);
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FrameCommandsTest, CtrlNInThePageListLeavesMenusTreeAndAddressBarWithTheShownPane) {
    Open();
    GoTo(folder);
    SelectOnly(1);
    Command(ID_VIEW_PAGELIST);
    ASSERT_EQ(frame->RightMode(), DISPLAY_PAGELIST);

    // Ctrl+N as a person presses it, in the page list.
    frame->MainView()->PageList()->SetFocus();
    guitest::Pump();
    wxUIActionSimulator().Char('n', wxMOD_CONTROL);
    // Waits on the view's mode, not the frame's, so that the comparison of the two below is a real
    // check that the frame followed.
    ASSERT_TRUE(guitest::PumpUntil([&] { return frame->MainView()->RightMode() != DISPLAY_PAGELIST; }, 5000));
    guitest::Pump();
    const int shown = frame->MainView()->RightMode();
    EXPECT_EQ(frame->RightMode(), shown) << "the frame marks the pane the view shows";
    EXPECT_TRUE(MenuBarStates("表示(&V)")["ﾌｧｲﾙﾘｽﾄ(&F)"].checked);
    EXPECT_FALSE(MenuBarStates("表示(&V)")["ﾍﾟｰｼﾞﾘｽﾄ(&A)"].checked);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(frame->ToolBar()->GetToolState(WxCommandId(ID_VIEW_PAGELIST)));
    EXPECT_TRUE(frame->ToolBar()->GetToolState(WxCommandId(ID_VIEW_FILELIST)));

    // The tree and the address bar show the same folder, and the list is that folder's.
    CFolderTreeCtrl* tree = frame->LeftView()->Tree();
    ASSERT_TRUE(tree->GetSelection().IsOk());
    std::string chosen;
    tree->GetItemPath(tree->GetSelection(), chosen);
    EXPECT_EQ(chosen, folder);
    EXPECT_EQ(frame->AddressCombo()->GetValue().utf8_string(), folder);
    EXPECT_EQ(List()->GetItemCount(), 3);
    EXPECT_TRUE(prompts.Calls().empty());
}

// Drives the progress callbacks by hand in the order of a listing: begin, scan end, progress
// begin, steps, progress end, finish. No folder is being read, so the disabled state can be
// examined between the calls.
TEST_F(FrameCommandsTest, WhileTheProgressDialogIsUpOnlyItAndTheAddressBarTakeInput) {
    Open();
    GoTo(folder);
    List()->SetFocus();
    guitest::Pump();
    frame->BeginFileListProgress();
    CListProgressDlg* dialog = frame->ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(List()->IsEnabled()) << "no click reaches the lists";
    EXPECT_FALSE(frame->LeftView()->Tree()->IsEnabled()) << "nor the tree, to start another listing";
    EXPECT_FALSE(frame->ToolBar()->IsEnabled());
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled()) << "nor a command";
    EXPECT_TRUE(frame->AddressCombo()->IsEnabled()) << "a path may be typed meanwhile";

    frame->OnScanStatus(kScanStatusFileScanEnd, "", "", 1001, folder);
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->IsEnabled()) << "the dialog stays usable above the disabled window";
    frame->OnProgressBegin(1001);
    // False lets the listing go on; true tells it to stop.
    EXPECT_FALSE(frame->OnProgressStep(1, folder + "/a.tif", folder));

    // Escape in the dialog is its cancel: the next step stops the listing.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(dialog);
    // Cancelling just sets the dialog's flag; the listing learns of it from the return value of
    // its next step.
    dialog->ProcessWindowEvent(escape);
    EXPECT_TRUE(dialog->Cancelled());
    EXPECT_TRUE(frame->OnProgressStep(2, folder + "/b.tif", folder)) << "the listing is told to stop";
    frame->OnProgressEnd();
    frame->EndFileListProgress();
    // IsThisEnabled looks at the frame's own flag, whereas IsEnabled, used for the list, also
    // depends on its parents.
    EXPECT_TRUE(frame->IsThisEnabled());
    EXPECT_TRUE(List()->IsEnabled());
    EXPECT_EQ(wxWindow::FindFocus(), static_cast<wxWindow*>(List())) << "the focus is back where it was";

    // The dialog's "中止" button does the same.
    frame->BeginFileListProgress();
    // Fetched again, as the pointer from the first listing must not be reused after that listing
    // ended.
    dialog = frame->ProgressDialog();
    frame->OnScanStatus(kScanStatusFileScanEnd, "", "", 1001, folder);
    frame->OnProgressBegin(1001);
    ASSERT_TRUE(guitest::Click(dialog, wxID_CANCEL));
    // The button was clicked before any step, so already the first one answers true.
    EXPECT_TRUE(frame->OnProgressStep(1, folder + "/a.tif", folder));
    frame->OnProgressEnd();
    frame->EndFileListProgress();
    EXPECT_TRUE(frame->IsThisEnabled());
}

// Here the listing is the real one GoTo starts, not calls made by hand: once it is over, no
// dialog, busy state or disabled frame may remain.
TEST_F(FrameCommandsTest, AListingLeavesTheWindowUsableAfterwards) {
    Open();
    GoTo(folder);
    EXPECT_TRUE(frame->IsThisEnabled());
    EXPECT_EQ(frame->ProgressDialog(), nullptr);
    EXPECT_FALSE(frame->IsBusy());
    EXPECT_EQ(List()->GetItemCount(), 3);
}

}  // namespace
