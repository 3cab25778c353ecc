// The printer settings record (platform/printers.h) as wx printing takes them.
#pragma once

#include <string>

#include "platform/printers.h"

class wxPrintData;

// Printer name, orientation, copies, collate and paper (a known paper by its id, any
// other by its size) into data; fields not set in mode are left as they are.
void PrnDevModeToPrintData(const std::string& printer, const PrnDevMode& mode, wxPrintData& data);
