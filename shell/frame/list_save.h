#pragma once
// The names that saving a list as CSV proposes and takes.

#include <string>

// pattern ("fllist_%s.csv") with %s replaced by the name part of the listed folder (without
// its extension, as a file name is split): "/scan/2005" gives "fllist_2005.csv".
std::string CsvDefaultName(const char* pattern, const std::string& folder);

// A chosen path without an extension gets ".csv", as the save dialog's default extension.
std::string WithCsvExtension(const std::string& path);
