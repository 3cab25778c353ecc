#include "platform/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

TEST(PathSplit, FolderNameExtension) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
        const char* why;
    };
    const Case cases[] = {
        {"/a/b/c.tif", "/a/b/", "c", ".tif", "an ordinary file"},
        {"/a/b.c/d", "/a/b.c/", "d", "", "a dot in the folder is not an extension"},
        {"/a/x.tar.gz", "/a/", "x.tar", ".gz", "the last dot starts the extension"},
        {"/a/.hidden", "/a/", ".hidden", "", "a leading dot alone is no extension"},
        {"name.txt", "", "name", ".txt", "no folder"},
        {"/", "/", "", "", "the root"},
        {"/\xE8\xA1\xA8/\xE5\x90\x8D.tif", "/\xE8\xA1\xA8/", "\xE5\x90\x8D", ".tif", "multibyte names"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string folder, name, ext;
        PathSplit(c.path, folder, name, ext);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(ext, c.ext);
    }
}

TEST(PathParent, FolderOfTheLastComponent) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/a/b.tif", "/a"}, {"/a/b/", "/a"}, {"/b.tif", "/"}, {"/", "/"},
        {"b.tif", ""},      {"a/b", "a"},    {"/a//b", "/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathParent(c.path), c.expected);
    }
}

TEST(PathFits, RefusesInsteadOfCutting) {
    EXPECT_FALSE(PathFits(""));
    EXPECT_TRUE(PathFits(std::string(kPathMax - 1, 'a')));
    EXPECT_FALSE(PathFits(std::string(kPathMax, 'a')));
    EXPECT_EQ(PathJoin("/a/", "b"), "/a/b");
    EXPECT_EQ(PathJoin("/", "b"), "/b");
    EXPECT_EQ(PathJoin("/a", "b"), "/a/b");
}

TEST(ProgramFolder, Rule) {
    TempDir dir{"folvio-home-"};
    const std::string exeFolder = dir.MakeFolder("bin");
    const std::string exe = exeFolder + "/Folvio";
    const std::string xdg = dir.path() + "/xdg";
    const std::string home = dir.path() + "/home";

    // FOLVIO_HOME wins over everything.
    EXPECT_EQ(ProgramFolderFrom((dir.path() + "/h").c_str(), exe, xdg.c_str(), home.c_str()),
              dir.path() + "/h/");
    EXPECT_EQ(ProgramFolderFrom((dir.path() + "/h/").c_str(), exe, nullptr, nullptr), dir.path() + "/h/");
    // Else the executable's folder when it can be written.
    EXPECT_EQ(ProgramFolderFrom(nullptr, exe, xdg.c_str(), home.c_str()), exeFolder + "/");
    EXPECT_EQ(ProgramFolderFrom("", exe, xdg.c_str(), home.c_str()), exeFolder + "/");
    // Else the configuration folder, made on the spot.
    const std::string gone = dir.path() + "/missing/Folvio";
    EXPECT_EQ(ProgramFolderFrom(nullptr, gone, xdg.c_str(), home.c_str()), xdg + "/folvio/");
    EXPECT_TRUE(PathIsFolder(xdg + "/folvio"));
    // A relative XDG_CONFIG_HOME is invalid and falls back to ~/.config.
    EXPECT_EQ(ProgramFolderFrom(nullptr, gone, "rel", home.c_str()), home + "/.config/folvio/");
    EXPECT_TRUE(PathIsFolder(home + "/.config/folvio"));
}

TEST(ProgramFolder, FollowsFolvioHome) {
    TempProgramFolder home;
    EXPECT_EQ(ProgramFolder(), home.path() + "/");
    const std::string exeFolder = PathParent(ModulePath());
    if (access(exeFolder.c_str(), W_OK) == 0) {
        ScopedEnv unset("FOLVIO_HOME", nullptr);
        EXPECT_EQ(ProgramFolder(), exeFolder + "/");
    }
    EXPECT_EQ(std::string(PathFileName(ModulePath())), "platform_tests");
    static const int marker = 0;
    EXPECT_FALSE(ModulePathOf(&marker).empty());
}

}  // namespace
