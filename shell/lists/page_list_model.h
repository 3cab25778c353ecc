#pragma once
// The page list without its window: one row per page of one TIFF file (single-document mode)
// or of every file a subfolder listing gathered (subfolder mode, with a folder and a name
// column in front). It reads the pages with the fast page scanner or takes copies of records
// handed to it, matches them to paper forms, produces the cell texts on request, orders the
// rows by one column and writes them as CSV. The list control (shell/lists/page_list_ctrl.h)
// only shows what this holds; tests drive it without a display.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/forms/form_table.h"
#include "core/tiff/page_record.h"
#include "core/tiff/tif_scan.h"
#include "core/util/item_list.h"
#include "core/util/name_compare.h"
#include "core/util/page_set.h"
#include "core/util/settings_store.h"
#include "display/window_messages.h"
#include "shell/lists/list_choice.h"
#include "shell/lists/list_columns.h"

// What the list tells the main window. Every call is synchronous.
class IPageListFrame {
public:
    virtual ~IPageListFrame() = default;
    // UM_PAGELIST_SORTED: the active column and the sort direction.
    virtual void OnPageListSorted(int column, int direction) = 0;
    // UM_PAGELIST_COLWIDTH with the list's copy of its settings.
    virtual void OnPageListColumnWidth(const ListViewSettings& lv) = 0;
    // UM_PAGELIST_CONTEXTMENU: a right click on the list, at a point of the screen.
    virtual void OnPageListContextMenu(const ScreenPoint& at) = 0;
};

// Item ids of the page columns. In subfolder mode column c shows item c; in single-document
// mode the folder and name columns are absent and column c shows item c + 2.
enum PageItem : int {
    kPageItemFolder = 0,
    kPageItemName,
    kPageItemNo,
    kPageItemComp,
    kPageItemColors,
    kPageItemSize,
    kPageItemDotX,
    kPageItemDotY,
    kPageItemResX,
    kPageItemResY,
    kPageItemWidth,
    kPageItemHeight,
    kPageItemForm,
    kPageItemLonger,
    kPageItemOrient,
    kPageItemCount
};

struct PageColumnDef {
    const char* caption;
    int format;  // kColumnLeft or kColumnRight
    int width;   // default width, pixels
};

// Indexed by item id.
inline constexpr PageColumnDef kPageColumns[kPageItemCount] = {
    {"フォルダ", kColumnLeft, 128}, {"名前", kColumnLeft, 128},   {"頁番号", kColumnRight, 48},
    {"圧縮ﾀｲﾌﾟ", kColumnLeft, 80},  {"色数", kColumnRight, 48},   {"ｻｲｽﾞ", kColumnRight, 64},
    {"X", kColumnRight, 48},        {"Y", kColumnRight, 48},      {"xRes", kColumnRight, 64},
    {"yRes", kColumnRight, 64},     {"幅(mm)", kColumnRight, 64}, {"高さ(mm)", kColumnRight, 64},
    {"用紙ｻｲｽﾞ", kColumnLeft, 64},  {"長尺", kColumnLeft, 48},    {"向き", kColumnLeft, 40},
};

inline constexpr const char* kUnsupportedDocumentMessage = "ｻﾎﾟｰﾄしていないﾄﾞｷｭﾒﾝﾄです。";
inline constexpr const char* kOutOfMemoryMessage = "メモリ不足です。";

// Document kinds: none (or rows handed in), a TIFF file the list scanned itself.
inline constexpr int kPageDocNone = 0;
inline constexpr int kPageDocTiff = 12;

// OpenDocument / ClearDocument / SetPagesFromList: no path; Reload: no memory for the rows.
inline constexpr int kPageListNoPath = -1;
inline constexpr int kPageListNoMemory = -2;
// GetItemRecord: no rows; row out of range. GetSelectedPages: nothing selected.
inline constexpr int kPageListNoRows = -1;
inline constexpr int kPageListBadRow = -2;
inline constexpr int kPageListNoSelection = -1;

// The compression text of a page's cell: "Gif", "Jpeg", the TIFF compression's name (or its
// number), "N/A" for other kinds. Without gifName a GIF record reads "N/A" too (its sort text).
std::string PageCompressionText(const PageRecord& page, bool gifName);

class CPageListModel : public CListSortState {
public:
    CPageListModel();
    virtual ~CPageListModel();
    CPageListModel(const CPageListModel&) = delete;
    CPageListModel& operator=(const CPageListModel&) = delete;

    // Either may be null (nothing is sent / shown).
    void SetFrame(IPageListFrame* frame) { m_frame = frame; }
    void SetDisplay(IListDisplay* display) { m_display = display; }
    // Called right before the list lets go of its records and row arrays (a document opened,
    // cleared or listed again): whoever holds the shown set or one of its records (the page
    // image windows) must close it then.
    void SetBeforeDocumentChange(std::function<void()> hook) { m_beforeChange = std::move(hook); }

    // ---- set-up and columns ----
    void SetListSettings(const ListViewSettings& lv) { m_lv = lv; }
    const ListViewSettings& ListSettings() const { return m_lv; }
    // 0 single-document columns (13); above 0 subfolder columns (15).
    void SetSubfolderMode(int mode) { m_subfolderMode = mode; }
    int SubfolderMode() const { return m_subfolderMode; }
    // Sets the mode and builds the columns for it.
    void SwitchSubfolderMode(int mode);
    // Builds the columns of the current mode (widths from the settings copy), then the arrow.
    void SetupColumns();
    const std::vector<ListColumn>& Columns() const { return m_columns; }
    // The item id a column shows, or -1 for a column the mode does not have.
    int ItemOfColumn(int column) const;
    // A column's width after the user dragged it: stored by position, then reported.
    void OnColumnResized(int column, int width);

    // ---- the document ----
    // 0 when path is the listed document (an exact comparison: Linux names are case-sensitive).
    int ComparePath(const char* path) const;
    // Lists the pages of one file. 0; -1 empty path (nothing changes); the scanner's code
    // (after "ｻﾎﾟｰﾄしていないﾄﾞｷｭﾒﾝﾄです。", the list stays empty); -2 out of memory.
    int OpenDocument(const char* path);
    // Subfolder mode: lists copies of the records relative to the folder root. The folder
    // listed already changes nothing. 0, -1 empty root, an item-list code, or Reload's code.
    int SetPagesFromList(const char* root, CItemList* records);
    // Matches the records to the forms again and shows them in the kept order. 0 or -2.
    int Reload();
    // Empties the list and remembers the path. 0; -1 empty path (nothing changes).
    int ClearDocument(const char* path);
    // Empties the list and forgets which document it held (a new folder was chosen).
    void ForgetDocument();
    int GetDocumentPageCount() const { return m_docSet != nullptr ? m_docSet->count : 0; }
    int GetRowCount() const { return m_shownSet != nullptr ? m_shownSet->count : 0; }
    // 0 and the row's record; -1 without rows; -2 row out of range.
    int GetItemRecord(int row, PageRecord** out) const;
    // The page a row shows: its file's path and its position in the file (the same page after
    // a sort and after the file was read again); an empty path outside the rows.
    RowIdentity RowIdentityOf(int row) const;
    // A new page set of the selected rows' records in the order given; the previous one of
    // this kind is freed. 0, -1 nothing selected, or the allocator's code.
    int GetSelectedPages(const std::vector<int>& selected, PageSet** out);
    // The rows as a page set (null without a document): the tag dump and printing read it.
    PageSet* GetShownSet() const { return m_shownSet; }
    PageRecord** ShownArray() const;
    const PageSet* DocumentSet() const { return m_docSet; }
    const std::string& DocumentPath() const { return m_docPath; }
    const std::string& RootFolder() const { return m_rootFolder; }
    int DocumentKind() const { return m_docKind; }
    // True while the rows are being built: selection changes are not reported meanwhile.
    bool IsBusy() const { return m_busy; }

    // ---- cell texts (produced on every request) ----
    void CellText(int row, int column, std::string& out) const;

    // ---- sorting ----
    // mode kResortFlip: flip the direction and sort by the active column; kResortKept: by the
    // kept column and direction; kResortAsBefore: as the previous sort. Then the arrow, the
    // rows and the report. 0.
    int SortPages(int mode);
    int GetSortDirection(int column) const { return column == m_sortColumn ? m_sortDir : 0; }
    int GetShownSortDirection() const { return m_docSet != nullptr ? m_shownDir : 0; }
    // After the settings changed: the natural-order flag, then sorted again.
    void SetNameSortMode(int on);
    void SetNameSortFlag(int on) { m_nameSort = on; }
    // A header click (only with a document): another column becomes the sort column with the
    // direction kept; the active column again flips the direction.
    void OnColumnClick(int column);
    int ActiveColumn() const { return m_activeColumn; }

    // ---- CSV ----
    // The captions, then one line per row with every cell quoted; replaces the file whole.
    // 0; -2 no columns; -1 the file could not be written (an older one stays).
    int SaveCsv(const char* path) const;
    std::vector<std::string> CsvLines() const;

private:
    void BeforeChange();
    void ForgetRows();
    int ReloadRows();
    int ResetRows();
    void UpdateHeaderImages();
    void RefreshRows();
    int ComparePages(const PageRecord* a, const PageRecord* b) const;
    int CompareItem(const PageRecord& a, const PageRecord& b, int item) const;
    void ItemText(const PageRecord& page, int item, std::string& out) const;
    const char* StorePath(const char* path);

    IPageListFrame* m_frame = nullptr;
    IListDisplay* m_display = nullptr;
    std::function<void()> m_beforeChange;

    ListViewSettings m_lv;
    std::vector<ListColumn> m_columns;
    int m_subfolderMode = 0;
    CFormTable m_forms;
    ScanBuffer m_scanBuffer;

    int m_activeColumn = -1;
    int m_shownDir = 0;
    int m_nameSort = 0;
    int m_usedSortColumn = -1;
    int m_usedSortDir = 0;
    CNameCompare m_names;

    std::string m_docPath;
    std::string m_rootFolder;
    int m_docKind = kPageDocNone;
    bool m_busy = false;
    CItemList m_records;
    // The paths the records point to: the list's own copies, alive as long as the records.
    std::deque<std::string> m_recordPaths;
    CItemList m_sets;  // the document set and every shown set built from it
    PageSet* m_docSet = nullptr;
    PageSet* m_shownSet = nullptr;
    CItemList m_selection;
};
