/*
 * Puts the printing commands into a menu of the frame, decides which are enabled and carries them
 * out. One table drives both the menu and the event bindings, and the enabling rules work on a
 * snapshot taken from the file list and from optional callbacks. Files and pages are printed by
 * the views, which are reached through hints or through the main view. Thumbnail sheets are run
 * from here: the layout dialog comes first, then the gathering of items, the check for unreadable
 * pages and the print run. A flag held during that run disables the commands and turns away a
 * second one.
 */
#include "shell/frame/frame_print.h"

#include <wx/menu.h>

#include "core/util/page_set.h"
#include "core/util/settings_store.h"
#include "display/print/print_job.h"
#include "display/print/print_layout_dlg.h"
#include "display/print/printing_dlg.h"
#include "display/print/thumb_printout.h"
#include "display/print/unread_pages.h"
#include "display/thumbs/thumbnail_wnd.h"
#include "platform/prompt.h"
#include "platform/text.h"
#include "shell/command_ids.h"
#include "shell/frame/main_frame.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/views/main_view.h"

namespace {

// An id of 0 marks a separator; its text is null and must not be read.
struct PrintMenuItem {
    int id;
    const char* text;
};
constexpr PrintMenuItem kPrintMenu[] = {
    {ID_FILE_PRINT, "作業中のﾌｧｲﾙを印刷"},
    {ID_PRINT_SHOWN_PAGE, "表示ﾍﾟｰｼﾞ印刷"},
    {ID_PRINT_SHOWN_PREVIEW, "表示ﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰ"},
    {0, nullptr},
    {ID_PRINT_SELECTED_FILES, "選択ﾌｧｲﾙ印刷"},
    {ID_PREVIEW_SELECTED_FILES, "選択ﾌｧｲﾙのﾌﾟﾚﾋﾞｭｰ"},
    {ID_PRINT_SELECTED_PAGES, "選択ﾍﾟｰｼﾞ印刷"},
    {ID_PREVIEW_SELECTED_PAGES, "選択ﾍﾟｰｼﾞのﾌﾟﾚﾋﾞｭｰ"},
    {0, nullptr},
    {ID_PRINT_FILE_THUMBS, "ﾌｧｲﾙ縮小印刷"},
    {ID_PRINT_PAGE_THUMBS, "ﾍﾟｰｼﾞ縮小印刷"},
    {ID_PRINT_PAPER_SORT, "用紙分類印刷"},
    {0, nullptr},
    {ID_PRINT_LAYOUT, "印刷ﾚｲｱｳﾄ(&L)"},
};

// The name part of a folder path ("/scan/2005/" gives "2005").
std::string FolderName(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // A path without a slash is returned whole. The loop above leaves "/" as it is, and its name
    // comes out empty.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder a sheet of file thumbnails names in its header and footer: its path ending in
// '/', so that "&d" gives the folder and "&f" nothing.
std::string FolderAsSheetFile(std::string path) {
    // "/scan/2005" becomes "/scan/2005/", and an empty path becomes "/".
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

}  // namespace

// The bindings point at this object, so it has to live as long as the frame can send these events.
CFramePrint::CFramePrint(CMainFrame& frame) : m_frame(frame) {
    for (const PrintMenuItem& item : kPrintMenu) {
        if (item.id == 0) continue;
        m_frame.Bind(wxEVT_MENU, &CFramePrint::OnCommand, this, WxCommandId(item.id));
        m_frame.Bind(wxEVT_UPDATE_UI, &CFramePrint::OnUpdate, this, WxCommandId(item.id));
    }
}

void CFramePrint::AppendMenuItems(wxMenu* file) {
    for (const PrintMenuItem& item : kPrintMenu) {
        if (item.id == 0) {
            file->AppendSeparator();
        } else {
            file->Append(WxCommandId(item.id), wxString::FromUTF8(item.text));
        }
    }
    file->AppendSeparator();
}

// A callback that isn't set leaves its field at the default of PrintCommandState. The right mode
// is filled in first because shownPageDisplayable is asked about that mode.
PrintCommandState CFramePrint::State() const {
    PrintCommandState s;
    s.rightMode = m_frame.RightMode();
    if (CFileListCtrl* list = m_frame.FileList()) {
        s.fileListHasRows = list->Model().GetFileCount() > 0;
        s.selectedFiles = list->GetSelectedCount();
    }
    if (m_sources.selectedPages) s.selectedPages = m_sources.selectedPages();
    if (m_sources.pageListRows) s.pageListHasRows = m_sources.pageListRows() > 0;
    if (m_sources.shownPageDisplayable) s.shownPageDisplayable = m_sources.shownPageDisplayable(s.rightMode);
    return s;
}

void CFramePrint::OnUpdate(wxUpdateUIEvent& event) {
    const PrintCommandState s = State();
    CommandUi ui = PrintAlwaysUi();
    switch (CommandOfWxId(event.GetId())) {
        case ID_PRINT_SELECTED_FILES:
        case ID_PREVIEW_SELECTED_FILES:
            ui = PrintSelectedFilesUi(s);
            break;
        case ID_PRINT_SELECTED_PAGES:
        case ID_PREVIEW_SELECTED_PAGES:
            ui = PrintSelectedPagesUi(s);
            break;
        case ID_PRINT_SHOWN_PAGE:
        case ID_PRINT_SHOWN_PREVIEW:
            ui = PrintShownPageUi(s);
            break;
        case ID_PRINT_FILE_THUMBS:
            ui = PrintFileThumbsUi(s);
            break;
        case ID_PRINT_PAGE_THUMBS:
            ui = PrintPageThumbsUi(s);
            break;
        default:
            break;
    }
    // While thumbnail sheets are printing, the commands are disabled whatever the rules above say.
    event.Enable(ui.enabled && !m_printing);
}

void CFramePrint::OnCommand(wxCommandEvent& event) {
    const int id = CommandOfWxId(event.GetId());
    // The hint carries a bare pointer into the settings' string, which is good only until that
    // string changes.
    const HintArg layout = HintArg::Pointer(m_frame.Settings().szLayout.c_str());
    CLumetraView* view = m_frame.MainView();
    switch (id) {
        case ID_FILE_PRINT:
            m_frame.NotifyViews(HINT_PRINT);
            break;
        case ID_PRINT_SELECTED_FILES:
            m_frame.NotifyViews(HINT_PRINT_SELECTED, layout);
            break;
        case ID_PRINT_SELECTED_PAGES:
            m_frame.NotifyViews(kHintPrintSelectedPages, layout);
            break;
        case ID_PREVIEW_SELECTED_FILES:
            m_frame.NotifyViews(kHintPreviewSelectedFiles, layout);
            break;
        case ID_PREVIEW_SELECTED_PAGES:
            m_frame.NotifyViews(kHintPreviewSelectedPages, layout);
            break;
        case ID_PRINT_SHOWN_PAGE:
        case ID_PRINT_SHOWN_PREVIEW:
            if (view != nullptr)
                view->Printing().PrintShownPage(m_frame.RightMode(), id == ID_PRINT_SHOWN_PREVIEW);
            break;
        case ID_PRINT_LAYOUT:
            OnPrintLayout();
            break;
        case ID_PRINT_FILE_THUMBS:
            OnPrintThumbnails(0);
            break;
        case ID_PRINT_PAGE_THUMBS:
            OnPrintThumbnails(1);
            break;
        default:
            break;  // "用紙分類印刷" does nothing
    }
}

int CFramePrint::OnPrintLayout() {
    CPrintLayoutDlg dlg(&m_frame);
    dlg.SetLayoutName(m_frame.Settings().szLayout);
    if (dlg.ShowModal() != wxID_OK) return 2;
    m_frame.SaveLayoutName(dlg.LayoutName());
    return 0;
}

// Gathers what the sheets show: files for kind 0, pages for kind 1. The thumbnail window's items
// come first; if it is missing or empty, the page list's callback or the file list's rows take
// their place. An empty result means there is nothing to print.
std::vector<CPrintPage> CFramePrint::ThumbItems(int kind, int* captionMode, std::string* document) const {
    CThumbnailWnd* window = m_sources.thumbWindow ? m_sources.thumbWindow(kind) : nullptr;
    *captionMode = window != nullptr ? window->Model().CaptionMode() : (kind == 0 ? 0 : 2);
    if (kind == 1) {
        *document = m_sources.pageListFile ? m_sources.pageListFile() : std::string();
    } else {
        *document = FolderName(m_frame.CurrentFolder());
    }
    if (window != nullptr && window->HasItems()) return PrnThumbItems(window->Model().Db());
    if (kind == 1) return m_sources.pageListItems ? m_sources.pageListItems() : std::vector<CPrintPage>();
    // Without the thumbnail window the file list's rows are the items, in its order.
    std::vector<CPrintPage> items;
    CFileListCtrl* list = m_frame.FileList();
    if (list == nullptr) return items;
    // With three files listed the rows are 0, 1 and 2: the first pages of the whole list are asked
    // for, whatever is selected.
    std::vector<int> rows(size_t(list->Model().GetFileCount()));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = int(i);
    PtrArray* firsts = nullptr;
    if (list->Model().GetSelectedFirstPages(rows, &firsts) == 0 && firsts != nullptr)
        items = PrnCopyPages(reinterpret_cast<PageRecord* const*>(firsts->items), firsts->count);
    return items;
}

// Returns 0 when the run succeeds or is stopped, 2 when the layout dialog is cancelled, -9 without
// a printer and -2 for an unknown kind. A run already under way, no printable items or a setup
// failure give -1; other results of PrnRunPrintout are passed through.
int CFramePrint::OnPrintThumbnails(int kind) {
    if (kind != 0 && kind != 1) return -2;
    if (m_printing) return -1;
    CPrintLayoutDlg dlg(&m_frame);
    dlg.SetLayoutName(m_frame.Settings().szLayout);
    if (dlg.ShowModal() != wxID_OK) return 2;
    // Saved as soon as the dialog is confirmed, so the chosen layout is kept even if nothing gets
    // printed.
    m_frame.SaveLayoutName(dlg.LayoutName());
    if (dlg.PrinterName().empty()) {
        PromptShow(kPrnMsgNoPrinter, "", kPromptOk | kPromptIconExclamation);
        return -9;
    }
    int captionMode = 0;
    std::string document;
    std::vector<CPrintPage> items = ThumbItems(kind, &captionMode, &document);
    if (items.empty()) return -1;
    // Checked before the sheets are counted: a page its file no longer has takes no cell.
    const std::vector<PrnUnreadPage> unread = PrnDropUnreadable(items);
    if (!unread.empty()) {
        // The unreadable pages are already out of items here. If two of five were dropped, the
        // message says LeftOut and the other three are printed; if none remain, it says
        // NothingLeft and the run ends.
        const PrnUnreadWhen when = items.empty() ? PrnUnreadWhen::NothingLeft : PrnUnreadWhen::LeftOut;
        PromptShow(PrnUnreadMessage(unread, when), "", kPromptOk | kPromptIconExclamation);
        if (items.empty()) return -1;
    }
    const PrintLayout layout = dlg.LayoutRecord();
    // The items are moved into the printout and must not be used afterwards. Files are titled by
    // the folder's name, but the sheets get the full folder path.
    CThumbPrintout printout(wxString::FromUTF8(DisplayName(document).c_str()), std::move(items), captionMode,
                            layout, kind == 0 ? FolderAsSheetFile(m_frame.CurrentFolder()) : document);
    printout.SetG34BlackIs0(m_frame.Settings().nG34BlackIs0);
    auto* progress = new CPrintingDlg(&m_frame);
    progress->SetLayout(layout);
    progress->SetFileName(document);
    progress->Show();
    // The check holds the bare dialog pointer, so the dialog may be destroyed only after
    // PrnRunPrintout has returned.
    printout.SetCancelCheck([progress] { return progress->Cancelled(); });
    PrnDevMode mode = dlg.DevMode();
    mode.copies = 1;  // the printout prints the copies itself, in their order
    // Set before the run and cleared after it, because events handled meanwhile can reach OnUpdate
    // and OnPrintThumbnails, which both test it.
    m_printing = true;
    m_frame.Enable(false);
    m_frame.BeginBusy();
    const int rc = PrnRunPrintout(&m_frame, &printout, dlg.PrinterName(), mode, false);
    m_frame.EndBusy();
    m_frame.Enable(true);
    m_printing = false;
    progress->Destroy();
    // A setup failure is tested first, so it gives -1 even if the run was also stopped.
    if (printout.SetupCode() != 0) return -1;
    return rc == 8 || printout.Stopped() ? 0 : rc;
}
