#include "core/util/folder_scanner.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/util/app_util.h"
#include "core/util/dispatch_hook.h"
#include "core/util/file_types.h"
#include "core/util/item_list.h"
#include "platform/paths.h"

namespace {

constexpr const char* kAllFiles = "*.*";

bool IsHiddenName(const char* name) {
    return name[0] == '.';
}

// A file entry worth listing or counting: a regular file, or a link that leads to one. A link
// to a folder and a dangling link are neither files nor folders here.
bool IsListableFile(const std::string& folder, const FindData& fd) {
    if (fd.IsDirectory()) return false;
    if (!fd.IsLink()) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(PathJoin(folder, fd.cFileName), ec);
}

// A link whose target is a folder.
bool IsFolderLink(const std::string& folder, const FindData& fd) {
    std::error_code ec;
    return fd.IsLink() && std::filesystem::is_directory(PathJoin(folder, fd.cFileName), ec);
}

ScanFolderRecord NewFolderRecord(int no, int depth, char* path) {
    ScanFolderRecord rec;
    std::memset(&rec, 0, sizeof rec);
    rec.nNo = no;
    rec.nLevel = depth;
    rec.pszPath = path;
    return rec;
}

void CopyEntryFields(ScanFolderRecord& rec, const FindData& fd) {
    rec.dwFileAttributes = fd.dwFileAttributes;
    rec.ftCreationTime = fd.ftCreationTime;
    rec.ftLastWriteTime = fd.ftLastWriteTime;
    rec.nFileSizeHigh = fd.nFileSizeHigh;
    rec.nFileSizeLow = fd.nFileSizeLow;
}

}  // namespace

void CFolderScanner::SetFilter(int count, const int* typeIds) {
    m_filterCount = typeIds != nullptr ? std::max(count, 0) : 0;
    m_filter = typeIds;
}

int CFolderScanner::MatchFilter(const char* fileName) const {
    if (m_filterCount < 1 || m_filter == nullptr) return 0;
    const int type = FileTypeFromPath(fileName);
    for (int i = 0; i < m_filterCount; ++i)
        if (m_filter[i] == type) return 0;
    return -1;
}

int CFolderScanner::Start(const std::string& root, int mode, int level, int topFiles, CItemList* folders,
                          CItemList* files, CItemList* paths) {
    m_cancel = 0;
    m_mode = mode;
    m_level = level;
    m_topFiles = topFiles;
    m_folders = folders;
    m_files = files;
    m_paths = paths;
    m_nextNo = 0;
    m_root = root;
    // "/data/" is scanned as "/data"; "/" stays "/" (PathJoin never doubles its separator).
    if (m_root != "/") CAppUtil::CutAtLastBackslash(m_root, false);
    if (m_root.empty() || !PathFits(PathJoin(m_root, kAllFiles))) return kScanBadPath;
    if (folders == nullptr || files == nullptr || paths == nullptr) return kScanBadPath;
    return 0;
}

int CFolderScanner::Report(int code, const std::string& path, bool counts) {
    if (!m_callback) return 0;
    DispatchPendingMessage();
    const int answer = m_callback(code, path.c_str());
    if (counts && answer == 0) m_cancel = 1;
    return answer;
}

int CFolderScanner::StorePath(const std::string& path, char** out) {
    const int rc = m_paths->Add(path.c_str(), static_cast<int32_t>(path.size() + 1));
    *out = rc == 0 ? m_paths->pItem : nullptr;
    return rc;
}

int CFolderScanner::StoreFolder(CItemList* list, const ScanFolderRecord& rec, ScanFolderRecord** out) {
    const int rc = list->Add(&rec, static_cast<int32_t>(sizeof rec));
    *out = rc == 0 ? list->ItemAs<ScanFolderRecord>() : nullptr;
    return rc;
}

// The subfolders of a folder that a walk may enter: real folders (never links), not hidden,
// whose full path fits; with folderLinks also the links that lead to a folder (callers list
// those without entering them). -1 when the folder's own pattern does not fit (it is not read).
int CFolderScanner::ListSubfolders(const std::string& folder, std::vector<FindData>* dirs, bool folderLinks) {
    dirs->clear();
    const std::string pattern = PathJoin(folder, kAllFiles);
    if (!PathFits(pattern)) return -1;
    CFileFind find;
    find.SkipPlainFiles(true);
    FindData fd;
    for (bool ok = find.First(pattern, fd); ok; ok = find.Next(fd)) {
        if (IsHiddenName(fd.cFileName) || !PathFits(PathJoin(folder, fd.cFileName))) continue;
        if (fd.IsLink() ? !(folderLinks && IsFolderLink(folder, fd)) : !fd.IsDirectory()) continue;
        dirs->push_back(fd);
    }
    return 0;
}

int CFolderScanner::CollectFolders(const std::string& folder, int depth, std::vector<Folder>& out) {
    std::vector<FindData> dirs;
    if (ListSubfolders(folder, &dirs) != 0) return depth == 0 ? kScanBadPath : 0;
    for (const FindData& fd : dirs) {
        // Once cancelled the scan ends with 8 before anything is listed, so the rest of the
        // collection could only report folders that are never used: it stops here.
        if (Cancelled()) return 0;
        const std::string sub = PathJoin(folder, fd.cFileName);
        Report(static_cast<int>(out.size()) + 1, sub, true);
        char* stored = nullptr;
        int rc = StorePath(sub, &stored);
        if (rc != 0) return rc;
        out.push_back({stored, depth + 1, static_cast<int>(out.size())});
        rc = CollectFolders(sub, depth + 1, out);
        if (rc != 0) return rc;
    }
    return 0;
}

// Lists the folder's files of the pattern; its record goes to the folder list at the first one,
// numbered `no` or, with kScanNextNumber, the scan's next number.
int CFolderScanner::ListFiles(char* folder, int depth, int no) {
    const std::string pattern = PathJoin(folder, m_pattern);
    if (!PathFits(pattern)) return 0;
    CFileFind find;
    FindData fd;
    ScanFolderRecord* stored = nullptr;
    for (bool ok = find.First(pattern, fd); ok; ok = find.Next(fd)) {
        // A refused file is no file of the listing: a folder of such files alone is not listed.
        if (!IsListableFile(folder, fd) || MatchFilter(fd.cFileName) != 0) continue;
        if (stored == nullptr) {
            const int rc = StoreFolder(
                m_folders, NewFolderRecord(no == kScanNextNumber ? m_nextNo++ : no, depth, folder), &stored);
            if (rc != 0) return rc;
        }
        ScanFileRecord rec;
        std::memset(&rec, 0, sizeof rec);
        rec.nLevel = depth;
        rec.pszFolder = folder;
        rec.pFolder = stored;
        rec.fd = fd;
        const int rc = m_files->Add(&rec, static_cast<int32_t>(sizeof rec));
        if (rc != 0) return rc;
    }
    return 0;
}

// Modes 0 and 1: collect every folder first, then list the chosen ones in that order.
int CFolderScanner::ScanCollected(int level) {
    Report(kScanReportStart, m_root, false);
    char* rootPath = nullptr;
    int rc = StorePath(m_root, &rootPath);
    if (rc != 0) return rc;
    std::vector<Folder> collected;
    collected.push_back({rootPath, 0, 0});
    Report(1, "", false);  // the root, folder 1 of the collection
    rc = CollectFolders(m_root, 0, collected);
    if (rc != 0) return rc;
    Report(kScanReportListing, m_root, false);
    for (size_t i = 0; i < collected.size(); ++i) {
        const Folder& f = collected[i];
        Report(static_cast<int>(i) + 1, f.path, true);
        if (Cancelled()) return kScanCancelled;
        const bool chosen = f.depth == 0 ? m_topFiles != 0 : (m_mode == kScanAllLevels || f.depth == level);
        if (!chosen) continue;
        rc = ListFiles(f.path, f.depth, f.no);
        if (rc != 0) return rc;
    }
    return 0;
}

// The leaf walk of both scans: every subfolder first; a folder without subfolders is a leaf,
// reported before its files are listed (or counted) into a record made at its first file.
int CFolderScanner::LeafWalk(const std::string& folder, int depth, bool skipRootLeaf, bool counting) {
    if (Cancelled()) return kScanCancelled;
    char* stored = nullptr;
    int rc = StorePath(folder, &stored);
    if (rc != 0) return rc;
    std::vector<FindData> dirs;
    // A folder too deep to be read is not entered: it is no leaf either.
    if (ListSubfolders(folder, &dirs) != 0) return depth == 0 ? kScanBadPath : 0;
    for (const FindData& fd : dirs) {
        rc = LeafWalk(PathJoin(folder, fd.cFileName), depth + 1, false, counting);
        if (rc != 0) return rc;
    }
    if (!dirs.empty()) return 0;
    // A root without subfolders is a leaf too; when its files were listed as the top
    // folder already, listing them again would show every file twice.
    if (depth == 0 && skipRootLeaf) return 0;
    if (Cancelled()) return kScanCancelled;
    Report(kScanReportLeaf, folder, true);
    if (Cancelled()) return kScanCancelled;
    if (!counting) return ListFiles(stored, depth, kScanNextNumber);
    ScanFolderRecord* rec = nullptr;
    return CountFiles(stored, &rec, false, depth);
}

int CFolderScanner::ScanFiles(const ScanCallback& callback, const std::string& root,
                              const std::string& pattern, int mode, int level, int topFiles,
                              CItemList* folders, CItemList* files, CItemList* paths) {
    m_callback = callback;
    m_pattern = pattern;
    int rc = Start(root, mode, level, topFiles, folders, files, paths);
    if (rc != 0) return rc;
    if (mode == kScanAllLevels || mode == kScanOneLevel) return ScanCollected(level);
    if (mode != kScanLeafFolders) return kScanBadMode;

    Report(kScanReportStart, m_root, false);
    if (topFiles != 0) {
        // Level 0 chooses no subfolder: this lists the root's own files only.
        rc = ScanCollected(0);
        if (rc != 0) return rc;
        Report(kScanReportStart, m_root, false);
        m_nextNo = 1;  // after the root's own folder 0
    }
    return LeafWalk(m_root, 0, topFiles != 0, false);
}

// ---- statistics ----

void CFolderScanner::CountOne(ScanFolderRecord* rec, const FindData& fd, bool sizes) const {
    ++rec->nFiles;
    const int type = FileTypeFromPath(fd.cFileName);
    for (int i = 0; i < m_typeCount; ++i) {
        if (m_types[i] != type) continue;
        ++rec->anTypeCount[i];
        if (sizes) rec->totalSize += fd.Size();
    }
}

// Counts the folder's own files into *rec. With *rec null (leaf mode) the record is made at the
// first file, with the next number and the given depth.
int CFolderScanner::CountFiles(char* folder, ScanFolderRecord** rec, bool sizes, int depth) {
    const std::string pattern = PathJoin(folder, kAllFiles);
    if (!PathFits(pattern)) return 0;
    CFileFind find;
    FindData fd;
    for (bool ok = find.First(pattern, fd); ok; ok = find.Next(fd)) {
        if (!IsListableFile(folder, fd)) continue;
        if (m_callback) DispatchPendingMessage();
        if (*rec == nullptr) {
            const int rc = StoreFolder(m_folders, NewFolderRecord(m_nextNo++, depth, folder), rec);
            if (rc != 0) return rc;
        }
        CountOne(*rec, fd, sizes);
    }
    return 0;
}

int CFolderScanner::StatsRoot() {
    Report(1, m_root, false);  // before the root's own files
    // The root's own record comes from the folder itself, not from a "." entry: a listing
    // gives its entries in no fixed order.
    char* path = nullptr;
    int rc = StorePath(PathJoin(m_root, "[.]"), &path);
    if (rc != 0) return rc;
    ScanFolderRecord rec = NewFolderRecord(m_nextNo++, -1, path);
    FindData self;
    if (FindDataOf(PathJoin(m_root, "."), self)) CopyEntryFields(rec, self);
    ScanFolderRecord* stored = nullptr;
    rc = StoreFolder(m_folders, rec, &stored);
    if (rc != 0) return rc;
    const std::string pattern = PathJoin(m_root, kAllFiles);
    CFileFind find;
    FindData fd;
    for (bool ok = find.First(pattern, fd); ok; ok = find.Next(fd)) {
        if (!IsListableFile(m_root, fd)) continue;
        if (m_callback) DispatchPendingMessage();
        CountOne(stored, fd, true);
    }
    return 0;
}

int CFolderScanner::StatsWalk(const std::string& folder, int depth, CItemList* into) {
    if (Cancelled()) return kScanCancelled;
    if (depth == 0) {
        char* rootPath = nullptr;
        const int rc = StorePath(folder, &rootPath);
        if (rc != 0) return rc;
    }
    std::vector<FindData> dirs;
    if (ListSubfolders(folder, &dirs, true) != 0) return depth == 0 ? kScanBadPath : 0;
    for (const FindData& fd : dirs) {
        if (Cancelled()) return kScanCancelled;
        const std::string sub = PathJoin(folder, fd.cFileName);
        char* path = nullptr;
        int rc = StorePath(sub, &path);
        if (rc != 0) return rc;
        ScanFolderRecord rec = NewFolderRecord(m_nextNo++, depth + 1, path);
        CopyEntryFields(rec, fd);
        ScanFolderRecord* stored = nullptr;
        rc = StoreFolder(into, rec, &stored);
        if (rc != 0) return rc;
        // A link to a folder is a folder of this tree as the user sees it, but what it leads
        // to is counted where it really lies (or not at all): entering it could loop or
        // count a folder twice.
        if (!fd.IsLink()) {
            rc = CountFiles(path, &stored, true, depth + 1);
            if (rc != 0) return rc;
            rc = StatsWalk(sub, depth + 1, into);
            if (rc != 0) return rc;
        }
        Report(m_nextNo, sub, true);
    }
    return Cancelled() ? kScanCancelled : 0;
}

void CFolderScanner::FinishStats() {
    if (m_folders == nullptr) return;
    m_folders->Rewind();
    while (m_folders->Next() == 0) {
        auto* rec = m_folders->ItemAs<ScanFolderRecord>();
        int typed = 0;
        for (int i = 0; i < m_typeCount; ++i) typed += rec->anTypeCount[i];
        rec->nOtherFiles = rec->nFiles - typed;
    }
}

int CFolderScanner::ScanFolderStats(const ScanCallback& callback, const std::string& root, int typeCount,
                                    const int* types, int mode, int level, int topFiles, CItemList* folders,
                                    CItemList* files, CItemList* paths) {
    m_callback = callback;
    m_pattern = kAllFiles;
    // The records hold kScanTypeMax counts, whatever count the caller passes.
    m_types = types;
    m_typeCount = types != nullptr ? std::clamp(typeCount, 0, kScanTypeMax) : 0;
    int rc = Start(root, mode, level, topFiles, folders, files, paths);
    if (rc != 0) return rc;

    if (topFiles != 0) rc = StatsRoot();
    if (rc == 0) {
        if (mode == kScanAllLevels) {
            rc = StatsWalk(m_root, 0, folders);
        } else if (mode == kScanOneLevel) {
            CItemList all;
            rc = StatsWalk(m_root, 0, &all);
            all.Rewind();
            int no = 0;
            while (all.Next() == 0) {
                ScanFolderRecord rec = *all.ItemAs<ScanFolderRecord>();
                if (rec.nLevel != level) continue;
                rec.nNo = no++;
                ScanFolderRecord* stored = nullptr;
                const int add = StoreFolder(folders, rec, &stored);
                if (add != 0) {
                    rc = add;
                    break;
                }
            }
        } else if (mode == kScanLeafFolders) {
            rc = LeafWalk(m_root, 0, topFiles != 0, true);
        } else {
            rc = kScanBadMode;
        }
    }
    FinishStats();
    return rc;
}
