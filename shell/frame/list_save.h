#pragma once
// The names and the folder that saving a list as CSV proposes, and the name it takes.

#include <string>

// pattern ("fllist_%s.csv") with %s replaced by the name part of the listed folder (without
// its extension, as a file name is split): "/scan/2005" gives "fllist_2005.csv".
std::string CsvDefaultName(const char* pattern, const std::string& folder);

// A chosen path without an extension gets ".csv", as the save dialog's default extension.
std::string WithCsvExtension(const std::string& path);

// The folder whose name and place a list's CSV proposes: the folder the file list shows, or
// in subfolder mode, where the file list lists nothing, the chosen folder.
std::string CsvListedFolder(const std::string& fileListFolder, const std::string& currentFolder);
// The folder the save chooser opens in: that folder when it exists, else the home folder.
std::string CsvChooserFolder(const std::string& fileListFolder, const std::string& currentFolder);
