// The keyboard as a person uses it around listings, with real key and mouse events from the X
// server: a folder typed into the address bar is listed after a row of the file list was
// clicked, a file was cut, or a dialog was closed, however many folders came before; Escape
// stops a long listing while its progress dialog is up, and a slow listing of a few files of
// many pages brings its dialog up, stops on Escape and ends with a close of the window; a path
// typed while a folder is listed stays in the bar.
#include "shell/frame/main_frame.h"

#include "core/util/dispatch_hook.h"
#include "display/dialogs/thumb_settings_dlg.h"
#include "platform/ini.h"
#include "shell/app/pending_events.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/status/list_progress.h"
#include "shell/status/list_progress_dlg.h"
#include "shell/views/main_view.h"
#include "shell/views/view_modes.h"
#include "tests/gui/main_window_fixture.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/uiaction.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

namespace {

using Pages = std::vector<TiffBuilder::Page>;

// Writes a TIFF of `pages` pages of one white pixel each with libtiff: a file of thousands of
// pages in a moment, that takes the listing as long to read as any scanned file of that many.
bool WriteTinyPages(const std::string& path, int pages) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr) {
        return false;
    }
    bool ok = true;
    for (int i = 0; i < pages && ok; ++i) {
        unsigned char pixel = 0;
        ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 1) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1) &&
             TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) &&
             TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
             TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
             TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1) && TIFFWriteScanline(tif, &pixel, 0, 0) == 1 &&
             TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

// The window the window manager holds active (its _NET_ACTIVE_WINDOW), as wmctrl names
// windows; empty when there is none.
std::string ActiveWindowId() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return "";
    }
    std::string id;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW, &type,
                           &format, &items, &after, &data) == Success &&
        data != nullptr && items == 1) {
        id = std::to_string(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(display);
    return id;
}

// Asks the window manager to close the window, as its title bar's close button does: the
// manager then sends the window its close request (what wmctrl -c does).
bool CloseThroughWindowManager(const std::string& id) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || id.empty()) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<::Window>(std::stoul(id));
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // from a pager or task bar: a person's request
    const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

// How many colours a rectangle of the screen shows: a window whose controls were painted
// shows several, one left blank a single one.
size_t ColoursOnScreen(const wxRect& rect) {
    const wxImage image = guitest::ScreenImage(rect);
    std::set<unsigned long> colours;
    const unsigned char* data = image.GetData();
    for (int i = 0; data != nullptr && i < image.GetWidth() * image.GetHeight(); ++i) {
        colours.insert((unsigned long)data[3 * i] << 16 | (unsigned long)data[3 * i + 1] << 8 |
                       data[3 * i + 2]);
    }
    return colours.size();
}

class AddressKeysTest : public MainWindowTest {
protected:
    // Installs the program's hook: `step` runs at each step of a listing (a test slows the steps
    // there), `watch` before each event the hook lets through (a test acts there, as a person
    // acts while the listing holds the window).
    static void HookListingSteps(std::function<void()> step, std::function<void()> watch) {
        std::function<int()> paced = PacedDispatchHook(
            [watch = std::move(watch)] {
                watch();
                return DispatchOnePendingEvent();
            },
            kPendingEventInterval);
        SetDispatchPendingHook([step = std::move(step), paced = std::move(paced)] {
            step();
            return paced();
        });
    }

    void SetUp() override {
        MainWindowTest::SetUp();
        // A window manager, as on a desktop: it gives the keyboard to the window that comes up
        // (the progress dialog above the disabled window), and back when it goes.
        wm = std::make_unique<guitest::WindowManager>();
        for (int i = 1; i <= 10; ++i) {
            const std::string name = "scans/box" + std::to_string(i);
            folders.push_back(CanonicalPath(home.MakeFolder(name)));
            // Folder i holds i files, so that each listing tells itself apart by its rows.
            for (int f = 0; f < i; ++f) {
                ASSERT_TRUE(WriteTiffPages(folders.back() + "/f" + std::to_string(f) + ".tif",
                                           Pages{PaperPage(210, 297)}));
            }
        }
    }

    void TearDown() override {
        MainWindowTest::TearDown();
        wm.reset();
    }

    CFileListCtrl* List() const { return frame->MainView()->FileList(); }

    void ClickRow(long row) {
        wxRect rect;
        ASSERT_TRUE(List()->GetItemRect(row, rect));
        ClickAt(List(), rect.GetPosition() + wxPoint(30, rect.height / 2));
        ASSERT_TRUE(
            guitest::PumpUntil([&] { return List()->SelectedRows() == std::vector<int>{int(row)}; }, 5000))
            << "the click chose row " << row;
    }

    // Clicks into the address bar, selects its text, types the path and presses Enter, as a
    // person does.
    void TypeIntoAddressBar(const std::string& path) {
        wxComboBox* bar = frame->AddressCombo();
        ClickAt(bar, wxPoint(40, bar->GetClientSize().y / 2));
        wxUIActionSimulator sim;
        sim.Char('a', wxMOD_CONTROL);
        sim.Text(path.c_str());
        sim.Char(WXK_RETURN);
    }

    // Types folder `index` into the address bar; true once the file list shows its files.
    bool TypeFolder(size_t index) {
        const std::string& path = folders[index];
        TypeIntoAddressBar(path);
        const int rows = static_cast<int>(index) + 2;  // its files and the totals row
        return guitest::PumpUntil(
            [&] {
                return frame->CurrentFolder() == path && List()->GetItemCount() == rows && !frame->IsBusy();
            },
            10000);
    }

    std::vector<std::string> folders;
    std::unique_ptr<guitest::WindowManager> wm;
};

TEST_F(AddressKeysTest, FoldersTypedAfterRowClicksAreListed) {
    OpenActive();
    ASSERT_TRUE(TypeFolder(0));
    for (size_t i = 1; i < folders.size(); ++i) {
        SCOPED_TRACE(folders[i]);
        ClickRow(0);
        ASSERT_TRUE(TypeFolder(i)) << "the keys reached the address bar, not the list";
    }
    EXPECT_EQ(List()->GetItemText(9, 0).utf8_string(), "f9.tif") << "the tenth folder's own files";
    EXPECT_TRUE(prompts.Calls().empty()) << "no key reached a row (which would open the file)";
}

TEST_F(AddressKeysTest, AFolderTypedAfterACutIsListed) {
    OpenActive();
    ASSERT_TRUE(TypeFolder(2));
    ClickRow(1);
    wxUIActionSimulator().Char('x', wxMOD_CONTROL);
    ASSERT_TRUE(guitest::PumpUntil(
        [] {
            wxClipboardLocker lock;
            return !!lock && wxTheClipboard->IsSupported(wxDF_FILENAME);
        },
        5000))
        << "the file was cut to the clipboard";
    ASSERT_TRUE(TypeFolder(3));
    ClickRow(2);
    ASSERT_TRUE(TypeFolder(4));
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(AddressKeysTest, AFolderTypedAfterADialogIsListed) {
    OpenActive();
    ASSERT_TRUE(TypeFolder(1));
    ClickRow(0);
    // A dialog of the window, closed with a click on its "ｷｬﾝｾﾙ".
    bool closed = false;
    guitest::WhenModal<CThumbSettingsDlg>([&](CThumbSettingsDlg* dialog) {
        EXPECT_TRUE(guitest::PumpUntil([&] { return dialog->IsActive(); }, 5000));
        wxWindow* cancel = dialog->FindWindow(wxID_CANCEL);
        ASSERT_NE(cancel, nullptr);
        wxUIActionSimulator sim;
        sim.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
        guitest::Pump();
        sim.MouseClick();
        closed = guitest::PumpUntil([&] { return dialog->GetReturnCode() == wxID_CANCEL; }, 5000);
    });
    frame->OnThumbnailSettings();
    ASSERT_TRUE(closed) << "the click closed the dialog";
    guitest::Pump();
    ASSERT_TRUE(TypeFolder(5));
    ClickRow(3);
    ASSERT_TRUE(TypeFolder(6));
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(AddressKeysTest, EscapePressedDuringALongListingStopsIt) {
    const std::string big = CanonicalPath(home.MakeFolder("big"));
    ASSERT_TRUE(WriteTiffPages(big + "/f0000.tif", Pages{PaperPage(210, 297)}));
    const std::string bytes = ReadFileBytes(big + "/f0000.tif");
    for (int i = 1; i <= 1200; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "big/f%04d.tif", i);
        home.Write(name, bytes);
    }
    OpenActive();
    // Once the dialog counts its steps, Escape is pressed over it; the listing lets the key
    // through at its next steps as it lets a click on "中止" through.
    bool pressed = false;
    bool arrived = false;
    int stepsAfter = 0;
    SetDispatchPendingHook([&] {
        CListProgressDlg* dialog = frame->ProgressDialog();
        if (dialog == nullptr || !dialog->IsShown() || frame->Progress().Kind() != kProgressKindFiles ||
            dialog->Gauge()->GetValue() < 3) {
            return 0;
        }
        ++stepsAfter;
        if (pressed) {
            return 0;
        }
        pressed = true;
        // The events let through here stand for the steps a person waits: the desktop gives
        // the dialog the keyboard, then the key travels through the X server to it.
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        const auto letThrough = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 500 && !done(); ++i) {
                while (loop != nullptr && loop->Pending() && !done()) {
                    loop->Dispatch();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
        letThrough([&] { return dialog->IsActive(); });
        wxUIActionSimulator().Char(WXK_ESCAPE);
        letThrough([&] { return dialog->Cancelled(); });
        arrived = dialog->Cancelled();
        return 1;
    });
    TypeIntoAddressBar(big);
    EXPECT_TRUE(guitest::PumpUntil([&] { return frame->CurrentFolder() == big && !frame->IsBusy(); }, 60000));
    SetDispatchPendingHook(nullptr);
    guitest::Pump();
    ASSERT_TRUE(pressed) << "1201 files: the progress is in the dialog";
    EXPECT_TRUE(arrived) << "Escape reached the dialog";
    EXPECT_LT(stepsAfter, 5) << "the listing stopped at the step after the key";
    EXPECT_GT(List()->GetItemCount(), 0);
    EXPECT_LT(List()->GetItemCount(), 1202) << "fewer rows than files: the listing stopped";
    EXPECT_EQ(frame->ProgressDialog(), nullptr);
    EXPECT_FALSE(frame->IsBusy());
    EXPECT_TRUE(prompts.Calls().empty());
}

// A folder of a few files of many pages each, read as slowly as a person's folder of large
// scans; the program's own hook lets window events through while it is listed.
class SlowListingTest : public AddressKeysTest {
protected:
    static constexpr int kFiles = 6;
    static constexpr int kPagesPerFile = 3000;
    // The listing lets an event through between pages; the test's hook waits this long there,
    // so that a file takes seconds to list however fast the build reads pages: the dialog's
    // delay passes within the first file on any machine, and a stop that waited for the end
    // of a file would take longer than half of one.
    static constexpr std::chrono::microseconds kPageReadTime{1000};
    static constexpr int kHalfAFile = kPagesPerFile / 2;

    void SetUp() override {
        AddressKeysTest::SetUp();
        slow = CanonicalPath(home.MakeFolder("slow"));
        ASSERT_TRUE(WriteTinyPages(slow + "/s0.tif", kPagesPerFile));
        const std::string bytes = ReadFileBytes(slow + "/s0.tif");
        for (int i = 1; i < kFiles; ++i) {
            home.Write("slow/s" + std::to_string(i) + ".tif", bytes);
        }
    }

    void TearDown() override {
        SetDispatchPendingHook(nullptr);
        AddressKeysTest::TearDown();
    }

    // Installs the program's hook with `watch` run before each event it lets through: the test
    // acts there, as a person acts while the listing holds the window.
    void HookWith(std::function<void()> watch) {
        HookListingSteps(
            [this] {
                ++pagesRead;
                std::this_thread::sleep_for(kPageReadTime);
            },
            std::move(watch));
    }

    // The dialog once it is on the screen with a count of files read, painted.
    CListProgressDlg* DialogWithACount() const {
        CListProgressDlg* dialog = frame->ProgressDialog();
        if (dialog == nullptr || !dialog->IsShownOnScreen() || dialog->State().Counter() < 1 ||
            dialog->Line1().utf8_string().rfind("ﾌｧｲﾙ数：", 0) != 0) {
            return nullptr;
        }
        return dialog;
    }

    std::string slow;
    // Steps the listing took through the hook: how far it went after a key or a close is
    // counted in pages, which a loaded machine does not stretch as it stretches time.
    int pagesRead = 0;
};

TEST_F(SlowListingTest, DialogComesUpWithItsCountAndEscapeStopsTheListing) {
    OpenActive();
    bool pressed = false;
    int countAtKey = 0;
    std::string line1;
    size_t buttonColours = 0;
    size_t gaugeColours = 0;
    int pagesAtKey = 0;
    HookWith([&] {
        // The dialog comes up without the keyboard, which stays in the address bar the folder
        // was typed into: Escape there stops the listing as it does in the dialog.
        CListProgressDlg* dialog = DialogWithACount();
        if (pressed || dialog == nullptr) {
            return;
        }
        // What a person sees: the count, the bar and "中止" painted on the screen.
        line1 = dialog->Line1().utf8_string();
        buttonColours = ColoursOnScreen(dialog->CancelButton()->GetScreenRect());
        gaugeColours = ColoursOnScreen(dialog->Gauge()->GetScreenRect());
        guitest::SaveShot("slow_listing_dialog");
        pressed = true;
        countAtKey = dialog->State().Counter();
        pagesAtKey = pagesRead;
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    TypeIntoAddressBar(slow);
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return frame->CurrentFolder() == slow && !frame->IsBusy(); }, 120000));
    const int stopAfter = pagesRead - pagesAtKey;
    SetDispatchPendingHook(nullptr);
    guitest::Pump();
    ASSERT_TRUE(pressed) << "a listing of " << kFiles << " files that runs long shows its dialog";
    EXPECT_EQ(line1, "ﾌｧｲﾙ数：" + std::to_string(countAtKey) + " / " + std::to_string(kFiles));
    EXPECT_GT(buttonColours, 1u) << "the dialog was painted, not left blank";
    EXPECT_GT(gaugeColours, 1u);
    const int files = List()->GetItemCount() - 1;  // without the totals row
    EXPECT_GE(files, countAtKey);
    EXPECT_LE(files, countAtKey + 1) << "the listing stopped in the file after the key, at the latest";
    EXPECT_LT(files, kFiles);
    EXPECT_LT(stopAfter, kHalfAFile) << "the key stopped it within a file's pages";
    EXPECT_EQ(Caption(), std::to_string(files) + " 個のファイル " + kListStoppedNote)
        << "the list says it is partial";
    EXPECT_EQ(frame->ProgressDialog(), nullptr);
    EXPECT_TRUE(frame->IsThisEnabled());
    EXPECT_TRUE(prompts.Calls().empty());

    // Listed again to its end, the note goes.
    SetDispatchPendingHook(nullptr);
    TypeIntoAddressBar(folders[2]);
    ASSERT_TRUE(TypeFolder(2));
    EXPECT_EQ(Caption(), "3 個のファイル");
}

TEST_F(SlowListingTest, ClosingTheWindowDuringTheListingStopsItAndCloses) {
    OpenActive();
    bool destroyed = false;
    frame->Bind(wxEVT_DESTROY, [&destroyed, f = frame](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == f) {
            destroyed = true;
        }
        e.Skip();
    });
    // The window a person closes: the main window, active before the folder is typed.
    const std::string xid = ActiveWindowId();
    ASSERT_FALSE(xid.empty());
    bool closed = false;
    int countAtClose = 0;
    int pagesAtClose = 0;
    HookWith([&] {
        CListProgressDlg* dialog = frame != nullptr && !destroyed ? DialogWithACount() : nullptr;
        if (closed || dialog == nullptr) {
            return;
        }
        closed = true;
        countAtClose = dialog->State().Counter();
        pagesAtClose = pagesRead;
        // The title bar's close, as the window manager delivers it.
        EXPECT_TRUE(CloseThroughWindowManager(xid));
    });
    // Only a close writes the window's placement.
    const std::string ini = program.File("gui_tests.ini");
    IniForget(ini);
    std::remove(ini.c_str());
    TypeIntoAddressBar(slow);
    const bool gone = guitest::PumpUntil([&] { return destroyed; }, 120000);
    const int closeAfter = pagesRead - pagesAtClose;
    SetDispatchPendingHook(nullptr);
    ASSERT_TRUE(closed) << "the dialog came up with a count";
    ASSERT_TRUE(gone) << "the close was not lost";
    frame = nullptr;
    EXPECT_LT(closeAfter, kHalfAFile) << "the listing stopped at once for the close, within a file";
    EXPECT_LT(countAtClose, kFiles);
    IniForget(ini);
    EXPECT_GT(IniGetInt("WINDOW", "nRight", -1, ini), 0) << "the settings were saved as on any close";
    EXPECT_TRUE(prompts.Calls().empty());
}

// A folder of 2,000 files listed, the address bar clicked while the listing runs and another
// path typed into it: in the file list (where the rest of the window waits for the listing) and
// behind the file thumbnails. What was typed stays when the listing ends, the caret where it
// was, and the next keys go on from there; the history keeps the listed folder first, not the
// half-typed path.
TEST_F(AddressKeysTest, APathTypedWhileAFolderIsListedStaysWhenTheListingEnds) {
    const std::string big = CanonicalPath(home.MakeFolder("big"));
    ASSERT_TRUE(WriteTiffPages(big + "/f0000.tif", Pages{PaperPage(210, 297)}));
    const std::string bytes = ReadFileBytes(big + "/f0000.tif");
    for (int i = 1; i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "big/f%04d.tif", i);
        home.Write(name, bytes);
    }
    struct Case {
        int tool;
        int mode;
        size_t target;
        const char* why;
    };
    const Case cases[] = {
        {ID_VIEW_FILELIST, DISPLAY_FILELIST, 3, "the file list, its progress dialog up"},
        {ID_VIEW_FILETHUMBS, DISPLAY_FILETHUMBS, 4, "the file thumbnails"},
    };
    OpenActive();
    wxComboBox* bar = frame->AddressCombo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(TypeFolder(0));
        ASSERT_TRUE(ClickTool(c.tool));
        ASSERT_EQ(frame->MainView()->RightMode(), c.mode);

        // Once the listing has begun, the bar is clicked and all but the last letter of another
        // folder typed over its text; the listing lets the events through at its next steps as
        // it does the person's.
        const std::string target = folders[c.target];
        const std::string typed = target.substr(0, target.size() - 1);
        bool sent = false;
        bool arrived = false;
        SetDispatchPendingHook([&] {
            if (sent || !List()->Model().IsLoading()) {
                return 0;
            }
            sent = true;
            wxEventLoopBase* loop = wxEventLoopBase::GetActive();
            // Up to half a minute each, for a loaded machine; done as soon as the window shows it.
            const auto letThrough = [&](const std::function<bool()>& done) {
                for (int i = 0; i < 3000 && !done(); ++i) {
                    while (loop != nullptr && loop->Pending() && !done()) {
                        loop->Dispatch();
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            };
            wxUIActionSimulator sim;
            sim.MouseMove(bar->ClientToScreen(wxPoint(40, bar->GetClientSize().y / 2)));
            sim.MouseClick();
            letThrough([&] { return frame->IsActive() && bar->HasFocus(); });
            sim.Char('a', wxMOD_CONTROL);
            sim.Text(typed.c_str());
            letThrough([&] { return bar->GetValue().utf8_string() == typed; });
            arrived = bar->GetValue().utf8_string() == typed && List()->Model().IsLoading();
            return 1;
        });
        TypeIntoAddressBar(big);
        const bool listed = guitest::PumpUntil(
            [&] { return frame->CurrentFolder() == big && !frame->IsBusy() && frame->IsActive(); }, 120000);
        SetDispatchPendingHook(nullptr);
        ASSERT_TRUE(listed);
        guitest::Pump();
        ASSERT_TRUE(sent) << "the listing let events through";
        ASSERT_TRUE(arrived) << "the keys reached the bar while the folder was listed";
        EXPECT_EQ(List()->GetItemCount(), 2001) << "the whole folder was listed";
        EXPECT_EQ(bar->GetValue().utf8_string(), typed) << "the text typed during the listing stays";
        long from = 0;
        long to = 0;
        bar->GetSelection(&from, &to);
        EXPECT_EQ(from, to) << "none of it is chosen, so the next key does not replace it";
        EXPECT_EQ(bar->GetInsertionPoint(), long(bar->GetValue().length())) << "the caret stays at its end";
        EXPECT_EQ(bar->GetString(0).utf8_string(), big) << "the listed folder heads the history";
        std::vector<std::string> lines;
        std::istringstream history(ReadFileBytes(program.File("ComboAddr.txt")));
        for (std::string line; std::getline(history, line);) {
            lines.push_back(line.substr(0, line.find('\r')));
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), big) << "the history file starts with the listed folder";
        EXPECT_EQ(std::count(lines.begin(), lines.end(), typed), 0) << "the half-typed path is no entry";

        // The last letter and Enter: the folder typed is listed.
        wxUIActionSimulator sim;
        sim.Text(target.substr(target.size() - 1).c_str());
        sim.Char(WXK_RETURN);
        EXPECT_TRUE(
            guitest::PumpUntil([&] { return frame->CurrentFolder() == target && !frame->IsBusy(); }, 30000));
        EXPECT_TRUE(prompts.Calls().empty()) << "no folder was said to be missing";
    }
}

// xdotool runs one after another, each started once the one before has ended, as a person's
// keys and clicks: its "type" takes every word after it as text, so each run types last.
class PersonKeys {
public:
    explicit PersonKeys(std::vector<std::vector<std::string>> runs) : m_runs(std::move(runs)) {}

    // Starts the next run when the current one has ended; true once all have ended. Never
    // blocks: called between the events a listing lets through.
    bool Advance() {
        if (m_current != nullptr && !m_current->Ended()) {
            return false;
        }
        if (m_next == m_runs.size()) {
            return true;
        }
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), m_runs[m_next].begin(), m_runs[m_next].end());
        m_current = std::make_unique<guitest::OtherProgram>(argv);
        m_failed = m_failed || !m_current->Started();
        ++m_next;
        return false;
    }
    bool Failed() const { return m_failed; }

private:
    std::vector<std::vector<std::string>> m_runs;
    size_t m_next = 0;
    bool m_failed = false;
    std::unique_ptr<guitest::OtherProgram> m_current;
};

// A folder of 3,000 files of a few pages listed from the address bar, and a person's keys from
// another program (xdotool) sent from the first moment of the listing, as the X server delivers
// them to whichever window has the keyboard then. The listing waits a moment at each step once
// its dialog is up, so that it still runs when the keys come however fast the machine reads.
class TypedDuringListingTest : public AddressKeysTest {
protected:
    static constexpr int kBigFiles = 3000;
    static constexpr int kPagesPerFile = 4;
    // Some six steps a file: the listing would run for half a minute at least, several times what
    // the slowest typing here takes.
    static constexpr std::chrono::microseconds kStepWait{2000};

    void SetUp() override {
        AddressKeysTest::SetUp();
        big = CanonicalPath(home.MakeFolder("big"));
        ASSERT_TRUE(WriteTinyPages(big + "/f0000.tif", kPagesPerFile));
        const std::string bytes = ReadFileBytes(big + "/f0000.tif");
        for (int i = 1; i < kBigFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "big/f%04d.tif", i);
            home.Write(name, bytes);
        }
        target = CanonicalPath(home.MakeFolder("k/R2"));
        for (const char* name : {"a.tif", "b.tif"}) {
            ASSERT_TRUE(WriteTiffPages(target + "/" + name, Pages{PaperPage(210, 297)}));
        }
    }

    void TearDown() override {
        SetDispatchPendingHook(nullptr);
        AddressKeysTest::TearDown();
    }

    bool DialogUp() const { return frame->ProgressDialog() != nullptr && frame->ProgressDialog()->IsShown(); }
    bool ListingBig() const { return List()->Model().IsLoading() && List()->Model().FolderPath() == big; }

    // The program's own hook, with `watch` run before each event it lets through; the steps
    // wait while the dialog is up.
    void HookListing(std::function<void()> watch) {
        HookListingSteps(
            [this] {
                if (DialogUp()) {
                    std::this_thread::sleep_for(kStepWait);
                }
            },
            std::move(watch));
    }

    // The keyboard in the address bar, its text about to be typed over.
    void ClickIntoBar() {
        wxComboBox* bar = frame->AddressCombo();
        ClickAt(bar, wxPoint(40, bar->GetClientSize().y / 2));
        ASSERT_TRUE(guitest::PumpUntil([&] { return frame->IsActive() && bar->HasFocus(); }, 10000));
    }

    // The bar's text chosen, the big folder typed and Enter ('\n' is Return to xdotool).
    std::vector<std::string> ListBig() const { return {"key", "ctrl+a", "type", "--delay", "5", big + "\n"}; }

    std::string big;
    std::string target;
};

// Another path typed over the bar's text from the first moment of the listing (at once after
// Enter, or 0.3 s after), fast or a key every 0.1-0.5 s, then Enter at once: every key reaches
// the bar in order, the bar holds what was typed and the typed folder is listed, the listing of
// the big folder stopped for it.
TEST_F(TypedDuringListingTest, KeysTypedFromTheFirstMomentReachTheBarInOrderAndEnterListsThem) {
    struct Case {
        const char* why;
        const char* pause;  // seconds after the big folder's Enter
        bool slow;
    };
    const Case cases[] = {
        {"fast, at once after Enter", "0", false},
        {"fast, 0.3 s after Enter", "0.3", false},
        {"a key every 0.1-0.5 s, 0.3 s after Enter", "0.3", true},
        {"a key every 0.1-0.5 s, at once after Enter", "0", true},
    };
    OpenActive();
    wxComboBox* bar = frame->AddressCombo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(TypeFolder(0));
        ClickIntoBar();
        std::vector<std::vector<std::string>> runs = {ListBig()};
        if (c.slow) {
            runs.push_back({"sleep", c.pause, "key", "ctrl+a"});
            // Pieces of one or two letters (none starting with '-', which xdotool would take
            // for an option), each after a wait of 0.1 to 0.5 s; Enter with the last one.
            const char* waits[] = {"0.1", "0.5", "0.2", "0.4", "0.3"};
            size_t piece = 0;
            for (size_t at = 0; at < target.size(); ++piece) {
                size_t length = 1;
                while (at + length < target.size() && target[at + length] == '-') {
                    ++length;
                }
                std::string text = target.substr(at, length);
                at += length;
                if (at == target.size()) {
                    text += "\n";
                }
                runs.push_back({"sleep", waits[piece % std::size(waits)], "type", "--delay", "0", text});
            }
        } else {
            runs.push_back({"sleep", c.pause, "key", "ctrl+a", "type", "--delay", "20", target + "\n"});
        }
        PersonKeys person(std::move(runs));

        // What the bar held while the big folder was listed, each text once in its order.
        std::vector<std::string> seen;
        bool typedWithDialogUp = false;
        bool wholeWhileListing = false;
        HookListing([&] {
            person.Advance();
            if (!ListingBig()) {
                return;
            }
            const std::string text = bar->GetValue().utf8_string();
            if (seen.empty() || seen.back() != text) {
                seen.push_back(text);
            }
            typedWithDialogUp = typedWithDialogUp || (DialogUp() && text != big);
            wholeWhileListing = wholeWhileListing || text == target;
        });
        const bool listed = guitest::PumpUntil(
            [&] { return person.Advance() && frame->CurrentFolder() == target && !frame->IsBusy(); }, 120000);
        SetDispatchPendingHook(nullptr);
        guitest::Pump();
        ASSERT_FALSE(person.Failed()) << "xdotool runs";
        ASSERT_TRUE(listed) << "the typed folder was listed; the bar holds " << bar->GetValue().utf8_string();
        EXPECT_EQ(bar->GetValue().utf8_string(), target);
        EXPECT_EQ(List()->GetItemCount(), 3) << "its two files and the totals row";
        EXPECT_TRUE(prompts.Calls().empty()) << "no folder was said to be missing";
        ASSERT_FALSE(seen.empty()) << "the big folder was listed";
        for (const std::string& text : seen) {
            EXPECT_TRUE(text == big || target.rfind(text, 0) == 0)
                << "\"" << text << "\": the keys arrived in order, none lost";
        }
        EXPECT_TRUE(wholeWhileListing) << "the whole path arrived while the big folder was listed";
        if (c.slow) {
            EXPECT_TRUE(typedWithDialogUp) << "keys arrived while the progress dialog was up";
        }
        prompts.Clear();
    }
}

// Escape during a long listing from the address bar, the progress dialog up: pressed at once,
// after a click into the bar, after a click into the (disabled) file list. It stops the listing
// wherever the keyboard is.
TEST_F(TypedDuringListingTest, EscapeStopsTheListingWhateverWasClicked) {
    enum class Click { Nowhere, Bar, List };
    struct Case {
        const char* why;
        Click click;
    };
    const Case cases[] = {
        {"with the progress dialog up", Click::Nowhere},
        {"after a click into the bar", Click::Bar},
        {"after a click into the file list", Click::List},
    };
    OpenActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(TypeFolder(0));
        ClickIntoBar();
        PersonKeys person({ListBig()});
        std::unique_ptr<PersonKeys> escape;
        HookListing([&] {
            person.Advance();
            if (escape != nullptr) {
                escape->Advance();
                return;
            }
            CListProgressDlg* dialog = frame->ProgressDialog();
            if (!ListingBig() || dialog == nullptr || !dialog->IsShownOnScreen() ||
                dialog->State().Counter() < 3) {
                return;
            }
            std::vector<std::vector<std::string>> runs;
            if (c.click != Click::Nowhere) {
                wxWindow* window =
                    c.click == Click::Bar ? static_cast<wxWindow*>(frame->AddressCombo()) : List();
                // Near the top left, away from the dialog over the window's middle.
                const wxPoint at = window->ClientToScreen(
                    wxPoint(40, c.click == Click::Bar ? window->GetClientSize().y / 2 : 60));
                runs.push_back({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
                runs.push_back({"sleep", "0.5"});
            }
            runs.push_back({"key", "Escape"});
            escape = std::make_unique<PersonKeys>(std::move(runs));
            escape->Advance();
        });
        const bool ended = guitest::PumpUntil(
            [&] {
                return person.Advance() && escape != nullptr && escape->Advance() &&
                       frame->CurrentFolder() == big && !frame->IsBusy();
            },
            120000);
        SetDispatchPendingHook(nullptr);
        guitest::Pump();
        ASSERT_FALSE(person.Failed());
        ASSERT_TRUE(escape != nullptr) << "the dialog came up with a count";
        ASSERT_FALSE(escape->Failed());
        ASSERT_TRUE(ended);
        const int files = List()->GetItemCount() - 1;
        EXPECT_LT(files, kBigFiles) << "fewer rows than files: the listing stopped";
        EXPECT_EQ(Caption(), std::to_string(files) + " 個のファイル " + kListStoppedNote);
        EXPECT_EQ(frame->ProgressDialog(), nullptr);
        EXPECT_TRUE(frame->IsThisEnabled());
        EXPECT_TRUE(prompts.Calls().empty());
    }
}

}  // namespace
