/*
 * Checks the names and folders offered when a list is saved as CSV: the default file name made
 * from the listed folder, the ending added to a typed name, and the folder where the chooser
 * opens. The folder test points HOME at a temporary folder, so the fallback can be compared
 * exactly.
 */
#include "shell/frame/list_save.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(ListSave, DefaultNamesAndExtensions) {
    EXPECT_EQ(CsvDefaultName("fllist_%s.csv", "/scan/2005"), "fllist_2005.csv");
    EXPECT_EQ(CsvDefaultName("fllist_%s.csv", "/scan/箱 3"), "fllist_箱 3.csv");
    // The last dot counts as the start of an extension even in a folder name, so \"v1.5\" is cut
    // to \"v1\".
    EXPECT_EQ(CsvDefaultName("fllist_%s.csv", "/scan/v1.5"), "fllist_v1.csv") << "split as a file name";
    EXPECT_EQ(CsvDefaultName("fllist_%s.csv", ""), "fllist_.csv");

    EXPECT_EQ(WithCsvExtension("/out/list"), "/out/list.csv");
    EXPECT_EQ(WithCsvExtension("/out/list.txt"), "/out/list.txt");
    EXPECT_EQ(WithCsvExtension("/out.d/list"), "/out.d/list.csv") << "a dot in a folder is no extension";
    // A leading dot starts a hidden name, not an extension, so the ending is still added.
    EXPECT_EQ(WithCsvExtension("/out/.hidden"), "/out/.hidden.csv");
}

// The save chooser opens where the list is, so that its CSV lands beside the files it lists,
// never in the folder the program happened to be started from.
TEST(ListSave, TheChooserOpensInTheListedFolderElseAtHome) {
    TempDir dir("folvio-csv-");
    const std::string home = dir.MakeFolder("home");
    const std::string listed = dir.MakeFolder("scans");
    const std::string chosen = dir.MakeFolder("tree");
    ScopedEnv env("HOME", home.c_str());
    struct Case {
        std::string fileList;
        std::string current;
        std::string expected;
        const char* why;
    };
    // The listed folder comes first and the chosen one is used only when the first is empty. A
    // listed folder that no longer exists leads to home, not to the chosen folder, although that
    // one still exists.
    const Case cases[] = {
        {listed, chosen, listed, "the folder the file list shows"},
        {"", chosen, chosen, "subfolder mode: the chosen folder"},
        {dir.File("gone"), chosen, home, "a listed folder removed since"},
        {"", "", home, "nothing listed yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CsvChooserFolder(c.fileList, c.current), c.expected);
    }
    EXPECT_EQ(CsvListedFolder("", chosen), chosen);
    EXPECT_EQ(CsvListedFolder(listed, chosen), listed);
}

}  // namespace
