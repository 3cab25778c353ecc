// CPrintingDlg: shown modeless while a print job runs: the document, the printer and its
// port, and "中止", which sets the cancel flag that the job's loop reads.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "display/print/print_layout.h"

class wxStaticText;

class CPrintingDlg : public wxDialog {
public:
    explicit CPrintingDlg(wxWindow* parent);

    enum : int { kIdDocument = 1003, kIdPrinter = 1019, kIdPort = 1020 };

    // Shows the layout's printer and its port.
    void SetLayout(const PrintLayout& layout);
    // Shows the file's name without folder and extension as the document.
    void SetFileName(const std::string& path);
    bool Cancelled() const { return m_cancelled; }

private:
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    PrintLayout m_layout;
    wxStaticText* m_document = nullptr;
    wxStaticText* m_printer = nullptr;
    wxStaticText* m_port = nullptr;
    bool m_cancelled = false;
};
