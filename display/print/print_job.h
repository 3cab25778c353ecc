// Running a printout: on a named printer with the layout's printer settings, with the
// system's print dialog first or without it, or in a preview window.
#pragma once

#include <wx/string.h>

#include <string>
#include <utility>
#include <vector>

#include "display/print/print_geometry.h"
#include "platform/printers.h"

// What every print command says when there is no printer to print on.
inline constexpr const char* kPrnMsgNoPrinter = "プリンタを取得できません。";

class wxPrintout;
class wxWindow;

// Whether a print command may show the system's print dialog. Tests switch it off: the
// job then goes straight to the printer it names.
void PrnSetPrintDialogs(bool on);
bool PrnPrintDialogs();

// The unprintable border of the printer of the job being printed, in points, for the page
// being printed as it lies on its paper (turned with its orientation), as the printer's
// driver gives it when the job starts: through GTK for the printer chosen in the print
// dialog, from the spooler for the printer a job without the dialog names (GTK reads a
// printer's details only in its dialog). False outside a job, for a job GTK sends to no
// printer (to a file) and for a paper the printer does not list: the printable area is then
// the whole paper.
bool PrnJobBorder(PrnBorder& page);

// A printout that can be told the paper sizes and borders of the printer it is previewed for
// (PrnShowPreview tells it), so that its preview lays out inside that printer's border.
class CPrnPreviewMedia {
public:
    virtual ~CPrnPreviewMedia() = default;
    void SetPrinterMedia(std::vector<PrnMediaBorder> media) { m_media = std::move(media); }
    // Empty until told: no border then.
    const std::vector<PrnMediaBorder>& PrinterMedia() const { return m_media; }

private:
    std::vector<PrnMediaBorder> m_media;
};

// Shows text in a box (the prompt, with the exclamation icon) once control is back in the
// main loop: a printout learns what went wrong while GTK's print operation runs, and a box
// there would run a loop of its own in the middle of the job.
void PrnTellAfterJob(const std::string& text);

// The printer a job goes to when none is named: the default one. 0; -9 there is none.
int PrnJobPrinter(std::string& name);

// Prints the printout on the printer with the settings of mode (its set fields); with
// prompt (and dialogs on) the print dialog comes first. 0; 8 cancelled (in the dialog or
// by the printout); -1 the job failed.
int PrnRunPrintout(wxWindow* parent, wxPrintout* printout, const std::string& printer, const PrnDevMode& mode,
                   bool prompt);

// Opens a preview frame over the parent for the two printouts (the preview's and the one
// its print button prints), which it owns from here on. A preview printout that is a
// CPrnPreviewMedia is told the printer's paper sizes and borders. 0; -1 the preview could not be
// made (both printouts deleted).
int PrnShowPreview(wxWindow* parent, wxPrintout* preview, wxPrintout* print, const std::string& printer,
                   const PrnDevMode& mode, const wxString& title);
