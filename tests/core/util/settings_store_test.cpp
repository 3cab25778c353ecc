/*
 * Checks how the settings store turns the INI file into a settings block and back. The tests write
 * INI text or save through one store, then load through the same or another store and compare the
 * caller's block, the store's own block and the raw file. Loading is where values are put in
 * order: missing, malformed or out-of-range entries become defaults or are clamped, and some
 * options restart from fixed values whatever was saved. Saving writes the numbers as given. The
 * tests share the fixture's settings file path, and text written behind the INI reader's back is
 * followed by IniForget before the next load.
 */
#include "core/util/settings_store.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include "core/util/app_util.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "tests/support/temp_dir.h"

namespace {

// Packs a colour with red in the lowest byte, so Rgb(0, 0, 255) is 16711680 and Rgb(255, 0, 0) is
// 255.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r + g * 256 + b * 65536;
}

// Fixture that gives tests the settings file path and a way to replace the file's whole contents.
// Ini() asks a fresh CAppUtil for the path on each call, so it holds no path of its own.
class SettingsStoreTest : public ProgramFolderTest {
protected:
    std::string Ini() const { return CAppUtil().m_settingsFile; }
    void WriteIni(const std::string& text) const {
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before IniForget runs. Binary mode keeps the bytes exactly as the test gives
        // them.
        std::ofstream(Ini(), std::ios::binary) << text;
        IniForget(Ini());
    }
};

TEST_F(SettingsStoreTest, EmptyProgramFolderGivesTheDefaults) {
    CSettingsStore store;
    SettingsBlock b;
    b.nZoom = 99;  // a load replaces everything
    ASSERT_EQ(store.Load(b), 0);

    EXPECT_EQ(b.nMode, 0);
    EXPECT_EQ(b.nRightWho, 7) << "the right pane starts in the file list";
    EXPECT_EQ(b.nDibViewMRU, 5);
    EXPECT_EQ(b.nZoom, 0);
    EXPECT_EQ(b.szLayout, "");
    EXPECT_EQ(b.szPathViewer, "");

    EXPECT_EQ(b.thumbnails.nMode, 0);
    EXPECT_EQ(b.thumbnails.nSizeNo, 3);
    EXPECT_EQ(b.thumbnails.nXdots, 120) << "size number 3 is a 120-pixel cell";
    EXPECT_EQ(b.thumbnails.nYdots, 120);
    EXPECT_EQ(b.thumbnails.nNominal, 120);
    EXPECT_EQ(b.thumbnails.crSel, Rgb(0, 0, 255));
    EXPECT_EQ(b.thumbnails.crPrt, Rgb(255, 0, 255));
    EXPECT_EQ(b.thumbnails.crMove, Rgb(255, 255, 255));

    // These four lists get their columns from Load even with no file: 100 columns, the first two
    // 128 wide and the others 60.
    for (const ListViewSettings* lv : {&b.fileList, &b.pageList, &b.subfolderList, &b.subFileList}) {
        EXPECT_EQ(lv->nCols, 100);
        EXPECT_EQ(lv->anColWidth[0], 128);
        EXPECT_EQ(lv->anColWidth[1], 128);
        EXPECT_EQ(lv->anColWidth[2], 60);
        EXPECT_EQ(lv->anColWidth[99], 60);
        EXPECT_EQ(lv->nSortNo, 0);
    }
    // Lists the main view loads itself, and the write-only options, stay empty.
    EXPECT_EQ(b.subPageList.nCols, 0);
    EXPECT_EQ(b.secondFolderList.nCols, 0);
    EXPECT_EQ(b.subDirFile.nLevel, 0);
    // Load fills the store's own block as well as the caller's.
    EXPECT_EQ(store.Block().nRightWho, 7);
}

// The file sets every option compared below to something other than its default. Those that
// survive are the ones a user keeps between runs; nRightWho comes back as 7 although the file says
// 3, and the options in the loop come back as 0.
TEST_F(SettingsStoreTest, LoadStartsFromFixedValuesWhateverTheFileHolds) {
    WriteIni(
        "[COMMON]\nnMode=1\nnRightWho=3\nszLayout=A4 tate\n"
        "[sets]\nnZoom=2\nnFListDbk=1\nszPathViewer=/usr/bin/viewer\nnAutoFil=1\nnAutoPageFilEx=1\n"
        "nNameSort=1\nnDibViewEx=1\nnDibViewMRU=9\nnColFormat=1\nnColPlanar=1\nnG34BlackIs0=1\nnWhatsMono="
        "2\n");
    CSettingsStore store;
    SettingsBlock b;
    store.Load(b);
    EXPECT_EQ(b.nMode, 1);
    EXPECT_EQ(b.szLayout, "A4 tate");
    EXPECT_EQ(b.szPathViewer, "/usr/bin/viewer");
    EXPECT_EQ(b.nG34BlackIs0, 1);
    EXPECT_EQ(b.nFListDbk, 1) << "what a double click opens is kept from run to run";
    EXPECT_EQ(b.nDibViewEx, 1) << "so is keeping each file's view state";
    EXPECT_EQ(b.nDibViewMRU, 9);
    // These hold only until the next load: every start begins from the same values.
    EXPECT_EQ(b.nRightWho, 7);
    for (int v :
         {b.nZoom, b.nAutoFil, b.nAutoPageFilEx, b.nNameSort, b.nColFormat, b.nColPlanar, b.nWhatsMono})
        EXPECT_EQ(v, 0);
}

// nDibViewEx is reduced to 0 or 1 by its sign. nDibViewMRU is accepted from 4 to 1000 and replaced
// by 5 outside that range, not clamped to the nearer end: 1001 gives 5, not 1000. The two keys are
// read independently.
TEST_F(SettingsStoreTest, KeepingViewStatesAndTheirCountAreReadAsTheSheetStoresThem) {
    struct Case {
        const char* lines;
        int viewEx;
        int mru;
        const char* why;
    };
    const Case cases[] = {
        {"", 0, 5, "no keys: not kept, five files"},
        {"nDibViewEx=1\nnDibViewMRU=40\n", 1, 40, "kept for 40 files"},
        {"nDibViewEx=0\nnDibViewMRU=40\n", 0, 40, "the count holds while not kept"},
        {"nDibViewEx=2\n", 1, 5, "any positive value keeps them"},
        {"nDibViewEx=-1\n", 0, 5, "a negative value keeps none"},
        {"nDibViewMRU=4\n", 0, 4, "4 stays, as the sheet takes it"},
        {"nDibViewMRU=3\n", 0, 5, "below 4 becomes 5"},
        {"nDibViewMRU=1000\n", 0, 1000, "the largest"},
        {"nDibViewMRU=1001\n", 0, 5, "above 1000 becomes 5"},
        {"nDibViewMRU=\n", 0, 5, "an empty value is no count"},
        {"nDibViewMRU=x\n", 0, 5, "no number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case replaces the whole file, so no key is left over from the case before.
        WriteIni(std::string("[sets]\n") + c.lines);
        CSettingsStore store;
        SettingsBlock b;
        store.Load(b);
        EXPECT_EQ(b.nDibViewEx, c.viewEx);
        EXPECT_EQ(b.nDibViewMRU, c.mru);
        EXPECT_EQ(store.Block().nDibViewMRU, c.mru);
    }
}

// What the sheet's OK saves, the next start loads.
TEST_F(SettingsStoreTest, SheetChoicesSavedComeBackAtTheNextLoad) {
    // The counts 4 and 1000 are the two ends of the accepted range and 5 is the default. Only the
    // first element names std::pair; the braces after it take their type from there.
    for (const auto& [viewEx, mru] : {std::pair{1, 40}, {0, 4}, {1, 1000}, {0, 5}}) {
        SCOPED_TRACE(mru);
        SettingsBlock saved;
        saved.nDibViewEx = viewEx;
        saved.nDibViewMRU = mru;
        saved.nFListDbk = 1;
        saved.nG34BlackIs0 = 1;
        saved.szPathViewer = "/usr/bin/viewer";
        // One temporary store saves and another loads, so the values must travel through the
        // settings file and not through a store's own block.
        CSettingsStore().SaveSettings(saved);
        SettingsBlock loaded;
        CSettingsStore().Load(loaded);
        EXPECT_EQ(loaded.nDibViewEx, viewEx);
        EXPECT_EQ(loaded.nDibViewMRU, mru);
        EXPECT_EQ(loaded.nFListDbk, 1);
        EXPECT_EQ(loaded.nG34BlackIs0, 1);
        EXPECT_EQ(loaded.szPathViewer, "/usr/bin/viewer");
    }
}

// The value is reduced to 0 or 1 by its sign, as with nDibViewEx, so 2 loads as 1 and -3 as 0.
TEST_F(SettingsStoreTest, DoubleClickActionIsReadAsOneOfItsTwoChoices) {
    struct Case {
        const char* value;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {nullptr, 0, "no key: the associated viewer"},
        {"0", 0, "the associated viewer"},
        {"1", 1, "the viewer of szPathViewer"},
        {"2", 1, "any positive value opens the named viewer"},
        {"-3", 0, "a negative value is the associated viewer"},
        {"x", 0, "no number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A null value leaves the key out altogether, which differs from a key with text that is
        // no number.
        WriteIni(c.value == nullptr ? std::string("[sets]\n")
                                    : std::string("[sets]\nnFListDbk=") + c.value + "\n");
        CSettingsStore store;
        SettingsBlock b;
        store.Load(b);
        EXPECT_EQ(b.nFListDbk, c.expected);
    }
}

// A settings file of junk costs nothing but its junk: the defaults load, and the first save
// leaves a clean file that the next start reads.
TEST_F(SettingsStoreTest, JunkSettingsFileLoadsTheDefaultsAndIsReplacedByTheNextSave) {
    // 64 KB: every key of a load reads the file, and the megabyte case is the INI reader's own.
    std::string junk(1 << 16, '\0');
    // Takes bits 13 to 20 of a product as each byte, which gives scattered but repeatable
    // contents: index 0 gives 0 and index 1 gives 187. A failure can therefore be reproduced.
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The second round uses a file made only of zero bytes, where a reader that treats the text as
    // a C string would see nothing.
    for (const std::string& bytes : {junk, std::string(1 << 16, '\0')}) {
        WriteIni(bytes);
        CSettingsStore store;
        SettingsBlock b;
        store.Load(b);
        EXPECT_EQ(b.nRightWho, 7);
        EXPECT_EQ(b.thumbnails.nSizeNo, 3);
        EXPECT_EQ(b.szPathViewer, "");
        // The block now holds the loaded defaults plus these two choices, and the save must write
        // them without carrying old bytes along.
        b.nFListDbk = 1;
        b.szPathViewer = "/usr/bin/viewer";
        EXPECT_EQ(store.SaveSettings(b), 0);
        const std::string saved = ReadFileBytes(Ini());
        EXPECT_TRUE(saved.starts_with("[")) << "nothing of the junk is left";
        EXPECT_TRUE(Utf8IsValid(saved));
        // The file is reloaded by a new store after IniForget, so the check rests on what the save
        // left on disk.
        IniForget(Ini());
        SettingsBlock again;
        CSettingsStore().Load(again);
        EXPECT_EQ(again.nFListDbk, 1);
        EXPECT_EQ(again.szPathViewer, "/usr/bin/viewer");
    }
}

// Size numbers with a fixed cell override the stored dots: 3 gives 120 and 7 gives 200. Number 11
// is the user's own size, the one case where nXdots and nYdots count, each limited to 60..1200, so
// 2000 by 10 becomes 1200 by 60. An unknown number such as -1 is turned into 11 and keeps the
// dots.
TEST_F(SettingsStoreTest, ThumbnailSectionRules) {
    struct Case {
        const char* tnl;
        int sizeNo, x, y, mode;
        uint32_t move, prt;
        const char* why;
    };
    const Case cases[] = {
        {"nSizeNo=11\nnXdots=2000\nnYdots=10\n", 11, 1200, 60, 0, Rgb(255, 255, 255), Rgb(255, 0, 255),
         "an own size is clamped into 60..1200"},
        {"nSizeNo=7\nnXdots=999\nnYdots=999\n", 7, 200, 200, 0, Rgb(255, 255, 255), Rgb(255, 0, 255),
         "a size number overrides the stored dots"},
        {"nSizeNo=-1\nnXdots=300\nnYdots=200\n", 11, 300, 200, 0, Rgb(255, 255, 255), Rgb(255, 0, 255),
         "an unknown size number means the user's own size"},
        {"nMode=3\n", 3, 120, 120, 3, Rgb(255, 255, 255), Rgb(255, 0, 255), "mode 3 is kept"},
        {"nMode=4\n", 3, 120, 120, 0, Rgb(255, 255, 255), Rgb(255, 0, 255), "a mode above 3 becomes 0"},
        {"szBackMove=000,255,000\n", 3, 120, 120, 0, Rgb(0, 255, 0), Rgb(255, 0, 255),
         "the move colour is read from its own key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case writes only the keys it is about; the colours and sizes it leaves out must
        // come back as defaults, such as size number 3.
        WriteIni(std::string("[TNL]\n") + c.tnl);
        CSettingsStore store;
        ThumbSettings ts;
        store.LoadThumbSettings(ts);
        EXPECT_EQ(ts.nSizeNo, c.sizeNo);
        EXPECT_EQ(ts.nXdots, c.x);
        EXPECT_EQ(ts.nYdots, c.y);
        // The nominal size follows the width, not the height: 1200 in the case of 1200 by 60.
        EXPECT_EQ(ts.nNominal, c.x);
        EXPECT_EQ(ts.nMode, c.mode);
        EXPECT_EQ(ts.crMove, c.move);
        EXPECT_EQ(ts.crPrt, c.prt);
        EXPECT_EQ(store.Block().thumbnails.nXdots, c.x) << "the store keeps its own copy";
    }
}

// Two rules apply by column. Columns 0 and 1 take widths from 1 to 32767 and otherwise fall back
// to 128; the later ones are cut to 256 at most and fall back to 60 when the width is zero,
// negative or absent. abColDefault marks the columns that fell back, while a width that was merely
// cut, such as 300 to 256, still counts as set by the user.
TEST_F(SettingsStoreTest, ColumnWidthRules) {
    WriteIni(
        "[LvPage]\nnColxy_0=900\nnColxy_1=0\nnColxy_2=256\nnColxy_3=-5\nnColxy_5=300\nnColxy_6=257\n"
        "nColxy_99=77\nnSortNo=4\nnSortDir=1\n"
        "[LvFile]\nnColxy_0=32767\nnColxy_1=32768\nnColxy_2=2147483647\nnColxy_3=-2147483648\n"
        "[LvDir1]\nnColxy_0=2147483647\nnColxy_1=99999999999\n");
    CSettingsStore store;
    ListViewSettings lv;
    // List number 1 reads [LvPage]; 0 and 2, used further down, read [LvFile] and [LvDir1].
    store.LoadListSettings(1, lv);
    struct Case {
        int column, width;
        bool isDefault;  // the file held no usable width: a list may lay the column out itself
        const char* why;
    };
    const Case cases[] = {
        {0, 900, false, "the first two columns may be wider than the others"},
        {1, 128, true, "an unset first column is 128 wide"},
        {2, 256, false, "256 is the widest other column"},
        {3, 60, true, "a negative width is unset"},
        {4, 60, true, "an absent width is 60"},
        {5, 256, false, "300 is cut to 256"},
        {6, 256, false, "257 is cut to 256"},
        {99, 77, false, "the last column is read too"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(lv.anColWidth[c.column], c.width);
        EXPECT_EQ(lv.abColDefault[c.column], c.isDefault);
    }
    EXPECT_EQ(lv.nSortNo, 4);
    EXPECT_EQ(lv.nSortDir, 1);
    EXPECT_EQ(lv.nCols, 100);

    // Extreme values: no column is wider than a window can be.
    store.LoadListSettings(0, lv);
    EXPECT_EQ(lv.anColWidth[0], 32767) << "as wide as a window can be";
    EXPECT_EQ(lv.anColWidth[1], 128) << "wider than any window: the default";
    EXPECT_TRUE(lv.abColDefault[1]);
    EXPECT_FALSE(lv.abColDefault[0]);
    // INT_MAX in a later column is cut to 256, whereas in column 1 a width over 32767 falls back
    // to 128.
    EXPECT_EQ(lv.anColWidth[2], 256);
    EXPECT_EQ(lv.anColWidth[3], 60);
    store.LoadListSettings(2, lv);
    EXPECT_EQ(lv.anColWidth[0], 128) << "INT_MAX";
    EXPECT_EQ(lv.anColWidth[1], 128) << "beyond 32 bits";
}

// A rate that is present but malformed becomes 1.0, while a missing one stays 0, so callers can
// tell that no rate was stored. Only a which of 1 selects [zoom_page]; other numbers read
// [zoom_file].
TEST_F(SettingsStoreTest, ZoomRateRules) {
    struct Case {
        const char* section;
        int which;
        float rate;
        const char* why;
    };
    const Case cases[] = {
        {"[zoom_page]\nftRate=abc\n", 1, 1.0f, "a malformed rate means 100 %"},
        {"[zoom_page]\nftRate=1.2.3\n", 1, 1.0f, "two dots are malformed"},
        {"[zoom_page]\nftRate=-1\n", 1, 1.0f, "a sign is malformed"},
        {"[zoom_page]\nnType=1\n", 1, 0.0f, "an absent rate stays 0"},
        {"[zoom_page]\nftRate=0.5000\n", 1, 0.5f, "a written rate"},
        {"[zoom_file]\nftRate=2.2500\n", 0, 2.25f, "which 0 reads the file section"},
        {"[zoom_file]\nftRate=3.0000\n", 7, 3.0f, "any other which reads the file section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WriteIni(c.section);
        CSettingsStore store;
        ZoomSettings z;
        // A leftover value is planted here so that the load has something to clear.
        z.anSizes[2] = 5;
        store.LoadZoom(c.which, z);
        EXPECT_FLOAT_EQ(z.ftRate, c.rate);
        // Type and number are 1 in each case, also where the section holds neither key.
        EXPECT_EQ(z.nType, 1);
        EXPECT_EQ(z.nNo, 1);
        EXPECT_EQ(z.anSizes[2], 0) << "a load clears the sizes behind the zoom";
    }
}

// The fields get different numbers, so a value written under the wrong key shows up. Many lie
// outside what a load would accept as they stand, which shows that saving does not reduce them:
// nFListDbk goes into the file as 2.
TEST_F(SettingsStoreTest, SaveSettingsWritesEveryKey) {
    SettingsBlock b;
    b.nZoom = 1;
    b.nFListDbk = 2;
    b.szPathViewer = "/opt/\xe8\xa1\xa8\xe7\xa4\xba/viewer";  // a folder named 表示
    b.nAutoFil = 3;
    b.nAutoPageFilEx = 4;
    b.nNameSort = 5;
    b.nDibViewEx = 6;
    b.nDibViewMRU = 7;
    b.nColFormat = 8;
    b.nColPlanar = 9;
    b.nG34BlackIs0 = 10;
    b.nWhatsMono = 11;
    b.fileList.nAutoSort = 21;
    b.fileList.nAutoFil = 22;
    b.fileList.nClearFil = 23;  // not a key of the file list
    b.subFileList.nAutoSort = 24;
    b.subFileList.nAutoFil = 25;
    b.pageList.nAutoSort = 31;
    b.pageList.nAutoFil = 32;
    b.pageList.nClearFil = 33;
    b.subPageList.nAutoSort = 34;
    b.subPageList.nAutoFil = 35;
    b.subPageList.nClearFil = 36;
    // Set on purpose although it must not reach the file; the check on LvDir1 below looks for its
    // absence.
    b.subfolderList.nAutoSort = 41;
    // The braces fill the fields in the order nShow, nProc, nLevel, nZeros, as the key table below
    // expects them.
    b.subDirFile = {1, 2, 3, 4};
    b.subDirDirs = {5, 6, 7, 8};
    CSettingsStore store;
    ASSERT_EQ(store.SaveSettings(b), 0);

    const std::string ini = Ini();
    struct Key {
        const char* section;
        const char* key;
        int value;
    };
    const Key keys[] = {
        {"sets", "nZoom", 1},
        {"sets", "nFListDbk", 2},
        {"sets", "nAutoFil", 3},
        {"sets", "nAutoPageFilEx", 4},
        {"sets", "nNameSort", 5},
        {"sets", "nDibViewEx", 6},
        {"sets", "nDibViewMRU", 7},
        {"sets", "nColFormat", 8},
        {"sets", "nColPlanar", 9},
        {"sets", "nG34BlackIs0", 10},
        {"sets", "nWhatsMono", 11},
        {"LvFile", "nAutoSort", 21},
        {"LvFile", "nAutoFil", 22},
        {"LvSubDirFile", "nAutoSort", 24},
        {"LvSubDirFile", "nAutoFil", 25},
        {"LvPage", "nAutoSort", 31},
        {"LvPage", "nAutoFil", 32},
        {"LvPage", "nClearFil", 33},
        {"LvSubDirPage", "nAutoSort", 34},
        {"LvSubDirPage", "nAutoFil", 35},
        {"LvSubDirPage", "nClearFil", 36},
        {"SubDirFile", "nShow", 1},
        {"SubDirFile", "nProc", 2},
        {"SubDirFile", "nLevel", 3},
        {"SubDirFile", "nZeros", 4},
        {"SubDirDirs", "nShow", 5},
        {"SubDirDirs", "nProc", 6},
        {"SubDirDirs", "nLevel", 7},
        {"SubDirDirs", "nZeros", 8},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(std::string(k.section) + " " + k.key);
        // The fallback -999 equals none of the values saved, so a missing key cannot pass for a
        // written one.
        EXPECT_EQ(IniGetInt(k.section, k.key, -999, ini), k.value);
    }
    EXPECT_EQ(IniGetString("sets", "szPathViewer", "", ini), b.szPathViewer);
    // Here getting the fallback back is the expected result: it proves the key is absent although
    // the block held 23.
    EXPECT_EQ(IniGetInt("LvFile", "nClearFil", -999, ini), -999) << "the file list has no clear flag";
    EXPECT_EQ(IniGetInt("LvDir1", "nAutoSort", -999, ini), -999) << "folder lists keep no flags";

    SettingsBlock loaded;
    store.Load(loaded);
    EXPECT_EQ(loaded.szPathViewer, b.szPathViewer);
    // This option loads as the number stored, without being reduced to 0 or 1.
    EXPECT_EQ(loaded.nG34BlackIs0, 10);
    EXPECT_EQ(loaded.nNameSort, 0) << "a saved option does not survive the next load";
}

// Shows which section each list number belongs to, and that only the lists with a section to save
// in touch the file.
TEST_F(SettingsStoreTest, SortStateGoesToItsListsSection) {
    struct Case {
        int list;
        const char* section;
    };
    // Number 3 is left out because it saves nothing, although its section name is LvDir2, the same
    // as for number 6.
    const Case cases[] = {{0, "LvFile"},       {1, "LvPage"},       {2, "LvDir1"},
                          {4, "LvSubDirFile"}, {5, "LvSubDirPage"}, {6, "LvDir2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        CSettingsStore store;
        SettingsBlock b;
        store.Load(b);
        // The sort number depends on the list, from 3 for list 0 to 9 for list 6, so a save that
        // lands in another list's section is noticed.
        store.SaveSortState(c.list, 3 + c.list, 1, b);
        EXPECT_EQ(IniGetInt(c.section, "nSortNo", -1, Ini()), 3 + c.list);
        EXPECT_EQ(IniGetInt(c.section, "nSortDir", -1, Ini()), 1);
        ListViewSettings lv;
        store.LoadListSettings(c.list, lv);
        EXPECT_EQ(lv.nSortNo, 3 + c.list);
        EXPECT_EQ(CSettingsStore::ListSection(c.list), std::string(c.section));
    }

    // Starting again without a settings file makes the next check strict: a single section in it
    // would mean one of the two saves wrote something.
    std::remove(Ini().c_str());
    IniForget(Ini());
    CSettingsStore store;
    SettingsBlock b;
    store.SaveSortState(3, 9, 1, b);
    store.SaveSortState(77, 9, 1, b);
    EXPECT_TRUE(IniGetSections(Ini()).empty()) << "list 3 and unknown lists write nothing";
    // The caller's block stays unchanged too when the save is ignored.
    EXPECT_EQ(b.secondFolderList.nSortNo, 0);
    EXPECT_STREQ(CSettingsStore::ListSection(3), "LvDir2");
    EXPECT_STREQ(CSettingsStore::ListSection(-1), "Lv???");
}

// Each save changes three places: the caller's block, the saving store's block and the file. A
// second store and its caller see the change only through a later load.
TEST_F(SettingsStoreTest, SavesUpdateTheCallersAndTheStoresBlockOnly) {
    CSettingsStore a;
    CSettingsStore other;
    SettingsBlock ba;
    SettingsBlock bo;
    a.Load(ba);
    other.Load(bo);
    a.SaveLayoutName(ba, "\xe7\xb8\xa6\xe9\x95\xb7");  // 縦長
    a.SaveRightWho(ba, 2);
    a.SaveSortState(0, 4, 1, ba);
    EXPECT_EQ(ba.szLayout, "\xe7\xb8\xa6\xe9\x95\xb7");
    EXPECT_EQ(a.Block().szLayout, ba.szLayout);
    EXPECT_EQ(ba.nRightWho, 2);
    EXPECT_EQ(a.Block().fileList.nSortNo, 4);
    EXPECT_EQ(bo.szLayout, "") << "another owner's copy changes only when it loads";
    // The file does take the new pane, although a later Load will set nRightWho back to 7.
    EXPECT_EQ(IniGetInt("COMMON", "nRightWho", -1, Ini()), 2);

    other.Load(bo);
    EXPECT_EQ(bo.szLayout, "\xe7\xb8\xa6\xe9\x95\xb7");
    EXPECT_EQ(bo.fileList.nSortNo, 4);

    int mode = 0;
    // The new mode goes out through the first argument as well as into the file, where the other
    // store then reads it.
    a.WriteSubfolderMode(mode, 1);
    EXPECT_EQ(mode, 1);
    int read = -1;
    other.ReadSubfolderMode(read);
    EXPECT_EQ(read, 1);
    // Reading the mode also refreshes the reading store's own block, without a full Load.
    EXPECT_EQ(other.Block().nMode, 1);
}

TEST_F(SettingsStoreTest, WrittenSettingsReadBackEqual) {
    CSettingsStore store;
    ListViewSettings widths;
    widths.nCols = 100;
    // Columns 1 to 99 get 62 to 160, below the limit of 256, so the load has no reason to alter
    // them. Column 0 is then set to 700, which only the first two columns may hold.
    for (int i = 0; i < 100; ++i) widths.anColWidth[i] = 61 + i;  // all inside the width rules
    widths.anColWidth[0] = 700;
    store.SaveColumnWidths(4, widths);
    // Looking at the raw bytes right after the save shows that the data was written out and does
    // not just sit in memory.
    EXPECT_NE(ReadFileBytes(Ini()).find("[LvSubDirFile]\nnColxy_0=700\n"), std::string::npos)
        << "the widths are in the file itself once the save returns";
    EXPECT_NE(ReadFileBytes(Ini()).find("\nnColxy_99=160\n"), std::string::npos);
    ListViewSettings back;
    store.LoadListSettings(4, back);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(back.anColWidth[i], widths.anColWidth[i]) << "column " << i;

    ThumbSettings ts;
    ts.nMode = 2;
    // Size number 11 is needed for 333 by 222 to survive the load; another known number would
    // replace them with its fixed cell.
    ts.nSizeNo = 11;
    ts.nXdots = 333;
    ts.nYdots = 222;
    ts.crSel = Rgb(1, 2, 3);
    ts.crPrt = Rgb(200, 100, 0);
    ts.crMove = Rgb(0, 0, 0);
    store.SaveThumbSettings(ts);
    // Colours are stored as red, green and blue in decimal, each padded to three digits.
    EXPECT_EQ(IniGetString("TNL", "szBackPrt", "", Ini()), "200,100,000");
    ThumbSettings tb;
    store.LoadThumbSettings(tb);
    EXPECT_EQ(tb.nMode, 2);
    EXPECT_EQ(tb.nSizeNo, 11);
    EXPECT_EQ(tb.nXdots, 333);
    EXPECT_EQ(tb.nYdots, 222);
    EXPECT_EQ(tb.crSel, ts.crSel);
    EXPECT_EQ(tb.crPrt, ts.crPrt);
    EXPECT_EQ(tb.crMove, ts.crMove);

    // Saving a size number also works out its cell: 9 stands for 280 pixels, put into the caller's
    // structure and the file in place of 333 by 222.
    store.SaveThumbSize(ts, 9);
    EXPECT_EQ(ts.nXdots, 280);
    EXPECT_EQ(IniGetInt("TNL", "nYdots", -1, Ini()), 280);

    ZoomSettings z;
    z.nType = 1;
    z.nNo = 14;
    // 0.125 is exact in binary and fits the four decimals written to the file, so nothing is lost
    // on the way.
    z.ftRate = 0.125f;
    store.SaveZoom(0, z);
    EXPECT_EQ(IniGetString("zoom_file", "ftRate", "", Ini()), "0.1250");
    ZoomSettings zb;
    store.LoadZoom(0, zb);
    EXPECT_EQ(zb.nNo, 14);
    EXPECT_FLOAT_EQ(zb.ftRate, 0.125f);
}

// GTK sets the process locale; a German one writes and reads "0,75" through printf and atof.
TEST_F(SettingsStoreTest, ZoomRateIgnoresACommaDecimalLocale) {
    // Copied into a string because the text setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    // Saving and loading both run under the German locale, since either direction could go wrong
    // by itself.
    CSettingsStore store;
    ZoomSettings z;
    z.nType = 1;
    z.nNo = 3;
    z.ftRate = 0.75f;
    store.SaveZoom(1, z);
    const std::string text = IniGetString("zoom_page", "ftRate", "", Ini());
    ZoomSettings back;
    store.LoadZoom(1, back);
    // The old locale comes back before the checks, so later tests in the process do not inherit
    // the German one.
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(text, "0.7500");
    EXPECT_FLOAT_EQ(back.ftRate, 0.75f);
}

}  // namespace
