/*
 * Builds a dialog with one name edit and accepts the name only once the editor's check passes. The
 * constructor lays out the controls and routes the OK button to the handler, which trims and
 * checks the text, then either shows a message or stores the name and closes. The rename flag
 * picks the texts and is passed on to the check.
 */
#include "display/print/layout_name_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "display/print/layout_editor.h"
#include "platform/prompt.h"
#include "platform/text.h"

CLayoutNameDlg::CLayoutNameDlg(wxWindow* parent, CLayoutEditor& editor, bool rename)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(rename ? "名前変更" : "新規")),
      m_editor(editor),
      m_rename(rename) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (rename) {
        // At most 80 characters of the current name, shown as they are.
        const std::string current = editor.Working().name;
        auto* shown = new wxStaticText(this, kIdCurrent, wxString(), wxDefaultPosition, wxSize(300, -1),
                                       wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        // SetLabelText escapes '&', which a plain label would take as a mnemonic mark.
        shown->SetLabelText(wxString::FromUTF8(current.c_str()).Left(80));
        top->Add(shown, 0, wxEXPAND | wxALL, 8);
    }
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(rename ? "新しい名前：" : "名前：")), 0,
             wxLEFT | wxRIGHT | wxTOP, 8);
    m_edit = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(300, -1));
    top->Add(m_edit, 0, wxEXPAND | wxALL, 8);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    m_edit->SetFocus();
    // The handler does not skip the event, so the dialog's own OK handling cannot close it before
    // the check.
    Bind(wxEVT_BUTTON, &CLayoutNameDlg::OnOk, this, wxID_OK);
}

void CLayoutNameDlg::OnOk(wxCommandEvent&) {
    const std::string typed = LayoutNameTrim(m_edit->GetValue().utf8_string());
    const LayoutNameCheck check = m_editor.CheckName(typed, m_rename);
    if (check != LayoutNameCheck::kOk) {
        PromptShow(LayoutNameMessage(check, typed), "", kPromptOk | kPromptIconExclamation);
        return;
    }
    // Set only for an accepted name, so Name() stays empty after a cancel.
    m_name = typed;
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}
