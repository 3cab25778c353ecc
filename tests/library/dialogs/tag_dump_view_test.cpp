// The tag-dump dialog's rules without windows.
#include "library/dialogs/tag_dump_view.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(TagDumpViewTest, NavigationButtons) {
    struct Case {
        int position;
        int count;
        bool next, prev, first, last;
        const char* why;
    };
    // Positions count from 0. In these rows `last` goes with `next` and `first` with `prev`:
    // position 0 of 3 enables the forward pair, position 2 of 3 the backward pair, a lone page
    // neither.
    const Case cases[] = {
        {0, 1, false, false, false, false, "a set of one page"},
        {0, 3, true, false, false, true, "first of three"},
        {1, 3, true, true, true, true, "in the middle"},
        {2, 3, false, true, true, false, "last of three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TagDumpButtons on = TagDumpNavigation(c.position, c.count);
        EXPECT_EQ(on.next, c.next);
        EXPECT_EQ(on.prev, c.prev);
        EXPECT_EQ(on.first, c.first);
        EXPECT_EQ(on.last, c.last);
    }
}

TEST(TagDumpViewTest, EntryAndPageCountsAreShownFromOne) {
    struct Case {
        int pageNumber;
        long long count;
        const char* expected;
        const char* why;
    };
    // The shown number is the stored one plus 1, so INT32_MAX gives 2147483648, which needs a type
    // wider than 32 bits, and -1 gives 0.
    const Case cases[] = {
        {0, 3, "1 / 3", "the first page"},
        {2, 3, "3 / 3", "the last page"},
        {INT32_MAX, 1, "2147483648 / 1", "the largest page number a record holds, beyond an int once shown"},
        {-1, 0, "0 / 0", "a record of no page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(TagDumpOfCount(TagDumpShownPage(c.pageNumber), c.count), c.expected);
    }
}

TEST(TagDumpViewTest, TableRowsFromCsvLines) {
    // Cells are reordered: the sixth field, the name, becomes the second cell, and the numeric
    // type code after the tag is dropped. Padding inside the type name stays.
    const std::vector<TagDumpRow> rows = TagDumpTableRows(
        "256, 4,LONG     ,1,16,x方向のピクセル数,\r\n"
        "305, 2,ASCII    ,9,136,作成ソフト名,Folvio,1\r\n"
        "700, 3,SHORT    ,1,7,?,\r\n"
        "1,2\r\n");
    // Stops the test here on a wrong count, since the checks below index into `rows`.
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0], (TagDumpRow{"256", "x方向のピクセル数", "LONG     ", "1", "16", ""}));
    EXPECT_EQ(rows[1], (TagDumpRow{"305", "作成ソフト名", "ASCII    ", "9", "136", "Folvio"}))
        << "no quoting: the text ends at its comma";
    EXPECT_EQ(rows[2][1], "?");
    EXPECT_EQ(rows[3], (TagDumpRow{"1", "", "", "", "", ""})) << "absent fields give empty cells";
}

TEST(TagDumpViewTest, CellsAreCutAtACharacterBoundary) {
    std::string text;
    for (int i = 0; i < 700; ++i) text += "漢";  // 2100 bytes
    const std::vector<TagDumpRow> rows = TagDumpTableRows("270, 2,ASCII    ,1,1,画像説明," + text + "\n");
    ASSERT_EQ(rows.size(), 1U);
    // A 683rd character would end at byte 2049, so the cut falls back to 682 x 3 = 2046 rather
    // than splitting it.
    EXPECT_EQ(rows[0][5].size(), 2046U) << "682 whole characters of 3 bytes";
}

TEST(TagDumpViewTest, WorkTextIsUtf8WithCrLf) {
    EXPECT_EQ(TagDumpWorkText("a\nb\n"), "a\r\nb\r\n");
    // The input bytes are Shift_JIS, two per character; the expected literal is UTF-8.
    EXPECT_EQ(TagDumpWorkText("---->\x8A\xBF\x8E\x9A/\n"), "---->漢字/\r\n");
    // Splitting drops the CR with the LF, and a last line without an ending still counts.
    EXPECT_EQ(TagDumpLines("a\r\nb"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
