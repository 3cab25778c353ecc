/*
 * Steps through the pages of a set and shows the tags of one at a time. The navigation and mode
 * handlers show a page through ShowPageOfSet, which opens the page's file unless it is already
 * open, has WriteWorkFile dump the IFD, and gives the resulting text to FillViews. m_csv picks
 * both the dump format and the view, so it must be set before a page is shown. m_position is the
 * current entry, counted from 0, and the buttons are enabled from it. m_readerOpen and m_openPath
 * tell what the reader holds.
 */
#include "library/dialogs/tag_dump_dlg.h"

#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/tiff/page_record.h"
#include "core/tiff/tif_dump.h"
#include "library/dialogs/dialog_texts.h"
#include "library/dialogs/tag_dump_view.h"
#include "platform/file_replace.h"
#include "platform/prompt.h"
#include "platform/text.h"
#include "platform/wx/ctrl_ops.h"

namespace {

constexpr const char* kDumpCaption = "vTiffing";

void Fail(const char* text) {
    PromptShow(text, kDumpCaption, kPromptOk | kPromptIconStop);
}

// "%d / %d"
wxString OfCount(long long n, long long count) {
    return wxString::FromUTF8(TagDumpOfCount(n, count));
}

// Widths were chosen for a smaller system font: a column is at least as wide as its title
// and a typical value.
struct TableColumn {
    const char* title;
    int width;
    bool right;
    const char* sample;
};
constexpr TableColumn kTableColumns[6] = {
    {"タグ番号", 56, true, "タグ番号"}, {"タグ名称", 132, false, "サンプル当りのビット数"},
    {"型", 72, false, "SRATIONAL"},     {"数", 48, true, "99999"},
    {"値", 48, true, "99999999"},       {"説明", 256, false, ""},
};

}  // namespace

// A null page set counts as empty. No page is shown here: that waits for OnInit, when the dialog
// opens.
CTagDumpDlg::CTagDumpDlg(wxWindow* parent, const std::string& workFile, const PageSet* pages)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("ﾀﾞｲｱﾛｸﾞ"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_workFile(workFile),
      m_pages(pages),
      m_count(pages != nullptr ? pages->count : 0),
      m_reader() {
    BuildControls();
    Bind(wxEVT_INIT_DIALOG, &CTagDumpDlg::OnInit, this);
    Bind(wxEVT_RADIOBUTTON, &CTagDumpDlg::OnMode, this, kIdTableMode);
    Bind(wxEVT_RADIOBUTTON, &CTagDumpDlg::OnMode, this, kIdTextMode);
    Bind(wxEVT_BUTTON, &CTagDumpDlg::OnNext, this, kIdNext);
    Bind(wxEVT_BUTTON, &CTagDumpDlg::OnPrev, this, kIdPrev);
    Bind(wxEVT_BUTTON, &CTagDumpDlg::OnFirst, this, kIdFirst);
    Bind(wxEVT_BUTTON, &CTagDumpDlg::OnLast, this, kIdLast);
    CentreOnParent();
}

CTagDumpDlg::~CTagDumpDlg() {
    CloseReader();
}

void CTagDumpDlg::BuildControls() {
    auto* info = new wxFlexGridSizer(2, 4, 8);
    const auto row = [&](const char* label, int id) {
        info->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* text = new wxStaticText(this, id, wxEmptyString);
        info->Add(text, 1, wxEXPAND);
        return text;
    };
    m_path = row("ファイル：", kIdPathText);
    m_entry = row("項目：", kIdEntryText);
    m_page = row("ページ：", kIdPageText);
    info->AddGrowableCol(1);

    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a group that the next button joins, so choosing one clears the other.
    modes->Add(new wxRadioButton(this, kIdTableMode, wxString::FromUTF8("表形式"), wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP));
    modes->Add(new wxRadioButton(this, kIdTextMode, wxString::FromUTF8("帳票形式")), 0, wxLEFT, 12);

    m_table =
        new wxListCtrl(this, kIdTable, wxDefaultPosition, wxSize(FromDIP(640), FromDIP(380)), wxLC_REPORT);
    for (const TableColumn& c : kTableColumns) {
        // The fixed width is a minimum: at 100% scaling a sample of 150 pixels plus the margin of
        // 16 gives 166, more than 132. An empty sample leaves the fixed width.
        const int width =
            std::max(FromDIP(c.width), m_table->GetTextExtent(wxString::FromUTF8(c.sample)).x + FromDIP(16));
        m_table->AppendColumn(wxString::FromUTF8(c.title), c.right ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                              width);
    }
    // The text form lines its columns up with blanks: a fixed-pitch font keeps them aligned.
    m_text = new wxListBox(this, kIdText, wxDefaultPosition, wxSize(FromDIP(640), FromDIP(380)));
    m_text->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));

    wxBoxSizer* buttons = ButtonBar(this, wxHORIZONTAL,
                                    {{kIdFirst, "先頭"},
                                     {kIdPrev, "前"},
                                     {kIdNext, "次"},
                                     {kIdLast, "最終"},
                                     {0, nullptr},
                                     {wxID_OK, "OK"},
                                     {wxID_CANCEL, "終了"}});

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(info, 0, wxEXPAND | wxALL, 8);
    top->Add(modes, 0, wxLEFT | wxRIGHT, 8);
    // Both views take the same place; one is shown at a time.
    top->Add(m_table, 1, wxEXPAND | wxALL, 8);
    top->Add(m_text, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // Hidden before the fit, because a sizer leaves hidden windows out: the dialog is sized for
    // one view, not for both stacked.
    m_text->Hide();
    SetSizerAndFit(top);
}

void CTagDumpDlg::OnInit(wxInitDialogEvent& event) {
    m_position = 0;
    EnableNavigation();
    // Setting the mode also shows the page at m_position, so the position has to be set before it.
    SetMode(true);
    event.Skip();
}

void CTagDumpDlg::SetMode(bool csv) {
    m_csv = csv;
    // SetValue sends no event, so OnMode does not run again from here.
    wxStaticCast(FindWindow(csv ? kIdTableMode : kIdTextMode), wxRadioButton)->SetValue(true);
    m_table->Show(csv);
    m_text->Show(!csv);
    Layout();
    // The page is dumped again, since the two modes need different dump text.
    ShowPageOfSet(m_position);
}

void CTagDumpDlg::OnMode(wxCommandEvent& event) {
    SetMode(event.GetId() == kIdTableMode);
}

void CTagDumpDlg::EnableNavigation() {
    const TagDumpButtons on = TagDumpNavigation(m_position, m_count);
    FindWindow(kIdNext)->Enable(on.next);
    FindWindow(kIdLast)->Enable(on.last);
    FindWindow(kIdPrev)->Enable(on.prev);
    FindWindow(kIdFirst)->Enable(on.first);
}

void CTagDumpDlg::OnNext(wxCommandEvent&) {
    // With 3 entries, position 1 moves to 2; at 2 the test 3 < 3 fails and the position stays. The
    // result of ShowPageOfSet is ignored, so the user can step past a page that cannot be shown.
    if (m_position + 1 < m_count) {
        ShowPageOfSet(++m_position);
    } else {
        m_position = m_count - 1;
    }
    EnableNavigation();
}

void CTagDumpDlg::OnPrev(wxCommandEvent&) {
    if (m_position - 1 >= 0) {
        ShowPageOfSet(--m_position);
    } else {
        m_position = 0;
    }
    EnableNavigation();
}

void CTagDumpDlg::OnFirst(wxCommandEvent&) {
    m_position = 0;
    ShowPageOfSet(m_position);
    EnableNavigation();
}

void CTagDumpDlg::OnLast(wxCommandEvent&) {
    m_position = m_count - 1;
    ShowPageOfSet(m_position);
    EnableNavigation();
}

void CTagDumpDlg::ClearViews() {
    m_table->DeleteAllItems();
    m_text->Clear();
}

void CTagDumpDlg::CloseReader() {
    // The flag lets this run with nothing open, as before the first page or after a failed open.
    if (m_readerOpen) TifClose(&m_reader);
    m_readerOpen = false;
    // Forgotten with the reader: a later page of the same file must open it again.
    m_openPath.clear();
}

bool CTagDumpDlg::WriteWorkFile(const PageRecord& page, std::string* workText) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    if (out == nullptr) return false;
    TifDumpIfd(&m_reader, page.pageIndex, out, m_csv ? 1 : 0);
    // The stream's buffer and size are settled only by a flush or close, so fclose comes before
    // they are read. The buffer is the caller's to free. A failed close keeps the work file from
    // being replaced.
    const bool flushed = std::fclose(out) == 0;
    *workText = TagDumpWorkText(std::string_view(buffer, size));
    std::free(buffer);
    return flushed && ReplaceFileWhole(m_workFile, *workText);
}

// Only the view of the current mode is refilled. The other may keep old rows while hidden; SetMode
// has it filled anew when it is shown.
void CTagDumpDlg::FillViews(const std::string& workText) {
    if (m_csv) {
        m_table->DeleteAllItems();
        for (const TagDumpRow& cells : TagDumpTableRows(workText)) {
            const long row = m_table->InsertItem(m_table->GetItemCount(), wxString::FromUTF8(cells[0]));
            for (int column = 1; column < 6; ++column) {
                m_table->SetItem(row, column, wxString::FromUTF8(cells[size_t(column)]));
            }
        }
    } else {
        m_text->Clear();
        for (const std::string& line : TagDumpLines(workText)) m_text->Append(wxString::FromUTF8(line));
    }
}

int CTagDumpDlg::ShowPageOfSet(int n) {
    const PageRecord* page = PageSetAt(m_pages, n);
    const char* path = (page != nullptr) ? page->path : nullptr;
    // Pages of one file share the open reader and its IFD chain. A change of file empties the
    // views first, so a failed open leaves no tags of the previous file on screen.
    if (path == nullptr || m_openPath != path) {
        ClearViews();
        CloseReader();
        if (path == nullptr || TifOpen(&m_reader, path) != 0) {
            Fail("ﾌｧｲﾙを開けません");
            return -1;
        }
        // Set before the chain is read, so that CloseReader really closes the file if the reading
        // fails.
        m_readerOpen = true;
        if (TifReadIfdChain(&m_reader) != 0) {
            CloseReader();
            Fail("タグ読み込みに失敗しました");
            return -1;
        }
        // Recorded only after both steps worked, so a file that failed is tried afresh the next
        // time.
        m_openPath = path;
    }
    std::string workText;
    if (!WriteWorkFile(*page, &workText)) {
        ClearViews();
        Fail("作業ファイルが開けません");
        return -1;
    }
    FillViews(workText);
    m_path->SetLabel(wxString::FromUTF8(DisplayName(path)));  // a Shift-JIS name as the lists show it
    // The entry counts within the set, the page within its file: entry 0 of 5 with pageNumber 2 in
    // a 10-page file reads "1 / 5" and "3 / 10".
    m_entry->SetLabel(OfCount(n + 1, m_count));
    m_page->SetLabel(OfCount(TagDumpShownPage(page->pageNumber), m_reader.ifdCount));
    // A page the file does not have (replaced by a shorter file since the list was read)
    // dumps nothing: an empty table would pass for a page without tags.
    if (TifIfdAt(&m_reader, page->pageIndex) == nullptr) {
        const std::string shown = std::to_string(TagDumpShownPage(page->pageNumber));
        PromptShow(PromptFormat(kMsgPageUnread, {path, shown}), kDumpCaption, kPromptOk | kPromptIconStop);
        return -1;
    }
    return 0;
}
