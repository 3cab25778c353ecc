// Per-form page counts over a set of files.
#include "core/forms/form_table.h"
#include "core/tiff/page_record.h"
#include "core/util/chunk_list.h"
#include "core/util/item_list.h"

namespace {
// Counter rows hold three groups (all pages, monochrome, colour) of forms + 3 cells; plain
// counting fills the first group only.
constexpr int32_t kSumGroups = 3;
}  // namespace

// Empty totals are the sign that no summary is running, which SumAddPages tests. The option flags
// stay as they were.
void CFormTable::SumReset() {
    m_sumRows.clear();
    m_sumForms.clear();
    m_sumTotals.clear();
    m_sumF = 0;
}

int32_t CFormTable::SumInit(const char* path, int32_t onlySummed, int32_t caption, int32_t mode,
                            int32_t folderColumn) {
    SumReset();
    LoadForms(path);
    m_onlySummed = onlySummed;
    m_sumCaption = caption;
    m_sumMode = mode;
    m_sumFolderColumn = folderColumn;
    // Has to come after LoadForms, which itself calls SumReset and would put the count back to 0.
    // With 30 forms the totals get (30 + 3) x 3 = 99 cells.
    m_sumF = GetFormCount();
    m_sumTotals.assign(static_cast<size_t>(m_sumF + 3) * kSumGroups, 0);
    return CollectSumForms();
}

// A column is a position in this filtered list, not a form ordinal: if the middle one of forms 0,
// 1 and 2 has nCheck 0, column 1 is ordinal 2. GetSumColumnForm translates back.
int32_t CFormTable::CollectSumForms() {
    m_sumForms.clear();
    for (const PaperForm& form : m_forms) {
        if (form.nCheck > 0 && (m_onlySummed == 0 || form.nSum > 0)) {
            m_sumForms.push_back(form);
        }
    }
    return 0;
}

int32_t CFormTable::SumAddPages(const char* name, const std::vector<PageRecord*>& pages,
                                const TifFileStamp* stamp) {
    if (m_sumTotals.empty()) {
        return kBufcErrNotInit;  // no SumInit yet: the counters would stand for no forms
    }
    const auto count = static_cast<int32_t>(pages.size());
    SumRow row;
    row.path = (name != nullptr) ? name : "";
    row.pages = count;
    // Same length as the totals, so one index serves both.
    row.cells.assign(m_sumTotals.size(), 0);
    if (stamp != nullptr) {
        row.stamped = true;
        row.stamp = *stamp;
    }
    const auto f = static_cast<size_t>(m_sumF);
    int32_t onForms = 0;
    for (PageRecord* page : pages) {
        // MatchForm leaves the paper form untouched when the page has no size in mm, so a form
        // from an earlier match would be counted here.
        page->paperForm = nullptr;
        page->formMatched = 0;
        MatchForm(page, nullptr);
        const PaperForm* form = page->paperForm;
        // An ordinal equal to m_sumF would land in the "else" cell.
        if (form == nullptr || form->ordinal < 0 || form->ordinal >= m_sumF) {
            continue;
        }
        // The page keeps the first form it matched and counts as "else", even if a later summed
        // form would fit it too.
        if (m_onlySummed != 0 && (form->nCheck <= 0 || form->nSum <= 0)) {
            continue;
        }
        ++row.cells[static_cast<size_t>(form->ordinal)];
        ++m_sumTotals[static_cast<size_t>(form->ordinal)];
        ++onForms;
    }
    // With 30 forms and 5 pages, 3 of them counted on forms, cell 30 gets 2 and cell 32 gets 5.
    row.cells[f] = count - onForms;
    m_sumTotals[f] += count - onForms;
    row.cells[f + 2] = count;
    m_sumTotals[f + 2] += count;
    m_sumRows.push_back(std::move(row));
    return 0;
}

// Null pages still add a row, with 0 pages.
int32_t CFormTable::SumAddFile(const char* name, PageRecord* pages, int32_t count) {
    std::vector<PageRecord*> items;
    for (int32_t i = 0; pages != nullptr && i < count; ++i) {
        items.push_back(&pages[i]);
    }
    return SumAddPages(name, items, nullptr);
}

int32_t CFormTable::SumAddFile(const char* name, CItemList* pages) {
    return SumAddFile(name, pages, nullptr);
}

int32_t CFormTable::SumAddFile(const char* name, CItemList* pages, const TifFileStamp* stamp) {
    std::vector<PageRecord*> items;
    if (pages != nullptr) {
        pages->Rewind();
        while (pages->Next() == 0) {
            items.push_back(pages->ItemAs<PageRecord>());
        }
    }
    return SumAddPages(name, items, stamp);
}

// The pointer goes into m_sumRows: adding another file may move the rows, and a reset drops them.
const CFormTable::SumRow* CFormTable::GetSumRow(int32_t file) const {
    if (file < 0 || file >= GetSumFileCount()) {
        return nullptr;
    }
    return &m_sumRows[static_cast<size_t>(file)];
}

// The text belongs to the loaded forms, so it must not be used after the next LoadForms.
int32_t CFormTable::GetSumColumnName(int32_t column, const char** name) const {
    if (column < 0 || column >= GetSumColumnCount()) {
        return kBufcErrEnd;
    }
    if (name != nullptr) {
        *name = m_sumForms[static_cast<size_t>(column)].name;
    }
    return 0;
}

int32_t CFormTable::GetSumColumnForm(int32_t column) const {
    if (column < 0 || column >= GetSumColumnCount()) {
        return kBufcErrEnd;
    }
    return m_sumForms[static_cast<size_t>(column)].ordinal;
}

int32_t CFormTable::GetSumSheets(int32_t file, int32_t column) const {
    const SumRow* row = GetSumRow(file);
    if (row == nullptr) {
        return kBufcErrEnd;
    }
    // A missing column comes back as a negative code, which the range test turns into 0 sheets.
    const int32_t ordinal = GetSumColumnForm(column);
    if (ordinal < 0 || ordinal >= m_sumF) {
        return 0;
    }
    return row->cells[static_cast<size_t>(ordinal)];
}

int32_t CFormTable::GetSumTotal(int32_t column) const {
    const int32_t ordinal = GetSumColumnForm(column);
    if (ordinal < 0 || ordinal >= m_sumF || m_sumTotals.empty()) {
        return 0;
    }
    return m_sumTotals[static_cast<size_t>(ordinal)];
}

int32_t CFormTable::GetSumElseFile(int32_t file) const {
    const SumRow* row = GetSumRow(file);
    if (row == nullptr) {
        return kBufcErrEnd;
    }
    return row->cells[static_cast<size_t>(m_sumF)];
}

// Before SumInit m_sumF is 0 and the totals are empty, so even index 0 would be out of range.
int32_t CFormTable::GetSumElseTotal() const {
    if (m_sumTotals.empty()) {
        return 0;
    }
    return m_sumTotals[static_cast<size_t>(m_sumF)];
}
