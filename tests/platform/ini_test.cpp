#include "platform/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_replace.h"
#include "platform/listing.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/junk_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/utf16_bytes.h"

namespace {

using Lines = std::vector<std::string>;

// One file with every reading rule in it.
constexpr const char* kSample =
    "; comment before any section\n"
    "orphan=before any section\n"
    "[Common]\n"
    "  nMode = 3  \n"
    "Name=\"quoted value\"\n"
    "Single='x'\n"
    "Mixed=\"a'\n"
    "Inner = \"a\" \"b\"\n"
    "Dup=first\n"
    "dup=second\n"
    ";nComment=5\n"
    "  ; nIndented=6\n"
    "Empty=\n"
    "NoEquals\n"
    "Neg=-12abc\n"
    "Plus=+7\n"
    "Text=abc\n"
    "\n"
    "[ common ]\n"
    "Late=1\n"
    "[Other]\n"
    "Key=o\n";

class IniTest : public ::testing::Test {
protected:
    TempDir dir{"folvio-ini-"};
};

struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;
    const char* why;
};

const ReadCase kReadCases[] = {
    {"Common", "nMode", "3", "blanks around key and value are trimmed"},
    {"COMMON", "NMODE", "3", "names compare without case"},
    {"Common", "Name", "quoted value", "one pair of double quotes is stripped"},
    {"Common", "Single", "x", "one pair of single quotes is stripped"},
    {"Common", "Mixed", "\"a'", "quotes that do not pair stay"},
    {"Common", "Inner", "a\" \"b", "only the outer pair goes"},
    {"Common", "Dup", "first", "the first duplicate wins"},
    {"Common", "DUP", "first", "the first duplicate wins whatever the case"},
    {"Common", ";nComment", "<def>", "a comment is never a key"},
    {"Common", "nComment", "<def>", "a commented-out key stays out"},
    {"Common", "; nIndented", "<def>", "an indented comment is a comment too"},
    {"Common", "Empty", "", "an empty value is a value, not the default"},
    {"Common", "NoEquals", "", "a line without '=' is a key with an empty value"},
    {"Common", "Late", "<def>", "keys of a later duplicate section are not seen"},
    {"Other", "Key", "o", "a second section"},
    {"Other", "nMode", "<def>", "keys belong to their own section"},
    {"Missing", "nMode", "<def>", "missing section"},
    {"", "orphan", "<def>", "lines before the first section belong to none"},
};

TEST_F(IniTest, ReadRules) {
    for (const char* eol : {"\n", "\r\n"}) {
        std::string text = kSample;
        if (std::string(eol) == "\r\n") {
            std::string crlf;
            for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            text = crlf;
        }
        const std::string path = dir.Write(std::string("sample") + (eol[1] ? "crlf" : "lf") + ".ini", text);
        for (const auto& c : kReadCases) {
            SCOPED_TRACE(std::string(c.why) + (eol[1] ? " (CR LF)" : " (LF)"));
            EXPECT_EQ(IniGetString(c.section, c.key, "<def>", path), c.expected);
        }
    }
}

// A snapshot reads the file once and answers as the functions that read it each time.
TEST_F(IniTest, SnapshotAnswersAsTheReadsDo) {
    const std::string path = dir.Write("snap.ini", kSample);
    const CIniSnapshot ini(path);
    for (const auto& c : kReadCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ini.GetString(c.section, c.key, "<def>"), c.expected);
        EXPECT_EQ(ini.GetInt(c.section, c.key, -5), IniGetInt(c.section, c.key, -5, path));
    }
    for (const char* section : {"common", " Other ", "Missing"}) {
        SCOPED_TRACE(section);
        EXPECT_EQ(ini.GetKeys(section), IniGetKeys(section, path));
    }
    dir.Write("snap.ini", "[Common]\nnMode=9\n");
    EXPECT_EQ(ini.GetInt("Common", "nMode", -1), 3) << "the file as it was when read";
    EXPECT_EQ(CIniSnapshot(dir.File("none.ini")).GetString("S", "k", "dflt"), "dflt");
}

TEST_F(IniTest, MissingFileGivesDefaults) {
    const std::string path = dir.File("none.ini");
    EXPECT_EQ(IniGetString("S", "k", "dflt", path), "dflt");
    EXPECT_EQ(IniGetInt("S", "k", 42, path), 42);
    EXPECT_TRUE(IniGetKeys("S", path).empty());
    EXPECT_TRUE(IniGetSections(path).empty());
}

TEST_F(IniTest, IntegerRead) {
    const std::string path = dir.Write("int.ini", kSample);
    struct Case {
        const char* key;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {"nMode", 3, "plain digits"},
        {"Neg", -12, "sign and leading digits, the rest ignored"},
        {"Plus", 7, "a plus sign"},
        {"Text", 0, "no digits at all"},
        {"Missing", -5, "missing key gives the default"},
        {"Empty", -5, "an empty value gives the default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IniGetInt("common", c.key, -5, path), c.expected);
    }
}

TEST_F(IniTest, ListsKeysAndSectionsOnceWithoutComments) {
    const std::string path = dir.Write("list.ini", kSample);
    EXPECT_EQ(IniGetKeys("common", path), (Lines{"nMode", "Name", "Single", "Mixed", "Inner", "Dup", "Empty",
                                                 "NoEquals", "Neg", "Plus", "Text"}));
    EXPECT_EQ(IniGetSections(path), (Lines{"Common", "Other"}));
    EXPECT_EQ(IniGetSectionLines("Other", path), (Lines{"Key=o"}));
}

TEST_F(IniTest, ReadsCp932FilesAndRewritesThemAsUtf8) {
    // [設定] 名前=表示 ; 表 ends in the byte 0x5C, which must not be taken for anything.
    const std::string path =
        dir.Write("sjis.ini", "[\x90\xDD\x92\xE8]\r\n\x96\xBC\x91\x4F=\x95\x5C\x8E\xA6\r\nn=1\r\n");
    const std::string section = "\xE8\xA8\xAD\xE5\xAE\x9A";
    const std::string key = "\xE5\x90\x8D\xE5\x89\x8D";
    EXPECT_EQ(IniGetString(section, key, "", path), "\xE8\xA1\xA8\xE7\xA4\xBA");
    ASSERT_TRUE(IniWriteInt(section, "n", 2, path));
    EXPECT_EQ(ReadFileBytes(path), "[" + section + "]\n" + key + "=\xE8\xA1\xA8\xE7\xA4\xBA\nn=2\n");
}

struct WriteCase {
    const char* before;  // nullptr: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
    const char* why;
};

const WriteCase kWriteCases[] = {
    {nullptr, "S", "k", "v", "[S]\nk=v\n", "creates the file"},
    {"[S]\na=1\nA=2\n", "s", "a", "9", "[S]\na=9\nA=2\n", "replaces the first match only"},
    {"[S]\na = 1\n", "S", "A", "2", "[S]\nA=2\n", "writes key=value without blanks"},
    {"[S]\na=1\n\n[T]\nb=2\n", "S", "c", "3", "[S]\na=1\nc=3\n\n[T]\nb=2\n", "a new key ends its section"},
    {"[S]\na=1\n", "T", "b", "2", "[S]\na=1\n[T]\nb=2\n", "a missing section is appended"},
    {"; keep\n[S]\n;x=1\na=1\n", "S", "x", "2", "; keep\n[S]\n;x=1\na=1\nx=2\n",
     "comments stay, never replaced"},
    {"[S]\r\na=1\r\nb=2\r\n", "S", "b", "3", "[S]\na=1\nb=3\n", "CR LF files are written back with LF"},
    {"[S]\na=1", "S", "b", "", "[S]\na=1\nb=\n", "no final newline; an empty value"},
    {"[S]\nv=old\n", "S", "v", "C:\\a b\\c", "[S]\nv=C:\\a b\\c\n", "values are written as they are"},
};

TEST_F(IniTest, WriteOneKey) {
    int n = 0;
    for (const auto& c : kWriteCases) {
        SCOPED_TRACE(c.why);
        const std::string name = "w" + std::to_string(n++) + ".ini";
        const std::string path = c.before ? dir.Write(name, c.before) : dir.File(name);
        ASSERT_TRUE(IniWriteString(c.section, c.key, c.value, path));
        EXPECT_EQ(ReadFileBytes(path), c.after);
    }
}

TEST_F(IniTest, WriteRefusesWhatWouldBreakTheFile) {
    const std::string path = dir.Write("bad.ini", "[S]\na=1\n");
    EXPECT_FALSE(IniWriteString("S", "a", "two\nlines", path));
    EXPECT_FALSE(IniWriteString("S", "a=b", "1", path));
    EXPECT_FALSE(IniWriteString("S]", "a", "1", path));
    EXPECT_FALSE(IniWriteString("", "a", "1", path));
    EXPECT_FALSE(IniWriteString("S", ";a", "1", path));
    EXPECT_EQ(ReadFileBytes(path), "[S]\na=1\n");
}

TEST_F(IniTest, WriteNeverCreatesTheFolder) {
    const std::string path = dir.File("no/such/folder/x.ini");
    EXPECT_FALSE(IniWriteString("S", "k", "v", path));
    EXPECT_FALSE(IniWriteInt("S", "k", 1, path));
    EXPECT_FALSE(IniWriteSection("S", {"k=v"}, path));
    struct stat st {};
    EXPECT_NE(stat(dir.File("no").c_str(), &st), 0);
}

TEST_F(IniTest, ReplaceWholeSection) {
    // The forms file keeps its user forms in [USERFORM]: one "name=" line each, or ";".
    const std::string path = dir.Write("forms.ini", "[USERFORM]\nX=\nY=\n\n[X]\nfx=1000\n");
    ASSERT_TRUE(IniWriteSection("userform", {";"}, path));
    EXPECT_EQ(ReadFileBytes(path), "[USERFORM]\n;\n\n[X]\nfx=1000\n");
    EXPECT_TRUE(IniGetKeys("USERFORM", path).empty());
    EXPECT_EQ(IniGetSections(path), (Lines{"USERFORM", "X"}));

    ASSERT_TRUE(IniWriteSection("USERFORM", {"A=", "B="}, path));
    EXPECT_EQ(IniGetKeys("USERFORM", path), (Lines{"A", "B"}));
    EXPECT_EQ(IniGetInt("X", "fx", 0, path), 1000);

    ASSERT_TRUE(IniWriteSection("New", {"k=1"}, path));
    EXPECT_EQ(IniGetInt("New", "k", 0, path), 1);
    EXPECT_FALSE(IniWriteSection("New", {"k=1", "[Injected]"}, path));
}

TEST_F(IniTest, DeleteKeyAndSection) {
    const std::string path = dir.Write("del.ini", "[A]\nk=1\nK=2\nj=3\n[B]\nk=4\n[a]\nk=5\n");
    ASSERT_TRUE(IniDeleteKey("a", "k", path));
    EXPECT_EQ(IniGetString("A", "k", "gone", path), "gone");  // a later duplicate never shows up
    EXPECT_EQ(IniGetInt("A", "j", 0, path), 3);
    EXPECT_EQ(IniGetInt("B", "k", 0, path), 4);

    ASSERT_TRUE(IniDeleteSection("A", path));
    EXPECT_EQ(IniGetSections(path), (Lines{"B"}));
    EXPECT_EQ(ReadFileBytes(path), "[B]\nk=4\n");

    const std::string none = dir.File("none.ini");
    EXPECT_TRUE(IniDeleteKey("B", "k", none));
    EXPECT_TRUE(IniDeleteSection("B", none));
    struct stat st {};
    EXPECT_NE(stat(none.c_str(), &st), 0) << "deleting from a missing file must not create it";
}

TEST_F(IniTest, RewriteIsAtomic) {
    const std::string path = dir.Write("atomic.ini", "[S]\nold=1\n");
    // A reader that opened the file before the write keeps reading the old file whole:
    // the new one replaces it by rename instead of being written over it.
    std::ifstream before(path, std::ios::binary);
    ASSERT_TRUE(before);
    ASSERT_TRUE(IniWriteString("S", "new", std::string(5000, 'x'), path));
    const std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    EXPECT_EQ(old, "[S]\nold=1\n");

    // No temporary file is left behind.
    CFileFind find;
    FindData fd{};
    std::vector<std::string> names;
    for (bool more = find.First(dir.path() + "/*.*", fd); more; more = find.Next(fd)) {
        if (!fd.IsDots()) names.emplace_back(fd.cFileName);
    }
    EXPECT_EQ(names, (Lines{"atomic.ini"}));
}

TEST_F(IniTest, RewriteKeepsModeAndLinks) {
    const std::string real = dir.Write("real.ini", "[S]\na=1\n");
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    const std::string link = dir.File("link.ini");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    ASSERT_TRUE(IniWriteInt("S", "a", 2, link));
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link must stay a link";
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFileBytes(real), "[S]\na=2\n");
}

TEST_F(IniTest, ReadsSeeChangesMadeByOthers) {
    // Several stores share one file; a change made around this layer (another program,
    // or a file replaced by the user) must show at the next read even when the size
    // and the time stamp stay the same.
    const std::string path = dir.Write("shared.ini", "[S]\na=1\n");
    EXPECT_EQ(IniGetInt("S", "a", 0, path), 1);
    dir.Write("shared.ini", "[S]\na=2\n");
    EXPECT_EQ(IniGetInt("S", "a", 0, path), 2);
    ASSERT_EQ(unlink(path.c_str()), 0);
    EXPECT_EQ(IniGetInt("S", "a", 0, path), 0);
    ASSERT_TRUE(IniWriteInt("S", "a", 3, path));
    EXPECT_EQ(IniGetInt("S", "a", 0, path), 3);
}

TEST_F(IniTest, BatchWritesOnceAtTheEnd) {
    const std::string path = dir.Write("batch.ini", "[LvFile]\nnSortNo=2\n");
    {
        CIniBatch batch(path);
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(IniWriteInt("LvFile", "nColxy_" + std::to_string(i), i, path));
        {
            CIniBatch inner(path);
            ASSERT_TRUE(IniWriteInt("LvFile", "nSortDir", 1, path));
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(IniGetInt("LvFile", "nColxy_99", -1, path), 99) << "reads inside see the writes";
        EXPECT_EQ(ReadFileBytes(path), "[LvFile]\nnSortNo=2\n") << "the file waits for the outer batch";
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(IniGetKeys("LvFile", path).size(), 102u);
    EXPECT_EQ(IniGetInt("LvFile", "nSortDir", -1, path), 1);
    const std::string bytes = ReadFileBytes(path);
    EXPECT_TRUE(bytes.starts_with("[LvFile]\nnSortNo=2\nnColxy_0=0\nnColxy_1=1\n")) << bytes;

    // A batch on a missing file creates it; one whose folder is missing fails at once.
    const std::string fresh = dir.File("fresh.ini");
    {
        CIniBatch batch(fresh);
        ASSERT_TRUE(IniWriteString("S", "k", "v", fresh));
    }
    EXPECT_EQ(ReadFileBytes(fresh), "[S]\nk=v\n");
    const std::string nowhere = dir.File("no/folder.ini");
    CIniBatch batch(nowhere);
    EXPECT_FALSE(IniWriteString("S", "k", "v", nowhere));
    EXPECT_FALSE(batch.Commit()) << "the change is kept in memory, and still cannot be written";
    EXPECT_EQ(IniGetString("S", "k", "", nowhere), "v");
}

TEST_F(IniTest, OddLinesNeverBreakReading) {
    const std::string longValue(5000, 'v');
    std::string text =
        "[S]\n=no name\n   \t  \n[ Spaced ]  \n  k  =  1  \n[Open\nk=2\n[T]\nlong=" + longValue + "\nnul=a";
    text += '\0';
    text +=
        "b\n\xEF\xBB\xBF"
        "after=bom-looking bytes mid-file\n[T]\nlong=second\n";
    const std::string path = dir.Write("odd.ini", text);
    EXPECT_EQ(IniGetSections(path), (Lines{"S", "Spaced", "Open", "T"}));
    EXPECT_TRUE(IniGetKeys("S", path).empty()) << "a line with no name before '=' is no key";
    EXPECT_EQ(IniGetInt("spaced", "K", 0, path), 1);
    EXPECT_EQ(IniGetInt("Open", "k", 0, path), 2) << "a section line without ']' still names it";
    EXPECT_EQ(IniGetString("T", "long", "", path), longValue);
    EXPECT_EQ(IniGetString("T", "nul", "", path), std::string("a\0b", 3));
}

TEST_F(IniTest, FileThatCannotBeReadIsNeverReplaced) {
    // A file that exists but cannot be read whole must not be taken for an empty one: a
    // write would replace the user's settings with a single key.
    struct Case {
        std::string path;
        const char* why;
    };
    const std::string big = dir.Write("big.ini", "[S]\na=1\n");
    ASSERT_EQ(truncate(big.c_str(), (1LL << 20) + 1), 0);  // larger than any INI file of ours
    const std::string fifo = dir.File("fifo.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const Case cases[] = {
        {big, "larger than any INI file is read"},
        {dir.MakeFolder("folder.ini"), "a folder where the file should be"},
        {fifo, "a FIFO, which must not hang the read either"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        struct stat before {};
        ASSERT_EQ(stat(c.path.c_str(), &before), 0);
        EXPECT_EQ(IniGetString("S", "a", "dflt", c.path), "dflt");
        EXPECT_FALSE(IniWriteString("S", "b", "2", c.path));
        EXPECT_FALSE(IniWriteSection("S", {"b=2"}, c.path));
        EXPECT_FALSE(IniDeleteKey("S", "a", c.path));
        EXPECT_FALSE(IniDeleteSection("S", c.path));
        {
            CIniBatch batch(c.path);
            EXPECT_FALSE(IniWriteInt("S", "b", 2, c.path));
        }
        struct stat after {};
        ASSERT_EQ(stat(c.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

TEST_F(IniTest, ReadOnlyFileIsReadButNeverReplaced) {
    // The rename of a rewrite would ignore the file's own permission (and root ignores it
    // anyway): the mode bits decide. The changes stay in memory for the rest of the run.
    const std::string path = dir.Write("ro.ini", "[S]\na=1\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(IniGetInt("S", "a", 0, path), 1);
    EXPECT_FALSE(IniWriteInt("S", "a", 2, path));
    {
        CIniBatch batch(path);
        EXPECT_TRUE(IniWriteInt("S", "b", 3, path));
        EXPECT_FALSE(batch.Commit());
    }
    EXPECT_TRUE(IniDeleteKey("S", "gone", path)) << "nothing to delete";
    EXPECT_FALSE(IniWriteSection("T", {"x=1"}, path));
    EXPECT_EQ(ReadFileBytes(path), "[S]\na=1\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(IniGetInt("S", "a", 0, path), 2) << "kept in memory";
    EXPECT_EQ(IniGetInt("S", "b", 0, path), 3);

    // Once the user allows it, the next write saves every change kept so far.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_TRUE(IniWriteInt("S", "c", 4, path));
    EXPECT_EQ(ReadFileBytes(path), "[S]\na=2\nb=3\nc=4\n[T]\nx=1\n");
}

// A file in the settings' place that holds no section is no settings of ours: it reads as
// empty (at once, however large: a megabyte of junk must not hold up the program's start)
// and the next write replaces it whole, instead of failing every write of the run and the next.
TEST_F(IniTest, FileWithoutSectionsThatIsNotTextReadsAsEmptyAndIsReplacedWhole) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        const char* why;
    };
    std::string sjisJunk;  // lead bytes whose next byte no CP932 trail byte is, nor UTF-8
    for (int i = 0; i < (1 << 19); ++i) sjisJunk += "\x81\x7F";
    const Case cases[] = {
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02\x80\0\0\x01\xE0\x08\x06\0\0\0\x35\xD1\xDC\xE4"s, "an image"},
        {"\xFF\xFE\x00\xDCW\0I\0N\0\n\0"s, "a UTF-16 mark before a flaw and text without a section"},
        {"nLeft=\x80\x80\xFF\n"s, "a key with bytes that no encoding of ours has, and no section"},
        {std::string(1 << 20, '\0'), "a megabyte of zeros"},
        {JunkBytes(1 << 20), "a megabyte of random bytes"},
        {std::string(1 << 20, '\xFF'), "a megabyte that is no UTF-8 and no CP932"},
        {sjisJunk, "a megabyte of broken Shift-JIS"},
        // Too large to be settings of ours: once never replaced, so that every write of every
        // later run failed with "File too large".
        {JunkBytes(3 << 20), "three megabytes of random bytes"},
        {std::string(3 << 20, 'x'), "one line of three megabytes"},
        {std::string(3 << 20, '\0'), "three megabytes of zeros"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Write("binary.ini", c.bytes);
        IniForget(path);
        EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -7, path), -7) << "defaults are used";
        EXPECT_TRUE(IniGetSections(path).empty());
        EXPECT_TRUE(IniGetKeys("WINDOW", path).empty());
        EXPECT_EQ(CIniSnapshot(path).GetInt("WINDOW", "nLeft", -7), -7);
        EXPECT_TRUE(ReadFileBytes(path) == c.bytes) << "reading changes nothing";

        EXPECT_TRUE(IniWriteInt("WINDOW", "nLeft", 5, path));
        EXPECT_EQ(ReadFileBytes(path), "[WINDOW]\nnLeft=5\n") << "a clean file, nothing of the junk";

        // A batch of the settings' own kind replaces it as well.
        dir.Write("binary.ini", c.bytes);
        {
            CIniBatch batch(path);
            EXPECT_TRUE(IniWriteInt("WINDOW", "nTop", 6, path));
            EXPECT_TRUE(IniWriteInt("WINDOW", "nLeft", 7, path));
            EXPECT_TRUE(batch.Commit());
        }
        EXPECT_EQ(ReadFileBytes(path), "[WINDOW]\nnTop=6\nnLeft=7\n");
        IniForget(path);
        EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -7, path), 7);
    }
}

// A file with sections is settings, whatever else it holds: a stray byte that is neither UTF-8
// nor CP932 (a Latin-1 path, a hand edit), or junk between its sections, costs no section, key
// or byte. A value with such a byte reads as the lists read a file name.
TEST_F(IniTest, FileWithSectionsKeepsEverySettingAndByteWhateverElseItHolds) {
    using namespace std::string_literals;
    struct Read {
        const char* section;
        const char* key;
        std::string expected;
    };
    struct Case {
        std::string rest;  // after "[WINDOW]\nnLeft=5\n"
        std::vector<Read> reads;
        const char* why;
    };
    const std::string stray = "szPathViewer=/opt/caf\xE9/view";
    const Case cases[] = {
        {"[sets]\n" + stray + "\nnZoom=2\n",
         {{"sets", "szPathViewer", "/opt/caf\xEF\xBF\xBD/view"}, {"sets", "nZoom", "2"}},
         "a Latin-1 byte in a value"},
        {"[sets]\nnJunk=\x80\x80\xFF\r\nnZoom=2\r\n",
         {{"sets", "nJunk", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, {"sets", "nZoom", "2"}},
         "a value of bytes that no encoding of ours has"},
        {"[\xE5\x85\xB1\xE9\x80\x9A]\nszFace=\x82\x6C\x82\x72\n[sets]\n" + stray + "\n",
         {{"\xE5\x85\xB1\xE9\x80\x9A", "szFace", "\xEF\xBC\xAD\xEF\xBC\xB3"},
          {"sets", "szPathViewer", "/opt/caf\xEF\xBF\xBD/view"}},
         "a UTF-8 section, a Shift-JIS value (\xEF\xBC\xAD\xEF\xBC\xB3) and a stray byte: each line read by "
         "itself"},
        {"[sets]\nnZoom=2\n" + JunkBytes(1 << 16) + "\n[TNL]\nnMode=1\n",
         {{"sets", "nZoom", "2"}, {"TNL", "nMode", "1"}},
         "64 KB of random bytes between two sections"},
        {"[sets]\nnZoom=2\n"s + std::string(1000, '\0') + JunkBytes(1000) + "\n",
         {{"sets", "nZoom", "2"}},
         "zeros and random bytes after the last section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string head = "[WINDOW]\nnLeft=5\n";
        const std::string bytes = head + c.rest;
        const std::string path = dir.Write("stray.ini", bytes);
        IniForget(path);
        EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -7, path), 5);
        EXPECT_EQ(CIniSnapshot(path).GetInt("WINDOW", "nLeft", -7), 5);
        for (const Read& r : c.reads) {
            EXPECT_EQ(IniGetString(r.section, r.key, "<def>", path), r.expected) << r.key;
            EXPECT_EQ(CIniSnapshot(path).GetString(r.section, r.key, "<def>"), r.expected) << r.key;
        }

        // A value written back as it reads keeps its bytes; a new key goes in, nothing goes out.
        for (const Read& r : c.reads) ASSERT_TRUE(IniWriteString(r.section, r.key, r.expected, path));
        EXPECT_TRUE(ReadFileBytes(path) == bytes) << "the file as it was";
        ASSERT_TRUE(IniWriteInt("WINDOW", "nTop", 6, path));
        EXPECT_TRUE(ReadFileBytes(path) == head + "nTop=6\n" + c.rest) << "every byte kept";
        {
            CIniBatch batch(path);
            EXPECT_TRUE(IniWriteInt("WINDOW", "nTop", 7, path));
            EXPECT_TRUE(batch.Commit());
        }
        EXPECT_TRUE(ReadFileBytes(path) == head + "nTop=7\n" + c.rest);
        IniForget(path);
        EXPECT_EQ(IniGetInt("WINDOW", "nTop", -7, path), 7);
        for (const Read& r : c.reads)
            EXPECT_EQ(IniGetString(r.section, r.key, "<def>", path), r.expected) << r.key;
    }
}

// A file over a megabyte is more than settings of ours ever hold, and is not read. One that
// holds sections may still be the person's: it is left as it is, and writes tell why they fail.
TEST_F(IniTest, LargeFileWithSectionsIsNeverReplaced) {
    std::string big = "[S]\na=1\n";
    while (big.size() <= (1u << 20)) big += "; a comment line that makes the file larger than settings\n";
    const std::string path = dir.Write("big.ini", big);
    EXPECT_EQ(IniGetInt("S", "a", -1, path), -1);
    EXPECT_FALSE(IniWriteInt("S", "a", 2, path));
    EXPECT_EQ(IniWriteFailureCode(path), EFBIG);
    EXPECT_TRUE(ReadFileBytes(path) == big);

    const std::string junk = dir.Write("junk.ini", std::string(2 << 20, 'x'));
    IniForget(junk);
    EXPECT_TRUE(IniWriteInt("S", "a", 2, junk));
    EXPECT_EQ(ReadFileBytes(junk), "[S]\na=2\n");
}

// A write killed mid-way (kill -9, a crash) leaves its temporary file beside the settings and
// the file as the write found it. Reads and writes leave that temporary file alone: beside a
// file elsewhere it may be another machine's write in progress. The program clears its own at
// its start (RemoveStaleTemporaries), and nothing else of the folder.
TEST_F(IniTest, TemporaryFileOfAWriteKilledMidWayIsLeftToTheProgramsStart) {
    const std::string path = dir.Write("Folvio.ini", "[S]\na=1\n");
    ASSERT_TRUE(
        KillAtFileSizeLimit(4096, [&] { IniWriteString("S", "b", std::string(1 << 16, 'x'), path); }));
    const auto names = [&] {
        std::vector<std::string> out;
        CFileFind find;
        FindData fd{};
        for (bool more = find.First(dir.path() + "/*", fd); more; more = find.Next(fd)) {
            if (!fd.IsDots()) out.emplace_back(fd.cFileName);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> left = names();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[0].starts_with(".Folvio.ini.") && left[0].ends_with(".tmp")) << left[0];
    const std::vector<std::string> persons = {".Folvio.ini.bak.tmp", ".Folvio.ini.tmp", "Folvio.ini.1.2.tmp"};
    for (const std::string& name : persons) dir.Write(name, "mine");
    std::vector<std::string> kept = persons;
    kept.push_back("Folvio.ini");
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> all = kept;
    all.push_back(left[0]);
    std::sort(all.begin(), all.end());

    EXPECT_EQ(ReadFileBytes(path), "[S]\na=1\n") << "the file as the killed write found it";
    EXPECT_EQ(IniGetInt("S", "a", 0, path), 1);
    {
        CIniBatch batch(path);
        EXPECT_TRUE(IniWriteInt("S", "c", 3, path));
    }
    ASSERT_TRUE(IniWriteInt("S", "d", 4, path));
    EXPECT_EQ(names(), all) << "reads and writes remove nothing";

    EXPECT_EQ(RemoveStaleTemporaries(path), 1);
    EXPECT_EQ(names(), kept);
    EXPECT_EQ(ReadFileBytes(path), "[S]\na=1\nc=3\nd=4\n");
}

// A file saved as UTF-16 with its byte-order mark, as editors save "Unicode": its settings are
// read, and a write puts them back, with the change, in UTF-8 (our files' encoding), every
// section, key and comment kept. Never defaults in its place.
TEST_F(IniTest, FileSavedAsUtf16IsReadAndWrittenBackAsUtf8) {
    const std::string text =
        "; saved by an "
        "editor\r\n[WINDOW]\r\nnLeft=150\r\n[sets]\r\nszPathViewer=/opt/\xE8\xB3\x87\xE6\x96\x99/"
        "view\r\n";
    const std::string utf8 =
        "; saved by an editor\n[WINDOW]\nnLeft=150\nnTop=6\n[sets]\nszPathViewer=/opt/"
        "\xE8\xB3\x87\xE6\x96\x99/view\n";
    const auto utf16 = [](const std::string& s, bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : s) {  // ASCII, with the two characters of 資料 spelled below
            const char zero = '\0';
            out += little ? std::string{c, zero} : std::string{zero, c};
        }
        return out;
    };
    // 資料 is U+8CC7 U+6599.
    const std::string asciiPart =
        "; saved by an editor\r\n[WINDOW]\r\nnLeft=150\r\n[sets]\r\nszPathViewer=/opt/";
    const std::string tail = "/view\r\n";
    struct Case {
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {utf16(asciiPart, true) + "\xC7\x8C\x99\x65" + utf16(tail, true).substr(2), "little-endian"},
        {utf16(asciiPart, false) + "\x8C\xC7\x65\x99" + utf16(tail, false).substr(2), "big-endian"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string decoded;
        ASSERT_TRUE(Utf16WithBomToUtf8(c.bytes, decoded));
        ASSERT_EQ(decoded, text);
        const std::string path = dir.Write("Folvio.ini", c.bytes);
        IniForget(path);
        EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -1, path), 150);
        EXPECT_EQ(IniGetString("sets", "szPathViewer", "", path), "/opt/\xE8\xB3\x87\xE6\x96\x99/view");
        EXPECT_EQ(CIniSnapshot(path).GetInt("WINDOW", "nLeft", -1), 150);
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << "reading changes nothing";
        ASSERT_TRUE(IniWriteInt("WINDOW", "nTop", 6, path));
        EXPECT_EQ(ReadFileBytes(path), utf8);

        dir.Write("Folvio.ini", c.bytes);
        IniForget(path);
        {
            CIniBatch batch(path);
            EXPECT_TRUE(IniWriteInt("WINDOW", "nTop", 6, path));
            EXPECT_TRUE(batch.Commit());
        }
        EXPECT_EQ(ReadFileBytes(path), utf8);
    }
    // Over a megabyte with sections it is kept whole, as such a file in UTF-8 is.
    std::string big = utf16("[S]\na=1\n", true);
    while (big.size() <= (1u << 20)) big += utf16("; a comment line\n", true).substr(2);
    const std::string path = dir.Write("big.ini", big);
    IniForget(path);
    EXPECT_EQ(IniGetInt("S", "a", -1, path), -1);
    EXPECT_FALSE(IniWriteInt("S", "a", 2, path));
    EXPECT_EQ(IniWriteFailureCode(path), EFBIG);
    EXPECT_TRUE(ReadFileBytes(path) == big);
}

// A file saved as UTF-16 with one flaw in it (an odd byte at the end, a NUL character, a
// surrogate without its pair) is the person's settings all the same: every section and key is
// read as the same text in UTF-8 would be, the flaw costing only itself, and a write puts
// them all back with the change. Never defaults in their place.
TEST_F(IniTest, FileSavedAsUtf16WithAFlawKeepsEverySectionAndKey) {
    const std::u16string settings =
        u"; saved by an editor\r\n[WINDOW]\r\nnLeft=150\r\nnTop=100\r\n[sets]\r\nszPathViewer=/opt/"
        u"\u8CC7\u6599/view\r\n[LvFile]\r\nnColxy_0=200\r\n";
    // The same settings in UTF-8, where the flaw leaves what it leaves.
    const std::string utf8 =
        "; saved by an editor\r\n[WINDOW]\r\nnLeft=150\r\nnTop=100\r\n[sets]\r\nszPathViewer=/opt/"
        "\xE8\xB3\x87\xE6\x96\x99/view\r\n[LvFile]\r\nnColxy_0=200\r\n";
    // The text with its first `from` replaced by `to`, for either kind of text.
    const auto with = [](auto text, const auto& from, const auto& to) {
        using View = std::basic_string_view<typename decltype(text)::value_type>;
        const View f(from);
        text.replace(text.find(f), f.size(), View(to));
        return text;
    };
    const std::u16string nul(1, u'\0');
    struct Case {
        std::string bytes;
        std::string read;  // the UTF-8 text whose settings the file must give
        const char* why;
    };
    const Case cases[] = {
        {Utf16Bytes(settings, true) + "\x0A", utf8, "little-endian, an odd byte at the end"},
        {Utf16Bytes(settings, false) + std::string(1, '\0'), utf8, "big-endian, an odd byte at the end"},
        {Utf16Bytes(with(settings, u"150", u"1" + nul + u"50"), true), utf8,
         "a NUL character inside a value: dropped"},
        {Utf16Bytes(settings + nul + nul + nul + nul, false), utf8,
         "NUL characters at the end (a crash's zeros)"},
        {Utf16Bytes(with(settings, u"/view",
                         u"/vi\xD800"
                         u"ew"),
                    true),
         utf8, "a high surrogate alone inside a value: dropped"},
        {Utf16Bytes(with(settings, u"[LvFile]",
                         u"[Lv\xDC00"
                         u"File]"),
                    false),
         utf8, "a low surrogate alone inside a section's name"},
        {Utf16Bytes(with(settings, u"[LvFile]", u"\xDC00\r\n[LvFile]"), false),
         with(utf8, "[LvFile]", "\r\n[LvFile]"), "a low surrogate alone on a line of its own"},
        {Utf16Bytes(with(settings, u"[WINDOW]", u"\xDFFF[WINDOW]"), true), utf8,
         "a low surrogate alone in front of a section on its line"},
        {Utf16Bytes(u"\xDC00" + settings, true), utf8, "a low surrogate alone right after the mark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string twin = dir.Write("twin.ini", c.read);
        IniForget(twin);
        const std::vector<IniSectionText> expected = IniGetAllSections(twin);
        ASSERT_EQ(expected.size(), 3u);
        const auto sectionsOf = [](const std::string& p) {
            std::vector<std::pair<std::string, Lines>> out;
            for (const IniSectionText& t : IniGetAllSections(p)) out.emplace_back(t.name, t.lines);
            return out;
        };

        const std::string path = dir.Write("Folvio.ini", c.bytes);
        IniForget(path);
        EXPECT_EQ(sectionsOf(path), sectionsOf(twin)) << "section by section, key by key";
        EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -1, path), 150);
        EXPECT_EQ(CIniSnapshot(path).GetInt("LvFile", "nColxy_0", -1), 200);
        EXPECT_TRUE(ReadFileBytes(path) == c.bytes) << "reading changes nothing";

        // A write, then the same through a batch (the settings store's saves): every other
        // section and key is written back, in UTF-8.
        ASSERT_TRUE(IniWriteInt("WINDOW", "nTop", 6, path));
        ASSERT_TRUE(IniWriteInt("WINDOW", "nTop", 6, twin));
        IniForget(path);
        EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(twin));
        EXPECT_TRUE(Utf8IsValid(ReadFileBytes(path)));
        EXPECT_EQ(sectionsOf(path), sectionsOf(twin));

        dir.Write("Folvio.ini", c.bytes);
        IniForget(path);
        {
            CIniBatch batch(path);
            EXPECT_TRUE(IniWriteInt("WINDOW", "nTop", 6, path));
            EXPECT_TRUE(batch.Commit());
        }
        IniForget(path);
        EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(twin));

        // A caller's file (the forms file a program hands the library) holds sections too: it
        // is written.
        dir.Write("Folvio.ini", c.bytes);
        IniForget(path);
        {
            CIniBatch batch(path, IniOwner::kCallers);
            EXPECT_TRUE(IniWriteInt("WINDOW", "nTop", 6, path));
            EXPECT_TRUE(batch.Commit());
        }
        EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(twin));
    }
}

// A file a caller names (the forms file a program hands the library) may be anything: it is
// written only when it is missing, empty or holds sections. Any other file keeps every byte,
// the commit fails, and nothing of the refused change is kept in memory.
TEST_F(IniTest, CallersFileIsWrittenOnlyWhenMissingEmptyOrHoldingSections) {
    using namespace std::string_literals;
    std::string tiff = "II*\0\x08\0\0\0"s + JunkBytes((12 << 20) / 5);  // a 2.4 MB picture
    std::string bigText = "[S]\nk=1\n";
    while (bigText.size() <= (1u << 20)) bigText += "; a comment line that makes the file large\n";
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: no file
        std::optional<std::string> after;  // none: refused, the file as it was
        const char* why;
    };
    const Case cases[] = {
        {"missing.ini", std::nullopt, "[S]\na=1\n", "a missing file is made"},
        {"empty.ini", ""s, "[S]\na=1\n", "an empty file"},
        {"blank.ini", "\r\n  \n"s, "\n  \n[S]\na=1\n", "blanks and line ends alone"},
        {"forms.ini", "; mine\r\n[T]\r\nx=1\r\n"s, "; mine\n[T]\nx=1\n[S]\na=1\n", "a file with sections"},
        {"stray.ini", "[T]\nv=caf\xE9\n"s, "[T]\nv=caf\xE9\n[S]\na=1\n", "sections and a stray byte, kept"},
        {"unicode.ini", "\xFF\xFE[\0T\0]\0\n\0"s, "[T]\n[S]\na=1\n", "sections in UTF-16"},
        {"scan.tif", tiff, std::nullopt, "a picture of 2.4 MB"},
        {"logo.png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02\x80"s, std::nullopt, "a small picture"},
        {"notes.txt", "scan the blue folders first\n"s, std::nullopt, "a text without sections"},
        {"zeros.ini", std::string(4096, '\0'), std::nullopt, "zeros"},
        {"big.ini", bigText, std::nullopt, "sections, but over a megabyte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = c.bytes ? dir.Write(c.name, *c.bytes) : dir.File(c.name);
        IniForget(path);
        bool committed = false;
        {
            CIniBatch batch(path, IniOwner::kCallers);
            IniWriteInt("S", "a", 1, path);
            committed = batch.Commit();
        }
        EXPECT_EQ(committed, c.after.has_value());
        if (c.after) {
            EXPECT_EQ(ReadFileBytes(path), *c.after);
            continue;
        }
        EXPECT_TRUE(ReadFileBytes(path) == *c.bytes) << "every byte kept";
        EXPECT_EQ(IniGetInt("S", "a", -7, path), -7) << "the refused change is not kept";
    }
}

TEST_F(IniTest, ChangeThatCouldNotBeWrittenIsWrittenByTheNextWrite) {
    const std::string folder = dir.File("later");
    const std::string path = folder + "/x.ini";
    EXPECT_FALSE(IniWriteString("S", "first", "1", path));
    EXPECT_EQ(IniGetString("S", "first", "", path), "1");
    ASSERT_TRUE(PathMakeFolders(folder));
    ASSERT_TRUE(IniWriteString("S", "second", "2", path));
    EXPECT_EQ(ReadFileBytes(path), "[S]\nfirst=1\nsecond=2\n");
}

TEST_F(IniTest, SectionLinesAreNormalisedLikeReads) {
    // The forms file is edited by hand; a caller that looks lines up by key name must find
    // "fx = 1000" under "fx", or it would append a second "fx" that reads never see.
    const std::string path = dir.Write("lines.ini", "[F]\n  fx = 1000  \n;c=1\nq = \"a b\" \nbare \n\n[G]\n");
    EXPECT_EQ(IniGetSectionLines("f", path), (Lines{"fx=1000", "q=\"a b\"", "bare"}));
    EXPECT_TRUE(IniGetSectionLines("G", path).empty());
    EXPECT_TRUE(IniGetSectionLines("none", path).empty());
}

TEST_F(IniTest, NewFileFollowsTheUmaskAndOldFileKeepsItsMode) {
    const mode_t old = umask(027);
    const std::string fresh = dir.File("fresh.ini");
    const bool written = IniWriteInt("S", "a", 1, fresh);
    umask(old);
    ASSERT_TRUE(written);
    struct stat st {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "0666 less the umask, as any file the user saves";

    ASSERT_EQ(chmod(fresh.c_str(), 0604), 0);
    ASSERT_TRUE(IniWriteInt("S", "a", 2, fresh));
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

TEST_F(IniTest, LargestFileIsStillRead) {
    // One megabyte exactly is read; a key at its very end is found.
    std::string text = "[S]\n";
    const std::string tail = "last=1\n";
    const std::size_t fill = (1u << 20) - text.size() - tail.size();
    text += ";" + std::string(fill - 2, 'c') + "\n";  // one long comment fills the megabyte
    text += tail;
    ASSERT_EQ(text.size(), 1u << 20);
    const std::string path = dir.Write("large.ini", text);
    EXPECT_EQ(IniGetInt("S", "last", 0, path), 1);
    EXPECT_TRUE(IniWriteInt("S", "last", 2, path));
    EXPECT_EQ(IniGetInt("S", "last", 0, path), 2);
}

TEST_F(IniTest, WritersOnSeveralThreadsLoseNothing) {
    // A thumbnail worker and the window may save at the same moment: every write must land
    // and no temporary file may stay behind.
    const std::string path = dir.File("threads.ini");
    constexpr int kThreads = 4;
    constexpr int kKeys = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &path] {
            for (int k = 0; k < kKeys; ++k) {
                IniWriteInt("T" + std::to_string(t), "k" + std::to_string(k), t * 100 + k, path);
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            ASSERT_EQ(IniGetInt("T" + std::to_string(t), "k" + std::to_string(k), -1, path), t * 100 + k);
        }
    }
    CFileFind find;
    FindData fd{};
    int files = 0;
    for (bool more = find.First(dir.path() + "/*.*", fd); more; more = find.Next(fd))
        files += fd.IsDots() ? 0 : 1;
    EXPECT_EQ(files, 1);
}

}  // namespace
