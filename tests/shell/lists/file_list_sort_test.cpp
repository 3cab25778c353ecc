/*
 * Sorts a real list of four files by each way the model offers and checks the row order, the
 * header arrow and the events sent to the frame. SetUp writes the files and lists them, so every
 * test starts from a finished listing. Most tests then set a sort state, ask for a resort and read
 * the order back through the name cells, as a window would. The last test swaps in a display that
 * holds a choice of rows and checks that the choice follows its files.
 */
#include "tests/shell/lists/file_list_test_support.h"

#include "tests/shell/lists/choosing_display.h"

#include <algorithm>
#include <functional>

namespace {

using Texts = std::vector<std::string>;
using Pages = std::vector<TiffBuilder::Page>;

TiffBuilder::Page A4() {
    return PaperPage(210, 297);
}
TiffBuilder::Page B5() {
    return PaperPage(182, 257);
}

class FileListSortTest : public FileListFixture {
protected:
    void SetUp() override {
        FileListFixture::SetUp();
        // name, size, time, pages (A4, B5): every column orders the files differently.
        WriteFile("p10.tif", Pages{A4(), A4(), A4(), B5(), B5()}, 3000, 1700000300);
        WriteFile("p2.tif", Pages{A4(), A4()}, 1000, 1700000100);
        WriteFile("Q1.tif", Pages{A4(), B5(), B5(), B5()}, 2000, 1700000200);
        // This file has no readable page but still gets a row, with a negative code in place of a
        // page count. Its time is set separately because it does not go through WriteFile;
        // 1700000000 makes it the oldest of the four.
        folder.Write("bad.tif", "II*\0garbage");
        SetModified(folder.File("bad.tif"), 1700000000);
        // A fatal failure here keeps the test body from running, so no test has to cope with a
        // list that was never filled.
        ASSERT_EQ(List(), 0);
    }
    // The state must be set before the resort: kResortKept sorts by the state just stored, while
    // kResortAsBefore would ignore it and repeat the earlier sort.
    Texts SortedBy(int column, int direction) {
        model.SetSortState(column, direction);
        model.Resort(kResortKept);
        return Names();
    }
};

// By name the order is plain byte order: 'Q' is 0x51 and sorts before 'b' at 0x62, and "p10" comes
// before "p2" because '1' is less than '2'.
TEST_F(FileListSortTest, EveryColumnBothWays) {
    struct Case {
        int column;
        Texts ascending;
        const char* why;
    };
    // Columns: 名前 0, サイズ 1, 更新日付 2, 頁数 3, A4 4, B5 5, その他 6.
    const Case cases[] = {
        {0, {"Q1.tif", "bad.tif", "p10.tif", "p2.tif"}, "byte order of the paths"},
        {1, {"bad.tif", "p2.tif", "Q1.tif", "p10.tif"}, "size"},
        {2, {"bad.tif", "p2.tif", "Q1.tif", "p10.tif"}, "modification time"},
        {3, {"bad.tif", "p2.tif", "Q1.tif", "p10.tif"}, "pages: the unreadable file (a negative code) first"},
        {4, {"bad.tif", "Q1.tif", "p2.tif", "p10.tif"}, "A4 pages: 0, 1, 2, 3"},
        {6, {"bad.tif", "p10.tif", "p2.tif", "Q1.tif"}, "other pages: all 0 (bad.tif's block is zeros)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Texts asc = SortedBy(c.column, 1);
        const Texts desc = SortedBy(c.column, -1);
        if (c.column == 6) {
            // Equal keys keep no particular order.
            EXPECT_EQ(asc.size(), 4u);
            continue;
        }
        EXPECT_EQ(asc, c.ascending);
        // An exact reversal can be expected only because no two files share a key in columns 0 to
        // 4. A new file with an equal size, time or count would break this check.
        EXPECT_EQ(desc, Texts(c.ascending.rbegin(), c.ascending.rend()));
    }
    // B5: Q1 3, p10 2, the others 0 (a tie).
    const Texts b5 = SortedBy(5, -1);
    EXPECT_EQ(b5[0], "Q1.tif");
    EXPECT_EQ(b5[1], "p10.tif");
}

// Natural order compares the digits as numbers, so 2 comes before 10; byte order compares '2' with
// '1' and turns the pair round. The two positions are compared as iterators, which is valid
// because both come from the same vector.
TEST_F(FileListSortTest, NaturalOrderPutsP2BeforeP10) {
    model.SetNameSort(1);
    const Texts natural = SortedBy(0, 1);
    EXPECT_LT(std::find(natural.begin(), natural.end(), "p2.tif"),
              std::find(natural.begin(), natural.end(), "p10.tif"));
    model.SetNameSort(0);
    const Texts bytes = SortedBy(0, 1);
    EXPECT_GT(std::find(bytes.begin(), bytes.end(), "p2.tif"),
              std::find(bytes.begin(), bytes.end(), "p10.tif"));
}

TEST_F(FileListSortTest, HeaderClicksReverseTheDirectionWhicheverColumn) {
    // Drops the events recorded so far, so that the check of events below sees the two clicks
    // alone.
    frame.events.clear();
    // The click turns whatever direction is stored here, even when it moves to another column: 1
    // on column 0 becomes -1 on column 1, and the second click makes it 1 again.
    model.SetSortState(0, 1);
    model.OnColumnClick(1);
    int column = 0;
    int direction = 0;
    model.GetSortState(&column, &direction);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(direction, -1) << "ascending before: the new column sorts descending";
    EXPECT_EQ(Names(), (Texts{"p10.tif", "Q1.tif", "p2.tif", "bad.tif"}));
    EXPECT_EQ(display.arrowColumn, 1);
    EXPECT_EQ(display.arrowDir, -1);
    EXPECT_EQ(model.GetHeaderSortDir(), -1);
    model.OnColumnClick(1);
    model.GetSortState(&column, &direction);
    EXPECT_EQ(direction, 1);
    EXPECT_EQ(frame.events, (Texts{"sorted 1 -1", "sorted 1 1"}));
    // The direction is given only for the column that is sorted by; for another column the answer
    // is 0, meaning no arrow.
    EXPECT_EQ(model.GetSortDirIf(1), 1);
    EXPECT_EQ(model.GetSortDirIf(0), 0);
    // The totals row stays last.
    EXPECT_EQ(RowTexts(4)[0], "合計");
}

TEST_F(FileListSortTest, SortCommandsOnlyActOnAChange) {
    model.SetSortState(2, 1);
    model.Resort(kResortKept);
    frame.events.clear();
    EXPECT_EQ(model.SetSortDirection(1), 0);
    EXPECT_TRUE(frame.events.empty()) << "the arrow already shows ascending";
    EXPECT_EQ(model.SetSortDirection(-1), 0);
    EXPECT_EQ(frame.events, (Texts{"sorted 0 -1"}));
    // p10.tif is the newest file, so the rows are still sorted by column 2 although the event
    // names column 0. Sorted by name, descending order would put p2.tif first.
    EXPECT_EQ(Names().front(), "p10.tif");
}

TEST_F(FileListSortTest, NothingBeforeTheFirstListing) {
    // The fixture's own model has already listed a folder in SetUp, so the state before a listing
    // needs a separate model.
    CFileListModel fresh;
    RecordingFrame quiet;
    fresh.SetFrame(&quiet);
    fresh.OnColumnClick(2);
    EXPECT_EQ(fresh.SetSortDirection(-1), 0);
    EXPECT_EQ(fresh.Resort(kResortFlip), 0);
    EXPECT_TRUE(quiet.events.empty());
    EXPECT_EQ(fresh.GetHeaderSortDir(), 0);
    int column = 0;
    int direction = 0;
    fresh.GetSortState(&column, &direction);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(direction, 0);
}

TEST_F(FileListSortTest, ModeZeroRepeatsThePreviousSort) {
    model.SetSortState(1, 1);
    model.Resort(kResortKept);
    model.SetSortState(3, -1);
    model.Resort(kResortAsBefore);
    // Had the new state of column 3 descending been used, p10.tif with its five pages would come
    // first.
    EXPECT_EQ(Names(), (Texts{"bad.tif", "p2.tif", "Q1.tif", "p10.tif"})) << "still by size, ascending";
}

}  // namespace

namespace {

// A sort moves the rows under the person's choice: the chosen files and the totals row stay
// chosen wherever they went, the focus stays on its file, and only once the frame has taken
// the new order is it told which file the choice stands for.
TEST_F(FileListSortTest, EverySortKeepsTheChosenFilesChosen) {
    ChoosingDisplay<CFileListModel> choosing{model};
    // Display and frame write to one log, which lets the test check the order of events between
    // them.
    choosing.log = &frame.events;
    model.SetDisplay(&choosing);
    struct Case {
        const char* why;
        std::function<void()> sort;
        const char* report;
    };
    const Case cases[] = {
        {"a click on the サイズ header", [&] { model.OnColumnClick(1); }, "sorted 1 -1"},
        // The report names the column clicked last.
        {"the descending command", [&] { model.SetSortDirection(-1); }, "sorted 1 -1"},
        {"natural name order switched on", [&] { model.SetNameSortAndResort(1); }, "sorted 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The last case leaves natural order switched on, so each round goes back to byte order,
        // by name and ascending, before it chooses rows.
        model.SetNameSort(0);
        model.SetSortState(0, 1);
        model.Resort(kResortKept);
        ASSERT_EQ(Names(), (Texts{"Q1.tif", "bad.tif", "p10.tif", "p2.tif"}));
        choosing.Choose({1, 3, 4}, 3);  // bad.tif, p2.tif (focused) and the totals row
        frame.events.clear();
        c.sort();
        const Texts names = Names();
        // If p2.tif stayed on row 3, a focus that never moved would pass as well. Sorting by size
        // descending, for example, takes it to row 2.
        ASSERT_NE(names[3], "p2.tif") << "the sort moved the focused file";
        Texts chosen;
        for (const int row : choosing.chosen) {
            chosen.push_back(RowTexts(row)[0]);
        }
        // The rows come in list order, which differs by case, so the names are sorted before
        // comparing. The totals caption ends up last because its bytes lie above ASCII.
        std::sort(chosen.begin(), chosen.end());
        EXPECT_EQ(chosen, (Texts{"bad.tif", "p2.tif", "合計"}));
        // A focus of -1 would turn into a huge index in the cast below, so the test stops here
        // first.
        ASSERT_GE(choosing.focus, 0);
        EXPECT_EQ(names[static_cast<size_t>(choosing.focus)], "p2.tif");
        EXPECT_EQ(frame.events, (Texts{c.report, "choice " + std::to_string(choosing.focus)}));
    }

    // Nothing chosen stays nothing chosen, and nobody is told of a choice.
    choosing.Choose({}, -1);
    frame.events.clear();
    model.OnColumnClick(2);
    EXPECT_TRUE(choosing.chosen.empty());
    EXPECT_EQ(frame.events, (Texts{"sorted 2 -1"}));
    EXPECT_EQ(choosing.holds, 4);
}

}  // namespace
