#include "display/print/print_job.h"

#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <dlfcn.h>
#include <glib.h>

#include <cstring>

#include "platform/wx/print_data.h"

namespace {

bool g_printDialogs = true;

// GTK's CUPS backend asks colord for colour profiles and looks for printers over the
// system D-Bus; where there is none (a machine without a system bus) it warns on standard
// error for every job, about services printing never needed. Only those warnings are
// dropped; the backend logs through the structured writer, so the filter sits there.
bool SpoolerBusWarning(GLogLevelFlags level, const GLogField* fields, gsize count) {
    if ((level & G_LOG_LEVEL_WARNING) == 0) return false;
    for (gsize i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, "MESSAGE") != 0 || fields[i].value == nullptr ||
            fields[i].length != -1)
            continue;
        const auto* text = static_cast<const char*>(fields[i].value);
        return std::strstr(text, "colord") != nullptr || std::strstr(text, "D-Bus system bus") != nullptr;
    }
    return false;
}

GLogWriterOutput QuietWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    if (SpoolerBusWarning(level, fields, count)) return G_LOG_WRITER_HANDLED;
    return g_log_writer_default(level, fields, count, data);
}

// GTK hands a job to CUPS as a PDF in which every page is a transparency group (cairo marks
// each page so). For a PostScript queue CUPS turns the PDF into PostScript, and its default
// renderer (Ghostscript) flattens such a page into one RGB picture at the queue's
// resolution: a fax page of a few kilobytes became megabytes and most of the job's time.
// Poppler's renderer sees that the group is opaque and keeps the page image the 1-bit or
// JPEG image it was sent as. Queues that take PDF never read the option.
// A print setting whose key starts with "cups-" reaches the spooler as a job option without
// that prefix. GTK is in the process with wx; its setter is looked up there rather than
// linked, as wx keeps GTK's libraries to itself.
void PreferPopplerRenderer(wxPrintData& data) {
    using SetFn = void (*)(GtkPrintSettings*, const char*, const char*);
    static const SetFn set = [] {
        gchar* path = g_find_program_in_path("pdftops");
        const bool present = path != nullptr;
        g_free(path);
        return present ? reinterpret_cast<SetFn>(dlsym(RTLD_DEFAULT, "gtk_print_settings_set")) : nullptr;
    }();
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    if (set == nullptr || native == nullptr || native->GetPrintConfig() == nullptr) return;
    set(native->GetPrintConfig(), "cups-pdftops-renderer", "pdftops");
}

wxPrintDialogData DialogDataFor(const std::string& printer, const PrnDevMode& mode) {
    wxPrintData data;
    PrnDevModeToPrintData(printer, mode, data);
    PreferPopplerRenderer(data);
    return wxPrintDialogData(data);
}

void QuietSpoolerWarnings() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    g_log_set_writer_func(QuietWriter, nullptr, nullptr);
}

}  // namespace

void PrnSetPrintDialogs(bool on) {
    g_printDialogs = on;
}

bool PrnPrintDialogs() {
    return g_printDialogs;
}

int PrnJobPrinter(std::string& name) {
    return PrnGetDefaultName(name) == 0 && !name.empty() ? 0 : -9;
}

int PrnRunPrintout(wxWindow* parent, wxPrintout* printout, const std::string& printer, const PrnDevMode& mode,
                   bool prompt) {
    if (printout == nullptr) return -1;
    QuietSpoolerWarnings();
    wxPrintDialogData dialogData = DialogDataFor(printer, mode);
    wxPrinter job(&dialogData);
    if (job.Print(parent, printout, prompt && g_printDialogs)) return 0;
    return wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? 8 : -1;
}

int PrnShowPreview(wxWindow* parent, wxPrintout* preview, wxPrintout* print, const std::string& printer,
                   const PrnDevMode& mode, const wxString& title) {
    QuietSpoolerWarnings();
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
