/*
 * Checks how the zoom, scroll alignment and rotation of each page shown are kept between sessions.
 * An index file holds one line per remembered file, or per folder in by-name mode, and its last
 * field is a key that names the page file with one line per page. The first tests cover the text
 * of single lines; the others run whole sessions in the order Load, Select, Update, Write, on a
 * temporary program folder. A second CViewStore object stands for the next session, so what it
 * knows has to come from disk. The remaining tests cover damaged files, a failed save and a store
 * that is switched off.
 */
#include "display/page/view_store.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tiff/page_record.h"
#include "display/page/zoom_math.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/utf16_bytes.h"

namespace {

// The lines of a file without their CR LF ends.
std::vector<std::string> LinesOf(const std::string& path) {
    std::vector<std::string> lines;
    const std::string bytes = ReadFileBytes(path);
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t eol = bytes.find("\r\n", pos);
        EXPECT_NE(eol, std::string::npos) << "every line ends with CR LF";
        // EXPECT_NE does not stop the function, so this break is needed: npos + 2 wraps to 1 and
        // the loop would go on from there.
        if (eol == std::string::npos) break;
        lines.push_back(bytes.substr(pos, eol - pos));
        pos = eol + 2;
    }
    return lines;
}

// Pages of one file as a page list holds them: the file's path, numbers from 0.
struct File {
    // The records borrow this string's buffer through c_str(), so path must stay unchanged while
    // they are in use.
    std::string path;
    std::vector<PageRecord> records;
    std::vector<PageRecord*> pointers;
    File(std::string p, int pages) : path(std::move(p)), records(size_t(pages)) {
        for (int i = 0; i < pages; ++i) {
            records[size_t(i)].path = path.c_str();
            records[size_t(i)].pageNumber = i;
            records[size_t(i)].pageIndex = i;
        }
        // Taken after records has its full size, since growing the vector would leave these
        // pointers behind.
        for (PageRecord& r : records) pointers.push_back(&r);
    }
};

PageViewState ZoomedTo(int code, float factor) {
    PageViewState s;
    s.zoom.zoomSet = 1;
    s.zoom.zoomCode = code;
    s.zoom.zoomFactor = factor;
    return s;
}

class ViewStoreTest : public ProgramFolderTest {
protected:
    // The mode has to be set here because a newly built store is off, as
    // StoreOffReadsAndWritesNothing shows.
    CViewStore NewStore() {
        CViewStore store(home.path());
        store.SetMode(kViewStoreOn);
        return store;
    }
};

// The two names are written in quotes with inner quotes doubled, while the numbers and the key
// stand bare. That is what lets a path with a comma or a quote come back as one field.
TEST(ViewStoreLines, IndexLineRoundTripKeepsCommasAndQuotes) {
    ViewIndexEntry e;
    e.file = "/scans/2024,March/\"big\" file.tif";
    e.pageName = e.file;
    e.pageNumber = 3;
    e.byName = 0;
    e.key = "20240301_101010";
    const std::string line = ViewIndexLine(e);
    EXPECT_EQ(line,
              "\"/scans/2024,March/\"\"big\"\" file.tif\",\"/scans/2024,March/\"\"big\"\" file.tif\",3,0,"
              "20240301_101010");
    ViewIndexEntry back;
    ASSERT_TRUE(ParseViewIndexLine(line, &back));
    EXPECT_EQ(back.file, e.file);
    EXPECT_EQ(back.pageName, e.pageName);
    EXPECT_EQ(back.pageNumber, 3);
    EXPECT_EQ(back.key, e.key);
    EXPECT_FALSE(ParseViewIndexLine("\"/a.tif\",\"/a.tif\",1,0", &back)) << "four fields";
    EXPECT_FALSE(ParseViewIndexLine("/a,b.tif,\"/a.tif\",1,0,k", &back)) << "an unquoted comma makes six";
}

// A page line has ten fields: the valid flag, name, page number, rotation, zoom code and factor,
// then mode and ratio for the horizontal and the vertical axis.
TEST(ViewStoreLines, PageLineRoundTrip) {
    PageViewRecord r;
    r.valid = 1;
    r.name = "/x/a,b.tif";
    r.pageNumber = 2;
    r.rotation = 270;
    r.zoom.zoomCode = kZoomFactor;
    // This factor and the ratios below are exact in binary and within six decimals, so the values
    // read back can be compared with EXPECT_EQ.
    r.zoom.zoomFactor = 1.25f;
    r.scroll.hMode = 3;
    r.scroll.hRatio = 0.125f;
    r.scroll.vMode = 2;
    r.scroll.vRatio = 0.5f;
    const std::string line = ViewPageLine(r);
    EXPECT_EQ(line, "1,\"/x/a,b.tif\",2,270,5,1.250000,3,0.125000,2,0.500000");
    PageViewRecord back;
    ASSERT_EQ(ParseViewPageLine(line, &back), 0);
    EXPECT_EQ(back.name, r.name);
    EXPECT_EQ(back.pageNumber, 2);
    EXPECT_EQ(back.rotation, 270);
    EXPECT_EQ(back.zoom.zoomCode, kZoomFactor);
    EXPECT_EQ(back.zoom.zoomFactor, 1.25f);
    EXPECT_EQ(back.scroll.hMode, 3);
    EXPECT_EQ(back.scroll.hRatio, 0.125f);
    EXPECT_EQ(back.scroll.vMode, 2);
    EXPECT_EQ(back.scroll.vRatio, 0.5f);
}

// The parser has three answers: -1 for a wrong number of fields, 1 for a field whose value is not
// a known one, and 0 for a line that is taken. A factor out of range does not refuse the line; it
// is bounded and the result is still 0.
TEST(ViewStoreLines, DamagedPageLines) {
    PageViewRecord r;
    EXPECT_EQ(ParseViewPageLine("1,\"/a.tif\",0,0,5,1.0,0,0.0,0", &r), -1) << "nine fields";
    EXPECT_EQ(ParseViewPageLine("1,\"/a.tif\",0,0,77,1.0,0,0.0,0,0.0", &r), 1) << "no such zoom code";
    EXPECT_EQ(ParseViewPageLine("1,\"/a.tif\",0,45,5,1.0,0,0.0,0,0.0", &r), 1) << "no such rotation";
    EXPECT_EQ(ParseViewPageLine("1,\"/a.tif\",0,0,5,1.0,9,0.0,0,0.0", &r), 1) << "no such alignment";
    ASSERT_EQ(ParseViewPageLine("1,\"/a.tif\",0,0,5,900.0,0,0.0,0,0.0", &r), 0);
    EXPECT_EQ(r.zoom.zoomFactor, 900.0f) << "a stored factor above the stops is one the window was given";
    ASSERT_EQ(ParseViewPageLine("1,\"/a.tif\",0,0,5,-2.0,0,0.0,0,0.0", &r), 0);
    EXPECT_EQ(r.zoom.zoomFactor, kZoomFactorMin) << "no window gives a negative factor: the least one";
}

TEST_F(ViewStoreTest, FirstSaveAppendsOneIndexLineAndWritesThePageFile) {
    File f(home.File("scan.tif"), 3);
    CViewStore store = NewStore();
    // No index exists yet, so there is no entry. The result is no reason to stop: the same store
    // goes on to Select, Update and Write.
    EXPECT_EQ(store.Load(f.path), kViewStoreNoEntry);
    EXPECT_TRUE(store.IsNewFile());
    PageViewState state = ZoomedTo(kZoomFitWidth, 0.4f);
    store.Select(f.records[0], false, &state);
    // Moving on to another page keeps the record of the page left, so page 0 is later written with
    // fit width and 0.4.
    store.Select(f.records[1], false, &state);
    state.zoom.zoomCode = 1200;
    state.zoom.zoomFactor = 2.0f;
    // Update applies to the page selected last, here page 1; the line of page 0 stays as it was.
    store.Update(state);
    ASSERT_EQ(store.Write(f.path), 0);

    const std::vector<std::string> index = LinesOf(store.IndexPath());
    ASSERT_EQ(index.size(), 1u);
    const std::string key = store.StoredKey();
    // The key differs from run to run, so its length is checked, 8 + 1 + 6 characters, and the
    // expected lines are built from the key the store reports.
    ASSERT_EQ(key.size(), 15u) << "YYYYMMDD_hhmmss";
    // The number 1 is the page selected last, which is where FindRememberedPage leads on
    // reopening.
    EXPECT_EQ(index[0], "\"" + f.path + "\",\"" + f.path + "\",1,0," + key);
    // The second argument is the by-name flag of the index line. It ends the file's name, as in
    // 20000101_000000_0.csv.
    const std::vector<std::string> pages = LinesOf(store.PageFilePath(key, 0));
    ASSERT_EQ(pages.size(), 2u) << "one line per page shown";
    EXPECT_EQ(pages[0], "1,\"" + f.path + "\",0,0,1,0.400000,0,0.000000,0,0.000000");
    EXPECT_EQ(pages[1], "1,\"" + f.path + "\",1,0,1200,2.000000,0,0.000000,0,0.000000");
}

TEST_F(ViewStoreTest, ReopenRestoresEachPageAndFindsTheLastShown) {
    File f(home.File("a,b \"c\".tif"), 3);  // a comma and quotes in the path
    {
        // The block ends this store before the next one is made, so the second session can only
        // know what Write put on disk.
        CViewStore store = NewStore();
        store.Load(f.path);
        PageViewState state = ZoomedTo(kZoomFitHeight, 0.3f);
        store.Select(f.records[2], false, &state);
        state.zoom.zoomCode = 1400;
        state.zoom.zoomFactor = 4.0f;
        state.scroll.hMode = kAlignRatio;
        state.scroll.hRatio = 0.25f;
        state.scroll.vMode = kAlignEnd;
        store.Update(state);
        ASSERT_EQ(store.Write(f.path), 0);
    }
    CViewStore store = NewStore();
    // This works before Load, straight from the index, and gives a position in the array of page
    // pointers.
    EXPECT_EQ(store.FindRememberedPage(f.path, f.pointers.data(), 3), 2);
    ASSERT_EQ(store.Load(f.path), 0);
    EXPECT_FALSE(store.IsNewFile());
    // The window's own zoom goes in, and Select overwrites it because page 2 has a record.
    PageViewState state = ZoomedTo(kZoomFitHeight, 0.3f);
    store.Select(f.records[2], false, &state);
    EXPECT_EQ(state.zoom.zoomCode, 1400);
    EXPECT_EQ(state.zoom.zoomFactor, 4.0f);
    EXPECT_EQ(state.scroll.hMode, kAlignRatio);
    EXPECT_EQ(state.scroll.hRatio, 0.25f);
    EXPECT_EQ(state.scroll.vMode, kAlignEnd);
    PageViewState other = ZoomedTo(kZoomFitHeight, 0.3f);
    store.Select(f.records[0], false, &other);
    EXPECT_EQ(other.zoom.zoomCode, kZoomFitHeight) << "a page not remembered keeps the window's zoom";
}

TEST_F(ViewStoreTest, CloseWithoutChangesRenamesThePageFile) {
    File f(home.File("same.tif"), 2);
    const std::string folder = home.MakeFolder(kViewStoreFolder);
    // The index and page file are written by hand with a key from the year 2000, so a key made by
    // this run cannot equal it and a changed name can be seen.
    home.Write(std::string(kViewStoreFolder) + "/" + kViewIndexFile,
               "\"" + f.path + "\",\"" + f.path + "\",0,0,20000101_000000\r\n");
    const std::string pageLine = "1,\"" + f.path + "\",0,0,1050,0.500000,0,0.000000,0,0.000000";
    home.Write(std::string(kViewStoreFolder) + "/20000101_000000_0.csv", pageLine + "\r\n");

    CViewStore store = NewStore();
    ASSERT_EQ(store.Load(f.path), 0);
    PageViewState state = ZoomedTo(kZoomFitHeight, 0.3f);
    store.Select(f.records[0], false, &state);
    // Showing a remembered page is no change, even though the state passed in differs from the
    // stored 1050 and 0.5: the record wins.
    EXPECT_EQ(store.ChangeCount(), 0);
    ASSERT_EQ(store.Write(f.path), 0);
    EXPECT_NE(store.StoredKey(), "20000101_000000");
    EXPECT_FALSE(PathExists(folder + "/20000101_000000_0.csv"));
    // The whole line is compared, so the contents must survive under the new key exactly as they
    // were.
    EXPECT_EQ(LinesOf(store.PageFilePath(store.StoredKey(), 0)), std::vector<std::string>{pageLine});
    EXPECT_EQ(LinesOf(store.IndexPath()).size(), 1u) << "the file's old line is replaced";
}

// An index and a page file that an editor saved as UTF-16 ("Unicode"), one with an odd byte
// at the end and one with a NUL character: each line is read as its text, and the page comes
// back as it was shown.
TEST_F(ViewStoreTest, FilesSavedAsUtf16WithAFlawKeepTheirLines) {
    File f(home.File("\xE8\xB3\x87\xE6\x96\x99.tif"), 2);  // 資料.tif
    // Each char of the folder's path is widened to one UTF-16 unit, which is right only for an
    // ASCII path. The file name is therefore spelled out in both encodings.
    const std::u16string path =
        u"\"" + std::u16string(home.path().begin(), home.path().end()) + u"/\u8CC7\u6599.tif\"";
    home.MakeFolder(kViewStoreFolder);
    // The byte added after the conversion makes the length odd, so the last UTF-16 unit is
    // incomplete.
    home.Write(std::string(kViewStoreFolder) + "/" + kViewIndexFile,
               Utf16Bytes(path + u"," + path + u",1,0,20000101_000000\r\n", true) + "\x01");
    // The NUL is a full UTF-16 unit after the last line end, so it must neither spoil the line
    // before it nor count as a damaged page line.
    home.Write(
        std::string(kViewStoreFolder) + "/20000101_000000_0.csv",
        Utf16Bytes(u"1," + path + u",1,0,1050,0.500000,0,0.000000,0,0.000000\r\n" + std::u16string(1, u'\0'),
                   false));

    CViewStore store = NewStore();
    EXPECT_EQ(store.FindRememberedPage(f.path, f.pointers.data(), 2), 1);
    ASSERT_EQ(store.Load(f.path), 0);
    EXPECT_FALSE(store.IsNewFile());
    PageViewState state = ZoomedTo(kZoomFitHeight, 0.3f);
    store.Select(f.records[1], false, &state);
    EXPECT_EQ(state.zoom.zoomCode, 1050);
    EXPECT_EQ(state.zoom.zoomFactor, 0.5f);
}

TEST_F(ViewStoreTest, ATurnIsSavedEvenWithoutAZoomChange) {
    File f(home.File("turn.tif"), 1);
    {
        // The first session leaves a record with no turn, so that the second has something to
        // change.
        CViewStore store = NewStore();
        store.Load(f.path);
        PageViewState state;
        store.Select(f.records[0], false, &state);
        ASSERT_EQ(store.Write(f.path), 0);
    }
    {
        CViewStore store = NewStore();
        store.Load(f.path);
        PageViewState state;
        store.Select(f.records[0], false, &state);
        // The turn goes to the current page, so a page must be selected first. No Update follows:
        // the turn alone has to make Write save the record.
        store.SetCurrentRotation(90);
        ASSERT_EQ(store.Write(f.path), 0);
    }
    CViewStore store = NewStore();
    store.Load(f.path);
    // One record and not two: the turned page replaces its earlier line.
    ASSERT_EQ(store.Records().size(), 1u);
    EXPECT_EQ(store.Records()[0].rotation, 90);
}

TEST_F(ViewStoreTest, ByNameModeSharesOneLinePerFolder) {
    File a(home.File("a.tif"), 1);
    File b(home.File("b.tif"), 1);
    CViewStore store = NewStore();
    // Set before Load, because by-name mode looks for the folder's line rather than the file's.
    store.SetMatchByName();
    store.Load(a.path);  // the whole-file window opens over the folder's files
    PageViewState state = ZoomedTo(kZoomFitWidth, 0.5f);
    store.Select(a.records[0], false, &state);
    state.zoom.zoomCode = 1050;
    store.Update(state);
    // Both files have a page number 0, so only the path can keep this record apart from the one
    // for a.tif.
    store.Select(b.records[0], false, &state);
    ASSERT_EQ(store.Write(a.path), 0);

    const std::vector<std::string> index = LinesOf(store.IndexPath());
    ASSERT_EQ(index.size(), 1u);
    // The first field is the folder although Load and Write were given a.tif. The second is the
    // file shown last, and the 1 before the key marks by-name mode.
    EXPECT_EQ(index[0], "\"" + home.path() + "\",\"" + b.path + "\",0,1," + store.StoredKey());
    const std::vector<std::string> pages = LinesOf(store.PageFilePath(store.StoredKey(), 1));
    ASSERT_EQ(pages.size(), 2u) << "the two files are told apart by their paths";
    EXPECT_NE(pages[0].find(a.path), std::string::npos);
    EXPECT_NE(pages[1].find(b.path), std::string::npos);

    CViewStore again = NewStore();
    again.SetMatchByName();
    PageRecord* both[] = {&a.records[0], &b.records[0]};
    // In this mode the lookup takes the folder's path, and the answer is a position in the array,
    // here 1 for b.tif.
    EXPECT_EQ(again.FindRememberedPage(home.path(), both, 2), 1) << "b was shown last";
}

TEST_F(ViewStoreTest, APageFileOfNineFieldsCountsAsNewAndItsLineIsReplaced) {
    File f(home.File("nine.tif"), 1);
    const std::string folder = home.MakeFolder(kViewStoreFolder);
    home.Write(std::string(kViewStoreFolder) + "/" + kViewIndexFile,
               "\"" + f.path + "\",\"" + f.path + "\",0,0,20000101_000000\r\n");
    home.Write(std::string(kViewStoreFolder) + "/20000101_000000_0.csv",
               "1,\"" + f.path + "\",0,0,1050,0.5,0,0.0,0\r\n");
    CViewStore store = NewStore();
    // The index line is found but its page file yields no record, so the result is
    // kViewStoreNoRecord and not kViewStoreNoEntry.
    EXPECT_EQ(store.Load(f.path), kViewStoreNoRecord);
    EXPECT_TRUE(store.IsNewFile());
    PageViewState state;
    store.Select(f.records[0], false, &state);
    ASSERT_EQ(store.Write(f.path), 0);
    const std::vector<std::string> index = LinesOf(store.IndexPath());
    // One line that holds the new key means the old entry was replaced; an appended entry would
    // give two.
    ASSERT_EQ(index.size(), 1u);
    EXPECT_NE(index[0].find(store.StoredKey()), std::string::npos);
    EXPECT_FALSE(PathExists(folder + "/20000101_000000_0.csv")) << "the unreadable page file goes";
}

// A key counts whole seconds, and four saves in a row will usually fall within one. Two files with
// the same key would share a page file, and the later save would overwrite the earlier.
TEST_F(ViewStoreTest, KeysOfFilesSavedInTheSameSecondDoNotCollide) {
    std::vector<File> files;
    for (int i = 0; i < 4; ++i) files.emplace_back(home.File("f" + std::to_string(i) + ".tif"), 2);
    std::vector<std::string> keys;
    for (int i = 0; i < 4; ++i) {
        CViewStore store = NewStore();
        store.Load(files[size_t(i)].path);
        // Factors 1, 2, 3 and 4 tell the files apart when they are read back, and they are exact
        // in float.
        PageViewState state = ZoomedTo(kZoomFactor, 1.0f + float(i));
        store.Select(files[size_t(i)].records[1], false, &state);
        store.Update(state);
        ASSERT_EQ(store.Write(files[size_t(i)].path), 0);
        keys.push_back(store.StoredKey());
    }
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]);
    // Reading starts after all four saves, so a page file overwritten by a later save would show
    // up here.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CViewStore store = NewStore();
        ASSERT_EQ(store.Load(files[size_t(i)].path), 0);
        PageViewState state;
        store.Select(files[size_t(i)].records[1], false, &state);
        EXPECT_EQ(state.zoom.zoomFactor, 1.0f + float(i)) << "each file finds its own page file";
    }
}

TEST_F(ViewStoreTest, AFailedIndexWriteIsReportedAndLeavesNoPageFileBehind) {
    File f(home.File("keep.tif"), 1);
    CViewStore store = NewStore();
    store.Load(f.path);
    PageViewState state;
    store.Select(f.records[0], false, &state);
    // A folder where the index should be: the index cannot be replaced.
    ASSERT_TRUE(PathMakeFolders(store.IndexPath()));
    // The page file and the index are separate files, so a failure at the index must also undo the
    // page file of this save.
    EXPECT_EQ(store.Write(f.path), kViewStoreErrIndex);
    int files = 0;
    DIR* dir = opendir(store.FolderPath().c_str());
    // readdir must not be given a null pointer, so the test stops here if the folder cannot be
    // opened.
    ASSERT_NE(dir, nullptr);
    // The folder made in place of the index bears the index's name, so that name is left out of
    // the count.
    while (dirent* e = readdir(dir))
        if (std::string(e->d_name).find(".csv") != std::string::npos &&
            std::string(e->d_name) != kViewIndexFile)
            ++files;
    closedir(dir);
    EXPECT_EQ(files, 0) << "the index never points at a page file, so none may stay";
    EXPECT_TRUE(store.IsNewFile()) << "the next save tries again";
}

TEST_F(ViewStoreTest, StoreOffReadsAndWritesNothing) {
    File f(home.File("off.tif"), 1);
    CViewStore store(home.path());
    // When off, Load and Write return 0 as they do on success, so 0 alone does not show that
    // anything was read or saved. The lookup answers -1, no page.
    EXPECT_EQ(store.Load(f.path), 0);
    PageViewState state;
    EXPECT_EQ(store.FindRememberedPage(f.path, f.pointers.data(), 1), -1);
    EXPECT_EQ(store.Write(f.path), 0);
    EXPECT_FALSE(PathExists(store.IndexPath()));
}

}  // namespace
