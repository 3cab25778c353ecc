/*
 * Runs the file list model against real folders of small TIFF files and checks the rows, count
 * blocks, totals, sorting, CSV, selection queries and drag-out results. A listing scans the
 * folder, reads each file page by page, reports to the frame after letting a pending event
 * through, and then tells the display its row count. The frame records those reports as text and
 * can ask for a cancel at a chosen point, so many tests compare event order. Rows and collected
 * pages belong to the current listing, so indexes and pointers taken earlier are of no use after
 * List() runs again.
 */
#include "shell/lists/file_list_model.h"

#include "core/tiff/tif_reader.h"
#include "core/util/dispatch_hook.h"
#include "platform/text.h"
#include "tests/shell/lists/file_list_test_support.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Texts = std::vector<std::string>;
using Pages = std::vector<TiffBuilder::Page>;

constexpr long kMarch5 = 1709600550;   // 2024-03-05 01:02:30 UTC: 10:02 in Tokyo
constexpr long kNewYear = 1704036600;  // 2023-12-31 15:30 UTC: 2024-01-01 00:30 in Tokyo

// The sizes are the sheet sizes in millimetres, width first. A page is mono unless the argument
// asks for colour.
TiffBuilder::Page A4(bool colour = false) {
    return PaperPage(210, 297, colour);
}
TiffBuilder::Page A5(bool colour = false) {
    return PaperPage(148, 210, colour);
}
TiffBuilder::Page B5(bool colour = false) {
    return PaperPage(182, 257, colour);
}
TiffBuilder::Page Square() {
    return PaperPage(100, 100);
}  // no form is 100 mm square

class FileListModelTest : public FileListFixture {
protected:
    // Five files: whole pages of summed forms; pages of a form without a column, of no form
    // and in colour; a TIFF without pages; a damaged file; an empty file.
    void WriteMixedFolder() {
        WriteFile("a4x2.tif", Pages{A4(), A4()}, 20 * 1024, kMarch5);
        WriteFile("mixed.tif", Pages{A4(), A5(true), Square(), B5(true)}, 40 * 1024, kNewYear);
        WriteFile("empty.tif", Pages{}, 1024, kMarch5);
        // The header is a valid little-endian one of version 42, but it puts the first page
        // directory at 0x0FFFFFF0, far past the end of the file. The read thus fails after the
        // header check, not in it. The length 8 is given because the text holds a zero byte.
        const std::string damaged = folder.Write("damaged.tif", std::string("II*\0\xF0\xFF\xFF\x0F", 8));
        // One byte over 1 KB shows that sizes are rounded up: 1025 bytes must read 2 KB.
        ASSERT_EQ(truncate(damaged.c_str(), 1025), 0);
        SetModified(damaged, kMarch5);
        SetModified(folder.Write("zero.tif", ""), kMarch5);
        folder.Write("notes.txt", "not a TIFF");
    }
};

TEST_F(FileListModelTest, RowsCountsAndTotalsOfAMixedFolder) {
    WriteMixedFolder();
    ASSERT_EQ(List(), 0);
    ASSERT_EQ(model.GetFileCount(), 5);
    EXPECT_EQ(model.RowCount(), 6) << "five files and the totals row";
    EXPECT_EQ(model.TotalsRow(), 5);
    EXPECT_TRUE(model.IsListed());
    struct Case {
        Texts texts;
        const char* why;
    };
    // Columns: 名前, サイズ, 更新日付, 頁数, A4, B5, その他.
    const Case cases[] = {
        {{"a4x2.tif", "20 KB", "2024/03/05 10:02", "2", "2", "", ""}, "two A4 pages"},
        {{"damaged.tif", "2 KB", "2024/03/05 10:02", "*", "", "", ""},
         "a damaged file keeps its row; 1025 bytes are 2 KB"},
        {{"empty.tif", "1 KB", "2024/03/05 10:02", "*", "", "", ""}, "a TIFF without pages keeps its row"},
        {{"mixed.tif", "40 KB", "2024/01/01 00:30", "4", "1", "1", "2"},
         "A5 has no column and the square page no form: both count in その他; local time"},
        {{"zero.tif", "0 KB", "2024/03/05 10:02", "*", "", "", ""}, "an empty file"},
        {{"合計", "", "", "6", "3", "1", "2"}, "the totals row"},
    };
    // Rows come in name order, not in the order the files were written. The totals add only the
    // readable files: 2 + 4 = 6 pages, and 2 + 1 = 3 of them A4.
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(cases[row].why);
        EXPECT_EQ(RowTexts(row), cases[row].texts);
    }
    // An index outside the list still gives one empty text for each of the seven columns.
    EXPECT_EQ(RowTexts(6), Texts(7, "")) << "past the totals row";
    EXPECT_EQ(RowTexts(-1), Texts(7, ""));
}

TEST_F(FileListModelTest, CountBlocksPerFormAndColour) {
    WriteMixedFolder();
    ASSERT_EQ(List(), 0);
    // 28 built-in forms: a group is 31 cells; A4 is ordinal 4, A5 5, B5 16; other 28,
    // unmatched 29, total 30; groups all, mono, colour.
    const int n = 31;
    // Row 3 is mixed.tif in name order. The path is checked first, so that a change of order shows
    // up here and not as a row of odd counts.
    const FileRow* mixed = model.RowAt(3);
    ASSERT_NE(mixed, nullptr);
    ASSERT_EQ(mixed->path, canonical + "/mixed.tif");
    struct Cell {
        int group;
        int cell;
        int expected;
        const char* why;
    };
    // A block is three groups of 31 cells, so the index is group * 31 + cell: colour B5 is 2 * 31
    // + 16 = 78. The unmatched page is also part of other, so adding both would count the square
    // page twice. Mono (A4 and the square) and colour (A5 and B5) make 2 + 2 = 4, the total of
    // group 0.
    const Cell cells[] = {
        {0, 4, 1, "A4"},
        {0, 5, 1, "A5 is counted on its own form"},
        {0, 16, 1, "B5"},
        {0, 28, 2, "other: A5 and the square page"},
        {0, 29, 1, "unmatched: the square page"},
        {0, 30, 4, "all pages"},
        {1, 4, 1, "mono A4"},
        {1, 30, 2, "mono pages"},
        {2, 5, 1, "colour A5"},
        {2, 16, 1, "colour B5"},
        {2, 28, 1, "colour other: A5"},
        {2, 30, 2, "colour pages"},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(mixed->counts[c.group * n + c.cell], c.expected);
    }
    const std::vector<int32_t>& totals = model.Totals();
    ASSERT_EQ(totals.size(), static_cast<size_t>(3 * n));
    EXPECT_EQ(totals[4], 3);
    EXPECT_EQ(totals[30], 6);
    // Two pages of a4x2.tif, and the A4 and the square page of mixed.tif.
    EXPECT_EQ(totals[n + 30], 4) << "mono pages of all files";
    EXPECT_EQ(totals[2 * n + 30], 2);
    // Every row has a block, failed reads included, and it is all zeros there.
    const FileRow* damaged = model.RowAt(1);
    ASSERT_NE(damaged, nullptr);
    // A negative page count is the read code itself, and the first page record carries the same
    // value. The block of zeros lets totals and cells be worked out without a special case for
    // such rows.
    EXPECT_LT(damaged->pages, 0);
    EXPECT_EQ(damaged->firstPage.squareFlagOrReadCode, damaged->pages);
    ASSERT_NE(damaged->counts, nullptr);
    for (int i = 0; i < 3 * n; ++i) {
        EXPECT_EQ(damaged->counts[i], 0);
    }
    EXPECT_EQ(model.RowAt(4)->pages, kTifErrRead) << "an empty file reads short";
    // No pages is not a read error: the value is 0, not negative. The list still shows * for it,
    // so the two cases can be told apart only by this field.
    EXPECT_EQ(model.RowAt(2)->pages, 0);
}

TEST_F(FileListModelTest, CountLayoutShowsKindsAndTheReadMark) {
    WriteMixedFolder();
    // The format takes effect with SetupColumns, so the two calls belong together.
    model.SetCountFormat(7);
    model.SetupColumns();
    ASSERT_EQ(List(), 0);
    // 名前 サイズ 更新日付 頁数(総数) 頁数(ﾓﾉｸﾛ) 頁数(ｶﾗｰ) A4×3 B5×3 その他×3
    EXPECT_EQ(RowTexts(3), (Texts{"mixed.tif", "40 KB", "2024/01/01 00:30", "4", "2", "2", "1", "1", "", "1",
                                  "", "1", "2", "1", "1"}));
    EXPECT_EQ(RowTexts(1), (Texts{"damaged.tif", "2 KB", "2024/03/05 10:02", "*", "", "", "", "", "", "", "",
                                  "", "", "", ""}))
        << "only the first kind's page-count column shows the mark";
    EXPECT_EQ(RowTexts(5), (Texts{"合計", "", "", "6", "4", "2", "3", "3", "", "1", "", "1", "2", "1", "1"}));
    // The folder is not listed again. Each row keeps the counts of all forms and groups, so a new
    // layout only picks other cells from them.
    model.SetColourSplit(1);
    model.SetupColumns();
    // After the page counts: A4(ﾓﾉｸﾛ) B5(ﾓﾉｸﾛ) その他(ﾓﾉｸﾛ) A4(ｶﾗｰ) B5(ｶﾗｰ) その他(ｶﾗｰ).
    EXPECT_EQ(RowTexts(3),
              (Texts{"mixed.tif", "40 KB", "2024/01/01 00:30", "4", "2", "2", "1", "", "1", "", "1", "1"}));
}

// The page window draws through libtiff, which opens a header of version 42 alone: a file of
// another version (a BigTIFF, or a classic file marked 0 or 43) is no good pages here. Its row
// is marked unreadable, it counts nowhere, the CSV says the same, and printing it gives no page.
TEST_F(FileListModelTest, FilesOfAnotherHeaderVersionAreUnreadableEverywhere) {
    // An ASSERT inside the lambda leaves only the lambda. If a file could not be written, the test
    // goes on, and the file count checked after the listing catches it.
    const auto versioned = [&](const char* name, uint16_t version) {
        TiffBuilder b;
        b.SetMagic(version);
        b.AddPage(A4());
        ASSERT_TRUE(b.WriteTo(folder.File(name)));
        SetModified(folder.File(name), kMarch5);
    };
    WriteFile("a4.tif", Pages{A4()}, 0, kMarch5);
    versioned("v0.tif", 0);
    versioned("v43.tif", 43);
    // A BigTIFF differs in more than its version number, as its offsets are 8 bytes wide, so it is
    // built whole and not by changing the mark.
    ASSERT_TRUE(TiffBuilder::WriteBytes(folder.File("big.tif"), TiffBuilder::BigTiff(A4())));
    SetModified(folder.File("big.tif"), kMarch5);
    ASSERT_EQ(List(), 0);
    ASSERT_EQ(model.GetFileCount(), 4);
    struct Case {
        const char* name;
        int pages;
        Texts counts;  // 頁数, A4, B5, その他
    };
    const Case cases[] = {
        {"a4.tif", 1, {"1", "1", "", ""}},
        {"big.tif", kTifErrVersion, {"*", "", "", ""}},
        {"v0.tif", kTifErrVersion, {"*", "", "", ""}},
        {"v43.tif", kTifErrVersion, {"*", "", "", ""}},
        {"合計", 0, {"1", "1", "", ""}},
    };
    for (int row = 0; row < 5; ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        const Texts texts = RowTexts(row);
        ASSERT_EQ(texts.size(), 7u);
        EXPECT_EQ(texts[0], c.name);
        EXPECT_EQ(Texts(texts.begin() + 3, texts.end()), c.counts);
        // The last line is the totals row, which stands for no file, so its page value in the
        // table is not compared.
        if (row < 4) {
            EXPECT_EQ(model.RowAt(row)->pages, c.pages);
        }
    }
    EXPECT_EQ(model.Totals()[30], 1) << "all pages: the A4 page alone";

    const std::string csv = home.File("list.csv");
    ASSERT_EQ(model.SaveCsv(csv.c_str()), 0);
    const std::string bytes = ReadFileBytes(csv);
    for (const char* name : {"big.tif", "v0.tif", "v43.tif"}) {
        SCOPED_TRACE(name);
        // The search includes the quotes around the name and the check below stops at the end of
        // that line. Without that limit, the marks of the next unreadable file could satisfy it.
        const size_t line = bytes.find(std::string("\"") + name + "\"");
        ASSERT_NE(line, std::string::npos) << bytes;
        EXPECT_NE(bytes.substr(line, bytes.find("\r\n", line) - line).find(",\"*\",\"\",\"\",\"\""),
                  std::string::npos)
            << bytes;
    }
    // The line break in front ties the match to the start of a line. The two empty fields after 合計
    // are size and date, and the two at the end are B5 and その他, which have no pages.
    EXPECT_NE(bytes.find("\r\n合計,,,\"1\",\"1\",,\r\n"), std::string::npos) << bytes;

    PtrArray* pages = nullptr;
    // The read code comes back as the result, so a caller can tell why there is nothing to print.
    // The good file is asked for last, which shows that the failures before it leave nothing
    // behind that stops a later call.
    EXPECT_EQ(model.GetSelectedPages({3}, &pages, &model.Forms()), kTifErrVersion)
        << "v43.tif prints nothing";
    EXPECT_EQ(model.GetSelectedPages({1}, &pages, &model.Forms()), kTifErrVersion)
        << "big.tif prints nothing";
    ASSERT_EQ(model.GetSelectedPages({0}, &pages, &model.Forms()), 0);
    EXPECT_EQ(pages->count, 1);
}

TEST_F(FileListModelTest, MessagesComeInTheirOrder) {
    WriteFile("b.tif", Pages{A4()}, 0, kMarch5);
    WriteFile("a.tif", Pages{A4()}, 0, kMarch5);
    ASSERT_EQ(List(), 0);
    // Steps count from 1 and come in name order, though b.tif was written first. The sort is
    // reported after the loading has ended, here as column 0 ascending.
    const Texts expected = {
        "status 12", "begin 2",   "step 1 " + canonical + "/a.tif", "step 2 " + canonical + "/b.tif",
        "end 2",     "sorted 0 1"};
    EXPECT_EQ(frame.ListEvents(), expected);
    // Every scanner step comes before the scan's end is announced.
    size_t lastScan = 0;
    // The scan reports are left out of the list compared above, so their place is checked here:
    // the last one must come before the status message.
    size_t status = 0;
    for (size_t i = 0; i < frame.events.size(); ++i) {
        if (frame.events[i].rfind("scan ", 0) == 0) {
            lastScan = i;
        }
        if (frame.events[i] == "status 12") {
            status = i;
        }
    }
    EXPECT_GT(status, lastScan);
    // Two files and the totals row.
    EXPECT_EQ(display.rows, 3);
    EXPECT_EQ(display.counts.front(), 0) << "the control forgets its rows first";
}

TEST_F(FileListModelTest, OnePendingEventIsLetThroughPerStep) {
    WriteFile("b.tif", Pages{A4()}, 0, kMarch5);
    WriteFile("a.tif", Pages{A4()}, 0, kMarch5);
    WriteFile("c.tif", Pages{A4()}, 0, kMarch5);
    // The hook stands in for the event loop: it notes each call among the frame's own events,
    // which makes the order of the two visible.
    SetDispatchPendingHook([this] {
        frame.events.push_back("dispatch");
        return 0;
    });
    const int rc = List();
    // The hook captures this test object, so it is taken out before the first ASSERT that could
    // leave the test. Otherwise it would stay set after the object is gone.
    SetDispatchPendingHook(nullptr);
    ASSERT_EQ(rc, 0);
    // Every report of the scan and of the loading follows exactly one dispatched event: a
    // cancel click gets through between any two files, and nothing else piles up.
    int dispatches = 0;
    int reports = 0;
    for (size_t i = 0; i < frame.events.size(); ++i) {
        // The files have one page each, so there are no pulses between pages, and each dispatch
        // must belong to a scan report or a file step. The neighbour check and the equal totals
        // together rule out a report without a dispatch and a dispatch without a report.
        const std::string& e = frame.events[i];
        if (e == "dispatch") {
            ++dispatches;
            ASSERT_LT(i + 1, frame.events.size());
            EXPECT_NE(frame.events[i + 1], "dispatch") << "two events let through in one step";
            continue;
        }
        if (e.rfind("scan ", 0) == 0 || e.rfind("step ", 0) == 0) {
            ++reports;
            ASSERT_GT(i, 0u);
            EXPECT_EQ(frame.events[i - 1], "dispatch") << e;
        }
    }
    EXPECT_EQ(dispatches, reports);
    // Three of the reports are the file steps, so more than three means that the scan reported as
    // well.
    EXPECT_GT(reports, 3) << "the scan's reports and one step per file";
}

TEST_F(FileListModelTest, AFolderWithoutTiffFilesHasNoRowsAtAll) {
    folder.Write("readme.txt", "x");
    ASSERT_EQ(List(), 0);
    // The loading begins and ends even with nothing to read, but no sort is reported.
    EXPECT_EQ(frame.ListEvents(), (Texts{"status 12", "begin 0", "end 0"}));
    EXPECT_EQ(model.RowCount(), 0) << "not even the totals row";
    EXPECT_EQ(display.rows, 0);
    EXPECT_TRUE(model.IsListed());
    EXPECT_EQ(RowTexts(0), Texts(7, ""));
}

TEST_F(FileListModelTest, CancelAfterFileKListsTheFilesReadSoFar) {
    for (int i = 1; i <= 5; ++i) {
        // File number i has i pages, so each stopping point gives a different page total. The
        // first three files make 1 + 2 + 3 = 6, which is 3 * 4 / 2.
        WriteFile("f" + std::to_string(i) + ".tif", Pages(static_cast<size_t>(i), A4()), 0, kMarch5);
    }
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        // The recorded events would otherwise pile up over the rounds, and the index used below
        // would point into an older listing.
        frame.events.clear();
        frame.cancelLoadingAt = k;
        ASSERT_EQ(List(), 0);
        // The step of file k is reported after the file was read, so a cancel at that step keeps
        // file k in the list.
        EXPECT_EQ(model.GetFileCount(), k);
        EXPECT_EQ(model.GetBuiltRowCount(), k);
        EXPECT_EQ(model.TotalPages(), k * (k + 1) / 2);
        EXPECT_EQ(RowTexts(k)[3], std::to_string(k * (k + 1) / 2)) << "totals of the files read";
        // Status and begin take the places 0 and 1, the k steps follow, and the end is next. For k
        // = 3 the steps are at 2 to 4 and the end is at 5.
        EXPECT_EQ(frame.ListEvents()[static_cast<size_t>(k) + 2], "end 5")
            << "the end still names every file";
        EXPECT_EQ(display.rows, k + 1);
    }
}

TEST_F(FileListModelTest, AListingStoppedFromOutsideEndsAfterTheFileInHand) {
    for (int i = 1; i <= 4; ++i) {
        WriteFile("f" + std::to_string(i) + ".tif", Pages{A4()}, 0, kMarch5);
    }
    // What the main view does when a new folder is chosen during a listing.
    bool loadingSeen = false;
    frame.display = nullptr;
    frame.cancelLoadingAt = -1;
    // This frame does not ask for the cancel through its return value. It calls StopListing from
    // inside a step, which is the other way a listing can end, and the base class still records
    // the step.
    struct Stop : RecordingFrame {
        CFileListModel* model = nullptr;
        bool* seen = nullptr;
        bool OnProgressStep(int index, const char* path) override {
            *seen = model->IsLoading();
            if (index == 2) {
                model->StopListing();
                // A listing that is running refuses a new folder, even an empty one, because its
                // rows are still being filled. StopListing alone does not lift this: the running
                // listing has to return first.
                EXPECT_EQ(model->SetFolder(nullptr), kFileListRefused)
                    << "no second listing inside the first";
            }
            return RecordingFrame::OnProgressStep(index, path);
        }
    } stop;
    stop.model = &model;
    stop.seen = &loadingSeen;
    model.SetFrame(&stop);
    ASSERT_EQ(List(), 0);
    EXPECT_TRUE(loadingSeen);
    EXPECT_FALSE(model.IsLoading());
    // The stop came during the step of the second file, which was already read, so it stays. Files
    // three and four are not read.
    EXPECT_EQ(model.GetFileCount(), 2);
}

// A cancel asked between the pages of a file (Escape or a close while a file of thousands of
// pages is read) stops the listing in that file: it is left out, the files read whole are
// listed, and the list knows it was stopped. Without a cancel every page boundary is still a
// pulse, each after one pending event was let through.
TEST_F(FileListModelTest, CancelBetweenPagesLeavesOutTheFileInHand) {
    WriteFile("f1.tif", Pages(3, A4()), 0, kMarch5);
    WriteFile("f2.tif", Pages(5, A4()), 0, kMarch5);
    WriteFile("f3.tif", Pages(2, A4()), 0, kMarch5);
    // The counter is raised before it is compared, so the first pulse is 1 and a stopAt of 0
    // matches none.
    struct Pulsing : RecordingFrame {
        int pulses = 0;
        int stopAt = 0;
        bool OnLoadingPulse() override {
            events.push_back("pulse");
            return ++pulses == stopAt;
        }
    } pulsing;
    pulsing.display = nullptr;
    model.SetFrame(&pulsing);
    struct Case {
        int stopAt;
        int files;
        int pages;
        bool stopped;
        const char* why;
    };
    // A file of n pages gives n - 1 pulses, one at each boundary between pages. Pulses 1 and 2
    // fall in the first file, 3 to 6 in the second and 7 in the third. Pulse 4 therefore stops
    // inside f2.tif and leaves the 3 pages of f1.tif, and pulse 7 leaves 3 + 5 = 8.
    const Case cases[] = {
        {0, 3, 10, false, "never stopped: 2 + 4 + 1 pulses"},
        {2, 0, 0, true, "stopped before the third page of the first file"},
        {4, 1, 3, true, "stopped in the second file: the first is listed"},
        {7, 2, 8, true, "stopped before the last page of the last file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        pulsing.events.clear();
        pulsing.pulses = 0;
        pulsing.stopAt = c.stopAt;
        int dispatched = 0;
        SetDispatchPendingHook([&] {
            pulsing.events.push_back("dispatch");
            ++dispatched;
            return 0;
        });
        const int rc = List();
        // The hook refers to variables of this loop round, so it is removed as soon as the listing
        // is back and before anything can leave the test.
        SetDispatchPendingHook(nullptr);
        ASSERT_EQ(rc, 0);
        // No pulse follows the one that asked for the stop, so the count ends exactly there.
        EXPECT_EQ(pulsing.pulses, c.stopAt == 0 ? 7 : c.stopAt);
        EXPECT_EQ(model.GetFileCount(), c.files);
        EXPECT_EQ(model.TotalPages(), c.pages);
        EXPECT_EQ(model.WasStopped(), c.stopped);
        EXPECT_TRUE(model.IsListed());
        for (size_t i = 0; i < pulsing.events.size(); ++i) {
            if (pulsing.events[i] == "pulse") {
                ASSERT_GT(i, 0u);
                EXPECT_EQ(pulsing.events[i - 1], "dispatch") << "an event let through before each pulse";
            }
        }
        // A step is reported only once a file is read whole, so the steps must match the listed
        // files and not the files that were begun.
        const auto steps = std::count_if(pulsing.events.begin(), pulsing.events.end(),
                                         [](const std::string& e) { return e.rfind("step ", 0) == 0; });
        EXPECT_EQ(steps, c.files) << "the file left out reports no step";
        EXPECT_EQ(std::count(pulsing.events.begin(), pulsing.events.end(), "end 3"), 1)
            << "the loading still ends";
    }
    // A cancel at a file's step or of the scan marks the list stopped as well; a new listing
    // clears the mark.
    model.SetFrame(&frame);
    // A stop at the step of the first file comes first. The step cancel is then switched off, so
    // that only the scan cancel can set the mark in the next listing, and the last listing runs
    // with neither.
    frame.cancelLoadingAt = 1;
    ASSERT_EQ(List(), 0);
    EXPECT_TRUE(model.WasStopped());
    frame.cancelLoadingAt = -1;
    frame.cancelScan = true;
    ASSERT_EQ(List(), 0);
    EXPECT_TRUE(model.WasStopped());
    frame.cancelScan = false;
    ASSERT_EQ(List(), 0);
    EXPECT_FALSE(model.WasStopped());
}

TEST_F(FileListModelTest, CancelledScanListsNothing) {
    WriteFile("a.tif", Pages{A4()}, 0, kMarch5);
    frame.cancelScan = true;
    ASSERT_EQ(List(), 0);
    // A cancelled scan ends the listing before any file is read, so the file found is not listed.
    // The folder still counts as listed, which means that IsListed does not say the list is
    // complete; WasStopped does.
    EXPECT_EQ(model.GetFileCount(), 0);
    EXPECT_EQ(model.RowCount(), 0);
    EXPECT_EQ(frame.ListEvents(), Texts{}) << "no status, no progress";
    EXPECT_TRUE(model.IsListed());
}

TEST_F(FileListModelTest, RefillNeverLeavesTheControlWithFreedRows) {
    // The display reads every cell whenever it is told a count and at each step of the
    // loading (as paints would); under the address sanitizer a freed row would be caught.
    for (int i = 0; i < 4; ++i) {
        WriteFile("f" + std::to_string(i) + ".tif", Pages{A4(), B5()}, 0, kMarch5);
    }
    ASSERT_EQ(List(), 0);
    ASSERT_EQ(display.rows, 5);
    // The second listing starts while the rows of the first are still shown. It stops after two
    // files, so the display is told 0 and then 3, two files and the totals row.
    frame.cancelLoadingAt = 2;
    display.counts.clear();
    ASSERT_EQ(List(), 0);
    EXPECT_EQ(display.counts, (std::vector<int>{0, 3})) << "told 0 before the old rows went";
    frame.cancelLoadingAt = -1;
    display.counts.clear();
    // An empty folder record is accepted and clears the list. The display hears 0 once and no
    // second count, as there are no rows to show afterwards.
    FolderRecord none;
    EXPECT_EQ(model.SetFolder(&none), 0);
    EXPECT_EQ(display.counts, (std::vector<int>{0}));
    EXPECT_EQ(model.GetFileCount(), 0);
}

TEST_F(FileListModelTest, RootAsksFirstAndABadPathIsRefused) {
    // The answer must be queued before the listing, because the question is asked inside the call.
    prompts.QueueAnswer(kAnswerNo);
    EXPECT_EQ(List("/"), kFileListRefused);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "/ を展開しますか？");
    // One flags value holds both the buttons and the icon, so each is compared through its own
    // mask.
    EXPECT_EQ(prompts.Calls()[0].flags & kPromptButtonMask, kPromptYesNo);
    // After a No the model has not taken the folder over: both path and rows stay empty.
    EXPECT_EQ(model.FolderPath(), "");
    EXPECT_EQ(model.GetFileCount(), 0);

    prompts.Clear();
    // 5001 characters are more than the 4096 a Linux path may have. The recorded prompts were
    // cleared before, so the one counted here belongs to this call.
    EXPECT_EQ(List("/" + std::string(5000, 'x')), kFileListBadPath);
    ASSERT_EQ(prompts.Calls().size(), 1u);
    EXPECT_EQ(prompts.Calls()[0].text, "パス名が長すぎるか、パス名の取得がエラーです。");
    EXPECT_EQ(prompts.Calls()[0].flags & kPromptIconMask, kPromptIconStop);
}

TEST_F(FileListModelTest, AFileWhosePathIsTooLongIsNeverCut) {
    // A folder path near the limit with a long file name: the joined path does not fit.
    std::string deep = canonical;
    // Each part is 200 characters long, below the usual limit of 255 for one name. The loop ends
    // at 3900 or more, so a slash and the 254-character file name bring the path to at least 4155,
    // past the limit of 4096, while the folder with short.tif still fits.
    while (deep.size() < 3900) {
        deep += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    const std::string name = std::string(250, 'n') + ".tif";
    // Written through a relative path, as no absolute one fits.
    ASSERT_EQ(chdir(deep.c_str()), 0);
    ASSERT_TRUE(WriteTiffPages(name, Pages{A4()}));
    ASSERT_TRUE(WriteTiffPages("short.tif", Pages{A4()}));
    // The working directory is process-wide, so it is moved out of the deep folder before the
    // listing, which has to work from the absolute path alone.
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_EQ(List(deep), 0);
    // The directory listing cannot describe the long one; the other is listed whole.
    ASSERT_EQ(model.GetFileCount(), 1);
    // Only the short file may appear. A row with a shortened path would name a file that does not
    // exist, or a different one.
    EXPECT_EQ(model.RowAt(0)->path, deep + "/short.tif");
    EXPECT_EQ(RowTexts(0)[3], "1");
}

TEST_F(FileListModelTest, LargeFilesKeepTheirWholeSize) {
    // A sparse file of 4 GiB + 10 bytes: its low 32 bits say 10.
    const std::string big = WriteFile("big.tif", Pages{A4()}, 0, kMarch5);
    // Extending the file writes no data, so the 4 GiB take hardly any disk space. The size is
    // 4,194,304 KB and 10 bytes, and rounding up gives the 4,194,305 KB shown.
    ASSERT_EQ(truncate(big.c_str(), (int64_t{1} << 32) + 10), 0);
    WriteFile("small.tif", Pages{A4()}, 100, kMarch5);
    ASSERT_EQ(List(), 0);
    EXPECT_EQ(RowTexts(0)[1], "4,194,305 KB");
    model.SetSortState(1, 1);
    model.Resort(kResortKept);
    // If only the low 32 bits were compared, big.tif would count as 10 bytes and come before the
    // 100 bytes of small.tif. Both directions are checked, so an order that merely stayed as it
    // was cannot pass.
    EXPECT_EQ(Names(), (Texts{"small.tif", "big.tif"}));
    model.SetSortState(1, -1);
    model.Resort(kResortKept);
    EXPECT_EQ(Names(), (Texts{"big.tif", "small.tif"}));
}

TEST_F(FileListModelTest, FolderColumnShowsTheSubfolder) {
    folder.MakeFolder("sub/deeper");
    WriteFile("top.tif", Pages{A4()}, 0, kMarch5);
    WriteFile("sub/in.tif", Pages{B5()}, 0, kMarch5);
    WriteFile("sub/deeper/low.tif", Pages{A4(), A4()}, 0, kMarch5);
    // The first option turns the subfolders and their column on. The last one adds the files lying
    // directly in the folder, which appear under [.].
    model.ApplySubfolderOptions(SubDirOptions{1, 0, 0, 1});
    ASSERT_EQ(List(), 0);
    ASSERT_EQ(model.GetFileCount(), 3);
    // Folder first, whichever of the two columns sorts.
    EXPECT_EQ(RowTexts(0)[0], "[.]");
    EXPECT_EQ(RowTexts(0)[1], "top.tif");
    EXPECT_EQ(RowTexts(1)[0], "sub");
    EXPECT_EQ(RowTexts(2)[0], "sub/deeper");
    EXPECT_EQ(RowTexts(3)[0], "合計");
    EXPECT_EQ(RowTexts(3)[1], "") << "the name column of the totals row stays empty";
    // The folder column moves every later column one place to the right, so the page count is at 4
    // and not at 3.
    EXPECT_EQ(RowTexts(3)[4], "4");
    CItemList* all = nullptr;
    ASSERT_EQ(model.GetAllPagesList(&all), 0);
    // One page each from top.tif and in.tif and two from low.tif. The list holds one item for each
    // page, not for each file.
    EXPECT_EQ(all->Count(), 4);
    EXPECT_EQ(model.AllPageTotal(), 4);
}

TEST_F(FileListModelTest, EveryFileOfTheTiffTypeIsListedWhateverItsExtensionsSpelling) {
    folder.MakeFolder("folder.tiff");
    folder.MakeFolder("sub");
    struct Case {
        const char* name;
        bool listed;
        const char* why;
    };
    const Case cases[] = {
        {"NOTE.TIF", true, "upper case"},
        {"scan.tiff", true, "the four-letter extension, as Linux scanners write it"},
        {"Mixed.TiFf", true, "any case"},
        {"sub/deep.tiff", true, "in a subfolder (folder-column mode)"},
        {"scan.tif.bak", false, "only the last extension counts"},
        {"scan.tiffx", false, "no longer extensions"},
        {"photo.jpg", false, "another type"},
        {"tif", false, "no extension"},
    };
    // Every file gets real TIFF content, photo.jpg included, so only the name can decide whether
    // it is listed.
    for (const Case& c : cases) WriteFile(c.name, Pages{A4()}, 0, kMarch5);
    for (bool subfolders : {false, true}) {
        SCOPED_TRACE(subfolders ? "folder-column mode" : "the folder's own files");
        model.ApplySubfolderOptions(SubDirOptions{subfolders ? 1 : 0, 0, 0, 1});
        ASSERT_EQ(List(), 0);
        Texts expected;
        for (const Case& c : cases) {
            const std::string name = c.name;
            const bool inSub = name.find('/') != std::string::npos;
            // For a name without a slash, find gives npos, and adding 1 wraps it to 0, so substr
            // returns the whole name. For sub/deep.tiff it returns deep.tiff, which is what the
            // name column shows.
            if (c.listed && (subfolders || !inSub)) expected.push_back(name.substr(name.find('/') + 1));
        }
        Texts names = Names();
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        // Each file has one page, so the page total equals the number of files only if all of them
        // were opened and read.
        EXPECT_EQ(model.TotalPages(), static_cast<int>(expected.size())) << "every listed file is read";
    }
}

// A name written by Windows in Shift-JIS: the cells and the CSV show it decoded, while the row
// keeps the bytes that open the file.
TEST_F(FileListModelTest, AShiftJisNameShowsDecodedAndItsPathKeepsTheBytes) {
    const std::string sjis = "report_\x93\xFA.tif";  // "report_日.tif"
    // This byte cannot be decoded, so the cell shows U+FFFD, the bytes EF BF BD in UTF-8, in its
    // place.
    const std::string neither = "bad_\xFF.tif";      // no Shift-JIS either
    WriteFile(sjis, Pages{A4(), A4()}, 0, kMarch5);
    WriteFile(neither, Pages{A4()}, 0, kMarch5);
    folder.MakeFolder("\x8C\x8E");  // "月"
    WriteFile("\x8C\x8E/in.tif", Pages{A4()}, 0, kMarch5);
    ASSERT_EQ(List(), 0);
    ASSERT_EQ(model.GetFileCount(), 2);
    Texts names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Texts{"bad_\xEF\xBF\xBD.tif", "report_\xE6\x97\xA5.tif"}))
        << "decoded, or a visible replacement: never an empty cell";
    for (int row = 0; row < 2; ++row) {
        std::string path;
        ASSERT_EQ(model.GetItemPath(row, path), 0);
        // The decoded cell tells which of the two files is in this row, so the test does not
        // depend on how such names sort.
        const bool isSjis = RowTexts(row)[0].rfind("report_", 0) == 0;
        EXPECT_EQ(path, canonical + "/" + (isSjis ? sjis : neither)) << "the path that opens the file";
        ASSERT_NE(model.RowAt(row), nullptr);
        // The first page record must carry the raw bytes as well, because the decoded name would
        // not open the file.
        EXPECT_STREQ(model.RowAt(row)->firstPage.path, path.c_str());
        if (isSjis) {
            EXPECT_EQ(RowTexts(row)[3], "2") << "the file was read through its own bytes";
        }
    }

    const std::string out = home.File("names.csv");
    ASSERT_EQ(model.SaveCsv(out.c_str()), 0);
    const std::string csv = ReadFileBytes(out);
    EXPECT_NE(csv.find("\"report_\xE6\x97\xA5.tif\""), std::string::npos) << csv;
    EXPECT_TRUE(Utf8IsValid(csv)) << "the CSV is UTF-8 throughout";

    // The folder column decodes a subfolder's name alike.
    model.ApplySubfolderOptions(SubDirOptions{1, 0, 0, 0});
    // With the last option at 0 the two files in the folder itself are left out, and only the one
    // in the subfolder remains.
    ASSERT_EQ(List(), 0);
    ASSERT_EQ(model.GetFileCount(), 1);
    EXPECT_EQ(RowTexts(0)[0], "\xE6\x9C\x88");
    std::string path;
    ASSERT_EQ(model.GetItemPath(0, path), 0);
    EXPECT_EQ(path, canonical + "/\x8C\x8E/in.tif");
}

TEST_F(FileListModelTest, SelectionQueriesAndMoves) {
    WriteFile("a.tif", Pages{A4()}, 0, kMarch5);
    WriteFile("b.tif", Pages{A4(), B5()}, 0, kMarch5);
    WriteFile("c.tif", Pages{A4()}, 0, kMarch5);
    ASSERT_EQ(List(), 0);
    struct Case {
        int kind;
        int selected;
        int expected;
    };
    // There are three files, in rows 0 to 2. Kinds 0 and 2 refuse the first row, kind 1 refuses
    // the last file although the totals row lies below it, and kind 9 asks only that something is
    // selected. The unknown kind 5 is refused.
    const Case cases[] = {{0, 0, 0}, {0, 2, 1}, {1, 1, 1}, {1, 2, 0},  {2, 0, 0},
                          {2, 1, 1}, {3, 0, 1}, {9, 0, 1}, {9, -9, 0}, {5, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.selected));
        EXPECT_EQ(model.CanMoveSelection(c.kind, c.selected), c.expected);
    }
    EXPECT_EQ(model.SelectedFileCount({0, 2, 3}), 2) << "the totals row is not counted";
    EXPECT_EQ(model.SelectedFileCount({}), 0);
    EXPECT_EQ(model.IsFileSelection(2), 1);
    EXPECT_EQ(model.IsFileSelection(3), 0) << "the totals row first";
    EXPECT_EQ(model.IsFileSelection(-9), 0) << "nothing selected";
    // The first argument is the direction, 1 for down and -1 for up. From row 1 the next file is
    // 2; from row 2 the next row would be 3, the totals row, so there is no target.
    EXPECT_EQ(model.MoveTarget(1, 1), 2);
    EXPECT_EQ(model.MoveTarget(1, 2), -1) << "the totals row is no file";
    EXPECT_EQ(model.MoveToEndTarget(-1, 2), 0);
    EXPECT_EQ(model.MoveToEndTarget(1, 0), 2);
    EXPECT_EQ(model.MoveToEndTarget(1, -9), -1) << "nothing selected";

    PtrArray* firstPages = nullptr;
    // A selection without a file gives 1 and not 0, so a caller can tell nothing to do from
    // success.
    EXPECT_EQ(model.GetSelectedFirstPages({3}, &firstPages), 1) << "the totals row alone";
    ASSERT_EQ(model.GetSelectedFirstPages({0, 2, 3}, &firstPages), 0);
    ASSERT_EQ(firstPages->count, 2);
    // The collected pages keep the order of the selection: rows 0 and 2 give a.tif and c.tif, and
    // the totals row adds none.
    EXPECT_STREQ(static_cast<PageRecord*>(firstPages->items[1])->path, (canonical + "/c.tif").c_str());
    EXPECT_EQ(model.AllCollectedFilesExist(), 0);
    PtrArray* pages = nullptr;
    ASSERT_EQ(model.GetSelectedPages({1}, &pages, &model.Forms()), 0);
    ASSERT_EQ(pages->count, 2);
    // The page records point to their paper form, here taken from the model's own form table that
    // was passed in. The second page of b.tif is the B5 one.
    ASSERT_NE(static_cast<PageRecord*>(pages->items[1])->paperForm, nullptr);
    EXPECT_STREQ(static_cast<PageRecord*>(pages->items[1])->paperForm->name, "B5");
}

TEST_F(FileListModelTest, DragOutReportsEachFileThatIsGone) {
    WriteFile("a.tif", Pages{A4()}, 0, kMarch5);
    WriteFile("b.tif", Pages{A4()}, 0, kMarch5);
    WriteFile("c.tif", Pages{A4()}, 0, kMarch5);
    ASSERT_EQ(List(), 0);
    PtrArray* dragged = nullptr;
    // AfterDragOut looks at the files collected by this call, so the collection has to come before
    // the drag.
    ASSERT_EQ(model.GetSelectedFirstPages({0, 1, 2}, &dragged), 0);
    frame.events.clear();
    // Moved elsewhere by the drop target: two of the three are gone.
    ASSERT_EQ(unlink(folder.File("a.tif").c_str()), 0);
    ASSERT_EQ(unlink(folder.File("c.tif").c_str()), 0);
    // Two files are already gone at this point, yet a copy reports none: after a copy the files
    // are not looked at.
    EXPECT_EQ(model.AfterDragOut(kDropCopy), 0) << "a copy leaves the files";
    EXPECT_EQ(model.AfterDragOut(kDropMove), 2);
    // There is one report for each missing file, both from the move. The copy before it added
    // none.
    EXPECT_EQ(frame.events, (Texts{"files changed", "files changed"}));
    EXPECT_EQ(model.AllCollectedFilesExist(), -1);

    // The frame lists the folder again at each report, which frees the rows the dragged
    // pages pointed into; the count was taken before.
    ASSERT_EQ(model.GetSelectedFirstPages({0}, &dragged), 0);
    ASSERT_EQ(unlink(folder.File("b.tif").c_str()), 0);
    frame.onFilesChanged = [this] { List(); };
    // The file also counts as gone when the drop reports no action, since some targets move a file
    // themselves. The report lists the now empty folder again from inside this call, and the
    // result is still 1.
    EXPECT_EQ(model.AfterDragOut(kDropNone), 1);
    EXPECT_EQ(model.GetFileCount(), 0);
    EXPECT_EQ(model.AllCollectedFilesExist(), 0) << "nothing collected survives a new listing";
}

}  // namespace
