// The frame's display-mode, page, rotation, alignment and zoom commands: the menus that hold
// them, their handlers over the image window of the right pane, their update handlers, and
// what the image windows report to the frame.
#include "shell/frame/main_frame.h"

#include "display/dialogs/zoom_dlg.h"
#include "display/page/page_show_wnd.h"
#include "display/page/zoom_math.h"
#include "display/thumbs/thumbnail_wnd.h"
#include "display/window_messages.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/frame/view_commands.h"
#include "shell/lists/dir_list_ctrl.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"

#include <wx/menu.h>

namespace {

// The settings store's zoom sections.
constexpr int kZoomFileSection = 0;
constexpr int kZoomPageSection = 1;

}  // namespace

// What an image window sends the main window, as synchronous calls.
class CMainFrame::ImageWindowRelay : public IMessageSink {
public:
    explicit ImageWindowRelay(CMainFrame& frame) : m_frame(frame) {}

    // UM_UPDATE_STATUS returns what UpdateStatus returns, and its wParam is the page index. Every
    // other message answers 0, including the popup's.
    intptr_t SendMessage(int32_t msg, intptr_t wParam, intptr_t /*lParam*/) override {
        if (msg == UM_UPDATE_STATUS) {
            return m_frame.UpdateStatus(m_frame.RightMode(), static_cast<int>(wParam));
        }
        if (msg == UM_IMAGE_CONTEXTMENU) {
            ShowImagePopup();
        }
        return 0;
    }

private:
    // The menu is about the page the window shows, whatever the click's point.
    void ShowImagePopup() {
        const CPageShowWnd* wnd = m_frame.ImageWindow();
        if (wnd == nullptr) {
            return;
        }
        const int index = wnd->Model().CurrentPage();
        PageRecord* record = nullptr;
        // The menu opens even without a record. The pointer is set back to null on failure, so a
        // value left by a failed lookup does not reach the menu.
        if (index < 0 || wnd->GetPageRecord(index, &record) != 0) {
            record = nullptr;
        }
        m_frame.OnImageContextMenu(index, record);
    }

    CMainFrame& m_frame;
};

// Made on the first call and kept in m_imageRelay, so both image windows can be given the same
// sink.
IMessageSink& CMainFrame::ImageWindowEvents() {
    if (!m_imageRelay) {
        m_imageRelay = std::make_unique<ImageWindowRelay>(*this);
    }
    return *m_imageRelay;
}

// Either pointer may be null, since the commands test for the window before they use it.
void CMainFrame::SetImageWindows(CPageShowWnd* wholeFile, CPageShowWnd* wholePage) {
    m_wholeFileWnd = wholeFile;
    m_wholePageWnd = wholePage;
}

CPageShowWnd* CMainFrame::ImageWindow() const {
    switch (m_rightMode) {
        case DISPLAY_WHOLEPAGE:
            return m_wholePageWnd;
        case DISPLAY_WHOLEFILE:
            return m_wholeFileWnd;
        // The thumbnail views have no image window. This null is what makes the rotate, corner and
        // zoom commands return -1.
        default:
            return nullptr;
    }
}

// Collects what the update handlers need to know about the shown image. Without an image window
// the defaults of ImageWindowState are returned.
ImageWindowState CMainFrame::ImageState() const {
    ImageWindowState w;
    const CPageShowWnd* wnd = ImageWindow();
    if (wnd == nullptr) {
        return w;
    }
    const PageViewState& state = wnd->Model().ViewState();
    // The two calls answer differently: HasPages says yes with 0, HasImage with 1.
    w.hasPages = wnd->HasPages() == 0;
    w.hasImage = wnd->HasImage() == 1;
    w.rotation = state.rotation;
    // Both values are set to -1 on failure, so one that was filled in before the call failed is
    // not used.
    if (wnd->GetScrollAlign(&w.hAlign, &w.vAlign) != 0) {
        w.hAlign = -1;
        w.vAlign = -1;
    }
    w.zoomCode = state.zoom.zoomCode;
    return w;
}

void CMainFrame::AppendViewMenus(wxMenuBar* bar) {
    for (const ViewMenuDef& def : ViewMenus()) {
        auto* menu = new wxMenu;
        for (int id : def.ids) {
            const ViewCommandDef* c = id != 0 ? FindViewCommand(id) : nullptr;
            // An id of 0 asks for a separator, and an id without a definition becomes one too.
            if (c == nullptr) {
                menu->AppendSeparator();
                continue;
            }
            menu->Append(WxCommandId(c->id), wxString::FromUTF8(c->text), wxString(),
                         c->checkable ? wxITEM_CHECK : wxITEM_NORMAL);
        }
        // The menu bar takes ownership of the menu, so it is not deleted here.
        bar->Append(menu, wxString::FromUTF8(def.title));
    }
}

void CMainFrame::BindViewCommands() {
    for (const ViewMenuDef& def : ViewMenus()) {
        for (int id : def.ids) {
            // Separators have no command to bind.
            if (id == 0) {
                continue;
            }
            // The id is captured by value, because the loop variable is gone when the command
            // runs.
            Bind(
                wxEVT_MENU, [this, id](wxCommandEvent&) { RunViewCommand(id); }, WxCommandId(id));
            Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateImageCommand, this, WxCommandId(id));
        }
    }
}

void CMainFrame::OnUpdateImageCommand(wxUpdateUIEvent& event) {
    const ViewCommandDef* c = FindViewCommand(CommandOfWxId(event.GetId()));
    if (c == nullptr) {
        return;
    }
    const bool move = c->kind == ViewCommandKind::PageMove || c->kind == ViewCommandKind::PageEnd;
    // Only the whole-page window can step through pages, so it alone is asked, and only for the
    // two page commands. Their b field is the direction to test, while a is what RunViewCommand
    // passes on.
    const bool canNavigate = move && m_wholePageWnd != nullptr && m_wholePageWnd->CanNavigate(c->b) == 1;
    const CommandUi ui = ViewCommandUi(*c, CommandState(), ImageState(), canNavigate);
    event.Enable(ui.enabled);
    // Items made without wxITEM_CHECK must not be checked.
    if (c->checkable) {
        event.Check(ui.checked);
    }
}

// The kind decides what a and b mean: a view mode, a page step, an angle, a zoom code, or the
// horizontal and vertical corner.
void CMainFrame::RunViewCommand(int id) {
    const ViewCommandDef* c = FindViewCommand(id);
    if (c == nullptr) {
        return;
    }
    switch (c->kind) {
        case ViewCommandKind::RightView:
            SetRightView(c->a);
            break;
        case ViewCommandKind::Refresh:
            OnViewRefresh();
            break;
        case ViewCommandKind::PageMove:
            MovePage(c->a);
            break;
        case ViewCommandKind::PageEnd:
            MoveToEndPage(c->a);
            break;
        case ViewCommandKind::Rotate:
            Rotate(c->a);
            break;
        case ViewCommandKind::Corner:
            ShowCorner(c->a, c->b);
            break;
        case ViewCommandKind::Zoom:
            // The factor counts only with kZoomFactor. Other codes are applied and stored with 0.
            ApplyZoom(c->a, 0.0f);
            break;
        case ViewCommandKind::ZoomStep:
            ZoomStep(c->a);
            break;
        case ViewCommandKind::ZoomCustom:
            OnZoomCustom();
            break;
    }
}

int CMainFrame::OnViewRefresh() {
    const auto refresh = [this] { NotifyViews(HINT_TREE_REFRESH); };
    // The folder listed again keeps what the person chose in it. A listing still running is
    // stopped and the refresh comes after it: its rows hold no choice yet.
    if ((m_fileList != nullptr && m_fileList->Model().IsLoading()) ||
        (m_dirList != nullptr && m_dirList->Model().IsFilling())) {
        refresh();
    } else {
        KeepChoicesAcross({m_fileList, m_dirList}, refresh);
    }
    return 0;
}

// Works only while the whole page is shown. Otherwise it returns -1 and the page stays.
int CMainFrame::MovePage(int delta) {
    if (m_rightMode != DISPLAY_WHOLEPAGE || m_wholePageWnd == nullptr) {
        return -1;
    }
    return AfterPageMove(m_wholePageWnd->StepPage(delta));
}

int CMainFrame::MoveToEndPage(int direction) {
    if (m_rightMode != DISPLAY_WHOLEPAGE || m_wholePageWnd == nullptr) {
        return -1;
    }
    return AfterPageMove(m_wholePageWnd->GoToEndPage(direction));
}

// The common end of both page commands. A non-zero result is passed on with nothing stored, so the
// lists, thumbnails and status bar change only after a real move.
int CMainFrame::AfterPageMove(int rc) {
    if (rc != 0) {
        return rc;
    }
    StoreCurrentPage();
    SyncThumbnailsToPage();
    UpdateStatus(m_rightMode, m_wholePageWnd->Model().CurrentPage());
    return 0;
}

// Notes the shown page in the row of the first selected file. Returns -1 and stores nothing
// without a list, a window, a valid page or a record.
int CMainFrame::StoreCurrentPage() {
    if (m_fileList == nullptr || m_wholePageWnd == nullptr) {
        return -1;
    }
    const CPageShowModel& shown = m_wholePageWnd->Model();
    const int page = shown.CurrentPage();
    PageRecord* record = nullptr;
    // The order of the tests matters: GetItemRecord has to succeed before record may be read for
    // its ownerRow.
    if (page < 0 || page >= shown.PageCount() ||
        m_fileList->Model().GetItemRecord(m_fileList->FirstSelected(), &record) != 0 ||
        record->ownerRow == nullptr) {
        return -1;
    }
    record->ownerRow->shownPage = page;
    return 0;
}

// Brings the thumbnails, the list and the current row to the page that the image window shows. The
// page list follows the whole-page view, the file list the whole-file view.
void CMainFrame::SyncThumbnailsToPage() {
    const CPageShowWnd* wnd = ImageWindow();
    if (wnd == nullptr) {
        return;
    }
    // Before a page is chosen the index is negative, and row 0 is used instead.
    const int page = wnd->Model().CurrentPage() < 0 ? 0 : wnd->Model().CurrentPage();
    // The pane may have no window for these two modes. The list and the current row are still
    // moved.
    if (CThumbnailWnd* thumbs = ThumbWindowOfPane(PageMoveThumbPane(m_leftMode, m_rightMode))) {
        thumbs->ScrollToItem(page);
        thumbs->Model().SelectOnly(page);
        thumbs->Refresh(false);
    }
    wxListCtrl* list = ListOf(m_rightMode == DISPLAY_WHOLEPAGE);
    if (list != nullptr) {
        CCtrlHelper().SelectRow(list, page);
    }
    (m_rightMode == DISPLAY_WHOLEPAGE ? m_pageRow : m_fileRow) = page;
}

int CMainFrame::Rotate(int angle) {
    CPageShowWnd* wnd = ImageWindow();
    PageRecord* record = nullptr;
    // The record itself is not used. Fetching it only tests that there is a current page to turn.
    if (wnd == nullptr || wnd->GetCurrentPageRecord(&record) != 0) {
        return -1;
    }
    wnd->Rotate(angle);
    return 0;
}

int CMainFrame::ShowCorner(int h, int v) {
    CPageShowWnd* wnd = ImageWindow();
    return wnd != nullptr ? wnd->SetScrollAlign(h, v) : -1;
}

// Stores the zoom and then applies it to the shown image window. Whole-page and whole-file views
// have separate sections, so each keeps its own zoom.
int CMainFrame::ApplyZoom(int code, float factor) {
    CPageShowWnd* wnd = ImageWindow();
    if (wnd == nullptr) {
        return -1;
    }
    // A given factor is made a positive rate before it is stored or applied.
    if (code == kZoomFactor) {
        factor = BoundZoomFactor(factor);
    }
    const int section = m_rightMode == DISPLAY_WHOLEPAGE ? kZoomPageSection : kZoomFileSection;
    ZoomSettings zs;
    // The section is loaded first, so values that are not set here are written back as they were.
    m_store.LoadZoom(section, zs);
    zs.nNo = code;
    zs.ftRate = factor;
    m_store.SaveZoom(section, zs);
    // The zoom has been saved by this point, whatever SetZoom returns.
    return wnd->SetZoom(code, factor);
}

int CMainFrame::ZoomStep(int direction) {
    CPageShowWnd* wnd = ImageWindow();
    if (wnd == nullptr) {
        return -1;
    }
    float factor = 0.0f;
    const int code = wnd->NextZoomStop(direction, &factor);
    // The window's stop is first turned into the matching zoom command. Going through ApplyZoom
    // stores a step just like a zoom picked from the menu.
    const ZoomStop command = ZoomCommandOfStop(ZoomStop{code, factor});
    return ApplyZoom(command.code, command.factor);
}

int CMainFrame::OnZoomCustom() {
    CPageShowWnd* wnd = ImageWindow();
    if (wnd == nullptr) {
        return -1;
    }
    CZoomDlg dialog(this);
    // The dialog opens with the factor now in use. Cancelling returns 0, not an error, and keeps
    // the zoom.
    dialog.m_rate = wnd->Model().ViewState().zoom.zoomFactor;
    if (dialog.ShowModal() != wxID_OK) {
        return 0;
    }
    // The typed rate is not checked here, because ApplyZoom bounds it for kZoomFactor.
    return ApplyZoom(kZoomFactor, dialog.m_rate);
}
