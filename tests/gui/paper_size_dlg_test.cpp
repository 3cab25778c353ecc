// The paper-size dialogs driven as a person would: rows, check boxes, the buttons, the detail
// dialog's fields and what reaches the forms file.
#include "library/dialogs/paper_size_dlg.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>

#include "core/forms/form_table.h"
#include "library/dialogs/paper_detail_dlg.h"
#include "library/dialogs/summary_sizes_dlg.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/wx/value_edit.h"
#include "tests/gui/gui_support.h"
#include "tests/support/print_queue.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

// A session opened without a forms file lists this many rows. Rows count from zero and a new form
// goes to the end, so the first user form lands at this very index.
constexpr int kBuiltins = 28;

// Each test opens a session over the forms file, drives the dialog inside RunModal and then reads
// the file back. The member order matters: the dialog keeps a pointer to the session, so it is
// declared last and destroyed first. Prompts go to the recorder, which holds their texts and hands
// out the queued answers.
class PaperSizeDlgTest : public ProgramFolderTest {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        // This only builds the path. The file does not exist until a test writes it or the dialog
        // saves, and the checks that nothing was written depend on that.
        forms = home.File("velForm.ini");
    }

    // The dialog as vTif10DlgForm opens it, with the given printers in place of the
    // spooler's.
    void Open(int mode, std::deque<std::string> printers = {}) {
        // The same session and table are opened again when a test calls this in a loop, so a later
        // case starts from what the forms file holds then.
        PaperSessionOpen(session, table, forms.c_str(), mode);
        // The list is replaced after the session is opened, which fills it, and before the dialog
        // is built on the session, so the result does not depend on the printers of the machine.
        session.printers = std::move(printers);
        // On a second call the new dialog is constructed before the assignment destroys the old
        // one, so for a moment both point to the same session.
        dialog = std::make_unique<CPaperSizeDlg>(nullptr, &session);
    }

    // Scans column 0 for an exact UTF-8 match and gives the first row found, or -1. A row number
    // can go stale once a form is added or deleted, so tests look it up again after such a step.
    long RowOf(const std::string& name) const {
        wxListCtrl* list = dialog->List();
        for (long row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, 0).utf8_string() == name) return row;
        }
        return -1;
    }
    // Selects through the control's state instead of the mouse, then pumps events so that what the
    // selection triggers, such as enabling the buttons, has happened before the next step.
    void Select(long row) {
        dialog->List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        guitest::Pump();
    }
    // The check box of a row clicked with the mouse.
    void ClickCheckBox(long row) {
        wxListCtrl* list = dialog->List();
        // A row scrolled out of view has no place on the screen to click, so it is brought into
        // view and painted before its rectangle is read.
        list->EnsureVisible(row);
        guitest::Pump();
        wxRect rect;
        // A failed ASSERT in this helper returns from the helper alone. The calling test runs on
        // and its own checks then fail as well.
        ASSERT_TRUE(list->GetItemRect(row, rect));
        wxUIActionSimulator sim;
        // The rectangle is in the list's client coordinates while the simulator moves the real
        // pointer, hence the conversion. Ten pixels in from the left edge and half way down the
        // row lies on the check box.
        sim.MouseMove(list->ClientToScreen(wxPoint(rect.x + 10, rect.y + rect.height / 2)));
        guitest::Pump();
        sim.MouseClick();
        // The condition never holds, so this waits out its full time, which lets the click arrive
        // from the window system.
        guitest::PumpUntil([&] { return false; }, 200);
    }
    // Fills the detail dialog of a new form and presses OK.
    static void TypeNewForm(CPaperDetailDlg* detail, const char* name, const char* width,
                            const char* height) {
        // SetValue puts the text in directly, so no key filter of the boxes is tested here; the
        // tests with real keys do that. The name is converted from UTF-8 because it may be
        // Japanese.
        detail->NameEdit()->SetValue(wxString::FromUTF8(name));
        detail->ValueEdit(CPaperDetailDlg::kIdWidth)->SetValue(width);
        detail->ValueEdit(CPaperDetailDlg::kIdHeight)->SetValue(height);
        // The result tells that the button could be clicked, not that the form was accepted: the
        // test of refused names gets true here too and finds the dialog still open.
        EXPECT_TRUE(guitest::Click(detail, wxID_OK));
    }
    std::string Key(const char* section, const char* key) const {
        // The fallback text is one that no test stores, so a missing key can be told from a key
        // with an empty or zero value.
        return IniGetString(section, key, "(none)", forms);
    }

    CScopedPromptRecorder prompts;
    std::string forms;
    CFormTable table;
    PaperFormsSession session;
    std::unique_ptr<CPaperSizeDlg> dialog;
};

TEST_F(PaperSizeDlgTest, ModesDecideThePrinterColumnAndTheSummaryButton) {
    struct Case {
        int mode;
        int columns;
        bool sumShown;
        const char* why;
    };
    const Case cases[] = {
        {1, 8, true, "odd mode: printer column"},
        {0, 7, false, "mode 0: no printer column, no summary choice"},
        {2, 7, true, "mode 2, as the program opens it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Reassigns the dialog for each case. The previous one has already left its modal loop
        // through Cancel.
        Open(c.mode);
        guitest::RunModal(dialog.get(), [&] {
            EXPECT_EQ(dialog->List()->GetColumnCount(), c.columns);
            EXPECT_EQ(dialog->List()->GetItemCount(), kBuiltins);
            EXPECT_EQ(dialog->FindWindow(CPaperSizeDlg::kIdSumSizes)->IsShown(), c.sumShown);
            EXPECT_FALSE(dialog->FindWindow(CPaperSizeDlg::kIdDetail)->IsEnabled()) << "nothing selected yet";
            // Column 1 is the width and column 3 the tolerance below it, shown with its minus
            // sign. Both are in millimetres with one decimal.
            EXPECT_EQ(dialog->List()->GetItemText(RowOf("A4"), 1).utf8_string(), "210.0");
            EXPECT_EQ(dialog->List()->GetItemText(RowOf("A4"), 3).utf8_string(), "-10.0");
            // The printer column is the eighth, index 7, and exists in the odd mode alone. A form
            // without a printer of its own shows the entry for the default printer there.
            if (c.columns == 8) {
                EXPECT_EQ(dialog->List()->GetItemText(0, 7).utf8_string(), "(通常使うプリンタ)");
            }
            guitest::SaveShot(("paper-size-mode-" + std::to_string(c.mode)).c_str());
            guitest::Click(dialog.get(), wxID_CANCEL);
        });
    }
}

TEST_F(PaperSizeDlgTest, CancelRightAfterOpeningAsksNothingAndWritesNothing) {
    Open(2);
    const int rc =
        guitest::RunModal(dialog.get(), [&] { EXPECT_TRUE(guitest::Click(dialog.get(), wxID_CANCEL)); });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_TRUE(prompts.Calls().empty());
    // The session holds the built-in forms in memory, yet opening and cancelling must not create a
    // file for them.
    EXPECT_FALSE(PathExists(forms));
}

TEST_F(PaperSizeDlgTest, UncheckingARowAsksBeforeCancelAndOkWritesIt) {
    Open(2);
    guitest::RunModal(dialog.get(), [&] {
        const long a4 = RowOf("A4");
        ClickCheckBox(a4);
        EXPECT_FALSE(dialog->List()->IsItemChecked(a4));
        // The click changes the session's working copy at once, before OK. FormOfRow gives the
        // index into that copy, which need not be assumed equal to the row.
        EXPECT_EQ(session.work[dialog->FormOfRow(a4)].nCheck, 0);
        // The answer has to be queued before the click, because the prompt comes up and is
        // answered while Cancel is still being handled.
        prompts.QueueAnswer(kAnswerNo);
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_CANCEL));
        ASSERT_EQ(prompts.Calls().size(), 1U);
        EXPECT_EQ(prompts.Calls()[0].text, "変更されています。変更を破棄して終了しますか？");
        EXPECT_TRUE(dialog->IsModal()) << "No keeps the dialog open";
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_OK));
    });
    EXPECT_EQ(Key("A4", "nCheck"), "0");
    // A5 was not touched, but its key is there with 1: OK writes the untouched forms as well as
    // the changed one.
    EXPECT_EQ(Key("A5", "nCheck"), "1");
}

TEST_F(PaperSizeDlgTest, NewFormIsAddedUncheckedAndOkWritesItsSection) {
    Open(2);
    guitest::RunModal(dialog.get(), [&] {
        // The handler is registered before the button is clicked, since the click opens a nested
        // modal dialog and does not return until that dialog is closed. The other tests that open
        // a dialog from this one keep the same order.
        guitest::WhenModal<CPaperDetailDlg>([](CPaperDetailDlg* detail) {
            EXPECT_EQ(detail->GetTitle().utf8_string(), "新規登録");
            EXPECT_TRUE(detail->NameEdit()->IsEnabled());
            EXPECT_EQ(detail->LongerChoice()->GetSelection(), 0);
            TypeNewForm(detail, "伝票", "100", "200.5");
        });
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdNew));
        const long row = RowOf("伝票");
        ASSERT_EQ(row, kBuiltins);
        EXPECT_FALSE(dialog->List()->IsItemChecked(row));
        EXPECT_EQ(dialog->List()->GetItemText(row, 2).utf8_string(), "200.5");
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_OK));
    });
    EXPECT_TRUE(prompts.Calls().empty());
    // The keys of [USERFORM] are the names of the user forms, and each name has a section of its
    // own with the values.
    EXPECT_EQ(IniGetKeys("USERFORM", forms), std::vector<std::string>{"伝票"});
    // Sizes are stored as whole tenths of a millimetre: 100 becomes 1000 and 200.5 becomes 2005,
    // so the one decimal survives without a decimal point in the file.
    EXPECT_EQ(Key("伝票", "fx"), "1000");
    EXPECT_EQ(Key("伝票", "fy"), "2005");
    EXPECT_EQ(Key("伝票", "nCheck"), "0");
    EXPECT_EQ(Key("伝票", "nSum"), "0");
}

TEST_F(PaperSizeDlgTest, NewFormNamesThatWouldCollideOrBreakAFileAreRefused) {
    struct Case {
        const char* name;
        const char* message;
        const char* why;
    };
    // One message covers all the forbidden characters, so the cases below share it. It is kept in
    // a string that outlives the pointers taken from it.
    const std::string bad =
        "用紙サイズ名に , \" [ ] = は使えません。また、先頭の ; と前後の空白も使えません。";
    const Case cases[] = {
        {"", "用紙サイズ名を入力してください。", "nothing typed"},
        {"A4", "A4 は登録済みです", "a built-in name"},
        {"a4", "a4 は登録済みです", "differs only in case: the forms file would read it back as A4"},
        {"伝,票", bad.c_str(), "a comma splits the CSV lists"},
        {"伝\"票", bad.c_str(), "a quote opens a CSV field"},
        {"[伝票", bad.c_str(), "a section name of the forms file"},
        {"伝]票", bad.c_str(), "ends a section name"},
        {"伝=票", bad.c_str(), "ends a key of [USERFORM]"},
        {" 伝票", bad.c_str(), "blanks are trimmed from INI names"},
        {";伝票", bad.c_str(), "a comment line"},
    };
    Open(2);
    guitest::RunModal(dialog.get(), [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            // The recorder adds up calls over the whole test. Clearing it here lets the count of
            // one below stand for this name alone.
            prompts.Clear();
            guitest::WhenModal<CPaperDetailDlg>([&](CPaperDetailDlg* detail) {
                TypeNewForm(detail, c.name, "100", "100");
                EXPECT_TRUE(detail->IsModal()) << "the dialog stays open for another name";
                // The refused name is given up through Cancel, which asks nothing itself: the
                // count after the click stays at one and the list keeps its length.
                EXPECT_TRUE(guitest::Click(detail, wxID_CANCEL));
            });
            EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdNew));
            ASSERT_EQ(prompts.Calls().size(), 1U);
            EXPECT_EQ(prompts.Calls()[0].text, c.message);
            EXPECT_EQ(prompts.Calls()[0].caption, "新規");
            EXPECT_EQ(dialog->List()->GetItemCount(), kBuiltins);
        }
        prompts.Clear();
        // No name was accepted, so the working copy is unchanged and Cancel closes the dialog
        // without a question. No answer is queued for it.
        guitest::Click(dialog.get(), wxID_CANCEL);
    });
    EXPECT_FALSE(PathExists(forms));
}

TEST_F(PaperSizeDlgTest, DeletingABuiltInFormOnlyUnchecksIt) {
    Open(2);
    guitest::RunModal(dialog.get(), [&] {
        const long a4 = RowOf("A4");
        Select(a4);
        // One answer serves two prompts: the first is the question, the second a notice that needs
        // no choice.
        prompts.QueueAnswer(kAnswerYes);
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdDelete));
        ASSERT_EQ(prompts.Calls().size(), 2U);
        EXPECT_EQ(prompts.Calls()[0].text, "A4 を削除しますか？");
        EXPECT_EQ(prompts.Calls()[1].text, "基本用紙の削除はチェック・オフで代用します。");
        // The row keeps its place, unlike that of a deleted user form. The deletion ends up as
        // nCheck=0 in the file.
        EXPECT_EQ(RowOf("A4"), a4);
        EXPECT_FALSE(dialog->List()->IsItemChecked(a4));
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_OK));
    });
    EXPECT_EQ(Key("A4", "nCheck"), "0");
}

TEST_F(PaperSizeDlgTest, AUserFormDeletedAndCreatedAgainUnderItsNameIsAccepted) {
    // Two user forms are needed to see the order: X comes first here and must come after Y once it
    // has been deleted and created again.
    home.Write("velForm.ini", "[USERFORM]\nX=\nY=\n[X]\nfx=1000\nfy=1000\n[Y]\nfx=500\nfy=500\n");
    Open(2);
    guitest::RunModal(dialog.get(), [&] {
        Select(RowOf("X"));
        prompts.QueueAnswer(kAnswerYes);
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdDelete));
        EXPECT_EQ(RowOf("X"), -1) << "a deleted user form loses its row";
        guitest::WhenModal<CPaperDetailDlg>(
            [](CPaperDetailDlg* detail) { TypeNewForm(detail, "X", "120", "80"); });
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdNew));
        EXPECT_NE(RowOf("X"), -1);
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_OK));
    });
    // The new X is appended behind Y instead of taking back its old place, and its size is the one
    // typed, 120 by 80, not the 1000 by 1000 that the file held.
    EXPECT_EQ(IniGetKeys("USERFORM", forms), (std::vector<std::string>{"Y", "X"}));
    EXPECT_EQ(Key("X", "fx"), "1200");
    EXPECT_EQ(Key("X", "fy"), "800");
}

TEST_F(PaperSizeDlgTest, EditingAFormKeepsAStoredPrinterThatIsNotInstalled) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // Written anew for each mode, because the pass before has saved its own tolerance into the
        // file. Only "Office" counts as installed, so the stored "Gone" matches no printer.
        home.Write("velForm.ini", "[USERFORM]\nX=\n[X]\nfx=1000\nfy=1000\nszPrinter=Gone\n");
        Open(mode, {"Office"});
        guitest::RunModal(dialog.get(), [&] {
            Select(RowOf("X"));
            guitest::WhenModal<CPaperDetailDlg>([&](CPaperDetailDlg* detail) {
                EXPECT_EQ(detail->GetTitle().utf8_string(), "変更");
                EXPECT_FALSE(detail->NameEdit()->IsEnabled()) << "a user form keeps its name";
                EXPECT_EQ(detail->PrinterChoice()->IsShown(), mode == 1);
                // Three entries: the default printer, the installed "Office", and "Gone", added so
                // that the stored name can stay selected. The choice is filled in mode 2 as well,
                // where it is hidden.
                EXPECT_EQ(detail->PrinterChoice()->GetCount(), 3U);
                EXPECT_EQ(detail->PrinterChoice()->GetStringSelection().utf8_string(), "Gone");
                detail->ValueEdit(CPaperDetailDlg::kIdPlusX)->SetValue("2.5");
                EXPECT_TRUE(guitest::Click(detail, wxID_OK));
            });
            EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdDetail));
            EXPECT_TRUE(guitest::Click(dialog.get(), wxID_OK));
        });
        EXPECT_TRUE(prompts.Calls().empty());
        // Only the tolerance was edited, so the printer's name must come back as it was. In mode 2
        // the user never sees it, and losing it there would go unnoticed.
        EXPECT_EQ(Key("X", "szPrinter"), "Gone");
        EXPECT_EQ(Key("X", "fx2"), "25");
    }
}

TEST_F(PaperSizeDlgTest, ABuiltInFormTakesOnlyOtherTolerancesAndAnotherPrinter) {
    Open(1, {"Office"});
    guitest::RunModal(dialog.get(), [&] {
        Select(RowOf("B5"));
        guitest::WhenModal<CPaperDetailDlg>([](CPaperDetailDlg* detail) {
            EXPECT_FALSE(detail->NameEdit()->IsEnabled());
            EXPECT_FALSE(detail->ValueEdit(CPaperDetailDlg::kIdWidth)->IsEnabled());
            EXPECT_FALSE(detail->ValueEdit(CPaperDetailDlg::kIdHeight)->IsEnabled());
            EXPECT_FALSE(detail->LongerChoice()->IsEnabled());
            EXPECT_TRUE(detail->ValueEdit(CPaperDetailDlg::kIdMinusY)->IsEnabled());
            // The size is shown although it cannot be edited, so a disabled box still has to be
            // filled.
            EXPECT_EQ(detail->ValueEdit(CPaperDetailDlg::kIdWidth)->GetValue().utf8_string(), "182.0");
            detail->ValueEdit(CPaperDetailDlg::kIdMinusY)->SetValue("0.7");
            detail->PrinterChoice()->SetStringSelection("Office");
            guitest::SaveShot("paper-detail-b5");
            EXPECT_TRUE(guitest::Click(detail, wxID_OK));
        });
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdDetail));
        // The list is checked before OK on the main dialog: accepting the detail dialog already
        // updates the row.
        EXPECT_EQ(dialog->List()->GetItemText(RowOf("B5"), 7).utf8_string(), "Office");
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_OK));
    });
    // 0.7 mm is stored as 7, in the same tenths as the sizes.
    EXPECT_EQ(Key("B5", "fy1"), "7");
    EXPECT_EQ(Key("B5", "szPrinter"), "Office");
    EXPECT_EQ(Key("B5", "fx"), "(none)") << "a built-in form's size is not stored";
}

// A tolerance typed with a sign (real keys): the sign is refused, so the form's range stays on
// its side of the size and the list shows "-2.0", never "--2.0".
TEST_F(PaperSizeDlgTest, ASignTypedIntoAToleranceIsRefused) {
    Open(1);
    guitest::RunModal(dialog.get(), [&] {
        Select(RowOf("B5"));
        guitest::WhenModal<CPaperDetailDlg>([](CPaperDetailDlg* detail) {
            CValueEdit* below = detail->ValueEdit(CPaperDetailDlg::kIdMinusY);
            below->SetFocus();
            // Simulated keys go to whichever window has the focus, so typing waits until the box
            // really has it.
            guitest::PumpUntil([&] { return below->HasFocus(); }, 2000);
            // With all the text selected, the refused "-" leaves the selection alone and the "2"
            // that follows replaces the old value, which gives "2".
            below->SelectAll();
            guitest::Pump();
            wxUIActionSimulator sim;
            for (char key : std::string("-2")) {
                sim.Char(key);
                guitest::Pump();
            }
            guitest::PumpUntil([] { return false; }, 200);
            EXPECT_EQ(below->GetValue().utf8_string(), "2");
            EXPECT_TRUE(guitest::Click(detail, wxID_OK));
        });
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdDetail));
        // The box holds the bare amount and the list puts the minus sign in front: "2" is shown as
        // "-2.0" and stored as 20.
        EXPECT_EQ(dialog->List()->GetItemText(RowOf("B5"), 5).utf8_string(), "-2.0");
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_OK));
    });
    EXPECT_EQ(Key("B5", "fy1"), "20");
}

// Letters typed into a new form's width (real keys) are refused, so the box keeps the 0.0 it
// opened with: OK then refuses the zero width, and an emptied box, with a message each, until
// a width is typed.
TEST_F(PaperSizeDlgTest, ANewFormWithoutAWidthIsRefusedUntilOneIsTyped) {
    Open(2);
    guitest::RunModal(dialog.get(), [&] {
        guitest::WhenModal<CPaperDetailDlg>([&](CPaperDetailDlg* detail) {
            detail->NameEdit()->SetValue(wxString::FromUTF8("伝票"));
            detail->ValueEdit(CPaperDetailDlg::kIdHeight)->SetValue("280");
            CValueEdit* width = detail->ValueEdit(CPaperDetailDlg::kIdWidth);
            // Typed after the box's text, or over all of it.
            const auto type = [&](const std::string& keys, bool over) {
                // Works with real keys, since SetValue would go past the filter under test. The
                // focus, the insertion point and the selection must be set before the first key is
                // sent.
                width->SetFocus();
                guitest::PumpUntil([&] { return width->HasFocus(); }, 2000);
                if (over) {
                    width->SelectAll();
                } else {
                    width->SetInsertionPointEnd();
                }
                guitest::Pump();
                wxUIActionSimulator sim;
                for (char key : keys) {
                    sim.Char(key == '\b' ? int(WXK_BACK) : int(key));
                    guitest::Pump();
                }
                guitest::PumpUntil([] { return false; }, 200);
            };
            struct Step {
                std::string keys;
                bool over;
                const char* shown;
                const char* message;
            };
            // The first step leaves "0.0" because each letter is refused; the second selects that
            // text and deletes it with one Backspace. The two texts bring different messages, one
            // for a value that is not above zero and one for no value.
            const Step steps[] = {
                {"abc", false, "0.0", "X(mm)に0より大きい値を入力してください。"},
                {"\b", true, "", "X(mm)を入力してください。"},
            };
            for (const Step& step : steps) {
                SCOPED_TRACE(step.message);
                prompts.Clear();
                type(step.keys, step.over);
                EXPECT_EQ(width->GetValue().utf8_string(), step.shown);
                EXPECT_TRUE(guitest::Click(detail, wxID_OK));
                EXPECT_TRUE(detail->IsModal()) << "the dialog stays open for a width";
                ASSERT_EQ(prompts.Calls().size(), 1U);
                EXPECT_EQ(prompts.Calls()[0].text, step.message);
                EXPECT_EQ(prompts.Calls()[0].caption, "新規");
            }
            // Drops the message of the last refusal, so the check after the main dialog closes
            // proves that the accepted width and the save raised none.
            prompts.Clear();
            type("100", true);
            EXPECT_TRUE(guitest::Click(detail, wxID_OK));
        });
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdNew));
        const long row = RowOf("伝票");
        ASSERT_EQ(row, kBuiltins);
        EXPECT_EQ(dialog->List()->GetItemText(row, 1).utf8_string(), "100.0");
        EXPECT_EQ(dialog->List()->GetItemText(row, 3).utf8_string(), "0.0") << "no tolerance: no side";
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_OK));
    });
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_EQ(Key("伝票", "fx"), "1000");
    EXPECT_EQ(Key("伝票", "fy"), "2800");
}

TEST_F(PaperSizeDlgTest, AFailedSaveOnOkIsReportedAndTheOldFileStaysWhole) {
    // The INI layer reads and writes no file over 1 MB: such a forms file cannot be replaced.
    std::string big = "[A4]\nnCheck=1\n";
    // Stops at the first size above 1048576 bytes. The padding consists of comment lines, so the
    // file would be valid apart from its length.
    while (big.size() <= (1U << 20))
        big += "; padding line to make the file larger than the INI layer takes\n";
    home.Write("velForm.ini", big);
    Open(2);
    const int rc = guitest::RunModal(dialog.get(), [&] {
        // Makes a change worth saving, and one that makes Cancel ask later on.
        ClickCheckBox(RowOf("A4"));
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_OK));
        ASSERT_EQ(prompts.Calls().size(), 1U);
        EXPECT_EQ(prompts.Calls()[0].text, "保存が失敗しました。");
        // Masks out the other flags, such as those for the buttons, and compares the icon alone.
        EXPECT_EQ(prompts.Calls()[0].flags & kPromptIconMask, unsigned(kPromptIconStop));
        EXPECT_TRUE(dialog->IsModal()) << "the work stays in the dialog";
        // After the failed save the change still counts as unsaved, so Cancel asks whether to drop
        // it. Without this Yes the dialog would not be sure to close.
        prompts.QueueAnswer(kAnswerYes);
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_CANCEL));
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(ReadFileBytes(forms), big);
}

TEST_F(PaperSizeDlgTest, SavingElsewhereAddsTheExtensionAndLoadingReplacesTheWorkingCopy) {
    const std::string other = home.Write("other.ini", "[USERFORM]\nZ=\n[Z]\nfx=900\nfy=600\n");
    Open(2);
    std::string answer;
    // Takes the place of the file dialog. The answer is captured by reference, so each step below
    // sets the path to be returned just before its click.
    dialog->SetPathAsker([&](bool) { return answer; });
    guitest::RunModal(dialog.get(), [&] {
        ClickCheckBox(RowOf("A5"));
        // The name has no extension, and the check below finds the file as "saved.ini".
        answer = home.File("saved");
        prompts.QueueAnswer(kAnswerYes);
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdSaveAs));
        ASSERT_EQ(prompts.Calls().size(), 2U);
        EXPECT_EQ(prompts.Calls()[0].text, "変更されています。この内容を外部に保存しますか？");
        EXPECT_EQ(prompts.Calls()[1].text, "保存しました。");
        EXPECT_EQ(IniGetString("A5", "nCheck", "", home.File("saved.ini")), "0");

        prompts.Clear();
        answer = other;
        prompts.QueueAnswer(kAnswerYes);
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdLoad));
        ASSERT_EQ(prompts.Calls().size(), 2U);
        EXPECT_EQ(prompts.Calls()[0].text, "変更されています。この内容を破棄して外部から読み込みますか？");
        EXPECT_EQ(prompts.Calls()[1].text, "読み込みました。");
        EXPECT_EQ(dialog->List()->GetItemCount(), kBuiltins + 1);
        // The loaded file has no [A5] section, so A5 is back at its default. Had the load merged
        // into the working copy, the unchecked state from the start of the test would have
        // remained.
        EXPECT_TRUE(dialog->List()->IsItemChecked(RowOf("A5"))) << "the loaded file's forms";
        // 900 in the file is 90.0 mm in the list.
        EXPECT_EQ(dialog->List()->GetItemText(RowOf("Z"), 1).utf8_string(), "90.0");

        prompts.Clear();
        prompts.QueueAnswer(kAnswerYes);
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_CANCEL));
        ASSERT_EQ(prompts.Calls().size(), 1U);
        // Cancel now warns about the loaded forms, in other words than for an edit, because the
        // load has replaced the edited copy.
        EXPECT_EQ(prompts.Calls()[0].text, "読み込まれています。読み込みを破棄して終了しますか？");
    });
    EXPECT_FALSE(PathExists(forms)) << "a load reaches the caller's file only through OK";
}

TEST_F(PaperSizeDlgTest, ALoadThatCannotBeReadIsReported) {
    Open(2);
    // The folder is made when the dialog asks for the path. Its name ends like a forms file, so
    // the failure comes from reading it and not from the name.
    dialog->SetPathAsker([&](bool) { return home.MakeFolder("not-a-file.ini"); });
    guitest::RunModal(dialog.get(), [&] {
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdLoad));
        ASSERT_EQ(prompts.Calls().size(), 1U);
        EXPECT_EQ(prompts.Calls()[0].text, "読み込みが失敗しました。");
        // A failed load must not count as one, otherwise Cancel would ask about loaded forms.
        EXPECT_EQ(session.loaded, 0);
        guitest::Click(dialog.get(), wxID_CANCEL);
    });
}

TEST_F(PaperSizeDlgTest, SummarySizesChoseTheSummedForms) {
    Open(2);
    guitest::RunModal(dialog.get(), [&] {
        guitest::WhenModal<CSummarySizesDlg>([](CSummarySizesDlg* sizes) {
            EXPECT_EQ(sizes->FormList()->GetCount(), unsigned(kBuiltins));
            EXPECT_TRUE(guitest::Click(sizes, CSummarySizesDlg::kIdAllOff));
            // Clears the whole list first, then ticks one entry by its index. The index follows
            // the order of the built-in forms, so it has to change if that order does.
            sizes->FormList()->Check(4, true);  // A4
            EXPECT_TRUE(guitest::Click(sizes, wxID_OK));
        });
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdSumSizes));
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_OK));
    });
    EXPECT_EQ(Key("A4", "nSum"), "1");
    EXPECT_EQ(Key("A5", "nSum"), "0");
    // Being summed and being checked are separate flags: the list's check box keeps its value
    // while nSum changes.
    EXPECT_EQ(Key("A4", "nCheck"), "1");
}

TEST_F(PaperSizeDlgTest, ThePrinterChoiceOffersTheInstalledPrinters) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // Open is not used here, because it would replace the printers that the session has just read
    // from the system.
    PaperSessionOpen(session, table, forms.c_str(), 1);
    // Checked first, so that a queue missing from the session's list fails here and not as a
    // failed selection in the detail dialog.
    ASSERT_NE(std::find(session.printers.begin(), session.printers.end(), kTestQueue),
              session.printers.end());
    dialog = std::make_unique<CPaperSizeDlg>(nullptr, &session);
    guitest::RunModal(dialog.get(), [&] {
        Select(RowOf("A4"));
        guitest::WhenModal<CPaperDetailDlg>([](CPaperDetailDlg* detail) {
            EXPECT_EQ(detail->PrinterChoice()->GetString(0).utf8_string(), "(通常使うプリンタ)");
            EXPECT_EQ(detail->PrinterChoice()->GetSelection(), 0);
            EXPECT_TRUE(detail->PrinterChoice()->SetStringSelection(kTestQueue));
            EXPECT_TRUE(guitest::Click(detail, wxID_OK));
        });
        EXPECT_TRUE(guitest::Click(dialog.get(), CPaperSizeDlg::kIdDetail));
        EXPECT_TRUE(guitest::Click(dialog.get(), wxID_OK));
    });
    EXPECT_EQ(Key("A4", "szPrinter"), kTestQueue);
}

}  // namespace
