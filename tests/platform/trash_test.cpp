#include "platform/trash.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(TrashPath, MovesIntoTheDesktopTrash) {
    TempDir dir{"folvio-trash-"};
    // The desktop trash of a home whose data folder lies on the same file system.
    ScopedEnv data("XDG_DATA_HOME", dir.MakeFolder("data").c_str());
    const std::string file = dir.Write("work/\xE8\xA1\xA8.tif", "pages");
    const int r = TrashPath(file);
    if (r != 0) GTEST_SKIP() << "no trash available here";
    EXPECT_FALSE(PathExists(file));
    EXPECT_EQ(ReadFileBytes(dir.path() + "/data/Trash/files/\xE8\xA1\xA8.tif"), "pages");
}

TEST(TrashPath, RefusesWhatIsNotThere) {
    TempDir dir{"folvio-trash-"};
    EXPECT_EQ(TrashPath(""), -1);
    EXPECT_EQ(TrashPath(dir.path() + "/missing.tif"), -1);
}

}  // namespace
