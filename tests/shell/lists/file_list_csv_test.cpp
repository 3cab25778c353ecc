/*
 * Lists a folder, saves the list with SaveCsv and compares the result byte for byte, including
 * quotes, line ends and the totals line. The model must have listed the folder first, since the
 * CSV is written from its rows. The last test covers targets that cannot be written and checks
 * that whatever stood there is left alone.
 */
#include "tests/shell/lists/file_list_test_support.h"
#include "tests/support/file_size_limit.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Pages = std::vector<TiffBuilder::Page>;

constexpr long kMarch5 = 1709600550;  // 2024-03-05 10:02 in Tokyo

class FileListCsvTest : public FileListFixture {
protected:
    void SetUp() override {
        FileListFixture::SetUp();
        // A user form whose name holds a comma, 100 mm square.
        UseForms(FormsSummingOnly({"A4"}, "[USERFORM]\n帳票,横=\n[帳票,横]\nfx=1000\nfy=1000\nnSum=1\n"));
    }
};

TEST_F(FileListCsvTest, BytesOfAListWithQuotesAndCommas) {
    WriteFile("x.tif", Pages{PaperPage(210, 297), PaperPage(210, 297)}, 2048, kMarch5);
    WriteFile("q\"uote,d.tif", Pages{PaperPage(100, 100)}, 3072, kMarch5);
    SetModified(folder.Write("bad.tif", "II*\0garbage"), kMarch5);
    ASSERT_EQ(List(), 0);
    const std::string out = home.File("fllist_test.csv");
    ASSERT_EQ(model.SaveCsv(out.c_str()), 0);
    // The header quotes only the name with a comma, file rows quote every cell, and the totals
    // line quotes just its numbers. The unreadable file shows * and adds nothing to 2 + 1 = 3
    // pages.
    const std::string expected =
        "名前,サイズ,更新日付,頁数,A4,\"帳票,横\",その他\r\n"
        "\"bad.tif\",\"1 KB\",\"2024/03/05 10:02\",\"*\",\"\",\"\",\"\"\r\n"
        "\"q\"\"uote,d.tif\",\"3 KB\",\"2024/03/05 10:02\",\"1\",\"\",\"1\",\"\"\r\n"
        "\"x.tif\",\"2 KB\",\"2024/03/05 10:02\",\"2\",\"2\",\"\",\"\"\r\n"
        "合計,,,\"3\",\"2\",\"1\",\r\n";
    EXPECT_EQ(ReadFileBytes(out), expected);
}

TEST_F(FileListCsvTest, AnEmptyListGivesTheHeaderAndTheTotalsLine) {
    ASSERT_EQ(List(), 0);
    const std::string out = home.File("empty.csv");
    ASSERT_EQ(model.SaveCsv(out.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(out), "名前,サイズ,更新日付,頁数,A4,\"帳票,横\",その他\r\n合計,,,,,,\r\n");
}

TEST_F(FileListCsvTest, AFailedWriteIsReportedAndLeavesTheOlderFile) {
    WriteFile("x.tif", Pages{PaperPage(210, 297)}, 0, kMarch5);
    ASSERT_EQ(List(), 0);
    EXPECT_EQ(model.SaveCsv(home.File("missing/list.csv").c_str()), -1);
    const std::string fifo = home.File("pipe.csv");
    // Opening a FIFO for writing waits until a reader appears, and there is none here, so a plain
    // open would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(model.SaveCsv(fifo.c_str()), -1) << "refused at once, never blocking";
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // A folder of that name is no file to replace.
    const std::string dir = home.MakeFolder("list.csv");
    EXPECT_EQ(model.SaveCsv(dir.c_str()), -1);
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The disk fills while the list is written over an older list of that name.
    const std::string older = home.Write("fllist_old.csv", "an older list\r\n");
    // The list needs more room than the limit allows, so the write breaks off part way. The old
    // bytes survive only if the target is not truncated before the new content is complete.
    EXPECT_EQ(RunWithFileSizeLimit(16, [&] { return model.SaveCsv(older.c_str()) == -1 ? 0 : 1; }), 0);
    EXPECT_EQ(ReadFileBytes(older), "an older list\r\n");
}

}  // namespace
