// Which way sheets come out, as a person prints under a window manager: a layout set to 横 in
// the layout dialog stays landscape in every dialog that opens on it and in the prints that
// follow; a page without an absolute resolution unit prints in the shape and at the size its
// resolutions give, through the system's print dialog confirmed with Return.
#include <wx/button.h>
#include <wx/radiobut.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "display/print/print_job.h"
#include "display/print/print_layout_dlg.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/lists/file_list_ctrl.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/support/print_dialog/print_dialog_keys.h"
#include "tests/support/print_queue.h"

namespace {

class PrintOrientationTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        PrnSetPrintDialogs(true);
        folder = home.MakeFolder("scans");
        // It gives the keyboard to the dialog that comes up, as a desktop does.
        wm = std::make_unique<guitest::WindowManager>();
        ASSERT_TRUE(wm->Running());
    }

    void TearDown() override {
        MainWindowTest::TearDown();
        wm.reset();
    }

    CFileListCtrl* List() const { return frame->MainView()->FileList(); }

    // A print command as a person gives it: the command, then the system's print dialog,
    // confirmed with Return on the test queue.
    void PrintCommand(int id) {
        const CPrintDialogKeys keys;
        Command(id);
        EXPECT_TRUE(keys.Confirmed()) << keys.Problem();
    }

    // The orientation [共通] holds in the layout file: 0, 1, or -1 when it holds none.
    int StoredOrientation() const {
        const std::string text = ReadFileBytes(program.File("velLayout.ini"));
        const size_t at = text.find("nDmOrientation=");
        return at == std::string::npos ? -1 : text[at + 15] - '0';
    }

    std::string folder;
    ScopedEnv printerEnv{"PRINTER", kTestQueue};
    std::unique_ptr<guitest::WindowManager> wm;
};

CPrintLayoutDlg* LayoutDialogUp() {
    auto* dialog = dynamic_cast<CPrintLayoutDlg*>(guitest::TopModalDialog());
    return dialog != nullptr && dialog->IsShownOnScreen() && dialog->IsActive() ? dialog : nullptr;
}

bool Checked(wxWindow* dialog, int id) {
    auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id));
    return radio != nullptr && radio->GetValue();
}

// A left click in the middle of the left end of a control (a radio button's circle, a
// button), through the X server, as a person's mouse does.
void ClickControl(wxWindow* dialog, int id) {
    wxWindow* control = dialog->FindWindow(id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    wxUIActionSimulator sim;
    sim.MouseMove(control->GetScreenPosition() +
                  wxPoint(std::min(8, control->GetSize().x / 2), control->GetSize().y / 2));
    guitest::Pump();
    sim.MouseClick();
    for (int i = 0; i < 10; ++i) {
        guitest::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// What the layout dialog showed when it came up, and whether it closed with OK.
struct LayoutDialogSeen {
    bool up = false;
    bool landscape = false;
    bool portrait = false;
    bool ok = false;
};

// Once the layout dialog is up with the keyboard, the person reads the orientation shown,
// then, with chooseLandscape, clicks 横 and OK; otherwise presses Return, which is OK. A
// dialog left open is cancelled, so that a failing step never hangs.
void OnLayoutDialog(bool chooseLandscape, LayoutDialogSeen* seen) {
    guitest::WhenReady([] { return LayoutDialogUp() != nullptr; },
                       [chooseLandscape, seen] {
                           CPrintLayoutDlg* dialog = LayoutDialogUp();
                           // A moment, as a person takes, for the dialog to settle.
                           guitest::PumpUntil([] { return false; }, 300);
                           seen->up = true;
                           seen->landscape = Checked(dialog, CPrintLayoutDlg::kIdLandscape);
                           seen->portrait = Checked(dialog, CPrintLayoutDlg::kIdPortrait);
                           if (chooseLandscape) {
                               ClickControl(dialog, CPrintLayoutDlg::kIdLandscape);
                               EXPECT_TRUE(guitest::PumpUntil(
                                   [dialog] { return Checked(dialog, CPrintLayoutDlg::kIdLandscape); }, 5000))
                                   << "the click chooses 横";
                               ClickControl(dialog, wxID_OK);
                           } else {
                               wxUIActionSimulator().Char(WXK_RETURN);
                           }
                           guitest::PumpUntil([dialog] { return !dialog->IsModal(); }, 5000);
                           seen->ok = !dialog->IsModal() && dialog->GetReturnCode() == wxID_OK;
                           guitest::EndIfStillModal(dialog);
                       },
                       20000);
}

// A G4 page of width x height pixels at xDpi x yDpi without an absolute unit (or per inch),
// black all over, or black in its left half (wide pages) or upper half (tall ones).
imaging_test::TiffPage Page(uint32_t width, uint32_t height, float xDpi, float yDpi, bool halfBlack,
                            uint16_t unit = RESUNIT_NONE) {
    imaging_test::TiffPage p = imaging_test::BlackG4Page(width, height, xDpi, yDpi, unit);
    if (!halfBlack) return p;
    const size_t rowBytes = (width + 7) / 8;
    std::fill(p.pixels.begin(), p.pixels.end(), 0x00);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = p.pixels.data() + rowBytes * y;
        if (width <= height) {
            if (y < height / 2) std::fill(row, row + rowBytes, 0xFF);
        } else {
            // Whole bytes: the page's width is a multiple of 16 in these tests.
            std::fill(row, row + rowBytes / 2, 0xFF);
        }
    }
    return p;
}

// Where the dark part of the first sheet of a PDF lies, the sheet as it comes out of a job
// through the print dialog: A4 portrait, a landscape job's sheets turned onto it with their
// top along its left edge, so that a landscape sheet's left half is the paper's lower half.
DarkBox FirstSheet(const std::string& pdf, int dpi, PdfGrey* grey) {
    EXPECT_TRUE(RenderPdfPage(pdf, 1, dpi, *grey));
    EXPECT_LT(grey->width, grey->height) << "an A4 sheet as it comes out";
    return DarkBoxOf(*grey);
}

void ExpectBox(const DarkBox& got, const DarkBox& want, const PdfGrey& grey, double nearPixels) {
    const double nearX = nearPixels / grey.width;
    const double nearY = nearPixels / grey.height;
    EXPECT_NEAR(got.left, want.left, nearX);
    EXPECT_NEAR(got.top, want.top, nearY);
    EXPECT_NEAR(got.right, want.right, nearX);
    EXPECT_NEAR(got.bottom, want.bottom, nearY);
}

DarkBox Mm(double left, double top, double right, double bottom) {
    return DarkBox{left / 210, top / 297, right / 210, bottom / 297};
}

TEST_F(PrintOrientationTest, ALandscapeLayoutStaysLandscapeInEveryDialogAndPrint) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // "拡縮する": the sheets take the layout's paper, whatever shape their pages have. a.tif
    // holds an A4 page black all over at 100 dpi.
    program.Write("velLayout.ini", "[共通]\nnDifDir=1\n");
    ASSERT_TRUE(imaging_test::WriteTiff(folder + "/a.tif", {Page(827, 1169, 100, 100, false, RESUNIT_INCH)}));
    OpenActive();
    GoTo(folder);
    ASSERT_EQ(List()->GetItemCount(), 2) << "a.tif and the totals row";

    // 印刷ﾚｲｱｳﾄ: the stored portrait shown; 横 clicked, then OK.
    LayoutDialogSeen first;
    OnLayoutDialog(true, &first);
    Command(ID_PRINT_LAYOUT);
    ASSERT_TRUE(first.up);
    EXPECT_TRUE(first.portrait);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(StoredOrientation(), 1);

    // Opened again: 横 shown, and Return keeps it.
    LayoutDialogSeen again;
    OnLayoutDialog(false, &again);
    Command(ID_PRINT_LAYOUT);
    ASSERT_TRUE(again.up);
    EXPECT_TRUE(again.landscape) << "the layout's orientation, not the printer's portrait";
    EXPECT_FALSE(again.portrait);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(StoredOrientation(), 1);

    // The next print of the file: on landscape paper, the A4 page fitted into its middle,
    // 148.6 x 210 mm. As it comes out it crosses the paper from 74.2 to 222.8 mm down.
    CCtrlHelper().SelectRow(List(), 0);
    guitest::Pump();
    std::set<std::string> before = PdfFilesNow();
    PrintCommand(ID_PRINT_SELECTED_FILES);
    std::string pdf = WaitForNewPdfOfPages(before, 1);
    ASSERT_FALSE(pdf.empty()) << "no PDF of a.tif in " << TestPdfFolder();
    PdfGrey grey;
    ExpectBox(FirstSheet(pdf, 20, &grey), Mm(0, 74.2, 210, 222.8), grey, 2.5);
    std::remove(pdf.c_str());

    // ﾌｧｲﾙ縮小印刷 and ﾍﾟｰｼﾞ縮小印刷 open the dialog too: 横 shown, and Return prints the
    // thumbnails on landscape paper, a job without the print dialog, which comes out as a
    // landscape sheet. Five cells of 1.5 inches across its 297 mm leave 53.2 mm each side;
    // the first image, a quarter inch into its cell, 0.71 of an inch wide in its one-inch
    // box, starts 63.3 mm from the left edge and 59.6 mm from the top.
    const struct {
        int command;
        const char* why;
    } thumbs[] = {
        {ID_PRINT_FILE_THUMBS, "ﾌｧｲﾙ縮小印刷"},
        {ID_PRINT_PAGE_THUMBS, "ﾍﾟｰｼﾞ縮小印刷"},
    };
    for (const auto& t : thumbs) {
        SCOPED_TRACE(t.why);
        if (t.command == ID_PRINT_PAGE_THUMBS) {
            Command(ID_VIEW_PAGELIST);
            ASSERT_EQ(frame->RightMode(), DISPLAY_PAGELIST);
        }
        LayoutDialogSeen thumbDialog;
        OnLayoutDialog(false, &thumbDialog);
        before = PdfFilesNow();
        Command(t.command);
        ASSERT_TRUE(thumbDialog.up);
        EXPECT_TRUE(thumbDialog.landscape);
        EXPECT_TRUE(thumbDialog.ok);
        EXPECT_EQ(StoredOrientation(), 1);
        pdf = WaitForNewPdfOfPages(before, 1);
        ASSERT_FALSE(pdf.empty()) << "no PDF of the thumbnails in " << TestPdfFolder();
        ASSERT_TRUE(RenderPdfPage(pdf, 1, 100, grey));
        ASSERT_GT(grey.width, grey.height) << "a landscape sheet";
        const DarkBox box = DarkBoxOf(grey);
        EXPECT_NEAR(box.left * 297, 63.3, 1.5);
        EXPECT_NEAR(box.top * 210, 59.6, 1.5);
        std::remove(pdf.c_str());
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

// Pages whose resolution has no absolute unit (ResolutionUnit 1), printed as the selected
// file with the common layout: no margins, actual size where the page fits, else shrunk to
// the paper, each job on the paper its first page's shape asks for.
TEST_F(PrintOrientationTest, APageWithoutAnAbsoluteUnitPrintsInItsShapeAtItsSizePerInch) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    struct Case {
        imaging_test::TiffPage page;
        DarkBox want;
        const char* why;
    };
    const Case cases[] = {
        // 530.6 x 352.8 mm at 72 per inch: landscape paper, shrunk by 297 / 530.6 to 297 x 197.5
        // mm, 6.3 mm from its top and bottom. Its black left half is the paper's lower half.
        {Page(1504, 1000, 72, 72, true), Mm(6, 148.5, 204, 297), "a wide picture: on landscape paper"},
        // 352.8 x 530.6 mm: portrait paper, shrunk to 197.5 x 297 mm, black in its upper half.
        {Page(1000, 1504, 72, 72, true), Mm(6, 0, 204, 148.5), "a tall picture: on portrait paper"},
        // 160 x 100 pixels at 72 per inch: 56.4 x 35.3 mm, at actual size in the middle of
        // landscape paper: its left half is the paper's lower half.
        {Page(160, 100, 72, 72, true), Mm(105 - 17.6, 148.5, 105 + 17.6, 148.5 + 28.2),
         "a small picture at its size"},
        // A standard and a fine fax: 215.2 x 285.1 mm, portrait, shrunk by 210 / 215.2 to
        // 210 x 278.3 mm, from 9.4 mm down: at their paper size, not 183.8 x 234 mm.
        {Page(1728, 1100, 204, 98, false), Mm(0, 9.37, 210, 287.63), "a standard fax without a unit"},
        {Page(1728, 2200, 204, 196, false), Mm(0, 9.37, 210, 287.63), "a fine fax without a unit"},
    };
    // One file a case, listed in the order of the cases.
    const int count = int(sizeof cases / sizeof cases[0]);
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(imaging_test::WriteTiff(folder + "/" + std::to_string(i + 1) + ".tif", {cases[i].page}));
    OpenActive();
    GoTo(folder);
    ASSERT_EQ(List()->GetItemCount(), count + 1) << "the files and the totals row";
    for (int i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.why);
        CCtrlHelper().SelectRow(List(), i);
        guitest::Pump();
        const std::set<std::string> before = PdfFilesNow();
        PrintCommand(ID_PRINT_SELECTED_FILES);
        const std::string pdf = WaitForNewPdfOfPages(before, 1);
        ASSERT_FALSE(pdf.empty()) << "no PDF of the page in " << TestPdfFolder();
        PdfGrey grey;
        ExpectBox(FirstSheet(pdf, 20, &grey), c.want, grey, 2.5);
        std::remove(pdf.c_str());
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

}  // namespace
