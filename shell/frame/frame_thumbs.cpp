// The frame's side of the thumbnails: the registry of the four thumbnail windows, the pane
// commands that show them, what their clicks do to the lists and what a list's new row does
// to them, and the thumbnail settings command.
#include "shell/frame/main_frame.h"

#include "display/dialogs/thumb_settings_dlg.h"
#include "display/page/page_show_wnd.h"
#include "display/thumbs/thumbnail_wnd.h"
#include "display/window_messages.h"
#include "shell/command_ids.h"
#include "shell/frame/command_rules.h"
#include "shell/frame/view_command_rules.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/views/thumb_sync_rules.h"

#include <wx/menu.h>

namespace {

// Keeps the four thumbnail windows and the file and page lists in step, in both directions. What a
// thumbnail window reports comes through ThumbnailRelay to the OnThumb handlers, which set the
// current row (m_pageRow or m_fileRow), change the matching list and, after a click, the image
// window. A list's new row goes the other way through SyncThumbnails, which picks the one window
// to change from the two view modes. The flags m_rowGuard and m_selectGuard are raised while
// thumbnails change a list, so that the list's own reports do not come back to the thumbnails. The
// view setters store the new mode before they tell the views.
struct LeftCommand {
    int id;
    int mode;
    const char* text;
};
constexpr LeftCommand kLeftCommands[] = {
    {ID_LEFT_FOLDERS, DISPLAY_FOLDERS, "ﾌｫﾙﾀﾞ(&F)"},
    {ID_LEFT_FILETHUMBS, DISPLAY_FILETHUMBS, "ﾌｧｲﾙ縮小(&I)"},
    {ID_LEFT_PAGETHUMBS, DISPLAY_PAGETHUMBS, "ﾍﾟｰｼﾞ縮小(&P)"},
};

// Searches the same table that BindThumbnailCommands binds from, so a new row there is served by
// both.
int LeftModeOfCommand(int id) {
    for (const LeftCommand& c : kLeftCommands) {
        if (c.id == id) {
            return c.mode;
        }
    }
    // An id that is not in the table gives 0 instead of an error.
    return 0;
}

// The hint offset of a left-pane mode (from HINT_LEFT_FOLDERS and HINT_LEFT_SWITCH).
int LeftHintOffset(int mode) {
    switch (mode) {
        case DISPLAY_FOLDERS:
            return kLeftHintTree;
        case DISPLAY_FILETHUMBS:
            return kLeftHintFileThumbs;
        case DISPLAY_PAGETHUMBS:
            return kLeftHintPageThumbs;
        // SetLeftView refuses the mode on this -1, before it has changed anything.
        default:
            return -1;
    }
}

// Exactly `row` selected and current, without taking the focus from the thumbnails.
void SelectOnlyRow(wxListCtrl* list, int row) {
    // The search goes on from i itself, so clearing that row does not lose the place.
    for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        // The wanted row is not cleared and set again, which would report it deselected for a
        // moment.
        if (i != row) {
            list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        }
    }
    // With a row out of range, such as -1 or one past the last, the loop above has still run and
    // the list ends with nothing selected.
    if (row >= 0 && row < list->GetItemCount()) {
        const long both = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
        list->SetItemState(row, both, both);
        list->EnsureVisible(row);
    }
}

// A flag set for the lifetime of the object.
class FlagScope {
public:
    // The old value is kept so that scopes on one flag can nest: an inner scope puts back true,
    // and the flag falls only when the outer one ends.
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    // Held by reference, so the flag must outlive the scope.
    bool& m_flag;
    bool m_old;
};

}  // namespace

// The thumbnail windows' messages, carried out by the frame's handlers.
class CMainFrame::ThumbnailRelay : public IMessageSink {
public:
    explicit ThumbnailRelay(CMainFrame& frame) : m_frame(frame) {}

    // The message decides what lParam points to: a ThumbDb for click, select and check, a
    // ScreenPoint for the context menu, a path for a progress step. wParam is passed on as an int
    // in each of these. Unknown messages answer 0.
    intptr_t SendMessage(int32_t msg, intptr_t wParam, intptr_t lParam) override {
        const int item = static_cast<int>(wParam);
        // Cast before the message is known, so it may be used only in the three cases whose lParam
        // is a ThumbDb.
        const auto* db = reinterpret_cast<const ThumbDb*>(lParam);
        switch (msg) {
            case UM_THUMB_CLICK:
                m_frame.OnThumbClick(item, db);
                return 0;
            case UM_THUMB_SELECT:
                m_frame.OnThumbSelect(item, db);
                return 0;
            case UM_THUMB_CHECK:
                m_frame.OnThumbCheck(item, db);
                return 0;
            case UM_CONTEXTMENU:
                if (lParam != 0) {
                    m_frame.OnThumbContextMenu(item, *reinterpret_cast<const ScreenPoint*>(lParam));
                }
                return 0;
            // The only message whose answer matters: kProgressStepCancel goes back when
            // OnProgressStep returns true, otherwise 0. A null path and a frame without a file
            // list are both passed on as empty text.
            case UM_PROGRESS_STEP: {
                const char* path = reinterpret_cast<const char*>(lParam);
                const std::string folder =
                    m_frame.m_fileList != nullptr ? m_frame.m_fileList->Model().FolderPath() : "";
                return m_frame.OnProgressStep(item, path != nullptr ? path : "", folder) ? kProgressStepCancel
                                                                                         : 0;
            }
            default:
                return 0;
        }
    }

private:
    CMainFrame& m_frame;
};

// The relay is made on the first call and kept, so later calls return the same object. It holds a
// reference to the frame.
IMessageSink& CMainFrame::ThumbnailEvents() {
    if (!m_thumbRelay) {
        m_thumbRelay = std::make_unique<ThumbnailRelay>(*this);
    }
    return *m_thumbRelay;
}

// Either window may be null and is then skipped here and by the loops over the four windows. The
// right panes select by dragging, unlike the left ones, which take a single item.
void CMainFrame::SetRightThumbViews(CThumbnailWnd* pageThumbs, CThumbnailWnd* fileThumbs) {
    m_rightPageThumbs = pageThumbs;
    m_rightFileThumbs = fileThumbs;
    for (CThumbnailWnd* w : {pageThumbs, fileThumbs}) {
        if (w != nullptr) {
            w->Model().SetSelectMode(kThumbSelectDrag);
            w->Refresh(false);
        }
    }
}

void CMainFrame::SetLeftThumbViews(CThumbnailWnd* pageThumbs, CThumbnailWnd* fileThumbs) {
    m_leftPageThumbs = pageThumbs;
    m_leftFileThumbs = fileThumbs;
    for (CThumbnailWnd* w : {pageThumbs, fileThumbs}) {
        if (w != nullptr) {
            w->Model().SetSelectMode(kThumbSelectSingle);
            w->Refresh(false);
        }
    }
}

// The values are given by position, so their order must follow the fields of ModeBlock. A missing
// page list gives a null model.
CMainFrame::ModeBlock CMainFrame::GetModeBlock() const {
    return ModeBlock{m_leftMode,        m_rightMode,
                     m_fileList,        m_pageList != nullptr ? &m_pageList->Model() : nullptr,
                     m_rightFileThumbs, m_rightPageThumbs};
}

// Finds the window by the address of its ThumbDb, not by its contents, so a copy of a db finds
// nothing.
CThumbnailWnd* CMainFrame::ThumbWindowOf(const ThumbDb* db) const {
    // Without this test a null db would match a window whose model has no db.
    if (db == nullptr) {
        return nullptr;
    }
    for (CThumbnailWnd* w : {m_rightFileThumbs, m_rightPageThumbs, m_leftFileThumbs, m_leftPageThumbs}) {
        if (w != nullptr && w->Model().Db() == db) {
            return w;
        }
    }
    return nullptr;
}

// The casts give both branches one type. A list that is not set comes back as null, which callers
// have to test.
wxListCtrl* CMainFrame::ListOf(bool pages) const {
    return pages ? static_cast<wxListCtrl*>(m_pageList) : static_cast<wxListCtrl*>(m_fileList);
}

// Makes one flag for each list row: four rows with 1 and 3 selected give false, true, false, true.
// No list gives an empty vector.
std::vector<bool> CMainFrame::ListSelection(bool pages) const {
    std::vector<bool> rows;
    const wxListCtrl* list = ListOf(pages);
    if (list == nullptr) {
        return rows;
    }
    rows.assign(static_cast<size_t>(list->GetItemCount()), false);
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        if (row < static_cast<long>(rows.size())) {
            rows[static_cast<size_t>(row)] = true;
        }
    }
    return rows;
}

// Makes the list's selection equal to the entries' flags, row by row. Rows beyond the entries are
// deselected: with five rows and three entries, rows 3 and 4 end up off.
void CMainFrame::CopyThumbSelectionToList(bool pages, const ThumbDb& db) {
    wxListCtrl* list = ListOf(pages);
    if (list == nullptr) {
        return;
    }
    // Changing row states makes the list report them, and SyncThumbnails ignores reports while
    // this flag is set.
    FlagScope guard(m_rowGuard);
    const int rows = list->GetItemCount();
    for (int i = 0; i < rows; ++i) {
        const bool on = i < db.EntryCount() && db.entries[static_cast<size_t>(i)].selected != 0;
        const bool now = (list->GetItemState(i, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) != 0;
        // Rows that are already right are left alone, so the list reports real changes only.
        if (on != now) {
            list->SetItemState(i, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
    }
}

CThumbnailWnd* CMainFrame::ThumbWindowOfPane(ThumbPane pane) const {
    switch (pane) {
        case ThumbPane::RightFile:
            return m_rightFileThumbs;
        case ThumbPane::RightPage:
            return m_rightPageThumbs;
        case ThumbPane::LeftFile:
            return m_leftFileThumbs;
        case ThumbPane::LeftPage:
            return m_leftPageThumbs;
        case ThumbPane::None:
            break;
    }
    return nullptr;
}

void CMainFrame::SyncThumbnails(int row) {
    // Set while a thumbnail handler is changing the list. The thumbnails already show that state,
    // and the handler stores the current row itself.
    if (m_selectGuard || m_rowGuard) {
        return;
    }
    // At most one window follows the list. With no pane for the two modes, the current row is not
    // stored either.
    const ListToThumbs rule = ListToThumbsRule(m_leftMode, m_rightMode);
    if (rule.pane == ThumbPane::None) {
        return;
    }
    (rule.pageRow ? m_pageRow : m_fileRow) = row;
    CThumbnailWnd* w = ThumbWindowOfPane(rule.pane);
    // The row has been stored by now, so it holds even when the pane has no window.
    if (w == nullptr) {
        return;
    }
    // A negative row means that the list has no current row, so the thumbnails lose their
    // selection as well.
    if (row < 0) {
        w->Model().ClearSelection();
        w->Refresh(false);
        return;
    }
    if (rule.scrollToRow) {
        w->ScrollToItem(row);
    }
    // Either the one row is selected, or the list's whole selection is read again, so that several
    // selected rows show as several thumbnails.
    if (rule.selectOnlyRow) {
        w->Model().SelectOnly(row);
    } else {
        w->Model().SyncSelectionFromList(ListSelection(rule.pageRow));
    }
    w->Refresh(false);
}

// Order matters here: the current row is stored, the list follows under the guard, the row is
// stored again, and only then is the image changed. Returns -1 without a db, otherwise 0.
int CMainFrame::OnThumbClick(int item, const ThumbDb* db) {
    if (db == nullptr) {
        return -1;
    }
    // The db tells which kind of window was clicked, and so which of the two current rows the
    // reference below stands for.
    const bool pageWindow = db->pageMode != 0;
    int& current = pageWindow ? m_pageRow : m_fileRow;
    current = item;
    const ThumbList list = ThumbClickList(m_leftMode, pageWindow);
    if (list != ThumbList::None) {
        const bool pages = list == ThumbList::Page;
        // The rule may name the list of the other kind. The row selected there is then that list's
        // own stored row, not the clicked item.
        const int row = pages ? m_pageRow : m_fileRow;
        FlagScope guard(m_rowGuard);
        if (wxListCtrl* rows = ListOf(pages); rows != nullptr) {
            SelectOnlyRow(rows, row);
        }
    }
    // A list that reported its rows deselected on the way has cleared the current rows.
    current = item;
    if (m_leftMode == DISPLAY_PAGETHUMBS && m_leftPageThumbs != nullptr) {
        m_leftPageThumbs->Refresh(false);
    } else if (m_leftMode == DISPLAY_FILETHUMBS && m_leftFileThumbs != nullptr) {
        m_leftFileThumbs->Refresh(false);
        // Paints at once, so the file thumbnails show the new state before ShowClickedItem changes
        // the image.
        m_leftFileThumbs->Update();
    }
    ShowClickedItem(item);
    return 0;
}

// Picks the image window from both view modes. Modes without an image window leave everything as
// it is.
void CMainFrame::ShowClickedItem(int item) {
    const int mode = ThumbClickImageMode(m_leftMode, m_rightMode);
    CPageShowWnd* wnd = nullptr;
    if (mode == DISPLAY_WHOLEPAGE) {
        wnd = m_wholePageWnd;
    } else if (mode == DISPLAY_WHOLEFILE) {
        wnd = m_wholeFileWnd;
    }
    // A page that cannot be selected is neither stored for the file nor shown in the status bar.
    if (wnd == nullptr || wnd->SelectPage(item) != 0) {
        return;
    }
    if (mode == DISPLAY_WHOLEPAGE) {
        StoreCurrentPage();  // the file opens again at the page chosen here
    }
    // Selecting the page already shown loads nothing and so reports nothing.
    UpdateStatus(m_rightMode, item);
}

int CMainFrame::OnThumbSelect(int item, const ThumbDb* db) {
    if (db == nullptr || db->EntryCount() == 0) {
        return -1;
    }
    const bool pages = db->pageMode != 0;
    (pages ? m_pageRow : m_fileRow) = item;
    // Held to the end of the handler, while m_rowGuard covers only the list changes.
    // SyncThumbnails stops on either of them.
    FlagScope selecting(m_selectGuard);
    CopyThumbSelectionToList(pages, *db);
    if (wxListCtrl* list = ListOf(pages); list != nullptr) {
        FlagScope guard(m_rowGuard);
        // Copying the flags moves no focus, so the item itself is made the focused row here.
        if (item >= 0 && item < list->GetItemCount()) {
            const long both = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
            list->SetItemState(item, both, both);
        }
        list->Refresh(false);
    }
    (pages ? m_pageRow : m_fileRow) = item;
    CThumbnailWnd* right = pages ? m_rightPageThumbs : m_rightFileThumbs;
    if (right != nullptr) {
        right->Refresh(false);
    }
    return 0;
}

// Unlike OnThumbSelect, this asks ThumbClickList which list follows, and with none it returns 0
// without touching anything.
int CMainFrame::OnThumbCheck(int item, const ThumbDb* db) {
    if (db == nullptr || db->EntryCount() == 0) {
        return -1;
    }
    const ThumbList list = ThumbClickList(m_leftMode, db->pageMode != 0);
    if (list == ThumbList::None) {
        return 0;
    }
    const bool pages = list == ThumbList::Page;
    CopyThumbSelectionToList(pages, *db);
    // Only a negative item changes the current row. A check on a real item leaves it where it was.
    if (item < 0) {
        (pages ? m_pageRow : m_fileRow) = -9;
    }
    if (wxListCtrl* rows = ListOf(pages); rows != nullptr) {
        rows->Refresh(false);
    }
    CThumbnailWnd* right = pages ? m_rightPageThumbs : m_rightFileThumbs;
    if (right != nullptr) {
        right->Refresh(false);
    }
    return 0;
}

void CMainFrame::OnThumbContextMenu(int pane, const ScreenPoint& at) {
    OnContextMenu(pane, wxPoint(at.x, at.y));
}

int CMainFrame::SetLeftView(int mode) {
    const int offset = LeftHintOffset(mode);
    if (offset < 0) {
        return -1;
    }
    // Choosing the view already shown sends no hints, so nothing is filled again.
    if (m_leftMode == mode) {
        return 0;
    }
    // Stored before the hints go out, because code that runs during them may read the mode.
    m_leftMode = mode;
    // One offset picks a hint from each of two series, so both must number the left views in the
    // same order. The HINT_LEFT_FOLDERS hint goes first.
    NotifyViews(HINT_LEFT_FOLDERS + offset, HintArg::Number(mode));
    NotifyViews(HINT_LEFT_SWITCH + offset, HintArg::Number(mode));
    return 0;
}

int CMainFrame::SetRightView(int mode) {
    if (m_rightMode == mode) {
        return 0;
    }
    m_rightMode = mode;
    // With nMode above 0 the lists may show another folder than m_currentFolder. They are then
    // loaded again, and that path returns without sending HINT_SETRIGHTMODE.
    if (m_settings.nMode > 0) {
        m_store.WriteSubfolderMode(m_settings.nMode, 0);
        const std::string listed = m_fileList != nullptr ? m_fileList->Model().FolderPath() : std::string();
        if (m_currentFolder != listed) {
            ReloadLists();
            return 0;
        }
    }
    NotifyViews(HINT_SETRIGHTMODE, HintArg::Number(mode));
    return 0;
}

void CMainFrame::OnThumbnailSettings() {
    ThumbSettings ts;
    // The dialog starts from the stored settings, not from m_settings. Cancelling changes neither
    // of them.
    m_store.LoadThumbSettings(ts);
    CThumbSettingsDlg dlg(this);
    dlg.m_width = ts.nXdots;
    dlg.m_height = ts.nYdots;
    dlg.m_sizeNo = ts.nSizeNo;
    dlg.m_color = ts.crMove;
    if (dlg.ShowModal() != wxID_OK) {
        return;
    }
    ts.nXdots = dlg.m_width;
    ts.nYdots = dlg.m_height;
    ts.nSizeNo = dlg.m_sizeNo;
    // The dialog has one colour, shown from crMove. On OK it replaces all three, so a different
    // crSel or crPrt is overwritten.
    ts.crSel = ts.crPrt = ts.crMove = dlg.m_color;
    m_store.SaveThumbSettings(ts);
    m_settings.thumbnails = ts;
    for (CThumbnailWnd* w : {m_rightFileThumbs, m_rightPageThumbs, m_leftFileThumbs, m_leftPageThumbs}) {
        if (w != nullptr) {
            w->ApplySettings(ts);
        }
    }
}

// Marks all four windows dirty but redraws only those that the two view modes show. The others
// just keep the mark.
void CMainFrame::RelayoutThumbnails() {
    for (CThumbnailWnd* w : {m_rightFileThumbs, m_rightPageThumbs, m_leftFileThumbs, m_leftPageThumbs}) {
        if (w != nullptr) {
            w->SetDirty();
        }
    }
    if (m_leftMode == DISPLAY_PAGETHUMBS && m_leftPageThumbs != nullptr) {
        m_leftPageThumbs->Redraw();
    } else if (m_leftMode == DISPLAY_FILETHUMBS && m_leftFileThumbs != nullptr) {
        m_leftFileThumbs->Redraw();
    }
    if (m_rightMode == DISPLAY_PAGETHUMBS && m_rightPageThumbs != nullptr) {
        m_rightPageThumbs->Redraw();
    } else if (m_rightMode == DISPLAY_FILETHUMBS && m_rightFileThumbs != nullptr) {
        m_rightFileThumbs->Redraw();
    }
}

void CMainFrame::ResetThumbnails() {
    for (CThumbnailWnd* w : {m_rightFileThumbs, m_rightPageThumbs, m_leftFileThumbs, m_leftPageThumbs}) {
        if (w != nullptr) {
            w->Reset();
        }
    }
}

// The menu handler holds its mode by value, while the shared update handler finds it again from
// the event's id.
void CMainFrame::BindThumbnailCommands() {
    for (const LeftCommand& c : kLeftCommands) {
        Bind(
            wxEVT_MENU, [this, mode = c.mode](wxCommandEvent&) { SetLeftView(mode); }, WxCommandId(c.id));
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateLeftViewCommand, this, WxCommandId(c.id));
    }
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnThumbnailSettings(); }, WxCommandId(ID_THUMB_SETTINGS));
}

void CMainFrame::OnUpdateLeftViewCommand(wxUpdateUIEvent& event) {
    // The event carries the wx id, so it is turned back into the command id before the table is
    // searched.
    const int mode = LeftModeOfCommand(CommandOfWxId(event.GetId()));
    const int selected = m_fileList != nullptr ? m_fileList->GetSelectedCount() : 0;
    const CommandUi ui = LeftViewCommandUi(CommandState(), mode, selected, m_listSelected > 0);
    event.Enable(ui.enabled);
    event.Check(ui.checked);
}
