/*
 * Shows which document goes to which printer and port while a job runs, and turns both the cancel
 * button and closing the window into one flag. Neither handler ends or hides the dialog: the job
 * has to poll Cancelled() and stop by itself.
 */
#include "display/print/printing_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/paths.h"
#include "platform/printers.h"
#include "platform/text.h"

namespace {

// The labels are filled after the dialog was fitted, so they keep a fixed width and a long name
// loses its middle instead of changing the layout.
wxStaticText* MakeText(wxWindow* parent, int id) {
    // Names are shown as they are: '&' is no mnemonic here.
    return new wxStaticText(parent, id, wxString(), wxDefaultPosition, wxSize(300, -1),
                            wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
}

}  // namespace

CPrintingDlg::CPrintingDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("印刷中"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_document = MakeText(this, kIdDocument);
    m_printer = MakeText(this, kIdPrinter);
    m_port = MakeText(this, kIdPort);
    top->Add(m_document, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("を")), 0, wxLEFT | wxRIGHT, 8);
    top->Add(m_printer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(m_port, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("に出力")), 0, wxLEFT | wxRIGHT, 8);
    top->Add(new wxButton(this, wxID_CANCEL, wxString::FromUTF8("中止")), 0, wxALIGN_CENTER | wxALL, 8);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &CPrintingDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CPrintingDlg::OnClose, this);
}

void CPrintingDlg::SetLayout(const PrintLayout& layout) {
    m_layout = layout;
    const std::string printer = layout.devMode.deviceName;
    PrinterInfo info;
    if (!printer.empty()) PrnGetPrinter(printer, info);
    // SetLabelText escapes '&', so a name such as R&D keeps the character.
    m_printer->SetLabelText(wxString::FromUTF8(printer.c_str()));
    m_port->SetLabelText(wxString::FromUTF8(info.port.c_str()));
}

void CPrintingDlg::SetFileName(const std::string& path) {
    std::string folder, name, ext;
    PathSplit(path, folder, name, ext);
    m_document->SetLabelText(wxString::FromUTF8(DisplayName(name).c_str()));
}

// The event is not skipped, so wxDialog's own cancel handling, which would hide the window, does
// not run.
void CPrintingDlg::OnCancel(wxCommandEvent&) {
    m_cancelled = true;
}

// Closing the window is cancelling too; the job's owner destroys the dialog.
void CPrintingDlg::OnClose(wxCloseEvent&) {
    m_cancelled = true;
}
