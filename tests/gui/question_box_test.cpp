// A person who backs out of a question with Escape or with the close button of the box's
// window has not agreed to it: every Yes/No box that would throw something away keeps it.
// The boxes are the program's own, answered through the X server under a window manager.
#include "display/print/print_layout_dlg.h"
#include "library/dialogs/paper_size_dlg.h"
#include "platform/ini.h"
#include "platform/prompt.h"
#include "platform/wx/wx_prompt.h"
#include "shell/lists/file_list_ctrl.h"
#include "tests/gui/main_window_fixture.h"

#include <wx/combobox.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The box comes up after a dialog of its own has opened and been clicked: on a loaded machine
// that takes a while, and the cap only ends a test that has gone wrong.
constexpr int kAskedWithin = 60000;

enum class Backing { kEscape, kCloseButton };

struct Answered {
    std::string text;
    bool asked = false;
    bool closed = false;
    int code = 0;
};

class QuestionBoxTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        wm = std::make_unique<guitest::WindowManager>();
        ASSERT_TRUE(wm->Running());
        // The boxes a person sees, not the recorder's answers.
        previous = PromptInstall(&boxes);
    }

    void TearDown() override {
        PromptInstall(previous);
        MainWindowTest::TearDown();
        wm.reset();
    }

    // Once a box is up and has the keyboard, backs out of it as a person does and records
    // how it ended. A box left open ends with Cancel, so that a failing test never hangs.
    static void BackOutWhenAsked(Backing way, Answered* out) {
        guitest::WhenReady(
            [] {
                auto* box = dynamic_cast<wxGenericMessageDialog*>(guitest::TopModalDialog());
                return box != nullptr && box->IsShownOnScreen();
            },
            [way, out] {
                auto* box = dynamic_cast<wxGenericMessageDialog*>(guitest::TopModalDialog());
                EXPECT_TRUE(guitest::PumpUntil([box] { return box->IsActive(); }));
                out->asked = true;
                out->text = box->GetMessage().utf8_string();
                // A person reads the question first; the window manager settles meanwhile.
                guitest::PumpUntil([] { return false; }, 300);
                if (way == Backing::kEscape) {
                    wxUIActionSimulator().Char(WXK_ESCAPE);
                } else {
                    EXPECT_TRUE(guitest::CloseActiveWindow(box));
                }
                out->closed = guitest::PumpUntil([box] { return !box->IsModal(); });
                out->code = box->GetReturnCode();
                guitest::EndIfStillModal(box);
            },
            kAskedWithin);
    }

    // Inside the paper-size dialog that the window opens, once it has the keyboard.
    void InPaperSizes(const std::function<void(CPaperSizeDlg*)>& steps) {
        guitest::WhenReady(
            [] {
                auto* dialog = dynamic_cast<CPaperSizeDlg*>(guitest::TopModalDialog());
                return dialog != nullptr && dialog->IsShownOnScreen();
            },
            [steps] {
                auto* dialog = dynamic_cast<CPaperSizeDlg*>(guitest::TopModalDialog());
                EXPECT_TRUE(guitest::PumpUntil([dialog] { return dialog->IsActive(); }, 5000));
                steps(dialog);
                guitest::EndIfStillModal(dialog);
            },
            kAskedWithin);
        frame->OnPaperFormSettings();
    }

    static long RowOf(CPaperSizeDlg* dialog, const std::string& name) {
        wxListCtrl* list = dialog->List();
        for (long row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, 0).utf8_string() == name) return row;
        }
        return -1;
    }

    std::string FormsKey(const char* section, const char* key) const {
        return IniGetString(section, key, "(none)", program.File("velForm.ini"));
    }

    std::unique_ptr<guitest::WindowManager> wm;
    CWxPrompt boxes;
    IPrompt* previous = nullptr;
};

TEST_F(QuestionBoxTest, BackingOutOfAQuestionKeepsWhatItWouldThrowAway) {
    const std::string formsText =
        FormsSummingOnly({"A4", "B5"}, "[USERFORM]\nslip=\n[slip]\nfx=1000\nfy=2000\n");
    program.Write("velForm.ini", formsText);
    program.Write("ComboAddr.txt", "/data/a\n/data/b\n");
    const std::string layouts = program.File("velLayout.ini");
    program.Write("velLayout.ini", "[共通]\nnMarginL=1\n[USERPRNS]\nabc=\n[abc]\nnMarginL=2\n");
    OpenActive();

    struct Case {
        const char* question;
        // Asks the question (the box is answered meanwhile) and checks that nothing was lost.
        std::function<void()> askAndCheck;
    };
    const Case cases[] = {
        {"アドレスの履歴を消去しますか？",
         [&] {
             const std::string before = ReadFileBytes(program.File("ComboAddr.txt"));
             const unsigned entries = frame->AddressCombo()->GetCount();
             ASSERT_GE(entries, 2U);
             frame->OnClearAddressHistory();
             EXPECT_EQ(ReadFileBytes(program.File("ComboAddr.txt")), before);
             EXPECT_EQ(frame->AddressCombo()->GetCount(), entries);
         }},
        {"slip を削除しますか？",
         [&] {
             program.Write("velForm.ini", formsText);
             InPaperSizes([](CPaperSizeDlg* dialog) {
                 const long row = RowOf(dialog, "slip");
                 ASSERT_GE(row, 0);
                 dialog->List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                 guitest::Pump();
                 EXPECT_TRUE(guitest::Click(dialog, CPaperSizeDlg::kIdDelete));
                 EXPECT_GE(RowOf(dialog, "slip"), 0) << "the form keeps its row";
                 // Nothing changed: Cancel ends without a question.
                 EXPECT_TRUE(guitest::Click(dialog, wxID_CANCEL));
             });
             EXPECT_EQ(FormsKey("USERFORM", "slip"), "");
             EXPECT_EQ(FormsKey("slip", "fx"), "1000");
         }},
        {"変更されています。変更を破棄して終了しますか？",
         [&] {
             program.Write("velForm.ini", formsText);
             bool stayedOpen = false;
             InPaperSizes([&stayedOpen](CPaperSizeDlg* dialog) {
                 const long row = RowOf(dialog, "A4");
                 ASSERT_GE(row, 0);
                 // A change a person made: the form unchecked.
                 dialog->List()->CheckItem(row, false);
                 guitest::Pump();
                 EXPECT_TRUE(guitest::Click(dialog, wxID_CANCEL));
                 stayedOpen = dialog->IsModal();
                 EXPECT_TRUE(guitest::Click(dialog, wxID_OK));
             });
             EXPECT_TRUE(stayedOpen) << "the dialog stays open with its changes";
             EXPECT_EQ(FormsKey("A4", "nCheck"), "0") << "the change was kept and written by OK";
         }},
        {"abc を削除しますか",
         [&] {
             auto* dialog = new CPrintLayoutDlg(frame, layouts);
             dialog->SetLayoutName("abc");
             dialog->Prepare();
             dialog->Show();
             guitest::PumpUntil([dialog] { return dialog->IsShownOnScreen() && dialog->IsActive(); }, 5000);
             EXPECT_TRUE(guitest::Click(dialog, CPrintLayoutDlg::kIdDelete));
             auto* names = dynamic_cast<wxComboBox*>(dialog->FindWindow(CPrintLayoutDlg::kIdNames));
             ASSERT_NE(names, nullptr);
             EXPECT_EQ(guitest::ItemTexts(names), (std::vector<std::string>{"共通", "abc"}));
             EXPECT_NE(ReadFileBytes(layouts).find("[abc]"), std::string::npos);
             dialog->Destroy();
             guitest::PumpUntil([this] { return frame->IsActive(); }, 5000);
         }},
        {"/ を展開しますか？",
         [&] {
             GoTo("/");
             EXPECT_FALSE(frame->FileList()->Model().IsListed()) << "the root is not listed";
             // A folder of its own again: a change of the forms lists the shown folder again.
             GoTo(home.path());
         }},
    };
    for (const Backing way : {Backing::kEscape, Backing::kCloseButton}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.question) +
                         (way == Backing::kEscape ? " / Escape" : " / close button"));
            Answered answered;
            BackOutWhenAsked(way, &answered);
            c.askAndCheck();
            EXPECT_TRUE(answered.asked);
            EXPECT_EQ(answered.text, c.question);
            EXPECT_TRUE(answered.closed) << "backing out closes the box";
            EXPECT_EQ(answered.code, wxID_NO);
            guitest::PumpUntil([this] { return frame->IsActive(); }, 5000);
        }
    }
}

}  // namespace
