// A fixture for tests that walk the main window as a person does: a program folder of its
// own with two summed paper forms, a home folder, the prompt recorder, and the window opened,
// a folder typed into the address bar and toolbar buttons pressed.
#pragma once

#include "shell/command_ids.h"
#include "shell/controls/pane_caption_wnd.h"
#include "shell/frame/main_frame.h"
#include "shell/views/main_view.h"
#include "tests/gui/gui_support.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_folder.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }

    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        homeEnv = std::make_unique<ScopedEnv>("HOME", home.path().c_str());
        program.Write("velForm.ini", FormsSummingOnly({"A4", "B5"}));
    }

    void TearDown() override {
        if (frame != nullptr) {
            frame->Destroy();
            frame = nullptr;
        }
        guitest::Pump();
    }

    void Open() {
        frame = new CMainFrame(false);
        frame->InitialUpdate();
        frame->Show();
        guitest::Pump();
    }

    // The window as a person meets it under a window manager: placed, mapped and given the
    // keyboard before anything is typed.
    void OpenActive() {
        frame = new CMainFrame(false);
        frame->SetSize(0, 0, 1000, 700);
        frame->InitialUpdate();
        frame->Show();
        guitest::PumpUntil([&] { return frame->IsShownOnScreen() && frame->IsActive(); }, 10000);
        guitest::PumpUntil([] { return false; }, 300);
    }

    // Closes the window as the program's end does and waits until it is gone; true then.
    bool CloseAndWait() {
        // Shared with the handler, which outlives this call when the window stays.
        auto gone = std::make_shared<bool>(false);
        wxWindow* const closing = frame;
        closing->Bind(wxEVT_DESTROY, [gone, closing](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == closing) *gone = true;
            event.Skip();
        });
        frame->Close();
        guitest::PumpUntil([&] { return *gone; }, 5000);
        if (*gone) frame = nullptr;
        return *gone;
    }

    // Types the folder into the address bar and presses Enter.
    void GoTo(const std::string& path) {
        frame->AddressCombo()->SetValue(wxString::FromUTF8(path.c_str()));
        frame->OnAddressEnter();
        guitest::Pump();
    }

    // Presses a toolbar button: only an enabled one sends its command. False when disabled.
    bool ClickTool(int command) {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        wxToolBar* tools = frame->ToolBar();
        const int id = WxCommandId(command);
        if (!tools->GetToolEnabled(id)) {
            return false;
        }
        wxCommandEvent click(wxEVT_TOOL, id);
        click.SetEventObject(tools);
        tools->ProcessWindowEvent(click);
        guitest::Pump();
        return true;
    }

    // A left click at a point of a window, through the X server.
    static void ClickAt(wxWindow* window, const wxPoint& at) {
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

    // A left click on a row of a report list, near its left edge. False when the row is not
    // on screen.
    static bool ClickListRow(wxListCtrl* list, long row) {
        wxRect rect;
        if (!list->GetItemRect(row, rect)) {
            return false;
        }
        ClickAt(list, rect.GetPosition() + wxPoint(20, rect.height / 2));
        return true;
    }

    // A left click in the middle of a column's header, for rows not scrolled sideways. False
    // when the list shows no header.
    static bool ClickListHeader(wxListCtrl* list, int column) {
        // The header is the list's child at its top, the rows' window the one below it.
        wxWindow* header = nullptr;
        for (wxWindow* child : list->GetChildren()) {
            if (child->GetPosition().y == 0 && child->GetSize().y < list->GetSize().y / 2) {
                header = child;
            }
        }
        if (header == nullptr) {
            return false;
        }
        int x = 0;
        for (int c = 0; c < column; ++c) {
            x += list->GetColumnWidth(c);
        }
        ClickAt(header, wxPoint(x + list->GetColumnWidth(column) / 2, header->GetClientSize().y / 2));
        return true;
    }

    // Sends a menu command as its menu item does.
    void Command(int command) {
        wxCommandEvent event(wxEVT_MENU, WxCommandId(command));
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        guitest::Pump();
    }

    std::string Caption() const { return frame->MainView()->Caption()->GetText().utf8_string(); }

    TempProgramFolder program;
    TempDir home{"folvio-home-"};
    std::unique_ptr<ScopedEnv> homeEnv;
    CScopedPromptRecorder prompts;
    CMainFrame* frame = nullptr;
};
