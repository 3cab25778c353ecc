// CSummarySizesDlg ("集計表の設定"): chooses which paper forms are summed. Every form that
// takes part in matching is listed with a check box; OK gives each listed form nSum 1 when
// ticked, else 0. Forms without a row (not matched, or deleted in the opener's dialog) keep
// their nSum. Cancel changes nothing.
#pragma once

#include <wx/dialog.h>

#include <cstddef>
#include <vector>

#include "core/forms/paper_form.h"

class wxCheckListBox;
class wxListBox;

// The forms that get a row, as indexes into forms in form order: nCheck > 0 and not a user
// form deleted in the opener's dialog (userForm -1).
std::vector<size_t> SummarySizeRows(const std::vector<PaperForm>& forms);

class CSummarySizesDlg : public wxDialog {
public:
    // Control ids as the dialog resource numbers them.
    enum : int { kIdAllOn = 3, kIdAllOff = 4, kIdTransfer = 5, kIdFormList = 1001, kIdChosenList = 1018 };

    // forms is the opener's list; it must outlive the dialog and is changed only by OK.
    CSummarySizesDlg(wxWindow* parent, std::vector<PaperForm>* forms);

    wxCheckListBox* FormList() const { return m_formList; }
    wxListBox* ChosenList() const { return m_chosen; }

private:
    void FillDefined();
    void FillChosen();
    void OnAllOn(wxCommandEvent& event);
    void OnAllOff(wxCommandEvent& event);
    void OnTransfer(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    std::vector<PaperForm>* m_forms;
    std::vector<size_t> m_rowForm;  // the form index of each row of the check list
    wxCheckListBox* m_formList = nullptr;
    wxListBox* m_chosen = nullptr;
};
