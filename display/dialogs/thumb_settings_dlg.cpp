/*
 * Builds the thumbnail settings dialog and moves its values between the public members and the
 * controls. wxWidgets calls TransferDataToWindow when the dialog is shown, so the caller must set
 * the members before that. OnColor writes m_color as soon as a colour is accepted, while the size
 * members are taken over in OnOk.
 */
#include "display/dialogs/thumb_settings_dlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "display/dialogs/thumb_dialog_rules.h"
#include "platform/prompt.h"
#include "platform/wx/color_swatch.h"
#include "platform/wx/ctrl_ops.h"

namespace {

// The position in this list is the size number kept in m_sizeNo, so the order matters: the last
// entry must stay at index 11, kThumbOwnSizeNo.
const char* const kSizeItems[] = {"60X60",   "80X80",   "100X100", "120X120", "140X140", "160X160",
                                  "180X180", "200X200", "240X240", "280X280", "320X320", "その他"};

}  // namespace

CThumbSettingsDlg::CThumbSettingsDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("縮小設定")) {
    auto* sizeBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("サイズ"));
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(new wxStaticText(sizeBox->GetStaticBox(), wxID_ANY, wxString::FromUTF8("サイズ：")), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_sizes = new wxChoice(sizeBox->GetStaticBox(), kIdSize);
    for (const char* item : kSizeItems) m_sizes->Append(wxString::FromUTF8(item));
    sizeRow->Add(m_sizes, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_widthEdit = new wxTextCtrl(sizeBox->GetStaticBox(), kIdWidth, "", wxDefaultPosition, wxSize(60, -1));
    m_x = new wxStaticText(sizeBox->GetStaticBox(), kIdX, "X");
    m_heightEdit = new wxTextCtrl(sizeBox->GetStaticBox(), kIdHeight, "", wxDefaultPosition, wxSize(60, -1));
    sizeRow->Add(m_widthEdit, 0, wxALIGN_CENTER_VERTICAL);
    sizeRow->Add(m_x, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    sizeRow->Add(m_heightEdit, 0, wxALIGN_CENTER_VERTICAL);
    sizeBox->Add(sizeRow, 0, wxALL, 6);

    auto* colorBox = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("枠の色"));
    auto* colorRow = new wxBoxSizer(wxHORIZONTAL);
    colorRow->Add(new wxStaticText(colorBox->GetStaticBox(), wxID_ANY, wxString::FromUTF8("背景色：")), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_swatch = new CColorSwatch(colorBox->GetStaticBox(), kIdSwatch, wxSize(60, 20));
    colorRow->Add(m_swatch, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    colorRow->Add(new wxButton(colorBox->GetStaticBox(), kIdColor, "...", wxDefaultPosition, wxDefaultSize,
                               wxBU_EXACTFIT),
                  0, wxALIGN_CENTER_VERTICAL);
    colorBox->Add(colorRow, 0, wxALL, 6);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(sizeBox, 0, wxEXPAND | wxALL, 8);
    top->Add(colorBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    top->Add(ButtonBar(this, wxHORIZONTAL, {{0, nullptr}, {wxID_OK, "OK"}, {wxID_CANCEL, "ｷｬﾝｾﾙ"}}), 0,
             wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // The edits are still visible here, so the fitted window has room for them when they are shown
    // later.
    SetSizerAndFit(top);
    SetEscapeId(wxID_CANCEL);
    if (auto* ok = FindWindow(wxID_OK)) static_cast<wxButton*>(ok)->SetDefault();

    m_sizes->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowOwnSize(); });
    Bind(wxEVT_BUTTON, &CThumbSettingsDlg::OnColor, this, kIdColor);
    // Replaces the standard OK handling, so OnOk has to close the dialog itself.
    Bind(wxEVT_BUTTON, &CThumbSettingsDlg::OnOk, this, wxID_OK);
}

bool CThumbSettingsDlg::TransferDataToWindow() {
    // A number outside the list selects nothing, and ShowOwnSize then hides the edits.
    m_sizes->SetSelection(m_sizeNo >= 0 && m_sizeNo < int(m_sizes->GetCount()) ? m_sizeNo : wxNOT_FOUND);
    m_widthEdit->ChangeValue(wxString::Format("%d", m_width));
    m_heightEdit->ChangeValue(wxString::Format("%d", m_height));
    m_swatch->SetColor(m_color);
    // SetSelection sends no choice event, so the edits have to be brought into line here.
    ShowOwnSize();
    return true;
}

void CThumbSettingsDlg::ShowOwnSize() {
    const bool shown = ThumbOwnSizeShown(m_sizes->GetSelection());
    m_widthEdit->Show(shown);
    m_x->Show(shown);
    m_heightEdit->Show(shown);
    Layout();
}

void CThumbSettingsDlg::OnColor(wxCommandEvent&) {
    wxColourData data;
    // Red is in the low byte: 0x030201 is red 1, green 2, blue 3. The assignment after the dialog
    // packs it the same way.
    data.SetColour(wxColour(m_color & 0xFF, (m_color >> 8) & 0xFF, (m_color >> 16) & 0xFF));
    data.SetChooseFull(false);
    wxColourDialog dlg(this, &data);
    // Cancelling leaves both the colour and the swatch as they were.
    if (dlg.ShowModal() != wxID_OK) return;
    const wxColour c = dlg.GetColourData().GetColour();
    m_color = uint32_t(c.Red()) | uint32_t(c.Green()) << 8 | uint32_t(c.Blue()) << 16;
    m_swatch->SetColor(m_color);
}

void CThumbSettingsDlg::OnOk(wxCommandEvent&) {
    m_sizeNo = m_sizes->GetSelection();
    // For a preset the hidden edits are not read, and m_width and m_height keep their values.
    if (m_sizeNo >= kThumbOwnSizeNo) {
        int w = 0, h = 0;
        if (ReadThumbOwnSize(m_widthEdit->GetValue().utf8_string(), m_heightEdit->GetValue().utf8_string(),
                             &w, &h) != 0) {
            PromptShow(kThumbOwnSizeMessage, "", kPromptOk);
            // Returning without EndModal keeps the dialog open, with the typed text still there to
            // correct.
            return;
        }
        m_width = w;
        m_height = h;
    }
    EndModal(wxID_OK);
}
