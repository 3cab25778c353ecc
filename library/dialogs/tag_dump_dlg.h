// CTagDumpDlg ("ﾀﾞｲｱﾛｸﾞ"): the TIFF tags of a set of pages, page by page: each page's IFD is
// dumped to the caller's work file, as a table (CSV form) or as the text form, and shown.
// The file of the shown page stays open between pages of the same file.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "core/tiff/tif_reader.h"
#include "core/util/page_set.h"

class wxListBox;
class wxListCtrl;
class wxRadioButton;
class wxStaticText;

class CTagDumpDlg : public wxDialog {
public:
    // Control ids as the dialog resource numbers them.
    enum : int {
        kIdNext = 3,
        kIdPrev = 4,
        kIdFirst = 5,
        kIdLast = 6,
        kIdTable = 1001,
        kIdTableMode = 1005,
        kIdTextMode = 1006,
        kIdText = 1018,
        kIdPageText = 1032,
        kIdEntryText = 1034,
        kIdPathText = 1033,
    };

    // pages (owned by the caller) must outlive the dialog; the first page is shown when the
    // dialog opens.
    CTagDumpDlg(wxWindow* parent, const std::string& workFile, const PageSet* pages);
    ~CTagDumpDlg() override;

    // Shows entry n of the set: dumps its IFD to the work file and fills the view. 0; -1 when
    // the file cannot be opened or read, or the work file cannot be written, or the file has
    // no such page (a message says which; the views stay empty; for a missing page the labels
    // name the file and its page count, and the message the file and the page).
    int ShowPageOfSet(int n);

    int Position() const { return m_position; }
    wxListCtrl* Table() const { return m_table; }
    wxListBox* Text() const { return m_text; }

private:
    void BuildControls();
    void OnInit(wxInitDialogEvent& event);
    void OnMode(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnPrev(wxCommandEvent& event);
    void OnFirst(wxCommandEvent& event);
    void OnLast(wxCommandEvent& event);
    void EnableNavigation();
    void SetMode(bool csv);
    void ClearViews();
    void CloseReader();
    void FillViews(const std::string& workText);
    bool WriteWorkFile(const PageRecord& page, std::string* workText);

    std::string m_workFile;
    const PageSet* m_pages;
    int m_count;
    int m_position = 0;
    bool m_csv = true;
    TifReader m_reader;
    bool m_readerOpen = false;
    std::string m_openPath;  // the file open in the reader; "" when none
    wxListCtrl* m_table = nullptr;
    wxListBox* m_text = nullptr;
    wxStaticText* m_entry = nullptr;
    wxStaticText* m_page = nullptr;
    wxStaticText* m_path = nullptr;
};
