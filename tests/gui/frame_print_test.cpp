// The frame's print commands as a person uses them on a listed folder: the selected files
// print to the test queue, one sheet per page; the file thumbnails print after the layout
// dialog; without a printer, without a selection or without a shown page each command says
// so and nothing hangs.
#include "shell/frame/main_frame.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

#include "display/page/page_show_wnd.h"
#include "display/print/header_footer_dlg.h"
#include "display/print/page_printout.h"
#include "display/print/print_job.h"
#include "display/print/print_layout_dlg.h"
#include "display/print/unread_pages.h"
#include "platform/printers.h"
#include "shell/command_ids.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/dialogs/settings_sheet.h"
#include "shell/frame/frame_print.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/views/main_view.h"
#include "shell/views/working_file_print.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/gui/gui_support.h"
#include "tests/support/print_dialog/print_dialog_keys.h"
#include "tests/support/print_queue.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_folder.h"

namespace {

using Pages = std::vector<TiffBuilder::Page>;

class FramePrintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }

    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        PrnSetPrintDialogs(true);
        folder = CanonicalPath(home.MakeFolder("scans/2005"));
        ASSERT_TRUE(WriteTiffPages(folder + "/a.tif", Pages{PaperPage(210, 297), PaperPage(297, 210)}));
        ASSERT_TRUE(WriteTiffPages(folder + "/b.tif", Pages{PaperPage(210, 297)}));
    }

    void TearDown() override {
        if (frame != nullptr) frame->Destroy();
        frame = nullptr;
        guitest::Pump();
    }

    void OpenFolder() {
        frame = new CMainFrame(false);
        frame->InitialUpdate();
        frame->Show();
        guitest::Pump();
        frame->AddressCombo()->SetValue(wxString::FromUTF8(folder.c_str()));
        frame->OnAddressEnter();
        guitest::Pump();
    }

    // The menu command as a click on it sends it.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, WxCommandId(id));
        frame->GetEventHandler()->ProcessEvent(event);
        guitest::Pump();
    }

    // A print command as a person gives it: the command, then the system's print dialog,
    // confirmed with Return on the test queue.
    void PrintCommand(int id) {
        const CPrintDialogKeys keys;
        Command(id);
        EXPECT_TRUE(keys.Confirmed()) << keys.Problem();
        EXPECT_EQ(keys.Printer(), kTestQueue) << "the printer the dialog had chosen";
    }

    // A preview command as a person gives it: the preview window it opens, drawn; null when
    // none opens.
    wxPreviewFrame* PreviewCommand(int id) {
        Command(id);
        wxPreviewFrame* preview = nullptr;
        const bool shown = guitest::PumpUntil([&] {
            for (wxWindow* w : wxTopLevelWindows)
                if ((preview = dynamic_cast<wxPreviewFrame*>(w)) != nullptr && w->IsShown()) return true;
            return false;
        });
        if (!shown) return nullptr;
        // The sheet drawn where the frame lies before the screen is read.
        for (wxWindow* child : preview->GetChildren()) {
            if (dynamic_cast<wxPreviewCanvas*>(child) != nullptr) {
                EXPECT_TRUE(guitest::Repaint(child)) << "the preview draws its sheet";
            }
        }
        return preview;
    }

    bool Enabled(int id) {
        frame->UpdateWindowUI();
        wxMenuItem* item = frame->GetMenuBar()->FindItem(WxCommandId(id));
        return item != nullptr && item->IsEnabled();
    }

    CFileListCtrl* List() const { return frame->MainView()->FileList(); }

    bool Said(const std::string& text) const {
        for (const PromptCall& c : prompts.Calls())
            if (c.text == text) return true;
        return false;
    }

    // a.tif of three black pages, its row chosen and its pages in the page list.
    void ListThreePages(const std::string& a);

    TempProgramFolder program;
    TempDir home{"folvio-home-"};
    ScopedEnv homeEnv{"HOME", home.path().c_str()};
    ScopedEnv printerEnv{"PRINTER", kTestQueue};
    CScopedPromptRecorder prompts;
    CMainFrame* frame = nullptr;
    std::string folder;
};

TEST_F(FramePrintTest, TheSelectedFilesPrintOneSheetPerPage) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    OpenFolder();
    ASSERT_EQ(List()->GetItemCount(), 3) << "two files and the totals row";
    EXPECT_FALSE(Enabled(ID_PRINT_SELECTED_FILES)) << "nothing selected";
    EXPECT_TRUE(Enabled(ID_PRINT_LAYOUT));
    EXPECT_TRUE(Enabled(ID_PRINT_FILE_THUMBS));
    EXPECT_FALSE(Enabled(ID_PRINT_SHOWN_PAGE)) << "the file list shows no page";
    CCtrlHelper().SelectRow(List(), 0);
    List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    guitest::Pump();
    ASSERT_TRUE(Enabled(ID_PRINT_SELECTED_FILES));
    const std::set<std::string> before = PdfFilesNow();
    PrintCommand(ID_PRINT_SELECTED_FILES);
    const std::string pdf = WaitForNewPdfOfPages(before, 3);
    ASSERT_FALSE(pdf.empty()) << "no PDF with the two pages of a.tif and the one of b.tif in "
                              << TestPdfFolder();
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_EQ(frame->MainView()->Printing().PrintKind(), kPrintKindSelected);
    EXPECT_EQ(frame->MainView()->Printing().SelectedSet().size(), 3u);
    std::remove(pdf.c_str());
}

TEST_F(FramePrintTest, ThePreviewShowsTheSelectedFilesSheets) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // Margins of 20 mm and a header, so that the guides and the text show; the page fills
    // the area inside the margins.
    program.Write("velLayout.ini",
                  "[共通]\nnMarginL=20\nnMarginR=20\nnMarginT=20\nnMarginB=20\nnHeader=1\n"
                  "szMetaH_L=&f\nnExpand=1\n");
    // b.tif becomes a G4 page black in its upper half.
    imaging_test::TiffPage page;
    page.width = 420;
    page.height = 594;
    page.compression = COMPRESSION_CCITTFAX4;
    page.pixels.assign(size_t(53) * 594, 0);
    std::fill(page.pixels.begin(), page.pixels.begin() + 53 * 297, 0xFF);
    ASSERT_TRUE(imaging_test::WriteTiff(folder + "/b.tif", {page}));
    OpenFolder();
    frame->SaveLayoutName("共通");
    CCtrlHelper().SelectRow(List(), 1);
    guitest::Pump();
    ASSERT_TRUE(Enabled(ID_PREVIEW_SELECTED_FILES));
    wxPreviewFrame* preview = PreviewCommand(ID_PREVIEW_SELECTED_FILES);
    ASSERT_NE(preview, nullptr) << "no preview window";
    // The canvas under the tool bar shows the page with its upper half black.
    const wxRect client = preview->GetClientRect();
    const wxRect area(preview->ClientToScreen(wxPoint(0, client.height / 8)),
                      wxSize(client.width, client.height / 2));
    const wxImage shot = guitest::ScreenImage(area);
    guitest::SaveShot("print_preview");
    long dark = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x) dark += shot.GetRed(x, y) < 64 && shot.GetGreen(x, y) < 64;
    EXPECT_GT(dark, long(shot.GetWidth()) * shot.GetHeight() / 20) << "the black half of the page";
    preview->Close(true);
    guitest::Pump();
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FramePrintTest, FileThumbnailsPrintAfterTheLayoutDialog) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // Two copies of the layout "共通": two sheets in the PDF.
    program.Write("velLayout.ini", "[共通]\nnDmCopies=2\n");
    OpenFolder();
    const std::set<std::string> before = PdfFilesNow();
    int rc = -100;
    guitest::WhenModal<CPrintLayoutDlg>([](CPrintLayoutDlg* dlg) { guitest::Click(dlg, wxID_OK); });
    rc = frame->Printing().OnPrintThumbnails(0);
    EXPECT_EQ(rc, 0);
    const std::string pdf = WaitForNewPdfOfPages(before, 2);
    ASSERT_FALSE(pdf.empty()) << "two thumbnails on one sheet, twice";
    EXPECT_TRUE(frame->IsEnabled()) << "the frame is enabled again";
    std::remove(pdf.c_str());
}

TEST_F(FramePrintTest, TheShownPagePrintsWhenItsWindowShowsAPageItDecodes) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // c.tif holds a Deflate page: listed and counted, but not one the page window decodes.
    imaging_test::TiffPage deflated;
    deflated.width = 210;
    deflated.height = 297;
    deflated.compression = COMPRESSION_ADOBE_DEFLATE;
    deflated.pixels.assign(size_t(27) * 297, 0);
    ASSERT_TRUE(imaging_test::WriteTiff(folder + "/c.tif", {deflated}));
    OpenFolder();
    CCtrlHelper().SelectRow(List(), 0);
    guitest::Pump();
    Command(ID_VIEW_WHOLEFILE);
    ASSERT_EQ(frame->RightMode(), DISPLAY_WHOLEFILE);
    ASSERT_TRUE(Enabled(ID_PRINT_SHOWN_PAGE));
    EXPECT_TRUE(Enabled(ID_PRINT_SHOWN_PREVIEW));
    const std::set<std::string> before = PdfFilesNow();
    PrintCommand(ID_PRINT_SHOWN_PAGE);
    const std::string pdf = WaitForNewPdfOfPages(before, 1);
    ASSERT_FALSE(pdf.empty()) << "no PDF of the shown page in " << TestPdfFolder();
    EXPECT_EQ(frame->MainView()->Printing().PrintKind(), kPrintKindShown);
    EXPECT_TRUE(prompts.Calls().empty());
    std::remove(pdf.c_str());

    Command(ID_VIEW_FILELIST);
    CCtrlHelper().SelectRow(List(), 2);
    guitest::Pump();
    Command(ID_VIEW_WHOLEFILE);
    ASSERT_EQ(frame->RightMode(), DISPLAY_WHOLEFILE);
    EXPECT_FALSE(Enabled(ID_PRINT_SHOWN_PAGE)) << "a Deflate page is not printed from its window";
    EXPECT_FALSE(Enabled(ID_PRINT_SHOWN_PREVIEW));
}

// A G4 page of 35 x 50 mm at 300 dpi, black or white all over: printed at actual size in
// the middle of the sheet, it tells which file a job holds.
imaging_test::TiffPage PlainPage(bool black) {
    imaging_test::TiffPage page;
    page.width = 420;
    page.height = 594;
    page.compression = COMPRESSION_CCITTFAX4;
    page.pixels.assign(size_t(53) * 594, black ? 0xFF : 0x00);
    return page;
}

// The grey of the middle of a PDF's first sheet.
int MiddleGrey(const std::string& pdf) {
    PdfGrey grey;
    if (!RenderPdfPage(pdf, 1, 50, grey)) return -1;
    return grey.At(grey.width / 2, grey.height / 2);
}

TEST_F(FramePrintTest, TheWorkingFileIsTheSelectedOneNotOneViewedOrPrintedBefore) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    ASSERT_TRUE(imaging_test::WriteTiff(folder + "/a.tif", {PlainPage(false), PlainPage(false)}));
    ASSERT_TRUE(imaging_test::WriteTiff(folder + "/b.tif", {PlainPage(true)}));
    OpenFolder();
    // a.tif seen in the whole-file window, then printed as the selected file.
    CCtrlHelper().SelectRow(List(), 0);
    guitest::Pump();
    Command(ID_VIEW_WHOLEFILE);
    ASSERT_EQ(frame->RightMode(), DISPLAY_WHOLEFILE);
    Command(ID_VIEW_FILELIST);
    ASSERT_EQ(frame->RightMode(), DISPLAY_FILELIST);
    std::set<std::string> before = PdfFilesNow();
    PrintCommand(ID_PRINT_SELECTED_FILES);
    std::string pdf = WaitForNewPdfOfPages(before, 2);
    ASSERT_FALSE(pdf.empty()) << "no PDF of a.tif's two pages";
    std::remove(pdf.c_str());
    ASSERT_EQ(frame->MainView()->Printing().PrintKind(), kPrintKindSelected);

    // b.tif selected: its page, not a.tif's set again nor the page the window last held.
    CCtrlHelper().SelectRow(List(), 1);
    guitest::Pump();
    ASSERT_TRUE(Enabled(ID_FILE_PRINT));
    before = PdfFilesNow();
    PrintCommand(ID_FILE_PRINT);
    pdf = WaitForNewPdf(before);
    ASSERT_FALSE(pdf.empty()) << "no PDF of the working file in " << TestPdfFolder();
    PdfFacts facts;
    ASSERT_TRUE(ReadPdfFacts(pdf, facts));
    EXPECT_EQ(facts.pages, 1) << "one page of b.tif, not a.tif's two";
    EXPECT_LT(MiddleGrey(pdf), 64) << "b.tif's black page";
    std::remove(pdf.c_str());
    EXPECT_TRUE(prompts.Calls().empty());

    // The page list of b.tif, its page selected, prints the same; no file selected, nothing
    // prints and the person is told.
    Command(ID_VIEW_PAGELIST);
    ASSERT_EQ(frame->RightMode(), DISPLAY_PAGELIST);
    CCtrlHelper().SelectRow(frame->MainView()->PageList(), 0);
    guitest::Pump();
    before = PdfFilesNow();
    PrintCommand(ID_FILE_PRINT);
    pdf = WaitForNewPdf(before);
    ASSERT_FALSE(pdf.empty()) << "no PDF of the selected page";
    EXPECT_LT(MiddleGrey(pdf), 64) << "b.tif's black page";
    std::remove(pdf.c_str());
    Command(ID_VIEW_FILELIST);
    CCtrlHelper().DeselectAll(List());
    guitest::Pump();
    Command(ID_FILE_PRINT);
    EXPECT_TRUE(Said(kPrnMsgNoWorkingFile));
}

void FramePrintTest::ListThreePages(const std::string& a) {
    ASSERT_TRUE(imaging_test::WriteTiff(a, {PlainPage(true), PlainPage(true), PlainPage(true)}));
    OpenFolder();
    CCtrlHelper().SelectRow(List(), 0);
    guitest::Pump();
    Command(ID_VIEW_PAGELIST);
    ASSERT_EQ(frame->RightMode(), DISPLAY_PAGELIST);
    ASSERT_EQ(frame->MainView()->PageList()->GetItemCount(), 3);
}

// The file replaced outside the program while the program lists it, as another program
// saves it: a new file renamed over the old.
void ReplaceOutside(const std::string& path, const std::vector<imaging_test::TiffPage>& pages) {
    const std::string part = path + ".new";
    ASSERT_TRUE(imaging_test::WriteTiff(part, pages));
    ASSERT_EQ(std::rename(part.c_str(), path.c_str()), 0);
}

// The text of one sheet of a PDF without its blanks and line ends (a long line on a sheet
// is broken as a box breaks it).
std::string SheetText(const std::string& pdf, int sheet) {
    std::string out;
    const std::string n = std::to_string(sheet);
    if (!RunCapture({"pdftotext", "-f", n, "-l", n, "-enc", "UTF-8", pdf, "-"}, out)) return {};
    std::erase_if(out, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\f'; });
    return out;
}

// The preview window open now, or null.
wxPreviewFrame* OpenPreview() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* preview = dynamic_cast<wxPreviewFrame*>(w); preview != nullptr && w->IsShown())
            return preview;
    return nullptr;
}

// The number of sheets a preview window shows.
int PreviewSheets(wxPreviewFrame* preview) {
    for (wxWindow* child : preview->GetChildren())
        if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child); bar != nullptr)
            return bar->GetPrintPreview()->GetMaxPage();
    return -1;
}

// a.tif listed with its three black pages in the page list, pages 1 and 3 chosen; then
// replaced outside by a file of one page. Page 3 is gone: each print of it names the file
// and the page and gives it no sheet; page 1 prints; with nothing left no job starts.
TEST_F(FramePrintTest, APageTheFileNoLongerHasIsNamedAndGetsNoSheet) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    const std::string a = folder + "/a.tif";
    ASSERT_NO_FATAL_FAILURE(ListThreePages(a));
    CPageListCtrl* pages = frame->MainView()->PageList();
    CCtrlHelper().SelectRow(pages, 0);
    pages->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    guitest::Pump();
    ReplaceOutside(a, {PlainPage(true)});
    const std::string gone = a + " の 3 ページを読み込めません。\n";

    // 選択ﾍﾟｰｼﾞ印刷: told before the dialog; one sheet, page 1's.
    std::set<std::string> before = PdfFilesNow();
    PrintCommand(ID_PRINT_SELECTED_PAGES);
    EXPECT_TRUE(Said(gone + kPrnMsgUnreadLeftOut));
    std::string pdf = WaitForNewPdf(before);
    ASSERT_FALSE(pdf.empty()) << "no PDF of page 1 in " << TestPdfFolder();
    PdfFacts facts;
    ASSERT_TRUE(ReadPdfFacts(pdf, facts));
    EXPECT_EQ(facts.pages, 1) << "no sheet for page 3";
    EXPECT_LT(MiddleGrey(pdf), 64) << "page 1, black";
    std::remove(pdf.c_str());

    // Its preview: told, and one sheet shown.
    prompts.Clear();
    wxPreviewFrame* preview = PreviewCommand(ID_PREVIEW_SELECTED_PAGES);
    ASSERT_NE(preview, nullptr) << "page 1 is there to preview";
    EXPECT_TRUE(Said(gone + kPrnMsgUnreadLeftOut));
    EXPECT_EQ(PreviewSheets(preview), 1);
    preview->Close(true);
    guitest::Pump();

    // The page thumbnails of the list: page 1's cell alone, pages 2 and 3 named.
    prompts.Clear();
    before = PdfFilesNow();
    guitest::WhenModal<CPrintLayoutDlg>([](CPrintLayoutDlg* dlg) { guitest::Click(dlg, wxID_OK); });
    EXPECT_EQ(frame->Printing().OnPrintThumbnails(1), 0);
    EXPECT_TRUE(Said(a + " の 2 ページを読み込めません。\n" + gone + kPrnMsgUnreadLeftOut));
    pdf = WaitForNewPdfOfPages(before, 1);
    ASSERT_FALSE(pdf.empty()) << "no PDF of the page thumbnails in " << TestPdfFolder();
    std::remove(pdf.c_str());

    // Page 3 alone: said, and no job: the print dialog never opens, nor does a preview.
    CCtrlHelper().SelectRow(pages, 2);
    guitest::Pump();
    ASSERT_EQ(pages->GetSelectedItemCount(), 1);
    struct Case {
        int id;
        const char* why;
    };
    const Case cases[] = {
        {ID_PRINT_SELECTED_PAGES, "選択ﾍﾟｰｼﾞ印刷"},
        {ID_FILE_PRINT, "作業中のﾌｧｲﾙを印刷: the page list's chosen page"},
        {ID_PREVIEW_SELECTED_PAGES, "選択ﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        prompts.Clear();
        const CPrintDialogKeys keys;
        Command(c.id);
        EXPECT_EQ(keys.Presses(), 0) << "no print dialog came up";
        EXPECT_EQ(OpenPreview(), nullptr) << "no preview came up";
        EXPECT_TRUE(Said(gone + kPrnMsgNothingReadable));
    }
}

// The page shown whole, then its file replaced by a file without it: 表示ﾍﾟｰｼﾞ印刷 and its
// preview name it and print nothing.
TEST_F(FramePrintTest, TheShownPageItsFileNoLongerHasIsNamedAndNotPrinted) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    const std::string a = folder + "/a.tif";
    ASSERT_NO_FATAL_FAILURE(ListThreePages(a));
    CCtrlHelper().SelectRow(frame->MainView()->PageList(), 2);
    guitest::Pump();
    Command(ID_VIEW_WHOLEPAGE);
    ASSERT_EQ(frame->RightMode(), DISPLAY_WHOLEPAGE);
    ASSERT_TRUE(guitest::PumpUntil([&] { return Enabled(ID_PRINT_SHOWN_PAGE); })) << "page 3 shown";
    ReplaceOutside(a, {PlainPage(true)});
    for (int id : {ID_PRINT_SHOWN_PAGE, ID_PRINT_SHOWN_PREVIEW}) {
        SCOPED_TRACE(id);
        prompts.Clear();
        const CPrintDialogKeys keys;
        Command(id);
        EXPECT_EQ(keys.Presses(), 0) << "no print dialog came up";
        EXPECT_EQ(OpenPreview(), nullptr) << "no preview came up";
        EXPECT_TRUE(Said(a + " の 3 ページを読み込めません。\n" + kPrnMsgNothingReadable));
    }
}

// The file replaced while the print dialog shows, after the job's pages were checked: the
// job's sheets are counted, so page 3's sheet says in print that the page could not be read
// (never a white sheet), and the person is told once the job has ended.
TEST_F(FramePrintTest, APageGoneWhileThePrintDialogShowsPrintsANoticeInItsPlace) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    const std::string a = folder + "/a.tif";
    ASSERT_NO_FATAL_FAILURE(ListThreePages(a));
    CPageListCtrl* pages = frame->MainView()->PageList();
    CCtrlHelper().SelectRow(pages, 0);
    pages->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    guitest::Pump();
    const std::set<std::string> before = PdfFilesNow();
    {
        CPrintDialogKeys keys;
        keys.BeforeConfirm([&] { ReplaceOutside(a, {PlainPage(true)}); });
        Command(ID_PRINT_SELECTED_PAGES);
        EXPECT_TRUE(keys.Confirmed()) << keys.Problem();
    }
    const std::string pdf = WaitForNewPdfOfPages(before, 2);
    ASSERT_FALSE(pdf.empty()) << "no PDF of two sheets in " << TestPdfFolder();
    EXPECT_LT(MiddleGrey(pdf), 64) << "page 1, black";
    // The spooler's PDF keeps no text of the Japanese glyphs; the file's name shows that the
    // sheet names it.
    EXPECT_NE(SheetText(pdf, 2).find(a), std::string::npos) << "the second sheet: " << SheetText(pdf, 2);
    EXPECT_EQ(SheetText(pdf, 1).find(a), std::string::npos) << "the first sheet shows its page";
    PdfGrey grey;
    ASSERT_TRUE(RenderPdfPage(pdf, 2, 50, grey));
    const long dark =
        long(std::count_if(grey.pixels.begin(), grey.pixels.end(), [](uint8_t g) { return g < 128; }));
    EXPECT_GT(dark, 20) << "the notice is printed";
    EXPECT_LT(dark, long(grey.pixels.size()) / 50) << "a line of text, not a page";
    const std::string notice = a + " の 3 ページを読み込めません。";
    EXPECT_TRUE(guitest::PumpUntil([&] { return Said(notice + "\n" + kPrnMsgUnreadWhilePrinting); }))
        << "told after the job";
    EXPECT_EQ(prompts.Calls().size(), 1u) << "nothing before the job: both pages were there then";
    std::remove(pdf.c_str());
}

// A fax page of width x height pixels at 100 dpi, white but for a black square of 272
// pixels near its top left corner: on paper the square shows whether the page is drawn in
// its own proportions (a page stretched more one way than the other draws it as a bar).
imaging_test::TiffPage SquarePage(uint32_t width, uint32_t height) {
    imaging_test::TiffPage page;
    page.width = width;
    page.height = height;
    page.xDpi = page.yDpi = 100;
    page.compression = COMPRESSION_CCITTFAX4;
    page.rowsPerStrip = height;  // one strip: the job carries it as one picture
    const size_t rowBytes = (width + 7) / 8;
    page.pixels.assign(rowBytes * height, 0x00);
    for (size_t y = 64; y < 64 + 272; ++y)
        std::fill_n(page.pixels.begin() + ptrdiff_t(y * rowBytes + 8), 34, uint8_t{0xFF});
    return page;
}

// The box around the dark pixels (grey below 128) of an area of a rendered sheet, in pixels
// of the rendering; empty when there are none.
wxRect DarkPixels(const PdfGrey& sheet, const wxRect& area) {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = std::max(0, area.y); y < std::min(sheet.height, area.GetBottom() + 1); ++y) {
        for (int x = std::max(0, area.x); x < std::min(sheet.width, area.GetRight() + 1); ++x) {
            if (sheet.At(x, y) >= 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// The square of SquarePage as a sheet shows it: as wide as tall, to a pixel of the
// rendering and a per cent.
void ExpectSquare(const wxRect& box) {
    ASSERT_FALSE(box.IsEmpty()) << "no square on the sheet";
    EXPECT_NEAR(box.width, box.height, 1 + 0.01 * std::max(box.width, box.height))
        << "the square printed " << box.width << " x " << box.height;
}

// What pdfimages lists of the pictures of a PDF: each one's pixels and its resolutions
// across and down, as it lies on the sheet.
struct PdfPicture {
    int sheet = 0;
    int width = 0;
    int height = 0;
    int ppiX = 0;
    int ppiY = 0;
};
std::vector<PdfPicture> PicturesOf(const std::string& pdf) {
    std::vector<PdfPicture> out;
    std::string list;
    EXPECT_TRUE(RunCapture({"pdfimages", "-list", pdf}, list));
    std::istringstream lines(list);
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.size() < 14 || f[0].find_first_not_of("0123456789") != std::string::npos) continue;
        out.push_back({std::atoi(f[0].c_str()), std::atoi(f[3].c_str()), std::atoi(f[4].c_str()),
                       std::atoi(f[12].c_str()), std::atoi(f[13].c_str())});
    }
    return out;
}

// x.tif listed with two A4 portrait pages (827 x 1169 at 100 dpi), then replaced outside
// by a file of one landscape page (1169 x 827). Each print command prints that page as the
// file holds it now, in its own proportions (the square stays square, the picture's
// resolutions across and down are equal, the page is upright and whole), never stretched
// into the portrait page's place; page 2, which the file no longer has, is named.
TEST_F(FramePrintTest, APageReplacedByOneOfAnotherShapePrintsInItsOwnShape) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    std::remove((folder + "/a.tif").c_str());
    std::remove((folder + "/b.tif").c_str());
    const std::string x = folder + "/x.tif";
    ASSERT_TRUE(imaging_test::WriteTiff(x, {SquarePage(827, 1169), SquarePage(827, 1169)}));
    OpenFolder();
    CCtrlHelper().SelectRow(List(), 0);
    guitest::Pump();
    Command(ID_VIEW_PAGELIST);
    CPageListCtrl* pages = frame->MainView()->PageList();
    ASSERT_EQ(pages->GetItemCount(), 2);
    CCtrlHelper().SelectRow(pages, 0);
    pages->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    guitest::Pump();
    Command(ID_VIEW_WHOLEPAGE);
    ASSERT_TRUE(guitest::PumpUntil([&] { return Enabled(ID_PRINT_SHOWN_PAGE); })) << "page 1 shown";
    ReplaceOutside(x, {SquarePage(1169, 827)});
    const std::string gone = x + " の 2 ページを読み込めません。\n" + kPrnMsgUnreadLeftOut;

    // The shown page, and both pages chosen in the page list: one sheet each.
    struct Case {
        int id;
        int mode;
        bool named;  // page 2 is among the pages printed
        const char* why;
    };
    const Case cases[] = {
        {ID_PRINT_SHOWN_PAGE, ID_VIEW_WHOLEPAGE, false, "表示ﾍﾟｰｼﾞ印刷"},
        {ID_PRINT_SELECTED_PAGES, ID_VIEW_PAGELIST, true, "選択ﾍﾟｰｼﾞ印刷"},
        {ID_FILE_PRINT, ID_VIEW_WHOLEPAGE, false, "作業中のﾌｧｲﾙを印刷: the shown page"},
        {ID_PRINT_SELECTED_FILES, ID_VIEW_FILELIST, false, "選択ﾌｧｲﾙ印刷: the pages the file has"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Command(c.mode);
        prompts.Clear();
        const std::set<std::string> before = PdfFilesNow();
        PrintCommand(c.id);
        EXPECT_EQ(Said(gone), c.named) << "page 2 named where it was to print";
        const std::string pdf = WaitForNewPdf(before);
        ASSERT_FALSE(pdf.empty()) << "no PDF in " << TestPdfFolder();
        PdfFacts facts;
        ASSERT_TRUE(ReadPdfFacts(pdf, facts));
        EXPECT_EQ(facts.pages, 1);
        const std::vector<PdfPicture> pictures = PicturesOf(pdf);
        ASSERT_EQ(pictures.size(), 1u) << "the page";
        EXPECT_EQ(pictures[0].width, 1169) << "the page the file holds now";
        EXPECT_EQ(pictures[0].height, 827);
        EXPECT_NEAR(pictures[0].ppiX, pictures[0].ppiY, 1) << "as many dots an inch across as down";
        // Upright and whole: a landscape page goes onto the portrait sheet turned with its top
        // to the left, so the square of its top left corner lies at the sheet's bottom left.
        PdfGrey grey;
        ASSERT_TRUE(RenderPdfPage(pdf, 1, 50, grey));
        EXPECT_LT(facts.widthPt, facts.heightPt) << "a portrait sheet";
        const wxRect square = DarkPixels(grey, wxRect(2, 2, grey.width - 4, grey.height - 4));
        ExpectSquare(square);
        EXPECT_LT(square.GetRight(), grey.width / 2) << "in the left half of the sheet";
        EXPECT_GT(square.GetTop(), grey.height / 2) << "in the lower half of the sheet";
        std::remove(pdf.c_str());
    }

    // The page thumbnails and the file thumbnails: the cell holds the page in its shape.
    for (int kind : {1, 0}) {
        SCOPED_TRACE(kind == 1 ? "ﾍﾟｰｼﾞ縮小印刷" : "ﾌｧｲﾙ縮小印刷");
        Command(ID_VIEW_PAGELIST);
        prompts.Clear();
        const std::set<std::string> before = PdfFilesNow();
        guitest::WhenModal<CPrintLayoutDlg>([](CPrintLayoutDlg* dlg) { guitest::Click(dlg, wxID_OK); });
        EXPECT_EQ(frame->Printing().OnPrintThumbnails(kind), 0);
        EXPECT_EQ(Said(gone), kind == 1) << "page 2 named among the page thumbnails";
        const std::string pdf = WaitForNewPdfOfPages(before, 1);
        ASSERT_FALSE(pdf.empty()) << "no PDF of the thumbnails in " << TestPdfFolder();
        // The first cell's one-inch box: an inch and a half a cell, five centred across the
        // sheet, the box a quarter inch below the cell's top and centred across it.
        constexpr int kDpi = 100;
        PdfGrey grey;
        ASSERT_TRUE(RenderPdfPage(pdf, 1, kDpi, grey));
        const int margin = (grey.width - 5 * kDpi * 3 / 2) / 2;
        const wxRect box(margin + kDpi / 4 - 2, margin + kDpi / 4 - 2, kDpi + 4, kDpi + 4);
        const wxRect square = DarkPixels(grey, box);
        ExpectSquare(square);
        // 272 of the page's 1169 pixels across an inch: about 23 pixels of the rendering.
        EXPECT_NEAR(square.width, 272.0 * kDpi / 1169, 3) << "the page reduced across the box's width";
        std::remove(pdf.c_str());
    }

    // Replaced once more while the print dialog shows, after the job was counted for the
    // landscape page, by a tall narrow one: the sheet is laid out for the page the file holds
    // as it is drawn.
    Command(ID_VIEW_WHOLEPAGE);
    prompts.Clear();
    const std::set<std::string> before = PdfFilesNow();
    {
        CPrintDialogKeys keys;
        keys.BeforeConfirm([&] { ReplaceOutside(x, {SquarePage(600, 1169)}); });
        Command(ID_PRINT_SHOWN_PAGE);
        EXPECT_TRUE(keys.Confirmed()) << keys.Problem();
    }
    const std::string pdf = WaitForNewPdf(before);
    ASSERT_FALSE(pdf.empty()) << "no PDF in " << TestPdfFolder();
    const std::vector<PdfPicture> pictures = PicturesOf(pdf);
    ASSERT_EQ(pictures.size(), 1u) << "the page";
    EXPECT_EQ(pictures[0].width, 600) << "the page the file holds as its sheet is drawn";
    EXPECT_EQ(pictures[0].height, 1169);
    EXPECT_NEAR(pictures[0].ppiX, pictures[0].ppiY, 1) << "as many dots an inch across as down";
    PdfGrey grey;
    ASSERT_TRUE(RenderPdfPage(pdf, 1, 50, grey));
    ExpectSquare(DarkPixels(grey, wxRect(2, 2, grey.width - 4, grey.height - 4)));
    EXPECT_TRUE(prompts.Calls().empty()) << "the page was there throughout";
    std::remove(pdf.c_str());
}

TEST_F(FramePrintTest, FaxPagesOfEitherResolutionPrintUprightAndWhole) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // a.tif a standard fax page (204 x 98 dpi), b.tif a fine one (204 x 196): both are
    // 215.2 x 285.1 mm, portrait pages as the lists show them. Each prints on portrait A4,
    // shrunk by 210 / 215.2 to 210 x 278.3 mm, centred from 9.4 mm down: its pixels take
    // another scale down than across.
    ASSERT_TRUE(imaging_test::WriteTiff(folder + "/a.tif", {imaging_test::BlackFaxPage(1100, 98)}));
    ASSERT_TRUE(imaging_test::WriteTiff(folder + "/b.tif", {imaging_test::BlackFaxPage(2200, 196)}));
    OpenFolder();
    struct Case {
        int row;
        const char* why;
    };
    const Case cases[] = {
        {0, "standard fax: wider than tall in pixels"},
        {1, "fine fax"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CCtrlHelper().SelectRow(List(), c.row);
        guitest::Pump();
        const std::set<std::string> before = PdfFilesNow();
        PrintCommand(ID_PRINT_SELECTED_FILES);
        const std::string pdf = WaitForNewPdfOfPages(before, 1);
        ASSERT_FALSE(pdf.empty()) << "no PDF of the fax page in " << TestPdfFolder();
        PdfFacts facts;
        ASSERT_TRUE(ReadPdfFacts(pdf, facts));
        EXPECT_NEAR(facts.widthPt, 595, 1) << "portrait A4";
        EXPECT_NEAR(facts.heightPt, 842, 1) << "portrait A4";
        PdfGrey grey;
        ASSERT_TRUE(RenderPdfPage(pdf, 1, 20, grey));
        const DarkBox got = DarkBoxOf(grey);
        // Two pixels of 20 dpi either way.
        const double nearX = 2.5 / grey.width;
        const double nearY = 2.5 / grey.height;
        EXPECT_NEAR(got.left, 0, nearX);
        EXPECT_NEAR(got.right, 1, nearX);
        EXPECT_NEAR(got.top, 9.37 / 297, nearY);
        EXPECT_NEAR(got.bottom, 287.63 / 297, nearY);
        std::remove(pdf.c_str());
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

// An old-style JPEG page whose tags say 400 x 600 and whose JPEG stream is 400 x 560, black
// in its upper 280 rows: the window shows the 400 x 560 the stream decodes to.
bool WriteCroppedOldJpeg(const std::string& path) {
    imaging_test::JpegImage image;
    image.width = 400;
    image.height = 560;
    image.pixels.assign(size_t(400) * 3 * 560, 0xFF);
    std::fill_n(image.pixels.begin(), size_t(400) * 3 * 280, uint8_t{0});
    const std::vector<uint8_t> jpeg = imaging_test::EncodeJpeg(image);
    TiffBuilder b;
    const int ifd = b.AddIfd();
    const int blob = b.AddBlob(jpeg);
    b.Long(ifd, kTagImageWidth, {400}).Long(ifd, kTagImageLength, {600});
    b.Short(ifd, kTagBitsPerSample, {8, 8, 8}).Short(ifd, kTagCompression, {6});
    b.Short(ifd, kTagPhotometric, {6}).Short(ifd, kTagSamplesPerPixel, {3});
    b.BlobOffsets(ifd, kTagStripOffsets, {blob}).Long(ifd, kTagRowsPerStrip, {600});
    b.Long(ifd, kTagStripByteCounts, {uint32_t(jpeg.size())});
    b.RawToBlob(ifd, kTagJpegInterchangeFormat, kTifLong, 1, blob);
    b.Long(ifd, kTagJpegInterchangeFormatLength, {uint32_t(jpeg.size())});
    return b.WriteTo(path);
}

// The printout a preview window shows.
CPagePrintout* PreviewPrintout(wxPreviewFrame* preview) {
    for (wxWindow* child : preview->GetChildren())
        if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child); bar != nullptr)
            return dynamic_cast<CPagePrintout*>(bar->GetPrintPreview()->GetPrintout());
    return nullptr;
}

// That page, which the file never stops holding, prints through every print command and
// preview as the window shows it: its picture, in the proportions of its 400 x 560 pixels,
// never the notice of a page that could not be read, and no word of a change.
TEST_F(FramePrintTest, AnOldStyleJpegPageOfAnotherSizeThanItsTagsPrintsAsTheWindowShowsIt) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    std::remove((folder + "/a.tif").c_str());
    std::remove((folder + "/b.tif").c_str());
    ASSERT_TRUE(WriteCroppedOldJpeg(folder + "/oj.tif"));
    OpenFolder();
    CCtrlHelper().SelectRow(List(), 0);
    guitest::Pump();
    Command(ID_VIEW_PAGELIST);
    ASSERT_EQ(frame->MainView()->PageList()->GetItemCount(), 1);
    CCtrlHelper().SelectRow(frame->MainView()->PageList(), 0);
    guitest::Pump();
    Command(ID_VIEW_WHOLEPAGE);
    ASSERT_TRUE(guitest::PumpUntil([&] { return Enabled(ID_PRINT_SHOWN_PAGE); })) << "the page shown";
    // The black upper half, 400 x 280 pixels, as the sheet shows it; the notice of a page
    // that could not be read names its file.
    const double wide = 400.0 / 280;
    const std::string notice = folder + "/oj.tif";

    struct Case {
        int id;
        int mode;
        const char* why;
    };
    const Case cases[] = {
        {ID_PRINT_SHOWN_PAGE, ID_VIEW_WHOLEPAGE, "表示ﾍﾟｰｼﾞ印刷"},
        {ID_PRINT_SELECTED_PAGES, ID_VIEW_PAGELIST, "選択ﾍﾟｰｼﾞ印刷"},
        {ID_FILE_PRINT, ID_VIEW_WHOLEPAGE, "作業中のﾌｧｲﾙを印刷"},
        {ID_PRINT_SELECTED_FILES, ID_VIEW_FILELIST, "選択ﾌｧｲﾙ印刷"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Command(c.mode);
        prompts.Clear();
        const std::set<std::string> before = PdfFilesNow();
        PrintCommand(c.id);
        const std::string pdf = WaitForNewPdfOfPages(before, 1);
        ASSERT_FALSE(pdf.empty()) << "no PDF in " << TestPdfFolder();
        EXPECT_TRUE(prompts.Calls().empty()) << "nothing said: " << prompts.Calls().front().text;
        EXPECT_EQ(SheetText(pdf, 1).find(notice), std::string::npos) << "the page, not the notice";
        const std::vector<PdfPicture> pictures = PicturesOf(pdf);
        EXPECT_EQ(pictures.size(), 1u) << "the page";
        if (pictures.size() == 1) {
            EXPECT_EQ(pictures[0].width, 400);
            EXPECT_EQ(pictures[0].height, 560) << "the rows the stream has";
            EXPECT_NEAR(pictures[0].ppiX, pictures[0].ppiY, 1) << "not stretched one way";
            PdfGrey grey;
            ASSERT_TRUE(RenderPdfPage(pdf, 1, 50, grey));
            const wxRect black = DarkPixels(grey, wxRect(2, 2, grey.width - 4, grey.height - 4));
            ASSERT_FALSE(black.IsEmpty()) << "the black half on the sheet";
            EXPECT_NEAR(double(black.width) / black.height, wide, 0.03 * wide)
                << black.width << " x " << black.height;
        }
        std::remove(pdf.c_str());
    }

    // The previews draw the page on their sheet.
    const Case previews[] = {
        {ID_PRINT_SHOWN_PREVIEW, ID_VIEW_WHOLEPAGE, "表示ﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰ"},
        {ID_PREVIEW_SELECTED_PAGES, ID_VIEW_PAGELIST, "選択ﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰ"},
        {ID_PREVIEW_SELECTED_FILES, ID_VIEW_FILELIST, "選択ﾌｧｲﾙのﾌﾟﾚﾋﾞｭｰ"},
    };
    for (const Case& c : previews) {
        SCOPED_TRACE(c.why);
        Command(c.mode);
        prompts.Clear();
        wxPreviewFrame* preview = PreviewCommand(c.id);
        ASSERT_NE(preview, nullptr) << "no preview window";
        CPagePrintout* printout = PreviewPrintout(preview);
        ASSERT_NE(printout, nullptr);
        EXPECT_EQ(printout->LastError(), 0) << "the sheet drew its page";
        preview->Close(true);
        guitest::Pump();
        EXPECT_TRUE(prompts.Calls().empty());
    }

    // The page thumbnails and the file thumbnails: the cell holds the page.
    for (int kind : {1, 0}) {
        SCOPED_TRACE(kind == 1 ? "ﾍﾟｰｼﾞ縮小印刷" : "ﾌｧｲﾙ縮小印刷");
        Command(ID_VIEW_PAGELIST);
        prompts.Clear();
        const std::set<std::string> before = PdfFilesNow();
        guitest::WhenModal<CPrintLayoutDlg>([](CPrintLayoutDlg* dlg) { guitest::Click(dlg, wxID_OK); });
        EXPECT_EQ(frame->Printing().OnPrintThumbnails(kind), 0);
        const std::string pdf = WaitForNewPdfOfPages(before, 1);
        ASSERT_FALSE(pdf.empty()) << "no PDF of the thumbnails in " << TestPdfFolder();
        EXPECT_TRUE(prompts.Calls().empty()) << "nothing said: " << prompts.Calls().front().text;
        // The first cell's one-inch box (as in the test above): the page's black half in it.
        constexpr int kDpi = 100;
        PdfGrey grey;
        ASSERT_TRUE(RenderPdfPage(pdf, 1, kDpi, grey));
        const int margin = (grey.width - 5 * kDpi * 3 / 2) / 2;
        const wxRect box(margin + kDpi / 4 - 2, margin + kDpi / 4 - 2, kDpi + 4, kDpi + 4);
        const wxRect black = DarkPixels(grey, box);
        ASSERT_FALSE(black.IsEmpty()) << "the black half in the cell";
        EXPECT_NEAR(double(black.width) / black.height, wide, 0.1 * wide)
            << black.width << " x " << black.height;
        std::remove(pdf.c_str());
    }
}

// Clicks the middle of the left end of a control (a check box's box, a button) through the
// X server, as a person's mouse does.
void ClickAt(wxWindow* control) {
    ASSERT_NE(control, nullptr);
    const wxRect r = control->GetScreenRect();
    const wxPoint at(r.x + std::min(8, r.width / 2), r.y + r.height / 2);
    std::string out;
    ASSERT_TRUE(RunCapture(
        {"xdotool", "mousemove", "--sync", std::to_string(at.x), std::to_string(at.y), "click", "1"}, out));
}

TEST_F(FramePrintTest, TheBlackIs0ChoiceOfTheSheetReachesThePrinterAtOnce) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // b.tif: a G4 page marked BlackIsZero whose bits are all 0: white as a fax is read,
    // black all over once the choice says to follow the marking.
    // a.tif white all over.
    imaging_test::TiffPage marked = PlainPage(false);
    marked.photometric = PHOTOMETRIC_MINISBLACK;
    ASSERT_TRUE(imaging_test::WriteTiff(folder + "/a.tif", {PlainPage(false)}));
    ASSERT_TRUE(imaging_test::WriteTiff(folder + "/b.tif", {marked}));
    OpenFolder();
    ASSERT_EQ(frame->Settings().nG34BlackIs0, 0) << "fresh settings";
    // The choice ticked and the sheet closed with OK, by mouse.
    guitest::WhenModal<CPsSets>([](CPsSets* sheet) {
        auto* box = dynamic_cast<wxCheckBox*>(sheet->ZoomPage()->FindWindow(CPgZoom::kIdBlackIs0));
        ASSERT_NE(box, nullptr);
        // Mapped and drawn where wx says it is before the mouse goes there.
        ASSERT_TRUE(guitest::PumpUntil([box] { return box->IsShownOnScreen(); }, 10000));
        guitest::PumpUntil([] { return false; }, 300);
        ClickAt(box);
        EXPECT_TRUE(guitest::PumpUntil([box] { return box->GetValue(); }, 10000)) << "the click ticks it";
        ClickAt(sheet->FindWindow(wxID_OK));
        guitest::PumpUntil([sheet] { return !sheet->IsModal(); }, 10000);
    });
    Command(ID_GENERAL_SETTINGS);
    ASSERT_EQ(frame->Settings().nG34BlackIs0, 1) << "the sheet's choice";

    // The page window shows the page black at once: its first paint shows it so.
    CCtrlHelper().SelectRow(List(), 1);
    guitest::Pump();
    CPageShowWnd* window = frame->MainView()->WholeFileWindow();
    guitest::PaintWatch painted(window);
    Command(ID_VIEW_WHOLEFILE);
    ASSERT_EQ(frame->RightMode(), DISPLAY_WHOLEFILE);
    ASSERT_TRUE(painted.WaitForPaint()) << "the page window is drawn";
    const wxRect shown = window->GetScreenRect();
    const wxImage middle = guitest::ScreenImage(
        wxRect(shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2), wxSize(1, 1)));
    ASSERT_TRUE(middle.IsOk());
    EXPECT_LT(middle.GetRed(0, 0), 64) << "the screen shows the page black";

    // The selected file prints as the screen shows it, without a restart.
    Command(ID_VIEW_FILELIST);
    CCtrlHelper().SelectRow(List(), 1);
    guitest::Pump();
    const std::set<std::string> before = PdfFilesNow();
    PrintCommand(ID_PRINT_SELECTED_FILES);
    const std::string pdf = WaitForNewPdfOfPages(before, 1);
    ASSERT_FALSE(pdf.empty()) << "no PDF of b.tif in " << TestPdfFolder();
    EXPECT_LT(MiddleGrey(pdf), 64) << "the page black, as on the screen";
    std::remove(pdf.c_str());

    // Its preview shows it black: the page lies in the middle third of the sheet shown, away
    // from the sheet's edges and shadow.
    wxPreviewFrame* preview = PreviewCommand(ID_PREVIEW_SELECTED_FILES);
    ASSERT_NE(preview, nullptr) << "no preview window";
    wxWindow* canvas = nullptr;
    for (wxWindow* child : preview->GetChildren())
        if (dynamic_cast<wxPreviewCanvas*>(child) != nullptr) canvas = child;
    ASSERT_NE(canvas, nullptr);
    const wxRect area = canvas->GetScreenRect();
    const wxImage band =
        guitest::ScreenImage(wxRect(area.x + area.width / 3, area.y, area.width / 3, area.height));
    guitest::SaveShot("print-blackis0-preview");
    long shownDark = 0;
    for (int y = 0; y < band.GetHeight(); ++y)
        for (int x = 0; x < band.GetWidth(); ++x) shownDark += band.GetRed(x, y) < 64;
    EXPECT_GT(shownDark, 2000) << "the preview shows the page black";
    preview->Close(true);
    guitest::Pump();

    // The file thumbnails likewise: b.tif's page, 35 x 50 mm, in its one-inch box is some
    // 0.7 x 1 inch of black (at 50 dpi 35 x 50 dots); the captions are a few dozen dots.
    const std::set<std::string> beforeThumbs = PdfFilesNow();
    guitest::WhenModal<CPrintLayoutDlg>([](CPrintLayoutDlg* dlg) { guitest::Click(dlg, wxID_OK); });
    EXPECT_EQ(frame->Printing().OnPrintThumbnails(0), 0);
    const std::string thumbs = WaitForNewPdfOfPages(beforeThumbs, 1);
    ASSERT_FALSE(thumbs.empty()) << "no PDF of the file thumbnails in " << TestPdfFolder();
    PdfGrey sheet;
    ASSERT_TRUE(RenderPdfPage(thumbs, 1, 50, sheet));
    const long dark =
        long(std::count_if(sheet.pixels.begin(), sheet.pixels.end(), [](uint8_t g) { return g < 64; }));
    EXPECT_GT(dark, 1200) << "b.tif's thumbnail black";
    std::remove(thumbs.c_str());
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(FramePrintTest, WithoutADefaultPrinterPrintingStartsOnTheFirstQueue) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // As after adding a network printer without making it the default: nothing names one.
    ScopedEnv noPrinter("PRINTER", nullptr);
    ScopedEnv noDest("LPDEST", nullptr);
    const ScopedSpareQueue spare;
    if (!spare.Problem().empty()) {
        if (TestQueueRequired()) FAIL() << spare.Problem();
        GTEST_SKIP() << spare.Problem();
    }
    std::vector<PrinterInfo> printers;
    ASSERT_EQ(PrnEnumPrinters(printers), 0);
    for (const PrinterInfo& p : printers) {
        if (!p.isDefault) continue;
        if (TestQueueRequired()) FAIL() << "the tests' scheduler names a default printer";
        GTEST_SKIP() << "this account names a default printer";
    }
    ASSERT_EQ(printers.front().name, kTestQueue);
    OpenFolder();
    // The layout dialog shows the queue the sheets go to.
    guitest::WhenModal<CPrintLayoutDlg>([](CPrintLayoutDlg* dlg) {
        auto* printer = dynamic_cast<wxStaticText*>(dlg->FindWindow(CPrintLayoutDlg::kIdPrinter));
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(printer->GetLabelText().utf8_string(), kTestQueue);
        EXPECT_TRUE(guitest::Click(dlg, wxID_CANCEL));
    });
    Command(ID_PRINT_LAYOUT);
    // The shown page: the system's dialog opens on that queue and prints there.
    CCtrlHelper().SelectRow(List(), 1);
    guitest::Pump();
    Command(ID_VIEW_WHOLEFILE);
    ASSERT_TRUE(Enabled(ID_PRINT_SHOWN_PAGE));
    std::set<std::string> before = PdfFilesNow();
    PrintCommand(ID_PRINT_SHOWN_PAGE);
    std::string pdf = WaitForNewPdfOfPages(before, 1);
    ASSERT_FALSE(pdf.empty()) << "no PDF of the shown page in " << TestPdfFolder();
    std::remove(pdf.c_str());
    EXPECT_FALSE(Said(kPrnMsgNoPrinter));
    // The file thumbnails, after the layout dialog, on the same queue.
    Command(ID_VIEW_FILELIST);
    before = PdfFilesNow();
    guitest::WhenModal<CPrintLayoutDlg>([](CPrintLayoutDlg* dlg) { guitest::Click(dlg, wxID_OK); });
    EXPECT_EQ(frame->Printing().OnPrintThumbnails(0), 0);
    pdf = WaitForNewPdfOfPages(before, 1);
    ASSERT_FALSE(pdf.empty()) << "no PDF of the file thumbnails";
    std::remove(pdf.c_str());
    EXPECT_TRUE(prompts.Calls().empty());
}

// Typing into an edit as a person does: the text is replaced and the edit tells of it.
void Type(wxWindow* dialog, int id, const char* text) {
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
    ASSERT_NE(edit, nullptr) << "no edit " << id;
    edit->SetValue(wxString::FromUTF8(text));
}

TEST_F(FramePrintTest, TheCommonLayoutSetInTheDialogIsWhatTheShownPagePrints) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // b.tif becomes an A4 page black all over at 100 dpi: where the margin keeps the paper
    // white shows in the PDF.
    imaging_test::TiffPage page;
    page.width = 827;
    page.height = 1169;
    page.compression = COMPRESSION_CCITTFAX4;
    page.pixels.assign(size_t(104) * 1169, 0xFF);
    ASSERT_TRUE(imaging_test::WriteTiff(folder + "/b.tif", {page}));
    OpenFolder();
    ASSERT_TRUE(frame->Settings().szLayout.empty()) << "fresh settings";
    // The dialog opens on "共通": a 50 mm left margin and the file's name as the header.
    guitest::WhenModal<CPrintLayoutDlg>([](CPrintLayoutDlg* dlg) {
        auto* names = dynamic_cast<wxComboBox*>(dlg->FindWindow(CPrintLayoutDlg::kIdNames));
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->GetValue().utf8_string(), "共通");
        Type(dlg, CPrintLayoutDlg::kIdMarginL, "50");
        EXPECT_TRUE(guitest::Tick(dlg, CPrintLayoutDlg::kIdHeader, true));
        guitest::WhenModal<CHeaderFooterDlg>([](CHeaderFooterDlg* hf) {
            Type(hf, CHeaderFooterDlg::kIdHeaderL, "head &f");
            EXPECT_TRUE(guitest::Click(hf, wxID_OK));
        });
        EXPECT_TRUE(guitest::Click(dlg, CPrintLayoutDlg::kIdHeaderFooter));
        EXPECT_TRUE(guitest::Click(dlg, wxID_OK));
    });
    Command(ID_PRINT_LAYOUT);
    CCtrlHelper().SelectRow(List(), 1);
    guitest::Pump();
    Command(ID_VIEW_WHOLEFILE);
    ASSERT_TRUE(Enabled(ID_PRINT_SHOWN_PAGE));
    const std::set<std::string> before = PdfFilesNow();
    PrintCommand(ID_PRINT_SHOWN_PAGE);
    const std::string pdf = WaitForNewPdfOfPages(before, 1);
    ASSERT_FALSE(pdf.empty()) << "no PDF of the shown page in " << TestPdfFolder();
    EXPECT_TRUE(prompts.Calls().empty());
    // At 100 dpi A4 is 827 x 1169 pixels. 25 mm in lies inside the margin, 120 mm on the page,
    // which is shrunk to the width left and centred: it begins some 35 mm down. Above it,
    // from the margin on, the header's text.
    PdfGrey grey;
    ASSERT_TRUE(RenderPdfPage(pdf, 1, 100, grey));
    const auto x = [&](int mm) { return grey.width * mm / 210; };
    const auto y = [&](int mm) { return grey.height * mm / 297; };
    EXPECT_GT(grey.At(x(25), y(150)), 192) << "the left margin stays white";
    EXPECT_LT(grey.At(x(120), y(150)), 64) << "the page";
    int header = 0;
    for (int j = 0; j < y(20); ++j)
        for (int i = x(48); i < x(120); ++i) header += grey.At(i, j) < 160;
    EXPECT_GT(header, 40) << "the header's text over the page";
    int leftOfMargin = 0;
    for (int j = 0; j < y(20); ++j)
        for (int i = 0; i < x(45); ++i) leftOfMargin += grey.At(i, j) < 160;
    EXPECT_EQ(leftOfMargin, 0) << "the header starts at the margin";
    std::remove(pdf.c_str());
}

TEST_F(FramePrintTest, WithoutPrinterSelectionOrShownPageEachCommandSaysSo) {
    OpenFolder();
    // Nothing selected: the view cannot build its set.
    frame->NotifyViews(HINT_PRINT_SELECTED);
    guitest::Pump();
    EXPECT_TRUE(Said("印刷準備に失敗しました。"));
    // The working file with no file selected: the message, and no job from a null page.
    prompts.Clear();
    frame->NotifyViews(HINT_PRINT);
    guitest::Pump();
    EXPECT_TRUE(Said(kPrnMsgNoWorkingFile));
    // No spooler at all: the print says there is no printer, quickly.
    ScopedEnv noServer("CUPS_SERVER", (home.path() + "/no-cups.sock").c_str());
    ScopedEnv noPrinter("PRINTER", nullptr);
    PrnSetTimeoutMs(500);
    CCtrlHelper().SelectRow(List(), 0);
    guitest::Pump();
    prompts.Clear();
    Command(ID_PRINT_SELECTED_FILES);
    PrnSetTimeoutMs(3000);
    EXPECT_TRUE(Said(kPrnMsgNoPrinter));
}

}  // namespace
