/*
 * Tests the path helpers on plain strings, then the choice of the program's folder on real
 * temporary folders. ProgramFolderFrom and FormerProgramFolderFrom take the environment's values
 * and the program's path as arguments, so their rules are checked from tables without touching the
 * process. ProgramFolder and FormerProgramFolder follow the real environment, so the last test
 * changes the variables around each call. SCOPED_TRACE ties a failure to its table row.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// The folder keeps its closing slash and the extension keeps its dot, so in these rows folder +
// name + ext spells the path again: "/a/x.tar.gz" gives "/a/", "x.tar" and ".gz".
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

// Unlike PathSplit's folder, the parent carries no closing slash, except for the root. A slash at
// the end does not count as a component: "/a/b/" gives "/a", as "/a/b.tif" does. A bare name has
// the empty string for parent, not ".".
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
    // The longest path that fits has kPathMax - 1 bytes, which leaves room for a closing null in a
    // buffer of kPathMax.
    EXPECT_TRUE(PathFits(std::string(kPathMax - 1, 'a')));
    EXPECT_FALSE(PathFits(std::string(kPathMax, 'a')));
    // PathJoin adds a slash only where the folder lacks one, so callers may pass a folder from
    // PathSplit or from PathParent.
    EXPECT_EQ(PathJoin("/a/", "b"), "/a/b");
    EXPECT_EQ(PathJoin("/", "b"), "/b");
    EXPECT_EQ(PathJoin("/a", "b"), "/a/b");
}

// Where the person's settings and cuts live: FOLVIO_HOME, else the desktop's configuration
// folder, never the program's own folder, however writable (a build folder goes with a rebuild).
TEST(ProgramFolder, Rule) {
    TempDir dir{"folvio-home-"};
    const std::string exeFolder = dir.MakeFolder("bin");
    const std::string exe = exeFolder + "/Folvio";
    // The rows below pass over this folder for the configuration folder. That proves something
    // only while the folder can be written, so the test stops here otherwise.
    ASSERT_EQ(access(exeFolder.c_str(), W_OK), 0);
    // Neither xdg nor home is created here, so the first row that expects a folder below one of
    // them shows that the call made it, parents included. Later rows find it there already.
    const std::string xdg = dir.path() + "/xdg";
    const std::string home = dir.path() + "/home";
    const std::string chosen = dir.MakeFolder("h");
    const std::string chosenWithSlash = chosen + "/";
    const std::string gone = dir.path() + "/missing/Folvio";
    struct Case {
        const char* folvioHome;
        std::string exePath;
        const char* xdgConfigHome;
        const char* home;
        std::string expected;
        const char* why;
    };
    const Case cases[] = {
        {chosen.c_str(), exe, xdg.c_str(), home.c_str(), chosen + "/", "FOLVIO_HOME wins over everything"},
        {chosenWithSlash.c_str(), exe, nullptr, nullptr, chosen + "/", "FOLVIO_HOME ending in '/'"},
        {nullptr, exe, xdg.c_str(), home.c_str(), xdg + "/folvio/",
         "XDG_CONFIG_HOME, though the program's folder can be written"},
        {"", exe, xdg.c_str(), home.c_str(), xdg + "/folvio/", "an empty FOLVIO_HOME counts as unset"},
        {nullptr, exe, nullptr, home.c_str(), home + "/.config/folvio/", "only HOME"},
        {nullptr, gone, xdg.c_str(), home.c_str(), xdg + "/folvio/", "a program folder that is gone"},
        {nullptr, exe, "rel", home.c_str(), home + "/.config/folvio/",
         "a relative XDG_CONFIG_HOME is invalid and falls back to ~/.config"},
        {nullptr, exe, "", home.c_str(), home + "/.config/folvio/", "an empty XDG_CONFIG_HOME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ProgramFolderFrom(c.folvioHome, c.exePath, c.xdgConfigHome, c.home), c.expected);
        EXPECT_TRUE(PathIsFolder(c.expected)) << "made on the spot where no FOLVIO_HOME chose it";
    }
    // Resolving the folder must not leave a settings file beside the program.
    EXPECT_FALSE(PathExists(exeFolder + "/Folvio.ini"));
}

// The folder an earlier build kept the settings in: the program's own, when it can be written
// and is not the program folder, and only while no FOLVIO_HOME chooses the folder.
TEST(ProgramFolder, FormerFolderIsTheWritableFolderOfTheProgram) {
    TempDir dir{"folvio-former-"};
    const std::string exeFolder = dir.MakeFolder("bin");
    const std::string exe = exeFolder + "/Folvio";
    const std::string config = dir.MakeFolder("config");
    const std::string readOnly = dir.MakeFolder("ro");
    ASSERT_EQ(chmod(readOnly.c_str(), 0555), 0);
    struct Case {
        const char* folvioHome;
        std::string exePath;
        std::string programFolder;
        std::string expected;
        const char* why;
    };
    // A vector, since one more row may be added at run time. The row with "/./bin/" would fail if
    // the two folders were compared as text only.
    std::vector<Case> cases = {
        {nullptr, exe, config + "/", exeFolder + "/", "a writable program folder"},
        {"", exe, config + "/", exeFolder + "/", "an empty FOLVIO_HOME counts as unset"},
        {config.c_str(), exe, config + "/", "", "FOLVIO_HOME chooses: nothing is brought in"},
        {nullptr, exe, exeFolder + "/", "", "the program folder itself"},
        {nullptr, exe, dir.path() + "/./bin/", "", "the program folder itself, spelt otherwise"},
        {nullptr, "", config + "/", "", "no program file known"},
    };
    // Root passes a write check whatever the mode bits say, so as root the 0555 folder would count
    // as writable and the row would not hold.
    if (geteuid() != 0) {
        cases.push_back({nullptr, readOnly + "/Folvio", config + "/", "", "a folder that cannot be written"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FormerProgramFolderFrom(c.folvioHome, c.exePath, c.programFolder), c.expected);
    }
    chmod(readOnly.c_str(), 0755);
}

TEST(ProgramFolder, FollowsFolvioHome) {
    TempProgramFolder home;
    EXPECT_EQ(ProgramFolder(), home.path() + "/");
    EXPECT_EQ(FormerProgramFolder(), "") << "a chosen folder takes nothing from beside the program";
    {
        // With FOLVIO_HOME unset the same calls must give another answer within the same process,
        // so a result kept from the first call would fail here.
        TempDir config{"folvio-xdg-"};
        ScopedEnv unset("FOLVIO_HOME", nullptr);
        ScopedEnv xdg("XDG_CONFIG_HOME", config.path().c_str());
        EXPECT_EQ(ProgramFolder(), config.path() + "/folvio/");
        const std::string exeFolder = PathParent(ModulePath());
        // Whether the test program's own folder can be written depends on the machine, so the
        // expected value is worked out with the same access check.
        EXPECT_EQ(FormerProgramFolder(), access(exeFolder.c_str(), W_OK) == 0 ? exeFolder + "/" : "");
    }
    EXPECT_EQ(std::string(PathFileName(ModulePath())), "platform_tests");
    // The address of a static object lies inside the module that holds this test, which gives
    // ModulePathOf something to find.
    static const int marker = 0;
    EXPECT_FALSE(ModulePathOf(&marker).empty());
}

}  // namespace
