/*
 * Fills the subfolder list from a scan and keeps its rows in display order. FillFolder drops the
 * old rows, checks the path, runs the scanner into the item lists and lets BuildRows collect
 * pointers to the folder records, which Resort then orders and announces to the display. Because
 * rows are only pointers into m_scanFolders, ForgetRows has to run before that list is cleared.
 * The scan lets events through, so other methods can be called in the middle of a fill, and
 * m_filling turns away a second one.
 */
#include "shell/lists/dir_list_model.h"

#include <algorithm>
#include <iterator>

#include "core/util/file_types.h"
#include "display/window_messages.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "shell/lists/list_order.h"

namespace {

struct DirColumnDef {
    const char* caption;
    int format;
    int width;
};

// The widths serve twice: SetupColumns also gives them by position to the three type columns and
// the last one. The array therefore needs at least kDirListTypeCount + 1 entries.
constexpr DirColumnDef kDirFixedColumns[] = {
    {"名前", kColumnLeft, 120},
    {"ｻｲｽﾞ", kColumnRight, 56},
    {"更新日付", kColumnLeft, 120},
    {"ﾚﾍﾞﾙ", kColumnRight, 56},
};
constexpr const char* kOtherCaption = "その他";
constexpr const char* kNoTypeCaption = "_";
constexpr const char* kExpandRootQuestion = " を展開しますか？";
// UM_SCAN_PROGRESS step at the end of a fill.
constexpr int kFillDoneStep = 3;

// One direction for every subfolder list of the program.
bool g_sortDescending = false;

// "/a/b" gives "b"; the root stays "/" instead of becoming empty.
std::string LastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return (path == "/" || slash == std::string::npos) ? path : path.substr(slash + 1);
}

}  // namespace

bool CDirListModel::SortDescending() {
    return g_sortDescending;
}

// Changing the flag moves no rows; a list shows the new direction only after its next Resort.
void CDirListModel::SetSortDescending(bool descending) {
    g_sortDescending = descending;
}

int CDirListModel::ApplySettings(const DirListSettings& settings) {
    m_settings = settings;
    SubDirOptions& o = m_settings.options;
    // Only the model's own copy is changed, so the caller's block keeps its mode and level.
    if (o.nShow <= 0) {
        o.nShow = 1;
        o.nProc = kScanOneLevel;
        o.nLevel = 1;
    }
    SetupColumns();
    return 0;
}

void CDirListModel::SetupColumns() {
    m_columns.clear();
    ListColumnBuilder add(m_columns, m_settings.list, kListFallbackWidth, ListFontOf(m_display));
    for (const DirColumnDef& def : kDirFixedColumns) {
        add.Add(def.caption, def.format, def.width);
    }
    // The counted columns take the fixed columns' default widths in the same order.
    for (int i = 0; i < kDirListTypeCount; ++i) {
        const FileTypeRow* row = nullptr;
        const char* caption = FileTypeGetRow(kDirListTypes[i], &row) == 0 ? row->szExt : kNoTypeCaption;
        add.Add(caption, kColumnRight, kDirFixedColumns[i].width);
    }
    add.Add(kOtherCaption, kColumnRight, kDirFixedColumns[kDirListTypeCount].width);
    if (m_display != nullptr) {
        m_display->SetColumns(m_columns);
    }
    RefreshHeaderArrow();
}

void CDirListModel::OnColumnResized(int column, int width) {
    if (StoreColumnWidth(m_columns, m_settings.list, column, width) && m_frame != nullptr) {
        m_frame->OnSubfolderListColumnWidth(kDirColumnKind, m_settings.list);
    }
}

// The totals are zeroed along with the rows because BuildRows adds to them rather than setting
// them.
void CDirListModel::ForgetRows() {
    // The control forgets its rows before any record they point to goes.
    if (m_display != nullptr) {
        m_display->SetRowCount(0);
    }
    m_rows.clear();
    m_otherTotal = 0;
    std::fill(std::begin(m_typeTotals), std::end(m_typeTotals), 0);
}

void CDirListModel::ResetListed() {
    ForgetRows();
    m_listed = false;
    m_path.clear();
}

int CDirListModel::FillFolder(const FolderRecord* folder) {
    // An event let through by the running scan can lead back here; going on would clear the
    // records the scanner is still filling.
    if (m_filling) {
        return kDirListRefused;
    }
    ForgetRows();
    m_listed = false;
    m_sortColumn = 0;
    g_sortDescending = false;
    SetupColumns();
    m_path.clear();
    m_name.clear();
    // The record is copied, so the caller's pointer is not needed once the prompts and the scan
    // start handling events.
    m_folder = folder != nullptr ? *folder : FolderRecord{};
    if (m_folder.valid <= 0) {
        return 0;
    }
    std::string path = m_folder.path;
    // "/a/b//" becomes "/a/b"; the size test keeps the single slash of the root.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    if (path.empty() || path[0] != '/' || !PathFits(path)) {
        PromptShow(kDirBadPathMessage, "", kPromptOk | kPromptIconStop);
        return kDirListBadPath;
    }
    // The whole file system is one click away in the tree: walking it needs a yes.
    if (path == "/" && PromptShow(PromptFormat("%s", {path}) + kExpandRootQuestion, "",
                                  kPromptYesNo | kPromptIconQuestion) != kAnswerYes) {
        return kDirListRefused;
    }
    // Path and name are set only once the path is accepted, so every earlier return leaves them
    // empty and the list marked as not listed.
    m_path = path;
    m_name = LastComponent(path);

    m_scanFolders.Clear();
    m_scanFiles.Clear();
    m_scanPaths.Clear();
    const SubDirOptions& o = m_settings.options;
    int rc = 0;
    // The level is checked in one-level mode alone; in other modes it goes to the scanner as it
    // is.
    if (o.nProc == kScanOneLevel && o.nLevel < 1) {
        PromptShow(kDirLevelMessage, "", kPromptOk);
        rc = kScanBadMode;
    } else {
        // The scanner lets one pending event through before each call; a cancel from the
        // frame reaches the scanner through CancelScan or the callback's answer.
        auto callback = [this](int, const char* reported) {
            // With a flag other than 0 or 1 the frame is never asked, so it cannot stop the scan
            // through this answer; CancelScan still works.
            if (m_frame != nullptr && (m_reportsPath == 0 || m_reportsPath == 1) &&
                m_frame->OnScanStatus(kScanStatusSubfolder, m_reportsPath == 1 ? reported : nullptr)) {
                CancelScan();
            }
            return 1;
        };
        m_filling = true;
        rc = m_scanner.ScanFolderStats(callback, m_path, kDirListTypeCount, kDirListTypes, o.nProc, o.nLevel,
                                       o.nZeros, &m_scanFolders, &m_scanFiles, &m_scanPaths);
        m_filling = false;
    }
    // After an error or a cancel no rows are built, even if some records were already collected.
    // The result is still 0 and the list counts as listed, so callers see an empty list and not a
    // failure.
    if (rc == 0) {
        BuildRows();
    }
    if (m_frame != nullptr) {
        m_frame->OnScanProgress(kFillDoneStep, nullptr);
    }
    m_listed = true;
    return 0;
}

// Files of other types are what remains of nFiles after the counted types: 10 files with 3, 2 and
// 1 counted add 4 to m_otherTotal.
void CDirListModel::BuildRows() {
    m_scanFolders.Rewind();
    while (m_scanFolders.Next() == 0) {
        const auto* rec = m_scanFolders.ItemAs<ScanFolderRecord>();
        m_rows.push_back(rec);
        m_otherTotal += rec->nFiles;
        for (int t = 0; t < kDirListTypeCount; ++t) {
            m_typeTotals[t] += rec->anTypeCount[t];
            m_otherTotal -= rec->anTypeCount[t];
        }
    }
    m_sortColumn = 0;
    g_sortDescending = false;
    // With no rows this returns at once; the display was already set to zero rows by ForgetRows.
    Resort(kDirResortAscending);
}

int CDirListModel::SubfolderCount() const {
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(),
                                          [](const ScanFolderRecord* r) { return r->nLevel >= 1; }));
}

const ScanFolderRecord* CDirListModel::RowAt(int row) const {
    return (row >= 0 && row < FolderRowCount()) ? m_rows[static_cast<size_t>(row)] : nullptr;
}

// The totals row has the index just behind the last folder, for example 5 with five folders. The
// test for row > 0 keeps row 0 of an empty list from passing as totals.
RowIdentity CDirListModel::RowIdentityOf(int row) const {
    if (row == FolderRowCount() && row > 0) {
        return TotalsRowIdentity();
    }
    const ScanFolderRecord* rec = RowAt(row);
    return RowIdentity{rec != nullptr && rec->pszPath != nullptr ? rec->pszPath : "", -1};
}

int CDirListModel::RowIcon(int row) const {
    const ScanFolderRecord* rec = RowAt(row);
    // The totals row has no record and so gets no icon, as does a row out of range.
    if (rec == nullptr) {
        return kDirIconNone;
    }
    return rec->nLevel >= 1 ? kDirIconFolder : kDirIconOwnFolder;
}

// ---- sorting ----

void CDirListModel::OnColumnClick(int column) {
    if (m_rows.empty()) {
        return;
    }
    // The keeper is made before any row moves and lives until the return, so it spans both the
    // sort and the display's new row count. Going from name descending to size gives size
    // descending; a second click on size turns it ascending.
    const CChoiceKeeper keep(m_display);
    if (column == m_sortColumn) {
        g_sortDescending = !g_sortDescending;
    } else {
        m_sortColumn = column;
    }
    Resort(kDirResortKept);
}

// Gives the ascending order only; Resort applies the direction to the result.
int CDirListModel::CompareRows(const ScanFolderRecord& a, const ScanFolderRecord& b) const {
    switch (m_sortColumn) {
        case kDirColName:
            // The chosen folder's own row (depth below 1) stays in front of the folders below it.
            if (a.nLevel <= 0) {
                return b.nLevel <= 0 ? 0 : -1;
            }
            if (b.nLevel <= 0) {
                return 1;
            }
            return m_names.CompareNames(a.pszPath, b.pszPath);
        case kDirColSize:
            return Compare3(a.totalSize, b.totalSize);
        case kDirColDate:
            return Compare3(a.ftLastWriteTime, b.ftLastWriteTime);
        case kDirColLevel:
            return Compare3(a.nLevel, b.nLevel);
        default:
            break;
    }
    const int type = m_sortColumn - kDirColFirstType;
    if (type >= 0 && type < kDirListTypeCount) {
        return Compare3(a.anTypeCount[type], b.anTypeCount[type]);
    }
    // Column 7 lands here: 7 - 4 = 3 is no longer a type index.
    return Compare3(a.nOtherFiles, b.nOtherFiles);
}

void CDirListModel::Resort(int mode) {
    if (m_rows.empty()) {
        return;
    }
    if (mode == kDirResortAscending) {
        g_sortDescending = false;
    }
    const int direction = g_sortDescending ? -1 : 1;
    // Stable: folders of equal value keep the order the walk found them in.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [this, direction](const ScanFolderRecord* a, const ScanFolderRecord* b) {
                         // Testing for less than 0 makes equal rows compare false both ways, which
                         // the sort requires in either direction.
                         return ApplyDirection(CompareRows(*a, *b), direction) < 0;
                     });
    RefreshHeaderArrow();
    if (m_display != nullptr) {
        // The count is the same after a plain resort, but the call tells the display that its rows
        // have changed.
        m_display->SetRowCount(RowCount());
    }
}

void CDirListModel::RefreshHeaderArrow() {
    if (m_display != nullptr) {
        const SortArrow arrow =
            SortArrowOf(m_sortColumn, g_sortDescending ? -1 : 1, static_cast<int>(m_columns.size()));
        m_display->SetSortArrow(arrow.column, arrow.direction);
    }
}
