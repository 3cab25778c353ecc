// Everything a thumbnail window decides, without a window: the list shown (copied from the
// caller's records when it is shown, so a list refilled or freed later is never read), the
// grid and scroll position, which thumbnails to make for the rows in view, the memory bound
// on thumbnails, the selection and the messages to the frame. The wx window (thumbnail_wnd)
// only feeds it sizes, clicks and scrolls and paints what it says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/imaging/page_imager.h"
#include "core/util/settings_store.h"
#include "display/thumbs/thumb_db.h"
#include "display/thumbs/thumb_layout.h"
#include "display/thumbs/thumb_selection.h"
#include "display/window_messages.h"
#include "platform/gdi_types.h"

// Thumbnails made stay until they pass the high mark; then those out of view are freed,
// in item order, down to the low mark.
inline constexpr int64_t kThumbMemoryHigh = 50'000'000;
inline constexpr int64_t kThumbMemoryLow = 25'000'000;
// Layout flag of ShowItems that builds the index without laying the window out.
inline constexpr int kThumbNoLayout = 123;
// ShowItems: no list or a count below 1.
inline constexpr int kThumbNoItems = -9;

class CThumbnailModel {
public:
    CThumbnailModel();
    virtual ~CThumbnailModel() = default;
    CThumbnailModel(const CThumbnailModel&) = delete;
    CThumbnailModel& operator=(const CThumbnailModel&) = delete;

    // Where reports go: the frame takes the UM_THUMB_*, UM_CONTEXTMENU and UM_PROGRESS_STEP
    // messages. May be null (nothing is sent).
    void SetFrame(IMessageSink* frame) { m_frame = frame; }
    void SetDevice(DcHandle hdc) { m_hdc = hdc; }
    DcHandle Device() const { return m_hdc; }
    // Height of the caption font's text; the cells follow it.
    void SetTextHeight(int height);
    // Client size without scroll bars, and what each bar takes when shown.
    void SetClientSize(int width, int height, int vbarWidth, int hbarHeight);
    void SetButtonFace(uint32_t colour);

    // Shows `count` items (pages of one file with pageMode 1, else files of a folder). Each
    // item's position is written to its thumbPos. kThumbNoItems for no list or count < 1
    // (the window is reset), -1 when an item has no name (reset), 0 otherwise (also for a
    // page-mode file that does not exist: nothing is shown).
    int ShowItems(const std::string& path, int count, PageRecord* const* items, const ThumbSettings* settings,
                  int pageMode, int layoutFlag);
    void Reset();
    // The count of the owner's list (caption mode 4).
    void SetItemList(int count) { m_listCount = count; }
    void SetListItemCount(int count) { m_listItemCount = count; }
    void MarkListChanged() { m_listChanged = true; }
    void SetDirty() { m_dirty = true; }
    // A list marked changed is shown in its new order (each item found by its thumbPos);
    // a list the index cannot place is shown afresh. Otherwise nothing but the dirty flag.
    // True when the window must be painted again.
    bool ApplyListChange(int count, PageRecord* const* items);
    // With an index: the grid again, the window laid out again, thumbnails kept.
    void Redraw();
    void SetCellSize(int width, int height);
    void ApplySettings(const ThumbSettings& settings);
    void SetColors(uint32_t selection, uint32_t print, uint32_t move);
    void SetSelectMode(int mode);
    void SetItemSelected(int i, bool on);
    void ClearSelection();
    // -1 not laid out, -2 no index, -3 bad item; 0.
    int SelectOnly(int i);
    // Each item's selected flag from the same row of the list (laid out only).
    void SyncSelectionFromList(const std::vector<bool>& rowSelected);
    // The same, for selection mode 1 only: -1 otherwise.
    int SyncSelectionFromFileList(const std::vector<bool>& rowSelected);
    void ScrollToItem(int i);
    // With a vertical bar: one line down (delta < 0) or up, 1; without: 0.
    int ScrollByWheel(int delta);
    void SetPaneId(int id) { m_paneId = id; }
    void SetNotifySelection(bool on) { m_notify = on; }
    void SetCaptionMode(int mode) { m_captionMode = mode; }
    int CaptionMode() const { return m_captionMode; }
    void SetG34BlackIs0(int on) { m_engine.SetG34BlackIs0(on); }
    // Frees the thumbnails the option changes (BlackIsZero or G3/G4 pages) and lays out
    // again when any was freed.
    void ApplyG34BlackIs0(int on);

    // Scrolling: positions are clamped; trackOnly (the thumb is being dragged) leaves
    // missing thumbnails unmade until the scroll ends.
    void ScrollTo(int x, int y, bool trackOnly);
    void ScrollLines(int dx, int dy);
    void ScrollPages(int dx, int dy);

    // Mouse, in client coordinates. A right click fills *menuAt's report to the frame.
    void OnLeftDown(int x, int y, bool shift, bool ctrl);
    void OnLeftUp();
    // True when the move starts a drag (the window posts UM_BEGINDRAG to its parent).
    bool OnMouseMove(int x, int y, bool leftDown);
    void OnRightDown(int screenX, int screenY);

    // Makes the missing thumbnails of the rows in view (unless only tracking) and then
    // bounds the memory. Stops when the frame cancels or the list is replaced meanwhile.
    void MakeVisible(bool trackOnly);

    // State the window paints from.
    bool LaidOut() const { return m_laidOut; }
    const ThumbCellGeometry& Cell() const { return m_cell; }
    const ThumbGrid& Grid() const { return m_grid; }
    int ScrollX() const { return m_scrollX; }
    int ScrollY() const { return m_scrollY; }
    int ItemCount() const;
    ThumbRowRange VisibleRows() const;
    const ThumbDb* Db() const { return m_db.Db(); }
    ThumbDb* Db() { return m_db.Db(); }
    CThumbnailDb& Index() { return m_db; }
    CPageImager& Engine() { return m_engine; }
    bool Selected(int i) const;
    int SelectMode() const { return m_selectMode; }
    int PageMode() const { return m_pageMode; }
    int PaneId() const { return m_paneId; }
    uint32_t Background() const { return m_background; }
    uint32_t CaptionColor() const { return m_captionColor; }
    std::string Caption(int i) const;
    int64_t LoadedBytes() const { return m_loadedBytes; }
    bool Dirty() const { return m_dirty; }
    const ThumbSettings& Settings() const { return m_settings; }
    int ThumbWidth() const { return m_thumbWidth; }
    int ThumbHeight() const { return m_thumbHeight; }
    // Changes whenever the list shown is replaced or reset.
    uint64_t Generation() const { return m_generation; }

    // Makes item i's thumbnail now (it must be waiting); false when the loop must stop.
    bool LoadItemImage(int i);
    // Frees thumbnails outside [keepFirst, keepLast] while the bound is passed.
    void TrimMemory(int keepFirst, int keepLast);

private:
    void Layout();
    void ApplyBackground();
    void FreeAllThumbnails();
    intptr_t Send(int32_t msg, intptr_t wParam, intptr_t lParam);
    void Report(const ThumbReport& r);

    CPageImager m_engine;
    CThumbnailDb m_db;
    IMessageSink* m_frame = nullptr;
    DcHandle m_hdc = nullptr;
    ThumbSettings m_settings;
    int m_thumbWidth = 80;
    int m_thumbHeight = 80;
    int m_textHeight = 12;
    ThumbCellGeometry m_cell;
    ThumbGrid m_grid;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_vbarWidth = 0;
    int m_hbarHeight = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
    uint32_t m_selection = 0xFF0000;  // blue
    uint32_t m_print = 0xFFFFFF;
    uint32_t m_move = 0xFFFFFF;
    uint32_t m_buttonFace = 0xF0F0F0;
    uint32_t m_background = 0xF0F0F0;
    uint32_t m_captionColor = 0;
    int m_selectMode = kThumbSelectNone;
    int m_captionMode = 0;
    int m_paneId = 0;
    bool m_notify = false;
    int m_pageMode = 0;
    bool m_laidOut = false;
    bool m_listChanged = false;
    bool m_dirty = false;
    int m_listCount = 0;
    int m_listItemCount = 0;
    int m_shownCount = 0;
    ThumbClickState m_click;
    int64_t m_loadedBytes = 0;
    uint64_t m_generation = 0;
    bool m_making = false;
};
