#include "shell/dialogs/sheet_choices.h"

#include "platform/ini.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

class SheetChoicesTest : public ProgramFolderTest {};

// What a user chose on the sheet, saved like the frame saves it.
SettingsBlock ChosenOnTheSheet() {
    SettingsBlock b;
    b.nZoom = 2;
    b.nDibViewEx = 1;
    b.nDibViewMRU = 40;
    b.nG34BlackIs0 = 1;
    b.nFListDbk = 1;
    b.szPathViewer = "/usr/bin/viewer";
    return b;
}

TEST_F(SheetChoicesTest, ALoadStartsTheChoicesAgainAndTakingThemBackKeepsTheRestOfTheFile) {
    CSettingsStore store;
    const SettingsBlock chosen = ChosenOnTheSheet();
    ASSERT_EQ(store.SaveSettings(chosen), 0);
    IniWriteString("COMMON", "szLayout", "scan", CAppUtil().m_settingsFile);

    SettingsBlock loaded;
    ASSERT_EQ(store.Load(loaded), 0);
    // The store's start value: the file's nZoom is not read, so a view that only loads loses
    // what the user chose. What a double click opens and the keeping of view states are read.
    EXPECT_EQ(loaded.nFListDbk, 1);
    EXPECT_EQ(loaded.nDibViewEx, 1);
    EXPECT_EQ(loaded.nDibViewMRU, 40);
    EXPECT_EQ(loaded.nZoom, 0);

    TakeSheetChoices(chosen, loaded);
    EXPECT_EQ(loaded.nZoom, 2);
    EXPECT_EQ(loaded.nDibViewEx, 1);
    EXPECT_EQ(loaded.nDibViewMRU, 40);
    EXPECT_EQ(loaded.nG34BlackIs0, 1);
    EXPECT_EQ(loaded.nFListDbk, 1);
    EXPECT_EQ(loaded.szPathViewer, "/usr/bin/viewer");
    EXPECT_EQ(loaded.szLayout, "scan") << "the rest comes from the file";
    EXPECT_EQ(loaded.nRightWho, 7);
}

TEST_F(SheetChoicesTest, EachPageTakesOnlyItsOwnValues) {
    const SettingsBlock chosen = ChosenOnTheSheet();
    SettingsBlock image;
    image.nNameSort = 3;
    TakeImageChoices(chosen, image);
    EXPECT_EQ(image.nDibViewMRU, 40);
    EXPECT_EQ(image.nFListDbk, 0);
    EXPECT_EQ(image.szPathViewer, "");
    EXPECT_EQ(image.nNameSort, 3);

    SettingsBlock viewer;
    TakeViewerChoices(chosen, viewer);
    EXPECT_EQ(viewer.nFListDbk, 1);
    EXPECT_EQ(viewer.szPathViewer, "/usr/bin/viewer");
    EXPECT_EQ(viewer.nG34BlackIs0, 0);
    EXPECT_EQ(viewer.nDibViewEx, 0);
}

}  // namespace
