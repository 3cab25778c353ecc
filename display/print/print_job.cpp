#include "display/print/print_job.h"

#include <wx/cmndata.h>
#include <wx/print.h>

#include "platform/wx/print_data.h"

namespace {

bool g_printDialogs = true;

wxPrintDialogData DialogDataFor(const std::string& printer, const PrnDevMode& mode) {
    wxPrintData data;
    PrnDevModeToPrintData(printer, mode, data);
    return wxPrintDialogData(data);
}

}  // namespace

void PrnSetPrintDialogs(bool on) { g_printDialogs = on; }

bool PrnPrintDialogs() { return g_printDialogs; }

int PrnJobPrinter(std::string& name) { return PrnGetDefaultName(name) == 0 && !name.empty() ? 0 : -9; }

int PrnRunPrintout(wxWindow* parent, wxPrintout* printout, const std::string& printer, const PrnDevMode& mode,
                   bool prompt) {
    if (printout == nullptr) return -1;
    wxPrintDialogData dialogData = DialogDataFor(printer, mode);
    wxPrinter job(&dialogData);
    if (job.Print(parent, printout, prompt && g_printDialogs)) return 0;
    return wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? 8 : -1;
}

int PrnShowPreview(wxWindow* parent, wxPrintout* preview, wxPrintout* print, const std::string& printer,
                   const PrnDevMode& mode, const wxString& title) {
    wxPrintDialogData dialogData = DialogDataFor(printer, mode);
    auto* shown = new wxPrintPreview(preview, print, &dialogData);
    if (!shown->IsOk()) {
        delete shown;
        return -1;
    }
    auto* frame = new wxPreviewFrame(shown, parent, title, wxDefaultPosition, wxSize(800, 700));
    frame->Initialize();
    frame->Show();
    return 0;
}
