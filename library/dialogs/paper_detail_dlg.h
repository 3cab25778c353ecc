// CPaperDetailDlg ("用紙の詳細設定"): edits one paper form: its name (new forms only), its
// size and stretch variant (new and user forms), its tolerances and, in the odd modes,
// its printer. OK checks the printer and a new form's name and takes the values.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "library/dialogs/paper_forms_edit.h"

class CValueEdit;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CPaperDetailDlg : public wxDialog {
public:
    // Control ids as the dialog resource numbers them.
    enum : int {
        kIdName = 1002,
        kIdWidth = 1003,
        kIdHeight = 1004,
        kIdMinusX = 1005,
        kIdPlusX = 1006,
        kIdPrinter = 1007,
        kIdMinusY = 1008,
        kIdPlusY = 1009,
        kIdLonger = 1030,
        kIdPrinterLabel = 1065,
    };

    // form is edited in place on OK; bNew: a new form (its name is typed here).
    CPaperDetailDlg(wxWindow* parent, PaperFormsSession* session, PaperForm* form, bool bNew,
                    const std::string& caption);

    // The name typed for a new form (valid after OK).
    const std::string& NewName() const { return m_newName; }

    wxTextCtrl* NameEdit() const { return m_name; }
    wxChoice* PrinterChoice() const { return m_printer; }
    wxChoice* LongerChoice() const { return m_longer; }
    CValueEdit* ValueEdit(int id) const;

private:
    void BuildControls();
    void ShowForm();
    void OnOk(wxCommandEvent& event);
    bool TakePrinter();
    bool TakeName();
    bool TakeValues();

    PaperFormsSession* m_session;
    PaperForm* m_form;
    bool m_new;
    bool m_printerShown;
    std::string m_newName;
    wxTextCtrl* m_name = nullptr;
    wxStaticText* m_printerLabel = nullptr;
    wxChoice* m_printer = nullptr;
    wxChoice* m_longer = nullptr;
    CValueEdit* m_values[6] = {};
};
