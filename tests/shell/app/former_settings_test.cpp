/*
 * Checks how CarryOverSettings copies the settings of a former program folder into the folder the
 * program uses now. SettingsNames gives the names to look for, and the copy runs only while none
 * of them is present in the new folder, so a second run changes nothing. It returns how many names
 * were carried, 0 when there was nothing to do, or -1 after a failure, whose text it puts in a
 * string. The fixture builds both folders inside one temporary folder for each test.
 */
#include "shell/app/former_settings.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "tests/support/file_tree.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A program folder an earlier build used (beside the program) and the one the program uses now.
class FormerSettingsTest : public ::testing::Test {
protected:
    // Declared first because the members below are made through it, and members are initialized in
    // the order of declaration.
    TempDir dir{"folvio-former-"};
    std::string former = dir.MakeFolder("bin");
    std::string now = dir.MakeFolder("config/folvio");
    std::vector<std::string> names = SettingsNames("Folvio.ini");

    // Six files but five names: the two inside veldibview belong to one name, so a full carry-over
    // returns 5.
    void WriteFormer() {
        dir.Write("bin/Folvio.ini", "[WINDOW]\nnLeft=150\n");
        dir.Write("bin/velForm.ini", "[USERFORM]\nmine=\n");
        dir.Write("bin/velLayout.ini", "[LAYOUT]\n");
        dir.Write("bin/ComboAddr.txt", "/home/someone/scans\n");
        dir.Write("bin/veldibview/velviewindex.csv", "\"/scans/a.tif\",1,k1\n");
        dir.Write("bin/veldibview/k1_0.csv", "1,90\n");
    }
};

TEST_F(FormerSettingsTest, NamesAreEveryFileOfTheProgramFolderThatHoldsASetting) {
    EXPECT_EQ(names, (std::vector<std::string>{"Folvio.ini", "velForm.ini", "velLayout.ini", "ComboAddr.txt",
                                               "veldibview"}));
    EXPECT_EQ(SettingsNames("Other.ini").front(), "Other.ini")
        << "the settings file follows the program's name";
}

TEST_F(FormerSettingsTest, EverySettingIsCopiedOnceAndStaysWhereItWas) {
    WriteFormer();
    dir.Write("bin/Folvio", "the program itself");
    dir.Write("bin/vTifDump.txt", "a work file");
    std::string failure;
    // The folders are given with a trailing slash here and without one in the later calls; both
    // forms must work.
    EXPECT_EQ(CarryOverSettings(former + "/", now + "/", names, failure), 5);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(NamesBelow(now),
              (std::vector<std::string>{"ComboAddr.txt", "Folvio.ini", "velForm.ini", "velLayout.ini",
                                        "veldibview/k1_0.csv", "veldibview/velviewindex.csv"}))
        << "settings only: no program file, no work file";
    EXPECT_EQ(ReadFileBytes(now + "/Folvio.ini"), "[WINDOW]\nnLeft=150\n");
    EXPECT_EQ(ReadFileBytes(now + "/veldibview/k1_0.csv"), "1,90\n");
    // Six settings files from WriteFormer and the two other files written above.
    EXPECT_EQ(NamesBelow(former).size(), 8u) << "the old files stay";

    // The person changes a setting in the new place: a later start brings nothing over it.
    dir.Write("config/folvio/Folvio.ini", "[WINDOW]\nnLeft=40\n");
    // The history file goes while Folvio.ini stays. One setting present is enough to stop the
    // whole pass, so the missing file is not filled in again.
    std::remove((now + "/ComboAddr.txt").c_str());
    EXPECT_EQ(CarryOverSettings(former, now, names, failure), 0);
    EXPECT_EQ(ReadFileBytes(now + "/Folvio.ini"), "[WINDOW]\nnLeft=40\n");
    EXPECT_FALSE(PathExists(now + "/ComboAddr.txt")) << "carried over once, never again";
}

TEST_F(FormerSettingsTest, NothingIsCarriedWhereThePersonWorksAlready) {
    WriteFormer();
    struct Case {
        const char* present;
        const char* why;
    };
    const Case cases[] = {
        {"Folvio.ini", "the settings file"},
        {"ComboAddr.txt", "the address history alone"},
        {"veldibview/velviewindex.csv", "the view states alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new folder for each row, so that one setting alone has to stop the pass.
        TempDir other{"folvio-now-"};
        other.Write(c.present, "kept\n");
        std::string failure;
        EXPECT_EQ(CarryOverSettings(former, other.path(), names, failure), 0);
        EXPECT_EQ(NamesBelow(other.path()), std::vector<std::string>{c.present});
        EXPECT_EQ(ReadFileBytes(other.File(c.present)), "kept\n");
    }
    std::string failure;
    EXPECT_EQ(CarryOverSettings("", now, names, failure), 0) << "no former folder";
    EXPECT_EQ(CarryOverSettings(dir.File("missing"), now, names, failure), 0) << "a former folder gone";
    EXPECT_EQ(NamesBelow(now), std::vector<std::string>{});
}

// A setting that cannot be copied is told and takes back what the pass copied: the next start
// tries again, and never finds half of the settings in the new place and the rest forgotten.
TEST_F(FormerSettingsTest, ACopyThatFailsIsToldAndLeavesNothingHalfCarried) {
    WriteFormer();
    // Larger than any settings file: refused before it is read.
    const std::string large = dir.Write("bin/veldibview/k2_0.csv", "");
    // 65 << 20 is 68,157,440 bytes. truncate lengthens the empty file to that size without the
    // test writing the data.
    ASSERT_EQ(truncate(large.c_str(), (65 << 20)), 0);
    std::string failure;
    EXPECT_EQ(CarryOverSettings(former, now, names, failure), -1);
    EXPECT_NE(failure.find("以前の設定 " + large + " を引き継げませんでした。"), std::string::npos)
        << failure;
    EXPECT_EQ(NamesBelow(now), std::vector<std::string>{});
    // NamesBelow lists files by their path and not the folder that holds them, so an emptied
    // folder needs a check of its own.
    EXPECT_FALSE(PathExists(now + "/veldibview"));
    EXPECT_EQ(ReadFileBytes(former + "/Folvio.ini"), "[WINDOW]\nnLeft=150\n");

    // Cut to four bytes, the file is small enough to copy. The failed pass left the new folder
    // empty, so nothing there stops this one.
    ASSERT_EQ(truncate(large.c_str(), 4), 0);
    EXPECT_EQ(CarryOverSettings(former, now, names, failure), 5) << "tried again, and carried whole";
    EXPECT_EQ(NamesBelow(now).size(), 7u);
}

// A link beside the program is not followed: it may lead anywhere.
TEST_F(FormerSettingsTest, LinksBesideTheProgramAreNotFollowed) {
    const std::string elsewhere = dir.Write("elsewhere/Folvio.ini", "[WINDOW]\nnLeft=1\n");
    ASSERT_EQ(symlink(elsewhere.c_str(), (former + "/Folvio.ini").c_str()), 0);
    // A linked folder is passed over like a linked file. Neither counts as a failure: the result
    // is 1, for the one real file, not -1.
    ASSERT_EQ(symlink(dir.MakeFolder("views").c_str(), (former + "/veldibview").c_str()), 0);
    dir.Write("bin/ComboAddr.txt", "/scans\n");
    std::string failure;
    EXPECT_EQ(CarryOverSettings(former, now, names, failure), 1);
    EXPECT_EQ(NamesBelow(now), std::vector<std::string>{"ComboAddr.txt"});
}

}  // namespace
