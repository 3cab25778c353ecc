// The keyboard as a person uses it around listings, with real key and mouse events from the X
// server: a folder typed into the address bar is listed after a row of the file list was
// clicked, a file was cut, or a dialog was closed, however many folders came before; Escape
// stops a long listing while its progress dialog is up.
#include "shell/frame/main_frame.h"

#include "core/util/dispatch_hook.h"
#include "display/dialogs/thumb_settings_dlg.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/status/list_progress.h"
#include "shell/status/list_progress_dlg.h"
#include "shell/views/main_view.h"
#include "tests/gui/main_window_fixture.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Pages = std::vector<TiffBuilder::Page>;

class AddressKeysTest : public MainWindowTest {
protected:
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

    // A left click at a point of a window, through the X server.
    void ClickAt(wxWindow* window, const wxPoint& at) {
        wxUIActionSimulator sim;
        sim.MouseMove(window->ClientToScreen(at));
        guitest::Pump();
        sim.MouseClick();
        // The press and the release reach the window before anything else is sent.
        for (int i = 0; i < 10; ++i) {
            guitest::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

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

}  // namespace
