/*
 * Checks the text helpers: stepping through and cutting UTF-8, decoding CP932 and UTF-16, telling
 * text from binary data, and reading and writing numbers the same way in any locale. Many tests
 * run a table whose failing row is named through SCOPED_TRACE, with the bytes mostly written as
 * escapes so that the encoding under test is exact. The decoders come together in ReadTextFile,
 * which is tried on real files in a temporary folder. The process locale is the one shared state
 * changed here, and the test that sets it puts it back.
 */
#include "platform/text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <clocale>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// The result is a step width: 0 at or past the end, and 1 for a byte that starts no valid
// character, so a loop that adds it moves on over bad bytes and still ends.
TEST(Utf8CharLen, StepsOverWholeCharactersAndNeverPastTheEnd) {
    struct Case {
        std::string text;
        std::size_t at;
        std::size_t expected;
        const char* why;
    };
    // A good lead byte is not enough, the whole form must be valid: C0 AF would be '/' in two
    // bytes, ED A0 80 is U+D800 and F4 90 80 80 is U+110000, so each gives 1.
    const Case cases[] = {
        {"a", 0, 1, "ASCII"},
        {"\xC3\xA9", 0, 2, "two-byte e-acute"},
        {"\xE8\xA1\xA8", 0, 3, "three-byte kanji whose CP932 form has a 0x5C trail byte"},
        {"\xF0\x9F\x98\x80", 0, 4, "four-byte emoji"},
        {"\xE8\xA1", 0, 1, "truncated at the end: one byte, never past the end"},
        {"\x80", 0, 1, "stray continuation byte"},
        {"\xC0\xAF", 0, 1, "overlong slash is not a character"},
        {"\xED\xA0\x80", 0, 1, "surrogate half"},
        {"\xF4\x90\x80\x80", 0, 1, "beyond U+10FFFF"},
        {"ab", 2, 0, "at the end"},
        {"ab", 7, 0, "past the end"},
        {"x\xE8\xA1\xA8", 1, 3, "from the middle of a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Utf8CharLen(c.text, c.at), c.expected);
    }
}

// Refusing CP932 is what lets a decoder tell the two encodings apart: 0x90 and 0x95 are
// continuation bytes in UTF-8 and cannot start a character.
TEST(Utf8IsValid, AcceptsUtf8AndRefusesShiftJis) {
    EXPECT_TRUE(Utf8IsValid(""));
    EXPECT_TRUE(Utf8IsValid("plain"));
    EXPECT_TRUE(Utf8IsValid("\xE8\xA8\xAD\xE5\xAE\x9A"));  // 設定
    EXPECT_FALSE(Utf8IsValid("\x90\xDD\x92\xE8"));         // 設定 in CP932
    EXPECT_FALSE(Utf8IsValid("\x95\x5C"));                 // 表 in CP932
    EXPECT_FALSE(Utf8IsValid("ok\xE8\xA8"));               // cut in the middle of a character
}

TEST(Utf8Truncate, EndsOnACharacterBoundary) {
    // The limit counts bytes. Each kanji takes three, so a limit of 5 falls inside the second and
    // cuts back to 3, and a limit of 2 leaves nothing.
    const std::string twoKanji = "\xE8\xA1\xA8\xE7\xA4\xBA";  // 表示
    EXPECT_EQ(Utf8Truncate(twoKanji, 6), twoKanji);
    EXPECT_EQ(Utf8Truncate(twoKanji, 5), "\xE8\xA1\xA8");
    EXPECT_EQ(Utf8Truncate(twoKanji, 3), "\xE8\xA1\xA8");
    EXPECT_EQ(Utf8Truncate(twoKanji, 2), "");
    EXPECT_EQ(Utf8Truncate("abc", 10), "abc");
}

TEST(Cp932, FilesWrittenInShiftJisDecode) {
    struct Case {
        std::string bytes;
        std::string expected;
        const char* why;
    };
    const Case cases[] = {
        {"\x95\x5C\x8E\xA6", "\xE8\xA1\xA8\xE7\xA4\xBA", "表示: the 0x5C trail byte is no backslash"},
        {"\x83\x5C", "\xE3\x82\xBD", "ソ: another 0x5C trail byte"},
        {"[\x90\xDD\x92\xE8]\r\n", "[\xE8\xA8\xAD\xE5\xAE\x9A]\r\n", "設定 in a section line"},
        {"\xB1", "\xEF\xBD\xB1", "half-width katakana"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string out;
        EXPECT_TRUE(Cp932ToUtf8(c.bytes, out));
        EXPECT_EQ(out, c.expected);
        // No encoding is passed: the bytes are not valid UTF-8, so they are read as CP932.
        EXPECT_EQ(TextFromFileBytes(c.bytes), c.expected);
        std::string back;
        // Converting back must give the very same bytes, so text read from such a file can be
        // written again unchanged.
        EXPECT_TRUE(Utf8ToCp932(out, back));
        EXPECT_EQ(back, c.bytes);
    }
}

TEST(Cp932, BadBytesAreMarkedNotDropped) {
    std::string out;
    // 0x95 needs a second byte. The result is false, yet out still holds the good text with U+FFFD
    // at the flaw, so a caller can show it.
    EXPECT_FALSE(Cp932ToUtf8("a\x95", out));  // lead byte at the very end
    EXPECT_EQ(out, "a\xEF\xBF\xBD");
}

TEST(TextFromFileBytes, KeepsUtf8AndDropsItsByteOrderMark) {
    EXPECT_EQ(TextFromFileBytes("\xE8\xA1\xA8"), "\xE8\xA1\xA8");
    EXPECT_EQ(TextFromFileBytes("\xEF\xBB\xBFkey=1"), "key=1");
    EXPECT_EQ(TextFromFileBytes(""), "");
}

TEST(DisplayName, Utf8AsItIsShiftJisDecodedAnythingElseMarked) {
    struct Case {
        const char* name;
        const char* expected;
        const char* why;
    };
    // Valid UTF-8 wins over CP932: 93 FA is no UTF-8 and so becomes 日. Unlike in
    // TextFromFileBytes, a leading EF BB BF is kept.
    const Case cases[] = {
        {"scan.tif", "scan.tif", "ASCII"},
        {"\xE5\xA0\xB1\xE5\x91\x8A.tif", "\xE5\xA0\xB1\xE5\x91\x8A.tif", "UTF-8 stays as it is"},
        {"report_\x93\xFA.tif", "report_\xE6\x97\xA5.tif", "Shift-JIS from a Windows archive"},
        {"\xB6\xC5.tif", "\xEF\xBD\xB6\xEF\xBE\x85.tif", "half-width katakana"},
        {"bad_\xFF.tif", "bad_\xEF\xBF\xBD.tif", "a byte of neither: a visible replacement"},
        {"\xEF\xBB\xBFname", "\xEF\xBB\xBFname", "a name is no file: a leading mark stays"},
        {"", "", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string shown = DisplayName(c.name);
        EXPECT_EQ(shown, c.expected);
        EXPECT_TRUE(Utf8IsValid(shown));
    }
}

// Covers UTF-8 and CP932 alone; UTF-16 is refused here, though ReadTextFile decodes it.
TEST(IsTextFileBytes, TextOfEitherEncodingButNotBinaryData) {
    using namespace std::string_literals;  // the bytes hold NULs
    struct Case {
        std::string bytes;
        bool expected;
        const char* why;
    };
    // The s suffix keeps the NULs: a plain literal made into a std::string would end "a=1\0b\n"
    // after "a=1". The ELF literal is split because the E is a hex digit and would otherwise be
    // read as part of the \x7F escape.
    const Case cases[] = {
        {""s, true, "an empty file"},
        {"[WINDOW]\nnLeft=1\n"s, true, "ASCII"},
        {"\xEF\xBB\xBF[\xE8\xA8\xAD\xE5\xAE\x9A]\n"s, true, "UTF-8 with a byte-order mark"},
        {"[\x90\xDD\x92\xE8]\r\nx=\x95\x5C\r\n"s, true, "CP932 with CR LF"},
        {"\xB1\xC4\xDE\xDA\xBD"s, true, "half-width katakana in CP932"},
        {"a=1\0b\n"s, true, "a NUL byte is valid in both"},
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02\x80\0\0\x01\xE0\x08\x06\0\0\0\x35\xD1\xDC\xE4"s, false,
         "a PNG header"},
        {"\xFF\xFE[\0S\0]\0"s, false, "UTF-16 with its byte-order mark"},
        {"\x7F"
         "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\x80\x10"s,
         false, "a program file"},
        {"\x81\x20"s, false, "a lead byte without its trail byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsTextFileBytes(c.bytes), c.expected);
    }
}

// Editors save "Unicode" text as UTF-16 with a byte-order mark; settings and history files so
// saved are read as their text. Bytes that only start like it stay bytes. A flaw in the UTF-16
// costs only itself: it is dropped, the text around it is decoded, and the caller is told.
TEST(Utf16WithBomToUtf8, ReadsEitherByteOrderAndDecodesAroundAFlaw) {
    using namespace std::string_literals;  // the bytes hold NULs
    struct Case {
        std::string bytes;
        // True when bytes are the first part of a longer text: a unit cut at the end is dropped as
        // usual but is no flaw, because its rest may follow.
        bool cutEnd;
        // The return value tells whether a byte-order mark was found; flawed text behind a mark
        // still gives true.
        bool ok;
        std::string text;
        bool flawed;
        const char* why;
    };
    // 3D D8 00 DE is D83D DE00 in little-endian order: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    // With another 3D D8 in front, only that first high surrogate is dropped and the next still
    // pairs. The 64 zero bytes of the last row are 32 NUL characters, all dropped.
    const Case cases[] = {
        {"\xFF\xFE[\0S\0]\0\r\0\n\0"s, false, true, "[S]\r\n", false, "little-endian"},
        {"\xFE\xFF\0[\0S\0]\0\n"s, false, true, "[S]\n", false, "big-endian"},
        {"\xFF\xFE\xC7\x8C\x99\x65"s, false, true, "\xE8\xB3\x87\xE6\x96\x99", false, "資料"},
        {"\xFF\xFE\x3D\xD8\x00\xDE"s, false, true, "\xF0\x9F\x98\x80", false, "a surrogate pair (U+1F600)"},
        {"\xFF\xFE"s, false, true, "", false, "the mark alone: an empty text"},
        {"[\0S\0]\0"s, false, false, "", false, "no mark: not taken for UTF-16"},
        {"\xFF\xD8\xFF\xE0"s, false, false, "", false, "a JPEG starts with FF but no mark"},
        {"\xFF\xFE"
         "a\0b"s,
         false, true, "a", true, "an odd byte at the end: dropped"},
        {"\xFE\xFF\0a\0"s, false, true, "a", true, "an odd byte at the end, big-endian"},
        {"\xFF\xFE"
         "a\0b"s,
         true, true, "a", false, "an odd byte at the end of a first part: no flaw"},
        {"\xFF\xFE"
         "a\0\x3D\xD8"s,
         false, true, "a", true, "a high surrogate at the end: dropped"},
        {"\xFF\xFE"
         "a\0\x3D\xD8"s,
         true, true, "a", false, "a high surrogate at the end of a first part: no flaw"},
        {"\xFF\xFE\x00\xDC"
         "a\0"s,
         false, true, "a", true, "a low surrogate alone"},
        {"\xFE\xFF\xDC\x00\0a"s, false, true, "a", true, "a low surrogate alone, big-endian"},
        {"\xFF\xFE\x3D\xD8\x41\x00"s, false, true, "A", true, "a high surrogate without its low one"},
        {"\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE"s, false, true, "\xF0\x9F\x98\x80", true,
         "a high surrogate before a whole pair"},
        {"\xFF\xFE"
         "a\0\0\0b\0"s,
         false, true, "ab", true, "a NUL character: no text holds one, dropped"},
        {"\xFF\xFE\x00\xDC[\0S\0]\0"s, false, true, "[S]", true,
         "a low surrogate alone in front of a section: the section stays one"},
        {"\xFF\xFE"
         "a\0"s +
             std::string(64, '\0'),
         false, true, "a", true, "zeros a crash left at the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both outputs start out wrong on purpose: out must be replaced even when no mark is
        // found, and flawed begins as the opposite of what is expected, so the call has to write
        // it.
        std::string out = "left over";
        bool flawed = !c.flawed;
        EXPECT_EQ(Utf16WithBomToUtf8(c.bytes, out, c.cutEnd, &flawed), c.ok);
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(flawed, c.flawed);
        EXPECT_EQ(Utf16WithBomToUtf8(c.bytes, out, c.cutEnd), c.ok) << "the flag is optional";
        EXPECT_TRUE(Utf8IsValid(out));
    }
}

TEST(ParseIntPrefix, ReadsLikeAtoi) {
    struct Case {
        const char* text;
        int expected;
        const char* why;
    };
    // Numbers out of range stop at the limits, where atoi leaves the result undefined. The
    // smallest int has its own row because its digits, 2147483648, are one more than INT_MAX and
    // would overflow if read as a positive int first.
    const Case cases[] = {
        {"42", 42, "digits"},
        {"  -7x", -7, "blanks, sign, digits, then junk"},
        {"\r\n\t\v\f 8", 8, "every white space that atoi skips"},
        {"+3", 3, "plus sign"},
        {"12.9", 12, "stops at the dot"},
        {"abc", 0, "no digits"},
        {"", 0, "empty"},
        {"-", 0, "a sign alone"},
        {"- 5", 0, "blank after the sign"},
        {"99999999999", INT_MAX, "saturates high"},
        {"-99999999999", INT_MIN, "saturates low"},
        {"-2147483648", INT_MIN, "the smallest int exactly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ParseIntPrefix(c.text), c.expected);
    }
}

TEST(ParseInt, NeedsTheWholeText) {
    int v = -1;
    EXPECT_TRUE(ParseInt("12", v));
    EXPECT_EQ(v, 12);
    EXPECT_TRUE(ParseInt("+5", v));
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(ParseInt("-5", v));
    EXPECT_EQ(v, -5);
    // Stricter than ParseIntPrefix: no leading blank, one sign at most, and a number beyond int is
    // refused, not saturated. Dropping a '+' and parsing the rest would take "+-5" for -5.
    for (const char* bad : {"", "12a", " 1", "+-5", "--5", "99999999999", "+"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseInt(bad, v));
    }
}

TEST(ParseDouble, PrefixAndWholeForms) {
    // The prefix form gives 0.0 when there is no number, so "abc" and "0" look alike; ParseDouble
    // tells them apart by its return value.
    EXPECT_DOUBLE_EQ(ParseDoublePrefix("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(ParseDoublePrefix("  -2.25abc"), -2.25);
    EXPECT_DOUBLE_EQ(ParseDoublePrefix(".5"), 0.5);
    EXPECT_DOUBLE_EQ(ParseDoublePrefix("abc"), 0.0);
    EXPECT_DOUBLE_EQ(ParseDoublePrefix(""), 0.0);
    double v = 0;
    EXPECT_TRUE(ParseDouble("0.5000", v));
    EXPECT_DOUBLE_EQ(v, 0.5);
    EXPECT_TRUE(ParseDouble("-3", v));
    EXPECT_DOUBLE_EQ(v, -3.0);
    EXPECT_FALSE(ParseDouble("1,5", v));
    EXPECT_FALSE(ParseDouble("1.5x", v));
    EXPECT_FALSE(ParseDouble("", v));
}

TEST(FormatNumbers, FixedAndShortestForms) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-2147483648LL), "-2147483648");
    EXPECT_EQ(FormatFixed(1.5, 4), "1.5000");
    EXPECT_EQ(FormatFixed(0.25, 1), "0.2");  // round half to even, as printf does
    EXPECT_EQ(FormatFixed(2.0, 0), "2");
    // A value that shows as zero shows no sign; a negative one that does not keeps it.
    const struct {
        double value;
        int decimals;
        const char* text;
    } zeros[] = {
        {-0.0, 1, "0.0"}, {-0.04, 1, "0.0"}, {-0.4, 0, "0"}, {-0.05, 2, "-0.05"}, {-0.06, 1, "-0.1"}};
    // The sign depends on the rounded digits: -0.04 to one decimal is 0.0 and loses it, -0.06
    // becomes -0.1 and keeps it.
    for (const auto& z : zeros) {
        SCOPED_TRACE(z.value);
        EXPECT_EQ(FormatFixed(z.value, z.decimals), z.text);
    }
    for (double d : {0.1, 1.0 / 3.0, 123456.789, -0.0625}) {
        double back = 0;
        ASSERT_TRUE(ParseDouble(FormatDouble(d), back)) << FormatDouble(d);
        // Exact equality, not EXPECT_DOUBLE_EQ, which allows a few units in the last place: the
        // text must hold enough digits to give back the same double.
        EXPECT_EQ(back, d);
    }
}

// GTK sets the process locale; a German one makes printf and atof use a decimal comma.
TEST(FormatNumbers, IgnoreACommaLocale) {
    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr) GTEST_SKIP() << "no de_DE locale";
    double v = 0;
    // Run under the comma locale, where strtod would stop at the dot and read 1, and printf would
    // write 1,5000.
    const bool parsed = ParseDouble("1.5", v);
    const std::string fixed = FormatFixed(1.5, 4);
    const double prefix = ParseDoublePrefix("2.75");
    // Restored before the checks, so later tests and the failure output see the old locale.
    std::setlocale(LC_NUMERIC, old.c_str());
    EXPECT_TRUE(parsed);
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_EQ(fixed, "1.5000");
    EXPECT_DOUBLE_EQ(prefix, 2.75);
}

TEST(ReadTextFile, DecodesAndRefusesWhatIsTooLarge) {
    TempDir dir{"folvio-text-"};
    std::string out = "stale";
    EXPECT_TRUE(ReadTextFile(dir.Write("sjis.txt", "\x95\x5C\r\n"), out));
    EXPECT_EQ(out, "\xE8\xA1\xA8\r\n");
    using namespace std::string_literals;  // the bytes hold NULs
    // 68 88 is U+8868 (表) in little-endian order; the last 01 has no partner. The read still
    // returns true, so such a flaw does not refuse the file.
    EXPECT_TRUE(ReadTextFile(dir.Write("unicode.txt", "\xFF\xFE\x68\x88\r\0\n\0\x01"s), out));
    EXPECT_EQ(out, "\xE8\xA1\xA8\r\n") << "UTF-16 with its mark, an odd byte at its end dropped";
    const std::string big = dir.Write("big.txt", std::string(20000, 'a'));
    EXPECT_TRUE(ReadTextFile(big, out, 20000));
    EXPECT_EQ(out.size(), 20000u);
    // Set again so that the check for empty shows that a refused read clears out, leaving no old
    // text behind.
    out = "stale";
    EXPECT_FALSE(ReadTextFile(big, out, 19999)) << "one byte over the limit";
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ReadTextFile(dir.File("missing.txt"), out));
    EXPECT_FALSE(ReadTextFile(dir.path(), out)) << "a folder is no text file";
    const std::string fifo = dir.File("fifo.txt");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. ASSERT
    // makes sure it exists, or the refusal would only repeat the missing-file case.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_FALSE(ReadTextFile(fifo, out)) << "a FIFO must not hang the read";
}

}  // namespace
