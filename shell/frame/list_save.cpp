/*
 * Builds the proposed name and starting folder for a CSV save by plain string work and completes
 * the chosen path.
 */
#include "shell/frame/list_save.h"

#include "core/util/app_util.h"
#include "platform/paths.h"

std::string CsvDefaultName(const char* pattern, const std::string& folder) {
    CAppUtil util;
    util.SplitPath(folder);
    std::string out = pattern;
    const size_t at = out.find("%s");
    // Only the first %s is replaced; a pattern without one is returned unchanged.
    if (at != std::string::npos) {
        out.replace(at, 2, util.m_splitName);
    }
    return out;
}

std::string WithCsvExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot in a folder name or opening the file name doesn't count: "/scan/.list" has slash 5 and
    // dot 6, so it becomes "/scan/.list.csv".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return hasExtension ? path : path + ".csv";
}

std::string CsvListedFolder(const std::string& fileListFolder, const std::string& currentFolder) {
    return fileListFolder.empty() ? currentFolder : fileListFolder;
}

std::string CsvChooserFolder(const std::string& fileListFolder, const std::string& currentFolder) {
    return ChooserFolder(CsvListedFolder(fileListFolder, currentFolder));
}
