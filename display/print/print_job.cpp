#include "display/print/print_job.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/modalhook.h>
#include <wx/print.h>

#include <dlfcn.h>
#include <glib-object.h>
#include <glib.h>

#include <cmath>
#include <cstring>

#include "platform/prompt.h"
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
// resolution: a fax page of a few kilobytes became megabytes and most of the job's time, and
// header and footer text became pixels. Poppler's renderer sees that the group is opaque and
// keeps the page image the 1-bit or JPEG image it was sent as, and text as text. Queues that
// take PDF never read the option. A print setting whose key starts with "cups-" reaches the
// spooler as a job option without that prefix.
constexpr const char* kRendererKey = "cups-pdftops-renderer";
constexpr const char* kRenderer = "pdftops";

// GTK is in the process with wx; its functions are looked up there rather than linked, as wx
// keeps GTK's libraries to itself. PrintFns() is null when one is missing or the renderer is
// not installed.
struct GtkPrintFns {
    using GetSettingsFn = GtkPrintSettings* (*)(GtkPrintOperation*);
    using GetFn = const char* (*)(GtkPrintSettings*, const char*);
    using SetFn = void (*)(GtkPrintSettings*, const char*, const char*);
    GetSettingsFn settingsOf = nullptr;
    GetFn get = nullptr;
    SetFn set = nullptr;
};

const GtkPrintFns* PrintFns() {
    static const GtkPrintFns fns = [] {
        GtkPrintFns f;
        gchar* path = g_find_program_in_path(kRenderer);
        const bool present = path != nullptr;
        g_free(path);
        if (!present) return f;
        f.settingsOf = reinterpret_cast<GtkPrintFns::GetSettingsFn>(
            dlsym(RTLD_DEFAULT, "gtk_print_operation_get_print_settings"));
        f.get = reinterpret_cast<GtkPrintFns::GetFn>(dlsym(RTLD_DEFAULT, "gtk_print_settings_get"));
        f.set = reinterpret_cast<GtkPrintFns::SetFn>(dlsym(RTLD_DEFAULT, "gtk_print_settings_set"));
        return f;
    }();
    return fns.settingsOf != nullptr && fns.get != nullptr && fns.set != nullptr ? &fns : nullptr;
}

// The print dialog builds the job's settings afresh from its own controls, so a setting with
// no control there is gone by the time GTK makes the spooler job out of them. GTK gives those
// settings to the print operation just before it makes the job (for a job without the dialog
// as well): that is where the renderer is asked for. A choice already made stays.
void OnJobSettings(GObject* operation, GParamSpec*, gpointer) {
    const GtkPrintFns* fns = PrintFns();
    if (fns == nullptr) return;
    GtkPrintSettings* settings = fns->settingsOf(reinterpret_cast<GtkPrintOperation*>(operation));
    if (settings != nullptr && fns->get(settings, kRendererKey) == nullptr)
        fns->set(settings, kRendererKey, kRenderer);
}

// GTK starts each page's drawing at the corner inside the page setup's margins, taken for the
// page's orientation (for a landscape page its left margin is the paper's bottom one); wx then
// moves the origin back by the left and top margins as a portrait page has them, and reports the
// whole paper as the printable area with its corner at the origin. The margins are GTK's own
// defaults, not the printer's, and on A4 the bottom one is larger: left in place, they put a
// landscape job that difference (some 8 mm) off the middle and cut it off at one edge. With
// no margins on the pages both moves are nothing, and the origin is the paper's corner in
// every orientation, as the metrics say. GTK asks for each page's setup just before it moves
// the origin.
struct GtkPageSetupFns {
    using SetMarginFn = void (*)(GtkPageSetup*, double, int);
    SetMarginFn top = nullptr;
    SetMarginFn bottom = nullptr;
    SetMarginFn left = nullptr;
    SetMarginFn right = nullptr;
};

// GtkUnit's millimetres.
constexpr int kGtkUnitMm = 3;

const GtkPageSetupFns* PageSetupFns() {
    static const GtkPageSetupFns fns = [] {
        GtkPageSetupFns f;
        f.top = reinterpret_cast<GtkPageSetupFns::SetMarginFn>(
            dlsym(RTLD_DEFAULT, "gtk_page_setup_set_top_margin"));
        f.bottom = reinterpret_cast<GtkPageSetupFns::SetMarginFn>(
            dlsym(RTLD_DEFAULT, "gtk_page_setup_set_bottom_margin"));
        f.left = reinterpret_cast<GtkPageSetupFns::SetMarginFn>(
            dlsym(RTLD_DEFAULT, "gtk_page_setup_set_left_margin"));
        f.right = reinterpret_cast<GtkPageSetupFns::SetMarginFn>(
            dlsym(RTLD_DEFAULT, "gtk_page_setup_set_right_margin"));
        return f;
    }();
    return fns.top != nullptr && fns.bottom != nullptr && fns.left != nullptr && fns.right != nullptr
               ? &fns
               : nullptr;
}

// The printer's unprintable border for the job being printed. wx reports the whole paper as
// the printable area whatever the printer, so the border comes from GTK: when a job starts,
// its print context holds the border of the chosen printer for the job's paper (from the
// printer's driver: a PPD's ImageableArea), in the paper's own position. A job to a file has
// no printer and no border. GTK has the border only for a printer whose details it has read,
// as its print dialog does; for a job sent without the dialog the spooler's sizes and borders
// of the printer it names, read before the job starts, give the border of the job's paper.
// Each page lies on the paper in its own orientation.
struct JobBorder {
    bool known = false;
    PrnBorder paper;  // points
    int angle = kPrnSheetAsIs;
};
JobBorder g_jobBorder;
// The printer's sizes and borders for a job without the print dialog; empty otherwise.
std::vector<PrnMediaBorder> g_queueMedia;

struct GtkBorderFns {
    using HardMarginsFn = gboolean (*)(GtkPrintContext*, double*, double*, double*, double*);
    using OrientationFn = int (*)(GtkPageSetup*);
    // A GtkPaperSize, which wx's headers do not declare.
    using PaperSizeFn = void* (*)(GtkPageSetup*);
    using PaperSideFn = double (*)(void*, int);
    HardMarginsFn hardMargins = nullptr;
    OrientationFn orientation = nullptr;
    PaperSizeFn paperSize = nullptr;
    PaperSideFn paperWidth = nullptr;
    PaperSideFn paperHeight = nullptr;
};

const GtkBorderFns* BorderFns() {
    static const GtkBorderFns fns = [] {
        GtkBorderFns f;
        f.hardMargins = reinterpret_cast<GtkBorderFns::HardMarginsFn>(
            dlsym(RTLD_DEFAULT, "gtk_print_context_get_hard_margins"));
        f.orientation = reinterpret_cast<GtkBorderFns::OrientationFn>(
            dlsym(RTLD_DEFAULT, "gtk_page_setup_get_orientation"));
        f.paperSize =
            reinterpret_cast<GtkBorderFns::PaperSizeFn>(dlsym(RTLD_DEFAULT, "gtk_page_setup_get_paper_size"));
        f.paperWidth =
            reinterpret_cast<GtkBorderFns::PaperSideFn>(dlsym(RTLD_DEFAULT, "gtk_paper_size_get_width"));
        f.paperHeight =
            reinterpret_cast<GtkBorderFns::PaperSideFn>(dlsym(RTLD_DEFAULT, "gtk_paper_size_get_height"));
        return f;
    }();
    return fns.hardMargins != nullptr && fns.orientation != nullptr ? &fns : nullptr;
}

// The border of the job's paper (the page setup's, as a paper lies in portrait) among the
// printer's sizes the spooler gave. False without them, or for a paper it does not list.
bool QueueBorder(const GtkBorderFns& fns, GtkPageSetup* setup, PrnBorder& paper) {
    if (g_queueMedia.empty() || setup == nullptr || fns.paperSize == nullptr || fns.paperWidth == nullptr ||
        fns.paperHeight == nullptr)
        return false;
    void* size = fns.paperSize(setup);
    if (size == nullptr) return false;
    const auto hmm = [](double mm) { return int(std::lround(mm * 100)); };
    PrnMediaBorder found;
    if (!PrnFindMediaBorder(g_queueMedia, hmm(fns.paperWidth(size, kGtkUnitMm)),
                            hmm(fns.paperHeight(size, kGtkUnitMm)), found))
        return false;
    paper = PrnBorderPoints(found);
    return true;
}

// GtkPageOrientation as the turn of the page on its paper.
int PageAngle(int orientation) {
    switch (orientation) {
        case 1:
            return kPrnSheetTopLeft;
        case 2:
            return 180;
        case 3:
            return kPrnSheetTopRight;
        default:
            return kPrnSheetAsIs;
    }
}

// Points per GtkUnit (none, points, inch, mm): the context gives the border in the unit of
// the operation, where "none" is its surface's unit, which is points for the spooler's PDF.
double PointsPerUnit(int unit) {
    switch (unit) {
        case 2:
            return 72;
        case 3:
            return 72 / 25.4;
        default:
            return 1;
    }
}

void SetPageAngle(GtkPageSetup* setup) {
    const GtkBorderFns* fns = BorderFns();
    if (fns != nullptr && setup != nullptr) g_jobBorder.angle = PageAngle(fns->orientation(setup));
}

// An emission hook rather than a handler, so that the border is known before wx's own
// handler lets the printout lay out its pages.
gboolean OnBeginPrint(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    g_jobBorder = JobBorder{};
    const GtkBorderFns* fns = BorderFns();
    if (fns == nullptr || count < 2) return TRUE;
    GObject* operation = G_OBJECT(g_value_get_object(&values[0]));
    auto* context = static_cast<GtkPrintContext*>(g_value_get_object(&values[1]));
    if (operation == nullptr || context == nullptr) return TRUE;
    int unit = 0;
    GtkPageSetup* setup = nullptr;
    g_object_get(operation, "unit", &unit, "default-page-setup", &setup, nullptr);
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
    if (fns->hardMargins(context, &top, &bottom, &left, &right)) {
        const double k = PointsPerUnit(unit);
        g_jobBorder.known = true;
        g_jobBorder.paper = PrnBorder{left * k, top * k, right * k, bottom * k};
    } else {
        g_jobBorder.known = QueueBorder(*fns, setup, g_jobBorder.paper);
    }
    SetPageAngle(setup);
    if (setup != nullptr) g_object_unref(setup);
    return TRUE;
}

void OnEndPrint(GObject*, gpointer, gpointer) {
    g_jobBorder = JobBorder{};
}

void OnPageSetup(GObject*, gpointer, gint, GtkPageSetup* setup, gpointer) {
    SetPageAngle(setup);
    const GtkPageSetupFns* fns = PageSetupFns();
    if (fns == nullptr || setup == nullptr) return;
    fns->top(setup, 0, kGtkUnitMm);
    fns->bottom(setup, 0, kGtkUnitMm);
    fns->left(setup, 0, kGtkUnitMm);
    fns->right(setup, 0, kGtkUnitMm);
}

// The print operation exists only inside wx's print call, between its making and its run;
// wx passes every print dialog, shown or not, through the modal-dialog hooks with the
// operation in its print data. The preview's print button goes the same way.
class CJobHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        auto* print = dynamic_cast<wxGtkPrintDialog*>(dialog);
        if (print == nullptr) return wxID_NONE;
        auto* native = dynamic_cast<wxGtkPrintNativeData*>(print->GetPrintData().GetNativeData());
        GtkPrintOperation* operation = native != nullptr ? native->GetPrintJob() : nullptr;
        if (operation == nullptr) return wxID_NONE;
        g_jobBorder = JobBorder{};
        if (PrintFns() != nullptr)
            g_signal_connect(operation, "notify::print-settings", G_CALLBACK(OnJobSettings), nullptr);
        g_signal_connect(operation, "request-page-setup", G_CALLBACK(OnPageSetup), nullptr);
        g_signal_connect(operation, "end-print", G_CALLBACK(OnEndPrint), nullptr);
        static const bool hooked = [operation] {
            const guint signal = g_signal_lookup("begin-print", G_OBJECT_TYPE(operation));
            if (signal != 0) g_signal_add_emission_hook(signal, 0, OnBeginPrint, nullptr, nullptr);
            return signal != 0;
        }();
        (void)hooked;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

wxPrintDialogData DialogDataFor(const std::string& printer, const PrnDevMode& mode) {
    wxPrintData data;
    PrnDevModeToPrintData(printer, mode, data);
    return wxPrintDialogData(data);
}

// The sizes and borders of the printer a job names (the default one when it names none);
// empty when the spooler gives none.
void ReadPrinterMedia(const std::string& printer, std::vector<PrnMediaBorder>& media) {
    media.clear();
    std::string name = printer;
    if (name.empty() && PrnJobPrinter(name) != 0) return;
    PrnListMediaBorders(name, media);
}

// What every job needs from the process once: the quiet log writer and the job hook
// (registered for the process's life; wx's hook list does not own it).
void PrepareJobs() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    g_log_set_writer_func(QuietWriter, nullptr, nullptr);
    static CJobHook hook;
    hook.Register();
}

}  // namespace

bool PrnJobBorder(PrnBorder& page) {
    if (!g_jobBorder.known) return false;
    page = PrnBorderOnPage(g_jobBorder.paper, g_jobBorder.angle);
    return true;
}

void PrnSetPrintDialogs(bool on) {
    g_printDialogs = on;
}

bool PrnPrintDialogs() {
    return g_printDialogs;
}

void PrnTellAfterJob(const std::string& text) {
    const auto tell = [text] { PromptShow(text, "", kPromptOk | kPromptIconExclamation); };
    if (wxTheApp == nullptr) {
        tell();
        return;
    }
    wxTheApp->CallAfter(tell);
}

int PrnJobPrinter(std::string& name) {
    return PrnGetDefaultName(name) == 0 && !name.empty() ? 0 : -9;
}

int PrnRunPrintout(wxWindow* parent, wxPrintout* printout, const std::string& printer, const PrnDevMode& mode,
                   bool prompt) {
    if (printout == nullptr) return -1;
    PrepareJobs();
    wxPrintDialogData dialogData = DialogDataFor(printer, mode);
    wxPrinter job(&dialogData);
    const bool dialog = prompt && g_printDialogs;
    if (!dialog) ReadPrinterMedia(printer, g_queueMedia);
    const bool printed = job.Print(parent, printout, dialog);
    g_queueMedia.clear();
    if (printed) return 0;
    return wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? 8 : -1;
}

int PrnShowPreview(wxWindow* parent, wxPrintout* preview, wxPrintout* print, const std::string& printer,
                   const PrnDevMode& mode, const wxString& title) {
    PrepareJobs();
    if (auto* media = dynamic_cast<CPrnPreviewMedia*>(preview); media != nullptr) {
        std::vector<PrnMediaBorder> sizes;
        ReadPrinterMedia(printer, sizes);
        media->SetPrinterMedia(std::move(sizes));
    }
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
