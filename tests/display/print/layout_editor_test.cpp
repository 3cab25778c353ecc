/*
 * Drives a layout editor against real files in a temporary folder. Each test writes a layout file,
 * opens an editor on its path, changes the current layout through Working(), and then checks the
 * editor's own state, the bytes on disk or what a second editor reads back. Index 0 of the combo
 * is the common layout, and the user layouts follow in the order of [USERPRNS]. Adding, deleting
 * and Commit reach the file, so results are read back from disk there, while switching layouts is
 * checked in memory. Tests that use the test print queue require it first.
 */
#include "display/print/layout_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/print_queue.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

class LayoutEditorTest : public ::testing::Test {
protected:
    void WriteLayouts(const std::string& text) { dir.Write("velLayout.ini", text); }
    std::string FileText() const { return ReadFileBytes(path); }

    TempDir dir{"folvio-layout-editor-"};
    // Built from dir, so dir has to stay declared above it: members are initialised in the order
    // of their declaration.
    std::string path = dir.File("velLayout.ini");
    // gtest builds a new fixture for each test, so the prompts counted in a test are that test's
    // own.
    CScopedPromptRecorder prompts;
};

// The left margins 1, 2 and 3 belong to combo entries 0 (共通), 1 (abc) and 2 (scan), so reading
// nMarginL is enough to tell which layout the editor is working on.
const char* kThreeLayouts =
    "[共通]\nnMarginL=1\n[USERPRNS]\nabc=\nscan=\n[abc]\nnMarginL=2\n[scan]\nnMarginL=3\nnAlignHor=1\n";

TEST_F(LayoutEditorTest, OpeningChoosesTheCallersLayout) {
    WriteLayouts(kThreeLayouts);
    struct Case {
        const char* name;
        int selection;
        int marginL;
        const char* chosen;
        const char* why;
    };
    const Case cases[] = {
        {"scan", 2, 3, "scan", "the named layout"},
        {"", 0, 1, "", "no name: the common layout"},
        {"SCAN", -1, 1, "", "names compare exactly: no entry chosen, the common layout is worked on"},
        {"gone", -1, 1, "", "an unknown name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CLayoutEditor editor(path);
        ASSERT_EQ(editor.Open(c.name), 0);
        EXPECT_EQ(editor.ComboNames(), (std::vector<std::string>{"共通", "abc", "scan"}));
        // A selection of -1 does not mean there is nothing to edit: for "SCAN" the combo shows no
        // entry, yet Working() is the common layout with margin 1 and ChosenName() is empty.
        EXPECT_EQ(editor.ComboSelection(), c.selection);
        EXPECT_EQ(editor.Working().nMarginL, c.marginL);
        EXPECT_EQ(editor.ChosenName(), c.chosen);
    }
}

TEST_F(LayoutEditorTest, ChoosingKeepsTheEditsOfTheLayoutLeft) {
    WriteLayouts(kThreeLayouts);
    CLayoutEditor editor(path);
    editor.Open("abc");
    // Nothing is committed in this test, so the 44 can only come back at Choose(1) if the editor
    // holds on to the edits of a layout when another one is chosen.
    editor.Working().nMarginR = 44;
    ASSERT_EQ(editor.Choose(2), 0);
    EXPECT_EQ(editor.ChosenName(), "scan");
    EXPECT_EQ(editor.Working().nMarginL, 3);
    ASSERT_EQ(editor.Choose(1), 0);
    EXPECT_EQ(editor.Working().nMarginR, 44);
    // Three entries take the indices 0 to 2, which makes 3 the first one out of range.
    EXPECT_EQ(editor.Choose(3), -1);
}

TEST_F(LayoutEditorTest, ANewLayoutCopiesTheOneShownAndIsSaved) {
    WriteLayouts(kThreeLayouts);
    CLayoutEditor editor(path);
    editor.Open("");
    editor.Working().nMarginT = 9;
    ASSERT_EQ(editor.AddLayout("  新しい  "), 0);
    EXPECT_EQ(editor.ChosenName(), "新しい") << "the file would trim the blanks";
    EXPECT_EQ(editor.ComboNames().back(), "新しい");
    // The new layout goes to the end of the combo: three entries were there, so it gets index 3
    // and becomes the chosen one.
    EXPECT_EQ(editor.ComboSelection(), 3);
    EXPECT_EQ(editor.Working().nMarginL, 1) << "the common settings under the new name";
    EXPECT_EQ(editor.Working().nMarginT, 9);
    EXPECT_NE(FileText().find("[新しい]"), std::string::npos);
    // In the list section the name is the key and its value stays empty, hence the bare "=" before
    // the line end.
    EXPECT_NE(FileText().find("新しい=\n"), std::string::npos);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(LayoutEditorTest, ANewLayoutTakesWhatWasTypedAndTheLayoutShownKeepsItsOwn) {
    struct Case {
        const char* shown;
        const char* added;
        int storedMarginL;
        const char* why;
    };
    const Case cases[] = {
        {"", "new1", 1, "the common layout shown"},
        {"abc", "new2", 2, "a user layout shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The file is written afresh because the case before has added a layout to it.
        WriteLayouts(kThreeLayouts);
        CLayoutEditor editor(path);
        editor.Open(c.shown);
        editor.Working().nMarginL = 77;  // typed, not yet confirmed with OK
        ASSERT_EQ(editor.AddLayout(c.added), 0);
        EXPECT_EQ(editor.ChosenName(), c.added);
        EXPECT_EQ(editor.Working().nMarginL, 77) << "the new layout takes what was typed";
        // A second editor knows only the file, so it shows what AddLayout stored and not what the
        // first editor holds in memory.
        CLayoutEditor again(path);
        again.Open(c.shown);
        // With "abc" shown and 77 typed, the file must still give 2 for abc, while new2 gets the
        // 77. The typed value moves to the new layout and is not stored under the old one.
        EXPECT_EQ(again.Working().nMarginL, c.storedMarginL) << "the layout shown is saved as it was";
        again.Open(c.added);
        EXPECT_EQ(again.Working().nMarginL, 77);
    }
}

TEST_F(LayoutEditorTest, EachLayoutShowsItsOwnOrientationWhateverThePrinterSays) {
    WriteLayouts(
        "[共通]\nnDmOrientation=1\n[USERPRNS]\ntall=\nwide=\n[tall]\nnDmOrientation=0\n"
        "[wide]\nnDmOrientation=1\n");
    struct Case {
        const char* printer;
        int orientation;
        const char* why;
    };
    const Case cases[] = {
        {"TestPDF", kDmOrientPortrait, "a printer set to portrait"},
        {"TestPDF", kDmOrientLandscape, "a printer set to landscape"},
        {"", kDmOrientPortrait, "no printer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CLayoutEditor editor(path);
        editor.Open("");
        // The layout field holds 0 for portrait and 1 for landscape, whereas the device mode takes
        // the kDmOrient constants, so the two must not be assigned to each other directly.
        PrnDevMode mode;
        mode.orientation = c.orientation;
        editor.OpenPrinter(c.printer, mode);
        EXPECT_EQ(editor.Working().nDmOrientation, 1) << "共通 is landscape";
        // The walk 0, 1, 2, 0 passes through both orientations under one unchanged printer mode,
        // so a printer setting that leaked into Working() would show in at least one step.
        ASSERT_EQ(editor.Choose(1), 0);
        EXPECT_EQ(editor.Working().nDmOrientation, 0) << "tall is portrait";
        ASSERT_EQ(editor.Choose(2), 0);
        EXPECT_EQ(editor.Working().nDmOrientation, 1) << "wide is landscape";
        ASSERT_EQ(editor.Choose(0), 0);
        EXPECT_EQ(editor.Working().nDmOrientation, 1) << "共通 again";
    }
}

// OK asks the printer for the layout's orientation and keeps it in the file; the next opening
// on the same printer (now or still set to portrait) shows it again, and OK keeps it again.
TEST_F(LayoutEditorTest, ALandscapeLayoutStaysLandscapeThroughEveryOk) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    WriteLayouts(kThreeLayouts);
    PrnDevMode portrait;
    ASSERT_EQ(PrnGetDevMode(kTestQueue, portrait), 0);
    // Whatever the queue's own setting is, the editor is handed portrait at each opening, so a
    // landscape result can only come from the layout.
    portrait.orientation = kDmOrientPortrait;
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        CLayoutEditor editor(path);
        editor.Open("scan");
        editor.OpenPrinter(kTestQueue, portrait);
        // Only the first opening sets the orientation. [scan] starts without the key, which reads
        // as 0, and the second and third openings have to find the 1 that the Commit before them
        // saved.
        if (opening == 1) {
            EXPECT_EQ(editor.Working().nDmOrientation, 0) << "stored portrait";
            editor.Working().nDmOrientation = 1;  // 横 chosen
        }
        EXPECT_EQ(editor.Working().nDmOrientation, 1);
        ASSERT_EQ(editor.Commit(), 0);
        EXPECT_EQ(editor.DevMode().orientation, kDmOrientLandscape) << "what the print asks of the printer";
        const std::string text = FileText();
        // Searching from [scan] onwards skips the same key in the sections written before it,
        // which could otherwise satisfy the check.
        const size_t scan = text.find("[scan]");
        ASSERT_NE(scan, std::string::npos);
        EXPECT_NE(text.find("nDmOrientation=1", scan), std::string::npos) << text;
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(LayoutEditorTest, TheFormsFileBesideIsReadAndWrittenBackWithTheLayouts) {
    WriteLayouts(kThreeLayouts);
    dir.Write("velForm.ini", "[USERFORM]\n帳票=\n[帳票]\nfx=1000\nfy=2000\n");
    CLayoutEditor editor(path);
    EXPECT_EQ(editor.FormsPath(), dir.File("velForm.ini"));
    editor.Open("");
    // The layout is added only to trigger a save. The user form was never touched and has to
    // survive that save.
    ASSERT_EQ(editor.AddLayout("new"), 0);
    const std::string forms = ReadFileBytes(dir.File("velForm.ini"));
    EXPECT_NE(forms.find("[USERFORM]"), std::string::npos) << forms;
    CFormTable table;
    table.LoadForms(dir.File("velForm.ini").c_str());
    // Starts as null, so finding the form is an ASSERT: the checks below dereference it.
    PaperForm* form = nullptr;
    ASSERT_EQ(table.FindForm("帳票", &form), 0) << "the user form is kept";
    // The file counts in tenths of a millimetre: fx=1000 loads as 100 mm and fy=2000 as 200 mm.
    EXPECT_FLOAT_EQ(form->widthMm, 100.0F);
    EXPECT_FLOAT_EQ(form->heightMm, 200.0F);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(LayoutEditorTest, NamesTheFileCannotHoldAreRefused) {
    WriteLayouts(kThreeLayouts);
    CLayoutEditor editor(path);
    editor.Open("");
    const std::string before = FileText();
    // In turn: the existing abc in other case, brackets that delimit a section, the sign that ends
    // a key, the common layout's reserved name, and no name at all.
    for (const char* name : {"ABC", "a[b]", "x=y", "共通", ""}) {
        SCOPED_TRACE(name);
        EXPECT_NE(editor.CheckName(name, false), LayoutNameCheck::kOk);
        EXPECT_EQ(editor.AddLayout(name), -1);
    }
    // One byte more than the 111 a name may have.
    EXPECT_EQ(editor.AddLayout(std::string(112, 'n')), -1);
    EXPECT_EQ(FileText(), before);
}

TEST_F(LayoutEditorTest, RenameAndDelete) {
    WriteLayouts(kThreeLayouts);
    CLayoutEditor editor(path);
    editor.Open("");
    EXPECT_FALSE(editor.CanRename()) << "the common layout keeps its name";
    EXPECT_FALSE(editor.CanDelete());
    // Entry 0 is chosen after Open(""), so renaming and deleting both refuse, matching what
    // CanRename() and CanDelete() report.
    EXPECT_EQ(editor.RenameLayout("other"), -1);
    EXPECT_EQ(editor.DeleteLayout(), -1);

    editor.Choose(1);
    // A layout does not count as a duplicate of itself, so abc may become ABC, while "SCAN" below
    // still collides with the other layout scan.
    ASSERT_EQ(editor.RenameLayout("ABC"), 0) << "its own name in other case";
    EXPECT_EQ(editor.ComboNames(), (std::vector<std::string>{"共通", "ABC", "scan"}));
    EXPECT_EQ(editor.ChosenName(), "ABC");
    EXPECT_EQ(editor.Working().nMarginL, 2);
    EXPECT_EQ(editor.RenameLayout("SCAN"), -1) << "another layout's name";

    ASSERT_TRUE(editor.CanDelete());
    ASSERT_EQ(editor.DeleteLayout(), 0);
    EXPECT_EQ(editor.ComboNames(), (std::vector<std::string>{"共通", "scan"}));
    // After a deletion the editor falls back to the common layout, and scan moves up from index 2
    // to 1. That is why Choose(1) picks it next.
    EXPECT_EQ(editor.ComboSelection(), 0);
    editor.Choose(1);
    ASSERT_EQ(editor.DeleteLayout(), 0);

    // Reopened, only the common layout is left.
    CLayoutEditor again(path);
    // No Commit was called above, so the deletions must have written the file themselves.
    again.Open("");
    EXPECT_EQ(again.ComboNames(), std::vector<std::string>{"共通"});
    EXPECT_EQ(FileText().find("USERPRNS"), std::string::npos);
}

TEST_F(LayoutEditorTest, AFailedSaveIsReportedAndChangesNothing) {
    // Padding lines start with ';' and are comments, so the file grows past 1,228,800 bytes
    // without gaining any layouts.
    std::string big = kThreeLayouts;
    while (big.size() < 1200 * 1024) big += "; a layout file larger than any of ours\n";
    WriteLayouts(big);
    CLayoutEditor editor(path);
    editor.Open("");
    // -2 stands for a save that failed, as opposed to the -1 given for a name that is refused.
    EXPECT_EQ(editor.AddLayout("new"), -2);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, path + " を保存できません");
    EXPECT_EQ(FileText(), big);
    // Each failed attempt gives its own message, so the count goes from 1 to 2.
    EXPECT_EQ(editor.Commit(), -2);
    EXPECT_EQ(prompts.Calls().size(), 2u);
    EXPECT_EQ(FileText(), big);
}

TEST_F(LayoutEditorTest, OkWithoutAPrinterStillSavesTheLayouts) {
    WriteLayouts(kThreeLayouts);
    CLayoutEditor editor(path);
    editor.Open("scan");
    // An empty printer name means that no printer is set, which Commit accepts silently, unlike a
    // named printer that cannot be found.
    editor.SetPrinter("", PrnDevMode{});
    editor.Working().nMarginL = 150;  // typed: only the spin arrows stop at 100
    ASSERT_EQ(editor.Commit(), 0);
    EXPECT_TRUE(prompts.Calls().empty());
    CLayoutEditor again(path);
    again.Open("scan");
    EXPECT_EQ(again.Working().nMarginL, 150);
}

TEST_F(LayoutEditorTest, OkMergesTheLayoutsOrientationWithThePrinter) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    WriteLayouts(kThreeLayouts);
    CLayoutEditor editor(path);
    editor.Open("scan");
    PrnDevMode mode;
    ASSERT_EQ(PrnGetDevMode(kTestQueue, mode), 0);
    editor.SetPrinter(kTestQueue, mode);
    // The orientation is changed after SetPrinter, so the landscape seen in DevMode() has to be
    // merged in by Commit.
    editor.Working().nDmOrientation = 1;
    editor.Working().nDmCollate = 0;
    ASSERT_EQ(editor.Commit(), 0);
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_EQ(editor.DevMode().orientation, kDmOrientLandscape);
    // [scan] has no nDmCopies key, so this is the layout's default of one copy.
    EXPECT_EQ(editor.DevMode().copies, 1);
    EXPECT_EQ(editor.DevMode().collate, 0);
    // Commit also puts the merged mode, with its device name, into the working layout.
    EXPECT_STREQ(editor.Working().devMode.deviceName, kTestQueue);
    EXPECT_EQ(editor.Working().devMode.orientation, kDmOrientLandscape);

    // A printer that is gone is reported, and the layouts are saved all the same.
    editor.SetPrinter("FolvioNoSuchQueue", mode);
    // The result tells only whether the layouts were saved. The printer's failure shows up solely
    // as a prompt, the first one of this test.
    ASSERT_EQ(editor.Commit(), 0);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "プリンタドライバを設定できません");
}

}  // namespace
