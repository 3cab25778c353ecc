/*
 * Runs CDirListModel over real folder trees in a temporary directory and compares cells, order,
 * totals, reports and CSV bytes with exact expectations. A test writes its files, sets the scan
 * options with Apply and then calls Fill, which scans, sorts by name and brings the display up to
 * date. During the scan the frame receives status calls and can stop it by its return value;
 * prompts are caught by a recorder that also supplies answers. The sort direction is one static
 * flag shared by all models, so the fixture resets it before each test.
 */
#include "shell/lists/dir_list_model.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "display/window_messages.h"
#include "platform/text.h"
#include "tests/shell/lists/choosing_display.h"
#include "tests/shell/lists/list_display_recorder.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// The exact second is 10:02:30, and the cells show 10:02, so the seconds are dropped and not
// rounded.
constexpr long kMarch5 = 1709600550;  // 2024-03-05 10:02 in Tokyo
constexpr long kJune1 = 1717203600;   // 2024-06-01 10:00 in Tokyo

// Scan statuses are kept apart from the other events. Their number depends on the tree, while the
// events are compared as one exact list.
class RecordingDirFrame : public IDirListFrame {
public:
    // The status is stored before it is counted, so cancelAt = 2 makes the second call return
    // true, and later ones too. With 0 the scan is never asked to stop. A null path is recorded as
    // "(none)" to tell it from an empty one.
    bool OnScanStatus(int code, const char* path) override {
        statuses.push_back(std::to_string(code) + " " + (path != nullptr ? path : "(none)"));
        return cancelAt > 0 && static_cast<int>(statuses.size()) >= cancelAt;
    }
    // The path is appended without a blank, so an expected "progress 3" also shows that no path
    // text came with the step.
    void OnScanProgress(int step, const char* path) override {
        events.push_back("progress " + std::to_string(step) + (path == nullptr ? "" : path));
    }
    void OnSubfolderListColumnWidth(int kind, const ListViewSettings& lv) override {
        events.push_back("widths " + std::to_string(kind) + " " + std::to_string(lv.anColWidth[1]));
    }
    void OnSubfolderListSelect(int row) override { events.push_back("select " + std::to_string(row)); }
    void OnSubfolderListContextMenu(const ScreenPoint& at) override {
        events.push_back("menu " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    Texts statuses;
    Texts events;
    int cancelAt = 0;  // the n-th status asks the scan to stop
};

// AT_SYMLINK_NOFOLLOW dates the link itself. Without it, dating c/up would change the top folder
// it points to, and the link could not carry a date of its own.
void SetTime(const std::string& path, long seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A file of `size` bytes that takes no room on disk.
void WriteSized(const TempDir& dir, const std::string& name, off_t size) {
    // The file has to exist first, since truncate changes a length but creates nothing.
    const std::string path = dir.Write(name, "");
    EXPECT_EQ(truncate(path.c_str(), size), 0);
}

class DirListTest : public ::testing::Test {
protected:
    // Resolves links in the temporary path, so that the tests fill from, and compare status texts
    // with, the real path. If realpath fails, root stays empty.
    DirListTest() {
        char buf[PATH_MAX];
        if (realpath(tree.path().c_str(), buf) != nullptr) {
            root = buf;
        }
    }
    void SetUp() override {
        model.SetFrame(&frame);
        model.SetDisplay(&display);
        // The flag is static and outlives the model; a test that ended in descending order would
        // otherwise pass that on to the next one.
        CDirListModel::SetSortDescending(false);
    }
    // Starts from fresh settings, so each call also puts column widths and everything else back to
    // their defaults. In these tests zeros = 1 is what adds the "[.]" row for the chosen folder's
    // own files.
    void Apply(int show, int mode, int level, int zeros) {
        DirListSettings s;
        s.options = SubDirOptions{show, mode, level, zeros};
        model.ApplySettings(s);
    }
    // The record lives only for this call, so the model may not keep a pointer to it.
    int Fill(const std::string& path) {
        FolderRecord record;
        record.valid = 1;
        record.path = path;
        return model.FillFolder(&record);
    }
    // One string is reused for the whole row, so CellText has to overwrite it for an empty cell
    // too; otherwise the previous cell's text would show up in the result.
    Texts RowTexts(int row) const {
        Texts out;
        std::string text;
        for (size_t c = 0; c < model.Columns().size(); ++c) {
            model.CellText(row, static_cast<int>(c), text);
            out.push_back(text);
        }
        return out;
    }
    // Runs to FolderRowCount, not RowCount, which leaves the totals row out of the names.
    Texts Names() const {
        Texts out;
        std::string text;
        for (int r = 0; r < model.FolderRowCount(); ++r) {
            model.CellText(r, kDirColName, text);
            out.push_back(text);
        }
        return out;
    }

    // CSV files are written here, outside the scanned tree, so that a saved list is not counted by
    // a later fill.
    TempProgramFolder home;
    TempDir tree{"folvio-dirs-"};
    std::string root;
    CScopedPromptRecorder prompts;
    CDirListModel model;
    RecordingDirFrame frame;
    RecordingListDisplay<CDirListModel> display{model};
};

// Covers the row texts of a tree with nested, empty, hidden and linked folders. The hidden folder
// appears neither as a row nor in the totals. Extensions are matched without regard to case, so
// y.JPG counts under .jpg.
TEST_F(DirListTest, EveryFolderOfATreeWithItsCounts) {
    tree.Write("r.tif", std::string(1536, 'r'));
    tree.Write("a/x.tif", std::string(3000, 'x'));
    tree.Write("a/y.JPG", std::string(100, 'y'));
    tree.Write("a/z.txt", "z");
    tree.Write("a/deep/p.pdf", std::string(2048, 'p'));
    tree.Write("a/deep/scan.TIFF", std::string(1000, 's'));
    tree.MakeFolder("b");
    tree.MakeFolder("c");
    tree.Write(".hidden/h.tif", "h");
    fs::create_directory_symlink(root, root + "/c/up");  // a loop back to the top
    tree.Write("c/t.tif", "");
    fs::create_symlink(root + "/r.tif", root + "/c/alias.tif");  // a link to a file counts as a file
    // Dates are set after all files exist, because adding an entry to a folder renews its
    // modification time.
    for (const char* folder : {"a", "a/deep", "b", "c", "c/up"}) {
        SetTime(root + "/" + folder, kMarch5);
    }
    SetTime(root, kJune1);
    Apply(1, kScanAllLevels, 0, 1);
    ASSERT_EQ(Fill(root), 0);
    EXPECT_EQ(display.Captions(),
              (Texts{"名前", "ｻｲｽﾞ", "更新日付", "ﾚﾍﾞﾙ", ".jpg", ".pdf", ".tif", "その他"}));
    ASSERT_EQ(model.FolderRowCount(), 6);
    EXPECT_EQ(model.RowCount(), 7);
    EXPECT_EQ(display.rows, 7);
    struct Row {
        Texts cells;
        const char* why;
    };
    // Sizes are cut to whole KB, not rounded: 3048 bytes are almost 2.98 KB and show as 2. A count
    // of zero is an empty cell, not "0".
    const Row rows[] = {
        {{"[.]", "1 KB", "2024/06/01 10:00", "", "", "", "1", ""},
         "the chosen folder's own files; 1536 bytes are 1 KB"},
        {{"a", "3 KB", "2024/03/05 10:02", "1", "1", "", "1", "1"},
         "3100 counted bytes; the text file is other"},
        {{"a/deep", "2 KB", "2024/03/05 10:02", "2", "", "1", "1", ""},
         "two levels down; a \".TIFF\" file is a TIFF file; 3048 bytes are 2 KB"},
        {{"b", "", "2024/03/05 10:02", "1", "", "", "", ""}, "an empty folder has no size"},
        {{"c", "1 KB", "2024/03/05 10:02", "1", "", "", "2", ""}, "an empty file and a link to 1536 bytes"},
        {{"c/up", "", "2024/03/05 10:02", "2", "", "", "", ""}, "a link to a folder: listed, never entered"},
    };
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(rows[r].why);
        EXPECT_EQ(RowTexts(r), rows[r].cells);
    }
    // Only the counts are added up; size, date and level stay blank. The five .tif files are one
    // each in the top folder, a and a/deep, and two in c, where the link to a file counts.
    EXPECT_EQ(RowTexts(6), (Texts{"合計", "", "", "", "1", "1", "5", "1"}));
    // Neither the top folder's own row nor the totals row is a subfolder, so seven rows make five.
    EXPECT_EQ(model.SubfolderCount(), 5);
    EXPECT_EQ(model.RowIcon(0), kDirIconOwnFolder);
    EXPECT_EQ(model.RowIcon(1), kDirIconFolder);
    EXPECT_EQ(model.RowIcon(6), kDirIconNone);
    EXPECT_TRUE(model.IsListed());
    EXPECT_EQ(frame.events, (Texts{"progress 3"}));
    EXPECT_EQ(frame.statuses.front(), "11 " + root);
    // The link's target must never be walked: no status names a path below it.
    for (const std::string& s : frame.statuses) {
        EXPECT_EQ(s.find(root + "/c/up/"), std::string::npos) << s;
    }
}

// Folder names written by Windows in Shift-JIS show decoded in the cells, the CSV and the
// scan's status texts; the records keep the bytes.
TEST_F(DirListTest, ShiftJisFolderNamesShowDecoded) {
    tree.Write("\x8C\x8E/a.tif", "a");           // "月"
    tree.Write("\x8C\x8E/\x93\xFA/b.tif", "b");  // "月/日"
    Apply(1, kScanAllLevels, 0, 0);
    ASSERT_EQ(Fill(root), 0);
    EXPECT_EQ(Names(), (Texts{"\xE6\x9C\x88", "\xE6\x9C\x88/\xE6\x97\xA5"}));
    const std::string out = home.File("dirs.csv");
    ASSERT_EQ(model.SaveCsv(out.c_str()), 0);
    const std::string csv = ReadFileBytes(out);
    EXPECT_NE(csv.find("\"\xE6\x9C\x88/\xE6\x97\xA5\""), std::string::npos) << csv;
    // Looks at the whole file, because a single name left in Shift-JIS bytes would make it invalid
    // as UTF-8.
    EXPECT_TRUE(Utf8IsValid(csv));
}

TEST_F(DirListTest, AFolderWithoutPermissionIsListedWithNothingCounted) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every folder";
    }
    tree.Write("open/o.tif", "o");
    tree.Write("locked/q.tif", "q");
    tree.Write("locked/inner/i.tif", "i");
    ASSERT_EQ(chmod((root + "/locked").c_str(), 0), 0);
    Apply(1, kScanAllLevels, 0, 0);
    // The result is kept and checked only after the permissions are back, so that a failed
    // assertion cannot leave behind a folder whose contents cannot be removed.
    const int rc = Fill(root);
    chmod((root + "/locked").c_str(), 0700);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(Names(), (Texts{"locked", "open"}));
    // Column 6 is .tif. The locked folder keeps its row with an empty count, and locked/inner has
    // no row, since its parent cannot be read.
    EXPECT_EQ(RowTexts(0)[6], "");
    EXPECT_EQ(RowTexts(1)[6], "1");
    EXPECT_TRUE(prompts.Calls().empty());
}

// The first and last cases differ only in the show value: with 0 the stored mode is ignored and
// only a and b appear, with 1 the same mode lists all four folders. Level 2 means exactly that
// depth, so b, which has no subfolders, contributes nothing. The model is reused, so each fill
// must also replace the rows of the one before.
TEST_F(DirListTest, ScanModesChooseTheFolders) {
    tree.Write("a/a1/f.tif", "f");
    tree.Write("a/a2/g.tif", "g");
    tree.Write("b/h.tif", "h");
    struct Case {
        int show, mode, level, zeros;
        Texts names;
        const char* why;
    };
    const Case cases[] = {
        {0,
         kScanAllLevels,
         0,
         0,
         {"a", "b"},
         "no show value: one level of subfolders, whatever else is stored"},
        {1, kScanOneLevel, 2, 0, {"a/a1", "a/a2"}, "level 2: the grandchildren"},
        {1, kScanLeafFolders, 0, 0, {"a/a1", "a/a2", "b"}, "leaf folders that hold files"},
        {1, kScanAllLevels, 0, 0, {"a", "a/a1", "a/a2", "b"}, "every level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Apply(c.show, c.mode, c.level, c.zeros);
        ASSERT_EQ(Fill(root), 0);
        EXPECT_EQ(Names(), c.names);
    }
    // Leaf rows come from no directory entry: no date, not 1601.
    Apply(1, kScanLeafFolders, 0, 0);
    ASSERT_EQ(Fill(root), 0);
    EXPECT_EQ(RowTexts(0)[kDirColDate], "");
    EXPECT_EQ(RowTexts(0)[kDirColLevel], "2");
}

// Not each refusal is an error code. A level of 0 shows a message yet returns 0 and counts as
// listed, while a declined prompt and a bad path return their own codes. The prompts are cleared
// between steps so that each count covers one step only.
TEST_F(DirListTest, RefusalsLeaveTheListEmpty) {
    tree.Write("a/f.tif", "f");
    // One level with level 0: the message, no rows, the fill still ends as listed.
    Apply(1, kScanOneLevel, 0, 1);
    ASSERT_EQ(Fill(root), 0);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "フォルダモードでのレベル指定は１以上を設定してください。 ");
    EXPECT_EQ(model.RowCount(), 0);
    EXPECT_TRUE(model.IsListed());
    EXPECT_EQ(frame.events, (Texts{"progress 3"}));
    prompts.Clear();

    // A folder without subfolders and without its own row: no rows, no totals row.
    Apply(1, kScanAllLevels, 0, 0);
    ASSERT_EQ(Fill(root + "/a"), 0);
    EXPECT_EQ(model.RowCount(), 0);
    EXPECT_EQ(display.rows, 0);

    // The whole file system needs a yes.
    prompts.QueueAnswer(kAnswerNo);
    EXPECT_EQ(Fill("/"), kDirListRefused);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "/ を展開しますか？");
    // The previous fill had listed a folder, so the refusal also clears the path that was shown
    // before.
    EXPECT_EQ(model.FolderPath(), "");
    prompts.Clear();

    EXPECT_EQ(Fill("relative/path"), kDirListBadPath);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "フォルダ名が長すぎるか、フォルダ名の取得に失敗しました。");
    EXPECT_EQ(Fill(root + "/" + std::string(5000, 'x')), kDirListBadPath);

    // A record left as constructed is no error: the call returns 0 and the list is empty.
    FolderRecord none;
    EXPECT_EQ(model.FillFolder(&none), 0);
    EXPECT_EQ(model.RowCount(), 0);
}

// Stopping is not a failure either. Fill returns 0, rows found before the stop are dropped, and
// the list still counts as listed with its closing progress step.
TEST_F(DirListTest, ACancelledScanLeavesAnEmptyList) {
    for (const char* name : {"a/f.tif", "b/f.tif", "c/f.tif", "d/f.tif"}) {
        tree.Write(name, "f");
    }
    Apply(1, kScanAllLevels, 0, 1);
    frame.cancelAt = 2;
    ASSERT_EQ(Fill(root), 0);
    EXPECT_EQ(model.RowCount(), 0);
    EXPECT_TRUE(model.IsListed());
    EXPECT_EQ(frame.events, (Texts{"progress 3"}));

    // Without path reports the frame hears of each step without a path.
    frame.cancelAt = 0;
    frame.statuses.clear();
    model.SetScanReportsPath(0);
    ASSERT_EQ(Fill(root), 0);
    EXPECT_EQ(model.FolderRowCount(), 5);
    ASSERT_FALSE(frame.statuses.empty());
    EXPECT_EQ(frame.statuses[0], "11 (none)");
    frame.statuses.clear();
    // The setting has more than two states: 0 still reports each step but without a path, and 2
    // sends no status at all, which also leaves the frame no call in which to cancel.
    model.SetScanReportsPath(2);
    ASSERT_EQ(Fill(root), 0);
    EXPECT_TRUE(frame.statuses.empty());
}

// A click on the sorted column reverses the direction, and a click on another column keeps it. The
// clicks here therefore give name descending, size descending, size ascending and .tif count
// ascending.
TEST_F(DirListTest, HeaderClicksAndTheOneDirectionFlag) {
    tree.Write("b/x.tif", "12345");
    tree.Write("a/x.tif", "1");
    tree.Write("a/y.tif", "1");
    tree.Write("c/x.tif", "123");
    tree.Write("big/x.tif", "");
    // 5,368,709,120 bytes do not fit in 32 bits. Divided by 1024 they give the 5,242,880 KB
    // expected below, and the file is sparse, so it needs no such room on disk.
    ASSERT_EQ(truncate((root + "/big/x.tif").c_str(), 5LL << 30), 0);
    tree.Write("own.tif", "o");
    Apply(1, kScanAllLevels, 0, 1);
    ASSERT_EQ(Fill(root), 0);
    EXPECT_EQ(Names(), (Texts{"[.]", "a", "b", "big", "c"}));
    EXPECT_EQ(display.arrowColumn, 0);
    EXPECT_EQ(display.arrowDir, 1);

    model.OnColumnClick(kDirColName);  // the same column: descending, the own row last
    EXPECT_EQ(Names(), (Texts{"c", "big", "b", "a", "[.]"}));
    EXPECT_EQ(display.arrowDir, -1);
    EXPECT_TRUE(CDirListModel::SortDescending()) << "one flag for the program";

    model.OnColumnClick(kDirColSize);  // another column: the direction stays
    EXPECT_EQ(Names(), (Texts{"big", "b", "c", "a", "[.]"})) << "5 GB first, compared without overflow";
    EXPECT_EQ(display.arrowColumn, kDirColSize);
    EXPECT_EQ(display.arrowDir, -1);
    std::string size;
    model.CellText(0, kDirColSize, size);
    EXPECT_EQ(size, "5,242,880 KB");

    model.OnColumnClick(kDirColSize);
    EXPECT_EQ(Names(), (Texts{"[.]", "a", "c", "b", "big"}));
    model.OnColumnClick(kDirColFirstType + 2);  // .tif counts ascending; equal counts keep their order
    // Folder a holds two .tif files and each other row one, so only a moves, to the end; the rest
    // stay in the size order of the previous click.
    EXPECT_EQ(Names(), (Texts{"[.]", "c", "b", "big", "a"}));
    EXPECT_EQ(display.rows, 6) << "the totals row stays last";

    // A new fill sorts by name ascending again.
    ASSERT_EQ(Fill(root), 0);
    EXPECT_EQ(Names(), (Texts{"[.]", "a", "b", "big", "c"}));
    EXPECT_FALSE(CDirListModel::SortDescending());
}

// The same column gets 99 in one section and 5 in the other, so the result shows which one is
// used. The columns are already in place after ApplySettings, without a fill.
TEST_F(DirListTest, ColumnWidthsComeFromTheSecondSection) {
    DirListSettings s;
    s.options.nShow = 1;
    s.list.anColWidth[1] = 99;
    s.firstList.anColWidth[1] = 5;
    model.ApplySettings(s);
    ASSERT_EQ(display.columns.size(), 8u);
    const int expected[] = {120, 99, 120, 56, 120, 56, 120, 56};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(display.columns[static_cast<size_t>(c)].width, expected[c]) << c;
    }
    EXPECT_EQ(model.Settings().list.nCols, 8);
    // The report carries the new width, 70, under kind 26, while the width in firstList must stay
    // at 5.
    model.OnColumnResized(1, 70);
    EXPECT_EQ(frame.events, (Texts{"widths 26 70"}));
    EXPECT_EQ(model.Settings().firstList.anColWidth[1], 5) << "the first section is only kept";
}

// Pins the file byte for byte. Names and sizes are quoted, since both may hold commas, and a quote
// inside a name is doubled; dates, levels and counts stand bare. Lines end in CR LF. The size of
// big is cut, not rounded: 1234567890 / 1024 is about 1205632.7 and gives 1,205,632 KB.
TEST_F(DirListTest, CsvBytes) {
    for (const char* name : {"f/t1.tif", "f/t2.tif", "f/o1.txt", "f/o2.dat"}) {
        tree.Write(name, std::string(100, 'x'));
    }
    tree.Write("f/t3.tif", std::string(1336, 'x'));
    tree.Write("q\"x,y/one.jpg", std::string(2048, 'j'));
    WriteSized(tree, "big/b.pdf", 1234567890);
    for (const char* folder : {"f", "q\"x,y", "big"}) {
        SetTime(root + "/" + folder, kMarch5);
    }
    Apply(1, kScanOneLevel, 1, 0);
    ASSERT_EQ(Fill(root), 0);
    const std::string out = home.File("dirlist.csv");
    ASSERT_EQ(model.SaveCsv(out.c_str()), 0);
    const std::string expected =
        "名前,ｻｲｽﾞ,更新日付,ﾚﾍﾞﾙ,.jpg,.pdf,.tif,その他\r\n"
        "\"big\",\"1,205,632 KB\",2024/03/05 10:02,1,,1,,\r\n"
        "\"f\",\"1 KB\",2024/03/05 10:02,1,,,3,2\r\n"
        "\"q\"\"x,y\",\"2 KB\",2024/03/05 10:02,1,1,,,\r\n"
        "合計,,,,1,1,3,2\r\n";
    EXPECT_EQ(ReadFileBytes(out), expected);

    // An empty list: the captions and the totals line.
    Apply(1, kScanAllLevels, 0, 0);
    // Folder f has no subfolders, so the list has no rows, not even totals. The CSV still gets its
    // totals line, with all values blank.
    ASSERT_EQ(Fill(root + "/f"), 0);
    ASSERT_EQ(model.SaveCsv(out.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(out), "名前,ｻｲｽﾞ,更新日付,ﾚﾍﾞﾙ,.jpg,.pdf,.tif,その他\r\n合計,,,,,,,\r\n");
    // The parent folder does not exist, and saving reports -1 instead of creating it.
    EXPECT_EQ(model.SaveCsv(home.File("missing/x.csv").c_str()), -1);
}

}  // namespace

namespace {

// The chosen folders and the totals row stay chosen through header clicks, with the focus on
// its folder, and the frame is told which row the choice stands for.
TEST_F(DirListTest, HeaderClicksKeepTheChosenFoldersChosen) {
    tree.Write("a/x.tif", "1");
    tree.Write("b/x.tif", "12345");
    tree.Write("c/x.tif", "123");
    Apply(1, kScanAllLevels, 0, 0);
    ASSERT_EQ(Fill(root), 0);
    ASSERT_EQ(Names(), (Texts{"a", "b", "c"}));
    ChoosingDisplay<CDirListModel> choosing{model};
    // Put-back choices go into the frame's own event list, so the exact comparison below also
    // catches a stray selection report or a second put-back.
    choosing.log = &frame.events;
    model.SetDisplay(&choosing);
    // Set by hand because this display was not attached during the fill. HoldChoice passes the
    // number on as the count of rows.
    choosing.rows = model.RowCount();
    choosing.Choose({1, 3}, 1);  // b and the totals row
    struct Step {
        int column;
        Texts names;
        std::vector<int> chosen;
        int focus;
    };
    // The sizes are a = 1, b = 5 and c = 3 bytes. The first click sorts by size ascending and
    // moves b to row 2, the second reverses that and moves it to row 0, and the third sorts by
    // name, still descending, which puts it at row 1. The totals row is number 3 throughout.
    const Step steps[] = {
        {kDirColSize, {"a", "c", "b"}, {2, 3}, 2},
        {kDirColSize, {"b", "c", "a"}, {0, 3}, 0},
        {kDirColName, {"c", "b", "a"}, {1, 3}, 1},
    };
    for (const Step& s : steps) {
        frame.events.clear();
        model.OnColumnClick(s.column);
        EXPECT_EQ(Names(), s.names);
        EXPECT_EQ(choosing.chosen, s.chosen);
        EXPECT_EQ(choosing.focus, s.focus);
        EXPECT_EQ(frame.events, (Texts{"choice " + std::to_string(s.focus)}));
    }
}

}  // namespace
