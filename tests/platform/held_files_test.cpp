// Whether another program has a file open: a program that copies or moves a cut's file holds
// it open while it works, and the file must not be taken away under it.
#include "platform/held_files.h"

#include "tests/support/held_open.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(HeldFiles, TellsWhichFilesAnotherProcessHoldsOpen) {
    TempDir dir{"folvio-held-"};
    const std::string a = dir.Write("a.tif", "pages a");
    const std::string b = dir.Write("b.tif", "pages b");
    const std::string inner = dir.Write("folder/deep/c.tif", "pages c");
    const std::string folder = dir.File("folder");
    const std::string other = dir.Write("other/d.tif", "pages d");
    const std::string gone = dir.File("gone.tif");
    const std::vector<std::string> paths = {a, b, folder, dir.File("other"), gone};
    EXPECT_EQ(PathsHeldOpenElsewhere(paths), (std::vector<bool>{false, false, false, false, false}));

    HeldOpen readerOfA(a);
    HeldOpen readerOfC(inner);
    ASSERT_TRUE(readerOfA.ok());
    ASSERT_TRUE(readerOfC.ok());
    EXPECT_EQ(PathsHeldOpenElsewhere(paths), (std::vector<bool>{true, false, true, false, false}))
        << "a, and the folder with a file held deep inside it";

    // Moved within its file system while held: the same file under its new name.
    const std::string moved = dir.File("other/a moved.tif");
    ASSERT_EQ(std::rename(a.c_str(), moved.c_str()), 0);
    EXPECT_EQ(PathsHeldOpenElsewhere({moved, a}), (std::vector<bool>{true, false}));

    readerOfA.Release();
    readerOfC.Release();
    EXPECT_EQ(PathsHeldOpenElsewhere({moved, folder, other}), (std::vector<bool>{false, false, false}));
}

TEST(HeldFiles, ThisProcessItselfHoldsNothingElsewhere) {
    TempDir dir{"folvio-held-"};
    const std::string a = dir.Write("a.tif", "pages a");
    const int fd = open(a.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(PathsHeldOpenElsewhere({a}), std::vector<bool>{false});
    close(fd);
    EXPECT_TRUE(PathsHeldOpenElsewhere({}).empty());
}

}  // namespace
