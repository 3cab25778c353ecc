/*
 * Lets the user tick which forms are summed and writes the ticks back to the opener's forms only
 * on OK. SummarySizeRows picks the forms that get a row, and FillDefined keeps their indexes in
 * m_rowForm, so that a row number leads back to its form. Until OK the ticks live only in the
 * check list. The right-hand list is a preview that FillChosen copies from them.
 */
#include "library/dialogs/summary_sizes_dlg.h"

#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "platform/wx/ctrl_ops.h"

std::vector<size_t> SummarySizeRows(const std::vector<PaperForm>& forms) {
    std::vector<size_t> rows;
    for (size_t i = 0; i < forms.size(); ++i) {
        // With nCheck {1, 0, 2} and userForm {0, 0, -1} only index 0 gets a row: the second form
        // fails on nCheck, the third on userForm.
        if (forms[i].nCheck > 0 && forms[i].userForm >= 0) rows.push_back(i);
    }
    return rows;
}

CSummarySizesDlg::CSummarySizesDlg(wxWindow* parent, std::vector<PaperForm>* forms)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("集計表の設定")), m_forms(forms) {
    auto* defined = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("用紙サイズの定義"));
    m_formList =
        new wxCheckListBox(defined->GetStaticBox(), kIdFormList, wxDefaultPosition, wxSize(180, 260));
    defined->Add(m_formList, 1, wxEXPAND | wxALL, 4);
    auto* chosen = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("集計する用紙サイズ"));
    m_chosen = new wxListBox(chosen->GetStaticBox(), kIdChosenList, wxDefaultPosition, wxSize(180, 260));
    chosen->Add(m_chosen, 1, wxEXPAND | wxALL, 4);

    wxBoxSizer* buttons = ButtonBar(this, wxVERTICAL,
                                    {{kIdAllOn, "全てON"},
                                     {kIdAllOff, "全てOFF"},
                                     {kIdTransfer, "集計ﾘｽﾄへ転送"},
                                     {0, nullptr},
                                     {wxID_OK, "OK"},
                                     {wxID_CANCEL, "ｷｬﾝｾﾙ"}});

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(defined, 1, wxEXPAND | wxALL, 6);
    top->Add(chosen, 1, wxEXPAND | wxALL, 6);
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, &CSummarySizesDlg::OnAllOn, this, kIdAllOn);
    Bind(wxEVT_BUTTON, &CSummarySizesDlg::OnAllOff, this, kIdAllOff);
    Bind(wxEVT_BUTTON, &CSummarySizesDlg::OnTransfer, this, kIdTransfer);
    Bind(wxEVT_BUTTON, &CSummarySizesDlg::OnOk, this, wxID_OK);
    // FillChosen reads the names and ticks of the check list, so FillDefined has to run first.
    FillDefined();
    FillChosen();
    CentreOnParent();
}

void CSummarySizesDlg::FillDefined() {
    m_formList->Clear();
    m_rowForm = SummarySizeRows(*m_forms);
    for (size_t row = 0; row < m_rowForm.size(); ++row) {
        const PaperForm& form = (*m_forms)[m_rowForm[row]];
        m_formList->Append(wxString::FromUTF8(form.name != nullptr ? form.name : ""));
        // Any non-zero nSum shows as ticked; OK then stores it as 1.
        m_formList->Check(static_cast<unsigned>(row), form.nSum != 0);
    }
}

void CSummarySizesDlg::FillChosen() {
    m_chosen->Clear();
    for (size_t row = 0; row < m_rowForm.size(); ++row) {
        if (m_formList->IsChecked(static_cast<unsigned>(row))) m_chosen->Append(m_formList->GetString(row));
    }
}

void CSummarySizesDlg::OnAllOn(wxCommandEvent&) {
    CheckAllItems(m_formList, 1);
}

void CSummarySizesDlg::OnAllOff(wxCommandEvent&) {
    CheckAllItems(m_formList, 0);
}

// Until this runs, ticks changed since the last fill do not show in the right-hand list.
void CSummarySizesDlg::OnTransfer(wxCommandEvent&) {
    FillChosen();
}

// The ticks count, not the right-hand list, so OK also takes changes that were never transferred.
void CSummarySizesDlg::OnOk(wxCommandEvent&) {
    for (size_t row = 0; row < m_rowForm.size(); ++row) {
        (*m_forms)[m_rowForm[row]].nSum = m_formList->IsChecked(static_cast<unsigned>(row)) ? 1 : 0;
    }
    EndModal(wxID_OK);
}
