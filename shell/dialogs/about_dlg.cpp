/*
 * Builds the about box on the stack, a picture beside two lines of text with an OK button below,
 * and runs it modally, so the call returns only once the box is closed.
 */
#include "shell/dialogs/about_dlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

void ShowAboutBox(wxWindow* parent) {
    wxDialog dlg(parent, wxID_ANY, wxString::FromUTF8("Folvio のﾊﾞｰｼﾞｮﾝ情報"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(
        new wxStaticBitmap(&dlg, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
        wxALL, 10);
    auto* lines = new wxBoxSizer(wxVERTICAL);
    lines->Add(new wxStaticText(&dlg, wxID_ANY, wxString::FromUTF8(kAboutLine1)), 0, wxBOTTOM, 6);
    lines->Add(new wxStaticText(&dlg, wxID_ANY, wxString::FromUTF8(kAboutLine2)));
    row->Add(lines, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 1, wxEXPAND);
    top->Add(new wxButton(&dlg, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, 10);
    // Comes after the last Add, since it fits the dialog to what the sizers hold; the centring
    // below needs that final size.
    dlg.SetSizerAndFit(top);
    dlg.CentreOnParent();
    dlg.ShowModal();
}
