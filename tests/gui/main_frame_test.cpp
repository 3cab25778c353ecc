/*
 * Runs the whole main window on temporary folders and checks what it shows, what its panes pass to
 * each other and what it leaves on disk. The fixture supplies a program folder for settings, forms
 * and address history, and a HOME that becomes the root of the tree. A test writes its files
 * first, opens the frame, acts through commands or child controls, and usually pumps the event
 * loop before it looks. Prompts are recorded, so their texts, flags and number can be compared.
 * Where the settings file changes on disk, IniForget makes the next read start from the file.
 */
#include "shell/frame/main_frame.h"

#include "core/forms/paper_form.h"
#include "display/window_messages.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/controls/pane_caption_wnd.h"
#include "shell/status/list_progress_dlg.h"
#include "shell/status/progress_status_bar.h"
#include "shell/tree/folder_tree_ctrl.h"
#include "shell/views/left_view.h"
#include "shell/views/main_view.h"
#include "tests/gui/gui_support.h"
#include "tests/support/junk_bytes.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/utf16_bytes.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The frame pointer is raw and the window deletes itself after a close, so frame and destroyed
// must be kept in step. A test that lets the window go without CloseFrame has to set frame to null
// itself, or TearDown would call Destroy on a deleted object.
class MainFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }

    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        // This must come before the frame is built, because the folder tree takes its root from
        // HOME.
        homeEnv = std::make_unique<ScopedEnv>("HOME", home.path().c_str());
    }

    void TearDown() override {
        if (frame != nullptr) {
            // Destroy sends no close event, so the work done on a close does not run here. The
            // deletion itself happens in the event loop, which is why a pump follows while the
            // temporary folders still exist.
            frame->Destroy();
            frame = nullptr;
        }
        guitest::Pump();
    }

    CMainFrame* Open() {
        frame = new CMainFrame(false);
        // Reset here because some tests open and close several windows in a loop.
        destroyed = false;
        // The destroy event travels up from child windows too, so without the comparison a child's
        // end would count as the frame's. The pointer is captured by value, since the member may
        // be null or replaced by then.
        frame->Bind(wxEVT_DESTROY, [this, f = frame](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == f) {
                destroyed = true;
            }
            e.Skip();
        });
        frame->InitialUpdate();
        frame->Show();
        guitest::Pump();
        return frame;
    }

    // Closes the frame as the user would; true when it went.
    bool CloseFrame() {
        // A close can be refused or put off, for instance during a listing. The frame then stays
        // set and usable. The flag is read only after the pump, because that is where the window
        // is really deleted.
        frame->Close();
        guitest::Pump();
        if (destroyed) {
            frame = nullptr;
        }
        return destroyed;
    }

    CFolderTreeCtrl* Tree() const { return frame->LeftView()->Tree(); }

    // The window started on a settings file of these bytes, which place it at 150,100 700x540,
    // comes up there and is closed; saved is what the close wrote back.
    void StartAndCloseOn(const std::string& bytes, std::string& saved) {
        // The ASSERT macros return from the function, so it must be void and hands its result out
        // by reference. They do not stop the caller, which therefore wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        const std::string ini = program.File("gui_tests.ini");
        program.Write("gui_tests.ini", bytes);
        // Needed before the start so that the new bytes are read and not values kept from an
        // earlier round, and again after the close so that the caller's reads see the saved file.
        IniForget(ini);
        Open();
        // Placement by the window system takes its own time, so the rectangle is waited for. The
        // file holds edges: 850 - 150 gives the width 700, and 640 - 100 the height 540.
        ASSERT_TRUE(guitest::PumpUntil([&] { return frame->GetRect() == wxRect(150, 100, 700, 540); }))
            << frame->GetRect().x << "," << frame->GetRect().y << " " << frame->GetRect().width << "x"
            << frame->GetRect().height;
        ASSERT_TRUE(CloseFrame());
        IniForget(ini);
        saved = ReadFileBytes(ini);
    }

    TempProgramFolder program;
    TempDir home{"folvio-home-"};
    // Declared after home and so destroyed before it: HOME stops pointing at the folder before the
    // folder is removed.
    std::unique_ptr<ScopedEnv> homeEnv;
    CScopedPromptRecorder prompts;
    CMainFrame* frame = nullptr;
    bool destroyed = false;
};

TEST_F(MainFrameTest, WindowComesUpWithItsPanes) {
    Open();
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Folvio Standard");

    // A value of -1 stands for a separator. Tools are compared by position, so one that is added,
    // removed or moved fails here; the count is asserted first to keep GetToolByPos in range.
    const int expectedTools[] = {ID_FILE_SAVE_FILELIST,
                                 ID_FILE_SAVE_PAGELIST,
                                 -1,
                                 ID_VIEW_FILELIST,
                                 ID_VIEW_FILETHUMBS,
                                 ID_VIEW_WHOLEFILE,
                                 -1,
                                 ID_VIEW_PAGELIST,
                                 ID_VIEW_PAGETHUMBS,
                                 ID_VIEW_WHOLEPAGE,
                                 -1,
                                 ID_PAGE_FIRST,
                                 ID_PAGE_PREV,
                                 ID_PAGE_NEXT,
                                 ID_PAGE_LAST,
                                 -1,
                                 ID_ZOOM_IN,
                                 ID_ZOOM_OUT};
    wxToolBar* tools = frame->ToolBar();
    ASSERT_EQ(tools->GetToolsCount(), std::size(expectedTools));
    for (size_t i = 0; i < std::size(expectedTools); ++i) {
        SCOPED_TRACE(i);
        const wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(i));
        if (expectedTools[i] < 0) {
            EXPECT_TRUE(tool->IsSeparator());
        } else {
            // The toolbar holds wx ids. CommandOfWxId turns one back into the command number used
            // in the table, and WxCommandId goes the other way.
            EXPECT_EQ(CommandOfWxId(tool->GetId()), expectedTools[i]);
        }
    }
    // Nothing is listed yet: only the file list command is enabled.
    guitest::Pump();
    EXPECT_TRUE(tools->GetToolEnabled(WxCommandId(ID_VIEW_FILELIST)));
    EXPECT_FALSE(tools->GetToolEnabled(WxCommandId(ID_VIEW_WHOLEPAGE)));
    EXPECT_FALSE(tools->GetToolEnabled(WxCommandId(ID_ZOOM_IN)));

    CProgressStatusBar* status = frame->ProgressBar();
    ASSERT_EQ(status->GetFieldsCount(), 3);
    // A negative width makes a wx status field variable: pane 0 takes the space that the two fixed
    // panes leave.
    EXPECT_EQ(status->GetStatusWidth(0), -1);
    EXPECT_GE(status->GetStatusWidth(1), 96);
    EXPECT_GT(status->GetStatusWidth(2), 150) << "wide enough for the size, resolution and colour text";

    wxMenuBar* menus = frame->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    ASSERT_NE(menus->FindItem(WxCommandId(ID_CLEAR_ADDRESS_HISTORY)), nullptr);
    EXPECT_EQ(menus->FindItem(WxCommandId(ID_CLEAR_ADDRESS_HISTORY))->GetItemLabel().utf8_string(),
              "ｱﾄﾞﾚｽ履歴のｸﾘｱ(&C)");
    EXPECT_NE(menus->FindItem(WxCommandId(ID_APP_ABOUT)), nullptr);
    EXPECT_TRUE(frame->AddressCombo()->IsShown());
    EXPECT_EQ(frame->LeftView()->Caption()->GetText().utf8_string(), " フォルダ");
    // The first update shows the file list, with nothing listed yet.
    EXPECT_EQ(frame->MainView()->Caption()->GetText().utf8_string(), "0 個のファイル");
    // The left pane's width when no settings give one.
    EXPECT_EQ(frame->Splitter()->GetSashPosition(), 160);

    // The desktop is the home folder, with "/" as its first child; no folder selected.
    const wxTreeItemId root = Tree()->GetRootItem();
    ASSERT_TRUE(root.IsOk());
    std::string rootPath;
    Tree()->GetItemPath(root, rootPath);
    EXPECT_EQ(rootPath, home.path());
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = Tree()->GetFirstChild(root, cookie);
    ASSERT_TRUE(first.IsOk());
    EXPECT_EQ(Tree()->GetItemText(first), "/");
    EXPECT_EQ(frame->MainView()->FolderLoads(), 0);
    EXPECT_EQ(frame->CurrentFolder(), "");
}

TEST_F(MainFrameTest, PlacementIsReadAtStartAndSavedOnClose) {
    const std::string ini = program.File("gui_tests.ini");
    ASSERT_EQ(frame, nullptr);
    {
        // A stored window and a left pane below 20 pixels, which starts at 160.
        CAppUtil util;
        // Makes sure that the file written below is the one the program reads; otherwise the rest
        // of the test would only see defaults.
        ASSERT_EQ(util.m_settingsFile, ini);
    }
    program.Write("gui_tests.ini",
                  "[WINDOW]\nnLeft=150\nnTop=100\nnRight=850\nnBottom=640\nnPaneLeft=19\nnShowLeft=0\n");
    IniForget(ini);
    Open();
    ASSERT_TRUE(guitest::PumpUntil([&] { return frame->GetRect() == wxRect(150, 100, 700, 540); }))
        << frame->GetRect().x << "," << frame->GetRect().y << " " << frame->GetRect().width << "x"
        << frame->GetRect().height;
    EXPECT_EQ(frame->Splitter()->GetSashPosition(), 160);
    // The user moves and resizes the window and drags the splitter.
    frame->SetSize(180, 90, 720, 550);
    // The close stores the placement the frame has at that moment, so the new rectangle must have
    // arrived before closing.
    ASSERT_TRUE(guitest::PumpUntil([&] { return frame->GetRect() == wxRect(180, 90, 720, 550); }));
    frame->Splitter()->SetSashPosition(230);
    ASSERT_TRUE(CloseFrame());

    IniForget(ini);
    EXPECT_EQ(IniGetInt("WINDOW", "nShowMax", -1, ini), 0);
    EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -1, ini), 180);
    EXPECT_EQ(IniGetInt("WINDOW", "nTop", -1, ini), 90);
    // Right and bottom are stored as edges, not sizes: 180 + 720 = 900 and 90 + 550 = 640.
    EXPECT_EQ(IniGetInt("WINDOW", "nRight", -1, ini), 900);
    EXPECT_EQ(IniGetInt("WINDOW", "nBottom", -1, ini), 640);
    EXPECT_EQ(IniGetInt("WINDOW", "nPaneLeft", -1, ini), 230);
    EXPECT_EQ(IniGetInt("WINDOW", "nShowLeft", -1, ini), 0) << "written back unchanged";
    // The file had no such section; the close adds it with the values in use.
    EXPECT_EQ(IniGetInt("IMAGEOPT", "nViewNo", -1, ini), 0);
    EXPECT_EQ(IniGetInt("IMAGEOPT", "nViewWin", -1, ini), 4);
    EXPECT_EQ(IniGetInt("IMAGEOPT", "nPageSize", -1, ini), 0);
}

// Settings that an editor saved as UTF-16 with its mark ("Unicode") are the person's: the window
// starts where they say, and the close writes them back in UTF-8 with every other key kept.
TEST_F(MainFrameTest, SettingsSavedAsUtf16AreUsedAndKept) {
    const std::string ini = program.File("gui_tests.ini");
    const std::string text =
        "[WINDOW]\r\nnLeft=150\r\nnTop=100\r\nnRight=850\r\nnBottom=640\r\n[sets]\r\nszPathViewer=/opt/"
        "view\r\n";
    // The mark for little-endian comes first, then each character followed by a zero byte, so '['
    // becomes 5B 00. This simple widening is right only because the text is pure ASCII.
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    std::string saved;
    ASSERT_NO_FATAL_FAILURE(StartAndCloseOn(utf16, saved));
    // Line ends of CR LF come back as LF, and no mark of any kind stands in front of the first
    // section.
    EXPECT_TRUE(saved.starts_with("[WINDOW]\nnLeft=150\nnTop=100\nnRight=850\nnBottom=640\n")) << saved;
    EXPECT_EQ(IniGetString("sets", "szPathViewer", "", ini), "/opt/view");
    EXPECT_NE(IniGetInt("WINDOW", "nPaneLeft", -1, ini), -1) << "and the close's own keys";
}

// Settings saved as UTF-16 with one flaw in them (an odd byte at the end, a NUL character, a
// surrogate without its pair) are the person's all the same: the window starts where they say,
// and the close writes every section and key back, the person's own section too, never the
// defaults in their place.
TEST_F(MainFrameTest, SettingsSavedAsUtf16WithAFlawAreUsedAndKept) {
    const std::string ini = program.File("gui_tests.ini");
    const std::u16string text =
        u"[WINDOW]\r\nnLeft=150\r\nnTop=100\r\nnRight=850\r\nnBottom=640\r\n[sets]\r\nszPathViewer=/opt/"
        u"view\r\n[Mine]\r\nszNote=\u8CC7\u6599\r\n";
    // Built from a count, because a literal holding only a NUL would be taken as an empty string.
    const std::u16string nul(1, u'\0');
    struct Case {
        std::string bytes;
        const char* why;
    };
    // The third case cuts off the final line end, adds the lone surrogate and puts the line end
    // back, so the flaw sits directly behind the value of szNote. That value is still expected
    // without any trace of it.
    const Case cases[] = {
        {Utf16Bytes(text, true) + "\x0A", "little-endian, an odd byte at the end"},
        {Utf16Bytes(nul + text + nul, false), "big-endian, NUL characters"},
        {Utf16Bytes(text.substr(0, text.size() - 2) + u"\xD800\r\n", true),
         "a high surrogate alone at the end of a value"},
        {Utf16Bytes(u"\xDC00" + text, false), "a low surrogate alone in front of the first section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string saved;
        ASSERT_NO_FATAL_FAILURE(StartAndCloseOn(c.bytes, saved));
        // Looked for anywhere and not only at the start, since some of the flaws stand in front of
        // the first section.
        EXPECT_NE(saved.find("[WINDOW]\nnLeft=150\nnTop=100\nnRight=850\nnBottom=640\n"), std::string::npos)
            << saved;
        EXPECT_EQ(saved.find('\0'), std::string::npos) << "saved back in UTF-8";
        EXPECT_EQ(IniGetString("sets", "szPathViewer", "", ini), "/opt/view");
        // These are the UTF-8 bytes of the two characters U+8CC7 and U+6599 in the text above, so
        // the value was converted and not copied.
        EXPECT_EQ(IniGetString("Mine", "szNote", "", ini), "\xE8\xB3\x87\xE6\x96\x99")
            << "the person's own section";
        EXPECT_NE(IniGetInt("WINDOW", "nPaneLeft", -1, ini), -1) << "and the close's own keys";
    }
}

// A save killed mid-way (kill -9, a crash) leaves a temporary file beside the settings or the
// forms; the next start removes it, and nothing the person keeps there.
TEST_F(MainFrameTest, AStartRemovesWhatAKilledSaveLeftAndNothingElse) {
    // A child that ends at once supplies the number of a process that really existed and is over.
    // _exit keeps it from running the exit handlers and flushing the buffers it inherited from the
    // test program.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // Until it is waited for, an ended child remains as a zombie and its number still counts as a
    // living process.
    waitpid(child, nullptr, 0);
    const std::string ended = std::to_string(child);
    program.Write("gui_tests.ini", "[WINDOW]\nnLeft=150\n");
    program.Write("velForm.ini", "[USERFORM]\n;\n");
    IniForget(program.File("gui_tests.ini"));
    // The names follow one pattern: a dot, the name of the file being saved, the process number, a
    // counter and .tmp.
    const std::vector<std::string> left = {
        ".gui_tests.ini." + ended + ".1.tmp", ".velForm.ini." + ended + ".2.tmp",
        ".velLayout.ini." + ended + ".3.tmp", ".ComboAddr.txt." + ended + ".4.tmp"};
    // Each of these misses the pattern in one way: no numbers, no leading dot, or something after
    // .tmp. They must survive with their content.
    const std::vector<std::string> persons = {".gui_tests.ini.old.tmp", "gui_tests.ini." + ended + ".1.tmp",
                                              ".gui_tests.ini." + ended + ".1.tmp.txt"};
    for (const std::string& name : left) program.Write(name, "[WINDOW]\nnLeft=");
    for (const std::string& name : persons) program.Write(name, "mine");
    Open();
    for (const std::string& name : left) EXPECT_FALSE(PathExists(program.File(name))) << name;
    for (const std::string& name : persons) EXPECT_EQ(ReadFileBytes(program.File(name)), "mine") << name;
    // The leftover broke off after "nLeft=", so 150 shows that the real settings were read and not
    // the half-written copy.
    EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -1, program.File("gui_tests.ini")), 150);
}

TEST_F(MainFrameTest, SettingsThatCannotBeSavedAreToldOnceAtClose) {
    using namespace std::string_literals;
    const std::string ini = program.File("gui_tests.ini");
    struct Case {
        std::string bytes;
        mode_t mode;
        size_t messages;
        int reason;  // errno whose text the message gives
        const char* why;
    };
    // Settings over the megabyte the INI layer takes: read as the defaults, never written.
    std::string big = "[WINDOW]\nnLeft=150\n";
    // The loop goes on while the size is at most 1048576 bytes, so the text ends above the limit
    // by no more than one padding line.
    while (big.size() <= (1U << 20))
        big += "; padding line to make the file larger than the INI layer takes\n";
    // The s suffix keeps the whole length of a literal. Without it the UTF-16 cases would end at
    // their first zero byte, leaving only the mark and a bracket of the fourth one.
    const Case cases[] = {
        {"[WINDOW]\nnLeft=150\n"s, 0644, 0, 0, "a writable file: saved, nothing to tell"},
        {big, 0644, 1, EFBIG, "a file over 1 MB that holds sections"},
        {"[WINDOW]\nnLeft=150\nnTop=100\nnRight=850\nnBottom=640\n"s, 0444, 1, EACCES, "a read-only file"},
        {"\xFF\xFE[\0W\0I\0N\0D\0O\0W\0]\0"s, 0644, 0, 0,
         "a file saved as UTF-16 with its mark: read, and saved back in UTF-8"},
        {"\xFF\xFE\x00\xDC[\0W\0I\0N\0D\0O\0W\0]\0"s, 0644, 0, 0,
         "UTF-16 with a lone surrogate in front of its section: the section read, saved back in UTF-8"},
        {"\xFF\xFE\x00\xDCW\0I\0N\0D\0O\0W\0"s, 0644, 0, 0,
         "a UTF-16 mark before a flaw and no section: no settings of ours, replaced by them"},
        {JunkBytes(1 << 20), 0644, 0, 0, "a megabyte of random bytes: replaced as well"},
        {JunkBytes(3 << 20), 0644, 0, 0,
         "three megabytes of random bytes: too large to be settings, replaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        program.Write("gui_tests.ini", c.bytes);
        ASSERT_EQ(chmod(ini.c_str(), c.mode), 0);
        // All cases use the same path, so what the previous round left in memory has to go before
        // the next window starts.
        IniForget(ini);
        prompts.Clear();
        Open();
        ASSERT_TRUE(CloseFrame());
        // Asserted, not merely expected, because the branch for failures reads the first call.
        ASSERT_EQ(prompts.Calls().size(), c.messages);
        IniForget(ini);
        if (c.messages == 0) {
            const std::string saved = ReadFileBytes(ini);
            EXPECT_NE(saved, c.bytes) << "the window's keys were added";
            EXPECT_TRUE(saved.starts_with("[")) << "a clean settings file, nothing of the junk";
            EXPECT_EQ(saved.find('\0'), std::string::npos);
            EXPECT_NE(IniGetInt("WINDOW", "nRight", -1, ini), -1);
        } else {
            EXPECT_EQ(prompts.Calls()[0].text,
                      "保存が失敗しました。\n" + ini + ": " + std::strerror(c.reason))
                << "the text, then the file and the reason on a line below";
            EXPECT_EQ(prompts.Calls()[0].flags & kPromptIconMask, unsigned{kPromptIconStop});
            EXPECT_EQ(ReadFileBytes(ini), c.bytes) << "the user's file, byte for byte";
        }
        // The next round and the removal of the folder should find a writable file again.
        ASSERT_EQ(chmod(ini.c_str(), 0644), 0);
    }
}

// A prompt whose box, while it is up, sees the window asked to close again, as SIGTERM from a
// logout or a second click on the close button would.
class CClosingAgainPrompt : public CScopedPromptRecorder {
public:
    // The call is recorded first. Then, while the first close is still waiting for its answer, the
    // window is asked to close again. The pump would carry out a deletion if that second close
    // were accepted, so the flag copied after it tells whether the window went too early.
    int Show(const std::string& text, const std::string& caption, unsigned flags) override {
        const int answer = CScopedPromptRecorder::Show(text, caption, flags);
        if (window != nullptr) {
            secondClose = window->Close() ? 1 : 0;
            guitest::Pump();
            goneWhileShown = *destroyed;
        }
        return answer;
    }
    // While this is null the class only records. The test sets it once the window is open and
    // clears it after the checks.
    wxWindow* window = nullptr;
    // Points at the fixture's flag. It is read without a test for null, so it must be set whenever
    // window is.
    const bool* destroyed = nullptr;
    // Close returns false when it is vetoed: 0 means refused, 1 accepted, and -1 that no second
    // close was tried.
    int secondClose = -1;
    bool goneWhileShown = false;
};

TEST_F(MainFrameTest, ASecondCloseWhileTheFirstIsTellingItsFailureWaitsForIt) {
    const std::string ini = program.File("gui_tests.ini");
    program.Write("gui_tests.ini", "[WINDOW]\nnLeft=150\n");
    ASSERT_EQ(chmod(ini.c_str(), 0444), 0);
    IniForget(ini);
    CClosingAgainPrompt again;
    Open();
    again.window = frame;
    again.destroyed = &destroyed;
    // Returns only after the message has been answered, so the second close has already been tried
    // inside this call.
    frame->Close();
    ASSERT_EQ(again.Calls().size(), 1u) << "one message: the second close saved nothing again";
    EXPECT_TRUE(again.Calls()[0].text.starts_with("保存が失敗しました。\n"));
    EXPECT_EQ(again.secondClose, 0) << "refused while the first close runs";
    EXPECT_FALSE(again.goneWhileShown) << "the window outlives the box that the first close shows";
    again.window = nullptr;
    guitest::Pump();
    EXPECT_TRUE(destroyed) << "the first close ends it";
    frame = nullptr;
    ASSERT_EQ(chmod(ini.c_str(), 0644), 0);
    IniForget(ini);
}

// A folder of TIFF files the user may not read, typed or picked in the tree: the person is
// told it cannot be read and why, not shown an empty folder without a word.
TEST_F(MainFrameTest, UnreadableFolderIsToldFromTheAddressBarAndTheTree) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    const std::string folder = CanonicalPath(home.MakeFolder("locked"));
    home.Write("locked/a.tif", "II*\0");
    // The mode is taken away after the file is in place and given back at the end, so that the
    // temporary folder can be cleared.
    ASSERT_EQ(chmod(folder.c_str(), 0), 0);
    const std::string told = folder + " を読み込めません。\n" + std::strerror(EACCES);
    Open();
    frame->AddressCombo()->SetValue(wxString::FromUTF8(folder.c_str()));
    frame->OnAddressEnter();
    guitest::Pump();
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, told);
    prompts.Clear();
    // The address bar has already led to the locked folder. Going to a readable one in between
    // makes the next choice a real change of selection.
    ASSERT_EQ(Tree()->SelectPath(home.path()), 0);
    guitest::Pump();
    EXPECT_TRUE(prompts.Calls().empty()) << "a readable folder: nothing to tell";
    ASSERT_EQ(Tree()->SelectPath(folder), 0);
    guitest::Pump();
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, told);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
}

TEST_F(MainFrameTest, FolderChosenInTheTreeReachesTheMainViewAndTheHistory) {
    home.MakeFolder("scans/box 1");
    home.MakeFolder("scans/box 2");
    Open();
    // The tree is given the plain path, but results are compared with the canonical one. The two
    // differ when the temporary folder is reached through a symbolic link.
    const std::string target = CanonicalPath(home.path() + "/scans/box 2");
    ASSERT_EQ(Tree()->SelectPath(home.path() + "/scans/box 2"), 0);
    guitest::Pump();
    // The folders above the target are opened on the way without being loaded themselves: one
    // choice, one load.
    EXPECT_EQ(frame->MainView()->FolderLoads(), 1);
    EXPECT_EQ(frame->MainView()->CurrentFolder(), target);
    EXPECT_EQ(frame->MainView()->LastRecord().valid, 1);
    EXPECT_EQ(frame->CurrentFolder(), target);
    ASSERT_GE(frame->AddressCombo()->GetCount(), 1u);
    EXPECT_EQ(frame->AddressCombo()->GetString(0).utf8_string(), target);
    // The history is on disk while the window is still open, one path to a line.
    EXPECT_EQ(ReadFileBytes(program.File("ComboAddr.txt")), target + "\r\n");

    // The left view is the sender of HINT_FOLDERSELECTED: it never hears its own hint, and the
    // tree's parent folder was read once (expanded) on the way.
    EXPECT_EQ(frame->LeftView()->LastRecord().path, target);
}

TEST_F(MainFrameTest, RefreshHintsGoThroughTheTreeToTheMainView) {
    home.MakeFolder("scans/box");
    Open();
    ASSERT_EQ(Tree()->SelectPath(home.path() + "/scans"), 0);
    // No pump comes before this check: the hint travels from the tree to the main view within
    // SelectPath.
    ASSERT_EQ(frame->MainView()->FolderLoads(), 1);
    // Created after the tree has read its parent, so only a fresh read can find it.
    home.MakeFolder("scans/new box");

    // "最新の情報に更新": the tree reads the folder again and the main view lists it again.
    frame->NotifyViews(HINT_TREE_REFRESH);
    EXPECT_EQ(frame->MainView()->FolderLoads(), 2);
    EXPECT_EQ(frame->MainView()->CurrentFolder(), CanonicalPath(home.path() + "/scans"));
    EXPECT_TRUE(
        Tree()->FindChild(Tree()->GetSelection(), CanonicalPath(home.path() + "/scans/new box")).IsOk());

    // A reload hint lists the folder again in place: no new folder choice.
    frame->NotifyViews(HINT_RELOAD);
    // The counter follows folder choices, so it stays at 2.
    EXPECT_EQ(frame->MainView()->FolderLoads(), 2);
    EXPECT_EQ(frame->MainView()->LastRecord().path, CanonicalPath(home.path() + "/scans"));
}

TEST_F(MainFrameTest, AddressEnterGoesToExistingFoldersAndRefusesOthers) {
    const std::string folder = home.MakeFolder("文書/2024");
    const std::string file = home.Write("a.tif", "x");
    Open();
    struct Case {
        std::string text;
        bool listed;
        // The part of the message that follows the typed text.
        const char* told;
        const char* why;
    };
    // Repeated slashes at the end still name the same folder, so the long text cut to the length
    // of a path would be found and listed. That is why it must be refused as a whole. The existing
    // folder comes last, after every refusal has been tried with no folder open.
    const Case cases[] = {
        {home.path() + "/missing", false, " は存在しません。", "missing folder"},
        {file, false, " はフォルダではありません。", "a file is there, but is not a folder"},
        {folder + std::string(4100, '/'), false, " は存在しません。",
         "longer than a path: refused, never cut"},
        {"", false, "", "nothing typed"},
        {folder, true, "", "existing folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        prompts.Clear();
        // The counter runs on through the cases, so each one compares with its value just before.
        const int loads = frame->MainView()->FolderLoads();
        frame->AddressCombo()->SetValue(wxString::FromUTF8(c.text.c_str()));
        frame->OnAddressEnter();
        guitest::Pump();
        if (c.listed) {
            EXPECT_TRUE(prompts.Calls().empty());
            EXPECT_EQ(frame->MainView()->FolderLoads(), loads + 1);
            EXPECT_EQ(frame->CurrentFolder(), CanonicalPath(folder));
        } else {
            EXPECT_EQ(frame->MainView()->FolderLoads(), loads);
            // An empty address is ignored without a message.
            if (!c.text.empty()) {
                ASSERT_EQ(prompts.Calls().size(), 1u);
                EXPECT_EQ(prompts.Calls()[0].text, c.text + c.told);
            } else {
                EXPECT_TRUE(prompts.Calls().empty());
            }
        }
    }
}

TEST_F(MainFrameTest, ChoosingADeletedHistoryEntryRemovesItAndReselectsTheCurrentFolder) {
    const std::string current = CanonicalPath(home.MakeFolder("data/a"));
    // data/a is the beginning of data/ab, so a search that compares only beginnings could land on
    // the sibling.
    const std::string sibling = CanonicalPath(home.MakeFolder("data/ab"));
    const std::string gone = home.path() + "/data/gone";
    program.Write("ComboAddr.txt", sibling + "\r\n" + gone + "\r\n" + current + "\r\n");
    Open();
    wxComboBox* combo = frame->AddressCombo();
    ASSERT_EQ(combo->GetCount(), 3u);
    frame->AddressCombo()->SetValue(wxString::FromUTF8(current.c_str()));
    frame->OnAddressEnter();
    guitest::Pump();
    ASSERT_EQ(frame->CurrentFolder(), current);
    // The current folder moved to the top: current, sibling, gone.
    ASSERT_EQ(guitest::ItemTexts(combo), (std::vector<std::string>{current, sibling, gone}));

    prompts.Clear();
    // In wx, SetSelection sends no event, so the choice is carried out by calling GoToAddress
    // directly.
    combo->SetSelection(2);
    EXPECT_EQ(frame->GoToAddress(1), -1);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, gone + " は存在しません。");
    EXPECT_EQ(guitest::ItemTexts(combo), (std::vector<std::string>{current, sibling}));
    EXPECT_EQ(combo->GetSelection(), 0) << "the current folder, not the entry it is a prefix of";
    // The entry has to leave the saved history as well, or the next start would offer it again.
    EXPECT_EQ(ReadFileBytes(program.File("ComboAddr.txt")).find(gone), std::string::npos);

    // Choosing an existing entry lists it.
    combo->SetSelection(1);
    EXPECT_EQ(frame->GoToAddress(1), 0);
    guitest::Pump();
    EXPECT_EQ(frame->CurrentFolder(), sibling);
}

TEST_F(MainFrameTest, ClearingTheHistoryAsksFirst) {
    const std::string folder = CanonicalPath(home.MakeFolder("x"));
    program.Write("ComboAddr.txt", folder + "\r\n");
    Open();
    // The answer has to be waiting before the command runs, because the recorder returns it from
    // within the prompt.
    prompts.QueueAnswer(kAnswerNo);
    frame->OnClearAddressHistory();
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "アドレスの履歴を消去しますか？");
    EXPECT_EQ(prompts.Calls()[0].flags & kPromptButtonMask, kPromptYesNo);
    EXPECT_EQ(frame->AddressCombo()->GetCount(), 1u);

    prompts.QueueAnswer(kAnswerYes);
    frame->OnClearAddressHistory();
    EXPECT_EQ(frame->AddressCombo()->GetCount(), 0u);
    EXPECT_EQ(ReadFileBytes(program.File("ComboAddr.txt")), "");
    struct stat st {};
    // ReadFileBytes gives an empty string here for a file that is not there, so stat is needed to
    // show that it was removed and not just emptied.
    EXPECT_NE(stat(program.File("ComboAddr.txt").c_str(), &st), 0);
}

TEST_F(MainFrameTest, CloseDuringALongOperationWaitsForItsEnd) {
    Open();
    frame->BeginFileListProgress();
    CListProgressDlg* dialog = frame->ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsShown()) << "hidden until a folder passes 1000 files";
    EXPECT_EQ(dialog->Line2().utf8_string(), "準備中...");

    EXPECT_FALSE(CloseFrame()) << "windows must not go while the listing dispatches events";
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->ClosePending());
    EXPECT_TRUE(dialog->Cancelled()) << "the listing is asked to stop";
    // Step returns 0 once the operation is cancelled and 1 otherwise. This is how a running
    // listing learns of the close: through the result of its next step.
    EXPECT_EQ(dialog->Step("/x/a.tif"), 0);

    // The end of the operation carries out the close that was put off. The window then goes in the
    // event loop, so its end is waited for.
    frame->EndFileListProgress();
    EXPECT_TRUE(guitest::PumpUntil([&] { return destroyed; }));
    frame = nullptr;
    IniForget(program.File("gui_tests.ini"));
    EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -1, program.File("gui_tests.ini")), 132)
        << "saved on the delayed close";
}

TEST_F(MainFrameTest, ProgressDialogCancelOnlyOnceSteppingStarted) {
    Open();
    frame->BeginFileListProgress();
    CListProgressDlg* dialog = frame->ProgressDialog();
    dialog->SetKind(1, "/scans");
    dialog->Show();
    dialog->EnableCancel(false);
    // An event handed straight to the handler arrives even when the button is disabled, which a
    // mouse click would not. The dialog itself has to ignore it.
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    dialog->CancelButton()->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(dialog->Cancelled()) << "a disabled cancel has no effect";

    dialog->StartProgress(1500);
    dialog->EnableCancel(true);
    EXPECT_TRUE(dialog->Gauge()->IsShown());
    // The root given to SetKind is taken off the front, so "/scans/box/1.tif" under "/scans" shows
    // as "box/1.tif".
    EXPECT_EQ(dialog->Step("/scans/box/1.tif"), 1);
    EXPECT_EQ(dialog->Line1().utf8_string(), "ﾌｧｲﾙ数：1 / 1500");
    EXPECT_EQ(dialog->Line2().utf8_string(), "box/1.tif");
    dialog->CancelButton()->GetEventHandler()->ProcessEvent(click);
    // The step after a cancel still updates the text, although its result says stop.
    EXPECT_EQ(dialog->Step("/elsewhere/2.tif"), 0);
    EXPECT_EQ(dialog->Line2().utf8_string(), "/elsewhere/2.tif") << "outside the root: shown whole";
    frame->EndFileListProgress();
    // The dialog no longer belongs to the frame, so the local pointer must not be used after this.
    EXPECT_EQ(frame->ProgressDialog(), nullptr);
}

TEST_F(MainFrameTest, ScanOfMoreThan1000FilesShowsTheProgressDialog) {
    Open();
    frame->BeginFileListProgress();
    CListProgressDlg* dialog = frame->ProgressDialog();
    // The number of files decides where progress appears: 1001 brings up the dialog, while 1000,
    // further down, leaves it hidden and uses the status bar. The call must come before
    // OnProgressBegin, which is what enables the cancel button.
    frame->OnScanStatus(kScanStatusFileScanEnd, "", "", 1001, "/scans/アーカイブ");
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle().utf8_string(), "/scans/アーカイブ");
    EXPECT_EQ(dialog->Line1().utf8_string(), "/scans/アーカイブ");
    EXPECT_EQ(dialog->Line2().utf8_string(), "ﾌｧｲﾙ取得中");
    // IsThisEnabled asks for the button's own state, whatever its parent windows are.
    EXPECT_FALSE(dialog->CancelButton()->IsThisEnabled());

    frame->OnProgressBegin(1001);
    EXPECT_TRUE(dialog->CancelButton()->IsThisEnabled());
    EXPECT_TRUE(dialog->Gauge()->IsShown());
    EXPECT_FALSE(frame->ProgressBar()->Gauge()->IsShown()) << "the dialog carries the progress";
    // False goes with a listing that nobody cancelled, the reverse of the dialog's Step, which
    // returns 1 in that case.
    EXPECT_FALSE(frame->OnProgressStep(1, "/scans/アーカイブ/a&b.tif", "/scans/アーカイブ"));
    EXPECT_EQ(dialog->Line2().utf8_string(), "a&b.tif") << "an ampersand is shown as it is";
    frame->OnProgressEnd();
    frame->EndFileListProgress();
    EXPECT_EQ(frame->ProgressDialog(), nullptr);
    EXPECT_FALSE(frame->IsBusy());

    // 1000 files: the status bar.
    frame->BeginFileListProgress();
    frame->OnScanStatus(kScanStatusFileScanEnd, "", "", 1000, "/scans");
    EXPECT_FALSE(frame->ProgressDialog()->IsShown());
    frame->OnProgressBegin(1000);
    EXPECT_TRUE(frame->ProgressBar()->Gauge()->IsShown());
    frame->OnProgressStep(1, "/scans/x/1.tif", "/scans");
    EXPECT_EQ(frame->PaneText(0), "x/1.tif");
    EXPECT_EQ(frame->PaneText(1), "1 / 1000");
    // The progress end hides the gauge; the path in pane 0 is checked as gone once
    // EndFileListProgress has run.
    frame->OnProgressEnd();
    EXPECT_FALSE(frame->ProgressBar()->Gauge()->IsShown());
    frame->EndFileListProgress();
    EXPECT_EQ(frame->PaneText(0), "");
}

// The panes are painted with the bar's real font, beside the size grip of a window that is
// not maximised: the page number and the zoom show whole.
TEST_F(MainFrameTest, StatusPanesShowTheirLongestTextsWhole) {
    Open();
    PaperForm tabloid;
    tabloid.name = "タブロイド";
    std::string name = "/scans/";
    // A hundred wide characters make the path far too long for pane 0, so that pane has to be
    // shortened.
    for (int i = 0; i < 100; ++i) name += "控";
    name += ".tif";
    // The record keeps bare pointers to name and tabloid, so both must live, and name must not
    // change, for as long as it is used.
    PageRecord page;
    page.path = name.c_str();
    // Counted from 0, so the last of 150 pages is 149 and shows as 150.
    page.pageNumber = 149;
    page.pagesInFile = 150;
    page.width = 11200;  // 280 x 432 mm at 1016 dpi
    page.height = 17280;
    // In TIFF, unit 2 is the inch. 1016 pixels to 25.4 mm are 40 to the millimetre, which makes
    // 280 x 40 = 11200 and 432 x 40 = 17280.
    page.resUnit = 2;
    page.xRes = 1016.0;
    page.yRes = 1016.0;
    page.bitsPerPixel = 24;
    page.paperForm = &tabloid;
    struct Case {
        int mode;
        double zoom;
        const char* pane1;
        const char* why;
    };
    // The zoom is a factor: 0.263 is 26.3 % and 64.0 is 6400 %.
    const Case cases[] = {
        {DISPLAY_WHOLEPAGE, 0.263, "ﾍﾟｰｼﾞ: 150 / 150", "a page at 26.3 %"},
        {DISPLAY_WHOLEPAGE, 64.0, "ﾍﾟｰｼﾞ: 150 / 150", "the largest zoom"},
        {DISPLAY_WHOLEFILE, 0.5, "ﾍﾟｰｼﾞ数: 150", "a whole file"},
    };
    CProgressStatusBar* status = frame->ProgressBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The lambda refers to the current case and to the local page. It is replaced in each
        // round and taken out at the end of the test, before the page it returns goes out of
        // scope.
        frame->SetStatusRecordSource([&](int, double& zoom) {
            zoom = c.zoom;
            return &page;
        });
        frame->SetRightMode(c.mode);
        ASSERT_EQ(frame->UpdateStatus(c.mode, 0), 0);
        status->Update();
        guitest::Pump();
        EXPECT_EQ(frame->PaneText(1), c.pane1);
        EXPECT_NE(frame->PaneText(2).find("タブロイド"), std::string::npos) << frame->PaneText(2);
        // A field learns whether its text was shortened only while it is drawn. Without this
        // check, the false results for the other two panes could simply mean that nothing was
        // painted.
        EXPECT_TRUE(status->GetField(0).IsEllipsized()) << "the bar was painted: pane 0 gives way";
        for (int pane = 1; pane < 3; ++pane) {
            SCOPED_TRACE(pane);
            EXPECT_FALSE(status->GetField(pane).IsEllipsized()) << frame->PaneText(pane);
        }
    }
    frame->SetStatusRecordSource(nullptr);
}

TEST_F(MainFrameTest, StatusBarProgressKeepsLargeCounts) {
    Open();
    frame->BeginProgress(70000);
    wxGauge* gauge = frame->ProgressBar()->Gauge();
    EXPECT_TRUE(gauge->IsShown());
    EXPECT_EQ(gauge->GetRange(), 70000) << "not cut to the low 16 bits (4464)";
    frame->StepProgress();
    EXPECT_EQ(gauge->GetValue(), 1);
    frame->EndProgress();
    EXPECT_FALSE(gauge->IsShown());
    // The value is back at 0 too, so the next operation does not begin with a part-filled gauge.
    EXPECT_EQ(gauge->GetValue(), 0);

    frame->SetPaneText(1, "x");
    frame->SetPaneText(2, "y");
    // With false only pane 0 changes, and "y" stays in pane 2. With true, below, the other two
    // panes are cleared as well, and a null path counts as empty text.
    frame->SetStatusPath("a.tif", false);
    EXPECT_EQ(frame->PaneText(0), "a.tif");
    EXPECT_EQ(frame->PaneText(2), "y");
    frame->SetStatusPath(nullptr, true);
    EXPECT_EQ(frame->PaneText(0), "");
    EXPECT_EQ(frame->PaneText(1), "");
    EXPECT_EQ(frame->PaneText(2), "");
    EXPECT_EQ(frame->UpdateStatus(DISPLAY_FILELIST, 0), -1) << "no record: panes cleared";
}

}  // namespace
