/*
 * Lets the person pick an installed printer, a paper and an orientation, and merges the choice
 * into the driver's settings. Each list is filled in the order of its vector, m_printers or
 * m_papers, so a list position is also a vector index. Choosing another printer replaces m_mode
 * and refills the papers, while paper and orientation stay in the controls until OnOk reads them.
 */
#include "display/print/printer_setup_dlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>

#include "platform/prompt.h"

CPrinterSetupDlg::CPrinterSetupDlg(wxWindow* parent, const std::string& printer, const PrnDevMode& start)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("ﾌﾟﾘﾝﾀの設定")), m_printer(printer), m_mode(start) {
    PrnEnumNames(m_printers);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    m_printerList = new wxComboBox(this, kIdPrinters, wxString(), wxDefaultPosition, wxSize(260, -1), 0,
                                   nullptr, wxCB_READONLY);
    for (const std::string& name : m_printers) m_printerList->Append(wxString::FromUTF8(name.c_str()));
    m_paperList = new wxComboBox(this, kIdPapers, wxString(), wxDefaultPosition, wxSize(260, -1), 0, nullptr,
                                 wxCB_READONLY);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("ﾌﾟﾘﾝﾀ名：")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_printerList, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("用紙ｻｲｽﾞ：")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_paperList, 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxALL, 8);
    auto* orient = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString::FromUTF8("印刷の向き"));
    m_portrait = new wxRadioButton(this, kIdPortrait, wxString::FromUTF8("縦"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    m_landscape = new wxRadioButton(this, kIdLandscape, wxString::FromUTF8("横"));
    orient->Add(m_portrait, 0, wxALL, 4);
    orient->Add(m_landscape, 0, wxALL, 4);
    top->Add(orient, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    auto it = std::find(m_printers.begin(), m_printers.end(), m_printer);
    // A printer that is not installed gives way to the first one, together with that printer's
    // settings; with no printers at all the given name is kept and nothing is selected.
    if (it == m_printers.end() && !m_printers.empty()) {
        it = m_printers.begin();
        m_printer = *it;
        PrnGetDevMode(m_printer, m_mode);
    }
    if (it != m_printers.end()) m_printerList->SetSelection(static_cast<int>(it - m_printers.begin()));
    (m_mode.orientation == kDmOrientLandscape ? m_landscape : m_portrait)->SetValue(true);
    // Needs m_printer and m_mode settled: the papers come from the one, the preselected paper from
    // the other.
    FillPapers();
    Bind(wxEVT_COMBOBOX, &CPrinterSetupDlg::OnPrinterChosen, this, kIdPrinters);
    Bind(wxEVT_BUTTON, &CPrinterSetupDlg::OnOk, this, wxID_OK);
}

void CPrinterSetupDlg::FillPapers() {
    m_paperList->Clear();
    m_papers.clear();
    if (!m_printer.empty()) PrnListPapers(m_printer, m_papers);
    for (std::size_t i = 0; i < m_papers.size(); ++i) {
        m_paperList->Append(wxString::FromUTF8(m_papers[i].displayName.c_str()));
        // Matched by name, not by the displayName shown. Without a match nothing is selected, and
        // OnOk then leaves the paper name as it was.
        if (m_papers[i].name == m_mode.paperName) m_paperList->SetSelection(static_cast<int>(i));
    }
}

void CPrinterSetupDlg::OnPrinterChosen(wxCommandEvent&) {
    const int sel = m_printerList->GetSelection();
    if (sel < 0 || sel >= static_cast<int>(m_printers.size())) return;
    m_printer = m_printers[static_cast<std::size_t>(sel)];
    // Copies and collation have no controls here, so they are carried over to the new printer,
    // even when its settings cannot be read and defaults take their place. The orientation buttons
    // are not touched, so that choice survives the change too.
    const PrnDevMode kept = m_mode;
    if (PrnGetDevMode(m_printer, m_mode) != 0) m_mode = PrnDevMode{};
    m_mode.copies = kept.copies;
    m_mode.collate = kept.collate;
    FillPapers();
}

void CPrinterSetupDlg::OnOk(wxCommandEvent&) {
    // Without a printer there is nothing to merge with, so OK ends as a cancel.
    if (m_printer.empty()) {
        EndDialog(wxID_CANCEL);
        return;
    }
    PrnDevMode wanted = m_mode;
    wanted.fields = kDmMergeFields;
    wanted.orientation = m_landscape->GetValue() ? kDmOrientLandscape : kDmOrientPortrait;
    const int paper = m_paperList->GetSelection();
    if (paper >= 0 && paper < static_cast<int>(m_papers.size()))
        std::snprintf(wanted.paperName, sizeof wanted.paperName, "%s",
                      m_papers[static_cast<std::size_t>(paper)].name.c_str());
    // A refused merge leaves the dialog open, so another paper or printer can be tried.
    if (PrnMergeDevMode(m_printer, wanted, m_mode) != 0) {
        PromptShow("プリンタドライバを設定できません", "", kPromptOk | kPromptIconStop);
        return;
    }
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}
