#include "shell/app/former_settings.h"

#include "display/page/view_store.h"
#include "display/print/print_layout.h"
#include "platform/file_replace.h"
#include "platform/file_transfer.h"
#include "platform/listing.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/text.h"
#include "shell/address/address_history.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kFormsFile = "velForm.ini";

// Copies one file whole; 0 or an errno.
int CopyFile(const std::string& from, const std::string& to) {
    struct stat st {};
    if (stat(from.c_str(), &st) != 0) return errno;
    // No settings file of the program grows that large: it is not read whole into memory.
    if (static_cast<std::uint64_t>(st.st_size) > kTextFileMaxBytes) return EFBIG;
    std::string bytes;
    errno = 0;
    if (!ReadFileBytes(from, bytes)) return errno != 0 ? errno : EIO;
    if (!ReplaceFileWhole(to, bytes)) return ReplaceFailureCode(to);
    return 0;
}

// The regular files directly in a folder (the view states keep no subfolders).
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    ListNonFolderNames(folder, names);
    std::erase_if(names, [&](const std::string& name) { return !PathIsRealFile(PathJoin(folder, name)); });
    return names;
}

// Copies a folder of files; 0 or an errno, with failed the file that failed.
int CopyFolder(const std::string& from, const std::string& to, std::string& failed) {
    if (!PathMakeFolders(to)) {
        failed = to;
        return errno != 0 ? errno : EIO;
    }
    for (const std::string& name : FilesIn(from)) {
        if (const int err = CopyFile(PathJoin(from, name), PathJoin(to, name)); err != 0) {
            failed = PathJoin(from, name);
            return err;
        }
    }
    return 0;
}

}  // namespace

std::vector<std::string> SettingsNames(const std::string& settingsFileName) {
    return {settingsFileName, kFormsFile, kLayoutFileName, kAddressHistoryFile, kViewStoreFolder};
}

int CarryOverSettings(const std::string& former, const std::string& programFolder,
                      const std::vector<std::string>& names, std::string& failure) {
    failure.clear();
    if (former.empty() || programFolder.empty()) return 0;
    // Any of them in the program folder: the person works there already (or a carry-over was
    // made), and what lies beside the program is older.
    for (const std::string& name : names) {
        if (PathExists(PathJoin(programFolder, name))) return 0;
    }
    std::vector<std::string> copied;
    for (const std::string& name : names) {
        const std::string from = PathJoin(former, name);
        const std::string to = PathJoin(programFolder, name);
        std::string failed = from;
        int err = 0;
        if (PathIsRealFile(from)) {
            err = CopyFile(from, to);
        } else if (PathIsRealFolder(from)) {
            err = CopyFolder(from, to, failed);
        } else {
            continue;
        }
        if (err == 0) {
            copied.push_back(to);
            continue;
        }
        RemoveTree(to);
        for (const std::string& done : copied) RemoveTree(done);
        failure = PromptFormat(kMsgCarryOverFailed, {failed, std::strerror(err)});
        return -1;
    }
    return static_cast<int>(copied.size());
}
