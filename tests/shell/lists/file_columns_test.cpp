/*
 * Builds the column layout of a TIFF file list from hand-made paper forms and checks what comes
 * out: captions and their order for each count format, the kind and ordinal of a column, the count
 * cell a column reads, and the widths. No file or window is involved. The settings object is input
 * and output at once: a build reads the widths in it and writes the defaults it chose back, so the
 * width tests look at both the layout and the settings, and pass the same settings to a second
 * build where memory between builds matters.
 */
#include "shell/lists/file_columns.h"

#include "core/forms/paper_form.h"
#include "core/util/settings_store.h"

#include <gtest/gtest.h>

namespace {

// The form holds the caller's pointer, not a copy of the text, so the name must outlive the form.
// nSum is what decides whether the form gets its own column.
PaperForm Form(int ordinal, const char* name, int nSum) {
    PaperForm f;
    f.ordinal = ordinal;
    f.name = name;
    f.nSum = nSum;
    f.nCheck = 1;
    return f;
}

// A4 (ordinal 4) and B5 (ordinal 16) summed, A5 in the table without a column.
std::vector<PaperForm> A4B5() {
    return {Form(4, "A4", 1), Form(5, "A5", 0), Form(16, "B5", 1)};
}

std::vector<std::string> Captions(const FileColumnLayout& l) {
    std::vector<std::string> out;
    for (const ListColumn& c : l.columns) {
        out.push_back(c.caption);
    }
    return out;
}

// The numbers 4 and 5 match the fixed columns of the simple layout up to 頁数, without and with the
// folder column. The settings live only inside this call, so each layout built here starts from
// default widths and what the build stores is dropped.
FileColumnLayout Build(int format, int split, const std::vector<PaperForm>& forms, bool folder = false) {
    ListViewSettings lv;
    return folder ? BuildFileColumns(kFileColumnsWithFolder, 5, format, split, forms, lv)
                  : BuildFileColumns(kFileColumnsPlain, 4, format, split, forms, lv);
}

TEST(FileColumns, CaptionsOfEachLayout) {
    using V = std::vector<std::string>;
    struct Case {
        int format;
        int split;
        bool folder;
        V captions;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, false, V{"名前", "サイズ", "更新日付", "頁数", "A4", "B5", "その他"},
         "simple: one column per summed form"},
        {0, 0, true, V{"フォルダ", "名前", "サイズ", "更新日付", "頁数", "A4", "B5", "その他"},
         "folder column first"},
        {7, 0, false,
         V{"名前", "サイズ", "更新日付", "頁数(総数)", "頁数(ﾓﾉｸﾛ)", "頁数(ｶﾗｰ)", "A4(総数)", "A4(ﾓﾉｸﾛ)",
           "A4(ｶﾗｰ)", "B5(総数)", "B5(ﾓﾉｸﾛ)", "B5(ｶﾗｰ)", "その他(総数)", "その他(ﾓﾉｸﾛ)", "その他(ｶﾗｰ)"},
         "format 7: three kinds per group"},
        {7, 1, false,
         V{"名前", "サイズ", "更新日付", "頁数(総数)", "頁数(ﾓﾉｸﾛ)", "頁数(ｶﾗｰ)", "A4(ﾓﾉｸﾛ)", "B5(ﾓﾉｸﾛ)",
           "その他(ﾓﾉｸﾛ)", "A4(ｶﾗｰ)", "B5(ｶﾗｰ)", "その他(ｶﾗｰ)"},
         "format 7 split: the mono group first"},
        {4, 1, false,
         V{"名前", "サイズ", "更新日付", "頁数(ｶﾗｰ)", "頁数(ﾓﾉｸﾛ)", "A4(ｶﾗｰ)", "B5(ｶﾗｰ)", "その他(ｶﾗｰ)",
           "A4(ﾓﾉｸﾛ)", "B5(ﾓﾉｸﾛ)", "その他(ﾓﾉｸﾛ)"},
         "format 4 split: the colour group first"},
        {5, 1, false,
         V{"名前", "サイズ", "更新日付", "頁数(総数)", "頁数(ﾓﾉｸﾛ)", "A4(総数)", "A4(ﾓﾉｸﾛ)", "B5(総数)",
           "B5(ﾓﾉｸﾛ)", "その他(総数)", "その他(ﾓﾉｸﾛ)"},
         "format 5 has no split layout"},
        {2, 0, false, V{"名前", "サイズ", "更新日付", "頁数(ｶﾗｰ)", "A4(ｶﾗｰ)", "B5(ｶﾗｰ)", "その他(ｶﾗｰ)"},
         "format 2: colour only"},
        {9, 0, false, V{"名前", "サイズ", "更新日付", "頁数", "A4", "B5", "その他"},
         "an unknown format: one kind, no suffix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A5 is in the table with nSum 0, so no expected list has an A5 caption. A form that is
        // not summed must drop out without leaving a gap between A4 and B5.
        EXPECT_EQ(Captions(Build(c.format, c.split, A4B5(), c.folder)), c.captions);
    }
}

TEST(FileColumns, CountCellsOfFormatSevenByHand) {
    // forms = 20: a group is 23 cells; other 20, unmatched 21, total 22.
    const FileColumnLayout l = Build(7, 0, A4B5());
    struct Case {
        int column;
        bool pageCount;
        CountGroup group;
        int cell;
    };
    // Columns 0 to 2 are fixed and 3 to 5 are the page counts, so the form columns start at 6,
    // three to a form. Column 9 is 9 - 6 = 3: 3 / 3 = 1 picks the second summed form, B5 with
    // ordinal 16, and 3 % 3 = 0 picks the All group. Column 14 gives 8: 8 / 3 = 2 is その他 and 8 % 3
    // = 2 is Colour.
    const Case cases[] = {
        {3, true, CountGroup::All, 22},    {4, true, CountGroup::Mono, 22},
        {5, true, CountGroup::Colour, 22}, {6, false, CountGroup::All, 4},
        {7, false, CountGroup::Mono, 4},   {8, false, CountGroup::Colour, 4},
        {9, false, CountGroup::All, 16},   {11, false, CountGroup::Colour, 16},
        {12, false, CountGroup::All, 20},  {14, false, CountGroup::Colour, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // The form count is passed in because the cells for other (20) and total (22) come after
        // the cells of all forms, with or without a column.
        const CountColumnCell cc = l.CountCell(c.column, 20);
        ASSERT_TRUE(cc.valid);
        EXPECT_EQ(cc.pageCount, c.pageCount);
        EXPECT_EQ(cc.group, c.group);
        EXPECT_EQ(cc.cell, c.cell);
    }
    EXPECT_FALSE(l.CountCell(2, 20).valid) << "a fixed column";
    EXPECT_FALSE(l.CountCell(15, 20).valid) << "past the last column";

    // In a split layout the group comes from the block and the form from the place within it.
    // Column 7 is the second column of the colour block that starts at 6, so it reads B5 at cell
    // 16; column 9 starts the mono block and is back at A4, cell 4.
    const FileColumnLayout split = Build(8, 1, A4B5());
    // 頁数(総数), 頁数(ｶﾗｰ), 頁数(ﾓﾉｸﾛ), A4(ｶﾗｰ) 6, B5(ｶﾗｰ) 7, その他(ｶﾗｰ) 8, A4(ﾓﾉｸﾛ) 9, B5(ﾓﾉｸﾛ) 10,
    // その他(ﾓﾉｸﾛ) 11.
    EXPECT_EQ(split.CountCell(4, 20).group, CountGroup::Colour);
    EXPECT_EQ(split.CountCell(7, 20).group, CountGroup::Colour);
    EXPECT_EQ(split.CountCell(7, 20).cell, 16);
    EXPECT_EQ(split.CountCell(8, 20).cell, 20);
    EXPECT_EQ(split.CountCell(9, 20).group, CountGroup::Mono);
    EXPECT_EQ(split.CountCell(9, 20).cell, 4);
    EXPECT_EQ(split.CountCell(11, 20).cell, 20);
}

TEST(FileColumns, SimpleLayoutStopsFormColumnsBeforeColumn99) {
    // All names are stored before the first c_str() is taken. Were the vector still growing, short
    // strings would move and the forms would point at freed text.
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) {
        names.push_back("F" + std::to_string(i));
    }
    std::vector<PaperForm> forms;
    for (int i = 0; i < 120; ++i) {
        forms.push_back(Form(i, names[static_cast<size_t>(i)].c_str(), 1));
    }
    ListViewSettings lv;
    const FileColumnLayout l = BuildFileColumns(kFileColumnsPlain, 4, 0, 0, forms, lv);
    EXPECT_EQ(l.FormColumns(), 95) << "columns 4 .. 98";
    // 4 fixed columns, 95 forms and その他 make 100, so その他 takes the last index, 99. Ordinals start
    // at 0 here, so column 98 shows ordinal 98 - 4 = 94.
    ASSERT_EQ(l.columns.size(), 100u);
    EXPECT_EQ(l.columns[99].caption, "その他");
    EXPECT_EQ(l.ColumnKind(98), kFileColForm);
    EXPECT_EQ(l.ColumnKind(99), kFileColOther);
    EXPECT_EQ(l.ColumnOrdinal(98), 94);
    EXPECT_EQ(l.CountCell(99, 120).cell, 120) << "the other cell";
    // The count layout has no such limit: positions from 100 on take 60 and are not stored.
    lv = ListViewSettings{};
    // Fresh settings keep the widths of the first build out of this one. One kind per group gives
    // 3 + 1 + 120 + 1 = 125 columns, while the settings have room for 100, which is why nCols
    // stops there.
    const FileColumnLayout counts = BuildFileColumns(kFileColumnsPlain, 4, 1, 0, forms, lv);
    EXPECT_EQ(counts.columns.size(), 3u + 1u + 120u + 1u);
    EXPECT_EQ(lv.nCols, 100);
    EXPECT_EQ(counts.columns[110].width, 60);
}

TEST(FileColumns, WidthsComeFromTheSettingsOrTheirDefaultsWhichAreStored) {
    ListViewSettings lv;
    lv.anColWidth[0] = 200;
    lv.anColWidth[2] = -5;
    const FileColumnLayout l = BuildFileColumns(kFileColumnsPlain, 4, 0, 0, A4B5(), lv);
    EXPECT_EQ(l.columns[0].width, 200);
    EXPECT_EQ(l.columns[1].width, 80);
    EXPECT_EQ(l.columns[2].width, 96) << "a stored width below 1 takes the default";
    EXPECT_EQ(lv.anColWidth[2], 96);
    EXPECT_EQ(lv.anColWidth[4], 60);
    // Four fixed columns, A4, B5 and その他.
    EXPECT_EQ(lv.nCols, 7);
    EXPECT_EQ(l.columns[1].format, kColumnRight);
}

// The default widths are for a font of 6-pixel digits and 12-pixel full-width characters
// (DejaVu Sans at 10 points writes "0123456789" in about 84 pixels). A default column grows
// with the font, so "2026/12/31 23:59" and "高さ(mm)" show whole; a width the user chose stays.
TEST(FileColumns, DefaultWidthsFollowTheFontAndChosenWidthsStay) {
    struct Case {
        ListFontMeasure font;
        int name, size, date, pages;
        const char* why;
    };
    // The first measure is for digits, the second for full-width characters, and both are 60 at
    // the reference font. The larger ratio scales every default, with 1 as the floor, and
    // fractions round up. For {60, 90} the ratio is 1.5, so 96 becomes 144.
    const Case cases[] = {
        {{60, 60}, 120, 80, 96, 60, "the reference font: the table's widths"},
        {{84, 64}, 168, 112, 135, 84, "GTK's 10-point font: digits 1.4 times as wide (96 * 1.4 = 134.4 up)"},
        {{60, 90}, 180, 120, 144, 90, "wide characters grow more than digits: their ratio counts"},
        {{120, 120}, 240, 160, 192, 120, "a font twice as large doubles every default"},
        {{40, 40}, 120, 80, 96, 60, "a smaller font keeps the defaults (never narrower)"},
        {{0, -3}, 120, 80, 96, 60, "no measure: the reference"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ListViewSettings lv;
        const FileColumnLayout l = BuildFileColumns(kFileColumnsPlain, 4, 0, 0, A4B5(), lv, c.font);
        EXPECT_EQ(l.columns[0].width, c.name);
        EXPECT_EQ(l.columns[1].width, c.size);
        EXPECT_EQ(l.columns[2].width, c.date);
        EXPECT_EQ(l.columns[3].width, c.pages);
        EXPECT_EQ(l.columns[4].width, c.pages) << "a form column's default is 60 too";
        EXPECT_EQ(lv.anColWidth[2], c.date) << "the default is stored";
        // This flag is what lets a later build replace the stored width when the font changes.
        EXPECT_TRUE(lv.abColDefault[2]);
    }

    // What the settings file gave: widths the user set stay at any font, the load's stand-ins
    // (flagged) give way to the column's default for the font.
    ListViewSettings lv;
    lv.anColWidth[0] = 90;
    lv.anColWidth[1] = 128;
    lv.abColDefault[1] = true;
    lv.anColWidth[2] = 60;
    lv.abColDefault[2] = true;
    // Column 0 has no flag and keeps 90, though its default at this font is 168. Column 1 is
    // flagged, so 80 * 1.4 = 112 replaces 128 even though that is narrower.
    FileColumnLayout l = BuildFileColumns(kFileColumnsPlain, 4, 0, 0, A4B5(), lv, {84, 64});
    EXPECT_EQ(l.columns[0].width, 90) << "set by the user";
    EXPECT_EQ(l.columns[1].width, 112);
    EXPECT_EQ(l.columns[2].width, 135);

    // A drag makes the width the user's: a new layout keeps it at another font.
    ASSERT_TRUE(StoreColumnWidth(l.columns, lv, 2, 100));
    EXPECT_FALSE(lv.abColDefault[2]);
    // Column 1 still holds the flagged 112 of the build before. It is scaled anew from the table,
    // 80 * 2 = 160, and not from 112, so repeated font changes do not add up.
    l = BuildFileColumns(kFileColumnsPlain, 4, 0, 0, A4B5(), lv, {120, 120});
    EXPECT_EQ(l.columns[2].width, 100);
    EXPECT_EQ(l.columns[1].width, 160) << "still a default";
}

TEST(FileColumns, KindsOfTheFolderTable) {
    const FileColumnLayout l = Build(0, 0, A4B5(), true);
    const int expected[] = {kFileColFolder, kFileColName, kFileColSize, kFileColDate,
                            kFileColPages,  kFileColForm, kFileColForm, kFileColOther};
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(l.ColumnKind(c), expected[c]);
    }
    // Column 6 is the second form column, B5. その他 has no form and answers 0, which is also a
    // possible form ordinal, so the column kind has to be asked first.
    EXPECT_EQ(l.ColumnOrdinal(6), 16);
    EXPECT_EQ(l.ColumnOrdinal(7), 0);
}

}  // namespace
