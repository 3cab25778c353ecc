#include "shell/dialogs/sheet_choices.h"

#include "platform/ini.h"
#include "platform/paths.h"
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

// The viewer chooser opens beside the chosen viewer, or at home: never in the folder the
// program happened to be started from.
TEST(ViewerChooserTest, OpensBesideTheViewerElseAtHome) {
    TempDir dir("folvio-viewer-dir-");
    const std::string home = dir.MakeFolder("home");
    const std::string bin = dir.MakeFolder("bin");
    const std::string viewer = dir.Write("bin/view", "#!/bin/sh\n");
    struct Case {
        std::string viewer;
        std::string expected;
        const char* why;
    };
    const Case cases[] = {
        {viewer, bin, "the chosen viewer's folder"},
        {"", home, "no viewer chosen yet"},
        {dir.File("gone/view"), home, "a viewer whose folder is gone"},
    };
    {
        ScopedEnv env("HOME", home.c_str());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            EXPECT_EQ(ViewerChooserFolder(c.viewer), c.expected);
        }
    }
    // HOME that is not an absolute path is not a folder to open in: the account's is.
    ScopedEnv relative("HOME", "relative/home");
    const std::string account = HomeFolder();
    EXPECT_TRUE(account.empty() || account[0] == '/') << account;
    EXPECT_EQ(ViewerChooserFolder(""), account);
}

}  // namespace
