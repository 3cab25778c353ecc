/*
 * Translates a printer settings record into wx print data, testing a mask bit before each setting
 * and trying a known paper before falling back to raw dimensions.
 */
#include "platform/wx/print_data.h"

#include <wx/cmndata.h>
#include <wx/paper.h>

void PrnDevModeToPrintData(const std::string& printer, const PrnDevMode& mode, wxPrintData& data) {
    data.SetPrinterName(wxString::FromUTF8(printer.c_str()));
    // Any value but landscape becomes portrait.
    if (mode.fields & kDmOrientation)
        data.SetOrientation(mode.orientation == kDmOrientLandscape ? wxLANDSCAPE : wxPORTRAIT);
    if (mode.fields & kDmCopies) data.SetNoCopies(mode.copies);
    if (mode.fields & kDmCollate) data.SetCollate(mode.collate != 0);
    // Unless both sides are positive, the paper already in data stays.
    if ((mode.fields & kDmPaperSize) && mode.paperWidthTenthMm > 0 && mode.paperLengthTenthMm > 0) {
        // The paper database measures in tenths of a millimetre, as the record does.
        const wxPrintPaperType* known = wxThePrintPaperDatabase != nullptr
                                            ? wxThePrintPaperDatabase->FindPaperType(
                                                  wxSize(mode.paperWidthTenthMm, mode.paperLengthTenthMm))
                                            : nullptr;
        if (known != nullptr) {
            data.SetPaperId(known->GetId());
        } else {
            data.SetPaperId(wxPAPER_NONE);
            // wx takes whole millimetres here, so the division drops the tenths: 2159 by 2794
            // becomes 215 by 279.
            data.SetPaperSize(wxSize(mode.paperWidthTenthMm / 10, mode.paperLengthTenthMm / 10));
        }
    }
}
