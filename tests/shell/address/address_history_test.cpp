/*
 * Checks how the address bar's folder history is read, written, searched and kept in order.
 * ReadHistoryLines and WriteHistoryLines are driven with raw bytes in a temporary folder, because
 * an entry must go on naming the same folder after a round trip. CAddressHistory keeps such a list
 * in memory: MoveToFront and Remove change it, Save and Load carry it through the same kind of
 * file. The bound kAddressHistoryMaxEntries holds for reading, for writing and for the list in
 * memory.
 */
#include "shell/address/address_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/junk_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Only absolute paths are entries: a history file of junk, or one a person wrote notes into,
// must not come back as entries at every start. A line with a stray byte costs only itself.
TEST(AddressHistory, ReadsAbsolutePathsAsTheirBytes) {
    using namespace std::string_literals;
    TempDir dir("folvio-hist-");
    struct Case {
        // A std::string, not a C string: some rows hold zero bytes, at which a C string would end.
        std::string bytes;
        Lines expected;
        const char* why;
    };
    // A line needs a slash as its first byte, once a byte-order mark is taken off the file's
    // start. The image row splits into "\x89PNG", "\x1A" and "/a", and only the last one
    // qualifies.
    const Case cases[] = {
        {"/a\r\n/b\n/c", {"/a", "/b", "/c"}, "CR LF, LF and a last line without an end"},
        {"/a\r\n\r\n\n/b\r\n", {"/a", "/b"}, "empty lines are skipped and reading goes on"},
        {"/data/\x8e\x91\x97\xbf\r\n/x\r\n",
         {"/data/\x8e\x91\x97\xbf", "/x"},
         "a line in Shift-JIS (/data/資料) keeps the bytes that name its folder"},
        {"\xef\xbb\xbf/bom\r\n", {"/bom"}, "a UTF-8 byte-order mark is no part of the first path"},
        {"/a\r\n" + std::string(1, '\0') + "/hidden\r\n/b\r\n",
         {"/a", "/b"},
         "a line starting with a zero byte is no path; the lines after it are read"},
        {"/a \r\n", {"/a "}, "blanks belong to the path"},
        {"", {}, "an empty file is an empty history"},
        {"/a\r\nscans of 2024\r\nC:\\data\r\n~/b\r\n./c\r\n /d\r\n/e\r\n",
         {"/a", "/e"},
         "notes, Windows and relative paths, a path after a blank"},
        {"\x89PNG\r\n\x1A\n/a\n"s, {"/a"}, "an image's lines"},
        {"/data/\xe8\xb3\x87\xe6\x96\x99\r\n/caf\xe9\r\n/x\r\n",
         {"/data/\xe8\xb3\x87\xe6\x96\x99", "/caf\xe9", "/x"},
         "a stray byte (Latin-1) is kept, and changes no other line"},
        {"\xef\xbb\xbfnotes\r\n/a\r\n", {"/a"}, "a byte-order mark before a line that is no path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Write("ComboAddr.txt", c.bytes);
        // A fresh list for each row, since reading appends to what the vector holds.
        Lines got;
        // Files without a single path, even an empty one, still return 0; a file that cannot be
        // opened gives -1.
        EXPECT_EQ(ReadHistoryLines(path, got), 0);
        EXPECT_EQ(got, c.expected);
    }
}

// History files that are almost right: each line that names a folder is read and written back
// as its bytes (the combo box shows it decoded, the file keeps what names the folder); a line
// that cannot be a path costs only itself.
TEST(AddressHistory, AlmostRightFilesKeepEveryPathByteForByte) {
    using namespace std::string_literals;  // the bytes hold NULs
    TempDir dir("folvio-hist-");
    const std::string sjis = "/data/\x8e\x91\x97\xbf";  // /data/資料 as Shift-JIS writes it
    const std::string latin1 = "/scans/caf\xe9";        // a Latin-1 "é"
    struct Case {
        std::string bytes;
        Lines entries;
        // What saving the entries must produce: each line ends in CR LF, and UTF-16 input comes
        // back as UTF-8 without a mark.
        std::string written;
        const char* why;
    };
    // A UTF-16 flaw is dropped as a character, not as a line. In the row with a high surrogate,
    // the bytes 3D D8 form the unit 0xD83D; the x after it is no low surrogate, so the unit goes
    // and "/x" remains.
    const Case cases[] = {
        {latin1 + "\r\n/x\r\n", {latin1, "/x"}, latin1 + "\r\n/x\r\n", "a Latin-1 byte"},
        {sjis + "\r\n/x\r\n", {sjis, "/x"}, sjis + "\r\n/x\r\n", "a Shift-JIS line"},
        {"/a\r\n/b\0c\r\n"s + latin1 + "\r\n",
         {"/a", latin1},
         "/a\r\n" + latin1 + "\r\n",
         "a zero byte inside a line: that line is no path, the next one is read"},
        {"/a\r\n\0\0\0\0\r\n/b\r\n"s, {"/a", "/b"}, "/a\r\n/b\r\n", "zeros mid-file"},
        {"/a\r\n/b\r\n", {"/a", "/b"}, "/a\r\n/b\r\n", "CR LF, as we write it"},
        {"/a\n/b", {"/a", "/b"}, "/a\r\n/b\r\n", "LF and no last line end: the line ends become ours"},
        {"\xFF\xFE/\0a\0\r\0\n\0/\0\xC7\x8C\x99\x65\r\0\n\0"s,
         {"/a", "/\xe8\xb3\x87\xe6\x96\x99"},
         "/a\r\n/\xe8\xb3\x87\xe6\x96\x99\r\n",
         "UTF-16 little-endian with its mark: its text, written back in UTF-8"},
        {"\xFE\xFF\0/\0a\0\n\0/\x8C\xC7\x65\x99\0\n"s,
         {"/a", "/\xe8\xb3\x87\xe6\x96\x99"},
         "/a\r\n/\xe8\xb3\x87\xe6\x96\x99\r\n",
         "UTF-16 big-endian with its mark"},
        // A flaw in UTF-16 text costs only itself: no line around it is lost.
        {"\xFF\xFE/\0a\0\n\0/\0\0\0b\0\n\0"s,
         {"/a", "/b"},
         "/a\r\n/b\r\n",
         "UTF-16 with a NUL character: dropped, no line lost"},
        {"\xFF\xFE/\0a\0\r\0\n\0/\0b\0\r\0\n\0\x01"s,
         {"/a", "/b"},
         "/a\r\n/b\r\n",
         "UTF-16 with an odd byte at the end"},
        {"\xFE\xFF\0/\0a\0\n\0/\0b\0"s,
         {"/a", "/b"},
         "/a\r\n/b\r\n",
         "big-endian with an odd byte at the end"},
        {"\xFF\xFE/\0a\0\n\0/\0\x3D\xD8x\0\n\0/\0b\0\n\0"s,
         {"/a", "/x", "/b"},
         "/a\r\n/x\r\n/b\r\n",
         "UTF-16 with a high surrogate alone: dropped, its line and the others kept"},
        {"\xFF\xFE\x00\xDC\n\0/\0a\0\n\0/\0b\0"s,
         {"/a", "/b"},
         "/a\r\n/b\r\n",
         "UTF-16 that starts with a low surrogate alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Write("ComboAddr.txt", c.bytes);
        Lines got;
        ASSERT_EQ(ReadHistoryLines(path, got), 0);
        EXPECT_EQ(got, c.entries);
        // The empty edit text adds no line of its own, so the file holds just the entries read
        // above.
        ASSERT_EQ(WriteHistoryLines(path, "", got), 0);
        EXPECT_TRUE(ReadFileBytes(path) == c.written) << ReadFileBytes(path);
    }
}

// A history file of random bytes: what is read back starts as a path does, and a save writes
// nothing else.
TEST(AddressHistory, AFileOfJunkIsWrittenBackAsPathsOnly) {
    TempDir dir("folvio-hist-");
    std::string junk = JunkBytes(1 << 16);
    for (char& b : junk) {
        if (b == '\0') b = '\x01';  // a zero byte would end the reading
    }
    const std::string path = dir.Write("ComboAddr.txt", junk);
    CAddressHistory h;
    ASSERT_EQ(h.Load(path), 0);
    // Evenly spread bytes give about 65536 / 256 = 256 line feeds, and about one line in 256
    // starts with a slash, so about one entry is expected. Ten leaves room for chance.
    EXPECT_LT(h.Entries().size(), 10u);
    ASSERT_EQ(h.Save(path), 0);
    CAddressHistory back;
    ASSERT_EQ(back.Load(path), 0);
    EXPECT_EQ(back.Entries(), h.Entries());
    for (const std::string& e : back.Entries()) EXPECT_TRUE(e.starts_with('/')) << e;
}

TEST(AddressHistory, EntryTooLongForAPathIsDroppedWhole) {
    TempDir dir("folvio-hist-");
    const std::string longest = "/" + std::string(4094, 'x');  // 4095 bytes: fits with its terminator
    const std::string tooLong = "/" + std::string(4095, 'y');  // 4096 bytes
    const std::string huge = "/" + std::string(10000, 'z');
    // The entry that just fits stands between two that do not, and "/b" comes last, so the test
    // also shows that reading goes on at the next line after a dropped one.
    const std::string path =
        dir.Write("ComboAddr.txt", "/a\r\n" + tooLong + "\r\n" + longest + "\r\n" + huge + "\n/b\r\n");
    Lines got;
    ASSERT_EQ(ReadHistoryLines(path, got), 0);
    EXPECT_EQ(got, (Lines{"/a", longest, "/b"})) << "never cut into a shorter, different path";
}

// The history a person built over years: tens of thousands of lines, newest first. Only the
// newest kAddressHistoryMaxEntries are read, whatever the rest of the file holds.
TEST(AddressHistory, ReadsOnlyTheNewestEntriesOfALongFile) {
    TempDir dir("folvio-hist-");
    const auto line = [](int n) { return "/scans/box " + std::to_string(n); };
    const int bound = kAddressHistoryMaxEntries;
    struct Case {
        std::string bytes;
        Lines expected;
        const char* why;
    };
    std::string twentyThousand;
    // The expected list below takes the first lines of this text, so the bound must not exceed
    // 20,000.
    for (int n = 0; n < 20000; ++n) twentyThousand += line(n) + "\r\n";
    Lines newest;
    for (int n = 0; n < bound; ++n) newest.push_back(line(n));
    // Two empty lines and a 5000-byte line come first, and an empty line follows each entry. If
    // those counted, fewer than bound entries would come back; the five extra entries check that
    // reading still stops there.
    std::string gaps = "\r\n\r\n" + std::string(5000, 'x') + "\r\n";
    for (int n = 0; n < bound + 5; ++n) gaps += line(n) + "\r\n\n";
    // Past the bound the rest of the file is never decoded: a Shift-JIS line there does not
    // change how the UTF-8 entries before it read.
    const std::string mixedTail = twentyThousand + "/\x8e\x91\x97\xbf\r\n";
    std::string junkTail = twentyThousand;
    // The shifts run from left to right: 50 << 20 is 52,428,800, and >> 4 makes that 3,276,800
    // bytes, a single line with no end.
    junkTail.append(50u << 20 >> 4, '\xff');
    const Case cases[] = {
        {twentyThousand, newest, "20,000 lines: the first ones, in file order"},
        {gaps, newest, "empty and overlong lines do not count against the bound"},
        {mixedTail, newest, "the lines past the bound do not decide the encoding"},
        {junkTail, newest, "megabytes of junk past the bound are never decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Write("ComboAddr.txt", c.bytes);
        Lines got;
        ASSERT_EQ(ReadHistoryLines(path, got), 0);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(AddressHistory, WritesAndKeepsNoMoreThanTheBound) {
    TempDir dir("folvio-hist-");
    const std::string path = dir.File(kAddressHistoryFile);
    const int bound = kAddressHistoryMaxEntries;
    Lines entries;
    for (int n = 0; n < bound + 50; ++n) entries.push_back("/f" + std::to_string(n));
    ASSERT_EQ(WriteHistoryLines(path, "/typed", entries), 0);
    Lines back;
    ASSERT_EQ(ReadHistoryLines(path, back), 0);
    ASSERT_EQ(back.size(), size_t(bound)) << "the edit text counts as one of the lines";
    EXPECT_EQ(back.front(), "/typed");
    // The typed text takes one place of the bound, which leaves bound - 1 for "/f0" onward, so the
    // last one written is "/f" with bound - 2.
    EXPECT_EQ(back.back(), "/f" + std::to_string(bound - 2));

    CAddressHistory h;
    // Each new path goes in front and the list is cut at its tail: after bound + 10 calls, "/g0"
    // to "/g9" are gone.
    for (int n = 0; n < bound + 10; ++n) h.MoveToFront("/g" + std::to_string(n));
    ASSERT_EQ(h.Entries().size(), size_t(bound));
    EXPECT_EQ(h.Entries().front(), "/g" + std::to_string(bound + 9)) << "the newest first";
    EXPECT_EQ(h.Entries().back(), "/g10") << "the oldest ten went";
}

TEST(AddressHistory, MissingFileCannotBeOpened) {
    TempDir dir("folvio-hist-");
    // The list starts with an entry, so the check below can tell a failed read that leaves it
    // alone from one that clears it.
    Lines got{"/kept"};
    EXPECT_EQ(ReadHistoryLines(dir.File("none.txt"), got), -1);
    EXPECT_EQ(got, Lines{"/kept"}) << "reading appends; nothing is lost on failure";
}

TEST(AddressHistory, WritesEditTextFirstThenTheOtherEntries) {
    TempDir dir("folvio-hist-");
    const std::string path = dir.File("ComboAddr.txt");
    struct Case {
        const char* edit;
        Lines entries;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"/c",
         {"/a", "/b", "/c"},
         "/c\r\n/a\r\n/b\r\n",
         "the edit text equal to the third entry is written once, first"},
        {"", {"/a", "/b"}, "/a\r\n/b\r\n", "an empty edit text writes the entries only"},
        {"", {}, "", "nothing: an empty file"},
        {"/new", {"/a"}, "/new\r\n/a\r\n", "an edit text not in the list"},
        {"/A", {"/a"}, "/A\r\n/a\r\n", "paths differing in case are different folders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // All rows write to the same path, so each write must replace the old content whole: the
        // row that expects an empty file comes after one that left eight bytes.
        ASSERT_EQ(WriteHistoryLines(path, c.edit, c.entries), 0);
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }
    // Missing parent folders are not created; the write reports -1.
    EXPECT_EQ(WriteHistoryLines(dir.File("no/such/folder/ComboAddr.txt"), "/a", {}), -1);
}

TEST(AddressHistory, FindComparesExactlyOrIgnoringAsciiCase) {
    const Lines entries = {"/Data", "/data/\xc3\x84", "/x"};
    struct Case {
        const char* text;
        // 1 compares every byte; 0 treats ASCII capitals and small letters as equal. The result is
        // the index of the entry, or -1.
        int exact;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {"/data", 1, -1, "exact: case counts"},
        {"/data", 0, 0, "not exact: ASCII case is ignored"},
        {"/Data", 1, 0, "exact match"},
        {"/DATA/\xc3\xa4", 0, -1, "only ASCII letters fold: Ä is not ä"},
        {"/x", 1, 2, "the last entry"},
        {"", 0, -1, "an empty text is in no history"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FindHistoryEntry(entries, c.text, c.exact), c.expected);
    }
}

TEST(AddressHistory, MostRecentFolderComesFirst) {
    TempDir dir("folvio-hist-");
    const std::string path = dir.File(kAddressHistoryFile);
    CAddressHistory h;
    h.MoveToFront("/a");
    h.MoveToFront("/b");
    h.MoveToFront("/\xe8\xb3\x87\xe6\x96\x99");  // /資料
    // This path is already the oldest entry. It moves to the front instead of being added twice:
    // /a, /資料, /b.
    h.MoveToFront("/a");
    h.MoveToFront("/A");
    // An empty text is no entry and leaves the list as it is.
    h.MoveToFront("");
    EXPECT_EQ(h.Entries(), (Lines{"/A", "/a", "/\xe8\xb3\x87\xe6\x96\x99", "/b"}));

    EXPECT_EQ(h.Remove("/b"), 0);
    EXPECT_EQ(h.Remove("/B"), -1);
    ASSERT_EQ(h.Save(path), 0);
    EXPECT_EQ(ReadFileBytes(path), "/A\r\n/a\r\n/\xe8\xb3\x87\xe6\x96\x99\r\n");

    CAddressHistory back;
    ASSERT_EQ(back.Load(path), 0);
    EXPECT_EQ(back.Entries(), h.Entries());
    // With the list emptied first, the check after the failed load shows that it added nothing.
    back.Clear();
    EXPECT_EQ(back.Load(dir.File("gone.txt")), -1);
    EXPECT_TRUE(back.Entries().empty());
}

}  // namespace
