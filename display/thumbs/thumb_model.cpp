#include "display/thumbs/thumb_model.h"

#include <algorithm>

#include "core/imaging/dib.h"
#include "core/util/file_types.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/text.h"

CThumbnailModel::CThumbnailModel() {
    m_db.SetEngine(&m_engine);
    m_hdc = GdiScreenDevice();
    m_cell = ThumbCellFor(m_thumbWidth, m_thumbHeight, m_textHeight);
    ApplyBackground();
}

void CThumbnailModel::SetTextHeight(int height) {
    m_textHeight = std::max(1, height);
    m_cell = ThumbCellFor(m_thumbWidth, m_thumbHeight, m_textHeight);
}

void CThumbnailModel::SetClientSize(int width, int height, int vbarWidth, int hbarHeight) {
    m_clientWidth = std::max(0, width);
    m_clientHeight = std::max(0, height);
    m_vbarWidth = std::max(0, vbarWidth);
    m_hbarHeight = std::max(0, hbarHeight);
}

void CThumbnailModel::SetButtonFace(uint32_t colour) {
    m_buttonFace = colour;
    ApplyBackground();
}

int CThumbnailModel::ItemCount() const {
    const ThumbDb* db = m_db.Db();
    return db != nullptr ? db->EntryCount() : 0;
}

bool CThumbnailModel::Selected(int i) const {
    const ThumbDb* db = m_db.Db();
    return db != nullptr && i >= 0 && i < db->EntryCount() && db->entries[size_t(i)].selected != 0;
}

intptr_t CThumbnailModel::Send(int32_t msg, intptr_t wParam, intptr_t lParam) {
    return m_frame != nullptr ? m_frame->SendMessage(msg, wParam, lParam) : 0;
}

void CThumbnailModel::Report(const ThumbReport& r) {
    if (r.msg != 0) Send(r.msg, r.item, reinterpret_cast<intptr_t>(m_db.Db()));
}

void CThumbnailModel::Reset() {
    ++m_generation;
    m_db.CloseDb();
    m_laidOut = false;
    m_listChanged = false;
    m_loadedBytes = 0;
    m_shownCount = 0;
    m_scrollX = 0;
    m_scrollY = 0;
    m_grid = ThumbGrid{};
    m_click = ThumbClickState{};
}

int CThumbnailModel::ShowItems(const std::string& path, int count, PageRecord* const* items,
                               const ThumbSettings* settings, int pageMode, int layoutFlag) {
    Reset();
    if (count < 1 || items == nullptr) return kThumbNoItems;
    // Every page stands for the one file: a file gone since it was listed shows nothing.
    if (pageMode == 1 && (!PathExists(path) || PathIsFolder(path))) return 0;
    if (settings != nullptr) {
        m_settings = *settings;
        m_thumbWidth = settings->nXdots;
        m_thumbHeight = settings->nYdots;
    }
    m_db.OpenFolderDb(path, nullptr);
    m_db.Db()->pageMode = pageMode;
    m_pageMode = pageMode;
    SetCellSize(m_thumbWidth, m_thumbHeight);
    if (settings != nullptr) SetColors(settings->crSel, settings->crPrt, settings->crMove);
    for (int i = 0; i < count; ++i) {
        PageRecord* item = items[i];
        const char* name = item != nullptr ? item->path : nullptr;
        if (name == nullptr || *name == '\0') {
            Reset();
            return -1;
        }
        item->thumbPos = i;
        const int rc = m_db.CompareItem(*item, i, name);
        if (rc != 0) {
            Reset();
            return rc == -2 ? -1 : rc;
        }
    }
    m_shownCount = count;
    m_listCount = count;
    if (m_db.BuildIndex(count) != 0) {
        Reset();
        return kThumbDbNoMemory;
    }
    if (layoutFlag == kThumbNoLayout) return 0;
    // The first layout of a list shows pages turned as the user turned them.
    for (int i = 0; i < count; ++i) {
        const ThumbRecord* rec = m_db.Record(i);
        m_db.SetItemRotation(i, rec != nullptr ? rec->item.rotation : 0);
    }
    Layout();
    return 0;
}

bool CThumbnailModel::ApplyListChange(int count, PageRecord* const* items) {
    if (!m_listChanged) {
        const bool repaint = m_dirty;
        m_dirty = false;
        return repaint;
    }
    m_listChanged = false;
    m_dirty = false;
    if (m_db.Db() == nullptr) return true;
    ++m_generation;
    const int rc = m_db.BuildIndexForList(count, items);
    if (rc != 0) {
        // A list the index was not made from: show it as a new list.
        const ThumbDb* db = m_db.Db();
        const std::string path = db->folder;
        const int pageMode = db->pageMode;
        const ThumbSettings settings = m_settings;
        ShowItems(path, count, items, &settings, pageMode, 0);
        return true;
    }
    m_click = ThumbClickState{};
    Layout();
    return true;
}

void CThumbnailModel::Redraw() {
    if (m_db.Db() == nullptr) return;
    Layout();
}

void CThumbnailModel::Layout() {
    ThumbGridInput in;
    in.clientWidth = m_clientWidth;
    in.clientHeight = m_clientHeight;
    in.vbarWidth = m_vbarWidth;
    in.hbarHeight = m_hbarHeight;
    in.count = ItemCount();
    in.pitchX = m_cell.pitchX;
    in.pitchY = m_cell.pitchY;
    m_grid = ComputeThumbGrid(in);
    const int viewW = m_clientWidth - (m_grid.HasVertical() ? m_vbarWidth : 0);
    const int viewH = m_clientHeight - (m_grid.HasHorizontal() ? m_hbarHeight : 0);
    m_scrollX = ClampThumbScroll(m_scrollX, m_grid.gridWidth, viewW);
    m_scrollY = ClampThumbScroll(m_scrollY, m_grid.totalHeight, viewH);
    m_laidOut = true;
    MakeVisible(false);
}

ThumbRowRange CThumbnailModel::VisibleRows() const {
    const int viewH = m_clientHeight - (m_grid.HasHorizontal() ? m_hbarHeight : 0);
    return VisibleThumbRows(m_grid, m_cell, ItemCount(), viewH, m_scrollY);
}

void CThumbnailModel::MakeVisible(bool trackOnly) {
    if (m_making) return;
    m_making = true;
    // The frame's answer to a progress report may replace or reset the list; the records of
    // the old one are gone then, and the rows in view are those of the new one.
    uint64_t generation;
    do {
        generation = m_generation;
        if (!m_laidOut || m_db.Db() == nullptr) break;
        const ThumbRowRange rows = VisibleRows();
        bool stopped = false;
        for (int i = rows.firstItem; i <= rows.lastItem && !trackOnly && !stopped; ++i) {
            if (m_db.GetItemState(i) == kThumbToMake) stopped = !LoadItemImage(i);
        }
        if (m_generation == generation) TrimMemory(rows.firstItem, rows.lastItem);
    } while (m_generation != generation);
    m_making = false;
}

bool CThumbnailModel::LoadItemImage(int i) {
    ThumbRecord* rec = m_db.Record(i);
    if (rec == nullptr || rec->state != kThumbToMake) return true;
    if (rec->readCode < 0) {
        rec->state = rec->readCode;
        return true;
    }
    const PageRecord& item = rec->item;
    PageRecord w;
    w.width = item.width;
    w.height = item.height;
    w.bitsPerPixel = item.bitsPerPixel;
    w.pageNumber = item.pageNumber;
    w.path = rec->name.c_str();
    w.compression = item.compression;
    w.fileType = FileTypeFromPath(w.path);
    w.pageIndex = item.pageIndex;
    w.pagesInFile = item.pagesInFile;
    w.photometric = item.photometric;
    w.resUnit = item.resUnit;
    w.xRes = item.xRes;
    w.yRes = item.yRes;
    // The frame reads a path: it gets a copy of its own, since what it does may replace the
    // list (and free the record) before it returns.
    const std::string path = rec->name;
    const uint64_t generation = m_generation;
    const intptr_t answer = Send(UM_PROGRESS_STEP, i + 1, reinterpret_cast<intptr_t>(path.c_str()));
    if (m_generation != generation) return false;
    if (answer == kProgressStepCancel) return false;
    const int rc = m_db.MakeThumbnail(m_hdc, i, &w);
    rec = m_db.Record(i);
    if (rec == nullptr) return false;
    if (rc == 0 && rec->bitmap)
        m_loadedBytes += ThumbBitmapBytes(rec->bitmap.get());
    else if (rec->state == kThumbToMake)
        rec->state = rc != 0 ? rc : kThumbNoSlot;
    return true;
}

void CThumbnailModel::TrimMemory(int keepFirst, int keepLast) {
    if (m_loadedBytes <= kThumbMemoryHigh) return;
    const int n = ItemCount();
    for (int i = 0; i < n && m_loadedBytes > kThumbMemoryLow; ++i) {
        if (i >= keepFirst && i <= keepLast) continue;
        m_loadedBytes -= m_db.FreeThumbnail(i);
    }
    m_loadedBytes = std::max<int64_t>(0, m_loadedBytes);
}

void CThumbnailModel::FreeAllThumbnails() {
    const int n = ItemCount();
    for (int i = 0; i < n; ++i) m_db.FreeThumbnail(i);
    m_loadedBytes = 0;
}

void CThumbnailModel::SetCellSize(int width, int height) {
    m_thumbWidth = std::max(1, width);
    m_thumbHeight = std::max(1, height);
    m_db.SetThumbSize(m_thumbWidth, m_thumbHeight);
    m_cell = ThumbCellFor(m_thumbWidth, m_thumbHeight, m_textHeight);
}

void CThumbnailModel::ApplySettings(const ThumbSettings& settings) {
    const bool resized = settings.nXdots != m_thumbWidth || settings.nYdots != m_thumbHeight;
    m_settings = settings;
    if (resized) {
        FreeAllThumbnails();
        // The blank thumbnail has the box's size too.
        if (ThumbDb* db = m_db.Db()) {
            if (db->blank) DibFree(db->blank.get());
            db->blank.reset();
        }
    }
    SetColors(settings.crSel, settings.crPrt, settings.crMove);
    SetCellSize(settings.nXdots, settings.nYdots);
    Redraw();
}

void CThumbnailModel::SetColors(uint32_t selection, uint32_t print, uint32_t move) {
    m_selection = selection;
    m_print = print;
    m_move = move;
    ApplyBackground();
}

void CThumbnailModel::SetSelectMode(int mode) {
    m_selectMode = mode;
    ApplyBackground();
}

void CThumbnailModel::ApplyBackground() {
    m_background = ThumbBackground(m_selectMode, m_selection, m_print, m_move, m_buttonFace);
    m_captionColor = ThumbCaptionColor(m_background);
}

void CThumbnailModel::SetItemSelected(int i, bool on) {
    ThumbDb* db = m_db.Db();
    if (db != nullptr && i >= 0 && i < db->EntryCount()) db->entries[size_t(i)].selected = on ? 1 : 0;
}

void CThumbnailModel::ClearSelection() {
    if (ThumbDb* db = m_db.Db())
        for (auto& e : db->entries) e.selected = 0;
}

int CThumbnailModel::SelectOnly(int i) {
    if (!m_laidOut) return -1;
    ThumbDb* db = m_db.Db();
    if (db == nullptr) return -2;
    if (i < 0 || i >= db->EntryCount()) return -3;
    for (int k = 0; k < db->EntryCount(); ++k) db->entries[size_t(k)].selected = k == i ? 1 : 0;
    return 0;
}

void CThumbnailModel::SyncSelectionFromList(const std::vector<bool>& rowSelected) {
    ThumbDb* db = m_db.Db();
    if (!m_laidOut || db == nullptr) return;
    for (int i = 0; i < db->EntryCount(); ++i)
        db->entries[size_t(i)].selected = size_t(i) < rowSelected.size() && rowSelected[size_t(i)] ? 1 : 0;
}

int CThumbnailModel::SyncSelectionFromFileList(const std::vector<bool>& rowSelected) {
    if (m_selectMode != kThumbSelectMultiple) return -1;
    SyncSelectionFromList(rowSelected);
    return 0;
}

void CThumbnailModel::ScrollToItem(int i) {
    if (!m_laidOut) return;
    const int viewH = m_clientHeight - (m_grid.HasHorizontal() ? m_hbarHeight : 0);
    const int y = ThumbScrollToItem(m_grid, m_cell, i, viewH, m_scrollY);
    if (y != m_scrollY) ScrollTo(m_scrollX, y, false);
}

int CThumbnailModel::ScrollByWheel(int delta) {
    if (!m_laidOut || !m_grid.HasVertical()) return 0;
    ScrollLines(0, delta < 0 ? 1 : -1);
    return 1;
}

void CThumbnailModel::ScrollTo(int x, int y, bool trackOnly) {
    const int viewW = m_clientWidth - (m_grid.HasVertical() ? m_vbarWidth : 0);
    const int viewH = m_clientHeight - (m_grid.HasHorizontal() ? m_hbarHeight : 0);
    m_scrollX = ClampThumbScroll(x, m_grid.gridWidth, viewW);
    m_scrollY = ClampThumbScroll(y, m_grid.totalHeight, viewH);
    MakeVisible(trackOnly);
}

void CThumbnailModel::ScrollLines(int dx, int dy) {
    ScrollTo(m_scrollX + dx * m_cell.pitchX, m_scrollY + dy * m_cell.pitchY, false);
}

void CThumbnailModel::ScrollPages(int dx, int dy) {
    const int viewW = m_clientWidth - (m_grid.HasVertical() ? m_vbarWidth : 0);
    const int viewH = m_clientHeight - (m_grid.HasHorizontal() ? m_hbarHeight : 0);
    ScrollTo(m_scrollX + dx * viewW, m_scrollY + dy * viewH, false);
}

void CThumbnailModel::ApplyG34BlackIs0(int on) {
    m_engine.SetG34BlackIs0(on);
    bool freed = false;
    const int n = ItemCount();
    for (int i = 0; i < n; ++i) {
        const ThumbRecord* rec = m_db.Record(i);
        if (rec == nullptr || !rec->bitmap) continue;
        const PageRecord& item = rec->item;
        if (item.photometric == 1 || item.compression == 3 || item.compression == 4) {
            m_loadedBytes -= m_db.FreeThumbnail(i);
            freed = true;
        }
    }
    if (freed) Redraw();
}

void CThumbnailModel::OnLeftDown(int x, int y, bool shift, bool ctrl) {
    ThumbDb* db = m_db.Db();
    if (db == nullptr) return;
    const int item = m_laidOut ? ThumbItemAt(m_grid, m_cell, ItemCount(), x, y, m_scrollX, m_scrollY) : -1;
    Report(ThumbLeftDown(m_click, db->entries, m_selectMode, m_notify, item, shift, ctrl, x, y));
}

void CThumbnailModel::OnLeftUp() {
    ThumbDb* db = m_db.Db();
    if (db == nullptr) return;
    Report(ThumbLeftUp(m_click, db->entries, m_selectMode, m_notify));
}

bool CThumbnailModel::OnMouseMove(int x, int y, bool leftDown) {
    const ThumbDb* db = m_db.Db();
    if (!leftDown || db == nullptr || !m_laidOut) return false;
    const int item = ThumbItemAt(m_grid, m_cell, ItemCount(), x, y, m_scrollX, m_scrollY);
    return ThumbStartsDrag(m_click, db->entries, m_selectMode, item, x, y);
}

void CThumbnailModel::OnRightDown(int screenX, int screenY) {
    if (!m_laidOut) return;
    ScreenPoint at{screenX, screenY};
    Send(UM_CONTEXTMENU, m_paneId, reinterpret_cast<intptr_t>(&at));
}

std::string CThumbnailModel::Caption(int i) const {
    const ThumbDb* db = m_db.Db();
    if (db == nullptr || i < 0 || i >= db->EntryCount() || db->entries[size_t(i)].record == nullptr)
        return std::string();
    const ThumbRecord& rec = *db->entries[size_t(i)].record;
    ThumbCaptionInput in;
    in.mode = m_captionMode;
    in.path = rec.name;
    in.pageNumber = rec.pageNumber;
    in.position = i;
    in.listCount = m_listCount;
    in.shownCount = m_shownCount;
    return DisplayName(FormatThumbCaption(in));
}
