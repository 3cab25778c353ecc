// The thumbnail window on the screen: a generated folder's files and one file's pages shown as
// a person sees them (checked on a screenshot of the window), and clicks that select cells
// and report to the frame.
#include "display/thumbs/thumbnail_wnd.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

#include <cstdlib>
#include <memory>

#include "tests/display/thumbs/thumb_fixtures.h"
#include "tests/gui/gui_support.h"
#include "tests/support/temp_dir.h"

using namespace thumb_test;
using imaging_test::WriteTiff;

namespace {

struct Report {
    int32_t msg;
    intptr_t item;
};

class RecordingSink : public IMessageSink {
public:
    intptr_t SendMessage(int32_t msg, intptr_t wParam, intptr_t) override {
        reports.push_back({msg, wParam});
        return 0;
    }
    std::vector<Report> reports;
};

// A page of "text": rows of short strokes, one pixel wide, as a scanned letter has.
TiffPage LetterPage(uint32_t width, uint32_t height) {
    TiffPage p = BilevelPage(width, height);
    const uint32_t rowBytes = (width + 7) / 8;
    for (uint32_t y = height / 8; y < height * 7 / 8; y += 40)
        for (uint32_t x = width / 8; x < width * 7 / 8; ++x)
            if ((x / 30) % 3 != 2) p.pixels[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    return p;
}

class ThumbnailWndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }

    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler());
        frame = new wxFrame(nullptr, wxID_ANY, "thumbnails", wxPoint(0, 0), wxSize(700, 500));
        wnd = new CThumbnailWnd(frame, 5, "TnlHdr");
        wnd->SetMessageSink(&sink);
        wnd->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++paints;
            e.Skip();
        });
        frame->Show();
        guitest::PumpUntil([&] { return wnd->GetClientSize().x > 600; });
        settings.nXdots = settings.nYdots = 120;
        settings.crSel = 0xFF0000;  // blue
    }
    void TearDown() override {
        frame->Destroy();
        guitest::Pump();
    }

    // What the screen shows of the window; saved beside the test's files (and where
    // FOLVIO_TEST_SHOTS points, for a person to look at).
    wxImage Screenshot(const char* name) {
        // GTK draws on its frame clock: wait for the paint to happen, then for it to land.
        const int before = paints;
        wnd->Refresh();
        EXPECT_TRUE(guitest::PumpUntil([&] { return paints > before; }, 5000));
        for (int i = 0; i < 3; ++i) {
            wxMilliSleep(20);
            guitest::Pump();
        }
        const wxImage image = guitest::ScreenImage(wnd->GetScreenRect());
        image.SaveFile(dir.File(name), wxBITMAP_TYPE_PNG);
        if (const char* out = std::getenv("FOLVIO_TEST_SHOTS"))
            image.SaveFile(std::string(out) + "/" + name, wxBITMAP_TYPE_PNG);
        return image;
    }

    // Cell geometry of item i: its image box's centre and a point of its caption band.
    wxPoint BoxCentre(int i) const {
        const ThumbCellGeometry& c = wnd->Model().Cell();
        const int cols = wnd->Model().Grid().columns;
        return wxPoint((i % cols) * c.pitchX + 8 + 60, (i / cols) * c.pitchY + 8 + 60);
    }

    void Click(int i) {
        const wxPoint at = BoxCentre(i);
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(at);
        down.SetEventObject(wnd);
        wnd->GetEventHandler()->ProcessEvent(down);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(at);
        up.SetEventObject(wnd);
        wnd->GetEventHandler()->ProcessEvent(up);
        guitest::Pump();
    }

    TempDir dir{"folvio-thumbwnd-"};
    RecordingSink sink;
    wxFrame* frame = nullptr;
    CThumbnailWnd* wnd = nullptr;
    ThumbSettings settings;
    int paints = 0;
};

bool IsColour(const wxImage& im, wxPoint p, int r, int g, int b, int tolerance = 40) {
    return std::abs(im.GetRed(p.x, p.y) - r) <= tolerance &&
           std::abs(im.GetGreen(p.x, p.y) - g) <= tolerance &&
           std::abs(im.GetBlue(p.x, p.y) - b) <= tolerance;
}

// Darkest grey value in a rectangle of the image.
int Darkest(const wxImage& im, const wxRect& r) {
    int darkest = 255;
    for (int y = r.y; y < r.GetBottom(); ++y)
        for (int x = r.x; x < r.GetRight(); ++x) darkest = std::min(darkest, int(im.GetGreen(x, y)));
    return darkest;
}

TEST_F(ThumbnailWndTest, ShowsAFoldersFilesAndSelectsByClicks) {
    struct File {
        const char* name;
        TiffPage page;
    } files[] = {
        {"a_letter.tif", LetterPage(1700, 2200)},
        {"b_red.tif", ColourPage(600, 800, 220, 30, 30, COMPRESSION_JPEG)},
        {"c_green.tif", ColourPage(800, 600, 30, 200, 30)},
        {"d_memo.tif", LetterPage(2480, 3508)},
    };
    std::vector<std::string> paths;
    std::vector<PageRecord> rows;
    for (const File& f : files) {
        paths.push_back(dir.File(f.name));
        ASSERT_TRUE(WriteTiff(paths.back(), {f.page}));
    }
    paths.push_back(dir.Write("e_manual.pdf", "%PDF-1.4\n"));
    for (size_t i = 0; i < 4; ++i) rows.push_back(DescribePage(paths[i], files[i].page));
    rows.push_back(DescribePage(paths[4], files[0].page));
    rows.back().fileType = 17;
    std::vector<PageRecord*> list;
    for (PageRecord& r : rows) list.push_back(&r);

    wnd->Model().SetSelectMode(kThumbSelectSingle);
    wnd->Model().SetCaptionMode(0);
    ASSERT_EQ(wnd->ShowItems(dir.path(), 5, list.data(), &settings, 0, 0), 0);
    EXPECT_TRUE(wnd->HasItems());
    // 700 pixels hold 5 columns of 132.
    EXPECT_EQ(wnd->Model().Grid().columns, 5);
    const wxImage shot = Screenshot("thumbnail_files.png");

    EXPECT_TRUE(IsColour(shot, BoxCentre(1), 220, 30, 30)) << "the red JPEG page";
    EXPECT_TRUE(IsColour(shot, BoxCentre(2), 30, 200, 30)) << "the green page";
    // The letter's one-pixel strokes, reduced 14 to 1, still show dark.
    const wxPoint letter = BoxCentre(0);
    EXPECT_LT(Darkest(shot, wxRect(letter.x - 30, letter.y - 50, 60, 100)), 140);
    const wxPoint memo = BoxCentre(3);
    EXPECT_LT(Darkest(shot, wxRect(memo.x - 30, memo.y - 50, 60, 100)), 140);
    EXPECT_EQ(wnd->Model().Index().GetItemState(4), kThumbKindRefused) << "a PDF gets its icon";
    // Captions are the file names without extension, in black under each cell.
    const ThumbCellGeometry& cell = wnd->Model().Cell();
    EXPECT_LT(Darkest(shot, wxRect(cell.pitchX + 20, 120 + 9, cell.pitchX - 40, cell.captionHeight - 2)),
              100);
    // Space right of the last cell is the window's light grey.
    EXPECT_TRUE(IsColour(shot, wxPoint(680, 300), 192, 192, 192, 2));

    sink.reports.clear();
    Click(2);
    EXPECT_TRUE(wnd->Model().Selected(2));
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].msg, UM_THUMB_CLICK);
    EXPECT_EQ(sink.reports[0].item, 2);
    const wxImage selected = Screenshot("thumbnail_files_selected.png");
    // The selected cell's frame is the selection colour; the others stay grey.
    EXPECT_TRUE(IsColour(selected, wxPoint(2 * cell.pitchX + 6, 20), 0, 0, 255, 2));
    EXPECT_TRUE(IsColour(selected, wxPoint(1 * cell.pitchX + 6, 20), 192, 192, 192, 2));
}

TEST_F(ThumbnailWndTest, ShowsTheOnePagesOfAFileAndScrolls) {
    std::vector<TiffPage> pages;
    for (int i = 0; i < 12; ++i)
        pages.push_back(i % 2 ? ColourPage(300, 400, uint8_t(20 * i), 90, 160) : LetterPage(850, 1100));
    const std::string path = dir.File("bundle.tif");
    ASSERT_TRUE(WriteTiff(path, pages));
    std::vector<PageRecord> rows;
    for (int i = 0; i < 12; ++i) rows.push_back(DescribePage(path, pages[size_t(i)], i));
    for (PageRecord& r : rows) r.pagesInFile = 12;
    std::vector<PageRecord*> list;
    for (PageRecord& r : rows) list.push_back(&r);

    frame->SetClientSize(700, 400);
    ASSERT_TRUE(guitest::PumpUntil([&] { return wnd->GetClientSize().y <= 400; }));
    wnd->Model().SetSelectMode(kThumbSelectDrag);
    wnd->Model().SetCaptionMode(5);
    ASSERT_EQ(wnd->ShowItems(path, 12, list.data(), &settings, 1, 0), 0);
    EXPECT_EQ(wnd->Model().Caption(0), "1 / 12");
    EXPECT_EQ(wnd->Model().Caption(11), "12 / 12");
    EXPECT_TRUE(wnd->Model().Grid().HasVertical()) << "3 rows of 5 do not fit 400 pixels";
    EXPECT_EQ(wnd->Model().Index().GetItemState(11), kThumbMade) << "a row cut by the bottom edge shows too";
    const wxImage top = Screenshot("thumbnail_pages.png");
    const wxPoint page2 = BoxCentre(1);
    EXPECT_TRUE(IsColour(top, page2, 20, 90, 160)) << "page 2 is the first colour page";

    wnd->ScrollToItem(11);
    EXPECT_EQ(wnd->Model().Index().GetItemState(11), kThumbMade);
    const wxImage shot = Screenshot("thumbnail_pages_scrolled.png");
    EXPECT_TRUE(shot.IsOk());

    // A plain click selects one page; a shift-click without an earlier anchor would start
    // from the first page.
    sink.reports.clear();
    wnd->ScrollToItem(0);
    Click(1);
    ASSERT_FALSE(sink.reports.empty());
    EXPECT_EQ(sink.reports[0].msg, UM_THUMB_SELECT);
    EXPECT_TRUE(wnd->Model().Selected(1));
}

}  // namespace
