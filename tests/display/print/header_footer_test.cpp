#include "display/print/header_footer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>

namespace {

// Local time in the tests' zone (TZ is Asia/Tokyo for every test).
std::time_t Local(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

FileTime FileTimeAt(std::time_t t) {
    return FileTimeFromUnix(t, 0);
}

PrintLayout PrintedFile() {
    PrintLayout l;
    PrintLayoutSetText(l.filePath, "/scan/a.tif");
    l.pageNumber = 3;
    l.pageNumberKnown = 1;
    l.fileTime = FileTimeAt(Local(2004, 2, 3, 4, 5, 6));
    return l;
}

TEST(PrnExpandMacros, EveryCode) {
    const std::time_t now = Local(2005, 11, 22, 13, 14, 15);
    struct Case {
        const char* text;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"Page &p of file &f", "Page 3 of file a.tif", "page number and file name"},
        {"&d", "/scan/", "the folder with both separators"},
        {"&&", "&", "a doubled ampersand"},
        {"%%", "%", "a doubled percent"},
        {"&x", "", "an unknown & code vanishes"},
        {"%d", "", "% has no folder code"},
        {"%f%p", "", "% has no file or page code"},
        {"abc&", "abc", "a trailing & prints nothing"},
        {"abc%", "abc", "a trailing % prints nothing"},
        {"&Y/&m/&D &h:&t:&s", "2004/02/03 04:05:06", "the file's time"},
        {"&y", "04", "two-digit year of the file"},
        {"&g", "平成16", "era year of the file"},
        {"%Y/%m/%D %h:%t:%s", "2005/11/22 13:14:15", "the time of printing"},
        {"%y %g", "05 平成17", "two-digit and era year of printing"},
        {"&あ%表", "あ表", "a code before a multi-byte character drops, the character stays"},
        {"&あp", "あp", "a single-byte letter after a multi-byte character is no & code"},
        {"%表y", "表y", "a single-byte letter after a multi-byte character is no % code"},
        {"ﾍﾟｰｼﾞ&p", "ﾍﾟｰｼﾞ3", "half-width katakana are copied"},
        {"", "", "an empty text"},
    };
    const PrintLayout l = PrintedFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PrnExpandMacrosAt(l, c.text, false, now), c.expected);
    }
}

TEST(PrnExpandMacros, UnknownFileAndPagePrintNothingAnUnknownTimeIsTheZeroTime) {
    const std::time_t now = Local(2005, 11, 22, 13, 14, 15);
    PrintLayout l;  // no file, no page number, no file time
    EXPECT_EQ(PrnExpandMacrosAt(l, "[&d&f]", false, now), "[]");
    EXPECT_EQ(PrnExpandMacrosAt(l, "[&p]", false, now), "[]") << "not a page number 0";
    // 1970-01-01 00:00 UTC is 09:00 in Tokyo.
    EXPECT_EQ(PrnExpandMacrosAt(l, "&Y-&m-&D &h:&t:&s", false, now), "1970-01-01 09:00:00");
    EXPECT_EQ(PrnExpandMacrosAt(l, "&y &g", false, now), "70 昭和45");
    // A file time before 1900 is no time either.
    l.fileTime = 1;
    EXPECT_EQ(PrnExpandMacrosAt(l, "&Y/&m/&D", false, now), "1970/01/01");
    // A folder's sheet: the folder, no file name.
    PrintLayoutSetText(l.filePath, "/scan/2005/");
    EXPECT_EQ(PrnExpandMacrosAt(l, "[&d][&f]", false, now), "[/scan/2005/][]");
    // A page number that is known may be 0 or negative (the first page number goes to -9).
    l.pageNumber = -9;
    l.pageNumberKnown = 1;
    EXPECT_EQ(PrnExpandMacrosAt(l, "&p", false, now), "-9");
}

// A folder or file named in Shift-JIS (as Windows archives bring them) prints decoded, as the
// lists and the address bar show it; a UTF-8 name as it is. Bytes that are not UTF-8 would
// make the printed header empty as a whole.
TEST(PrnExpandMacros, FileAndFolderCodesNameThemAsTheWindowShowsThem) {
    const std::time_t now = Local(2005, 11, 22, 13, 14, 15);
    struct Case {
        const char* path;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"/\x83\x58\x83\x4c\x83\x83\x83\x93/\x8c\xa9\x90\xcf\x8f\x91_\xb6\xc5.tif",
         "[/スキャン/][見積書_ｶﾅ.tif]", "a Shift-JIS folder and name, half-width katakana among them"},
        {"/スキャン/見積書_ｶﾅ.tif", "[/スキャン/][見積書_ｶﾅ.tif]", "the same in UTF-8"},
        {"/スキャン/\x8c\xa9\x90\xcf\x8f\x91_\xb6\xc5.tif", "[/スキャン/][見積書_ｶﾅ.tif]",
         "a Shift-JIS name in a UTF-8 folder"},
        {"/s/a\xff.tif", "[/s/][a\xef\xbf\xbd.tif]", "a byte of neither marked, the rest kept"},
    };
    PrintLayout l = PrintedFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrintLayoutSetText(l.filePath, c.path);
        EXPECT_EQ(PrnExpandMacrosAt(l, "[&d][&f]", false, now), c.expected);
    }
}

TEST(PrnExpandMacros, SampleModeShowsStandIns) {
    PrintLayout l;
    const std::time_t now = Local(2005, 11, 22, 13, 14, 15);
    EXPECT_EQ(PrnExpandMacrosAt(l, "&d&f", true, now), "/ﾃﾞｨﾚｸﾄﾘ名/ﾌｧｲﾙ名");
    EXPECT_EQ(PrnExpandMacrosAt(l, "-&p-", true, now), "-ﾍﾟｰｼﾞ番号-");
    EXPECT_EQ(PrnExpandMacrosAt(l, "&Y/&m &g", true, now), "2005/11 平成17")
        << "no file: the time of printing";
    l.fileTime = FileTimeAt(Local(2004, 2, 3, 4, 5, 6));
    EXPECT_EQ(PrnExpandMacrosAt(l, "&Y/&m", true, now), "2004/02") << "the file's time when there is one";
}

TEST(PrnExpandMacros, NeverReadsPastTheText) {
    // Texts cut inside a code or inside a character, in blocks of their exact size (no
    // terminator after them), so that a read past the end is caught by the sanitizer.
    const PrintLayout l = PrintedFile();
    for (const char* text : {"&", "%", "a&\xE3\x81", "\xE3\x81", "&\xE3", "%\xF0\x9F\x98"}) {
        const std::size_t n = std::strlen(text);
        std::unique_ptr<char[]> exact(new char[n]);
        std::memcpy(exact.get(), text, n);
        const std::string out = PrnExpandMacrosAt(l, std::string_view(exact.get(), n), false, 0);
        EXPECT_LE(out.size(), n) << "a code or a broken character never grows";
    }
}

TEST(PrnEraYear, TheEraOfTheDate) {
    struct Case {
        int y, m, d;
        const char* era;
    };
    const Case cases[] = {
        {2005, 6, 1, "平成17"}, {1989, 1, 7, "昭和64"},  {1989, 1, 8, "平成1"},  {2019, 4, 30, "平成31"},
        {2019, 5, 1, "令和1"},  {2024, 12, 31, "令和6"}, {1970, 1, 1, "昭和45"}, {1926, 12, 25, "昭和1"},
        {1912, 7, 30, "大正1"}, {1900, 1, 1, "明治33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.era);
        EXPECT_EQ(PrnEraYear(c.y, c.m, c.d), c.era);
    }
}

TEST(HeaderFooterPlaces, PartsAndRules) {
    PrintLayout l;
    l.originXPx = 100;
    l.printableWidthPx = 1000;
    l.farXPx = 1100;
    l.headerBandPx = 55;
    l.footerBandPx = 33;
    l.lineHeightPx = 42;
    l.deviceCaps[kCapVertRes] = 3408;
    EXPECT_EQ(PrnHeaderFooterX(l, 0, 200), 100) << "left part at the origin";
    EXPECT_EQ(PrnHeaderFooterX(l, 1, 200), 500) << "centred in the printable width";
    EXPECT_EQ(PrnHeaderFooterX(l, 2, 200), 900) << "right part ends at the far edge";
    EXPECT_EQ(PrnHeaderFooterX(l, 3, 200), -1);
    EXPECT_EQ(PrnHeaderFooterY(l, 1), 55);
    EXPECT_EQ(PrnHeaderFooterY(l, 0), 3408 - 42 - 33);
    EXPECT_EQ(PrnHeaderRuleY(l), 42 + 55 + 1);
    EXPECT_EQ(PrnFooterRuleY(l), 3408 - 42 - 33 - 1);
    PrintLayoutSetText(l.szMetaH_M, "mid");
    PrintLayoutSetText(l.szMetaF_R, "right");
    EXPECT_STREQ(PrnHeaderFooterText(l, 1, 1), "mid");
    EXPECT_STREQ(PrnHeaderFooterText(l, 0, 2), "right");
    EXPECT_EQ(PrnHeaderFooterText(l, 1, 3), nullptr);
}

}  // namespace
