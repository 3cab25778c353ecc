// The tag dump: every entry of one IFD of an open file with its field type, count, value or
// offset, the tag's name and a readable value, as text lines for a person (dump mode -1, the
// decoders adding their value lines) or as one CSV line per entry (mode 1). The library's
// tag-dump dialog shows it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/tiff/tif_reader.h"

// Name of a field type, nine characters padded with blanks ("SHORT    "); "???????" for a
// type outside TIFF 6.0.
const char* TifTypeName(uint32_t type);

// Writes the dump of IFD `pageIndex` (chain order, from 0) of the file open in r to out:
// text form (csv 0) or CSV form (csv non-zero). The reader's dump mode and stream are set for
// the run and put back afterwards, and its value budget starts afresh (the reader stays open
// across pages). 0 when the IFD's last entry has a tag name, -1 when it has none or there is
// no such IFD (then nothing is written).
int32_t TifDumpIfd(TifReader* r, int32_t pageIndex, std::FILE* out, int32_t csv);

// The CSV description of an entry already decoded into r->dir: names for compression,
// photometric and resolution unit, the bit depths, the page number, the subsampling, the
// resolutions and the texts; "" for any other tag. A text comes back as UTF-8 (CP932 from
// Windows scanners converted) on one line.
std::string TifDumpCsvValue(const TifReader* r, uint32_t tag);

// A dump as it is written to the work file: every line valid UTF-8 (a text value that is
// not, from a file written on Windows, is read as CP932).
std::string TifDumpToUtf8(std::string_view dump);
