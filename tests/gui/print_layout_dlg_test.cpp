/*
 * Drives the layout dialog and the dialogs around it by their control ids, then checks what the
 * controls show, what the layout records hold and what the INI file keeps. The main dialogs are
 * shown without a modal loop, so a test can click and look in turn. The name and printer setup
 * dialogs are modal: their script is handed over before the click that opens them, because that
 * click returns only when they close. The fixture gives each test its own folder with a fresh
 * layout file and records the prompts instead of leaving them to a person. Each test destroys the
 * dialog it made.
 */
#include "display/print/print_layout_dlg.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "display/print/header_footer_dlg.h"
#include "display/print/layout_name_dlg.h"
#include "display/print/printer_setup_dlg.h"
#include "display/print/printing_dlg.h"
#include "platform/ini.h"
#include "tests/gui/gui_support.h"
#include "tests/support/print_queue.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

// Looks a control up by id and by type. A missing or differently typed control records a failure
// but does not stop the test, and the caller gets null, so a helper that can go on without the
// control checks for it.
template <class T>
T* Child(wxWindow* parent, int id) {
    auto* w = dynamic_cast<T*>(parent->FindWindow(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
}

// What a person does with a mouse click on a button that is there to be clicked.
void Click(wxWindow* dialog, int id) {
    EXPECT_TRUE(guitest::Click(dialog, id)) << "no button " << id << " to click";
}

// Choosing a list entry.
void Choose(wxWindow* dialog, int id, int index) {
    auto* combo = Child<wxComboBox>(dialog, id);
    if (combo == nullptr) return;
    // Setting the selection from code sends no event in wxWidgets, so the combo box event is built
    // by hand. As a command event it travels up from the combo to the dialog, whose handlers then
    // see the entry as chosen.
    combo->SetSelection(index);
    wxCommandEvent event(wxEVT_COMBOBOX, id);
    event.SetEventObject(combo);
    event.SetInt(index);
    combo->GetEventHandler()->ProcessEvent(event);
}

// SetValue, unlike ChangeValue, also sends the text event, so a dialog that listens for edits
// hears this one. The text is UTF-8, since the names typed include Japanese.
void Type(wxWindow* dialog, int id, const std::string& text) {
    if (auto* edit = Child<wxTextCtrl>(dialog, id)) edit->SetValue(wxString::FromUTF8(text.c_str()));
}

// The names under USERPRNS give the order of the list after 共通, so the tests choose 共通 as 0, abc
// as 1 and scan as 2. The left margins 1, 2 and 3 tell the layouts apart. The two adjacent
// literals join into nMarginH=12.
const char* kLayouts =
    "[共通]\nnMarginL=1\n[USERPRNS]\nabc=\nscan=\n[abc]\nnMarginL=2\n"
    "[scan]\nnMarginL=3\nnAlignHor=1\nnAlignVer=2\nnExpand=1\nnDifDir=1\nnHeader=1\nnMarginH="
    "12\nnDmOrientation=1\n";

class PrintLayoutDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        dir.Write("velLayout.ini", kLayouts);
    }
    // The dialog as ShowModal prepares it, shown without a modal loop of its own.
    CPrintLayoutDlg* Open(const std::string& name) {
        // Made with new and without a parent, so the caller must end it with Destroy. The name is
        // set before Prepare, which fills the controls for that layout.
        auto* dlg = new CPrintLayoutDlg(nullptr, path);
        dlg->SetLayoutName(name);
        dlg->Prepare();
        dlg->Show();
        guitest::Pump();
        return dlg;
    }
    std::string FileText() const { return ReadFileBytes(path); }

    // The order of these members matters: path is built from dir, so dir must be declared first,
    // and it is also the last of the three to be destroyed.
    TempDir dir{"folvio-layout-dlg-"};
    std::string path = dir.File("velLayout.ini");
    CScopedPromptRecorder prompts;
};

TEST_F(PrintLayoutDlgTest, ShowsTheChosenLayoutAndSavesWhatIsTyped) {
    // No printer: the dialog works without one.
    ScopedEnv noServer("CUPS_SERVER", dir.File("no-cups.sock").c_str());
    CPrintLayoutDlg* dlg = Open("scan");
    auto* names = Child<wxComboBox>(dlg, CPrintLayoutDlg::kIdNames);
    ASSERT_NE(names, nullptr);
    // 共通 comes first though USERPRNS does not list it; the rest follow in the file's order, which
    // puts scan at 2.
    EXPECT_EQ(guitest::ItemTexts(names), (std::vector<std::string>{"共通", "abc", "scan"}));
    EXPECT_EQ(names->GetSelection(), 2);
    EXPECT_EQ(Child<wxTextCtrl>(dlg, CPrintLayoutDlg::kIdMarginL)->GetValue(), "3");
    // The stored number picks the entry: nAlignHor=1 shows 左寄せ, and entry 0, chosen further down,
    // is saved as nAlignHor=0, the centred value.
    EXPECT_EQ(Child<wxComboBox>(dlg, CPrintLayoutDlg::kIdAlignHor)->GetValue().utf8_string(), "左寄せ");
    EXPECT_EQ(Child<wxComboBox>(dlg, CPrintLayoutDlg::kIdAlignVer)->GetValue().utf8_string(), "下寄せ");
    EXPECT_EQ(Child<wxComboBox>(dlg, CPrintLayoutDlg::kIdExpand)->GetValue().utf8_string(),
              "印刷範囲に拡大する");
    EXPECT_EQ(Child<wxComboBox>(dlg, CPrintLayoutDlg::kIdDifDir)->GetValue().utf8_string(), "拡縮する");
    EXPECT_TRUE(Child<wxCheckBox>(dlg, CPrintLayoutDlg::kIdHeader)->GetValue());
    EXPECT_EQ(Child<wxTextCtrl>(dlg, CPrintLayoutDlg::kIdMarginH)->GetValue(), "12");
    EXPECT_TRUE(Child<wxRadioButton>(dlg, CPrintLayoutDlg::kIdLandscape)->GetValue());

    // Another layout, then back: what was typed stays with its layout.
    Type(dlg, CPrintLayoutDlg::kIdMarginL, "150");
    Choose(dlg, CPrintLayoutDlg::kIdNames, 1);
    EXPECT_EQ(Child<wxTextCtrl>(dlg, CPrintLayoutDlg::kIdMarginL)->GetValue(), "2");
    Choose(dlg, CPrintLayoutDlg::kIdNames, 2);
    EXPECT_EQ(Child<wxTextCtrl>(dlg, CPrintLayoutDlg::kIdMarginL)->GetValue(), "150");
    Choose(dlg, CPrintLayoutDlg::kIdAlignHor, 0);

    Click(dlg, wxID_OK);
    // With no modal loop there is no ShowModal result to look at, so the dialog's own return code
    // tells that OK was accepted.
    EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
    EXPECT_EQ(dlg->LayoutName(), "scan");
    EXPECT_EQ(dlg->LayoutRecord().nMarginL, 150) << "a typed margin is kept as typed";
    EXPECT_EQ(dlg->LayoutRecord().nAlignHor, kLayoutAlignCentre);
    const std::string text = FileText();
    // The search for the keys starts at the section's heading, so that the same key in a section
    // above it cannot satisfy the check.
    const std::size_t scan = text.find("[scan]");
    ASSERT_NE(scan, std::string::npos);
    EXPECT_NE(text.find("nMarginL=150", scan), std::string::npos);
    EXPECT_NE(text.find("nAlignHor=0", scan), std::string::npos);
    dlg->Destroy();
}

// The INI layer writes no file over 1 MB: a layout or forms file that big, holding sections,
// is told by its path at OK and kept byte for byte. The layouts not saved keep the dialog
// open; the forms (saved back as they were read) only say so.
TEST_F(PrintLayoutDlgTest, AFileOverAMegabyteIsToldAtOkAndKeptWhole) {
    ScopedEnv noServer("CUPS_SERVER", dir.File("no-cups.sock").c_str());
    struct Case {
        const char* file;
        const char* head;
        bool staysOpen;
        const char* why;
    };
    // Each round makes one of the two files too big and leaves the other small or absent, so the
    // single prompt expected can only be about the big one.
    const Case cases[] = {
        {"velLayout.ini", kLayouts, true, "the layouts: nothing saved, the dialog stays"},
        {"velForm.ini", "[A4]\nnCheck=1\n", false, "the forms beside them: the layouts saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both files are put back first, or the oversized layouts of the first round would still
        // be there in the second and be refused as well.
        dir.Write("velLayout.ini", kLayouts);
        std::remove(dir.File("velForm.ini").c_str());
        std::string big = c.head;
        // Stops at the first line that takes the text past 1,048,576 bytes. The padding lines
        // start with a semicolon, an INI comment, so the sections of the head stay the only
        // content.
        while (big.size() <= (1U << 20))
            big += "; padding line to make the file larger than the INI layer takes\n";
        const std::string file = dir.Write(c.file, big);
        // The INI layer keeps what it read of a path: the files were written behind its back.
        IniForget(path);
        IniForget(dir.File("velForm.ini"));
        prompts.Clear();
        CPrintLayoutDlg* dlg = Open("共通");
        Click(dlg, wxID_OK);
        ASSERT_EQ(prompts.Calls().size(), 1U);
        EXPECT_EQ(prompts.Calls()[0].text, file + " を保存できません");
        EXPECT_EQ(prompts.Calls()[0].flags & kPromptIconMask, unsigned(kPromptIconStop));
        // The return code becomes wxID_OK only when OK goes through, so any other value here means
        // the dialog stayed open.
        EXPECT_EQ(dlg->GetReturnCode() != wxID_OK, c.staysOpen);
        EXPECT_EQ(ReadFileBytes(file), big);
        dlg->Destroy();
        // Destroy only queues a top-level window for deletion; running the events here lets it go
        // before the next round opens another.
        guitest::Pump();
    }
}

TEST_F(PrintLayoutDlgTest, EachLayoutShowsItsOwnOrientationBesideAPortraitPrinter) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // CUPS takes its default destination from PRINTER, so the dialog starts on the test queue; the
    // assertion on PrinterName below makes sure of it before orientations are compared.
    ScopedEnv printer("PRINTER", kTestQueue);
    PrnDevMode queue;
    ASSERT_EQ(PrnGetDevMode(kTestQueue, queue), 0);
    ASSERT_EQ(queue.orientation, kDmOrientPortrait) << "the queue is set to portrait";
    CPrintLayoutDlg* dlg = Open("scan");
    ASSERT_EQ(dlg->PrinterName(), kTestQueue);
    const auto landscape = [dlg] {
        return Child<wxRadioButton>(dlg, CPrintLayoutDlg::kIdLandscape)->GetValue();
    };
    EXPECT_TRUE(landscape()) << "scan is landscape";
    // 共通 has no nDmOrientation in the file and must show portrait. Going from scan to 共通 and back
    // catches an orientation that sticks from the layout shown before.
    Choose(dlg, CPrintLayoutDlg::kIdNames, 0);
    EXPECT_FALSE(landscape()) << "共通 is portrait";
    EXPECT_TRUE(Child<wxRadioButton>(dlg, CPrintLayoutDlg::kIdPortrait)->GetValue());
    Choose(dlg, CPrintLayoutDlg::kIdNames, 2);
    EXPECT_TRUE(landscape()) << "scan again";
    Click(dlg, wxID_OK);
    EXPECT_EQ(dlg->LayoutRecord().nDmOrientation, 1);
    EXPECT_EQ(dlg->DevMode().orientation, kDmOrientLandscape) << "what its prints ask of the printer";
    const std::string text = FileText();
    const std::size_t scan = text.find("[scan]");
    ASSERT_NE(scan, std::string::npos);
    EXPECT_NE(text.find("nDmOrientation=1", scan), std::string::npos);
    EXPECT_TRUE(prompts.Calls().empty());
    dlg->Destroy();
}

TEST_F(PrintLayoutDlgTest, NewNamesThatTheFileCannotHoldAreRefused) {
    CPrintLayoutDlg* dlg = Open("");
    guitest::WhenModal<CLayoutNameDlg>([this](CLayoutNameDlg* names) {
        // One name for each reason to refuse: a layout that differs only in case (abc exists),
        // brackets and an equals sign, which are INI syntax, 112 bytes of length, the reserved 共通,
        // and nothing typed. The prompts are checked below by their place in this list, so its
        // order must be kept.
        const std::vector<std::string> refused = {"ABC", "a[b]", "x=y", std::string(112, 'n'), "共通", ""};
        for (const std::string& bad : refused) {
            Type(names, CLayoutNameDlg::kIdName, bad);
            Click(names, wxID_OK);
            EXPECT_TRUE(names->IsModal()) << "refused: " << bad;
        }
        Type(names, CLayoutNameDlg::kIdName, "新しいレイアウト");
        Click(names, wxID_OK);
        EXPECT_FALSE(names->IsModal());
    });
    Click(dlg, CPrintLayoutDlg::kIdNew);
    ASSERT_EQ(prompts.Calls().size(), 6u);
    EXPECT_EQ(prompts.Calls()[0].text, "ABC は既に登録されています");
    EXPECT_EQ(prompts.Calls()[0].flags & kPromptIconMask, static_cast<unsigned>(kPromptIconExclamation));
    EXPECT_EQ(prompts.Calls()[4].text, "共通 は入力できません");
    EXPECT_EQ(prompts.Calls()[5].text, "入力されていません");
    auto* names = Child<wxComboBox>(dlg, CPrintLayoutDlg::kIdNames);
    EXPECT_EQ(guitest::ItemTexts(names).back(), "新しいレイアウト");
    // After 共通, abc and scan the new layout is entry 3, and it is selected at once.
    EXPECT_EQ(names->GetSelection(), 3);
    EXPECT_NE(FileText().find("[新しいレイアウト]"), std::string::npos);
    EXPECT_EQ(FileText().find("[ABC]"), std::string::npos);
    dlg->Destroy();
}

TEST_F(PrintLayoutDlgTest, RenameAndDeleteAsAPersonDoes) {
    CPrintLayoutDlg* dlg = Open("");
    Click(dlg, CPrintLayoutDlg::kIdRename);
    Click(dlg, CPrintLayoutDlg::kIdDelete);
    ASSERT_EQ(prompts.Calls().size(), 2u);
    EXPECT_EQ(prompts.Calls()[0].text, "変更できません");
    EXPECT_EQ(prompts.Calls()[1].text, "削除できません");

    Choose(dlg, CPrintLayoutDlg::kIdNames, 1);
    // New refuses ABC because abc is there, but a rename of abc itself to ABC must pass: the name
    // it matches is its own.
    guitest::WhenModal<CLayoutNameDlg>([](CLayoutNameDlg* names) {
        EXPECT_EQ(Child<wxStaticText>(names, CLayoutNameDlg::kIdCurrent)->GetLabelText(), "abc");
        Type(names, CLayoutNameDlg::kIdName, "ABC");
        Click(names, wxID_OK);
    });
    Click(dlg, CPrintLayoutDlg::kIdRename);
    auto* names = Child<wxComboBox>(dlg, CPrintLayoutDlg::kIdNames);
    EXPECT_EQ(guitest::ItemTexts(names), (std::vector<std::string>{"共通", "ABC", "scan"}));

    // The answer has to be queued before the click, because the prompt is raised and answered
    // while the click is being handled.
    prompts.QueueAnswer(kAnswerNo);
    Click(dlg, CPrintLayoutDlg::kIdDelete);
    EXPECT_EQ(prompts.Calls().back().text, "ABC を削除しますか");
    EXPECT_EQ(names->GetCount(), 3u) << "No keeps it";
    prompts.QueueAnswer(kAnswerYes);
    Click(dlg, CPrintLayoutDlg::kIdDelete);
    EXPECT_EQ(guitest::ItemTexts(names), (std::vector<std::string>{"共通", "scan"}));
    EXPECT_EQ(names->GetSelection(), 0);
    // The bare name is searched for, not the heading, so a leftover entry under USERPRNS would
    // fail this too.
    EXPECT_EQ(FileText().find("ABC"), std::string::npos);
    dlg->Destroy();
}

TEST_F(PrintLayoutDlgTest, HeaderFooterCodesGoWhereTheCaretWas) {
    PrintLayout layout = PrintLayoutDefaults("x");
    PrintLayoutSetText(layout.szMetaF_M, "-&p-");
    layout.nPageStartNo = 1;
    // The dialog works on the caller's record through this pointer, so layout has to outlive it;
    // the edits are looked for in the record after OK.
    auto* dlg = new CHeaderFooterDlg(nullptr, &layout);
    dlg->Show();
    guitest::Pump();
    EXPECT_EQ(Child<wxStaticText>(dlg, CHeaderFooterDlg::kIdPreviewFirst + 4)->GetLabelText().utf8_string(),
              "-ﾍﾟｰｼﾞ番号-");
    EXPECT_EQ(Child<wxStaticText>(dlg, CHeaderFooterDlg::kIdFontText)->GetLabelText().utf8_string(),
              "ＭＳ ゴシック (9ポイント)");

    // A code chosen before any edit had the focus goes nowhere.
    Choose(dlg, CHeaderFooterDlg::kIdFileCodes, 1);
    auto* edit = Child<wxTextCtrl>(dlg, CHeaderFooterDlg::kIdHeaderL);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), "");

    // The two spaces leave a gap at position 5, right after "Page ". The focus events are sent by
    // hand, so the test does not hang on the desktop giving the window real focus, and the caret
    // is placed before the focus is lost, since that is the position the code must go to.
    edit->SetValue("Page  of");
    wxFocusEvent in(wxEVT_SET_FOCUS, edit->GetId());
    in.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(in);
    edit->SetSelection(5, 5);
    wxFocusEvent out(wxEVT_KILL_FOCUS, edit->GetId());
    out.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(out);
    Choose(dlg, CHeaderFooterDlg::kIdPageCodes, 2);  // "<&p>...三角括弧付"
    EXPECT_EQ(edit->GetValue().utf8_string(), "Page <&p> of");
    EXPECT_EQ(Child<wxStaticText>(dlg, CHeaderFooterDlg::kIdPreviewFirst)->GetLabelText().utf8_string(),
              "Page <ﾍﾟｰｼﾞ番号> of");
    // The first code took positions 5 to 8, so the second must land at 9, behind it: the
    // remembered caret moves on with each insertion.
    Choose(dlg, CHeaderFooterDlg::kIdDateCodes, 5);  // "&&....&"
    EXPECT_EQ(edit->GetValue().utf8_string(), "Page <&p>&& of");

    Child<wxSpinCtrl>(dlg, CHeaderFooterDlg::kIdPageStart)->SetValue(-9);
    Child<wxCheckBox>(dlg, CHeaderFooterDlg::kIdLineFooter)->SetValue(true);
    dlg->SetFont("IPAGothic", 105);
    Click(dlg, wxID_OK);
    EXPECT_STREQ(layout.szMetaH_L, "Page <&p>&& of");
    EXPECT_EQ(layout.nPageStartNo, -9);
    EXPECT_EQ(layout.nLineFooter, 1);
    EXPECT_STREQ(layout.szFace, "IPAGothic");
    EXPECT_EQ(layout.nPoints, 105);
    dlg->Destroy();
}

TEST_F(PrintLayoutDlgTest, ThePrintingDialogShowsTheJobAndCancels) {
    auto* dlg = new CPrintingDlg(nullptr);
    PrintLayout layout;
    std::snprintf(layout.devMode.deviceName, sizeof layout.devMode.deviceName, "%s", kTestQueue);
    dlg->SetLayout(layout);
    dlg->SetFileName("/scan/2005/a&b.tif");
    dlg->Show();
    guitest::Pump();
    // Folder and extension are dropped. GetLabelText strips a single ampersand as a mnemonic mark,
    // so a&b comes back whole only if the dialog doubled the ampersand in the label.
    EXPECT_EQ(Child<wxStaticText>(dlg, CPrintingDlg::kIdDocument)->GetLabelText(), "a&b");
    EXPECT_EQ(Child<wxStaticText>(dlg, CPrintingDlg::kIdPrinter)->GetLabelText(), kTestQueue);
    // The port is known only to a running queue, so it is checked just where there is one; the
    // rest of the test needs no printer.
    if (TestQueueReady(nullptr)) {
        EXPECT_EQ(Child<wxStaticText>(dlg, CPrintingDlg::kIdPort)->GetLabelText(), "cups-pdf:/");
    }
    EXPECT_FALSE(dlg->Cancelled());
    Click(dlg, wxID_CANCEL);
    EXPECT_TRUE(dlg->Cancelled());
    dlg->Destroy();
}

TEST_F(PrintLayoutDlgTest, PrinterSetupOffersTheQueuesPapers) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    PrnDevMode start;
    ASSERT_EQ(PrnGetDevMode(kTestQueue, start), 0);
    CPrintLayoutDlg* layouts = Open("");
    guitest::WhenModal<CPrinterSetupDlg>([](CPrinterSetupDlg* setup) {
        auto* printers = Child<wxComboBox>(setup, CPrinterSetupDlg::kIdPrinters);
        auto* papers = Child<wxComboBox>(setup, CPrinterSetupDlg::kIdPapers);
        ASSERT_TRUE(printers != nullptr && papers != nullptr);
        const auto names = guitest::ItemTexts(printers);
        const auto queue = std::find(names.begin(), names.end(), kTestQueue);
        ASSERT_NE(queue, names.end());
        // Chosen with its event, so the dialog can offer this printer's papers before the list is
        // read on the next line.
        Choose(setup, CPrinterSetupDlg::kIdPrinters, static_cast<int>(queue - names.begin()));
        const auto sizes = guitest::ItemTexts(papers);
        const auto letter = std::find(sizes.begin(), sizes.end(), "Letter");
        ASSERT_NE(letter, sizes.end());
        // Neither this nor the radio button's SetValue sends an event, so OK must read both
        // choices from the controls themselves.
        papers->SetSelection(static_cast<int>(letter - sizes.begin()));
        Child<wxRadioButton>(setup, CPrinterSetupDlg::kIdLandscape)->SetValue(true);
        Click(setup, wxID_OK);
    });
    Click(layouts, CPrintLayoutDlg::kIdPrinterSetup);
    EXPECT_EQ(layouts->PrinterName(), kTestQueue);
    // The device mode keeps the paper's standard self-describing name, while the dialog shows the
    // short one, Letter.
    EXPECT_STREQ(layouts->DevMode().paperName, "na_letter_8.5x11in");
    EXPECT_EQ(Child<wxStaticText>(layouts, CPrintLayoutDlg::kIdForm)->GetLabelText(), "Letter");
    EXPECT_TRUE(Child<wxRadioButton>(layouts, CPrintLayoutDlg::kIdLandscape)->GetValue());
    layouts->Destroy();
}

}  // namespace
