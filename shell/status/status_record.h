#pragma once
// The status bar's input from a page record: the record's path, pages, size, resolution and
// colours, and the millimetre size and paper form that the form table works out.

#include "shell/status/status_text.h"

struct PageRecord;
class CFormTable;

// rec null: no record (the panes clear). forms null: no millimetre size.
StatusInput StatusInputFromRecord(const PageRecord* rec, int mode, double zoom, const CFormTable* forms);
