// A file of portrait and landscape pages printed as one job through the system's print
// dialog, confirmed with Return, to the cups-pdf test queue. A GTK job keeps one paper
// orientation, so a page of the other shape is turned on its sheet the way a turned paper
// would carry it ("回転する"), filling it; with "拡縮する" it is fitted to the paper as it
// is. Each sheet of the PDF is checked by where its page's black half lands.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/print.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/imaging/page_imager.h"
#include "core/util/item_list.h"
#include "display/print/page_printout.h"
#include "display/print/print_job.h"
#include "platform/printers.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/gui/gui_support.h"
#include "tests/support/print_dialog/print_dialog_keys.h"
#include "tests/support/print_queue.h"
#include "tests/support/temp_dir.h"

namespace {

using imaging_test::TiffPage;

// A4 at 150 dpi: portrait black in its upper half, landscape black in its left half, as a
// G4 fax page or a colour JPEG page. Turned with its top to the left, a landscape page's
// left half is the lower half of a portrait sheet; turned the other way, the upper half.
TiffPage HalfBlack(bool landscape, bool jpeg) {
    TiffPage p;
    p.width = landscape ? 1754 : 1240;
    p.height = landscape ? 1240 : 1754;
    p.resolution = false;
    const size_t samples = jpeg ? 3 : 1;
    if (jpeg) {
        p.bitsPerSample = 8;
        p.samples = 3;
        p.photometric = PHOTOMETRIC_YCBCR;
        p.compression = COMPRESSION_JPEG;
        p.rowsPerStrip = p.height;
    } else {
        p.compression = COMPRESSION_CCITTFAX4;
    }
    const size_t rowBytes = jpeg ? size_t(p.width) * samples : (p.width + 7) / 8;
    // Fax pages store 1 for black (min-is-white), JPEG pages 0 for black.
    const uint8_t black = jpeg ? 0x00 : 0xFF;
    p.pixels.assign(rowBytes * p.height, jpeg ? 0xFF : 0x00);
    for (uint32_t y = 0; y < p.height; ++y) {
        uint8_t* row = p.pixels.data() + rowBytes * y;
        if (!landscape) {
            if (y < p.height / 2) std::fill(row, row + rowBytes, black);
            continue;
        }
        // The left half: 877 pixels, whole bytes of 8 for the fax page but the last.
        const uint32_t half = p.width / 2;
        if (jpeg) {
            std::fill(row, row + size_t(half) * samples, black);
        } else {
            std::fill(row, row + half / 8, black);
            row[half / 8] = uint8_t(0xFF << (8 - half % 8));
        }
    }
    return p;
}

// What pdfimages lists of each sheet's pictures: their encodings and the largest
// horizontal pixels per inch (whole numbers) among them.
struct SheetImages {
    std::set<std::string> encodings;
    double ppi = 0;
};

std::vector<SheetImages> ImagesOf(const std::string& pdf, int sheets) {
    std::vector<SheetImages> out(size_t(std::max(0, sheets)));
    std::string list;
    EXPECT_TRUE(RunCapture({"pdfimages", "-list", pdf}, list));
    std::istringstream lines(list);
    std::string line;
    // page num type width height color comp bpc enc interp object ID x-ppi ...
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() < 13 || f[0].find_first_not_of("0123456789") != std::string::npos) continue;
        const int page = std::atoi(f[0].c_str());
        if (page < 1 || page > sheets) continue;
        out[size_t(page) - 1].encodings.insert(f[8]);
        out[size_t(page) - 1].ppi = std::max(out[size_t(page) - 1].ppi, double(std::atoi(f[12].c_str())));
    }
    return out;
}

// Prints to the test queue through the print dialog, confirmed as a person would, and waits
// for the PDF of count sheets it makes.
void PrintThroughTheDialog(CPagePrintout& printout, const PrnDevMode& mode, int count, std::string& pdf) {
    const std::set<std::string> before = PdfFilesNow();
    {
        const CPrintDialogKeys keys;
        ASSERT_EQ(PrnRunPrintout(nullptr, &printout, kTestQueue, mode, true), 0);
        EXPECT_TRUE(keys.Confirmed()) << keys.Problem();
    }
    EXPECT_EQ(printout.LastError(), 0);
    pdf = WaitForNewPdfOfPages(before, count);
    ASSERT_FALSE(pdf.empty()) << "no PDF of " << count << " pages came in " << TestPdfFolder();
}

class PrintTurnTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        PrnSetPrintDialogs(true);
    }

    // The pages of a file written with the given shapes, as the page list reads them.
    std::vector<CPrintPage> PagesOf(const std::string& path, const std::vector<bool>& landscape, bool jpeg) {
        std::vector<TiffPage> all;
        for (const bool l : landscape) all.push_back(HalfBlack(l, jpeg));
        return PagesOf(path, all);
    }

    // The pages of a file written as they are, as the page list reads them.
    std::vector<CPrintPage> PagesOf(const std::string& path, const std::vector<TiffPage>& pages) {
        EXPECT_TRUE(imaging_test::WriteTiff(path, pages));
        CItemList list;
        CPageImager engine;
        EXPECT_EQ(engine.ListImagePages(path.c_str(), &list), 0);
        std::vector<CPrintPage> out;
        for (int i = 0; list.Seek(i) == 0 && list.pItem != nullptr; ++i) {
            auto* rec = reinterpret_cast<PageRecord*>(list.pItem);
            rec->path = path.c_str();
            out.emplace_back(*rec);
        }
        return out;
    }

    TempDir m_dir;
};

TEST_F(PrintTurnTest, APageOfTheOtherShapeIsTurnedOntoItsSheetOrFittedAsTheLayoutSays) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // Where the black half lands on each A4 sheet (portrait as the PDF shows it), in mm, with
    // margins of 20 mm and each page enlarged to the 170 x 257 mm inside them. A portrait page
    // is 170 x 240.4 mm, centred from 28.3 mm down: black from there to the middle. A turned
    // landscape page is 240.4 x 170 mm on the turned paper; its left half, turned with its top
    // to the left, runs from the middle down to 268.7 mm. Fitted unturned it is 170 x 120.2 mm
    // from 88.4 mm down, black on its left 85 mm.
    const auto mm = [](double left, double top, double right, double bottom) {
        return DarkBox{left / 210, top / 297, right / 210, bottom / 297};
    };
    const DarkBox upperHalf = mm(20, 28.3, 190, 148.5);
    const DarkBox lowerHalf = mm(20, 148.5, 190, 268.7);
    const DarkBox fittedLeftHalf = mm(20, 88.4, 105, 208.6);
    // The pages' pixels per inch on the sheet: 1240 pixels across 170 mm, or (fitted) 1754.
    const double filled = 1240 / (170 / 25.4);
    const double fitted = 1754 / (170 / 25.4);
    struct Case {
        std::vector<bool> landscape;  // the file's pages
        bool jpeg;
        int nDifDir;
        int jobOrientation;
        std::vector<DarkBox> sheets;
        std::vector<double> ppi;
        const char* why;
    };
    const Case cases[] = {
        {{false, true},
         false,
         0,
         kDmOrientPortrait,
         {upperHalf, lowerHalf},
         {filled, filled},
         "portrait job: the landscape fax page turned with its top to the left, filling the sheet"},
        {{false, true},
         true,
         0,
         kDmOrientPortrait,
         {upperHalf, lowerHalf},
         {filled, filled},
         "the same with JPEG pages"},
        {{true, false},
         false,
         0,
         kDmOrientLandscape,
         {lowerHalf, upperHalf},
         {filled, filled},
         "landscape job: the portrait page turned back, so both sheets come out as in the portrait job"},
        {{false, true},
         false,
         1,
         kDmOrientPortrait,
         {upperHalf, fittedLeftHalf},
         {filled, fitted},
         "拡縮する: the landscape page fitted to the portrait paper, unturned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = m_dir.File(c.jpeg ? "mixed_jpeg.tif" : "mixed.tif");
        const std::vector<CPrintPage> pages = PagesOf(path, c.landscape, c.jpeg);
        ASSERT_EQ(pages.size(), c.landscape.size());
        PrintLayout layout = PrintLayoutDefaults("t");
        layout.nExpand = 1;
        layout.nDifDir = c.nDifDir;
        layout.nMarginL = layout.nMarginR = layout.nMarginT = layout.nMarginB = 20;
        PrnDevMode mode;
        ASSERT_EQ(PrnGetDevMode(kTestQueue, mode), 0);
        mode.orientation = c.jobOrientation;
        layout.devMode = mode;
        CPagePrintout printout("mixed", pages, layout);
        const int count = int(pages.size());
        std::string pdf;
        ASSERT_NO_FATAL_FAILURE(PrintThroughTheDialog(printout, mode, count, pdf));
        const std::vector<SheetImages> images = ImagesOf(pdf, count);
        // The job puts its first sheet, a page of its own orientation, where it puts any
        // sheet: every turned sheet must come out exactly as far off as that one. And no sheet
        // is off at all: each lands where its layout puts it on the paper, in either job.
        DarkBox off{0, 0, 0, 0};
        for (int sheet = 1; sheet <= count; ++sheet) {
            SCOPED_TRACE("sheet " + std::to_string(sheet));
            PdfGrey grey;
            ASSERT_TRUE(RenderPdfPage(pdf, sheet, 20, grey));
            ASSERT_LT(grey.width, grey.height) << "an A4 sheet as it comes out";
            const DarkBox got = DarkBoxOf(grey);
            const DarkBox& want = c.sheets[size_t(sheet) - 1];
            if (sheet == 1) {
                off = DarkBox{got.left - want.left, got.top - want.top, got.right - want.right,
                              got.bottom - want.bottom};
                EXPECT_LT(std::abs(off.top) + std::abs(off.left), 0.04) << "the job's own placement";
            }
            // Two pixels of 20 dpi either way.
            const double nearX = 2.5 / grey.width;
            const double nearY = 2.5 / grey.height;
            EXPECT_NEAR(got.left - off.left, want.left, nearX);
            EXPECT_NEAR(got.top - off.top, want.top, nearY);
            EXPECT_NEAR(got.right - off.right, want.right, nearX);
            EXPECT_NEAR(got.bottom - off.bottom, want.bottom, nearY);
            EXPECT_NEAR(got.left, want.left, nearX) << "on the paper";
            EXPECT_NEAR(got.top, want.top, nearY) << "on the paper";
            EXPECT_NEAR(got.right, want.right, nearX) << "on the paper";
            EXPECT_NEAR(got.bottom, want.bottom, nearY) << "on the paper";
            // The page still goes as its own data, turned with the sheet, at its placed size.
            const SheetImages& own = images[size_t(sheet) - 1];
            EXPECT_EQ(own.encodings, std::set<std::string>{c.jpeg ? "jpeg" : "ccitt"});
            EXPECT_NEAR(own.ppi, c.ppi[size_t(sheet) - 1], 2);
        }
        std::remove(pdf.c_str());
    }
}

// One sheet as a preview draws it on a bitmap, printer pixels shown at scale, in grey.
PdfGrey PreviewSheet(const PrintDeviceMetrics& device, double scale, const PageRecord& page,
                     const PrintLayout& layout, int sheet) {
    CPageImager engine;
    wxBitmap bitmap(int(device.paperWidthPx * scale + 0.5), int(device.paperHeightPx * scale + 0.5), 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetUserScale(scale, scale);
        EXPECT_EQ(PrnPrintPageSheet(dc, device, engine, page, layout, sheet), 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    PdfGrey grey;
    grey.width = image.GetWidth();
    grey.height = image.GetHeight();
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x) grey.pixels.push_back(image.GetRed(x, y));
    return grey;
}

// A4 at 100 dpi (827 x 1169 printer pixels), portrait or landscape, all of it printable.
PrintDeviceMetrics A4At100(bool landscape) {
    PrintDeviceMetrics device;
    device.ppiX = device.ppiY = 100;
    device.widthPx = device.paperWidthPx = landscape ? 1169 : 827;
    device.heightPx = device.paperHeightPx = landscape ? 827 : 1169;
    device.widthMm = landscape ? 297 : 210;
    device.heightMm = landscape ? 210 : 297;
    return device;
}

// Where the dark of a preview's sheet lies, within three pixels across. The dotted guides lie
// along the paper's edges (no margins) and are left out.
void ExpectDarkAt(const PdfGrey& grey, const DarkBox& want) {
    const DarkBox got = DarkBoxOf(grey, 2);
    const double near = 3.0 / grey.width;
    EXPECT_NEAR(got.left, want.left, near);
    EXPECT_NEAR(got.top, want.top, near);
    EXPECT_NEAR(got.right, want.right, near);
    EXPECT_NEAR(got.bottom, want.bottom, near);
}

// A landscape page black in its left half on a portrait A4 sheet, the layout filling the sheet:
// turned, or fitted as it lies.
struct OtherShapeCase {
    int nDifDir;
    DarkBox want;
    const char* why;
};
const OtherShapeCase kLandscapeOnPortrait[] = {
    {0, {0, 0.5, 1, 1}, "回転する: turned with its top to the left, filling the sheet"},
    {1, {0, 0.25, 0.5, 0.75}, "拡縮する: fitted across the middle, unturned"},
};

// A4 sheets with a fax page black all over, as the preview shows them: the page lies as its
// size in mm says, not its pixels, and is drawn at that size, its pixels taller than wide.
TEST_F(PrintTurnTest, AFaxPageShowsUprightAtItsSizeInMm) {
    // Standard and fine fax pages are 215.2 x 285.1 mm: shrunk by 210 / 215.2 to the width
    // of A4, 278.3 mm tall, centred from 9.4 mm down. On landscape paper the sheet is turned
    // back to portrait.
    const DarkBox portrait{0, 9.37 / 297, 1, 287.63 / 297};
    const DarkBox landscape{9.37 / 297, 0, 287.63 / 297, 1};
    // The same without an absolute resolution unit, their resolutions read as per inch; and a
    // picture of 1504 x 1000 pixels at 72 x 72 without a unit, 530.6 x 352.8 mm: on landscape
    // paper shrunk to 297 x 197.5 mm, 6.3 mm from top and bottom, on portrait paper turned.
    TiffPage standardNoUnit = imaging_test::BlackFaxPage(1100, 98);
    TiffPage fineNoUnit = imaging_test::BlackFaxPage(2200, 196);
    TiffPage wideNoUnit = imaging_test::BlackFaxPage(1000, 72);
    wideNoUnit.width = 1504;
    wideNoUnit.xDpi = 72;
    wideNoUnit.pixels.assign(size_t(1504 / 8) * 1000, 0xFF);
    for (TiffPage* p : {&standardNoUnit, &fineNoUnit, &wideNoUnit}) p->resUnit = RESUNIT_NONE;
    const DarkBox wideOnLandscape{0, 6.26 / 210, 1, 203.74 / 210};
    const DarkBox wideTurned{6.26 / 210, 0, 203.74 / 210, 1};
    const std::vector<CPrintPage> pages = PagesOf(
        m_dir.File("fax.tif"), {imaging_test::BlackFaxPage(1100, 98), imaging_test::BlackFaxPage(2200, 196),
                                standardNoUnit, fineNoUnit, wideNoUnit});
    ASSERT_EQ(pages.size(), 5u);
    struct Case {
        size_t page;
        bool landscapePaper;
        DarkBox want;
        const char* why;
    };
    const Case cases[] = {
        {0, false, portrait, "standard fax (204 x 98 dpi), wider in pixels, on portrait paper"},
        {0, true, landscape, "standard fax on landscape paper: turned back upright"},
        {1, false, portrait, "fine fax (204 x 196 dpi)"},
        {1, true, landscape, "fine fax on landscape paper"},
        {2, false, portrait, "standard fax without a unit"},
        {2, true, landscape, "standard fax without a unit on landscape paper"},
        {3, false, portrait, "fine fax without a unit"},
        {4, true, wideOnLandscape, "a wide picture without a unit on landscape paper"},
        {4, false, wideTurned, "a wide picture without a unit on portrait paper: turned"},
    };
    PrintLayout layout = PrintLayoutDefaults("t");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const PdfGrey grey = PreviewSheet(A4At100(c.landscapePaper), 0.5, pages[c.page].Record(), layout, 1);
        // The dotted guides lie along the paper's edges (no margins) and are left out.
        const DarkBox got = DarkBoxOf(grey, 2);
        const double nearX = 3.0 / grey.width;
        const double nearY = 3.0 / grey.height;
        EXPECT_NEAR(got.left, c.want.left, nearX);
        EXPECT_NEAR(got.top, c.want.top, nearY);
        EXPECT_NEAR(got.right, c.want.right, nearX);
        EXPECT_NEAR(got.bottom, c.want.bottom, nearY);
    }
}

// A preview draws on a memory DC of its own, printer pixels scaled onto it: the sheet it
// shows must be the one the printer gets.
TEST_F(PrintTurnTest, ThePreviewShowsTheSheetTurnedAsItPrints) {
    const std::vector<CPrintPage> pages = PagesOf(m_dir.File("preview.tif"), {false, true}, false);
    ASSERT_EQ(pages.size(), 2u);
    // A4 portrait at 100 dpi shown at a third.
    const PrintDeviceMetrics device = A4At100(false);
    const double scale = 1.0 / 3;
    for (const OtherShapeCase& c : kLandscapeOnPortrait) {
        SCOPED_TRACE(c.why);
        PrintLayout layout = PrintLayoutDefaults("t");
        layout.nExpand = 1;
        layout.nDifDir = c.nDifDir;
        for (int sheet = 1; sheet <= 2; ++sheet) {
            SCOPED_TRACE("sheet " + std::to_string(sheet));
            const PdfGrey grey =
                PreviewSheet(device, scale, pages[size_t(sheet) - 1].Record(), layout, sheet);
            ExpectDarkAt(grey, sheet == 1 ? DarkBox{0, 0, 1, 0.5} : c.want);
        }
    }
}

// A page whose file was replaced since it was listed, by one whose page has the other shape
// (listed portrait, black in its upper half; now landscape, black in its left half): the
// preview shows the page the file holds now, turned or fitted as the layout says for that
// shape, never stretched into the listed page's place (its black half filling the sheet's
// left half from top to bottom).
TEST_F(PrintTurnTest, APreviewShowsAReplacedPageInTheShapeItsFileHoldsNow) {
    const std::string path = m_dir.File("replaced.tif");
    const std::vector<CPrintPage> listed = PagesOf(path, {false}, false);
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_TRUE(imaging_test::WriteTiff(path, {HalfBlack(true, false)}));
    for (const OtherShapeCase& c : kLandscapeOnPortrait) {
        SCOPED_TRACE(c.why);
        PrintLayout layout = PrintLayoutDefaults("t");
        layout.nExpand = 1;
        layout.nDifDir = c.nDifDir;
        ExpectDarkAt(PreviewSheet(A4At100(false), 1.0 / 3, listed[0].Record(), layout, 1), c.want);
    }
}

// What pdfinfo says of each sheet's paper: its size in points before any turn, and the turn
// its /Rotate entry asks a viewer for.
struct SheetPaper {
    double widthPt = 0;
    double heightPt = 0;
    int rotate = -1;
};
std::vector<SheetPaper> PaperOf(const std::string& pdf, int sheets) {
    std::vector<SheetPaper> out(size_t(std::max(0, sheets)));
    std::string text;
    EXPECT_TRUE(RunCapture({"pdfinfo", "-f", "1", "-l", std::to_string(sheets), pdf}, text));
    std::istringstream lines(text);
    // "Page    2 size: 595 x 842 pts (A4)", "Page    2 rot:  90"
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string page, what;
        int n = 0;
        if (!(fields >> page >> n >> what) || page != "Page" || n < 1 || n > sheets) continue;
        SheetPaper& sheet = out[size_t(n) - 1];
        if (what == "size:") {
            std::string x;
            fields >> sheet.widthPt >> x >> sheet.heightPt;
        } else if (what == "rot:") {
            fields >> sheet.rotate;
        }
    }
    return out;
}

// A portrait and a landscape page in a portrait job ("回転する") go out on the same portrait
// A4 paper whatever the layout prints around them, the landscape page turned on its sheet.
// The cups-pdf queue converts the job with Ghostscript, which turns a sheet whose text runs
// sideways so that its text reads upright: the turned sheet is marked /Rotate 90 where it
// carries header or footer text, and shows sideways without. The README says so.
TEST_F(PrintTurnTest, ATurnedSheetShowsUprightInAPdfViewerOnlyWithHeaderOrFooterText) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    struct Case {
        int header;
        int headerRule;
        const char* headerText;
        int footer;
        const char* footerText;
        int rotate;  // of the landscape page's sheet
        const char* why;
    };
    const Case cases[] = {
        {0, 0, "", 0, "", 0, "no header or footer: sideways"},
        {1, 1, "", 0, "", 0, "a header of its rule alone: no text, sideways"},
        {1, 0, "&f", 0, "", 90, "the file's name in the header: upright"},
        {0, 0, "", 1, "&p", 90, "the page number in the footer: upright"},
    };
    const std::vector<CPrintPage> pages = PagesOf(m_dir.File("mixed.tif"), {false, true}, false);
    ASSERT_EQ(pages.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrintLayout layout = PrintLayoutDefaults("t");
        layout.nExpand = 1;
        layout.nDifDir = 0;
        layout.nHeader = c.header;
        layout.nLineHeader = c.headerRule;
        std::snprintf(layout.szMetaH_L, sizeof layout.szMetaH_L, "%s", c.headerText);
        layout.nFooter = c.footer;
        std::snprintf(layout.szMetaF_M, sizeof layout.szMetaF_M, "%s", c.footerText);
        PrnDevMode mode;
        ASSERT_EQ(PrnGetDevMode(kTestQueue, mode), 0);
        mode.orientation = kDmOrientPortrait;
        layout.devMode = mode;
        CPagePrintout printout("mixed", pages, layout);
        std::string pdf;
        ASSERT_NO_FATAL_FAILURE(PrintThroughTheDialog(printout, mode, 2, pdf));
        const std::vector<SheetPaper> paper = PaperOf(pdf, 2);
        for (const SheetPaper& sheet : paper) {
            EXPECT_NEAR(sheet.widthPt, 595, 1) << "portrait A4";
            EXPECT_NEAR(sheet.heightPt, 842, 1) << "portrait A4";
        }
        EXPECT_EQ(paper[0].rotate, 0) << "the portrait page's sheet, upright";
        EXPECT_EQ(paper[1].rotate, c.rotate) << "the landscape page's sheet";
        std::remove(pdf.c_str());
    }
}

}  // namespace
