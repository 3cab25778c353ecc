#pragma once
// The subfolder list without its window: for a chosen folder, one row per folder of the tree
// below it as the folder scanner's statistics walk finds them (its path under the chosen
// folder, the size of its counted files, its date, its depth, its JPEG, PDF and TIFF files and
// its other files) and a last totals row "合計"; its order by one column, the column widths
// and the CSV file. The list control (shell/lists/dir_list_ctrl.h) only shows what this holds.

#include <string>
#include <vector>

#include "core/util/folder_scanner.h"
#include "core/util/item_list.h"
#include "core/util/name_compare.h"
#include "core/util/settings_store.h"
#include "display/window_messages.h"
#include "shell/lists/list_choice.h"
#include "shell/lists/list_columns.h"
#include "shell/tree/folder_record.h"

// What the list tells the main window. Every call is synchronous.
class IDirListFrame {
public:
    virtual ~IDirListFrame() = default;
    // UM_SCAN_STATUS (11, path) for each step of the scan; path is null when the list was told
    // not to report paths. True asks the scan to stop.
    virtual bool OnScanStatus(int code, const char* path) = 0;
    // UM_SCAN_PROGRESS (3, 0) when a fill ends.
    virtual void OnScanProgress(int step, const char* path) = 0;
    // UM_SUBDIRLIST_COLWIDTH: kind 26 and the list's copy of its "LvDir2" settings.
    virtual void OnSubfolderListColumnWidth(int kind, const ListViewSettings& lv) = 0;
    // UM_SUBDIRLIST_SELECT: a row became selected, or kSubdirRowNotSelected.
    virtual void OnSubfolderListSelect(int row) = 0;
    // UM_SUBDIRLIST_CONTEXTMENU: a right click on the list, at a point of the screen.
    virtual void OnSubfolderListContextMenu(const ScreenPoint& at) = 0;
};

// The settings block the main view hands over: [SubDirDirs] and the sections "LvDir1" (kept)
// and "LvDir2" (the column widths).
struct DirListSettings {
    SubDirOptions options;
    ListViewSettings firstList;
    ListViewSettings list;
};

// The counted file types, in column order: JPEG, PDF, TIFF.
inline constexpr int kDirListTypes[] = {11, 17, 12};
inline constexpr int kDirListTypeCount = 3;
inline constexpr int kDirColName = 0;
inline constexpr int kDirColSize = 1;
inline constexpr int kDirColDate = 2;
inline constexpr int kDirColLevel = 3;
inline constexpr int kDirColFirstType = 4;
inline constexpr int kDirColOther = kDirColFirstType + kDirListTypeCount;
inline constexpr int kDirColumnKind = 26;  // wParam of UM_SUBDIRLIST_COLWIDTH

// Row icons.
inline constexpr int kDirIconNone = -1;
inline constexpr int kDirIconFolder = 0;
inline constexpr int kDirIconOwnFolder = 1;  // the chosen folder's own row: an open folder

// How CDirListModel::Resort sorts the rows again.
inline constexpr int kDirResortKept = 1;       // by the sort column and the direction flag
inline constexpr int kDirResortAscending = 2;  // by the sort column, the flag reset to ascending

inline constexpr const char* kDirBadPathMessage = "フォルダ名が長すぎるか、フォルダ名の取得に失敗しました。";
inline constexpr const char* kDirLevelMessage = "フォルダモードでのレベル指定は１以上を設定してください。 ";
// FillFolder results besides 0.
inline constexpr int kDirListRefused = -1;  // root not confirmed, or a fill already running
inline constexpr int kDirListBadPath = -999;

class CDirListModel {
public:
    CDirListModel() = default;
    virtual ~CDirListModel() = default;
    CDirListModel(const CDirListModel&) = delete;
    CDirListModel& operator=(const CDirListModel&) = delete;

    void SetFrame(IDirListFrame* frame) { m_frame = frame; }
    void SetDisplay(IListDisplay* display) { m_display = display; }

    // ---- set-up and columns ----
    // Copies the block (a show value of 0 or less stands for one level of subfolders), then
    // builds the columns. 0.
    int ApplySettings(const DirListSettings& settings);
    const DirListSettings& Settings() const { return m_settings; }
    void SetupColumns();
    const std::vector<ListColumn>& Columns() const { return m_columns; }
    void OnColumnResized(int column, int width);

    // ---- filling ----
    // Lists the folder. 0; -1 the root not confirmed (or a fill running); -999 no usable path.
    // A scanner error, a cancel or a level below 1 in one-level mode leave an empty list.
    int FillFolder(const FolderRecord* folder);
    bool IsListed() const { return m_listed; }
    // True while a fill runs (its scan lets events through).
    bool IsFilling() const { return m_filling; }
    void ResetListed();
    void CancelScan() { m_scanner.Cancel(); }
    // 1: the scan reports each path; 0: it reports without one; other values: not at all.
    void SetScanReportsPath(int flag) { m_reportsPath = flag; }
    const std::string& FolderPath() const { return m_path; }
    const std::string& FolderName() const { return m_name; }

    // ---- rows ----
    // Folder rows, and the totals row behind them when there is any.
    int RowCount() const { return m_rows.empty() ? 0 : static_cast<int>(m_rows.size()) + 1; }
    int FolderRowCount() const { return static_cast<int>(m_rows.size()); }
    // Rows of subfolders (without the chosen folder's own row), for the caption's count.
    int SubfolderCount() const;
    const ScanFolderRecord* RowAt(int row) const;
    // The folder a row shows, or the totals row (an empty path outside the rows).
    RowIdentity RowIdentityOf(int row) const;
    int RowIcon(int row) const;
    void CellText(int row, int column, std::string& out) const;
    int64_t OtherTotal() const { return m_otherTotal; }
    int64_t TypeTotal(int type) const { return m_typeTotals[type]; }

    // ---- sorting ----
    // A header click: the sort column again flips the one direction flag, another column
    // becomes the sort column with the direction kept. Nothing without rows.
    void OnColumnClick(int column);
    // mode kDirResortKept: by the sort column and the direction flag; kDirResortAscending: by
    // the sort column with the flag reset to ascending. Then the arrow and the row count.
    void Resort(int mode);
    int SortColumn() const { return m_sortColumn; }
    // The direction flag of every subfolder list in the program: false ascending.
    static bool SortDescending();
    static void SetSortDescending(bool descending);

    // ---- CSV ----
    // The captions, one line per folder row (name and size quoted), then the totals line.
    // 0; -2 no columns; -1 the file could not be written (an older one stays).
    int SaveCsv(const char* path) const;
    std::vector<std::string> CsvLines() const;

private:
    void ForgetRows();
    void BuildRows();
    int CompareRows(const ScanFolderRecord& a, const ScanFolderRecord& b) const;
    void RefreshHeaderArrow();

    IDirListFrame* m_frame = nullptr;
    IListDisplay* m_display = nullptr;
    DirListSettings m_settings;
    std::vector<ListColumn> m_columns;

    bool m_listed = false;
    bool m_filling = false;
    int m_reportsPath = 1;
    FolderRecord m_folder;
    std::string m_path;
    std::string m_name;

    CFolderScanner m_scanner;
    CItemList m_scanFolders;
    CItemList m_scanFiles;
    CItemList m_scanPaths;
    std::vector<const ScanFolderRecord*> m_rows;  // display order
    int64_t m_otherTotal = 0;
    int64_t m_typeTotals[kDirListTypeCount] = {};

    int m_sortColumn = 0;
    CNameCompare m_names;
};
