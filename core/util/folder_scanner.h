#pragma once
// Walks a folder tree and fills caller-owned item lists with one record per folder and one per
// file: the files of a pattern (and of a type filter) for the file list in subfolder display, or counts per
// file type and sizes for the subfolder list. The path list holds the path of every folder the
// scan meets, the root included; the records point at those strings. A folder record made at
// its folder's first file takes its number then, so both scans number the same folders alike. Folders are
// chosen by mode: 0 all levels, 1 one level, 2 leaf folders. Progress goes to a callback that can cancel;
// before each numbered callback one pending window event is let through (core/util/dispatch_hook.h). Folders
// whose names begin with '.' are never entered, and a symbolic link to a folder is never followed (no cycles,
// no walking out of the tree); the statistics list such a link as a folder of its own, with nothing counted.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/listing.h"

class CItemList;

inline constexpr int kScanTypeMax = 100;  // per-type counts a folder record holds
inline constexpr int kScanCancelled = 8;
inline constexpr int kScanBadPath = -1;  // root (or its pattern) does not fit a path
inline constexpr int kScanBadMode = -9;

// Scan modes: which folders a scan lists.
inline constexpr int kScanAllLevels = 0;    // every folder below the root
inline constexpr int kScanOneLevel = 1;     // the folders at one depth (the level, 1 or more)
inline constexpr int kScanLeafFolders = 2;  // the folders without subfolders

// Progress codes besides the running folder numbers.
inline constexpr int kScanReportStart = -1;    // (root) as a scan, or its leaf walk, starts
inline constexpr int kScanReportListing = -2;  // (root) before the collected folders are listed
inline constexpr int kScanReportLeaf = 1;      // (leaf path) before a leaf is listed or counted

// Progress: (-1, root) at the start, (-2, root) before the listing phase, (n, path) for the
// n-th folder, (1, leaf path) before each leaf in leaf mode; statistics also (1, root) before
// the root's own files and (records so far, folder) after each folder. Returning 0 from any
// call but the start ones asks the scan to stop (result 8).
using ScanCallback = std::function<int(int code, const char* path)>;

// One folder; pszPath points into the caller's path list.
struct ScanFolderRecord {
    int32_t nNo;                        // running number in this scan, from 0
    int32_t nLevel;                     // depth below the root (root 0)
    char* pszPath;                      // full folder path
    int32_t nFiles;                     // files directly in the folder (statistics only)
    int32_t anTypeCount[kScanTypeMax];  // per requested type, same order as the caller's types
    int32_t nOtherFiles;                // nFiles minus the type counts
    uint32_t dwFileAttributes;          // of the folder's own directory entry
    FileTime ftCreationTime;
    FileTime ftLastWriteTime;
    uint32_t nFileSizeHigh;
    uint32_t nFileSizeLow;
    uint64_t totalSize;  // bytes of every file counted in anTypeCount
};

// One file; pszFolder points into the path list, pFolder into the folder list.
struct ScanFileRecord {
    int32_t nLevel;
    char* pszFolder;
    ScanFolderRecord* pFolder;
    FindData fd;
};

class CFolderScanner {
public:
    CFolderScanner() = default;
    virtual ~CFolderScanner() = default;

    // Files of pattern in the folders that mode and level choose (mode 1: folders at that depth,
    // 1 or more); topFiles adds the root's own files. Only folders that hold a listed file go to
    // the folder list. 0; -1 root too long or empty; -9 other mode; 8 cancelled; an item-list
    // code when a record cannot be stored.
    int ScanFiles(const ScanCallback& callback, const std::string& root, const std::string& pattern, int mode,
                  int level, int topFiles, CItemList* folders, CItemList* files, CItemList* paths);

    // Counts every folder's files and, per requested type id (at most kScanTypeMax are used,
    // whatever typeCount says), the files of that type and their total size. topFiles adds a
    // record "<root>/[.]" for the root's own files. Same codes; the file list stays empty.
    int ScanFolderStats(const ScanCallback& callback, const std::string& root, int typeCount,
                        const int* types, int mode, int level, int topFiles, CItemList* folders,
                        CItemList* files, CItemList* paths);

    // The running scan ends with 8 at its next check (e.g. from a dialog's cancel button).
    void Cancel() { m_cancel = 1; }

    // Type filter for ScanFiles (ids of core/util/file_types.h); none set lets every file pass.
    // With the pattern "*.*" it lists the files of some types whatever their extension's
    // spelling (".tif" and ".tiff"). The array must outlive the scans.
    void SetFilter(int count, const int* typeIds);
    // 0 when no filter is set or the file's type is in it; -1 otherwise.
    int MatchFilter(const char* fileName) const;

private:
    struct Folder {
        char* path;  // in the path list
        int depth;
        int no;
    };

    int Start(const std::string& root, int mode, int level, int topFiles, CItemList* folders,
              CItemList* files, CItemList* paths);
    int Report(int code, const std::string& path, bool counts);
    bool Cancelled() const { return m_cancel != 0; }
    int StorePath(const std::string& path, char** out);
    int StoreFolder(CItemList* list, const ScanFolderRecord& rec, ScanFolderRecord** out);
    int ListSubfolders(const std::string& folder, std::vector<FindData>* dirs, bool folderLinks = false);
    int CollectFolders(const std::string& folder, int depth, std::vector<Folder>& out);
    int ScanCollected(int level);
    // Folder-record number meaning "the scan's next number, taken when the record is made".
    static constexpr int kScanNextNumber = -1;
    int ListFiles(char* folder, int depth, int no);
    int LeafWalk(const std::string& folder, int depth, bool skipRootLeaf, bool counting);
    int StatsRoot();
    int StatsWalk(const std::string& folder, int depth, CItemList* into);
    int CountFiles(char* folder, ScanFolderRecord** rec, bool sizes, int depth);
    void CountOne(ScanFolderRecord* rec, const FindData& fd, bool sizes) const;
    void FinishStats();

    int m_filterCount = 0;
    const int* m_filter = nullptr;
    int m_cancel = 0;
    int m_level = 0;
    int m_mode = 0;
    int m_topFiles = 0;
    std::string m_pattern;
    std::string m_root;
    CItemList* m_folders = nullptr;
    CItemList* m_files = nullptr;
    CItemList* m_paths = nullptr;
    ScanCallback m_callback;
    int m_nextNo = 0;
    int m_typeCount = 0;
    const int* m_types = nullptr;
};
