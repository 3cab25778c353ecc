// Loading and saving the paper forms and their file.
#include "core/forms/form_table.h"

#include <gtest/gtest.h>

#include <cmath>

#include <iterator>
#include <string>
#include <vector>

#include "platform/ini.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs CFormTable against a velForm.ini in the test's own program folder. Most tests write INI
// text, load it into a table, then check either the PaperForm entries in memory or the file as
// read back by the IniGet functions after a save. The list under test has the 28 built-in forms
// first, then the user forms in the order of the [USERFORM] keys, with ordinals from 28 and ids
// from 100. The file holds sizes and tolerances as whole tenths of a millimetre, while the table
// holds them as float millimetres, so many expected values differ by a factor of ten.
class FormTableTest : public ProgramFolderTest {
protected:
    // The path a table settles on when LoadForms gets nullptr; the first test pins this through
    // FormsPath().
    std::string FormsFile() const { return home.File("velForm.ini"); }
    std::string WriteForms(const std::string& text) const { return home.Write("velForm.ini", text); }
};

// A missing file is no error: LoadForms still returns 0 and the list is complete.
TEST_F(FormTableTest, WithoutFileHoldsTheBuiltinFormsWithDefaults) {
    CFormTable table;
    ASSERT_EQ(table.LoadForms(nullptr), 0);
    EXPECT_EQ(table.FormsPath(), FormsFile());
    ASSERT_EQ(table.GetFormCount(), 28);
    for (int i = 0; i < table.GetFormCount(); ++i) {
        const PaperForm& f = table.Forms()[static_cast<size_t>(i)];
        SCOPED_TRACE(f.name);
        // The ordinal equals the position in Forms(), which other tests rely on when they index by
        // it.
        EXPECT_EQ(f.ordinal, i);
        EXPECT_EQ(f.nCheck, 1);
        EXPECT_EQ(f.nSum, 1);
        EXPECT_EQ(f.userForm, 0);
        EXPECT_EQ(f.nLonger, 0);
        // The two flags go with the pointers: 1 while printer or layout is null, 0 once a name is
        // set.
        EXPECT_EQ(f.noPrinter, 1);
        EXPECT_EQ(f.noLayout, 1);
        EXPECT_EQ(f.printer, nullptr);
        // Each tolerance defaults to 10 mm, which a save writes as 100.
        EXPECT_FLOAT_EQ(f.fx1, 10.0F);
        EXPECT_FLOAT_EQ(f.fx2, 10.0F);
        EXPECT_FLOAT_EQ(f.fy1, 10.0F);
        EXPECT_FLOAT_EQ(f.fy2, 10.0F);
    }
}

// Ordinals and ids run apart: ordinal 10 is A10 with id 11, but ordinal 11 is B0 with id 21, and
// the last six forms start again at 40. Neither can be computed from the other by one fixed
// offset.
TEST_F(FormTableTest, BuiltinFormsHaveTheRealPaperSizesInListOrder) {
    struct Case {
        int ordinal;
        int id;
        const char* name;
        float widthMm;
        float heightMm;
    };
    // ISO 216 sizes, US letter/legal/tabloid in inches, the Japanese post card.
    const Case cases[] = {
        {0, 1, "A0", 841.0F, 1189.0F},          {4, 5, "A4", 210.0F, 297.0F},
        {10, 11, "A10", 26.0F, 37.0F},          {11, 21, "B0", 1030.0F, 1456.0F},
        {16, 26, "B5", 182.0F, 257.0F},         {21, 31, "B10", 32.0F, 45.0F},
        {22, 40, "レター", 215.9F, 279.4F},     {23, 41, "リーガル", 215.9F, 355.6F},
        {24, 42, "タブロイド", 279.4F, 431.8F}, {25, 43, "官製はがき", 100.0F, 148.0F},
        {26, 44, "10インチ", 254.0F, 79.4F},    {27, 45, "15インチ", 381.0F, 279.4F},
    };
    CFormTable table;
    table.LoadForms(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaperForm& f = table.Forms()[static_cast<size_t>(c.ordinal)];
        EXPECT_STREQ(f.name, c.name);
        EXPECT_EQ(f.id, c.id);
        EXPECT_FLOAT_EQ(f.widthMm, c.widthMm);
        EXPECT_FLOAT_EQ(f.heightMm, c.heightMm);
    }
    const BuiltinFormRow* rows = nullptr;
    // The call returns the row count and sets the pointer to the rows; it needs no table object
    // and no loaded file.
    EXPECT_EQ(CFormTable::GetBuiltinForms(&rows), 28);
    ASSERT_NE(rows, nullptr);
    EXPECT_STREQ(rows[4].name, "A4");
}

// Compares each row twice: in the built-in table, in tenths of a millimetre, and as the form that
// loading makes of it, in millimetres.
TEST_F(FormTableTest, AllTwentyEightBuiltinFormsInListOrder) {
    // id, name, size in 0.1 mm: ISO 216 A, JIS B, letter 8.5 x 11 in, legal 8.5 x 14 in,
    // tabloid 11 x 17 in, the post card 100 x 148 mm, and the two continuous forms
    // (10 inches wide and 79.4 mm high; 15 x 11 inches).
    struct Row {
        int id;
        const char* name;
        int width10;
        int height10;
    };
    const Row rows[] = {
        {1, "A0", 8410, 11890},         {2, "A1", 5940, 8410},          {3, "A2", 4200, 5940},
        {4, "A3", 2970, 4200},          {5, "A4", 2100, 2970},          {6, "A5", 1480, 2100},
        {7, "A6", 1050, 1480},          {8, "A7", 740, 1050},           {9, "A8", 520, 740},
        {10, "A9", 370, 520},           {11, "A10", 260, 370},          {21, "B0", 10300, 14560},
        {22, "B1", 7280, 10300},        {23, "B2", 5150, 7280},         {24, "B3", 3640, 5150},
        {25, "B4", 2570, 3640},         {26, "B5", 1820, 2570},         {27, "B6", 1280, 1820},
        {28, "B7", 910, 1280},          {29, "B8", 640, 910},           {30, "B9", 450, 640},
        {31, "B10", 320, 450},          {40, "レター", 2159, 2794},     {41, "リーガル", 2159, 3556},
        {42, "タブロイド", 2794, 4318}, {43, "官製はがき", 1000, 1480}, {44, "10インチ", 2540, 794},
        {45, "15インチ", 3810, 2794},
    };
    const BuiltinFormRow* table = nullptr;
    // The count has to match before the loop, which indexes the built-in rows by the length of the
    // expected list.
    ASSERT_EQ(CFormTable::GetBuiltinForms(&table), static_cast<int32_t>(std::size(rows)));
    CFormTable forms;
    forms.LoadForms(nullptr);
    ASSERT_EQ(forms.GetFormCount(), 28);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(table[i].id, r.id);
        EXPECT_STREQ(table[i].name, r.name);
        EXPECT_EQ(table[i].width10, r.width10);
        EXPECT_EQ(table[i].height10, r.height10);
        const PaperForm& f = forms.Forms()[i];
        EXPECT_EQ(f.id, r.id);
        EXPECT_STREQ(f.name, r.name);
        // The division is done in double and narrowed once, so 2159 becomes the float nearest to
        // 215.9.
        EXPECT_FLOAT_EQ(f.widthMm, static_cast<float>(r.width10 / 10.0));
        EXPECT_FLOAT_EQ(f.heightMm, static_cast<float>(r.height10 / 10.0));
    }
}

// X has a section that gives some of its keys, Y is listed but has no section. Both must become
// forms, because the [USERFORM] list alone decides which user forms exist.
TEST_F(FormTableTest, UserFormsFollowTheBuiltinsInKeyOrder) {
    WriteForms(
        "[USERFORM]\nX=\nY=\n[X]\nfx=1000\nfy=2000\nnLonger=1\nszPrinter=lp0\n"
        "szLayout=帳票\nfx1=55\n");
    CFormTable table;
    table.LoadForms(nullptr);
    ASSERT_EQ(table.GetFormCount(), 30);
    const PaperForm& x = table.Forms()[28];
    const PaperForm& y = table.Forms()[29];
    EXPECT_STREQ(x.name, "X");
    EXPECT_EQ(x.ordinal, 28);
    // User ids count from 100 by place in the list, so X gets 100 and Y gets 101.
    EXPECT_EQ(x.id, 100);
    EXPECT_EQ(x.userForm, 1);
    EXPECT_FLOAT_EQ(x.widthMm, 100.0F);
    EXPECT_FLOAT_EQ(x.heightMm, 200.0F);
    EXPECT_EQ(x.nLonger, 1);
    EXPECT_STREQ(x.printer, "lp0");
    EXPECT_EQ(x.noPrinter, 0);
    EXPECT_STREQ(x.layout, "帳票");
    // fx1=55 is 5.5 mm; fx2 is not in the section and keeps the 10 mm default.
    EXPECT_FLOAT_EQ(x.fx1, 5.5F);
    EXPECT_FLOAT_EQ(x.fx2, 10.0F);
    EXPECT_STREQ(y.name, "Y");
    EXPECT_EQ(y.ordinal, 29);
    EXPECT_EQ(y.id, 101);
    // Without a section there is no size to read, and a user form has no built-in one to fall back
    // on, so it stays 0.
    EXPECT_FLOAT_EQ(y.widthMm, 0.0F);
    EXPECT_FLOAT_EQ(y.heightMm, 0.0F);
}

// A section named after a built-in form is read without being listed in [USERFORM], and replaces
// only the values it gives.
TEST_F(FormTableTest, BuiltinSectionsOverrideSwitchesAndTolerances) {
    WriteForms("[A4]\nnCheck=0\nnSum=0\nfy2=25\n");
    CFormTable table;
    table.LoadForms(nullptr);
    PaperForm* a4 = nullptr;
    ASSERT_EQ(table.FindForm("A4", &a4), 0);
    EXPECT_EQ(a4->nCheck, 0);
    EXPECT_EQ(a4->nSum, 0);
    EXPECT_FLOAT_EQ(a4->fy2, 2.5F);
    // fy1 is not in the section, so changing fy2 must leave it at its default.
    EXPECT_FLOAT_EQ(a4->fy1, 10.0F);
}

TEST_F(FormTableTest, KeysReadByTheProfileRules) {
    // Written by hand: blanks, other case, quotes, a repeated key, an empty value.
    WriteForms(
        "[USERFORM]\nHand=\n[hand]\n FX = 1000 \nfy=\"2000\"\nfy=3000\nnCheck=\n"
        "szLayout='見積 A'\nszPrinter=\"\"\nnsum=0\nfx1=-5\nfy1=12abc\n");
    CFormTable table;
    table.LoadForms(nullptr);
    ASSERT_EQ(table.GetFormCount(), 29);
    const PaperForm& f = table.Forms()[28];
    // Two things have to match here: section [hand] for the listed name Hand, and " FX " with its
    // blanks and capitals for the key fx.
    EXPECT_FLOAT_EQ(f.widthMm, 100.0F);
    EXPECT_FLOAT_EQ(f.heightMm, 200.0F);  // the first fy wins, its quotes stripped
    EXPECT_EQ(f.nCheck, 1);               // an empty value takes the default
    EXPECT_EQ(f.nSum, 0);
    EXPECT_STREQ(f.layout, "見積 A");
    // A pair of quotes with nothing between them reads as no printer, so the pointer is null and
    // not an empty string.
    EXPECT_EQ(f.printer, nullptr);
    EXPECT_FLOAT_EQ(f.fx1, 0.5F);  // a tolerance with a sign counts as its distance
    EXPECT_FLOAT_EQ(f.fy1, 1.2F);  // leading digits, like the profile functions
}

// A tolerance is a distance on its own side of the size: a sign written by hand does not move
// it to the other side (which would make the form match pages it should not).
TEST_F(FormTableTest, TolerancesWrittenWithASignCountAsTheirDistance) {
    WriteForms("[USERFORM]\nHand=\n[Hand]\nfx=1000\nfy=2000\nfx1=-5\nfx2=+7\nfy1=-20\nfy2=-0\n");
    CFormTable table;
    table.LoadForms(nullptr);
    ASSERT_EQ(table.GetFormCount(), 29);
    const PaperForm& f = table.Forms()[28];
    EXPECT_FLOAT_EQ(f.fx1, 0.5F);
    EXPECT_FLOAT_EQ(f.fx2, 0.7F);
    EXPECT_FLOAT_EQ(f.fy1, 2.0F);
    EXPECT_FLOAT_EQ(f.fy2, 0.0F);
    // EXPECT_FLOAT_EQ takes -0.0 and 0.0 as equal, so the line above would pass for either; only
    // the sign bit tells them apart.
    EXPECT_FALSE(std::signbit(f.fy2)) << "no negative zero either";
}

// Lookup by name is exact, unlike the INI reading, where section and key names match in any case.
TEST_F(FormTableTest, FindFormIsCaseSensitive) {
    CFormTable table;
    table.LoadForms(nullptr);
    PaperForm* form = nullptr;
    EXPECT_EQ(table.FindForm("a4", &form), kFormNotFound);
    EXPECT_EQ(form, nullptr);
    // A null name is answered as not found, the same as an unknown one.
    EXPECT_EQ(table.FindForm(nullptr, &form), kFormNotFound);
    ASSERT_EQ(table.FindForm("A4", &form), 0);
    EXPECT_EQ(form->ordinal, 4);
}

TEST_F(FormTableTest, SavedSizesAndTolerancesSurviveRepeatedRoundTrips) {
    // Tenths of a mm that a float multiply by 10 does not give back exactly (0.7f * 10 is
    // 6.9999998): truncation would lose a tenth on every save.
    struct Case {
        int tenths;
        const char* why;
    };
    const Case cases[] = {
        {7, "0.7 mm"},   {55, "5.5 mm"},     {1, "0.1 mm"}, {2159, "letter width"}, {2794, "279.4"},
        {3556, "355.6"}, {11890, "1189 mm"}, {0, "zero"},   {33, "3.3 mm"},         {99999, "100 m"},
    };
    // One user form per case, all in one file, saved and loaded again five times.
    std::string text = "[USERFORM]\n";
    // The whole list has to be written before the first [U0] section, since a section line ends
    // [USERFORM].
    for (size_t i = 0; i < std::size(cases); ++i) {
        text += "U" + std::to_string(i) + "=\n";
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string v = std::to_string(cases[i].tenths);
        text += "[U" + std::to_string(i) + "]\nfx=" + v + "\nfy=" + v + "\nfx1=" + v + "\nfx2=" + v +
                "\nfy1=" + v + "\nfy2=" + v + "\n";
    }
    WriteForms(text);
    // A new table in each round takes its values from the file the last round saved, so an error
    // in either direction of the conversion can add up.
    for (int round = 0; round < 5; ++round) {
        CFormTable table;
        table.LoadForms(nullptr);
        ASSERT_EQ(table.SaveForms(table.Forms(), nullptr), 0);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].why);
        const std::string section = "U" + std::to_string(i);
        for (const char* key : {"fx", "fy", "fx1", "fx2", "fy1", "fy2"}) {
            // The default of -1 tells a missing key from the stored 0 of the "zero" case.
            EXPECT_EQ(IniGetInt(section, key, -1, FormsFile()), cases[i].tenths) << key;
        }
    }
}

TEST_F(FormTableTest, SaveWritesEverySectionAndTheUserFormList) {
    WriteForms("[USERFORM]\n伝票=\n[伝票]\nfx=1500\nfy=2500\nnLonger=2\nnSum=0\n");
    CFormTable table;
    table.LoadForms(nullptr);
    ASSERT_EQ(table.SaveForms(table.Forms(), nullptr), 0);
    EXPECT_EQ(IniGetKeys("USERFORM", FormsFile()), std::vector<std::string>{"伝票"});
    EXPECT_EQ(IniGetInt("伝票", "fx", -1, FormsFile()), 1500);
    EXPECT_EQ(IniGetInt("伝票", "nLonger", -1, FormsFile()), 2);
    EXPECT_EQ(IniGetInt("伝票", "nSum", -1, FormsFile()), 0);
    EXPECT_EQ(IniGetInt("A4", "fx1", -1, FormsFile()), 100);
    EXPECT_EQ(IniGetInt("A4", "nCheck", -1, FormsFile()), 1);
    // The default "x" would come back if the key were absent; the empty result shows that
    // szPrinter is written even when no printer is set.
    EXPECT_EQ(IniGetString("A4", "szPrinter", "x", FormsFile()), "");
    // Built-in forms keep their sizes in the program, never in the file.
    EXPECT_EQ(IniGetInt("A4", "fx", -1, FormsFile()), -1);
}

TEST_F(FormTableTest, SavingWithoutUserFormsLeavesOnlyACommentInTheList) {
    WriteForms("[USERFORM]\nOld=\n[Old]\nfx=100\nfy=100\n");
    CFormTable table;
    table.LoadForms(nullptr);
    // Keeps the first 28 entries and so drops Old, the only user form, from what is saved.
    std::vector<PaperForm> builtins(table.Forms().begin(), table.Forms().begin() + 28);
    ASSERT_EQ(table.SaveForms(builtins, nullptr), 0);
    EXPECT_EQ(IniGetSectionLines("USERFORM", FormsFile()), std::vector<std::string>{});
    // The section lines read back as empty because the reader skips comments, so the ';' can only
    // be seen in the raw bytes.
    EXPECT_NE(ReadFileBytes(FormsFile()).find("[USERFORM]\n;\n"), std::string::npos);
    // The dropped form's own section stays in the file.
    EXPECT_EQ(IniGetInt("Old", "fx", -1, FormsFile()), 100);
    // The leftover [Old] section must not bring the form back, as it is no longer listed.
    CFormTable again;
    again.LoadForms(nullptr);
    EXPECT_EQ(again.GetFormCount(), 28);
}

TEST_F(FormTableTest, SaveToAnotherPathRemembersIt) {
    const std::string other = home.File("other.ini");
    CFormTable table;
    table.LoadForms(nullptr);
    ASSERT_EQ(table.SaveForms(table.Forms(), other.c_str()), 0);
    // A successful save to a given path moves the table to that file, away from the one it loaded.
    EXPECT_EQ(table.FormsPath(), other);
    EXPECT_EQ(IniGetInt("B5", "nSum", -1, other), 1);
}

// Saving does not create missing folders; the caller gets kFormWriteFailed.
TEST_F(FormTableTest, SaveIntoAMissingFolderReportsFailure) {
    const std::string bad = home.File("no/such/folder/velForm.ini");
    CFormTable table;
    table.LoadForms(nullptr);
    EXPECT_EQ(table.SaveForms(table.Forms(), bad.c_str()), kFormWriteFailed);
}

TEST_F(FormTableTest, SetFormLayoutKeepsItsOwnCopyAndWritesTheSection) {
    CFormTable table;
    table.LoadForms(nullptr);
    std::string layout = "見積書";
    ASSERT_EQ(table.SetFormLayout("B5", layout.c_str()), 0);
    // The new text is longer than the old, so the string may also move its buffer. A table that
    // had kept the caller's pointer would now show other text or point at freed memory.
    layout.assign("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");  // the caller reuses its buffer
    PaperForm* b5 = nullptr;
    ASSERT_EQ(table.FindForm("B5", &b5), 0);
    EXPECT_STREQ(b5->layout, "見積書");
    EXPECT_EQ(b5->noLayout, 0);
    EXPECT_EQ(IniGetString("B5", "szLayout", "", FormsFile()), "見積書");
    EXPECT_EQ(table.SetFormLayout("b5", "x"), kFormNotFound);
    ASSERT_EQ(table.SetFormLayout("B5", nullptr), 0);
    // b5 was fetched before this call and still shows the change: FindForm hands out a pointer to
    // the table's own entry, not a copy.
    EXPECT_EQ(b5->layout, nullptr);
    EXPECT_EQ(b5->noLayout, 1);
}

// Needs no program folder, since FormNameStorable is called without a table and judges the name
// alone.
TEST(FormNameStorableTest, NamesThatReadBackAsThemselves) {
    struct Case {
        const char* name;
        bool storable;
        const char* why;
    };
    const Case cases[] = {
        {"伝票", true, "Japanese"},
        {"A4,横 50%", true, "comma, blank inside and percent are plain text"},
        {"a=b", false, "a key ends at '='"},
        {";memo", false, "a comment line"},
        {"[x", false, "a section line"},
        {"x]y", false, "a section name ends at ']'"},
        {" pad", false, "blanks are trimmed on read"},
        {"pad\t", false, "a tab too"},
        {"two\nlines", false, "a line break"},
        {"", false, "empty"},
        {nullptr, false, "no name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CFormTable::FormNameStorable(c.name), c.storable);
    }
}

TEST_F(FormTableTest, UserFormNamesThatCannotBeStoredAreLeftOutAndReported) {
    // A name such as "a=b" would come back as a form "a"; ";c" would vanish as a comment.
    WriteForms("[USERFORM]\nGood=\n[Good]\nfx=1000\nfy=1000\n");
    CFormTable table;
    table.LoadForms(nullptr);
    std::vector<PaperForm> forms = table.Forms();
    // Copied by value, because push_back below may move the vector's elements and leave a
    // reference to the last one dangling.
    const PaperForm good = forms.back();
    for (const char* bad : {"a=b", ";c", " pad"}) {
        PaperForm f = good;
        f.name = bad;
        forms.push_back(f);
    }
    // The failure code does not mean that nothing was written: the storable form Good is still
    // saved, as the reload below shows.
    EXPECT_EQ(table.SaveForms(forms, nullptr), kFormWriteFailed);
    CFormTable again;
    again.LoadForms(nullptr);
    ASSERT_EQ(again.GetFormCount(), 29);
    EXPECT_STREQ(again.Forms()[28].name, "Good");
    EXPECT_EQ(IniGetKeys("USERFORM", FormsFile()), std::vector<std::string>{"Good"});
    EXPECT_EQ(IniGetKeys("a", FormsFile()), std::vector<std::string>{});
}

// Loading from the missing folder still gives the built-in forms, so A4 is found and the write is
// the step that fails. The result must therefore be kFormWriteFailed and not kFormNotFound.
TEST_F(FormTableTest, SetFormLayoutReportsAFileThatCannotBeWritten) {
    const std::string bad = home.File("no/such/folder/velForm.ini");
    CFormTable table;
    table.LoadForms(bad.c_str());
    EXPECT_EQ(table.SetFormLayout("A4", "見積書"), kFormWriteFailed);
}

TEST_F(FormTableTest, LongUserFormListLoadsEveryNameWhole) {
    // Far more key names than a 4096-byte key buffer holds: none may come back cut off.
    std::string text = "[USERFORM]\n";
    std::vector<std::string> names;
    for (int i = 0; i < 260; ++i) {
        // The five characters take 15 bytes in UTF-8. With the digits of 0 to 259 (670 in all) the
        // names come to 3900 + 670 = 4570 bytes, past 4096 even without separators.
        names.push_back("利用者用紙" + std::to_string(i));
        text += names.back() + "=\n";
    }
    WriteForms(text);
    CFormTable table;
    table.LoadForms(nullptr);
    ASSERT_EQ(table.GetFormCount(), 28 + 260);
    for (int i = 0; i < 260; ++i) {
        // ASSERT stops at the first wrong name, as one cut or skipped entry would shift those
        // after it and repeat the failure many times.
        ASSERT_STREQ(table.Forms()[static_cast<size_t>(28 + i)].name, names[static_cast<size_t>(i)].c_str());
        ASSERT_EQ(table.Forms()[static_cast<size_t>(28 + i)].id, 100 + i);
    }
}

TEST_F(FormTableTest, LoadsAFileWrittenInShiftJis) {
    // CP932 with CR LF: user form 表紙 (表 is 0x95 0x5C, its second byte a backslash in
    // ASCII) and the built-in レター switched off.
    const std::string bytes =
        "[USERFORM]\r\n\x95\x5c\x8e\x86=\r\n"
        "[\x95\x5c\x8e\x86]\r\nszPrinter=\r\nszLayout=\x95\x5c\x8e\x86\r\nnCheck=1\r\nnSum=1\r\n"
        "fx=2100\r\nfy=2970\r\nnLonger=0\r\nfx1=20\r\nfy1=20\r\nfx2=20\r\nfy2=20\r\n"
        "[\x83\x8c\x83\x5e\x81\x5b]\r\nnCheck=0\r\n";
    // The last section name is a trap as well: ー is 0x81 0x5B, and 0x5B alone is '[' in ASCII, so
    // a reader that looks at single bytes could take it for the start of a section.
    WriteForms(bytes);
    CFormTable table;
    table.LoadForms(nullptr);
    ASSERT_EQ(table.GetFormCount(), 29);
    const PaperForm& cover = table.Forms()[28];
    // Names come out in the encoding of the string literals here, not in the Shift-JIS bytes of
    // the file.
    EXPECT_STREQ(cover.name, "表紙");
    EXPECT_STREQ(cover.layout, "表紙");
    EXPECT_FLOAT_EQ(cover.widthMm, 210.0F);
    EXPECT_FLOAT_EQ(cover.fy2, 2.0F);
    PaperForm* letter = nullptr;
    // The section name must be converted before it is compared, or it would not match the built-in
    // name and nCheck would stay 1.
    ASSERT_EQ(table.FindForm("レター", &letter), 0);
    EXPECT_EQ(letter->nCheck, 0);
}

TEST_F(FormTableTest, AnEmptyKeyInTheUserFormListIsNoForm) {
    WriteForms("[USERFORM]\n=\nX=\n");
    CFormTable table;
    table.LoadForms(nullptr);
    ASSERT_EQ(table.GetFormCount(), 29);
    EXPECT_STREQ(table.Forms()[28].name, "X");
    // The skipped key uses up neither an ordinal nor an id: X is still the first user form, at 28
    // with id 100.
    EXPECT_EQ(table.Forms()[28].id, 100);
}

TEST_F(FormTableTest, ReloadStartsFromScratch) {
    WriteForms("[USERFORM]\nX=\n");
    CFormTable table;
    table.LoadForms(nullptr);
    EXPECT_EQ(table.GetFormCount(), 29);
    WriteForms("[USERFORM]\n;\n");
    // The same table loads again, so X from the first load has to go rather than stay beside the
    // new list. The file was rewritten only a moment after it was read, and the change must still
    // be noticed.
    table.LoadForms(nullptr);
    EXPECT_EQ(table.GetFormCount(), 28);
}

}  // namespace
