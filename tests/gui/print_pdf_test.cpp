// Prints through wx and the spooler to the cups-pdf test queue and reads the PDF back:
// the road every print job of the program takes, with the system's print dialog confirmed
// as a person confirms it and without it.
#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/print.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/imaging/page_imager.h"
#include "core/util/item_list.h"
#include "display/print/page_printout.h"
#include "display/print/print_job.h"
#include "display/print/thumb_printout.h"
#include "platform/printers.h"
#include "platform/wx/print_data.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/gui/gui_support.h"
#include "tests/support/print_dialog/print_dialog_keys.h"
#include "tests/support/print_queue.h"
#include "tests/support/temp_dir.h"

namespace {

// One page that is blank but for a black square in its top left corner: where the square
// lands on the paper shows how the page was turned.
class CornerMarkPage : public wxPrintout {
public:
    CornerMarkPage() : wxPrintout("corner mark") {}
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
        *minPage = *maxPage = *pageFrom = *pageTo = 1;
    }
    bool OnPrintPage(int) override {
        wxDC* dc = GetDC();
        if (dc == nullptr) return false;
        int w = 0;
        int h = 0;
        dc->GetSize(&w, &h);
        size = wxSize(w, h);
        const int side = std::min(w, h) / 8;
        dc->SetPen(*wxBLACK_PEN);
        dc->SetBrush(*wxBLACK_BRUSH);
        dc->DrawRectangle(side / 2, side / 2, side, side);
        return true;
    }
    wxSize size;
};

// The centre of the page's dark pixels, as fractions of its width and height.
bool DarkCentre(const PdfGrey& page, double& x, double& y) {
    double sx = 0;
    double sy = 0;
    long n = 0;
    for (int j = 0; j < page.height; ++j) {
        for (int i = 0; i < page.width; ++i) {
            if (page.At(i, j) >= 128) continue;
            sx += i;
            sy += j;
            ++n;
        }
    }
    if (n == 0) return false;
    x = sx / n / page.width;
    y = sy / n / page.height;
    return true;
}

// One page laid out by the printer's metrics as the program reads them: a frame of solid bands
// 1.5 mm wide just inside the printable area's edges and a cross of the same bars, 40 mm
// across, at the paper's centre. On the sheet the frame must run along all four edges of the
// paper (the printable area is the whole paper) and the cross sit in its middle.
class FrameAndCrossPage : public wxPrintout {
public:
    FrameAndCrossPage() : wxPrintout("frame and cross") {}
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
        *minPage = *maxPage = *pageFrom = *pageTo = 1;
    }
    bool OnPrintPage(int) override {
        wxDC* dc = GetDC();
        if (dc == nullptr) return false;
        PrnMapPrinterPixels(*this);
        device = PrnPrintoutMetrics(*this);
        origin = wxPoint(dc->LogicalToDeviceX(0), dc->LogicalToDeviceY(0));
        dc->GetUserScale(&scaleX, &scaleY);
        const int w = device.widthPx;
        const int h = device.heightPx;
        const int band = std::max(1, int(std::lround(device.ppiX * 1.5 / 25.4)));
        const int arm = int(std::lround(device.ppiX * 20 / 25.4));
        const int cx = (device.paperWidthPx > 0 ? device.paperWidthPx : w) / 2 - device.offsetXPx;
        const int cy = (device.paperHeightPx > 0 ? device.paperHeightPx : h) / 2 - device.offsetYPx;
        dc->SetPen(*wxTRANSPARENT_PEN);
        dc->SetBrush(*wxBLACK_BRUSH);
        dc->DrawRectangle(0, 0, w, band);
        dc->DrawRectangle(0, h - band, w, band);
        dc->DrawRectangle(0, 0, band, h);
        dc->DrawRectangle(w - band, 0, band, h);
        dc->DrawRectangle(cx - arm, cy - band / 2, 2 * arm, band);
        dc->DrawRectangle(cx - band / 2, cy - arm, band, 2 * arm);
        return true;
    }
    PrintDeviceMetrics device;
    wxPoint origin;  // where the printout's origin lies on its DC, in the DC's pixels
    double scaleX = 0;
    double scaleY = 0;
};

class PrintPdfTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        PrnSetPrintDialogs(true);
    }

    // Prints the page with the queue's settings in that orientation, with the print dialog
    // confirmed or without it; the PDF's path.
    std::string Print(int orientation, bool dialog, CornerMarkPage& page) {
        PrnDevMode mode;
        EXPECT_EQ(PrnGetDevMode(kTestQueue, mode), 0);
        mode.orientation = orientation;
        wxPrintData data;
        PrnDevModeToPrintData(kTestQueue, mode, data);
        wxPrintDialogData dialogData(data);
        wxPrinter printer(&dialogData);
        const std::set<std::string> before = PdfFilesNow();
        const CPrintDialogKeys keys;
        if (!printer.Print(nullptr, &page, dialog)) {
            ADD_FAILURE() << "wxPrinter error " << wxPrinter::GetLastError();
            return {};
        }
        if (dialog) {
            EXPECT_TRUE(keys.Confirmed()) << keys.Problem();
        }
        const std::string pdf = WaitForNewPdf(before);
        EXPECT_FALSE(pdf.empty()) << "no PDF came in " << TestPdfFolder();
        return pdf;
    }
};

TEST_F(PrintPdfTest, PortraitAndLandscapePagesToTheTestQueueWithAndWithoutTheDialog) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    struct Case {
        int orientation;
        bool dialog;
        bool landscape;
        const char* why;
    };
    const Case cases[] = {
        {kDmOrientPortrait, false, false, "portrait: the mark stays in the top left corner"},
        {kDmOrientLandscape, false, true, "landscape: the page is turned onto the A4 sheet"},
        {kDmOrientPortrait, true, false, "portrait through the confirmed dialog"},
        {kDmOrientLandscape, true, true, "landscape through the confirmed dialog: the dialog keeps it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CornerMarkPage page;
        const std::string pdf = Print(c.orientation, c.dialog, page);
        if (pdf.empty()) continue;
        EXPECT_EQ(page.size.x > page.size.y, c.landscape) << "the page the printout draws on";
        PdfFacts facts;
        ASSERT_TRUE(ReadPdfFacts(pdf, facts));
        EXPECT_EQ(facts.pages, 1);
        // The queue's paper, A4 (595 x 842 points); a landscape page is turned onto it.
        EXPECT_NEAR(std::min(facts.widthPt, facts.heightPt), 595, 2);
        EXPECT_NEAR(std::max(facts.widthPt, facts.heightPt), 842, 2);
        PdfGrey grey;
        ASSERT_TRUE(RenderPdfPage(pdf, 1, 20, grey));
        double x = 0;
        double y = 0;
        ASSERT_TRUE(DarkCentre(grey, x, y)) << "the mark was printed";
        const bool topLeft = x < 0.5 && y < 0.5;
        EXPECT_EQ(topLeft, !c.landscape) << "mark at " << x << ", " << y << " of the sheet";
        // Turned a quarter, the corner goes to one of the two neighbouring corners.
        if (c.landscape) {
            EXPECT_TRUE((x < 0.5) != (y < 0.5)) << x << ", " << y;
        }
        std::remove(pdf.c_str());
    }
}

}  // namespace

namespace {

// The sheet's length in rendered pixels along one side, from its size in points.
double SheetPixels(double points, int dpi) {
    return points / 72 * dpi;
}

// Dark pixels of the line of pixels at index `at` across the sheet (a row when rows, else a
// column), as a fraction of its length.
double DarkShare(const PdfGrey& sheet, bool rows, int at, int length) {
    int dark = 0;
    for (int i = 0; i < length; ++i) dark += (rows ? sheet.At(i, at) : sheet.At(at, i)) < 128 ? 1 : 0;
    return double(dark) / length;
}

// Dark (or light) pixels from the edge inward at `along` pixels along one side, up to the
// first of the other kind: step +1 from the first line, -1 from the last.
int RunOf(bool dark, const PdfGrey& sheet, bool rows, int from, int step, int along) {
    int run = 0;
    for (int i = from; i >= 0 && i < (rows ? sheet.height : sheet.width); i += step) {
        if (((rows ? sheet.At(along, i) : sheet.At(i, along)) < 128) != dark) break;
        ++run;
    }
    return run;
}
int DarkRun(const PdfGrey& sheet, bool rows, int from, int step, int along) {
    return RunOf(true, sheet, rows, from, step, along);
}
int LightRun(const PdfGrey& sheet, bool rows, int from, int step, int along) {
    return RunOf(false, sheet, rows, from, step, along);
}

// Prints the frame and cross page on queue in that orientation, through the confirmed dialog
// or without it; the new PDF, or empty (with the failure added) when none came.
std::string PrintFrameAndCross(const char* queue, int orientation, bool dialog, FrameAndCrossPage& page) {
    PrnDevMode mode;
    if (PrnGetDevMode(queue, mode) != 0) {
        ADD_FAILURE() << "no device mode for " << queue;
        return {};
    }
    mode.orientation = orientation;
    const std::set<std::string> before = PdfFilesNow();
    {
        const CPrintDialogKeys keys;
        if (PrnRunPrintout(nullptr, &page, queue, mode, dialog) != 0) {
            ADD_FAILURE() << "the job did not run";
            return {};
        }
        if (dialog) {
            EXPECT_TRUE(keys.Confirmed()) << keys.Problem();
        }
    }
    const std::string pdf = WaitForNewPdf(before);
    if (pdf.empty()) ADD_FAILURE() << "no PDF came in " << TestPdfFolder();
    return pdf;
}

// The centre of the dark pixels at least border pixels inside the sheet's last row and column
// (the cross, away from any frame); false when there are none.
bool DarkCentre(const PdfGrey& grey, int border, int lastX, int lastY, double& cx, double& cy) {
    double sx = 0;
    double sy = 0;
    long n = 0;
    for (int y = border; y <= lastY - border; ++y) {
        for (int x = border; x <= lastX - border; ++x) {
            if (grey.At(x, y) >= 128) continue;
            sx += x + 0.5;
            sy += y + 0.5;
            ++n;
        }
    }
    if (n == 0) return false;
    cx = sx / n;
    cy = sy / n;
    return true;
}

}  // namespace

TEST_F(PrintPdfTest, AJobsPrintableAreaIsTheWholeSheetWithItsCentreInTheMiddleInEitherOrientation) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    struct Case {
        int orientation;
        bool dialog;
        const char* why;
    };
    const Case cases[] = {
        {kDmOrientPortrait, false, "portrait"},
        {kDmOrientLandscape, false, "landscape: the page turned onto the A4 sheet"},
        {kDmOrientPortrait, true, "portrait through the confirmed dialog"},
        {kDmOrientLandscape, true, "landscape through the confirmed dialog"},
    };
    constexpr int kDpi = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FrameAndCrossPage page;
        const std::string pdf = PrintFrameAndCross(kTestQueue, c.orientation, c.dialog, page);
        ASSERT_FALSE(pdf.empty());
        EXPECT_EQ(page.device.widthPx > page.device.heightPx, c.orientation == kDmOrientLandscape)
            << "the printable area the printout was told of";
        PdfFacts facts;
        ASSERT_TRUE(ReadPdfFacts(pdf, facts));
        PdfGrey grey;
        ASSERT_TRUE(RenderPdfPage(pdf, 1, kDpi, grey));
        const double sheetW = SheetPixels(facts.widthPt, kDpi);
        const double sheetH = SheetPixels(facts.heightPt, kDpi);
        // The last rows and columns wholly on the sheet.
        const int lastX = int(std::floor(sheetW)) - 1;
        const int lastY = int(std::floor(sheetH)) - 1;
        ASSERT_GT(grey.width, lastX);
        ASSERT_GT(grey.height, lastY);

        // The cross: the centre of the dark pixels well inside the frame.
        double cx = 0;
        double cy = 0;
        ASSERT_TRUE(DarkCentre(grey, int(SheetPixels(30 / 25.4 * 72, kDpi)), lastX, lastY, cx, cy))
            << "the cross was printed";
        EXPECT_NEAR(cx, sheetW / 2, 1.5) << "across the sheet";
        EXPECT_NEAR(cy, sheetH / 2, 1.5) << "down the sheet";

        // The frame: each edge line of the sheet dark from end to end, and the band as wide as
        // drawn (1.5 mm, about 3 pixels) at the middle of each side, nothing of it cut off.
        const double band = 1.5 / 25.4 * kDpi;
        struct Side {
            bool rows;
            int at;
            int step;
            const char* name;
        };
        const Side sides[] = {
            {true, 0, 1, "top"},
            {true, lastY, -1, "bottom"},
            {false, 0, 1, "left"},
            {false, lastX, -1, "right"},
        };
        for (const Side& side : sides) {
            SCOPED_TRACE(side.name);
            const int length = side.rows ? lastX + 1 : lastY + 1;
            EXPECT_GT(DarkShare(grey, side.rows, side.at, length), 0.99);
            // A quarter of the way along, away from the cross's arms.
            const int along = (side.rows ? lastX : lastY) / 4;
            EXPECT_NEAR(DarkRun(grey, side.rows, side.at, side.step, along), band, 1.2);
        }
        std::remove(pdf.c_str());
    }
}

TEST_F(PrintPdfTest, APrinterThatCannotPrintToTheEdgeGetsTheJobInsideItsBorderInEitherOrientation) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // The printer's unprintable border on A4 paper in mm, another on each side, so that a side
    // taken for another or a border not turned with a landscape page shows.
    constexpr double kLeft = 6;
    constexpr double kBottom = 9;
    constexpr double kRight = 12;
    constexpr double kTop = 15;
    const auto points = [](double mm) { return mm / 25.4 * 72; };
    const ScopedBorderQueue queue(points(kLeft), points(kBottom), points(kRight), points(kTop));
    ASSERT_TRUE(queue.Problem().empty()) << queue.Problem();
    struct Case {
        int orientation;
        bool dialog;
        const char* why;
    };
    const Case cases[] = {
        {kDmOrientPortrait, true, "portrait through the confirmed dialog"},
        {kDmOrientLandscape, true, "landscape through the confirmed dialog"},
        {kDmOrientPortrait, false, "portrait without the dialog: the border from the spooler"},
        {kDmOrientLandscape, false, "landscape without the dialog"},
    };
    constexpr int kDpi = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FrameAndCrossPage page;
        const std::string pdf = PrintFrameAndCross(kBorderQueue, c.orientation, c.dialog, page);
        ASSERT_FALSE(pdf.empty());

        // The program's minimum margins cover the border on each side of the page as it lies
        // (a landscape page's left edge is the paper's bottom one).
        const bool landscape = c.orientation == kDmOrientLandscape;
        PrintLayout layout;
        ASSERT_EQ(PrnGetMetrics(&page.device, &layout), 0);
        EXPECT_GE(layout.minMarginL, landscape ? kBottom : kLeft);
        EXPECT_GE(layout.minMarginT, landscape ? kLeft : kTop);
        EXPECT_GE(layout.minMarginR, landscape ? kTop : kRight);
        EXPECT_GE(layout.minMarginB, landscape ? kRight : kBottom);

        PdfFacts facts;
        ASSERT_TRUE(ReadPdfFacts(pdf, facts));
        PdfGrey grey;
        ASSERT_TRUE(RenderPdfPage(pdf, 1, kDpi, grey));
        const double sheetW = SheetPixels(facts.widthPt, kDpi);
        const double sheetH = SheetPixels(facts.heightPt, kDpi);
        const int lastX = int(std::floor(sheetW)) - 1;
        const int lastY = int(std::floor(sheetH)) - 1;
        ASSERT_GT(grey.width, lastX);
        ASSERT_GT(grey.height, lastY);
        ASSERT_LT(sheetW, sheetH) << "the A4 sheet as the paper lies";

        // The frame along the printable area lies at the border on each side of the paper, as
        // wide as drawn; the cross stays at the paper's centre.
        const double band = 1.5 / 25.4 * kDpi;
        struct Side {
            bool rows;
            int at;
            int step;
            double borderMm;
            const char* name;
        };
        const Side sides[] = {
            {true, 0, 1, kTop, "top"},
            {true, lastY, -1, kBottom, "bottom"},
            {false, 0, 1, kLeft, "left"},
            {false, lastX, -1, kRight, "right"},
        };
        for (const Side& side : sides) {
            SCOPED_TRACE(side.name);
            const int along = (side.rows ? lastX : lastY) / 4;
            const int light = LightRun(grey, side.rows, side.at, side.step, along);
            EXPECT_NEAR(light, side.borderMm / 25.4 * kDpi, 1.5) << "from the paper's edge to the frame";
            EXPECT_NEAR(DarkRun(grey, side.rows, side.at + side.step * light, side.step, along), band, 1.5);
        }
        double cx = 0;
        double cy = 0;
        ASSERT_TRUE(DarkCentre(grey, int(SheetPixels(40 / 25.4 * 72, kDpi)), lastX, lastY, cx, cy))
            << "the cross was printed";
        EXPECT_NEAR(cx, sheetW / 2, 1.5) << "across the sheet";
        EXPECT_NEAR(cy, sheetH / 2, 1.5) << "down the sheet";
        std::remove(pdf.c_str());
    }
}

namespace {

// The border of the queue ScopedBorderQueue makes, in mm and in the points it takes.
struct PaperBorderMm {
    double left;
    double bottom;
    double right;
    double top;
};
// The queue for that border, given in mm.
ScopedBorderQueue BorderQueue(const PaperBorderMm& mm) {
    const auto points = [](double v) { return v / 25.4 * 72; };
    return ScopedBorderQueue(points(mm.left), points(mm.bottom), points(mm.right), points(mm.top));
}

}  // namespace

namespace {

// Prints `count` thumbnails of the first page of the file at `path` on one sheet of the queue,
// without captions and without the print dialog; the PDF the job made, or "" after a failure.
std::string PrintThumbnailSheet(const std::string& path, size_t count, const char* queue) {
    CItemList list;
    CPageImager engine;
    if (engine.ListImagePages(path.c_str(), &list) != 0 || list.Seek(0) != 0) {
        ADD_FAILURE() << "cannot list " << path;
        return "";
    }
    auto* rec = reinterpret_cast<PageRecord*>(list.pItem);
    rec->path = path.c_str();
    const std::vector<CPrintPage> items(count, CPrintPage(*rec));
    constexpr int kNoCaption = 5;
    CThumbPrintout printout("thumbs", items, kNoCaption, PrintLayoutDefaults("t"), path);
    PrnDevMode mode;
    EXPECT_EQ(PrnGetDevMode(queue, mode), 0);
    const std::set<std::string> before = PdfFilesNow();
    EXPECT_EQ(PrnRunPrintout(nullptr, &printout, queue, mode, false), 0);
    EXPECT_EQ(printout.SetupCode(), 0);
    return WaitForNewPdf(before);
}

}  // namespace

// A page's thumbnail on the sheet has the shape the page has on paper: a standard fax page
// (1728 x 1100 pixels at 204 x 98 dpi) is 215.1 x 285.1 mm, a portrait page, so its thumbnail
// is an inch high and 215.1 / 285.1 of an inch wide, not the wide strip its pixels would make.
// A page without an absolute unit takes the shape its resolutions give.
TEST_F(PrintPdfTest, AThumbnailSheetShowsAPageInItsShapeOnPaper) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    constexpr int kDpi = 100;
    const double fax = kDpi * (1728.0 / 204) / (1100.0 / 98);
    struct Case {
        imaging_test::TiffPage page;
        double width;
        double height;
        const char* why;
    };
    const Case cases[] = {
        {imaging_test::BlackFaxPage(1100, 98), fax, kDpi, "standard fax, per inch"},
        {imaging_test::BlackG4Page(1728, 1100, 204, 98, RESUNIT_NONE), fax, kDpi,
         "standard fax without a unit"},
        {imaging_test::BlackG4Page(1728, 2200, 204, 196, RESUNIT_NONE), fax, kDpi, "fine fax without a unit"},
        {imaging_test::BlackG4Page(1500, 1000, 72, 72, RESUNIT_NONE), kDpi, kDpi / 1.5,
         "a wide picture without a unit"},
        {imaging_test::BlackG4Page(1500, 1000, 204, 98, RESUNIT_NONE), kDpi * (1500.0 / 204) / (1000.0 / 98),
         kDpi, "wide in pixels, tall by its resolutions, without a unit"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.File("page.tif");
        ASSERT_TRUE(imaging_test::WriteTiff(path, {c.page}));
        const std::string pdf = PrintThumbnailSheet(path, 1, kTestQueue);
        ASSERT_FALSE(pdf.empty()) << "no PDF came in " << TestPdfFolder();
        PdfGrey grey;
        ASSERT_TRUE(RenderPdfPage(pdf, 1, kDpi, grey));
        const DarkBox box = DarkBoxOf(grey);
        ASSERT_LT(box.left, box.right) << "the thumbnail was printed";
        EXPECT_NEAR((box.right - box.left) * grey.width, c.width, 1.5);
        EXPECT_NEAR((box.bottom - box.top) * grey.height, c.height, 1.5);
        std::remove(pdf.c_str());
    }
}

TEST_F(PrintPdfTest, AThumbnailSheetToAPrinterThatCannotPrintToTheEdgeLiesInsideItsBorder) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // On the whole A4 paper the five columns of 1.5-inch cells (190.5 mm) leave 9.75 mm on each
    // side, and the first images' top edge lies a quarter inch lower, at 16.1 mm: inside an 18 mm
    // border, where this printer cannot print.
    const PaperBorderMm border{4, 10, 14, 18};
    const ScopedBorderQueue queue = BorderQueue(border);
    ASSERT_TRUE(queue.Problem().empty()) << queue.Problem();
    // A black square page of one inch at 300 dpi: its thumbnail fills its one-inch box.
    TempDir dir;
    const std::string path = dir.File("square.tif");
    imaging_test::TiffPage square;
    square.width = 300;
    square.height = 300;
    square.pixels.assign(size_t(38) * 300, 0xFF);
    ASSERT_TRUE(imaging_test::WriteTiff(path, {square}));
    // A row of five and one more below: the sheet's left, right and top edge and a second row.
    const std::string pdf = PrintThumbnailSheet(path, 6, kBorderQueue);
    ASSERT_FALSE(pdf.empty()) << "no PDF came in " << TestPdfFolder();

    constexpr int kDpi = 100;
    PdfGrey grey;
    ASSERT_TRUE(RenderPdfPage(pdf, 1, kDpi, grey));
    const DarkBox box = DarkBoxOf(grey);
    ASSERT_LT(box.left, box.right) << "the thumbnails were printed";
    // Inside the border the printable width is 210 - 4 - 14 = 192 mm: the cells leave 0.75 mm on
    // the left, and as much at the top. The first image starts a quarter inch (6.35 mm) into its
    // cell: 4 + 0.75 + 6.35 mm from the left edge, 18 + 0.75 + 6.35 mm from the top. The fifth
    // ends four cells (152.4 mm) and an inch (25.4 mm) further right; the sixth one cell lower.
    const auto px = [](double mm) { return mm / 25.4 * kDpi; };
    EXPECT_NEAR(box.left * grey.width, px(11.1), 1.5);
    EXPECT_NEAR(box.top * grey.height, px(25.1), 1.5);
    EXPECT_NEAR(box.right * grey.width, px(11.1 + 152.4 + 25.4), 1.5);
    EXPECT_NEAR(box.bottom * grey.height, px(25.1 + 38.1 + 25.4), 1.5);
    std::remove(pdf.c_str());
}

namespace {

// The frame and cross page as a preview shows it for the printer it was told of.
class FrameAndCrossPreview : public FrameAndCrossPage, public CPrnPreviewMedia {};

wxPreviewFrame* ShownPreview() {
    for (wxWindow* w : wxTopLevelWindows) {
        auto* frame = dynamic_cast<wxPreviewFrame*>(w);
        if (frame != nullptr && frame->IsShown()) return frame;
    }
    return nullptr;
}

}  // namespace

TEST_F(PrintPdfTest, APreviewLaysOutInsideThePrintersBorderInEitherOrientation) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    const PaperBorderMm border{6, 9, 12, 15};
    const ScopedBorderQueue queue = BorderQueue(border);
    ASSERT_TRUE(queue.Problem().empty()) << queue.Problem();
    struct Case {
        int orientation;
        PaperBorderMm page;  // the border as the page lies on the paper
        const char* why;
    };
    const Case cases[] = {
        {kDmOrientPortrait, border, "portrait: the paper's border"},
        {kDmOrientLandscape, PaperBorderMm{border.bottom, border.right, border.top, border.left},
         "landscape: the page's left edge is the paper's bottom, its top the paper's left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrnDevMode mode;
        ASSERT_EQ(PrnGetDevMode(kBorderQueue, mode), 0);
        mode.orientation = c.orientation;
        auto* shown = new FrameAndCrossPreview;
        ASSERT_EQ(PrnShowPreview(nullptr, shown, new FrameAndCrossPage, kBorderQueue, mode, "border"), 0);
        wxPreviewFrame* frame = nullptr;
        ASSERT_TRUE(guitest::PumpUntil([&] {
            frame = ShownPreview();
            return frame != nullptr && shown->device.ppiX > 0;
        })) << "the preview drew its page";
        const PrintDeviceMetrics d = shown->device;
        const auto px = [](double mm, int ppi) { return mm / 25.4 * ppi; };
        EXPECT_NEAR(d.offsetXPx, px(c.page.left, d.ppiX), 1.5);
        EXPECT_NEAR(d.offsetYPx, px(c.page.top, d.ppiY), 1.5);
        EXPECT_NEAR(d.paperWidthPx - d.offsetXPx - d.widthPx, px(c.page.right, d.ppiX), 1.5);
        EXPECT_NEAR(d.paperHeightPx - d.offsetYPx - d.heightPx, px(c.page.bottom, d.ppiY), 1.5);
        // The page is drawn from the printable area's corner on the preview's paper.
        EXPECT_NEAR(shown->origin.x, d.offsetXPx * shown->scaleX, 1);
        EXPECT_NEAR(shown->origin.y, d.offsetYPx * shown->scaleY, 1);
        frame->Close(true);
        EXPECT_TRUE(guitest::PumpUntil([] { return ShownPreview() == nullptr; })) << "the preview closed";
    }
}
