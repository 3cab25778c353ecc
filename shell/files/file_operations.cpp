#include "shell/files/file_operations.h"

#include "platform/file_transfer.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/trash.h"
#include "shell/files/drop_rules.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kWorkFolderName = "velcut";
constexpr const char* kCutFolderPattern = "cut-XXXXXX";
// Beside a cut's folder once its files were pasted: that cut may go at the next cut.
constexpr const char* kPastedMark = ".pasted";

// The message with its "%s" filled in order; a path is put in as it is.
std::string Fill(const char* format, const std::string& a, const std::string& b) {
    std::string out = format;
    std::size_t at = 0;
    for (const std::string* value : {&a, &b}) {
        at = out.find("%s", at);
        if (at == std::string::npos) break;
        out.replace(at, 2, *value);
        at += value->size();
    }
    return out;
}

int Fail(int code, const char* text) {
    PromptShow(text, "", kPromptOk | kPromptIconStop);
    return code;
}

int Fail(int code, const char* format, const std::string& path, const std::string& error) {
    PromptShow(Fill(format, path, error), "", kPromptOk | kPromptIconStop);
    return code;
}

// Only absolute paths of entries that exist take part (the others are left out, as the shell
// did with files that were gone; a relative one would mean the program's working folder).
bool Usable(const std::string& path) {
    struct stat st {};
    return !path.empty() && path[0] == '/' && lstat(path.c_str(), &st) == 0;
}

bool IsRealFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Removes a file, a link or a folder with what it holds; 0 or errno.
int RemoveOriginal(const std::string& path) {
    return IsRealFolder(path) ? RemoveTree(path) : (unlink(path.c_str()) == 0 ? 0 : errno);
}

}  // namespace

CFileOperations::CFileOperations(const std::string& programFolder)
    : m_workFolder(PathJoin(WithoutTrailingSlash(programFolder), kWorkFolderName)) {}

bool CFileOperations::InWorkFolder(const std::string& path) const {
    return PathIsInside(path, m_workFolder);
}

int CFileOperations::CheckTarget(const std::vector<std::string>& paths, const std::string& target) const {
    if (target.empty() || !PathIsFolder(target)) return Fail(kFileOpNoTarget, kMsgNoTarget);
    // Pasted into a cut's folder, files would go when that cut is cleared.
    if (InWorkFolder(target)) return Fail(kFileOpTargetInWork, kMsgTargetInWork);
    for (const auto& path : paths) {
        if (Usable(path) && IsRealFolder(path) && PathIsInside(target, path)) {
            return Fail(kFileOpTargetInSource, kMsgTargetInSource);
        }
    }
    return 0;
}

int CFileOperations::CopyFiles(const std::vector<std::string>& selected, IFileClipboard& clipboard) {
    if (clipboard.PutFiles(selected) != 0) return Fail(kFileOpClipboardFailed, kMsgClipboardFailed);
    return 0;
}

int CFileOperations::CopyToCutFolder(const std::vector<std::string>& selected, std::string& cutFolder,
                                     std::vector<std::string>& copies) const {
    std::string pattern = PathJoin(m_workFolder, kCutFolderPattern);
    if (!PathMakeFolders(m_workFolder) || mkdtemp(pattern.data()) == nullptr) {
        return Fail(kFileOpCutCopyFailed, kMsgCopyFailed, m_workFolder, std::strerror(errno));
    }
    cutFolder = pattern;
    for (const auto& path : selected) {
        std::string made;
        std::string error;
        if (CopyInto(path, cutFolder, &made, &error) != 0) {
            RemoveTree(cutFolder);
            return Fail(kFileOpCutCopyFailed, kMsgCopyFailed, path, error);
        }
        copies.push_back(made);
    }
    return 0;
}

int CFileOperations::CutFiles(const std::vector<std::string>& selected, IFileClipboard& clipboard) {
    for (const auto& path : selected) {
        if (InWorkFolder(path)) return Fail(kFileOpSourceInWork, kMsgSourceInWork);
    }
    RemovePastedCuts();
    std::string cutFolder;
    std::vector<std::string> copies;
    if (const int rc = CopyToCutFolder(selected, cutFolder, copies); rc != 0) return rc;
    if (clipboard.PutFiles(copies) != 0) {
        RemoveTree(cutFolder);
        return Fail(kFileOpClipboardFailed, kMsgClipboardFailed);
    }
    for (const auto& path : selected) {
        if (const int err = RemoveOriginal(path); err != 0) {
            return Fail(kFileOpRemoveFailed, kMsgRemoveFailed, path, std::strerror(err));
        }
    }
    return 0;
}

int CFileOperations::PasteFiles(IFileClipboard& clipboard, const std::string& listedFolder) {
    std::vector<std::string> paths;
    if (clipboard.GetFiles(paths) != 0 || paths.empty()) return 0;
    const int rc = CopyMoveFiles(paths, kFileOpCopy, listedFolder);
    if (rc == 0) MarkPasted(paths);
    return rc;
}

int CFileOperations::DeleteFiles(const std::vector<std::string>& selected) {
    for (const auto& path : selected) {
        if (!Usable(path)) continue;
        std::string error;
        if (TrashPath(path, &error) != 0) return Fail(kFileOpDeleteFailed, kMsgDeleteFailed, path, error);
    }
    return 0;
}

int CFileOperations::CopyMoveFiles(const std::vector<std::string>& paths, int operation,
                                   const std::string& target) {
    if (const int rc = CheckTarget(paths, target); rc != 0) return rc;
    for (const auto& path : paths) {
        if (!Usable(path)) continue;
        std::string error;
        if (operation == kFileOpCopy) {
            if (CopyInto(path, target, nullptr, &error) != 0) {
                return Fail(kFileOpCopyFailed, kMsgCopyFailed, path, error);
            }
            continue;
        }
        const int rc = MoveInto(path, target, nullptr, &error);
        if (rc == kTransferSourceKept) return Fail(kFileOpRemoveFailed, kMsgRemoveFailed, path, error);
        if (rc != 0) return Fail(kFileOpMoveFailed, kMsgMoveFailed, path, error);
    }
    return 0;
}

int CFileOperations::CreateShortcuts(const std::vector<std::string>& paths, const std::string& target) {
    if (target.empty() || !PathIsFolder(target)) return Fail(kFileOpNoTarget, kMsgNoTarget);
    if (InWorkFolder(target)) return Fail(kFileOpTargetInWork, kMsgTargetInWork);
    for (const auto& path : paths) {
        if (!Usable(path)) continue;
        std::string folder;
        std::string name;
        std::string ext;
        PathSplit(WithoutTrailingSlash(path), folder, name, ext);
        std::string error;
        if (LinkInto(path, target, name + ".lnk", nullptr, &error) != 0) {
            return Fail(kFileOpLinkFailed, kMsgLinkFailed, path, error);
        }
    }
    return 0;
}

int CFileOperations::DropFiles(const std::vector<std::string>& paths, int effect, const std::string& target,
                               const std::string& listedFolder) {
    if (!DropGoesOn(effect, target, listedFolder)) return 0;
    return ApplyDropEffect(paths, effect, target);
}

int CFileOperations::ApplyDropEffect(const std::vector<std::string>& paths, int effect,
                                     const std::string& target) {
    switch (effect) {
        case DROPEFFECT_COPY:
            return CopyMoveFiles(paths, kFileOpCopy, target);
        case DROPEFFECT_MOVE:
            return CopyMoveFiles(paths, kFileOpMove, target);
        case DROPEFFECT_LINK:
            return CreateShortcuts(paths, target);
        default:
            return 0;
    }
}

void CFileOperations::MarkPasted(const std::vector<std::string>& paths) const {
    const std::string prefix = m_workFolder + "/";
    for (const auto& path : paths) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        const std::size_t end = path.find('/', prefix.size());
        if (end == std::string::npos) continue;  // a loose file of the work folder, no cut of ours
        const std::string mark = path.substr(0, end) + kPastedMark;
        const int fd = open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) close(fd);
    }
}

void CFileOperations::RemovePastedCuts() const {
    DIR* dir = opendir(m_workFolder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> marks;
    const std::string_view suffix = kPastedMark;
    while (const dirent* e = readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix) {
            marks.emplace_back(name);
        }
    }
    closedir(dir);
    for (const auto& mark : marks) {
        const std::string cut = PathJoin(m_workFolder, mark.substr(0, mark.size() - suffix.size()));
        if (IsRealFolder(cut) && RemoveTree(cut) != 0) continue;  // the mark stays for the next try
        unlink(PathJoin(m_workFolder, mark).c_str());
    }
}
