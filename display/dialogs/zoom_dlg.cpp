#include "display/dialogs/zoom_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "display/dialogs/thumb_dialog_rules.h"
#include "platform/wx/ctrl_ops.h"
#include "platform/wx/value_edit.h"

CZoomDlg::CZoomDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, wxString::FromUTF8("表示倍率の設定")) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("表示倍率：")), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_edit = new CValueEdit(this, kIdRate);
    row->Add(m_edit, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxStaticText(this, wxID_ANY, "%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 0, wxEXPAND | wxALL, 10);
    top->Add(ButtonBar(this, wxHORIZONTAL, {{0, nullptr}, {wxID_OK, "OK"}, {wxID_CANCEL, "ｷｬﾝｾﾙ"}}), 0,
             wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    SetEscapeId(wxID_CANCEL);
    if (auto* ok = FindWindow(wxID_OK)) static_cast<wxButton*>(ok)->SetDefault();
    Bind(wxEVT_BUTTON, &CZoomDlg::OnOk, this, wxID_OK);
}

bool CZoomDlg::TransferDataToWindow() {
    m_edit->SetFloat(m_rate * 100.0F, 2, 0);
    // The rate is filled in once the field has the keyboard: chosen, so that a rate the person
    // types replaces it instead of going in front of it.
    m_edit->SelectAll();
    return true;
}

void CZoomDlg::OnOk(wxCommandEvent&) {
    m_rate = ZoomRateFromPercent(m_edit->Value(), m_edit->ValueInRange());
    EndModal(wxID_OK);
}
