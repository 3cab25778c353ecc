/*
 * Runs the page window's model without a window: TIFF files are written to a temporary folder,
 * scanned into page records and handed to the model as an array of pointers. Opening a file and
 * enabling the display come first; page moves, zooms, turns and scrolls then change the layout,
 * the bitmap to paint and the view state, which the tests read back. Status messages land in a
 * recording sink and message boxes in a prompt recorder. The records belong to the ScannedFile, so
 * the model's pointers hold only until its next scan or its end.
 */
#include "display/page/page_show_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "display/page/page_rules.h"
#include "display/page/scroll_math.h"
#include "display/window_messages.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/display/page/page_fixtures.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

using namespace imaging_test;

namespace {

struct Message {
    int32_t msg;
    intptr_t wParam;
};

// Keeps the messages in the order they were sent, without the third argument, and answers 0 to
// each.
class RecordingSink : public IMessageSink {
public:
    intptr_t SendMessage(int32_t msg, intptr_t wParam, intptr_t) override {
        messages.push_back({msg, wParam});
        return 0;
    }
    std::vector<Message> messages;
};

// A bilevel page with a black block over its top-left quarter (so turns show).
TiffPage MarkedPage(int w, int h, uint16_t compression = COMPRESSION_CCITTFAX4) {
    // For 400 x 300 the block covers columns 0 to 99 and rows 0 to 74. It lies in one corner only,
    // so each quarter turn puts it somewhere else.
    return BlockPage(w, h, 0, 0, w / 4, h / 4, compression);
}

// Between Dark (below 64) and Light (above 192) lies a gap. A grey pixel from a scaled edge is
// neither, so sample points belong well inside the block or the paper.
bool Dark(const PageRecord& r, int x, int y) {
    const Bgr c = ColourAt(r, x, y);
    return c.r < 64 && c.g < 64 && c.b < 64;
}

bool Light(const PageRecord& r, int x, int y) {
    const Bgr c = ColourAt(r, x, y);
    return c.r > 192 && c.g > 192 && c.b > 192;
}

class PageShowModelTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        // A 200 x 150 window with bars 10 pixels thick on a 96 dpi screen.
        m_model = std::make_unique<CPageShowModel>();
        PageShowGeometry g;
        g.width = 200;
        g.height = 150;
        g.vbarWidth = 10;
        g.hbarHeight = 10;
        // With a vertical bar the client is 190 wide, with a horizontal one 140 high; the expected
        // fits and scroll ranges below rest on these numbers.
        m_model->SetGeometry(g);
        m_model->SetSink(&m_sink);
        m_model->Store().SetRotationReset(1);
    }

    // Writes the pages with libtiff and reads them back with the fast scanner.
    std::unique_ptr<ScannedFile> Write(const std::string& name, const std::vector<TiffPage>& pages) {
        const std::string path = home.File(name);
        EXPECT_TRUE(WriteTiff(path, pages));
        // ScannedFile scans in its constructor, so the file must be complete on disk by now.
        return std::make_unique<ScannedFile>(path);
    }

    // A failed ASSERT here leaves only this helper, not the calling test.
    void Open(ScannedFile& f) {
        ASSERT_EQ(model().OpenFile(f.CPath(), f.Count(), f.Pages()), 0);
        model().SetShowEnabled(true);
    }

    CPageShowModel& model() { return *m_model; }
    // PaintSource is null once the file is closed, so call this only while a page is shown.
    const PageRecord& shown() { return *model().PaintSource(); }
    // Returns the page index carried by the newest status message. The early return matters
    // because EXPECT does not stop the function, and back() on an empty vector is undefined.
    int LastStatus() {
        EXPECT_FALSE(m_sink.messages.empty());
        if (m_sink.messages.empty()) return -99;
        EXPECT_EQ(m_sink.messages.back().msg, UM_UPDATE_STATUS);
        return int(m_sink.messages.back().wParam);
    }

    // Members are destroyed in reverse order, so the model, which holds a pointer to the sink,
    // goes before the sink and the prompt recorder.
    RecordingSink m_sink;
    CScopedPromptRecorder m_prompt;
    std::unique_ptr<CPageShowModel> m_model;
};

TEST_F(PageShowModelTest, ShowsAPageAtFitHeightBlackOnWhiteAndReportsIt) {
    auto f = Write("marked.tif", {MarkedPage(400, 300)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    ASSERT_EQ(model().HasImage(), 1);
    const PageShowLayout& l = model().Layout();
    // Fit height: 150 / 300 = 0.5; 400 x 0.5 = 200 is the window's width: no bar.
    EXPECT_EQ(l.displayWidth, 200);
    EXPECT_EQ(l.displayHeight, 150);
    EXPECT_FALSE(l.hbarShown);
    EXPECT_FALSE(l.vbarShown);
    EXPECT_FALSE(model().Magnified());
    // A reduced page is painted from a bitmap already scaled to the display size, unlike a
    // magnified one.
    EXPECT_EQ(shown().width, 200);
    // At 0.5 the 100 x 75 block shrinks to 50 columns and about 37 rows, so this point is well
    // inside.
    EXPECT_TRUE(Dark(shown(), 10, 10)) << "the black block at the top left";
    EXPECT_TRUE(Light(shown(), 150, 100)) << "white paper";
    EXPECT_EQ(LastStatus(), 0);
    EXPECT_EQ(model().ViewState().zoom.zoomFactor, 0.5f);
}

TEST_F(PageShowModelTest, AnEnlargementKeepsThePageAtItsOwnSize) {
    auto f = Write("small.tif", {MarkedPage(40, 30)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    ASSERT_EQ(model().SetZoom(6400, 0.0f), 0);
    const PageShowLayout& l = model().Layout();
    EXPECT_EQ(l.displayWidth, 2560) << "40 x 64";
    EXPECT_EQ(l.displayHeight, 1920);
    EXPECT_TRUE(l.hbarShown);
    EXPECT_TRUE(l.vbarShown);
    // Both bars are shown, and each takes its 10 pixels: 200 - 10 and 150 - 10.
    EXPECT_EQ(l.clientWidth, 190);
    EXPECT_EQ(l.clientHeight, 140);
    ASSERT_TRUE(model().Magnified());
    EXPECT_EQ(shown().width, 40) << "never one image of the whole zoomed page";
    EXPECT_EQ(shown().bitsPerPixel, 1) << "a bilevel page stays bilevel";
    EXPECT_TRUE(Dark(shown(), 0, 0));
    // The last pixel of the 40 x 30 bitmap; points are in page pixels here, not in the 2560 x 1920
    // display.
    EXPECT_TRUE(Light(shown(), 39, 29));
}

TEST_F(PageShowModelTest, ANarrowImageIsCentredWithoutAHorizontalBar) {
    auto f = Write("tall.tif", {MarkedPage(100, 400)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    const PageShowLayout& l = model().Layout();
    // 37.5 is cut to 37, and the margin below is (200 - 37) / 2 = 81.
    EXPECT_EQ(l.displayWidth, 37) << "100 x 150/400";
    EXPECT_EQ(l.displayHeight, 150);
    EXPECT_EQ(l.originX, (200 - 37) / 2);
    EXPECT_FALSE(l.hbarShown);
}

TEST_F(PageShowModelTest, OpeningTheSamePathTakesTheNewRecords) {
    auto f = Write("two.tif", {MarkedPage(40, 30), MarkedPage(50, 30)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(1), 0);
    // From here until OpenFile the model still holds pointers to freed records, so nothing may be
    // asked of it in between.
    f->Scan();  // the page list reads the file again and frees the records it had
    EXPECT_EQ(model().OpenFile(f->CPath(), f->Count(), f->Pages()), 0);
    PageRecord* current = nullptr;
    ASSERT_EQ(model().GetCurrentPageRecord(&current), 0);
    // Compares addresses, not contents: both scans describe the same file, so equal fields would
    // prove nothing.
    EXPECT_EQ(current, &f->Page(1)) << "the window reads the new records, not the freed ones";
    EXPECT_EQ(model().CompareShown(f->CPath(), 1), 0);
    EXPECT_EQ(model().HasImage(), 1) << "page and zoom stay";
    // The turn and the step go through the records just handed over, so they also show that the
    // model can work with them.
    EXPECT_EQ(model().Rotate(90), 90);
    EXPECT_EQ(model().StepPage(-1), 0);

    // A list that no longer holds the shown page: nothing is shown rather than a wrong page.
    ASSERT_TRUE(WriteTiff(f->Path(), {MarkedPage(40, 30)}));
    // The file already holds one page, but the step is judged by the list the model was given,
    // which still has two.
    ASSERT_EQ(model().StepPage(1), 0);
    f->Scan();
    EXPECT_EQ(model().OpenFile(f->CPath(), f->Count(), f->Pages()), 0);
    // Page 1 was current and the new list has only page 0, so the index falls back to -1, no page.
    EXPECT_EQ(model().CurrentPage(), -1);
    EXPECT_EQ(model().HasImage(), 0);
}

TEST_F(PageShowModelTest, ThePageIndexIsCheckedBeforeItIsStored) {
    auto f = Write("two.tif", {MarkedPage(40, 30), MarkedPage(50, 30)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(1), 0);
    // 2 is the first index past a two-page list; the others lie further out on either side.
    for (int n : {2, 7, -1, -5}) {
        SCOPED_TRACE(n);
        // The result is left unchecked on purpose: what counts is that page 1 stays current and is
        // the page reported.
        model().GoToPage(n);
        EXPECT_EQ(model().CurrentPage(), 1);
        PageRecord* current = nullptr;
        EXPECT_EQ(model().GetCurrentPageRecord(&current), 0);
        EXPECT_EQ(LastStatus(), 1) << "the frame hears of a page that exists";
    }
    EXPECT_EQ(model().SelectPage(2), -1);
    EXPECT_EQ(model().ReloadPage(-1), -1);
}

TEST_F(PageShowModelTest, PageMoves) {
    auto f = Write("three.tif", {MarkedPage(40, 30), MarkedPage(50, 30), MarkedPage(60, 30)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    EXPECT_EQ(model().StepPage(-1), -1) << "no page before the first";
    // A step of 2 from page 0 would land on page 2, which exists; it is refused for its size, not
    // its target.
    EXPECT_EQ(model().StepPage(2), -1) << "steps are of one page";
    EXPECT_EQ(model().StepPage(1), 0);
    EXPECT_EQ(model().CurrentPage(), 1);
    // The sign picks the end: 1 goes to the last page, -1 to the first.
    EXPECT_EQ(model().GoToEndPage(1), 0);
    EXPECT_EQ(model().CurrentPage(), 2);
    EXPECT_EQ(model().StepPage(1), -1);
    EXPECT_EQ(model().GoToEndPage(-1), 0);
    EXPECT_EQ(model().CurrentPage(), 0);
    EXPECT_EQ(LastStatus(), 0);
    EXPECT_EQ(model().SelectPage(0), 0);
    EXPECT_EQ(model().CanNavigate(kNavAny), 1);
}

TEST_F(PageShowModelTest, AnUndecodablePageLeavesTheWindowGreyAndUsable) {
    // Page 1's strip lies beyond the end of the file.
    TiffBuilder b;
    TiffBuilder::Page good;
    good.width = 16;
    good.height = 8;
    b.AddPage(good);
    // The second directory is built tag by tag so that only its strip offset is wrong. The byte
    // count fits the page: 16 pixels are 2 bytes a row, times 8 rows is 16.
    const int bad = b.AddIfd();
    b.Long(bad, kTagImageWidth, {16}).Long(bad, kTagImageLength, {8});
    b.Short(bad, kTagBitsPerSample, {1}).Short(bad, kTagCompression, {1});
    b.Short(bad, kTagPhotometric, {0}).Long(bad, kTagRowsPerStrip, {8});
    b.Long(bad, kTagStripOffsets, {0x00FFFF00}).Long(bad, kTagStripByteCounts, {16});
    const std::string path = home.File("bad.tif");
    ASSERT_TRUE(b.WriteTo(path));
    ScannedFile f(path);
    // The scan lists both pages, so the damage comes to light only when the page is decoded.
    ASSERT_EQ(f.Count(), 2);
    Open(f);
    // The move itself succeeds: page 1 becomes current although it has no image.
    EXPECT_EQ(model().GoToPage(1), 0);
    EXPECT_EQ(model().HasImage(), 0);
    EXPECT_FALSE(model().Layout().hbarShown);
    EXPECT_EQ(LastStatus(), 1) << "the status panes are refreshed all the same";
    EXPECT_EQ(model().StepPage(-1), 0);
    EXPECT_EQ(model().HasImage(), 1) << "the next page shows";
}

TEST_F(PageShowModelTest, ADocumentTypeIsNotDecoded) {
    auto f = Write("doc.tif", {MarkedPage(40, 30)});
    // The file behind the record is a TIFF that would decode, so only this type can keep the image
    // away.
    f->Page(0).fileType = 17;  // listed as a .pdf
    Open(*f);
    EXPECT_EQ(model().GoToPage(0), 0);
    EXPECT_EQ(model().HasImage(), 0);
    EXPECT_EQ(LastStatus(), 0);
}

TEST_F(PageShowModelTest, RotationsAddUpWithTheViewStateStoreOn) {
    auto f = Write("turn.tif", {MarkedPage(400, 300)});
    model().SetViewStoreMode(kViewStoreOn);
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    EXPECT_EQ(model().Rotate(90), 90);
    // With 0 in the record, the next turn cannot find the earlier 90 there; it has to come from
    // the view state.
    EXPECT_EQ(f->Page(0).rotation, 0) << "the store keeps the angle, the record goes back to 0";
    EXPECT_EQ(model().Rotate(90), 180) << "the second turn adds to the angle shown";
    // Turned by half: the black block is at the bottom right.
    const PageRecord& r = shown();
    EXPECT_TRUE(Dark(r, r.width - 5, r.height - 5));
    EXPECT_TRUE(Light(r, 5, 5));
    // 0 is a reset, not a turn by nothing: adding it would leave 180.
    EXPECT_EQ(model().Rotate(0), 0);
    EXPECT_TRUE(Dark(shown(), 5, 5));
}

TEST_F(PageShowModelTest, FourQuarterTurnsComeBackWithoutTheStore) {
    auto f = Write("turn.tif", {MarkedPage(400, 300)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    const int want[] = {90, 180, 270, 0};
    for (int angle : want) {
        EXPECT_EQ(model().Rotate(90), angle);
        // The opposite of the test with the store on, where the record returned to 0 after the
        // turn.
        EXPECT_EQ(f->Page(0).rotation, angle) << "without the store the page record keeps the angle";
    }
    EXPECT_EQ(model().Rotate(90), 90);
    // A quarter turn (anticlockwise) puts the top-left block at the bottom left; the page is
    // 300 wide and 400 high now, fit height 150/400.
    EXPECT_EQ(model().Layout().displayWidth, 112);
    EXPECT_EQ(model().Layout().displayHeight, 150);
    EXPECT_TRUE(Dark(shown(), 5, shown().height - 5));
    EXPECT_TRUE(Light(shown(), 5, 5));
}

TEST_F(PageShowModelTest, ZoomInFromAFitOfATurnedPageMovesOn) {
    auto f = Write("portrait.tif", {MarkedPage(300, 400)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    ASSERT_EQ(model().Rotate(90), 90);
    // Fit width has to use the turned size. Unturned, 300 x 400 would need a vertical bar and give
    // 190 / 300 = 0.63, which lies above 0.5 and would come up as the next stop.
    ASSERT_EQ(model().SetZoom(kZoomFitWidth, 0.0f), 0);
    // Turned, the page is 400 x 300: fit width is 200/400 = 0.5 without a bar.
    ASSERT_EQ(model().ViewState().zoom.zoomFactor, 0.5f);
    float factor = 0.0f;
    const int code = model().NextZoomStop(kZoomStepIn, &factor);
    EXPECT_EQ(factor, 0.75f) << "the next stop above the factor shown, not fit width again";
    EXPECT_EQ(code, kZoomFactor);
    // The stop is turned into a command code of its own, 1075 for 0.75, which is why the factor
    // passed along can be 0.
    ASSERT_EQ(model().SetZoom(ZoomCommandOfStop({code, factor}).code, 0.0f), 0);
    EXPECT_EQ(model().ViewState().zoom.zoomCode, 1075);
    EXPECT_EQ(model().Layout().displayWidth, 300);
    // Fit width (200 / 400) and fit height (150 / 300) both come to 0.5 here; the code expected
    // back is fit width.
    EXPECT_EQ(model().NextZoomStop(kZoomStepOut, &factor), kZoomFitWidth);
    EXPECT_EQ(factor, 0.5f);
}

TEST_F(PageShowModelTest, PixelsThatAreNotSquareAreShownSquare) {
    // 200 x 100 pixels at 200 x 100 dpi: one inch square.
    TiffBuilder b;
    TiffBuilder::Page page;
    page.width = 200;
    page.height = 100;
    page.xResolution = {200, 1};
    page.yResolution = {100, 1};
    b.AddPage(page);
    const std::string path = home.File("fax.tif");
    ASSERT_TRUE(b.WriteTo(path));
    ScannedFile f(path);
    Open(f);
    ASSERT_EQ(model().GoToPage(0), 0);
    // Square, the page is 100 x 100 (the finer axis gives way): fit height 150/100.
    EXPECT_EQ(model().ViewState().zoom.zoomFactor, 1.5f);
    EXPECT_EQ(model().Layout().displayWidth, 150);
    EXPECT_EQ(model().Layout().displayHeight, 150);
    // At 1.5 the 200 columns are scaled by 0.75 and the 100 rows by 1.5, so one factor for both
    // axes would distort the page.
    EXPECT_EQ(shown().width, 150) << "each axis by its own factor";
    EXPECT_EQ(shown().height, 150);
    float factor = 0.0f;
    // At 2.0 the page would be 200 high in a 150 high window, so a vertical bar is needed and the
    // fit is 190 / 100.
    EXPECT_EQ(model().NextZoomStop(kZoomStepIn, &factor), kZoomFitWidth);
    EXPECT_FLOAT_EQ(factor, 1.9f) << "fit width (a bar takes 10 of 200) is the stop above the 1.5 shown";
    ASSERT_EQ(model().SetZoom(1200, 0.0f), 0);
    EXPECT_EQ(model().Layout().displayWidth, 200);
    EXPECT_EQ(model().Layout().displayHeight, 200) << "each of the 100 rows shows twice";
    // Across, 200 pixels fill 200; down, 100 rows fill 200. Neither axis shrinks.
    EXPECT_TRUE(model().Magnified());
    ASSERT_EQ(model().SetZoom(1100, 0.0f), 0);
    // Here 200 columns become 100, a factor of 0.5, while the rows keep their number.
    EXPECT_EQ(shown().width, 100) << "narrower, the page is scaled once";
    EXPECT_EQ(shown().height, 100);
    EXPECT_FALSE(model().Magnified());
}

TEST_F(PageShowModelTest, AZoomTooLargeForThePageIsRefusedWithAMessage) {
    // Fitted to the height, the strip is about two million pixels wide and still accepted; at 64
    // times it would be 19.2 million.
    auto f = Write("strip.tif", {MarkedPage(300000, 20, COMPRESSION_NONE)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    ASSERT_EQ(model().HasImage(), 1);
    // A copy, so the refused zoom below cannot change the value it is compared with.
    const ZoomPart before = model().ViewState().zoom;
    EXPECT_EQ(model().SetZoom(6400, 0.0f), kPageShowTooLarge);
    ASSERT_EQ(m_prompt.Calls().size(), 1u);
    EXPECT_EQ(m_prompt.Calls()[0].text, kDisplayTooLargeText);
    EXPECT_EQ(model().ViewState().zoom.zoomCode, before.zoomCode) << "the zoom shown stays";
    EXPECT_EQ(model().HasImage(), 1);
}

TEST_F(PageShowModelTest, AnyPositiveFactorIsTakenUntilThePageIsTooLargeToShow) {
    auto f = Write("p.tif", {MarkedPage(40, 30)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    struct Case {
        float given;
        float factor;
        int width;
        int height;
        const char* why;
    } cases[] = {
        {0.0001f, 0.0001f, 1, 1, "0.01 %: the page is a dot of one pixel, not an empty window"},
        {0.0f, kZoomFactorMin, 1, 1, "nothing is the least rate"},
        {-3.0f, kZoomFactorMin, 1, 1, "a negative rate is the least rate"},
        {0.03f, 0.03f, 1, 1, "below the stops: 40 x 0.03 is 1.2 pixels"},
        {0.1f, 0.1f, 4, 3, "a stop"},
        {500.0f, 500.0f, 20000, 15000, "above the largest stop: 50000 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(model().SetZoom(kZoomFactor, c.given), 0);
        // Compared exactly: a positive factor must be stored as given, not moved to a nearby stop.
        EXPECT_EQ(model().ViewState().zoom.zoomFactor, c.factor);
        EXPECT_EQ(model().HasImage(), 1);
        // Each side is cut to whole pixels but kept at 1 or more: at 0.03, 40 gives 1.2 and 30
        // gives 0.9, and both end as 1.
        EXPECT_EQ(model().Layout().displayWidth, c.width);
        EXPECT_EQ(model().Layout().displayHeight, c.height);
    }
    EXPECT_TRUE(m_prompt.Calls().empty());
    // Starts from the 500 left by the last case, so the order of the table matters here.
    EXPECT_EQ(model().SetZoom(kZoomStepIn, 0.0f), 0);
    // Written as a float sum because 500.1 has no exact float; the same addition rounds the same
    // way.
    EXPECT_EQ(model().ViewState().zoom.zoomFactor, 500.0f + 0.1f) << "the one-tenth step goes on up to 1000";
    // 40 x 500000 = 2 x 10^7 pixels: more than a display side can hold.
    EXPECT_EQ(model().SetZoom(kZoomFactor, 500000.0f), kPageShowTooLarge);
    EXPECT_EQ(m_prompt.Calls().size(), 1u);
    EXPECT_EQ(model().ViewState().zoom.zoomFactor, 500.0f + 0.1f) << "the zoom shown stays";
    // The unknown code returns 0, so the result alone does not tell whether the zoom changed.
    EXPECT_EQ(model().SetZoom(1300, 0.0f), 0);
    EXPECT_EQ(model().ViewState().zoom.zoomFactor, 500.0f + 0.1f) << "an unknown code changes nothing";
}

TEST_F(PageShowModelTest, APageTooLargeForTheZoomIsToldOnceAndLeftEmpty) {
    auto f = Write("p.tif", {MarkedPage(40, 30), MarkedPage(40, 30), MarkedPage(40, 30)});
    // The zoom the window starts with, as a stored one: every page is refused as it is
    // loaded (40 x 10^6 pixels).
    PageViewState start;
    start.zoom.zoomCode = kZoomFactor;
    start.zoom.zoomFactor = 1.0e6f;
    // Set before the display is enabled, so it becomes the current state as well as the default
    // and meets the very first page.
    model().SetViewState(&start);
    Open(*f);
    // The refusal does not fail the move: page 0 is current, only its image is missing.
    ASSERT_EQ(model().GoToPage(0), 0);
    EXPECT_EQ(model().HasImage(), 0);
    ASSERT_EQ(m_prompt.Calls().size(), 1u);
    EXPECT_EQ(m_prompt.Calls()[0].text, kDisplayTooLargeText);
    EXPECT_EQ(LastStatus(), 0) << "the status bar still follows the page";

    // Everything that asks for the same page again gets the empty window, without a box.
    EXPECT_EQ(model().SelectPage(0), 0);
    EXPECT_EQ(model().GoToPage(0), 0);
    EXPECT_EQ(model().ReloadPage(0), 0);
    // Returns 0, not kPageShowTooLarge, because the empty page already stands at this zoom; the
    // same call on a shown page is refused further down.
    EXPECT_EQ(model().SetZoom(kZoomFactor, 1.0e6f), 0) << "the same zoom again";
    EXPECT_EQ(model().HasImage(), 0);
    EXPECT_EQ(m_prompt.Calls().size(), 1u);
    // Nor when the window lets go of the file and takes it again, as it does when its list
    // is read again.
    ASSERT_EQ(model().CloseFile(), 0);
    // CloseFile also turns the display off, and Open turns it on again. What was already told has
    // to outlive both.
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    EXPECT_EQ(model().HasImage(), 0);
    EXPECT_EQ(m_prompt.Calls().size(), 1u);
    EXPECT_EQ(LastStatus(), 0);

    // Another page is told once in its turn, and so is the first one when it comes back.
    ASSERT_EQ(model().StepPage(1), 0);
    EXPECT_EQ(model().CurrentPage(), 1);
    EXPECT_EQ(model().SelectPage(1), 0);
    EXPECT_EQ(m_prompt.Calls().size(), 2u);
    ASSERT_EQ(model().StepPage(-1), 0);
    // Stepping back tells page 0 a second time, so an earlier notice does not silence a page for
    // good once another page has been refused.
    EXPECT_EQ(m_prompt.Calls().size(), 3u);

    // Another zoom shows the page that was left empty.
    ASSERT_EQ(model().SetZoom(1100, 0.0f), 0);
    EXPECT_EQ(model().HasImage(), 1);
    EXPECT_EQ(model().Layout().displayWidth, 40);
    EXPECT_EQ(m_prompt.Calls().size(), 3u);

    // A zoom too large for the shown page is refused at once and the page stays.
    EXPECT_EQ(model().SetZoom(kZoomFactor, 1.0e6f), kPageShowTooLarge);
    EXPECT_EQ(model().HasImage(), 1);
    EXPECT_EQ(m_prompt.Calls().size(), 4u);
}

TEST_F(PageShowModelTest, ScrollingByBarsWheelAndDrag) {
    auto f = Write("big.tif", {MarkedPage(40, 30)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    ASSERT_EQ(model().SetZoom(1800, 0.0f), 0);  // 320 x 240 in a 190 x 140 client
    // Held by reference, so the positions read below follow each scroll.
    const PageShowLayout& l = model().Layout();
    ASSERT_EQ(l.displayHeight, 240);
    ASSERT_EQ(l.clientHeight, 140);
    EXPECT_TRUE(model().Scroll(1, kScrollLineDown, 0));
    EXPECT_EQ(l.vPos, 1) << "an arrow click scrolls one pixel";
    // 120 is one notch of a standard wheel, and a negative value turns towards the user, which
    // scrolls down: 1 + 80 = 81.
    model().ScrollByWheel(-120);
    EXPECT_EQ(l.vPos, 81) << "a wheel notch scrolls 80";
    model().ScrollByWheel(-120);
    // 81 + 80 would be 161, but the last position is 240 - 140 = 100.
    EXPECT_EQ(l.vPos, 100) << "up to the end";
    // Reaching the end is stored as an alignment, not as a ratio; moving off it by the drag below
    // switches to the ratio.
    EXPECT_EQ(model().ViewState().scroll.vMode, kAlignEnd);
    EXPECT_TRUE(model().Drag(0, -10));
    EXPECT_EQ(l.vPos, 90) << "dragging the image down 10 pixels scrolls up 10";
    EXPECT_EQ(model().ViewState().scroll.vMode, kAlignRatio);
    // The ratio is taken of the whole display height, 240, not of the scroll range of 100.
    EXPECT_FLOAT_EQ(model().ViewState().scroll.vRatio, 90.0f / 240.0f);
    // The result tells whether anything moved; the horizontal position is still 0.
    EXPECT_FALSE(model().Drag(-10, 0)) << "already at the left edge";
    EXPECT_EQ(model().SetScrollAlign(kAlignEnd, kAlignCentre), 0);
    // 320 - 190 = 130 is the end of the horizontal range, and half of 100 centres the page
    // vertically at 50.
    EXPECT_EQ(l.hPos, 320 - 190);
    EXPECT_EQ(l.vPos, (240 - 140) / 2);
}

TEST_F(PageShowModelTest, TheViewStateOfAFileIsSavedBeforeAnotherReplacesIt) {
    auto a = Write("a.tif", {MarkedPage(40, 30), MarkedPage(40, 30)});
    auto b = Write("b.tif", {MarkedPage(40, 30)});
    model().SetViewStoreMode(kViewStoreOn);
    Open(*a);
    ASSERT_EQ(model().GoToPage(1), 0);
    ASSERT_EQ(model().SetZoom(1200, 0.0f), 0);
    // Opening b has to save a's page and zoom first, as no other call here would do it.
    ASSERT_EQ(model().OpenFile(b->CPath(), b->Count(), b->Pages()), 0);  // no CloseFile between
    EXPECT_EQ(model().FindRememberedPage(a->CPath(), a->Pages(), a->Count()), 1);

    // A fresh model has never seen a.tif, so the zoom it finds must have been kept outside the
    // first one.
    CPageShowModel again;
    again.SetGeometry(model().Geometry());
    // Turned on before OpenFile, as with the first model, so that the file is opened with the
    // store in use.
    again.SetViewStoreMode(kViewStoreOn);
    ASSERT_EQ(again.OpenFile(a->CPath(), a->Count(), a->Pages()), 0);
    again.SetShowEnabled(true);
    ASSERT_EQ(again.GoToPage(1), 0);
    EXPECT_EQ(again.ViewState().zoom.zoomCode, 1200) << "found as it was left";
    EXPECT_EQ(again.Layout().displayWidth, 80);
}

TEST_F(PageShowModelTest, CloseFileForgetsTheFileAndDisablesPainting) {
    auto f = Write("c.tif", {MarkedPage(40, 30)});
    Open(*f);
    ASSERT_EQ(model().GoToPage(0), 0);
    EXPECT_EQ(model().CloseFile(), 0);
    // No pages is reported as -1, not 0.
    EXPECT_EQ(model().HasPages(), -1);
    EXPECT_EQ(model().HasImage(), 0);
    EXPECT_FALSE(model().ShowEnabled());
    EXPECT_EQ(model().PaintSource(), nullptr);
    // Still returns 0 without a file, so callers have to ask HasImage whether there is something
    // to paint.
    EXPECT_EQ(model().GoToPage(0), 0);
    EXPECT_EQ(model().HasImage(), 0);
}

TEST_F(PageShowModelTest, ViewStateTakenOverAsDefaultOrCurrent) {
    PageViewState zoomed;
    // This flag marks the zoom as a choice of its own; the second state below differs in having it
    // cleared.
    zoomed.zoom.zoomSet = 1;
    zoomed.zoom.zoomCode = 1050;
    zoomed.zoom.zoomFactor = 0.5f;
    model().SetViewState(&zoomed);  // painting off: current and default
    EXPECT_EQ(model().ViewState().zoom.zoomCode, 1050);
    auto f = Write("d.tif", {MarkedPage(40, 30), MarkedPage(40, 30)});
    Open(*f);
    PageViewState unset = zoomed;
    unset.zoom.zoomSet = 0;
    unset.zoom.zoomCode = 1200;
    unset.zoom.zoomFactor = 2.0f;
    // The 1200 must not be lost although no page is shown yet: it waits as the default until
    // GoToPage takes it, and 40 x 2 gives the width of 80.
    model().SetViewState(&unset);  // painting on: a state without a zoom choice is the default
    ASSERT_EQ(model().GoToPage(0), 0);
    EXPECT_EQ(model().ViewState().zoom.zoomCode, 1200) << "the next page takes the default";
    EXPECT_EQ(model().Layout().displayWidth, 80);
}

}  // namespace
