#include "shell/frame/list_save.h"

#include <gtest/gtest.h>

namespace {

TEST(ListSave, DefaultNamesAndExtensions) {
    EXPECT_EQ(CsvDefaultName("fllist_%s.csv", "/scan/2005"), "fllist_2005.csv");
    EXPECT_EQ(CsvDefaultName("fllist_%s.csv", "/scan/箱 3"), "fllist_箱 3.csv");
    EXPECT_EQ(CsvDefaultName("fllist_%s.csv", "/scan/v1.5"), "fllist_v1.csv") << "split as a file name";
    EXPECT_EQ(CsvDefaultName("fllist_%s.csv", ""), "fllist_.csv");

    EXPECT_EQ(WithCsvExtension("/out/list"), "/out/list.csv");
    EXPECT_EQ(WithCsvExtension("/out/list.txt"), "/out/list.txt");
    EXPECT_EQ(WithCsvExtension("/out.d/list"), "/out.d/list.csv") << "a dot in a folder is no extension";
    EXPECT_EQ(WithCsvExtension("/out/.hidden"), "/out/.hidden.csv");
}

}  // namespace
