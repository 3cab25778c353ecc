// File handling in the running program as a person does it: a right click on a listed file
// and "ｺﾋﾟｰ", then "貼り付け"; cut and paste into another folder; files dropped onto the list,
// onto the right pane in each of its modes and onto a folder of the tree; a cut file whose
// paste fails, or that is never pasted, back in its folder.
#include "display/page/page_show_wnd.h"
#include "display/thumbs/thumbnail_wnd.h"
#include "platform/paths.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/files/cut_record.h"
#include "shell/files/cut_watch.h"
#include "shell/files/drop_rules.h"
#include "shell/files/file_drop_target.h"
#include "shell/files/wx_file_clipboard.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/tree/folder_tree_ctrl.h"
#include "shell/views/left_view.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/print_queue.h"
#include "tests/support/scratch_mount.h"

#include <wx/menu.h>
#include <wx/uiaction.h>

namespace {

using Pages = std::vector<TiffBuilder::Page>;
using Paths = std::vector<std::string>;

// Gives each test a "scans" folder holding a.tif and b.tif and an empty "archive" folder. No
// window exists after SetUp: a test calls Open, OpenActive or CutFirstFile first, then GoTo to
// list a folder. The helpers reach the file list through the frame, so they need that window.
class FileHandlingGuiTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The tests compare these paths character by character with what the clipboard, a link and
        // the messages say, so both are brought to their canonical form once, here.
        folder = CanonicalPath(home.MakeFolder("scans"));
        other = CanonicalPath(home.MakeFolder("archive"));
        ASSERT_TRUE(WriteTiffPages(folder + "/a.tif", Pages{PaperPage(210, 297)}));
        ASSERT_TRUE(WriteTiffPages(folder + "/b.tif", Pages{PaperPage(182, 257)}));
    }

    // Asked of the frame on each call and not kept in a field, because one test destroys its
    // window and opens another in the same run.
    CFileListCtrl* List() const { return frame->MainView()->FileList(); }

    // The totals row counts as a row and comes last: the untouched folder gives {"a.tif", "b.tif",
    // "合計"}, so row 2 is no file there.
    Paths Names() const { return guitest::RowNames(List()); }

    void Select(long row) { guitest::ChooseOnly(List(), row); }

    // Puts the question wx itself asks to keep menus up to date: an update event for the command
    // goes to the frame, whose handler enables it or not. An event that no handler answers stays
    // disabled, so a command without a rule reads as false. The menu items themselves are not
    // changed.
    bool Enabled(int command) {
        wxUpdateUIEvent update(WxCommandId(command));
        update.SetEventObject(frame);
        frame->ProcessWindowEvent(update);
        return update.GetEnabled();
    }

    // A right click on the row: the list's context-menu event at the row. The menu comes up
    // with its items enabled by the commands' own rules; look(menu) sees it, and the item
    // with the text `choose` is chosen (none when empty). False when no menu came up.
    bool RightClickRow(long row, std::function<void(wxMenu&)> look, const std::string& choose) {
        wxRect rect;
        List()->GetItemRect(row, rect);
        bool shown = false;
        // The chooser stands in for the person at the menu: it gets the finished menu and returns
        // the id of the item picked. It holds this function's locals by reference, so it has to
        // run before RightClickRow returns.
        frame->SetPopupChooser([&](wxMenu& menu, const wxPoint&) {
            shown = true;
            look(menu);
            for (const wxMenuItem* item : menu.GetMenuItems()) {
                // A disabled item is passed over as it would be under a real click, and the answer
                // is then wxID_NONE. RightClickRow still returns true in that case, so a caller
                // has to check what the command did and not just the result.
                if (!choose.empty() && item->GetItemLabel().utf8_string() == choose && item->IsEnabled()) {
                    return item->GetId();
                }
            }
            return static_cast<int>(wxID_NONE);
        });
        // A context-menu event carries screen coordinates, while the item's rectangle is in the
        // list's own. The point lies 20 pixels in from the row's left edge and halfway down it, so
        // it names this row and no neighbour.
        wxContextMenuEvent click(wxEVT_CONTEXT_MENU, List()->GetId(),
                                 List()->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
        click.SetEventObject(List());
        List()->GetEventHandler()->ProcessEvent(click);
        guitest::Pump();
        return shown;
    }

    // Opens the window on the folder and cuts its first file, a.tif, by Ctrl+X.
    void CutFirstFile() {
        // The window is opened here, so a test that calls this must not have opened one already.
        // What it leaves is a cut that nobody has pasted yet, with the list showing b.tif and the
        // totals row.
        Open();
        GoTo(folder);
        Select(0);
        PressInList('x');
        // The key travels through the X server and is handled some time later, so the shorter list
        // is waited for, up to 5 seconds, and not read at once.
        ASSERT_TRUE(guitest::PumpUntil([this] { return Names() == Paths{"b.tif", "合計"}; }, 5000));
    }

    // Ctrl+<key> pressed in the file list, as a person does.
    void PressInList(char key) {
        // The simulated key goes to whatever has the focus, so the focus change is handled before
        // the key is sent. Nothing here waits for the key's effect; the callers do that.
        List()->SetFocus();
        guitest::Pump();
        wxUIActionSimulator().Char(key, wxMOD_CONTROL);
    }

    std::string folder;
    std::string other;
};

TEST_F(FileHandlingGuiTest, RightClickCopyThenPasteMakesASecondFileUnderAFreeName) {
    Open();
    GoTo(folder);
    ASSERT_EQ(Names(), (Paths{"a.tif", "b.tif", "合計"}));
    Select(0);

    std::vector<std::string> texts;
    // Starts as true so that the check below can pass only if the menu really came up and reported
    // paste as disabled.
    bool pasteEnabled = true;
    ASSERT_TRUE(RightClickRow(
        0,
        [&](wxMenu& menu) {
            for (const wxMenuItem* item : menu.GetMenuItems()) {
                texts.push_back(item->GetItemLabel().utf8_string());
            }
            pasteEnabled = menu.IsEnabled(WxCommandId(ID_EDIT_PASTE));
        },
        "ｺﾋﾟｰ(&C)"));
    // Separators have no label and show up as empty strings. GetItemLabel keeps the mnemonic
    // marks, which is why each text is compared with its "(&X)" part.
    EXPECT_EQ(texts, (Paths{"切り取り(&T)", "ｺﾋﾟｰ(&C)", "貼り付け(&P)", "削除(&D)", "", "印刷(&P)",
                            "ﾌﾟﾚﾋﾞｭｰ(&V)", "", "表示(&V)"}));
    EXPECT_FALSE(pasteEnabled) << "nothing on the clipboard yet";

    Paths onClipboard;
    EXPECT_EQ(CWxFileClipboard().GetFiles(onClipboard, nullptr), 0);
    EXPECT_EQ(onClipboard, (Paths{folder + "/a.tif"}));
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));

    ASSERT_TRUE(RightClickRow(
        1, [](wxMenu&) {}, "貼り付け(&P)"));
    // Four rows are the two files, the new copy and the totals row. The right click was on b.tif,
    // yet the paste goes into the listed folder and copies a.tif, the file on the clipboard.
    EXPECT_TRUE(guitest::PumpUntil([this] { return List()->GetItemCount() == 4; }, 5000));
    // The copy is listed before its original: the names first differ after the "a", where a space
    // stands against a dot, and the space is the lower character.
    EXPECT_EQ(Names(), (Paths{"a (2).tif", "a.tif", "b.tif", "合計"}));
    EXPECT_EQ(ReadFileBytes(folder + "/a (2).tif"), ReadFileBytes(folder + "/a.tif"));
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FileHandlingGuiTest, EditCommandsFollowTheSelectionAndCutMovesIntoTheNextFolderPasted) {
    Open();
    const wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_GE(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabel(1).utf8_string(), "編集(&E)") << "right after the file menu";
    Paths items;
    for (const wxMenuItem* item : bar->GetMenu(1)->GetMenuItems()) {
        items.push_back(item->GetItemLabel().utf8_string());
    }
    EXPECT_EQ(items, (Paths{"切り取り(&T)", "ｺﾋﾟｰ(&C)", "貼り付け(&P)", "削除(&D)"}));
    EXPECT_FALSE(Enabled(ID_EDIT_CUT)) << "no folder listed";
    GoTo(folder);
    EXPECT_FALSE(Enabled(ID_EDIT_COPY)) << "no file selected";
    Select(2);
    EXPECT_FALSE(Enabled(ID_EDIT_CLEAR)) << "the totals row is no file";
    Select(1);
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));
    // Enabled only asks the frame's handlers and leaves the menu bar as it was. This pass applies
    // the same answers to the real items, so that the next check sees the item's own state.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(bar->FindItem(WxCommandId(ID_EDIT_CUT))->IsEnabled())
        << "the menu bar's item follows the same rule";
    // Read before the cut, since afterwards the file is no longer under this name and there would
    // be nothing to compare the pasted one with.
    const std::string bytes = ReadFileBytes(folder + "/b.tif");

    wxCommandEvent cut(wxEVT_MENU, WxCommandId(ID_EDIT_CUT));
    frame->ProcessWindowEvent(cut);
    guitest::Pump();
    EXPECT_EQ(Names(), (Paths{"a.tif", "合計"})) << "the folder is listed again without the file";

    GoTo(other);
    wxCommandEvent paste(wxEVT_MENU, WxCommandId(ID_EDIT_PASTE));
    frame->ProcessWindowEvent(paste);
    guitest::Pump();
    EXPECT_EQ(Names(), (Paths{"b.tif", "合計"}));
    EXPECT_EQ(ReadFileBytes(other + "/b.tif"), bytes);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FileHandlingGuiTest, FilesDroppedOnTheListGoIntoItsFolderByTheKeys) {
    const std::string outside = CanonicalPath(home.MakeFolder("desk"));
    ASSERT_TRUE(WriteTiffPages(outside + "/c.tif", Pages{PaperPage(210, 297)}));
    ASSERT_TRUE(WriteTiffPages(outside + "/d.tif", Pages{PaperPage(210, 297)}));
    Open();
    GoTo(folder);
    auto* target = dynamic_cast<CFileDropTarget*>(List()->GetDropTarget());
    ASSERT_NE(target, nullptr);

    // The two flags are Ctrl and Shift, in that order: true and false copies, false and false
    // moves, true and true links. Drop returns the effect that was carried out. c.tif has to be
    // copied and not moved in this step, because the link made last points to the original.
    EXPECT_EQ(target->Drop({outside + "/c.tif"}, true, false), wxDragCopy);
    guitest::Pump();
    EXPECT_EQ(Names(), (Paths{"a.tif", "b.tif", "c.tif", "合計"}));
    EXPECT_TRUE(PathExists(outside + "/c.tif")) << "Ctrl copies";

    EXPECT_EQ(target->Drop({outside + "/d.tif"}, false, false), wxDragMove);
    guitest::Pump();
    EXPECT_EQ(Names(), (Paths{"a.tif", "b.tif", "c.tif", "d.tif", "合計"}));
    EXPECT_FALSE(PathExists(outside + "/d.tif")) << "no key moves";

    // The folder already holds c.tif from the first drop, but the link gets the name c.lnk, so the
    // two do not meet.
    EXPECT_EQ(target->Drop({outside + "/c.tif"}, true, true), wxDragLink);
    guitest::Pump();
    EXPECT_EQ(ReadLinkText(folder + "/c.lnk"), outside + "/c.tif") << "Ctrl and Shift link";
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FileHandlingGuiTest, FilesDroppedOnTheRightPaneInEveryModeGoIntoTheListedFolder) {
    const std::string outside = CanonicalPath(home.MakeFolder("desk"));
    Open();
    GoTo(folder);
    CLumetraView* view = frame->MainView();
    // The mode reached from the file list with its first file chosen, and the window that
    // shows it; the view itself (its caption) takes drops in any mode.
    const struct {
        std::vector<int> commands;
        int mode;
        wxWindow* pane;
        const char* name;
    } cases[] = {
        {{ID_VIEW_FILETHUMBS}, DISPLAY_FILETHUMBS, view->FileThumbs(), "c.tif"},
        {{ID_VIEW_WHOLEFILE}, DISPLAY_WHOLEFILE, view->WholeFileWindow(), "d.tif"},
        {{ID_VIEW_PAGELIST}, DISPLAY_PAGELIST, view->PageList(), "e.tif"},
        {{ID_VIEW_PAGELIST, ID_VIEW_PAGETHUMBS}, DISPLAY_PAGETHUMBS, view->PageThumbs(), "f.tif"},
        {{ID_VIEW_PAGELIST, ID_VIEW_WHOLEPAGE}, DISPLAY_WHOLEPAGE, view->WholePageWindow(), "g.tif"},
        {{ID_VIEW_WHOLEFILE}, DISPLAY_WHOLEFILE, view, "h.tif"},
    };
    // The expected files, one more after each case. The cases use c.tif to h.tif in alphabetical
    // order, so appending a name keeps this list in the order in which the folder is shown.
    Paths listed{"a.tif", "b.tif"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteTiffPages(outside + "/" + c.name, Pages{PaperPage(210, 297)}));
        // The cases share one window, and each leaves it in another mode. The first file has to be
        // chosen in the file list, so the pane goes back there before the next case.
        if (frame->RightMode() != DISPLAY_FILELIST) {
            frame->SetRightView(DISPLAY_FILELIST);
            guitest::Pump();
        }
        Select(0);
        // The page thumbnails and the whole page are reached through the page list, so those cases
        // have two commands. Each is checked to be enabled just before it is sent, as a person
        // could not choose it otherwise.
        for (const int command : c.commands) {
            ASSERT_TRUE(Enabled(command));
            wxCommandEvent choose(wxEVT_MENU, WxCommandId(command));
            frame->ProcessWindowEvent(choose);
            guitest::Pump();
            if (command == ID_VIEW_PAGELIST) {
                ASSERT_EQ(CCtrlHelper().SelectRow(view->PageList(), 0), 0);  // the page shown whole
                guitest::Pump();
            }
        }
        ASSERT_EQ(frame->RightMode(), c.mode);
        // A hidden pane may have a drop target too, so the test first makes sure that this is the
        // window a person would be dropping onto.
        ASSERT_TRUE(c.pane->IsShownOnScreen());
        auto* target = dynamic_cast<CFileDropTarget*>(c.pane->GetDropTarget());
        ASSERT_NE(target, nullptr) << "the pane shown takes dropped files";

        EXPECT_EQ(target->Drop({outside + "/" + c.name}, true, false), wxDragCopy);
        guitest::Pump();
        EXPECT_TRUE(PathExists(folder + "/" + c.name)) << "copied into the listed folder";
        EXPECT_TRUE(PathExists(outside + "/" + c.name)) << "Ctrl copies";
        listed.push_back(c.name);
        Paths names = Names();
        // pop_back on an empty vector is undefined, so a list without any row has to end the test
        // here.
        ASSERT_FALSE(names.empty());
        names.pop_back();  // the totals row
        EXPECT_EQ(names, listed) << "the folder is listed again";
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FileHandlingGuiTest, FilesDroppedOnTheListedFolderInTheTreeAreListedOnceTheDropReturned) {
    const std::string outside = CanonicalPath(home.MakeFolder("desk"));
    ASSERT_TRUE(WriteTiffPages(outside + "/c.tif", Pages{PaperPage(210, 297)}));
    Open();
    GoTo(folder);
    CFolderTreeCtrl* tree = frame->LeftView()->Tree();
    const wxTreeItemId item = tree->GetSelection();
    ASSERT_TRUE(item.IsOk());

    // The return value 0 tells that the drop worked, but the list is not read again yet. The
    // refresh is only marked as pending and is carried out by the Pump below, so the order of
    // these checks matters.
    EXPECT_EQ(tree->DropOnFolder(item, {outside + "/c.tif"}, DROPEFFECT_COPY), 0);
    EXPECT_TRUE(frame->RefreshPending()) << "the tree's items stay until the drop has returned";
    guitest::Pump();
    EXPECT_FALSE(frame->RefreshPending());
    EXPECT_EQ(Names(), (Paths{"a.tif", "b.tif", "c.tif", "合計"}));

    // A move onto the folder the list shows would leave the files where they are listed.
    EXPECT_EQ(tree->DropOnFolder(item, {folder + "/a.tif"}, DROPEFFECT_MOVE), 0);
    // No event has been handled since the drop, so false means that no refresh was asked for, not
    // that one has already run.
    EXPECT_FALSE(frame->RefreshPending());
    EXPECT_TRUE(PathExists(folder + "/a.tif"));
}

TEST_F(FileHandlingGuiTest, ACutFileWhosePasteFailsIsBackInItsFolderAndNamedAsItself) {
    // A small file system of its own, made read-only below, gives a folder that can be listed but
    // takes no file, so the paste fails for a real reason. Where mounting is not allowed the test
    // is skipped.
    TmpfsMount full(64);
    if (!full.ok()) GTEST_SKIP() << "this test may not mount a file system";
    ASSERT_TRUE(full.RemountReadOnly());
    const std::string readOnly = CanonicalPath(full.path());
    const std::string bytes = ReadFileBytes(folder + "/b.tif");
    Open();
    GoTo(folder);
    Select(1);
    PressInList('x');
    ASSERT_TRUE(guitest::PumpUntil([this] { return Names() == Paths{"a.tif", "合計"}; }, 5000));

    GoTo(readOnly);
    PressInList('v');
    ASSERT_TRUE(guitest::PumpUntil([this] { return !prompts.Calls().empty(); }, 5000));
    ASSERT_EQ(prompts.Calls().size(), 1u);
    const std::string told = prompts.Calls()[0].text;
    // rfind with position 0 can match only at the start, so this checks how the message begins. It
    // has two parts with an empty line between them: first the move that failed, then the file
    // that was put back.
    EXPECT_EQ(told.rfind(folder + "/b.tif を移動できませんでした。\n", 0), 0u) << told;
    EXPECT_NE(told.find("\n\n切り取った " + folder + "/b.tif を元のフォルダへ戻しました。"),
              std::string::npos)
        << told;
    // "velcut" is the folder in which cut files are kept until they are pasted. The message has to
    // speak of the file by the path the person knows.
    EXPECT_EQ(told.find("velcut"), std::string::npos) << "never the hidden copy: " << told;

    GoTo(folder);
    EXPECT_EQ(Names(), (Paths{"a.tif", "b.tif", "合計"}));
    EXPECT_EQ(ReadFileBytes(folder + "/b.tif"), bytes);
}

TEST_F(FileHandlingGuiTest, ACutPastedTwiceByTheKeysMakesOneFile) {
    const std::string bytes = ReadFileBytes(folder + "/a.tif");
    CutFirstFile();
    GoTo(other);
    PressInList('v');
    ASSERT_TRUE(guitest::PumpUntil([this] { return Names() == Paths{"a.tif", "合計"}; }, 5000));
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE)) << "the clipboard let the pasted cut go";

    PressInList('v');
    // A paste that rightly does nothing gives no condition to wait for. The predicate is never
    // true, so events are handled for the full 300 ms, time for a wrong second file, a (2).tif, to
    // turn up before the checks.
    guitest::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(Names(), (Paths{"a.tif", "合計"}));
    EXPECT_FALSE(PathExists(other + "/a (2).tif"));
    EXPECT_EQ(ReadFileBytes(other + "/a.tif"), bytes);
    EXPECT_FALSE(PathExists(folder + "/a.tif"));
    EXPECT_TRUE(prompts.Calls().empty());
}

// The clipboard stops offering a cut never pasted: its file is back in its folder, at once
// after a copy made here, and once the grace has passed when another program took the
// clipboard with something else (it may have been about to paste the cut), not at the end of
// the program.
TEST_F(FileHandlingGuiTest, ACutTheClipboardNoLongerOffersIsBackInItsFolder) {
    // Declared outside the cases because the other program has to hold the clipboard after replace
    // has returned, through the whole wait for the file to come back. It is let go at the end of
    // the round.
    std::unique_ptr<guitest::OtherProgram> owner;
    const struct {
        const char* why;
        bool byXclip;
        std::function<void()> replace;
        // The longest wait for the file, in milliseconds. For the other program it is worked out
        // from the grace and four intervals between looks, so it follows when those constants
        // change.
        int withinMs;
    } cases[] = {
        {"Ctrl+C on another file", false,
         [this] {
             Select(0);
             PressInList('c');
         },
         5000},
        {"another program takes the clipboard", true,
         [&] {
             owner = std::make_unique<guitest::OtherProgram>(std::vector<std::string>{
                 "xclip", "-quiet", "-selection", "clipboard", "-i", home.Write("text", "other")});
             ASSERT_TRUE(owner->Started());
             // Once no files are offered, the other program has taken the clipboard. Only then
             // does the check that a.tif is still away say something about the grace.
             ASSERT_TRUE(guitest::PumpUntil([] { return !CWxFileClipboard().HasFiles(); }, 10000));
             EXPECT_FALSE(PathExists(folder + "/a.tif")) << "not at once: the other program may paste it";
         },
         static_cast<int>((kCutGrace + 4 * kCutLookEvery).count())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Leaves out this one case and not the whole test, so the Ctrl+C case counts even without
        // xclip.
        if (c.byXclip && !ProgramOnPath("xclip")) {
            continue;  // xclip is not installed (scripts/deps.sh installs it)
        }
        const std::string bytes = ReadFileBytes(folder + "/a.tif");
        CutFirstFile();
        c.replace();
        EXPECT_TRUE(guitest::PumpUntil(
            [this] {
                return Names() == Paths{"a.tif", "b.tif", "合計"};
            },
            c.withinMs));
        EXPECT_EQ(ReadFileBytes(folder + "/a.tif"), bytes);
        EXPECT_TRUE(prompts.Calls().empty());
        owner.reset();
        // The next round's CutFirstFile opens a window of its own, so this one has to go first.
        // Destroying a frame is put off until events are handled, hence the Pump; the pointer is
        // cleared because the window is gone by then.
        frame->Destroy();
        frame = nullptr;
        guitest::Pump();
    }
}

TEST_F(FileHandlingGuiTest, ACutFileNeverPastedIsBackInItsFolderWhenTheProgramEnds) {
    const std::string bytes = ReadFileBytes(folder + "/a.tif");
    CutFirstFile();
    // Closing with force cannot be refused by a handler. It still sends the close event, so the
    // program goes through its normal end, in which the cut file is put back.
    frame->Close(true);
    frame = nullptr;
    guitest::Pump();
    EXPECT_EQ(ReadFileBytes(folder + "/a.tif"), bytes);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FileHandlingGuiTest, ACutFileACrashLeftBehindIsBackInItsFolderWhenTheProgramStarts) {
    // What a run that ended without closing left: a's copy in a cut's folder, with its record.
    const std::string cut = program.MakeFolder("velcut/cut-Crash1");
    // rename moves the file without copying it, which works only within one file system. All of
    // this is laid out before Open, because the starting program is what has to find it.
    ASSERT_EQ(rename((folder + "/a.tif").c_str(), (cut + "/a.tif").c_str()), 0);
    ASSERT_TRUE(CutRecordWrite(cut, {{"a.tif", folder + "/a.tif", false}}));
    // Taken from the copy in the cut's folder, as a.tif is no longer in its own folder at this
    // point.
    const std::string bytes = ReadFileBytes(cut + "/a.tif");
    Open();
    GoTo(folder);
    EXPECT_EQ(Names(), (Paths{"a.tif", "b.tif", "合計"}));
    EXPECT_EQ(ReadFileBytes(folder + "/a.tif"), bytes);
    EXPECT_FALSE(PathExists(cut));
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FileHandlingGuiTest, ACutFileWithADamagedRecordIsToldOfWithItsPlaceWhenTheProgramStarts) {
    const std::string cut = program.MakeFolder("velcut/cut-Broken1");
    ASSERT_EQ(rename((folder + "/a.tif").c_str(), (cut + "/a.tif").c_str()), 0);
    // The record lies beside the cut's folder, under the same name with ".origin" added. This one
    // breaks off after its first line and one letter, so it does not say where a.tif came from.
    program.Write("velcut/cut-Broken1.origin", "folvio cut record 1\no");
    Open();
    ASSERT_TRUE(guitest::PumpUntil([this] { return !prompts.Calls().empty(); }, 5000));
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text,
              "切り取ったファイルを元のフォルダへ戻せないため、" + cut + "/a.tif に残しています。");
    // With no known origin the file is neither moved nor deleted. It stays where the message says
    // it is, so the person can fetch it by hand.
    EXPECT_TRUE(PathExists(cut + "/a.tif")) << "nothing guessed";
}

}  // namespace

// A paste lists the folder again; what the person had chosen before is no choice among the new
// rows. Rows chosen as a range over most of the list once came back all chosen, the totals row
// with them, so that the next Delete would have taken every file of the folder.
TEST_F(FileHandlingGuiTest, APastedFolderListsItsRowsWithNothingChosenForADelete) {
    ASSERT_TRUE(WriteTiffPages(folder + "/c.tif", Pages{PaperPage(210, 297)}));
    ASSERT_TRUE(WriteTiffPages(folder + "/d.tif", Pages{PaperPage(210, 297)}));
    // Real clicks and keys need an active window, and it takes a window manager to make one
    // active, so this one runs before OpenActive.
    guitest::WindowManager wm;
    ASSERT_TRUE(wm.Running());
    OpenActive();
    GoTo(folder);
    ASSERT_EQ(Names(), (Paths{"a.tif", "b.tif", "c.tif", "d.tif", "合計"}));

    // A click on the first file and a shift-click on the last: the four files, not the totals.
    wxUIActionSimulator sim;
    // Clicks the row with the real mouse, since choosing rows by code would not go through the
    // list's own handling of a shift-click. The fixed 200 ms let the click arrive and be handled.
    const auto clickRow = [&](long row) {
        wxRect rect;
        ASSERT_TRUE(List()->GetItemRect(row, rect));
        sim.MouseMove(List()->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
        guitest::Pump();
        sim.MouseClick();
        guitest::PumpUntil([] { return false; }, 200);
    };
    clickRow(0);
    // Shift stays down across the second click, which makes it extend the choice from row 0 to row
    // 3. Row 4, the totals, is outside the range.
    sim.KeyDown(WXK_SHIFT);
    clickRow(3);
    sim.KeyUp(WXK_SHIFT);
    guitest::PumpUntil([] { return false; }, 200);
    ASSERT_EQ(List()->SelectedRows(), (std::vector<int>{0, 1, 2, 3}));
    sim.Char('c', wxMOD_CONTROL);
    Paths onClipboard;
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return CWxFileClipboard().GetFiles(onClipboard, nullptr) == 0; }, 5000));
    ASSERT_EQ(onClipboard.size(), 4U);

    // The row counts after each paste: 4 files and 4 copies with the totals row make 9, and 4 more
    // copies make 13. A copy stays on the clipboard after a paste, unlike a cut, so the second
    // paste brings the same four files again.
    for (const std::size_t rows : {9U, 13U}) {
        SCOPED_TRACE(rows == 9U ? "first paste" : "second paste");
        sim.Char('v', wxMOD_CONTROL);
        ASSERT_TRUE(
            guitest::PumpUntil([&] { return List()->GetItemCount() == static_cast<int>(rows); }, 10000));
        guitest::PumpUntil([] { return false; }, 200);
        EXPECT_EQ(List()->SelectedRows(), std::vector<int>{}) << "no row chosen, the totals row least of all";
        Paths toDelete;
        // With no file chosen GetSelectedFiles returns something other than 0 and leaves the list
        // empty. The delete command is disabled as well, so both ways to a deletion are checked.
        EXPECT_NE(frame->GetSelectedFiles(toDelete), 0);
        EXPECT_EQ(toDelete, Paths{}) << "a Delete now deletes nothing";
        EXPECT_FALSE(Enabled(ID_EDIT_CLEAR));
    }
    EXPECT_TRUE(prompts.Calls().empty());
}
