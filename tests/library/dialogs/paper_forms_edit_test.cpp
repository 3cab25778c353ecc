// The paper-size dialogs' rules without windows: new names, printers, deleting, "changed",
// and what a save leaves in the forms file.
#include "library/dialogs/paper_forms_edit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/forms/form_table.h"
#include "platform/ini.h"
#include "tests/support/junk_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks the logic behind the paper-size dialogs through a session and no window. A session is
// opened on a forms file, the tests edit its rows in session.work, and SavePaperForms writes those
// rows back, after which the file is read again to see what it holds. Open() has to come before
// Work() or any edit, since it fills the rows. The tests at the end need no session: they check
// cell texts, measures and file names on their own.
class PaperFormsEditTest : public ProgramFolderTest {
protected:
    // With no text the file is not written, so the session starts from the built-in forms. The
    // printers are set after the open, so the tests see this fixed list and not the machine's own.
    void Open(const std::string& text = "") {
        forms = text.empty() ? home.File("velForm.ini") : home.Write("velForm.ini", text);
        PaperSessionOpen(session, table, forms.c_str(), 1);
        session.printers = {"Office", "Lab"};
    }
    // Returns the row itself, so edits reach the session; fetch it again after adding or deleting
    // a form. An unknown name fails the test but still returns the first row, so the caller has
    // something to refer to.
    PaperForm& Work(const char* name) {
        for (PaperForm& form : session.work) {
            if (form.name != nullptr && std::string(form.name) == name) return form;
        }
        ADD_FAILURE() << "no form " << name;
        return session.work.front();
    }

    std::string forms;
    CFormTable table;
    PaperFormsSession session;
};

TEST_F(PaperFormsEditTest, NewFormNames) {
    Open("[USERFORM]\nShip=\nOld=\n[Ship]\nfx=1000\nfy=1000\n[Old]\nfx=500\nfy=500\n");
    // The 28 built-in forms take rows 0 to 27 and the user forms follow in [USERFORM] order: Ship
    // is 28, Old is 29. The file still lists Old, so accepting that name below shows that the
    // check goes by the session's rows.
    DeletePaperForm(session, 29);  // Old
    struct Case {
        const char* name;
        NewNameVerdict verdict;
        const char* why;
    };
    const Case cases[] = {
        {"伝票", NewNameVerdict::kNameOk, "a new name"},
        {"", NewNameVerdict::kEmpty, "nothing typed"},
        {"B5", NewNameVerdict::kTaken, "a built-in form"},
        {"b5", NewNameVerdict::kTaken, "a built-in form but for case"},
        {"SHIP", NewNameVerdict::kTaken, "a user form but for case"},
        {"Old", NewNameVerdict::kNameOk, "a form deleted in this dialog has no row any more"},
        {"ｂ５", NewNameVerdict::kNameOk, "full-width letters are other characters"},
        {"a,b", NewNameVerdict::kBadCharacter, "a CSV separator"},
        {"a\"b", NewNameVerdict::kBadCharacter, "a CSV quote"},
        {"a[b", NewNameVerdict::kBadCharacter, "opens a section name"},
        {"a]b", NewNameVerdict::kBadCharacter, "ends a section name"},
        {"a=b", NewNameVerdict::kBadCharacter, "ends a key"},
        {"a\nb", NewNameVerdict::kBadCharacter, "a line break"},
        {"ab ", NewNameVerdict::kBadCharacter, "a blank at the end is trimmed away"},
        {";ab", NewNameVerdict::kBadCharacter, "a comment"},
        {"a;b", NewNameVerdict::kNameOk, "';' inside a name is text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CheckNewFormName(c.name, session.work), c.verdict);
    }
    // The message repeats the name as typed, "b5", not the stored "B5".
    EXPECT_EQ(NewNameMessage(NewNameVerdict::kTaken, "b5"), "b5 は登録済みです");
}

TEST_F(PaperFormsEditTest, PrinterChoicesAndWhatOkTakes) {
    Open("[USERFORM]\nGone=\nHere=\n[Gone]\nszPrinter=Plotter\n[Here]\nszPrinter=lab\n");
    struct Case {
        const char* form;
        std::vector<std::string> choices;
        int select;
        const char* why;
    };
    const Case cases[] = {
        {"A4", {"(通常使うプリンタ)", "Office", "Lab"}, 0, "no printer of its own: the default"},
        {"Here", {"(通常使うプリンタ)", "Office", "Lab"}, 2, "found but for case"},
        {"Gone",
         {"(通常使うプリンタ)", "Office", "Lab", "Plotter"},
         3,
         "not installed now: offered as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Starts at -1, which no case expects, so a selection left unset fails.
        int select = -1;
        // The default entry comes first, then the installed printers, then a stored printer that
        // is not installed. So Plotter lands at 3, while "lab" picks the installed Lab at 2 and
        // adds no entry.
        EXPECT_EQ(PrinterChoices(session, Work(c.form), &select), c.choices);
        EXPECT_EQ(select, c.select);
    }
    // A copy, so the choices applied below leave the row in session.work as it was opened.
    PaperForm gone = Work("Gone");
    EXPECT_EQ(ApplyPrinterChoice(session, gone, 3, "Plotter"), 0);
    EXPECT_STREQ(gone.printer, "Plotter");
    EXPECT_EQ(gone.noPrinter, 0);
    EXPECT_EQ(ApplyPrinterChoice(session, gone, 1, "Office"), 0);
    EXPECT_STREQ(gone.printer, "Office");
    EXPECT_EQ(ApplyPrinterChoice(session, gone, 2, "Nowhere"), -1) << "neither installed nor stored";
    // Entry 0 stands for the default printer: it is stored as no name with noPrinter 1, never as
    // the text shown in the list.
    EXPECT_EQ(ApplyPrinterChoice(session, gone, 0, "(通常使うプリンタ)"), 0);
    EXPECT_EQ(gone.printer, nullptr);
    EXPECT_EQ(gone.noPrinter, 1);
}

TEST_F(PaperFormsEditTest, ChangedMeansAnyFieldOrAnotherCount) {
    Open();
    EXPECT_FALSE(PaperFormsModified(session));
    Work("A4").nCheck = 0;
    EXPECT_TRUE(PaperFormsModified(session));
    // Putting the old value back counts as unchanged, so the check compares field values and does
    // not merely remember that an edit took place.
    Work("A4").nCheck = 1;
    EXPECT_FALSE(PaperFormsModified(session));
    Work("B5").fy2 = 2.5F;
    EXPECT_TRUE(PaperFormsModified(session));
    PaperSessionCopyForms(session);
    // An added row is a change by the count alone, even with every other field left at its
    // default.
    AddNewPaperForm(session, PaperForm{}, "伝票");
    EXPECT_TRUE(PaperFormsModified(session));
}

TEST_F(PaperFormsEditTest, SavedFormsFile) {
    Open("[USERFORM]\nShip=\nOld=\n[Ship]\nfx=1000\nfy=1000\n[Old]\nfx=500\nfy=500\n");
    // Three results: 1 for a built-in form, which stays and is only unchecked, 0 for a user form
    // that is removed, and -1 for a row that does not exist.
    EXPECT_EQ(DeletePaperForm(session, 4), 1) << "A4 is built in";
    EXPECT_EQ(DeletePaperForm(session, 29), 0) << "Old is a user form";
    EXPECT_EQ(DeletePaperForm(session, 99), -1);
    PaperForm made;
    made.widthMm = 120.0F;
    made.heightMm = 80.5F;
    made.nLonger = 2;
    // As a float, 0.7 lies just below 0.7, so cutting ten times that to a whole number could give
    // 6. The save has to round to 7.
    made.fx1 = 0.7F;
    const size_t added = AddNewPaperForm(session, made, "伝票");
    EXPECT_EQ(session.work[added].nCheck, 0) << "a new form starts unchecked";
    ASSERT_EQ(SavePaperForms(session.work, forms), 0);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* why;
    };
    const Case cases[] = {
        {"A4", "nCheck", "0", "a deleted built-in form is only unchecked"},
        {"伝票", "fx", "1200", "0.1 mm"},
        {"伝票", "fy", "805", "0.1 mm"},
        {"伝票", "nLonger", "2", "the stretch variant"},
        {"伝票", "fx1", "7", "0.7 mm rounds, never 6"},
        {"伝票", "nCheck", "0", "unchecked"},
        {"伝票", "nSum", "0", "not summed"},
        {"Old", "fx", "500", "a deleted form's own section stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The default "(none)" tells a missing key apart from a stored value.
        EXPECT_EQ(IniGetString(c.section, c.key, "(none)", forms), c.value);
    }
    EXPECT_EQ(IniGetKeys("USERFORM", forms), (std::vector<std::string>{"Ship", "伝票"}))
        << "the deleted form leaves [USERFORM]";
    // A fresh table reads what the save left: 28 built-in forms plus Ship and the new one make 30.
    // The section [Old] is still there but is not counted, since [USERFORM] no longer names it.
    CFormTable reloaded;
    reloaded.LoadForms(forms.c_str());
    EXPECT_EQ(reloaded.GetFormCount(), 30);
}

TEST_F(PaperFormsEditTest, ASaveWithANameTheFileCannotHoldWritesNothing) {
    const std::string before = "[USERFORM]\nShip=\n[Ship]\nfx=1000\nfy=1000\n";
    Open(before);
    // AddNewPaperForm takes the name as given. CheckNewFormName would refuse "a]b", but a caller
    // can skip that check, so the save has to refuse it as well.
    AddNewPaperForm(session, PaperForm{}, "a]b");
    EXPECT_EQ(SavePaperForms(session.work, forms), kFormWriteFailed);
    // The whole file is compared: a refusal must come before the first write and not leave half of
    // the forms behind.
    EXPECT_EQ(ReadFileBytes(forms), before);
}

// A forms file a caller names is the caller's, whatever it holds: OK writes it only when it is
// missing, empty or holds sections, and leaves any other file as it was. The program's own
// "velForm.ini", however it is spelled, keeps the rule for junk in its place: it is replaced.
TEST_F(PaperFormsEditTest, ACallersFileIsWrittenOnlyWhenItIsMissingEmptyOrHoldsSections) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes; as a plain C string the text would end at the first of
    // them.
    const std::string picture = "II*\0\x08\0\0\0"s + JunkBytes((12 << 20) / 5);  // 2.4 MB
    struct Case {
        const char* file;                  // the file in the program folder
        std::string path;                  // how the caller names it
        std::optional<std::string> bytes;  // none: no file
        bool callers;
        bool saved;
        const char* why;
    };
    const Case cases[] = {
        {"scan.tif", home.File("scan.tif"), picture, true, false, "a picture"},
        {"notes.txt", home.File("notes.txt"), "scan the blue folders first\n"s, true, false,
         "a text of the caller's"},
        {"empty.ini", home.File("empty.ini"), ""s, true, true, "an empty file"},
        {"new.ini", home.File("new.ini"), std::nullopt, true, true, "a missing file"},
        {"mine.ini", home.File("mine.ini"), "[USERFORM]\nShip=\n[Ship]\nfx=1000\nfy=1000\n"s, true, true,
         "a forms file"},
        {"velForm.ini", home.File("velForm.ini"), picture, false, true, "the program's own forms file"},
        {"velForm.ini", home.path() + "/./velForm.ini", picture, false, true,
         "the program's own, spelled otherwise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.bytes) {
            home.Write(c.file, *c.bytes);
        }
        // The last two cases share one file, so what the ini layer holds for the path is dropped
        // before each open, and the session sees the bytes just written.
        IniForget(c.path);
        CFormTable own;
        PaperFormsSession open;
        PaperSessionOpen(open, own, c.path.c_str(), 2);
        EXPECT_EQ(open.callersFile, c.callers);
        // The flag found at the open is handed to the save, where it decides the matter: the same
        // picture bytes are kept in scan.tif but replaced in velForm.ini.
        EXPECT_EQ(SavePaperForms(open.work, open.formsPath, open.callersFile) == 0, c.saved);
        if (c.saved) {
            EXPECT_EQ(IniGetInt("A4", "nCheck", -1, c.path), 1) << "the forms were written";
        } else {
            // Compared inside EXPECT_TRUE so that a failure does not print megabytes of bytes. A
            // case that expects no save must give bytes, since they are read here without a check.
            EXPECT_TRUE(ReadFileBytes(c.path) == *c.bytes) << "every byte kept";
            // A refused save must not leave its forms in the ini layer's memory either, or a later
            // read would find nCheck 1 for a file that never held it.
            EXPECT_EQ(IniGetInt("A4", "nCheck", -1, c.path), -1) << "and nothing kept in memory";
        }
    }
    // The default forms file (no path given) is the program's own.
    CFormTable own;
    PaperFormsSession open;
    PaperSessionOpen(open, own, nullptr, 2);
    EXPECT_FALSE(open.callersFile);
}

TEST_F(PaperFormsEditTest, CellTextsAndColumns) {
    // Measures are stored in tenths of a millimetre, so fx=2159 shows as 215.9. fx2 and fy1 are
    // left out on purpose: they show the 10.0 mm a form gets when its section does not give them.
    Open("[USERFORM]\nX=\n[X]\nfx=2159\nfy=2794\nfx1=5\nfy2=25\nszPrinter=Lab\n");
    const PaperForm& x = Work("X");
    // fx1=5 is the -X tolerance of 0.5 mm, fy2=25 the +Y one of 2.5 mm.
    std::vector<std::string> got;
    // Columns 0 to 7 are the name, the two sizes, the tolerances fx1, fx2, fy1 and fy2, and the
    // printer. fx1 and fy1 show with a minus, fx2 and fy2 with a plus.
    for (int column = 0; column < 8; ++column) got.push_back(PaperCellText(x, column));
    EXPECT_EQ(got,
              (std::vector<std::string>{"X", "215.9", "279.4", "-0.5", "+10.0", "-10.0", "+2.5", "Lab"}));
    EXPECT_EQ(PaperCellText(Work("A4"), 7), "(通常使うプリンタ)");
    EXPECT_EQ(PaperListColumns(1).size(), 8U);
    EXPECT_EQ(PaperListColumns(2).size(), 7U);
    EXPECT_EQ(PaperListColumns(0).front().width, 148);
}

TEST(PaperFormCellTest, AZeroToleranceShowsWithoutASide) {
    // A new form starts with every tolerance 0; a tolerance is a length, so a negative zero
    // (as arithmetic can leave) is zero too.
    struct Case {
        float value;
        const char* below;
        const char* above;
        const char* why;
    };
    const Case cases[] = {
        {0.0F, "0.0", "0.0", "zero lies on neither side"},
        {-0.0F, "0.0", "0.0", "a negative zero"},
        {0.04F, "0.0", "0.0", "shows as zero at one decimal"},
        {0.05F, "-0.1", "+0.1", "the smallest tolerance that shows"},
        {2.0F, "-2.0", "+2.0", "an ordinary tolerance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PaperForm form{};
        // One value goes into all four tolerances, so both sides of both directions are checked.
        // The sign follows the rounded text, not the raw value: 0.04 is above zero but shows as
        // "0.0", so it gets no sign, while 0.05 rounds to 0.1 and does.
        form.fx1 = form.fx2 = form.fy1 = form.fy2 = c.value;
        EXPECT_EQ(PaperCellText(form, 3), c.below);
        EXPECT_EQ(PaperCellText(form, 4), c.above);
        EXPECT_EQ(PaperCellText(form, 5), c.below);
        EXPECT_EQ(PaperCellText(form, 6), c.above);
    }
}

TEST(PaperFormMeasureTest, EmptyOrZeroSizesAreRefused) {
    struct Case {
        const char* text;
        bool isSize;
        MeasureVerdict verdict;
        const char* why;
    };
    const Case cases[] = {
        {"210.0", true, MeasureVerdict::kMeasureOk, "a size"},
        {"0.5", true, MeasureVerdict::kMeasureOk, "half a millimetre is still a size"},
        {"", true, MeasureVerdict::kEmpty, "nothing typed"},
        {"  ", true, MeasureVerdict::kEmpty, "blanks only"},
        {"0.0", true, MeasureVerdict::kZero, "the box of a new form as it opens"},
        {"0", true, MeasureVerdict::kZero, "zero"},
        {".", true, MeasureVerdict::kZero, "a point alone reads as 0"},
        {"abc", true, MeasureVerdict::kZero, "pasted text without a number reads as 0"},
        {"0.0", false, MeasureVerdict::kMeasureOk, "a tolerance may be 0"},
        {"", false, MeasureVerdict::kEmpty, "an empty tolerance is not silently 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // isSize matters only for zero, which a size may not be and a tolerance may. Empty text is
        // refused for both.
        EXPECT_EQ(CheckFormMeasure(c.text, c.isSize), c.verdict);
    }
    EXPECT_EQ(MeasureMessage(MeasureVerdict::kEmpty, "X(mm)"), "X(mm)を入力してください。");
    EXPECT_EQ(MeasureMessage(MeasureVerdict::kZero, "Y(mm)"), "Y(mm)に0より大きい値を入力してください。");
    EXPECT_EQ(MeasureMessage(MeasureVerdict::kMeasureOk, "X(mm)"), "");
}

TEST(PaperFormsPathTest, SaveNamesWithoutExtensionGetIni) {
    EXPECT_EQ(WithIniExtension("/home/u/forms"), "/home/u/forms.ini");
    EXPECT_EQ(WithIniExtension("/home/u/forms.ini"), "/home/u/forms.ini");
    // Any extension already there is kept, not just .ini.
    EXPECT_EQ(WithIniExtension("/home/u/forms.txt"), "/home/u/forms.txt");
    // The dot in the folder name "u.d" is no extension; only the part after the last slash counts.
    EXPECT_EQ(WithIniExtension("/home/u.d/forms"), "/home/u.d/forms.ini");
}

}  // namespace
