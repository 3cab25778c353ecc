// Prints through wx and the spooler to the cups-pdf test queue and reads the PDF back:
// the road every print job of the program takes, with the system's print dialog confirmed
// as a person confirms it and without it.
#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/print.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "platform/printers.h"
#include "platform/wx/print_data.h"
#include "tests/gui/gui_support.h"
#include "tests/support/print_dialog/print_dialog_keys.h"
#include "tests/support/print_queue.h"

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

class PrintPdfTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override { guitest::InstallFailingAssertHandler(); }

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
