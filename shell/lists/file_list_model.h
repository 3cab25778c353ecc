#pragma once
// The file list without its window: the TIFF files of a folder read into rows (the first
// page, the page counts per paper form and colour, the totals), their columns and cell texts,
// their order, the selection and navigation rules and the CSV export. The list control
// (shell/lists/file_list_ctrl.h) only shows what this holds; tests drive it without a display.

#include "core/forms/form_table.h"
#include "core/tiff/page_record.h"
#include "core/tiff/tif_scan.h"
#include "core/util/folder_scanner.h"
#include "core/util/item_list.h"
#include "core/util/name_compare.h"
#include "core/util/page_set.h"
#include "core/util/settings_store.h"
#include "platform/listing.h"
#include "shell/lists/file_columns.h"
#include "shell/lists/list_choice.h"
#include "shell/tree/folder_record.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CPageImager;

// What the list tells the main window (the UM_ messages it sends). Every call is synchronous.
class IFileListFrame {
public:
    virtual ~IFileListFrame() = default;
    // UM_SCAN_PROGRESS: the folder scanner's step and path. True asks the scan to stop.
    virtual bool OnScanProgress(int step, const char* path) = 0;
    // UM_SCAN_STATUS (12) once the scan has found its files.
    virtual void OnScanStatus(int code) = 0;
    virtual void OnProgressBegin(int files) = 0;
    // UM_PROGRESS_STEP after file `index` (from 1). True asks the loading to stop.
    virtual bool OnProgressStep(int index, const char* path) = 0;
    // Between the pages of a file being read, after one pending window event was let through.
    // True asks the loading to stop in the middle of the file.
    virtual bool OnLoadingPulse() { return false; }
    virtual void OnProgressEnd(int files) = 0;
    // UM_FILELIST_SORTED: the clicked column and the direction.
    virtual void OnFileListSorted(int column, int direction) = 0;
    // UM_FILELIST_COLWIDTH with the list's copy of its settings.
    virtual void OnFileListColumnWidth(const ListViewSettings& lv) = 0;
    // UM_FILES_CHANGED: a dragged file is gone after the drop.
    virtual void OnFilesChanged() = 0;
};

// One listed file.
struct FileRow {
    int32_t rowNumber = 0;      // position in scan order
    int32_t position = 0;       // index in the array of all rows
    int32_t pages = 0;          // pages read, or the fast scanner's negative code
    PageRecord firstPage;       // the file's first page, or an empty record carrying the read code
    int32_t* counts = nullptr;  // the file's page-count block (shell/lists/file_columns.h)
    FindData fd;                // the directory entry
    std::string path;           // the full path: folder, '/', name
    int32_t shownPage = 0;      // the page the whole-page window showed last, so it opens there again
    std::string formName;       // the paper form matched to the first page; empty for none
};

// Drop effects of a drag out of the list.
inline constexpr int kDropNone = 0;
inline constexpr int kDropCopy = 1;
inline constexpr int kDropMove = 2;
inline constexpr int kDropLink = 4;

// SetFolder results besides 0.
inline constexpr int kFileListRefused = -1;    // root not confirmed, or a listing already running
inline constexpr int kFileListBadPath = -999;  // no usable folder path
inline constexpr const char* kBadPathMessage = "パス名が長すぎるか、パス名の取得がエラーです。";

class CFileListModel : public CListSortState {
public:
    CFileListModel();
    virtual ~CFileListModel();
    CFileListModel(const CFileListModel&) = delete;
    CFileListModel& operator=(const CFileListModel&) = delete;

    // Either may be null (nothing is sent / shown).
    void SetFrame(IFileListFrame* frame) { m_frame = frame; }
    void SetDisplay(IListDisplay* display) { m_display = display; }

    // ---- set-up and columns ----
    void SelectColumnTable();
    void SetCountFormat(int n) { m_countFormat = n; }
    void SetColourSplit(int n) { m_colourSplit = n; }
    void SetColourJudgement(int n) { m_judgement = n; }
    void SetListViewSettings(const ListViewSettings& lv) { m_lv = lv; }
    const ListViewSettings& ListSettings() const { return m_lv; }
    // Reloads the paper forms and builds every column, then refreshes the sort arrow.
    void SetupColumns();
    // Sort column 0 ascending, columns rebuilt; the second also empties the rows.
    void ResetColumns();
    void ResetColumnsAndRows();
    // The control shows no rows until the next listing; the records stay until then.
    void ClearShownRows();
    void SetSubfolderOptions(const SubDirOptions& opts) { m_sub = opts; }
    void ApplySubfolderOptions(const SubDirOptions& opts);
    bool FolderColumnMode() const { return m_sub.nShow > 0; }
    const FileColumnLayout& Layout() const { return m_layout; }
    // A column's width after the user dragged it: stored by position, then reported.
    void OnColumnResized(int column, int width);

    // ---- listing ----
    int SetFolder(const FolderRecord* folder);
    void ResetListed();
    bool IsListed() const { return m_listed; }
    // The last listing was cancelled before its end: the rows are only part of the folder.
    bool WasStopped() const { return m_stopped; }
    void CancelLoading() { m_cancelLoading = true; }
    void CancelScan();
    // True while SetFolder runs (it lets window events through between its steps).
    bool IsLoading() const { return m_loading; }
    // Stops a running listing at its next step: the scan, or the loading after the file in hand.
    void StopListing();
    int GetScannedFileCount() const { return m_scannedFiles; }
    const std::string& FolderPath() const { return m_folderPath; }
    const std::string& FolderName() const { return m_folderName; }
    int GetAllPagesList(CItemList** out);
    int AllPageTotal() const { return m_allPageTotal; }

    // ---- rows ----
    int GetFileCount() const { return m_shownCount; }
    int GetBuiltRowCount() const { return static_cast<int>(m_rows.size()); }
    // Rows the list control shows: the files and the totals row, or none.
    int RowCount() const { return m_shownCount > 0 ? m_shownCount + 1 : 0; }
    int TotalsRow() const { return m_totalsRow; }
    int TotalPages() const { return m_totalPages; }
    int GetItemPath(int row, std::string& out) const;
    int GetItemRecord(int row, PageRecord** out) const;
    const FileRow* RowAt(int row) const;
    // The item a row shows: its file's path, or the totals row (an empty path outside the rows).
    RowIdentity RowIdentityOf(int row) const;
    const PtrArray* ShownRows() const { return m_shownRows; }
    // The totals block (empty before the first scan) and a row's block.
    const std::vector<int32_t>& Totals() const { return m_totals; }
    int FormCount() const { return m_formCount; }
    CFormTable& Forms() { return m_forms; }

    // ---- columns as the frame asks for them ----
    int GetColumnKind(int column) const { return m_layout.ColumnKind(column); }
    int GetClickedColumn() const { return m_clickedColumn; }
    int GetClickedColumnKind() const { return GetColumnKind(m_clickedColumn); }
    void GetColumnCounts(int* all, int* fixed, int* forms, int* formCount) const;
    int GetColumnInfo(int column, int* ordinal, std::string& caption) const;

    // ---- cell texts (nothing is cached: produced on every request) ----
    // The text of a cell into out (cleared first); empty for rows and columns that have none.
    void CellText(int row, int column, std::string& out) const;
    // The row's icon: 0 for a file row, -1 for the totals row and outside the rows.
    int RowIcon(int row) const { return (row >= 0 && row < m_shownCount) ? 0 : -1; }

    // ---- sorting ----
    int Resort(int mode);
    int GetSortDirIf(int column) const { return column == m_sortColumn ? m_sortDir : 0; }
    int GetHeaderSortDir() const { return m_listed ? m_arrowState : 0; }
    int SetSortDirection(int direction);
    void SetNameSort(int flag) { m_nameSort = flag; }
    void SetNameSortAndResort(int flag);
    // A header click: nothing before the first listing, else Resort(kResortFlip).
    void OnColumnClick(int column);

    // ---- selection and navigation, over the control's selection ----
    // firstSelected: the first selected row, or -9 when none.
    int CanMoveSelection(int kind, int firstSelected) const;
    // Selected rows among all rows but the last (the totals row).
    int SelectedFileCount(const std::vector<int>& selected) const;
    // 1 when firstSelected is a file row.
    int IsFileSelection(int firstSelected) const;
    // The row to select for a move by delta, or -1 when there is none.
    int MoveTarget(int delta, int firstSelected) const;
    int MoveToEndTarget(int direction, int firstSelected) const;
    // Copies of the first pages of the selected file rows (the totals row and rows outside
    // are skipped): 0 with the array, 1 when none, or an item-list code.
    int GetSelectedFirstPages(const std::vector<int>& selected, PtrArray** out);
    // Every page of the selected files, read again with the full reader and matched to forms:
    // 0 with the array, 1 when none, or the reader's code.
    int GetSelectedPages(const std::vector<int>& selected, PtrArray** out, CFormTable* forms);
    // 0 when the file of every collected page still exists (or nothing was collected), else -1.
    int AllCollectedFilesExist();
    // After a drag of the collected files out of the list ended with `effect`: unless it
    // copied or linked, one UM_FILES_CHANGED per file that is gone. Returns how many.
    int AfterDragOut(int effect);

    // ---- CSV ----
    // Writes the list as shown (header, one line per file, the totals line), replacing the
    // file whole. 0; -2 no columns; -1 the file could not be written (an older one stays).
    int SaveCsv(const char* path) const;
    std::vector<std::string> CsvLines() const;

private:
    void ClearRows();
    // A PtrArray over the collected pages, in the item list of collected arrays.
    int CollectedArray(PtrArray** out);
    int ScanFolder();
    int LoadFilePages(const char* path, FileRow& row);
    void CountPages(CItemList& pages, int32_t* counts);
    int BuildRows();
    void RefreshHeaderArrow();
    void TellRowCount(int rows);
    int CompareRows(const PageRecord* a, const PageRecord* b) const;
    int CompareFixed(const FileRow& a, const FileRow& b, int kind) const;
    int CompareNamesOf(const FileRow& a, const FileRow& b) const;
    const int32_t* CountsOf(int row) const;
    void FixedCellText(int row, int kind, std::string& out) const;
    void CountCellText(int row, int column, std::string& out) const;
    void FolderCellText(const FileRow& r, std::string& out) const;

    IFileListFrame* m_frame = nullptr;
    IListDisplay* m_display = nullptr;

    const FileColumnDef* m_table = kFileColumnsPlain;
    int m_tableRows = 4;
    int m_countFormat = 0;
    int m_colourSplit = 0;
    int m_judgement = 0;
    ListViewSettings m_lv;
    FileColumnLayout m_layout;
    CFormTable m_forms;
    int m_formCount = 0;

    int m_clickedColumn = 0;
    int m_arrowState = 0;
    int m_nameSort = 0;
    int m_usedSortColumn = -1;
    int m_usedSortDir = 0;
    CNameCompare m_names;

    FolderRecord m_folder;
    std::string m_folderPath;
    std::string m_folderName;
    SubDirOptions m_sub;
    bool m_listed = false;
    bool m_cancelLoading = false;
    bool m_stopped = false;
    bool m_loading = false;

    CFolderScanner m_scanner;
    CItemList m_scanFolders;
    CItemList m_scanFiles;
    CItemList m_scanPaths;
    int m_scannedFiles = 0;
    ScanBuffer m_scanBuffer;
    CItemList m_filePages;  // one file's pages, reused from file to file
    std::unique_ptr<CPageImager> m_imager;

    std::deque<FileRow> m_rows;
    std::vector<int32_t> m_countStore;  // every row's block, one after another
    std::vector<int32_t> m_totals;
    int m_totalPages = 0;
    CItemList m_arrays;
    PtrArray* m_allRows = nullptr;
    PtrArray* m_shownRows = nullptr;
    int m_shownCount = 0;
    int m_totalsRow = -1;
    CItemList m_allPages;
    int m_allPageTotal = 0;
    CItemList m_collected;
    CItemList m_collectedArrays;
};
