/*
 * Checks the exact bytes SaveCsv writes for the page list: bare captions, quoted cells with inner
 * quotes doubled, CRLF line ends and rows in the shown order. The tests list made-up records or
 * none at all and compare the whole file. A failing save has to return -1 and leave what already
 * stood at the target.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "tests/shell/lists/page_list_test_support.h"

namespace {

class PageListCsvTest : public PageListFixture {};

TEST_F(PageListCsvTest, BytesOfAListWhoseNamesHoldQuotesAndCommas) {
    PageRecord a = Page("/r/q\"x,y/a\"b.tif", 0);
    PageRecord b = Page("/r/c.tif", 1, 2339, 1654);
    b.resUnit = 3;
    // At unit 3 this counts pixels per cm: 2339 / 80 = 29.24 cm, shown as 292.4 mm.
    b.xRes = 80;
    b.yRes = 80;
    model.SetSortState(kPageItemFolder, 1);
    ASSERT_EQ(ListRecords("/r", {a, b}), 0);
    const std::string out = home.File("pglist_r.csv");
    ASSERT_EQ(model.SaveCsv(out.c_str()), 0);
    const std::string expected =
        "フォルダ,名前,頁番号,圧縮ﾀｲﾌﾟ,色数,ｻｲｽﾞ,X,Y,xRes,yRes,幅(mm),高さ(mm),用紙ｻｲｽﾞ,長尺,向き\r\n"
        "\"[.]\",\"c.tif\",\"2\",\"CCITT G4\",\"2\",\"5 KB\",\"2339\",\"1654\",\"80.0 cm \",\"80.0 cm \","
        "\"292.4\",\"206.8\",\"A4\",\"\",\"横\"\r\n"
        "\"q\"\"x,y\",\"a\"\"b.tif\",\"1\",\"CCITT G4\",\"2\",\"5 KB\",\"1654\",\"2339\",\"200.0 "
        "dpi\",\"200.0 dpi\","
        "\"210.1\",\"297.1\",\"A4\",\"\",\"\"\r\n";
    EXPECT_EQ(ReadFileBytes(out), expected) << "rows in the shown order (by folder), no totals line";
}

TEST_F(PageListCsvTest, AnEmptyListHoldsOnlyTheCaptions) {
    const std::string out = home.File("empty.csv");
    ASSERT_EQ(model.SaveCsv(out.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(out),
              "頁番号,圧縮ﾀｲﾌﾟ,色数,ｻｲｽﾞ,X,Y,xRes,yRes,幅(mm),高さ(mm),用紙ｻｲｽﾞ,長尺,向き\r\n");
}

TEST_F(PageListCsvTest, AFailedWriteIsReportedAndLeavesTheOlderFile) {
    ASSERT_EQ(ListRecords("/r", {Page("/r/a.tif", 0)}), 0);
    const std::string out = home.Write("old.csv", "older");
    // A folder without write permission still lets an existing file be rewritten in place, so -1
    // shows that the save has to create an entry there. Root is not held back, hence the geteuid
    // test.
    ASSERT_EQ(chmod(home.path().c_str(), 0500), 0);
    const int rc = model.SaveCsv(out.c_str());
    chmod(home.path().c_str(), 0700);
    if (geteuid() != 0) {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(ReadFileBytes(out), "older");
    }
    EXPECT_EQ(model.SaveCsv(home.File("missing/list.csv").c_str()), -1);
    const std::string dir = home.MakeFolder("list.csv");
    EXPECT_EQ(model.SaveCsv(dir.c_str()), -1);
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
