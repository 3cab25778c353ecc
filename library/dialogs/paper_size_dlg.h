// CPaperSizeDlg ("用紙サイズ設定"): the list of paper forms with their sizes and tolerances
// and a check box per form that says whether it takes part in matching. It edits the
// session's working copy; OK writes it to the caller's forms file, Cancel writes nothing.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

#include "library/dialogs/paper_forms_edit.h"

class wxButton;
class wxListCtrl;
class wxListEvent;

class CPaperSizeDlg : public wxDialog {
public:
    // Control ids as the dialog resource numbers them.
    enum : int {
        kIdNew = 3,
        kIdDetail = 4,
        kIdDelete = 5,
        kIdSumSizes = 6,
        kIdSaveAs = 7,
        kIdLoad = 8,
        kIdList = 1001
    };

    // Asks for a forms file to save to (save) or to load; "" when the user cancelled.
    using PathAsker = std::function<std::string(bool save)>;

    // session must outlive the dialog.
    CPaperSizeDlg(wxWindow* parent, PaperFormsSession* session);

    // Replaces the file dialogs (tests answer without a native dialog).
    void SetPathAsker(PathAsker asker) { m_askPath = std::move(asker); }

    wxListCtrl* List() const { return m_list; }
    // The working form shown in a row.
    size_t FormOfRow(long row) const { return m_rowForm.at(static_cast<size_t>(row)); }

    // The detail dialog for a form: 0 after OK (form filled in), 2 after Cancel.
    int RunDetailDlg(bool bNew, const std::string& caption, PaperForm* form, std::string* newName);

private:
    void BuildControls();
    void SetColumns();
    void FillList();
    void ShowRow(long row);
    void EnableButtons();
    std::string AskPath(bool save);

    void OnItemChecked(wxListEvent& event);
    void OnSelectionChanged(wxListEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnDetail(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnSumSizes(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    PaperFormsSession* m_session;
    PathAsker m_askPath;
    std::vector<size_t> m_rowForm;  // the working form of each row
    bool m_ready = false;           // false while rows are being filled
    wxListCtrl* m_list = nullptr;
};
