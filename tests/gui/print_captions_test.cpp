// Every text a sheet prints about a file names it as the window shows it: a folder and a file
// named in Shift-JIS (as archives from Windows bring them), beside a file named in UTF-8,
// printed as file thumbnails, page thumbnails and pages to the test queue, print as the same
// folder and file named in UTF-8 do: the same captions and headers, sheet for sheet. (The
// queue's PDF keeps no text of the Japanese font that pdftotext could read, so the sheets are
// compared as pictures; pdftotext reads their ASCII part.)
#include "shell/frame/main_frame.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/menu.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "display/print/print_job.h"
#include "display/print/print_layout_dlg.h"
#include "platform/text.h"
#include "shell/command_ids.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/frame/frame_print.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/views/main_view.h"
#include "tests/gui/gui_support.h"
#include "tests/support/print_dialog/print_dialog_keys.h"
#include "tests/support/print_queue.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_folder.h"

namespace {

using Pages = std::vector<TiffBuilder::Page>;

// "スキャン" and "見積書_ｶﾅ" as Shift-JIS bytes; the second ends in two half-width katakana.
constexpr const char* kSjisFolder = "\x83\x58\x83\x4c\x83\x83\x83\x93";
constexpr const char* kSjisName = "\x8c\xa9\x90\xcf\x8f\x91_\xb6\xc5.tif";
constexpr const char* kShownFolder = "スキャン";
constexpr const char* kShownName = "見積書_ｶﾅ.tif";
constexpr const char* kUtf8Name = "請求書.tif";

// The text of one sheet of a PDF without its blanks and line ends.
std::string SheetText(const std::string& pdf, int sheet) {
    std::string out;
    const std::string n = std::to_string(sheet);
    if (!RunCapture({"pdftotext", "-f", n, "-l", n, "-enc", "UTF-8", pdf, "-"}, out)) return {};
    std::erase_if(out, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\f'; });
    return out;
}

// What one job printed: each sheet's picture and text.
struct PrintedSheets {
    std::vector<PdfGrey> pictures;
    std::vector<std::string> texts;
};

// Dark pixels (grey below 128) of a picture.
long DarkPixels(const PdfGrey& picture) {
    long dark = 0;
    for (const std::uint8_t grey : picture.pixels) dark += grey < 128;
    return dark;
}

class PrintCaptionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }

    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        PrnSetPrintDialogs(true);
        // The header names the folder and the file of every sheet.
        program.Write("velLayout.ini", "[共通]\nnHeader=1\nszMetaH_L=[&d][&f]\n");
        parent = CanonicalPath(home.MakeFolder("scans"));
    }

    void TearDown() override {
        if (frame != nullptr) frame->Destroy();
        frame = nullptr;
        guitest::Pump();
    }

    // The folder of that name holding the two files, the first of that name.
    void MakeFolder(const std::string& folder, const std::string& first) {
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_TRUE(WriteTiffPages(folder + "/" + first, Pages{PaperPage(210, 297), PaperPage(297, 210)}));
        ASSERT_TRUE(WriteTiffPages(folder + "/" + kUtf8Name, Pages{PaperPage(210, 297)}));
    }

    // The folder as a person types it into the address bar, decoded as the window shows it.
    void TypeFolder(const std::string& folder) {
        if (frame == nullptr) {
            frame = new CMainFrame(false);
            frame->InitialUpdate();
            frame->Show();
            guitest::Pump();
        }
        frame->AddressCombo()->SetValue(wxString::FromUTF8(DisplayName(folder)));
        frame->OnAddressEnter();
        guitest::Pump();
    }

    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, WxCommandId(id));
        frame->GetEventHandler()->ProcessEvent(event);
        guitest::Pump();
    }

    CFileListCtrl* List() const { return frame->MainView()->FileList(); }

    // The row of the file list that shows a name.
    int RowOf(const std::string& shown) const {
        for (int row = 0; row < List()->GetItemCount(); ++row)
            if (List()->GetItemText(row, 0).utf8_string() == shown) return row;
        return -1;
    }

    // The sheets of the job that `print` starts, once its PDF of `sheets` sheets is written.
    PrintedSheets Printed(int sheets, const std::function<void()>& print) {
        PrintedSheets out;
        const std::set<std::string> before = PdfFilesNow();
        print();
        const std::string pdf = WaitForNewPdfOfPages(before, sheets);
        EXPECT_FALSE(pdf.empty()) << "no PDF of " << sheets << " sheets in " << TestPdfFolder();
        if (pdf.empty()) return out;
        for (int sheet = 1; sheet <= sheets; ++sheet) {
            PdfGrey picture;
            EXPECT_TRUE(RenderPdfPage(pdf, sheet, 100, picture));
            out.pictures.push_back(std::move(picture));
            out.texts.push_back(SheetText(pdf, sheet));
        }
        std::remove(pdf.c_str());
        return out;
    }

    // A thumbnail print after the layout dialog's OK: its one sheet.
    PrintedSheets PrintThumbnails(int kind) {
        return Printed(1, [&] {
            guitest::WhenModal<CPrintLayoutDlg>([](CPrintLayoutDlg* dlg) { guitest::Click(dlg, wxID_OK); });
            EXPECT_EQ(frame->Printing().OnPrintThumbnails(kind), 0);
        });
    }

    // The folder listed, then what each print command gives: file thumbnails; the first
    // file's two pages through 選択ﾌｧｲﾙ印刷 and the system's print dialog; its page thumbnails.
    std::vector<PrintedSheets> PrintEach(const std::string& folder, const std::string& firstShown) {
        std::vector<PrintedSheets> jobs;
        TypeFolder(folder);
        EXPECT_EQ(frame->CurrentFolder(), folder) << "the text typed led to the folder's own bytes";
        jobs.push_back(PrintThumbnails(0));
        const int row = RowOf(firstShown);
        EXPECT_GE(row, 0) << "the list shows " << firstShown;
        CCtrlHelper().SelectRow(List(), row);
        guitest::Pump();
        jobs.push_back(Printed(2, [&] {
            const CPrintDialogKeys keys;
            Command(ID_PRINT_SELECTED_FILES);
            EXPECT_TRUE(keys.Confirmed()) << keys.Problem();
        }));
        Command(ID_VIEW_PAGELIST);
        EXPECT_EQ(frame->MainView()->PageList()->GetItemCount(), 2);
        jobs.push_back(PrintThumbnails(1));
        Command(ID_VIEW_FILELIST);
        return jobs;
    }

    TempProgramFolder program;
    TempDir home{"folvio-home-"};
    ScopedEnv homeEnv{"HOME", home.path().c_str()};
    ScopedEnv printerEnv{"PRINTER", kTestQueue};
    CScopedPromptRecorder prompts;
    CMainFrame* frame = nullptr;
    std::string parent;
};

TEST_F(PrintCaptionsTest, AShiftJisFolderAndFilePrintAsTheSameNamesInUtf8) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    if (!PdfRendererInstalled() || !ProgramOnPath("pdftotext"))
        GTEST_SKIP() << "pdftoppm or pdftotext is missing";
    // Listed one after the other: while the UTF-8 folder is not there, its text typed leads
    // to the Shift-JIS one.
    const std::string sjis = parent + "/" + kSjisFolder;
    const std::string utf8 = parent + "/" + kShownFolder;
    ASSERT_NO_FATAL_FAILURE(MakeFolder(sjis, kSjisName));
    const std::vector<PrintedSheets> printed = PrintEach(sjis, kShownName);
    ASSERT_NO_FATAL_FAILURE(MakeFolder(utf8, kShownName));
    const std::vector<PrintedSheets> expected = PrintEach(utf8, kShownName);
    ASSERT_EQ(printed.size(), expected.size());
    const char* const jobs[] = {"ﾌｧｲﾙ縮小印刷", "選択ﾌｧｲﾙ印刷", "ﾍﾟｰｼﾞ縮小印刷"};
    for (size_t job = 0; job < printed.size(); ++job) {
        SCOPED_TRACE(jobs[job]);
        ASSERT_EQ(printed[job].pictures.size(), expected[job].pictures.size());
        for (size_t sheet = 0; sheet < printed[job].pictures.size(); ++sheet) {
            SCOPED_TRACE("sheet " + std::to_string(sheet + 1));
            const PdfGrey& got = printed[job].pictures[sheet];
            const PdfGrey& want = expected[job].pictures[sheet];
            EXPECT_GT(DarkPixels(want), 0) << "the UTF-8 names print";
            EXPECT_EQ(got.width, want.width);
            EXPECT_EQ(got.height, want.height);
            EXPECT_TRUE(got.pixels == want.pixels) << "captions and header as the UTF-8 names print them";
            // The header's ASCII part: the folder's path up to the decoded name.
            EXPECT_NE(printed[job].texts[sheet].find("[" + parent + "/"), std::string::npos)
                << printed[job].texts[sheet];
        }
    }
    EXPECT_TRUE(prompts.Calls().empty());
}

}  // namespace
