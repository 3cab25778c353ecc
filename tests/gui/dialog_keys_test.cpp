// Every dialog takes the keyboard when it opens, as a person meets it: a real Escape or Return
// from the X server, pressed once the window manager has shown the dialog and without a click
// into it, closes it with Cancel or with its default button.
#include "shell/frame/main_frame.h"

#include "display/dialogs/zoom_dlg.h"
#include "display/print/header_footer_dlg.h"
#include "library/dialogs/paper_detail_dlg.h"
#include "library/dialogs/paper_size_dlg.h"
#include "platform/prompt.h"
#include "platform/wx/value_edit.h"
#include "platform/wx/wx_prompt.h"
#include "tests/gui/main_window_fixture.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

class DialogKeysTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // It gives the keyboard to the dialog that comes up, as a desktop does.
        wm = std::make_unique<guitest::WindowManager>();
        ASSERT_TRUE(wm->Running());
    }

    void TearDown() override {
        MainWindowTest::TearDown();
        wm.reset();
    }

    struct Pressed {
        std::string caption;
        bool closed = false;
        int code = 0;
    };

    // Once a modal dialog is up and active, waits as a person does for a moment and presses
    // `key` through the X server, then waits for the dialog to close. A dialog the key left
    // open is cancelled, so that a failing test never hangs.
    // With a caption, only the dialog of that caption is waited for.
    static void PressWhenUp(int key, Pressed* out, const char* caption = nullptr) {
        guitest::WhenReady(
            [caption] {
                wxDialog* dialog = guitest::TopModalDialog();
                return dialog != nullptr && dialog->IsShownOnScreen() && dialog->IsActive() &&
                       (caption == nullptr || dialog->GetTitle().utf8_string() == caption);
            },
            [key, out] {
                wxDialog* dialog = guitest::TopModalDialog();
                out->caption = dialog->GetTitle().utf8_string();
                for (int i = 0; i < 30; ++i) {
                    guitest::Pump();
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                wxUIActionSimulator().Char(key);
                out->closed = guitest::PumpUntil([dialog] { return !dialog->IsModal(); }, 5000);
                out->code = dialog->GetReturnCode();
                guitest::EndIfStillModal(dialog);
            },
            10000);
    }

    std::unique_ptr<guitest::WindowManager> wm;
};

struct DialogCase {
    const char* caption;
    std::function<void(CMainFrame*)> open;
    int key;
    int code;
};

int ShowBox(CMainFrame*, unsigned flags) {
    return CWxPrompt().Show("このファイルは開けません。", "", flags);
}

const DialogCase kCases[] = {
    {"縮小設定", [](CMainFrame* f) { f->OnThumbnailSettings(); }, WXK_ESCAPE, wxID_CANCEL},
    {"縮小設定", [](CMainFrame* f) { f->OnThumbnailSettings(); }, WXK_RETURN, wxID_OK},
    {"一般設定", [](CMainFrame* f) { f->OnGeneralSettings(); }, WXK_ESCAPE, wxID_CANCEL},
    {"用紙サイズ設定", [](CMainFrame* f) { f->OnPaperFormSettings(); }, WXK_ESCAPE, wxID_CANCEL},
    // A field first: Return in it presses the default button.
    {"表示倍率の設定",
     [](CMainFrame* f) {
         CZoomDlg dialog(f);
         dialog.ShowModal();
     },
     WXK_RETURN, wxID_OK},
    {"表示倍率の設定",
     [](CMainFrame* f) {
         CZoomDlg dialog(f);
         dialog.ShowModal();
     },
     WXK_ESCAPE, wxID_CANCEL},
    {"Folvio", [](CMainFrame* f) { ShowBox(f, kPromptOkCancel); }, WXK_ESCAPE, wxID_CANCEL},
    {"Folvio", [](CMainFrame* f) { ShowBox(f, kPromptOk); }, WXK_RETURN, wxID_OK},
    {"Folvio", [](CMainFrame* f) { ShowBox(f, kPromptYesNo | kPromptDefault2); }, WXK_RETURN, wxID_NO},
};

TEST_F(DialogKeysTest, EscapeAndReturnCloseADialogThatJustOpened) {
    OpenActive();
    for (const DialogCase& c : kCases) {
        SCOPED_TRACE(std::string(c.caption) + (c.key == WXK_ESCAPE ? " Escape" : " Return"));
        Pressed pressed;
        PressWhenUp(c.key, &pressed);
        c.open(frame);
        EXPECT_EQ(pressed.caption, c.caption);
        EXPECT_TRUE(pressed.closed) << "the key reached the dialog without a click into it";
        EXPECT_EQ(pressed.code, c.code);
        // The window has the keyboard again before the next dialog opens.
        guitest::PumpUntil([&] { return frame->IsActive(); }, 5000);
    }
}

TEST_F(DialogKeysTest, EscapeClosesADialogOpenedFromADialogAndThenTheOneBelow) {
    OpenActive();
    Pressed inner;
    Pressed outer;
    guitest::WhenReady(
        [] {
            wxDialog* dialog = guitest::TopModalDialog();
            return dialog != nullptr && dialog->IsActive() && dynamic_cast<CPaperSizeDlg*>(dialog) != nullptr;
        },
        [&] {
            wxDialog* sizes = guitest::TopModalDialog();
            PressWhenUp(WXK_ESCAPE, &inner, "新規登録");
            EXPECT_TRUE(guitest::Click(sizes, CPaperSizeDlg::kIdNew));
            // Back in the forms dialog, which has the keyboard again without a click.
            PressWhenUp(WXK_ESCAPE, &outer, "用紙サイズ設定");
        },
        10000);
    frame->OnPaperFormSettings();
    EXPECT_TRUE(inner.closed);
    EXPECT_EQ(inner.code, wxID_CANCEL);
    EXPECT_TRUE(outer.closed);
    EXPECT_EQ(outer.code, wxID_CANCEL);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(DialogKeysTest, ADialogOpenedFromADialogTakesTypedTextInItsFirstFieldAndReturnAsOk) {
    OpenActive();
    Pressed detail;
    guitest::WhenReady(
        [] {
            wxDialog* dialog = guitest::TopModalDialog();
            return dialog != nullptr && dialog->IsActive() && dynamic_cast<CPaperSizeDlg*>(dialog) != nullptr;
        },
        [&] {
            wxDialog* forms = guitest::TopModalDialog();
            guitest::WhenReady(
                [] {
                    auto* dialog = dynamic_cast<CPaperDetailDlg*>(guitest::TopModalDialog());
                    return dialog != nullptr && dialog->IsShownOnScreen() && dialog->IsActive();
                },
                [&] {
                    auto* dialog = dynamic_cast<CPaperDetailDlg*>(guitest::TopModalDialog());
                    dialog->ValueEdit(CPaperDetailDlg::kIdWidth)->SetValue("100");
                    dialog->ValueEdit(CPaperDetailDlg::kIdHeight)->SetValue("200");
                    guitest::PumpUntil([] { return false; }, 300);
                    // The name is typed into the field the dialog opens with, and Return ends it.
                    wxUIActionSimulator sim;
                    sim.Text("slip");
                    sim.Char(WXK_RETURN);
                    detail.closed = guitest::PumpUntil([dialog] { return !dialog->IsModal(); }, 5000);
                    detail.code = dialog->GetReturnCode();
                    detail.caption = dialog->NameEdit()->GetValue().utf8_string();
                    guitest::EndIfStillModal(dialog);
                },
                10000);
            EXPECT_TRUE(guitest::Click(forms, CPaperSizeDlg::kIdNew));
            // The forms dialog has the keyboard again; its new form is not kept.
            EXPECT_TRUE(guitest::PumpUntil([forms] { return forms->IsActive(); }, 5000));
            guitest::EndIfStillModal(forms);
        },
        10000);
    frame->OnPaperFormSettings();
    EXPECT_TRUE(detail.closed) << "Return pressed OK";
    EXPECT_EQ(detail.code, wxID_OK);
    EXPECT_EQ(detail.caption, "slip") << "the typed name went into the first field";
    EXPECT_TRUE(prompts.Calls().empty());
}

// A person types into the footer, something else takes the keyboard for a moment and gives it
// back, and the person goes on: what follows lands in the footer after what was typed, never in
// the header's first field.
TEST_F(DialogKeysTest, ADialogActiveAgainLeavesTheKeyboardWhereThePersonWas) {
    OpenActive();
    struct Away {
        const char* why;
        // Takes the keyboard away from the dialog and gives it back; the dialog is active after.
        std::function<void(CHeaderFooterDlg*)> leaveAndReturn;
        // What the person does once back, and what the footer then holds.
        std::function<void()> goOn;
        const char* footer;
    };
    const auto typeMore = [] {
        wxUIActionSimulator().Text("cd");
        guitest::PumpUntil([] { return false; }, 300);
    };
    const Away cases[] = {
        {"another window of the program",
         [](CHeaderFooterDlg* dialog) {
             auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxDefaultPosition, wxSize(300, 200));
             other->Show();
             EXPECT_TRUE(guitest::PumpUntil([other] { return other->IsActive(); }, 5000));
             other->Destroy();
             EXPECT_TRUE(guitest::PumpUntil([dialog] { return dialog->IsActive(); }, 5000));
             guitest::PumpUntil([] { return false; }, 300);
         },
         typeMore, "abcd"},
        {"a message box",
         [](CHeaderFooterDlg* dialog) {
             Pressed box;
             PressWhenUp(WXK_RETURN, &box);
             CWxPrompt().Show("このファイルは開けません。", "", kPromptOk);
             EXPECT_TRUE(box.closed);
             EXPECT_TRUE(guitest::PumpUntil([dialog] { return dialog->IsActive(); }, 5000));
             guitest::PumpUntil([] { return false; }, 300);
         },
         typeMore, "abcd"},
    };
    for (const Away& c : cases) {
        SCOPED_TRACE(c.why);
        PrintLayout layout = PrintLayoutDefaults("x");
        PrintLayoutSetText(layout.szMetaH_L, "HEAD");
        CHeaderFooterDlg dialog(frame, &layout);
        guitest::WhenReady(
            [&dialog] { return dialog.IsShownOnScreen() && dialog.IsActive(); },
            [&] {
                auto* header = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CHeaderFooterDlg::kIdHeaderL));
                auto* footer = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CHeaderFooterDlg::kIdFooterM));
                ASSERT_NE(header, nullptr);
                ASSERT_NE(footer, nullptr);
                wxUIActionSimulator sim;
                sim.MouseMove(footer->GetScreenRect().GetLeftTop() + wxPoint(10, footer->GetSize().y / 2));
                guitest::Pump();
                sim.MouseClick();
                EXPECT_TRUE(guitest::PumpUntil([footer] { return footer->HasFocus(); }, 5000));
                sim.Text("ab");
                guitest::PumpUntil([footer] { return footer->GetValue() == "ab"; }, 3000);
                c.leaveAndReturn(&dialog);
                c.goOn();
                EXPECT_EQ(footer->GetValue().utf8_string(), c.footer);
                EXPECT_EQ(header->GetValue().utf8_string(), "HEAD");
                EXPECT_TRUE(guitest::Click(&dialog, wxID_OK));
                guitest::EndIfStillModal(&dialog);
            });
        dialog.ShowModal();
        EXPECT_STREQ(layout.szMetaF_M, c.footer);
        EXPECT_STREQ(layout.szMetaH_L, "HEAD");
        guitest::PumpUntil([&] { return frame->IsActive(); }, 5000);
    }
}

}  // namespace

namespace {

// A key pressed the moment a dialog shows, before its activation has run its course (a loaded
// machine delays that), goes to the control the dialog opens with: GTK's own pick would be the
// first button, which in the paper-size dialog opens the new-form dialog.
TEST_F(DialogKeysTest, ADialogHasTheKeyboardsControlChosenAsItShows) {
    OpenActive();
    wxDialog dialog(frame, wxID_ANY, "用紙サイズ設定");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxButton(&dialog, wxID_ANY, "新規"));
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    sizer->Add(ok);
    dialog.SetSizerAndFit(sizer);
    dialog.Show();
    EXPECT_EQ(wxWindow::FindFocus(), ok) << "chosen before any event of the showing is handled";
    ASSERT_TRUE(guitest::PumpUntil([&] { return dialog.IsActive(); }, 5000));
    wxUIActionSimulator().Char(WXK_RETURN);
    EXPECT_TRUE(guitest::PumpUntil([&] { return !dialog.IsShown(); }, 5000)) << "Return pressed its OK";
}

}  // namespace

namespace {

// The zoom dialog opens with its rate in the field that has the keyboard; a rate typed at once
// replaces it.
TEST_F(DialogKeysTest, ARateTypedIntoTheZoomDialogReplacesTheOneShown) {
    OpenActive();
    CZoomDlg dialog(frame);
    dialog.m_rate = 1.0F;
    std::string typed;
    guitest::WhenReady([&dialog] { return dialog.IsShownOnScreen() && dialog.IsActive(); },
                       [&] {
                           auto* field = static_cast<wxTextCtrl*>(dialog.FindWindow(CZoomDlg::kIdRate));
                           EXPECT_TRUE(guitest::PumpUntil([field] { return field->HasFocus(); }, 5000));
                           wxUIActionSimulator sim;
                           sim.Text("150");
                           guitest::PumpUntil([field] { return field->GetValue() == "150"; }, 3000);
                           typed = field->GetValue().utf8_string();
                           sim.Char(WXK_RETURN);
                           guitest::PumpUntil([&dialog] { return !dialog.IsModal(); }, 5000);
                           guitest::EndIfStillModal(&dialog);
                       });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(typed, "150");
    EXPECT_FLOAT_EQ(dialog.m_rate, 1.5F);
}

}  // namespace
