// Reading a folder into the file list's rows: the scan, each file's pages, the counts per
// paper form and colour, and the arrays of rows.
#include "shell/lists/file_list_model.h"

#include "core/forms/paper_form.h"
#include "core/imaging/page_imager.h"
#include "core/util/dispatch_hook.h"
#include "core/util/file_types.h"
#include "display/window_messages.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "shell/lists/page_colour.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Every file whose type is TIFF: ".tif" and ".tiff" alike, in any case, as the subfolder
// list and the library count them. A pattern alone cannot say that ("*.tif" misses ".tiff").
constexpr const char* kAllFilesPattern = "*.*";
constexpr int kListedTypes[] = {kFileTypeTiff};
constexpr const char* kExpandRootQuestion = " を展開しますか？";

std::string JoinPath(const char* folder, const char* name) {
    std::string path = folder != nullptr ? folder : "";
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

std::string LastComponent(const std::string& path) {
    if (path == "/") {
        return path;
    }
    const size_t slash = path.find_last_of('/', path.size() - 1);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int CFileListModel::SetFolder(const FolderRecord* folder) {
    if (m_loading) {
        return kFileListRefused;
    }
    m_cancelLoading = false;
    m_stopped = false;
    m_listed = false;
    m_totalsRow = 0;
    // The control forgets its rows before any record they point to goes.
    ClearShownRows();
    m_allRows = nullptr;
    m_folder = folder != nullptr ? *folder : FolderRecord{};
    if (m_folder.valid <= 0) {
        return 0;
    }
    m_folderPath = m_folder.path;
    while (m_folderPath.size() > 1 && m_folderPath.back() == '/') {
        m_folderPath.pop_back();
    }
    m_folderName = LastComponent(m_folderPath);
    if (m_folderPath.empty() || m_folderPath[0] != '/' || !PathFits(m_folderPath)) {
        PromptShow(kBadPathMessage, "", kPromptOk | kPromptIconStop);
        m_folderPath.clear();
        m_folderName.clear();
        return kFileListBadPath;
    }
    ClearRows();
    if (m_layout.columns.empty()) {
        SetupColumns();
    }
    m_formCount = m_forms.GetFormCount();
    // The whole file system is one click away in the tree: listing it needs a yes.
    if (m_folderPath == "/" && PromptShow(m_folderPath + kExpandRootQuestion, "",
                                          kPromptYesNo | kPromptIconQuestion) != kAnswerYes) {
        m_folderPath.clear();
        m_folderName.clear();
        return kFileListRefused;
    }
    m_loading = true;
    const int scan = ScanFolder();
    // Cancelled in the scan (no rows) or while the files were read (the rows read so far).
    m_stopped = scan == kScanCancelled || m_cancelLoading;
    BuildRows();
    m_loading = false;
    Resort(kResortKept);
    m_listed = true;
    return 0;
}

void CFileListModel::ResetListed() {
    m_listed = false;
    m_folderPath.clear();
}

void CFileListModel::CancelScan() {
    m_cancelLoading = false;
    m_scanner.Cancel();
}

void CFileListModel::StopListing() {
    m_scanner.Cancel();
    m_cancelLoading = true;
}

int CFileListModel::GetAllPagesList(CItemList** out) {
    *out = &m_allPages;
    return 0;
}

void CFileListModel::ClearRows() {
    // Collected pages point at the rows' paths.
    m_collected.Clear();
    m_collectedArrays.Clear();
    m_shownRows = nullptr;
    m_allRows = nullptr;
    m_arrays.Clear();
    m_allPages.Clear();
    m_allPageTotal = 0;
    m_rows.clear();
    m_countStore.clear();
    m_countStore.shrink_to_fit();
}

int CFileListModel::ScanFolder() {
    m_totalPages = 0;
    m_totalsRow = -1;
    m_totals.assign(static_cast<size_t>(3 * (m_formCount + 3)), 0);
    m_scanFolders.Clear();
    m_scanFiles.Clear();
    m_scanPaths.Clear();
    m_scannedFiles = 0;

    // The scanner lets one pending event through before each call, so the callback itself
    // does not: one event per step keeps a cancel click from re-entering handlers twice.
    auto callback = [this](int code, const char* path) {
        if (m_frame != nullptr && m_frame->OnScanProgress(code, path)) {
            CancelScan();
        }
        return 1;
    };
    const bool subfolders = FolderColumnMode();
    m_scanner.SetFilter(static_cast<int>(std::size(kListedTypes)), kListedTypes);
    const int rc = m_scanner.ScanFiles(callback, m_folderPath, kAllFilesPattern, subfolders ? m_sub.nProc : 1,
                                       subfolders ? m_sub.nLevel : 0, subfolders ? m_sub.nZeros : 1,
                                       &m_scanFolders, &m_scanFiles, &m_scanPaths);
    if (rc != 0) {
        return rc;
    }
    m_scannedFiles = m_scanFiles.Count();
    if (m_frame != nullptr) {
        m_frame->OnScanStatus(kScanStatusFileScanEnd);
    }
    std::vector<const ScanFileRecord*> order;
    order.reserve(static_cast<size_t>(m_scannedFiles));
    m_scanFiles.Rewind();
    while (m_scanFiles.Next() == 0) {
        order.push_back(m_scanFiles.ItemAs<ScanFileRecord>());
    }
    std::sort(order.begin(), order.end(), [this](const ScanFileRecord* a, const ScanFileRecord* b) {
        const int byFolder = m_names.CompareNames(a->pszFolder, b->pszFolder);
        return byFolder != 0 ? byFolder < 0 : m_names.ComparePaths(a->fd.cFileName, b->fd.cFileName) < 0;
    });

    const int files = static_cast<int>(order.size());
    if (m_frame != nullptr) {
        m_frame->OnProgressBegin(files);
    }
    // Every row's count block exists before the first row: no row is ever without one.
    const size_t block = static_cast<size_t>(3 * (m_formCount + 3));
    try {
        m_countStore.assign(block * order.size(), 0);
    } catch (const std::bad_alloc&) {
        order.clear();
    }
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        const ScanFileRecord* rec = order[static_cast<size_t>(i)];
        FileRow& row = m_rows.emplace_back();
        row.rowNumber = i;
        row.fd = rec->fd;
        row.counts = m_countStore.data() + block * static_cast<size_t>(i);
        row.path = JoinPath(rec->pszFolder, rec->fd.cFileName);
        row.pages = LoadFilePages(row.path.c_str(), row);
        if (row.pages == kTifErrStopped) {
            // Cancelled in the middle of the file: only files read whole are listed.
            m_rows.pop_back();
            m_cancelLoading = true;
            break;
        }
        if (row.pages < 0) {
            row.firstPage = PageRecord{};
            row.firstPage.squareFlagOrReadCode = row.pages;
        } else {
            m_totalPages += row.pages;
        }
        row.firstPage.path = row.path.c_str();
        row.firstPage.ownerRow = &row;
        DispatchPendingMessage();
        if (m_frame != nullptr && m_frame->OnProgressStep(i + 1, row.path.c_str())) {
            CancelLoading();
        }
        if (m_cancelLoading) {
            break;
        }
    }
    if (!m_rows.empty()) {
        m_totalsRow = static_cast<int>(m_rows.size());
    }
    if (m_frame != nullptr) {
        m_frame->OnProgressEnd(files);
    }
    return 0;
}

int CFileListModel::LoadFilePages(const char* path, FileRow& row) {
    // A joined path too long for the system cannot be opened: the row keeps the reader's code.
    if (!PathFits(path)) {
        return kTifErrOpen;
    }
    m_filePages.Clear();
    // Between pages one window event goes through and the frame is asked whether to stop: a
    // file of thousands of pages takes seconds, too long to wait for a cancel or a close.
    const auto stop = [this] {
        DispatchPendingMessage();
        return m_cancelLoading || (m_frame != nullptr && m_frame->OnLoadingPulse());
    };
    // A file the page window cannot draw (libtiff opens version 42 alone) is no good pages:
    // its row is marked unreadable, and it counts nowhere.
    const int rc =
        TifScanPages(&m_scanBuffer, path, &m_filePages, nullptr, stop, TifVersionRule::kClassicOnly);
    if (rc != 0) {
        return rc;
    }
    const int judgement = (m_judgement >= 0 && m_judgement <= 3) ? m_judgement : 0;
    if (judgement >= 2 && m_imager == nullptr) {
        m_imager = std::make_unique<CPageImager>();
    }
    m_filePages.Rewind();
    while (m_filePages.Next() == 0) {
        PageRecord* page = m_filePages.ItemAs<PageRecord>();
        page->colorCountBeforeReduction = ClassifyPageColour(page, judgement, m_imager.get());
    }
    m_forms.MatchPages(&m_filePages);
    CountPages(m_filePages, row.counts);
    const int pages = m_filePages.Count();
    if (pages > 0) {
        m_filePages.Seek(0);
        row.firstPage = *m_filePages.ItemAs<PageRecord>();
        // Forms are reloaded with the columns; a kept pointer into the table would dangle.
        // The row keeps the form's name instead, for the status bar of the whole-file view.
        const PaperForm* form = row.firstPage.paperForm;
        row.formName = form != nullptr && form->name != nullptr ? form->name : "";
        row.firstPage.paperForm = nullptr;
    }
    if (FolderColumnMode()) {
        m_filePages.Rewind();
        for (int i = 0; m_filePages.Next() == 0; ++i) {
            PageRecord copy = *m_filePages.ItemAs<PageRecord>();
            copy.path = row.path.c_str();
            copy.pagesInFile = pages;
            copy.pageIndex = i;
            copy.paperForm = nullptr;
            if (m_allPages.Add(&copy, static_cast<int32_t>(sizeof copy)) != 0) {
                break;
            }
            ++m_allPageTotal;
        }
    }
    return pages;
}

void CFileListModel::CountPages(CItemList& pages, int32_t* counts) {
    const int forms = m_formCount;
    const int n = forms + 3;
    int32_t* groups[3] = {counts, counts + n, counts + 2 * n};
    int32_t* totals[3] = {m_totals.data(), m_totals.data() + n, m_totals.data() + 2 * n};
    pages.Rewind();
    while (pages.Next() == 0) {
        const PageRecord* page = pages.ItemAs<PageRecord>();
        const int f = page->paperForm != nullptr ? page->paperForm->ordinal : -1;
        const int cell = (f >= 0 && f < forms) ? f : CountCellUnmatched(forms);
        const int colour = page->colorCountBeforeReduction > 0 ? 2 : 1;
        for (const int g : {0, colour}) {
            ++groups[g][cell];
            ++groups[g][CountCellTotal(forms)];
        }
    }
    for (int g = 0; g < 3; ++g) {
        int32_t summed = 0;
        for (const int ordinal : m_layout.formOrdinals) {
            if (ordinal >= 0 && ordinal < forms) {
                summed += groups[g][ordinal];
            }
        }
        groups[g][CountCellOther(forms)] = groups[g][CountCellTotal(forms)] - summed;
        for (int c = 0; c < n; ++c) {
            totals[g][c] += groups[g][c];
        }
    }
}

int CFileListModel::BuildRows() {
    const int count = static_cast<int>(m_rows.size());
    int rc = PtrArrayAlloc(count, &m_arrays, &m_allRows);
    if (rc != 0) {
        m_allRows = nullptr;
        return rc;
    }
    for (int i = 0; i < count; ++i) {
        FileRow& row = m_rows[static_cast<size_t>(i)];
        row.position = i;
        row.firstPage.ownerRow = &row;
        row.firstPage.path = row.path.c_str();
        m_allRows->items[i] = &row.firstPage;
    }
    rc = PtrArrayAlloc(count, &m_arrays, &m_shownRows);
    if (rc != 0) {
        m_shownRows = nullptr;
        return rc;
    }
    std::copy(m_allRows->items, m_allRows->items + count, m_shownRows->items);
    m_shownCount = count;
    return 0;
}
