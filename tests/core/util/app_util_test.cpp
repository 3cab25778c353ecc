/*
 * Checks CAppUtil: path splitting, field and number text, colours, profile values, folder queries,
 * tree deletion, key forwarding and program launching. Many tests walk a table whose rows carry
 * input, expected result and a reason that SCOPED_TRACE prints on failure. Tests that touch files
 * build their own temporary folders, and the deletion fixture records prompts so that a test can
 * assert on them. Locale, working folder and the key hook are process-wide, so the tests that
 * change them put them back before their final checks.
 */
#include "core/util/app_util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ini.h"
#include "platform/paths.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

// Both characters take three bytes in UTF-8, so the offsets and lengths expected below count 3 for
// each.
const std::string kHyo = "\xE8\xA1\xA8";  // 表: its CP932 form ends in 0x5C
const std::string kMei = "\xE5\x90\x8D";  // 名

TEST(AppUtilPaths, ProgramFolderAndSettingsFiles) {
    TempProgramFolder home;
    CAppUtil util;
    EXPECT_EQ(util.m_programFolder, home.path() + "/");
    EXPECT_EQ(util.m_moduleName, "core_util_tests") << "the settings file follows the program file's name";
    EXPECT_EQ(util.m_settingsFile, home.path() + "/core_util_tests.ini");
    EXPECT_EQ(util.m_formsFile, home.path() + "/velForm.ini");
    EXPECT_EQ(util.m_moduleFolder.back(), '/');
    EXPECT_EQ(util.m_modulePath, util.m_moduleFolder + util.m_moduleName + util.m_moduleExt);
}

// The folder keeps its trailing separator and the extension keeps its dot. The ".b" in the folder
// name shows that only a dot after the last separator starts an extension.
TEST(AppUtilPaths, SplitPath) {
    CAppUtil util;
    util.SplitPath("/data/" + kHyo + ".b/" + kMei + ".tif");
    EXPECT_EQ(util.m_splitFolder, "/data/" + kHyo + ".b/");
    EXPECT_EQ(util.m_splitName, kMei);
    EXPECT_EQ(util.m_splitExt, ".tif");
    util.SplitPath("/x");
    EXPECT_EQ(util.m_splitFolder, "/");
    EXPECT_EQ(util.m_splitName, "x");
    EXPECT_EQ(util.m_splitExt, "");
}

// With toFolder false only a separator at the very end is cut, and the result is the length that
// remains. With toFolder true the text is cut at its last separator and the result is that byte
// index: "/a/b" has it at 2 and becomes "/a". A result of 0 there means the root and leaves the
// text whole, while -1 means no separator was found.
TEST(CutAtLastBackslash, Table) {
    struct Case {
        std::string text;
        bool toFolder;
        std::string after;
        int result;
        const char* why;
    };
    const Case cases[] = {
        {"ab/", false, "ab", 2, "a trailing separator is cut"},
        {"a/b", false, "a/b", 3, "an inner one is not"},
        {"", false, "", 0, "empty stays empty"},
        {"/", false, "", 0, "the root loses its separator, as the drive root did"},
        {kHyo + "/", false, kHyo, 3, "after a multibyte name"},
        {"/a/b", true, "/a", 2, "to the folder"},
        {"/a", true, "/a", 0, "a separator at index 0 is the root: nothing cut"},
        {"ab", true, "ab", -1, "no separator"},
        {"/" + kHyo + "/" + kMei, true, "/" + kHyo, 4, "byte index after a three-byte character"},
        {"a\xE8/", false, "a\xE8", 2, "a broken lead byte never hides the separator after it"},
        {"\x95\\/x", true, "\x95\\", 2, "Shift-JIS bytes of a name from a zip: '/' is found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The call shortens its argument in place, so each case works on a copy of the const table
        // row.
        std::string text = c.text;
        EXPECT_EQ(CAppUtil::CutAtLastBackslash(text, c.toFolder), c.result);
        EXPECT_EQ(text, c.after);
    }
}

// Fields come back as byte offsets and lengths into the text, which isn't changed. In "1,,3" the
// commas sit at 1 and 2, so the empty middle field is start 2, length 0. The return value is the
// number of fields stored, or a negative code for a bad kind or a lacking separator.
TEST(SplitFields, Table) {
    struct Field {
        int start, length;
    };
    struct Case {
        std::string text;
        int maxCount;
        int kind;
        const char* sep;
        int expected;
        std::vector<Field> fields;
        const char* why;
    };
    // A single char with no NUL after it: the callee may read one character through the pointer
    // and no more.
    const char bar = '|';
    const Case cases[] = {
        {"1,,3", 10, 2, nullptr, 3, {{0, 1}, {2, 0}, {3, 1}}, "an empty field in the middle is kept"},
        {"1,,3", 2, 2, nullptr, 2, {{0, 1}, {2, 0}}, "the walk stops at the maximum"},
        {"a,b,", 10, 2, nullptr, 2, {{0, 1}, {2, 1}}, "a trailing separator adds no field"},
        {"", 10, 2, nullptr, 0, {}, "an empty text has none"},
        {kHyo + "," + kMei, 10, 2, nullptr, 2, {{0, 3}, {4, 3}}, "multibyte fields stay whole"},
        {"\xE8\xA1,b", 10, 2, nullptr, 2, {{0, 2}, {3, 1}}, "a cut character never swallows the comma"},
        {"\"a,b\",c", 10, 2, nullptr, 3, {{0, 2}, {3, 2}, {6, 1}}, "a quote is an ordinary character"},
        {"a\tb", 10, 0, nullptr, 2, {{0, 1}, {2, 1}}, "kind 0: tab"},
        {"a;b", 10, 1, nullptr, 2, {{0, 1}, {2, 1}}, "kind 1: semicolon"},
        {"a b", 10, 3, nullptr, 2, {{0, 1}, {2, 1}}, "kind 3: blank"},
        {"a\\b", 10, 4, nullptr, 2, {{0, 1}, {2, 1}}, "kind 4: backslash"},
        {"a|b,c", 10, 5, &bar, 2, {{0, 1}, {2, 3}}, "kind 5: the caller's character"},
        {"a,b", 10, 6, nullptr, -2, {}, "unknown kind"},
        {"a,b", 10, -1, nullptr, -2, {}, "negative kind"},
        {"a,b", 10, 5, nullptr, -3, {}, "kind 5 without a character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        int starts[10], lengths[10];
        // 77 is neither a result expected here nor the filler for unused entries, so an entry the
        // call failed to write shows up.
        for (int i = 0; i < 10; ++i) starts[i] = lengths[i] = 77;
        const int n = CAppUtil::SplitFields(c.text.data(), static_cast<int>(c.text.size()), starts, lengths,
                                            c.maxCount, c.kind, c.sep);
        // This has to stop the test on a mismatch, because n indexes c.fields below.
        ASSERT_EQ(n, c.expected);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(starts[i], c.fields[static_cast<std::size_t>(i)].start) << "field " << i;
            EXPECT_EQ(lengths[i], c.fields[static_cast<std::size_t>(i)].length) << "field " << i;
        }
        // A negative n counts as 0 here, so even a refused call must have reset every entry up to
        // maxCount to -1 and 0.
        for (int i = std::max(n, 0); i < c.maxCount; ++i) {
            EXPECT_EQ(starts[i], -1) << "unused field " << i;
            EXPECT_EQ(lengths[i], 0) << "unused field " << i;
        }
    }
}

// Both overloads must agree: one takes a pointer and a length, the other narrows a view. A lone
// quote is both first and last character, so stripping needs a length of at least two.
TEST(StripQuotes, OnlyAWholeQuotedText) {
    struct Case {
        const char* text;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"\"abc\"", "abc", "both quotes go"},
        {"\"\"", "", "two quotes leave an empty text"},
        {"\"", "\"", "a lone quote is no quoted text"},
        {"\"abc", "\"abc", "no closing quote: the last character stays"},
        {"abc\"", "abc\"", "no opening quote"},
        {"", "", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string buffer = c.text;
        char* p = buffer.data();
        EXPECT_EQ(CAppUtil::StripQuotes(&p, static_cast<int>(buffer.size())), 0);
        // The comparison reads up to a NUL, so the closing quote must no longer be part of the
        // text that p points to.
        EXPECT_STREQ(p, c.expected);
        std::string_view view = c.text;
        CAppUtil::StripQuotes(view);
        EXPECT_EQ(view, c.expected);
    }
}

// Leading blanks are skipped and parsing stops at the first character that isn't a digit, so "
// 12abc" gives 12; text with no number at all gives 0.
TEST(AppUtilNumbers, IntTextBothWays) {
    std::string s;
    EXPECT_EQ(CAppUtil::IntToString(s, -42), 0);
    EXPECT_EQ(s, "-42");
    EXPECT_EQ(CAppUtil::StringToInt(" 12abc"), 12);
    EXPECT_EQ(CAppUtil::StringToInt("x"), 0);
}

// Groups are counted over the digits alone. In -100 the sign must not count as a fourth character,
// or a comma would follow it. INT_MIN has no positive counterpart in 32 bits, so its digits have
// to be produced in a wider type.
TEST(FormatThousands, Table) {
    struct Case {
        int64_t value;
        const char* expected;
    };
    const Case cases[] = {
        {1000, "1,000 KB"},
        {999, "999 KB"},
        {0, "0 KB"},
        {123456, "123,456 KB"},
        {1000000, "1,000,000 KB"},
        {-100, "-100 KB"},
        {-1000, "-1,000 KB"},
        {INT_MIN, "-2,147,483,648 KB"},
        // 8 TiB in KB: past what 32 bits hold, as a file list shows a very large file.
        {int64_t{8} << 30, "8,589,934,592 KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string out;
        EXPECT_EQ(CAppUtil::FormatThousands(c.value, "KB", out), 0);
        EXPECT_EQ(out, c.expected);
    }
}

// The text lists red, green, blue in decimal, while the number holds red in the low byte and blue
// in the third. So "1,2" becomes 1 + (2 << 8) = 0x000201, with the absent blue as 0. A field
// longer than three characters counts as 0 even if its value would fit, as "0255" shows.
TEST(ColorText, FromText) {
    struct Case {
        const char* text;
        std::uint32_t expected;
        const char* why;
    };
    const Case cases[] = {
        {"", 0x000000, "empty gives black"},
        {"255,255,255", 0xFFFFFF, "white"},
        {"255,000,255", 0xFF00FF, "magenta"},
        {"000,000,255", 0xFF0000, "blue is the high byte"},
        {"000,255,000", 0x00FF00, "green"},
        {"0255,0,0", 0x000000, "a four-character field counts as 0"},
        {"1000,5,6", 0x060500, "red 0 from an over-long field"},
        {"256,0,0", 0x000000, "kept to its low 8 bits"},
        {"1,2", 0x000201, "a missing blue"},
        {",,7", 0x070000, "empty fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CAppUtil::ColorFromText(c.text), c.expected);
    }
}

// Each part is padded to three digits, which keeps it within the field length ColorFromText
// accepts, so the round trip is exact. For 0x010203 the low byte 3 is red and comes first:
// "003,002,001".
TEST(ColorText, ToTextAndBack) {
    struct Case {
        std::uint32_t color;
        const char* expected;
    };
    const Case cases[] = {
        {0xFF0000, "000,000,255"},
        {0x0000FF, "255,000,000"},
        {0x010203, "003,002,001"},
        {0, "000,000,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string text;
        EXPECT_EQ(CAppUtil::ColorToText(text, c.color), 0);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(CAppUtil::ColorFromText(text), c.color);
    }
}

class AppUtilIni : public ProgramFolderTest {};

// An absent or empty key counts as success with 0.0, a character other than a digit or dot gives
// -1, and a second dot gives -2. Failures also store 0.0, so the caller's old value never survives
// a call.
TEST_F(AppUtilIni, GetProfileFloat) {
    const std::string path = home.Write("f.ini",
                                        "[zoom_file]\nftRate=1.5000\nneg=-1\ndots=1.2.3\nempty=\nabc=abc\n"
                                        "exp=1e5\nquoted=\"0.5\"\nhalf=.5\n");
    struct Case {
        const char* key;
        int result;
        float value;
        const char* why;
    };
    const Case cases[] = {
        {"ftRate", 0, 1.5f, "as written with %.4f"}, {"neg", -1, 0.0f, "a sign is refused"},
        {"dots", -2, 0.0f, "a second dot"},          {"missing", 0, 0.0f, "absent gives 0.0"},
        {"empty", 0, 0.0f, "empty gives 0.0"},       {"abc", -1, 0.0f, "letters"},
        {"exp", -1, 0.0f, "an exponent is refused"}, {"quoted", 0, 0.5f, "the INI layer strips the quotes"},
        {"half", 0, 0.5f, "a leading dot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Starts at a value no case expects, so a call that forgets to store its result is caught.
        float v = 99.0f;
        EXPECT_EQ(CAppUtil::GetProfileFloat("zoom_file", c.key, v, path), c.result);
        // Exact comparison works because 1.5 and 0.5 have exact binary representations.
        EXPECT_EQ(v, c.value);
    }
}

// This call reports the other way round from its neighbours: non-zero is success and 0 is failure.
// The second write fails because its folder doesn't exist.
TEST_F(AppUtilIni, WriteProfileIntReportsSuccessAsNonZero) {
    CAppUtil util;
    EXPECT_NE(CAppUtil::WriteProfileInt("COMMON", "nMode", -3, util.m_settingsFile), 0);
    EXPECT_EQ(IniGetString("COMMON", "nMode", "", util.m_settingsFile), "-3");
    EXPECT_EQ(CAppUtil::WriteProfileInt("COMMON", "nMode", 1, home.File("no/folder/x.ini")), 0);
}

// Three answers are kept apart: 0 for a folder, -1 for a usable path that names no folder, and -2
// for a path refused for its length. One character is too short unless it is the root.
TEST(FolderExists, Table) {
    TempDir dir{"folvio-exists-"};
    const std::string mb = dir.MakeFolder(kHyo + kMei);
    const std::string file = dir.Write("f.tif", "");
    struct Case {
        std::string path;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {"", -2, "empty"},
        {"a", -2, "one character"},
        {"/", 0, "the root is a folder"},
        {dir.path(), 0, "an existing folder"},
        {dir.path() + "/", 0, "with a trailing separator"},
        {mb, 0, "a multibyte name"},
        {file, -1, "a file is no folder"},
        {dir.path() + "/missing", -1, "missing"},
        {std::string(kPathMax, 'a'), -2, "too long is refused, never cut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CAppUtil::FolderExists(c.path), c.expected);
    }
}

// The result tells what the path named: 0 for a file, 1 for a folder. -2 means nothing exists
// there, and -1 means the path is unusable or has no name to give. With nameOnly the last
// component of the folder is returned instead of its whole path.
TEST(GetFolderOf, Table) {
    TempDir dir{"folvio-folderof-"};
    const std::string sub = dir.MakeFolder("sub");
    const std::string file = dir.Write("sub/a.tif", "");
    const std::string mbFile = dir.Write(kHyo + ".b/" + kMei + ".tif", "");
    const std::string base(PathFileName(dir.path()));
    struct Case {
        std::string path;
        bool nameOnly;
        int result;
        std::string out;
        const char* why;
    };
    const Case cases[] = {
        {sub, false, 1, dir.path(), "a folder gives the folder above it"},
        {sub + "/", false, 1, dir.path(), "with a trailing separator"},
        {file, false, 0, sub, "a file gives its folder"},
        {file, true, 0, "sub", "name only"},
        {sub, true, 1, base, "name only of a folder's parent"},
        {mbFile, true, 0, kHyo + ".b", "a multibyte folder name with its dot"},
        {"/", false, 1, "/", "the root is its own folder"},
        {"/", true, -1, "<unset>", "the root has no name"},
        {dir.path() + "/missing", false, -2, "<unset>", "missing"},
        {"", false, -1, "<unset>", "empty"},
        {std::string(kPathMax, 'a'), false, -1, "<unset>", "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CAppUtil util;
        // A marker that no success produces, so the failing rows prove that out is left untouched.
        std::string out = "<unset>";
        EXPECT_EQ(util.GetFolderOf(c.path, out, c.nameOnly), c.result);
        EXPECT_EQ(out, c.out);
    }
}

// Members are built in this order, so the prompt recorder is in place before util exists and is
// destroyed after it.
class DeleteTreeTest : public ::testing::Test {
protected:
    TempDir dir{"folvio-delete-"};
    CScopedPromptRecorder prompts;
    CAppUtil util;
};

// The tree mixes plain, hidden, nested and read-only files with a link to a folder and a link to a
// file. All of it must go, links included, or the final folder removal would fail; the targets
// outside must keep their contents.
TEST_F(DeleteTreeTest, RemovesEverythingButNeverFollowsLinks) {
    const std::string tree = dir.MakeFolder("tree");
    dir.Write("tree/a.tif", "a");
    dir.Write("tree/" + kHyo + ".tif", "b");
    dir.Write("tree/.hidden", "c");
    dir.Write("tree/.git/objects/x", "d");
    dir.Write("tree/sub/deeper/e.tif", "e");
    const std::string readOnly = dir.Write("tree/sub/ro.tif", "f");
    // On POSIX, removing a file depends on write permission for its folder, not for the file, so
    // mode 0444 mustn't stop the deletion or raise a prompt.
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    const std::string outside = dir.MakeFolder("outside");
    const std::string kept = dir.Write("outside/keep.tif", "keep");
    dir.Write("outside/inner/keep2.tif", "keep");
    ASSERT_EQ(symlink(outside.c_str(), (tree + "/link").c_str()), 0);
    ASSERT_EQ(symlink(kept.c_str(), (tree + "/sub/filelink.tif").c_str()), 0);

    EXPECT_EQ(util.DeleteFolderTree(tree, true), 0);
    EXPECT_FALSE(PathExists(tree));
    // Comparing contents proves more than existence: a file emptied through the link would fail
    // too.
    EXPECT_EQ(ReadFileBytes(kept), "keep") << "a link into a folder outside never takes its files";
    EXPECT_EQ(ReadFileBytes(outside + "/inner/keep2.tif"), "keep");
    EXPECT_TRUE(prompts.Calls().empty());
}

// Without write permission on a folder an ordinary user can't remove its entries. Both levels are
// locked, so the deletion has to change the mode at each level before it can empty it.
TEST_F(DeleteTreeTest, WriteProtectedSubfoldersGoToo) {
    const std::string tree = dir.MakeFolder("tree");
    dir.Write("tree/cd/a.tif", "a");
    dir.Write("tree/cd/inner/b.tif", "b");
    ASSERT_EQ(chmod((tree + "/cd/inner").c_str(), 0555), 0);
    ASSERT_EQ(chmod((tree + "/cd").c_str(), 0555), 0);
    EXPECT_EQ(util.DeleteFolderTree(tree, true), 0);
    EXPECT_FALSE(PathExists(tree));
    EXPECT_TRUE(prompts.Calls().empty());
}

// With the flag false the folder is emptied, subfolders included, but stays itself; a trailing
// separator makes no difference. A missing folder answers 1, which callers can tell from the -1 of
// a refused path.
TEST_F(DeleteTreeTest, KeepsTheFolderWithoutTheFlag) {
    const std::string tree = dir.MakeFolder("tree");
    dir.Write("tree/sub/a.tif", "a");
    EXPECT_EQ(util.DeleteFolderTree(tree + "/", false), 0);
    EXPECT_TRUE(PathExists(tree));
    EXPECT_FALSE(PathExists(tree + "/sub"));
    EXPECT_EQ(util.DeleteFolderTree(dir.path() + "/missing", true), 1) << "nothing to remove";
}

// The pattern is matched without regard to case, so "*.TIF" takes a.tif while b.txt stays.
TEST_F(DeleteTreeTest, PatternSelectsWhatGoes) {
    const std::string tree = dir.MakeFolder("tree");
    dir.Write("tree/a.tif", "a");
    dir.Write("tree/b.txt", "b");
    EXPECT_EQ(util.DeleteFilesIn(tree + "/*.TIF"), 0);
    EXPECT_FALSE(PathExists(tree + "/a.tif"));
    EXPECT_TRUE(PathExists(tree + "/b.txt"));
}

// Three behaviours for a folder path that is itself a link: deleting by pattern through it is
// refused with -1, emptying it returns 0 but leaves the target's files, and removing it takes away
// the link alone.
TEST_F(DeleteTreeTest, FolderThatIsALinkLosesOnlyTheLink) {
    const std::string outside = dir.MakeFolder("outside");
    const std::string kept = dir.Write("outside/keep.tif", "keep");
    const std::string link = dir.File("work");
    ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);

    EXPECT_EQ(util.DeleteFilesIn(link + "/*.*"), -1);
    EXPECT_EQ(util.DeleteFolderTree(link, false), 0);
    EXPECT_TRUE(PathExists(kept));
    EXPECT_EQ(util.DeleteFolderTree(link, true), 0);
    EXPECT_FALSE(PathExists(link));
    EXPECT_EQ(ReadFileBytes(kept), "keep");
}

TEST_F(DeleteTreeTest, RefusesEmptyRelativeAndRootFolders) {
    // Every pattern here could only match names that do not exist, so even a broken guard
    // would delete nothing; the result code shows the guard.
    EXPECT_EQ(util.DeleteFilesIn(""), -1);
    EXPECT_EQ(util.DeleteFilesIn("/folvio-no-such-name-*"), -1);
    EXPECT_EQ(util.DeleteFilesIn("//folvio-no-such-name-*"), -1);
    // The parent of the root is the root, so surplus ".." steps do no harm; from a folder up to
    // eight levels deep this path resolves to the root. The guard must therefore judge the
    // resolved folder and not the spelling.
    EXPECT_EQ(util.DeleteFilesIn(dir.path() + "/../../../../../../../../folvio-no-such-name-*"), -1);
    EXPECT_EQ(util.DeleteFolderTree("", true), -1);

    // A relative folder depends on the working folder: refused, its files stay.
    const std::string rel = dir.MakeFolder("rel");
    const std::string file = dir.Write("rel/keep.tif", "k");
    // The old working folder is remembered and restored before the results are checked, because
    // later tests in the process share it.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const int r1 = util.DeleteFolderTree("rel", true);
    const int r2 = util.DeleteFilesIn("rel/*.*");
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(r1, -1);
    EXPECT_EQ(r2, -1);
    EXPECT_TRUE(PathExists(file));
}

// One failing file doesn't fail the call: it returns 0 and the user is told by a single prompt.
// The path exists only while descriptor 0 is open, so the test needs a standard input.
TEST_F(DeleteTreeTest, UndeletableFileIsReportedAndSkipped) {
    // Files of /proc can never be unlinked, whoever runs the test.
    EXPECT_EQ(util.DeleteFilesIn("/proc/self/fdinfo/0"), 0);
    // Stops the test if no prompt was recorded, since element 0 is read next.
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "/proc/self/fdinfo/0 は共有違反です。");
    // The flags may carry other bits, such as buttons, so only the icon part is compared.
    EXPECT_EQ(prompts.Calls()[0].flags & kPromptIconMask, static_cast<unsigned>(kPromptIconStop));
}

TEST(ForwardNavKey, NavigationKeysGoToTheHook) {
    std::vector<NavKeyInfo> seen;
    // The hook is shared by the whole class and captures the local vector by reference, so it must
    // be cleared before this test returns.
    CAppUtil::SetNavKeyHook([&](const NavKeyInfo& info) { seen.push_back(info); });
    struct Case {
        int key;
        int result;
    };
    // 33 PageUp, 34 PageDown, 35 End, 36 Home, 46 Delete are forwarded; 37 Left, 45 Insert,
    // 32 Space and others stay with the caller.
    const Case cases[] = {{33, 0}, {34, 0}, {35, 0}, {36, 0}, {46, 0},
                          {32, 1}, {37, 1}, {45, 1}, {47, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CAppUtil::ForwardNavKey(1, c.key, 2, 0x1234), c.result);
    }
    CAppUtil::SetNavKeyHook(nullptr);
    // Five keys of the table are forwarded, in table order, so index 0 is key 33 and index 4 is
    // key 46. The size check guards those reads.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].nSource, 1);
    EXPECT_EQ(seen[0].nKey, 33);
    EXPECT_EQ(seen[0].nRepeat, 2);
    EXPECT_EQ(seen[0].nFlags, 0x1234);
    EXPECT_EQ(seen[4].nKey, 46);
    EXPECT_EQ(CAppUtil::ForwardNavKey(1, 34, 1, 0), 0) << "no window to take it: still handled";
}

// The script writes each argument it receives on a line of its own. The quoted path contains a
// blank and must arrive as one argument, giving two lines in all.
TEST(ShellOpen, ProgramGetsSplitParameters) {
    TempDir dir{"folvio-shell-"};
    const std::string out = dir.File("args.txt");
    const std::string script = dir.Write("viewer.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out + "\"\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    const std::string doc = "/data/with blank/" + kHyo + ".tif";
    EXPECT_EQ(CAppUtil::ShellOpen(script, "\"" + doc + "\" second", true), 0);
    // Reading the file at once relies on the call with true returning only after the script has
    // finished.
    EXPECT_EQ(ReadFileBytes(out), doc + "\nsecond\n");
    EXPECT_EQ(CAppUtil::ShellOpen("", "", true), -1);
    EXPECT_EQ(CAppUtil::ShellOpen(dir.path() + "/missing.tif", "", true), -1);
}

// A stand-in for xdg-open, found first in PATH, that writes its arguments to `out`, each in [].
class ShellOpenDesktop : public ::testing::Test {
protected:
    // This runs after the members below are constructed, so the folder and the output path already
    // exist when the script is written.
    void SetUp() override {
        const std::string fake =
            dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '[%s]' \"$@\" > \"" + out + "\"\n");
        ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
    }
    // The order of these members matters: out and bin are made inside dir, and path is built from
    // bin. With bin first in PATH, a lookup of xdg-open finds the fake before an installed one.
    TempDir dir{"folvio-shell-"};
    const std::string out = dir.File("args.txt");
    const std::string bin = dir.MakeFolder("bin");
    ScopedEnv path{"PATH", (bin + ":/usr/bin:/bin").c_str()};
};

// The file name holds a blank, a semicolon and a command substitution, which a shell would split
// or run. A single pair of brackets around the whole name shows that it was passed as one
// untouched argument, and that the parameter text was dropped for a document.
TEST_F(ShellOpenDesktop, DocumentGoesToTheDesktopHandlerAsOneArgument) {
    const std::string doc = dir.Write("a b; $(x).tif", "II*");
    EXPECT_EQ(CAppUtil::ShellOpen(doc, "ignored", true), 0);
    EXPECT_EQ(ReadFileBytes(out), "[" + doc + "]");
    EXPECT_EQ(CAppUtil::ShellOpen(dir.path(), "", true), 0) << "a folder opens the same way";
    EXPECT_EQ(ReadFileBytes(out), "[" + dir.path() + "]");
}

// A hundred nested folders with one file at the bottom: each must be emptied before its parent can
// be removed, so the deletion has to get all the way down and back.
TEST_F(DeleteTreeTest, DeepTreeGoesWhole) {
    const std::string tree = dir.MakeFolder("tree");
    std::string rel = "tree";
    for (int i = 0; i < 100; ++i) rel += "/d";
    dir.Write(rel + "/leaf.tif", "x");
    EXPECT_EQ(util.DeleteFolderTree(tree, true), 0);
    EXPECT_FALSE(PathExists(tree));
}

TEST_F(ShellOpenDesktop, ExecutableDocumentIsOpenedNotStarted) {
    // Files on a Windows share carry the execute bit; a page with it must reach the
    // desktop's viewer, and a program given by its bare name is the one in the folder.
    const std::string page = dir.Write("page.tif", std::string("II*\0\x08\0\0\0", 8));
    ASSERT_EQ(chmod(page.c_str(), 0777), 0);
    EXPECT_EQ(CAppUtil::ShellOpen(page, "", true), 0);
    EXPECT_EQ(ReadFileBytes(out), "[" + page + "]");

    const std::string mark = dir.File("ran.txt");
    // Neither this folder nor any other holding the tool is added to PATH, so the bare name has to
    // be resolved against the working folder. The script's output file proves that it was run and
    // not handed to the desktop handler.
    const std::string local = dir.Write("tool", "#!/bin/sh\necho local > \"" + mark + "\"\n");
    ASSERT_EQ(chmod(local.c_str(), 0755), 0);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const int r = CAppUtil::ShellOpen("tool", "", true);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(ReadFileBytes(mark), "local\n");
}

// GTK sets the process locale from the user's; under a German one printf, atof and the
// stream operators use a decimal comma and may group thousands with '.'. Settings files
// are shared between users, so none of this may reach them.
TEST_F(AppUtilIni, NumbersIgnoreACommaLocale) {
    // Copied into a string because the next setlocale call may overwrite the buffer it returns.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    // Under a comma locale atof stops at the '.', giving 1.0. If it didn't, the checks below would
    // pass without testing anything.
    ASSERT_EQ(std::atof("1.5"), 1.0) << "the locale is not in effect";

    const std::string path = home.Write("f.ini", "[zoom_file]\nftRate=1.5000\n");
    float rate = 0.0f;
    // All conversions run while the comma locale is active and keep their results in locals; the
    // checks wait until the old locale is back.
    const int floatResult = CAppUtil::GetProfileFloat("zoom_file", "ftRate", rate, path);
    const int written = CAppUtil::WriteProfileInt("zoom_file", "nBig", -1234567, path);
    const std::string big = IniGetString("zoom_file", "nBig", "", path);
    std::string thousands, colour, number;
    CAppUtil::FormatThousands(1234567, "KB", thousands);
    // The low byte 0x0C is red, so the text reads 12, 11, 10, each padded to three digits.
    CAppUtil::ColorToText(colour, 0x0A0B0C);
    CAppUtil::IntToString(number, 1000000);
    // Treating '.' as a grouping mark would give 1000; stopping at it gives 1.
    const int parsed = CAppUtil::StringToInt("1.000");
    std::setlocale(LC_ALL, old.c_str());

    EXPECT_EQ(floatResult, 0);
    EXPECT_EQ(rate, 1.5f);
    EXPECT_NE(written, 0);
    EXPECT_EQ(big, "-1234567");
    EXPECT_EQ(thousands, "1,234,567 KB");
    EXPECT_EQ(colour, "012,011,010");
    EXPECT_EQ(number, "1000000");
    EXPECT_EQ(parsed, 1) << "'.' is never a thousands separator";
}

}  // namespace
