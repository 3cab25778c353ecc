// CPrinterSetupDlg: the printer, its paper and the orientation that layouts print with.
// The printers and papers come from the spooler (platform/printers.h).
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "platform/printers.h"

class wxComboBox;
class wxRadioButton;

class CPrinterSetupDlg : public wxDialog {
public:
    // Starts from the given printer (the first one when it is not installed) and settings.
    CPrinterSetupDlg(wxWindow* parent, const std::string& printer, const PrnDevMode& start);

    enum : int { kIdPrinters = 1001, kIdPapers = 1002, kIdPortrait = 1005, kIdLandscape = 1006 };

    // After OK: the chosen printer and its settings merged with the choice.
    const std::string& PrinterName() const { return m_printer; }
    const PrnDevMode& DevMode() const { return m_mode; }

private:
    void FillPapers();
    void OnPrinterChosen(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    std::vector<std::string> m_printers;
    std::vector<PrnPaper> m_papers;
    std::string m_printer;
    PrnDevMode m_mode;
    wxComboBox* m_printerList = nullptr;
    wxComboBox* m_paperList = nullptr;
    wxRadioButton* m_portrait = nullptr;
    wxRadioButton* m_landscape = nullptr;
};
