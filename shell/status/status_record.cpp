/*
 * Flattens a page record into the plain values the status texts are built from, with fallbacks for
 * a missing record, path, size or form name.
 */
#include "shell/status/status_record.h"

#include "core/forms/form_table.h"
#include "core/forms/paper_form.h"
#include "core/tiff/page_record.h"
#include "shell/lists/file_list_model.h"

StatusInput StatusInputFromRecord(const PageRecord* rec, int mode, double zoom, const CFormTable* forms) {
    StatusInput in;
    in.mode = mode;
    in.zoom = zoom;
    // Mode and zoom are kept, but hasRecord stays false, which makes BuildStatusTexts return empty
    // panes and -1.
    if (rec == nullptr) {
        return in;
    }
    in.hasRecord = true;
    in.path = rec->path != nullptr ? rec->path : "";
    in.pageNumber = rec->pageNumber;
    in.pageCount = rec->pagesInFile;
    in.widthPx = rec->width;
    in.heightPx = rec->height;
    in.resolutionUnit = rec->resUnit;
    in.yResolution = rec->yRes;
    in.bitsPerPixel = rec->bitsPerPixel;
    if (forms != nullptr) {
        double w = 0.0;
        double h = 0.0;
        // Each call returns 0 on success. If either axis fails, hasSizeMm is false and the size is
        // shown in pixels, whatever w and h hold.
        in.hasSizeMm = CFormTable::PageSizeMm(*rec, &w, 0) == 0 && CFormTable::PageSizeMm(*rec, &h, 1) == 0;
        in.widthMm = w;
        in.heightMm = h;
    }
    if (rec->paperForm != nullptr && rec->paperForm->name != nullptr) {
        in.formName = rec->paperForm->name;
    } else if (rec->ownerRow != nullptr) {
        // A file list's first-page record holds no pointer into the form table; its row
        // keeps the name.
        in.formName = rec->ownerRow->formName;
    }
    return in;
}
