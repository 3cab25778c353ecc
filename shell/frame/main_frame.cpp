#include "shell/frame/main_frame.h"
#include "shell/frame/frame_print.h"

#include "display/print/print_layout.h"
#include "display/thumbs/thumbnail_wnd.h"
#include "display/window_messages.h"
#include "platform/file_replace.h"
#include "platform/ini.h"
#include "platform/prompt.h"
#include "platform/text.h"
#include "shell/address/address_history.h"
#include "shell/address/address_rules.h"
#include "shell/controls/ctrl_helper.h"
#include "shell/controls/lock_splitter_wnd.h"
#include "shell/dialogs/about_dlg.h"
#include "shell/files/file_clipboard.h"
#include "shell/files/file_operations.h"
#include "shell/frame/command_rules.h"
#include "shell/frame/toolbar_art.h"
#include "shell/frame/view_commands.h"
#include "shell/lists/dir_list_ctrl.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/menus/popup_menu_wx.h"
#include "shell/menus/popup_menus.h"
#include "shell/status/list_progress_dlg.h"
#include "shell/status/progress_status_bar.h"
#include "shell/status/status_record.h"
#include "shell/status/status_text.h"
#include "shell/views/left_view.h"
#include "shell/views/main_view.h"

#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <cstdio>

namespace {

constexpr const char* kTitle = "Folvio Standard";
constexpr const char* kAddressCaption = "アドレス";

wxString ToWx(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}
std::string ToUtf8(const wxString& s) {
    return std::string(s.utf8_str());
}

struct ToolDef {
    int id;  // 0: separator
    const char* tip;
};

// The toolbar's buttons in order; a null text is a separator.
constexpr ToolDef kTools[] = {
    {ID_FILE_SAVE_FILELIST, "ﾌｧｲﾙﾘｽﾄを保存"},
    {ID_FILE_SAVE_PAGELIST, "ﾍﾟｰｼﾞﾘｽﾄを保存"},
    {0, nullptr},
    {ID_VIEW_FILELIST, "ﾌｧｲﾙﾘｽﾄ"},
    {ID_VIEW_FILETHUMBS, "ﾌｧｲﾙ縮小"},
    {ID_VIEW_WHOLEFILE, "ﾌｧｲﾙ全体"},
    {0, nullptr},
    {ID_VIEW_PAGELIST, "ﾍﾟｰｼﾞﾘｽﾄ"},
    {ID_VIEW_PAGETHUMBS, "ﾍﾟｰｼﾞ縮小"},
    {ID_VIEW_WHOLEPAGE, "ﾍﾟｰｼﾞ全体"},
    {0, nullptr},
    {ID_PAGE_FIRST, "先頭のﾍﾟｰｼﾞ"},
    {ID_PAGE_PREV, "前のﾍﾟｰｼﾞ"},
    {ID_PAGE_NEXT, "次のﾍﾟｰｼﾞ"},
    {ID_PAGE_LAST, "最後のﾍﾟｰｼﾞ"},
    {0, nullptr},
    {ID_ZOOM_IN, "拡大"},
    {ID_ZOOM_OUT, "縮小"},
};

// Tools whose buttons show a check mark: the display-mode buttons show which mode is on.
bool CheckTool(int id) {
    const ViewCommandDef* c = FindViewCommand(id);
    return c != nullptr && c->checkable;
}

}  // namespace

namespace {
// The stored placement, checked against the screens there are now.
WindowSettings StoredPlacement(const std::string& iniPath) {
    std::vector<ScreenArea> screens;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect r = wxDisplay(i).GetGeometry();
        screens.push_back({r.x, r.y, r.width, r.height});
    }
    return CheckedPlacement(LoadWindowSettings(iniPath), screens);
}

// A save killed mid-way (kill -9, a crash, a power cut) leaves its temporary file beside the
// file it was writing. The program clears such leftovers of its own files as it starts, in its
// own folder only: files elsewhere are a caller's, and a temporary file beside them may be
// another machine's save in progress.
void RemoveKilledSaveLeftovers(const CAppUtil& util) {
    for (const std::string& file :
         {util.m_settingsFile, util.m_formsFile, util.m_programFolder + kLayoutFileName,
          util.m_programFolder + kAddressHistoryFile}) {
        RemoveStaleTemporaries(file);
    }
}

// The stored rectangle, for creating the window at its size from the start (a window created
// small and then enlarged makes GTK lay its bars out in a few pixels first).
wxRect StoredRect() {
    const WindowSettings ws = StoredPlacement(CAppUtil().m_settingsFile);
    return wxRect(wxPoint(ws.nLeft, ws.nTop), wxPoint(ws.nRight - 1, ws.nBottom - 1));
}
}  // namespace

CMainFrame::CMainFrame(bool maximised)
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(kTitle), StoredRect().GetPosition(),
              StoredRect().GetSize()),
      m_maximisedAtStart(maximised) {
    RemoveKilledSaveLeftovers(m_util);
    m_window = StoredPlacement(SettingsPath());
    m_imageOptions = LoadImageOptions(SettingsPath());
    m_forms.LoadForms(nullptr);
    m_store.Load(m_settings);
    m_rightMode = m_settings.nRightWho;
    CreateMenu();
    SetMinSize(wxSize(FrameMinWidth(MenuTitleWidths()), kFrameMinHeight));
    m_print = std::make_unique<CFramePrint>(*this);
    CreateBars();
    CreateClient();

    m_normalRect =
        wxRect(wxPoint(m_window.nLeft, m_window.nTop), wxPoint(m_window.nRight - 1, m_window.nBottom - 1));
    // Maximised or not, the stored rectangle is the one a restore returns to.
    SetSize(m_normalRect);
    // Every bar and pane gets its real size before GTK first allocates the window.
    Layout();
    m_splitter->SetSashPosition(m_window.nPaneLeft);

    CCtrlHelper().LoadComboHistory(m_address, HistoryPath(), &m_addressNames);

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnMove, this);
    Bind(wxEVT_MAXIMIZE, &CMainFrame::OnMaximize, this);
    Bind(wxEVT_CHAR_HOOK, &CMainFrame::OnKeyDuringFileListing, this);
    Bind(wxEVT_MENU, &CMainFrame::OnExit, this, WxCommandId(ID_APP_EXIT));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ShowAboutBox(this); }, WxCommandId(ID_APP_ABOUT));
    Bind(wxEVT_MENU, &CMainFrame::OnClearHistoryCommand, this, WxCommandId(ID_CLEAR_ADDRESS_HISTORY));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnSaveFileList(); }, WxCommandId(ID_FILE_SAVE_FILELIST));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnSavePageList(); }, WxCommandId(ID_FILE_SAVE_PAGELIST));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnSaveDirList(); }, WxCommandId(ID_FILE_SAVE_DIRLIST));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateViewCommand, this, WxCommandId(ID_FILE_SAVE_DIRLIST));
    BindToolCommands();
    BindDocumentCommands();
    BindFileCommands();
    BindViewCommands();
    for (const ToolDef& tool : kTools) {
        if (tool.id != 0 && FindViewCommand(tool.id) == nullptr) {
            Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateViewCommand, this, WxCommandId(tool.id));
        }
    }
    BindThumbnailCommands();
}

CMainFrame::~CMainFrame() {
    // The windows outlive the frame's members by a moment while wx destroys the children.
    if (m_leftView != nullptr) {
        m_leftView->ForgetFrame();
    }
    if (m_mainView != nullptr) {
        m_mainView->ForgetFrame();
    }
    for (CThumbnailWnd* w : {m_rightFileThumbs, m_rightPageThumbs, m_leftFileThumbs, m_leftPageThumbs}) {
        if (w != nullptr) {
            w->SetMessageSink(nullptr);
        }
    }
}

std::string CMainFrame::HistoryPath() const {
    return m_util.m_programFolder + "ComboAddr.txt";
}

void CMainFrame::CreateMenu() {
    auto* file = new wxMenu;
    CFramePrint::AppendMenuItems(file);
    file->Append(WxCommandId(ID_CLEAR_ADDRESS_HISTORY), wxString::FromUTF8("ｱﾄﾞﾚｽ履歴のｸﾘｱ(&C)"));
    file->AppendSeparator();
    file->Append(WxCommandId(ID_FILE_SAVE_FILELIST), wxString::FromUTF8("ﾌｧｲﾙﾘｽﾄを保存(&M)"));
    file->Append(WxCommandId(ID_FILE_SAVE_PAGELIST), wxString::FromUTF8("ﾍﾟｰｼﾞﾘｽﾄを保存(&G)"));
    file->Append(WxCommandId(ID_FILE_SAVE_DIRLIST), wxString::FromUTF8("ｻﾌﾞﾌｫﾙﾀﾞﾘｽﾄを保存する"));
    file->AppendSeparator();
    file->Append(WxCommandId(ID_APP_EXIT), wxString::FromUTF8("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"));
    auto* index = new wxMenu;
    index->AppendCheckItem(WxCommandId(ID_LEFT_FOLDERS), wxString::FromUTF8("ﾌｫﾙﾀﾞ(&F)"));
    index->AppendCheckItem(WxCommandId(ID_LEFT_FILETHUMBS), wxString::FromUTF8("ﾌｧｲﾙ縮小(&I)"));
    index->AppendCheckItem(WxCommandId(ID_LEFT_PAGETHUMBS), wxString::FromUTF8("ﾍﾟｰｼﾞ縮小(&P)"));
    auto* tools = new wxMenu;
    tools->Append(WxCommandId(ID_GENERAL_SETTINGS), wxString::FromUTF8("一般設定(&S)..."));
    tools->Append(WxCommandId(ID_PAPER_FORM_SETTINGS), wxString::FromUTF8("用紙設定(&F)..."));
    tools->Append(WxCommandId(ID_THUMB_SETTINGS), wxString::FromUTF8("縮小設定(&T)..."));
    tools->Append(WxCommandId(ID_TAG_DUMP), wxString::FromUTF8("ﾀｸﾞﾀﾞﾝﾌﾟ(&D)..."));
    auto* help = new wxMenu;
    help->Append(WxCommandId(ID_HELP_TOPICS), wxString::FromUTF8("ﾄﾋﾟｯｸの検索(&H)"));
    help->AppendSeparator();
    help->Append(WxCommandId(ID_APP_ABOUT), wxString::FromUTF8("ﾊﾞｰｼﾞｮﾝ情報(&A)..."));
    auto* bar = new wxMenuBar;
    bar->Append(file, wxString::FromUTF8("ﾌｧｲﾙ(&F)"));
    bar->Append(BuildPopupMenu(EditMenuItems()), wxString::FromUTF8("編集(&E)"));
    bar->Append(index, wxString::FromUTF8("ｲﾝﾃﾞｯｸｽ(&I)"));
    AppendViewMenus(bar);
    bar->Append(tools, wxString::FromUTF8("ﾂｰﾙ(&T)"));
    bar->Append(help, wxString::FromUTF8("ﾍﾙﾌﾟ(&H)"));
    SetMenuBar(bar);
    // Under a window manager wx shows a new frame only once the manager has told it the size
    // of its decorations, and GTK then lays the frame's box out once at the placeholder size
    // of a few pixels, where the menu titles cannot fit (GTK reports
    // gtk_distribute_natural_allocation). The menu bar joins once the window is on the screen.
    bar->Hide();
    Bind(wxEVT_IDLE, &CMainFrame::OnIdleShowMenuBar, this);
}

void CMainFrame::OnIdleShowMenuBar(wxIdleEvent& event) {
    event.Skip();
    // m_deferShow is wxGTK's own mark of a show that waits for the window manager.
    if (!IsShown() || m_deferShow) {
        return;
    }
    // Shown at a passing size, the bar would be laid out below its titles' width. The real
    // size comes with an event of its own, and an idle time after it.
    if (AtPassingSize()) {
        return;
    }
    Unbind(wxEVT_IDLE, &CMainFrame::OnIdleShowMenuBar, this);
    GetMenuBar()->Show();
    SendSizeEvent();
}

void CMainFrame::CreateAddressBar(wxWindow* parent) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(kAddressCaption));
    m_addressLabel = label;
    m_address = new wxComboBox(parent, WxCommandId(ID_ADDRESS_COMBO), wxString(), wxDefaultPosition,
                               wxSize(200, -1), 0, nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    wxFont font(wxFontInfo(9).FaceName("IPAPGothic"));
    if (font.IsOk()) {
        m_address->SetFont(font);
    }
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    row->Add(m_address, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    parent->GetSizer()->Add(row, 0, wxEXPAND);
    m_address->Bind(wxEVT_TEXT_ENTER, &CMainFrame::OnAddressTextEnter, this);
    m_address->Bind(wxEVT_COMBOBOX, &CMainFrame::OnAddressSelEndOk, this);
}

void CMainFrame::CreateBars() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL);
    m_toolBar->SetToolBitmapSize(wxSize(16, 16));
    for (const ToolDef& tool : kTools) {
        if (tool.id == 0) {
            m_toolBar->AddSeparator();
        } else {
            m_toolBar->AddTool(WxCommandId(tool.id), wxString(), ToolBitmapFor(tool.id), wxNullBitmap,
                               CheckTool(tool.id) ? wxITEM_CHECK : wxITEM_NORMAL,
                               wxString::FromUTF8(tool.tip));
        }
    }
    m_toolBar->Realize();
    sizer->Add(m_toolBar, 0, wxEXPAND);
    CreateAddressBar(this);

    m_statusBar = new CProgressStatusBar(this);
    SetStatusBar(m_statusBar);
    // A command's prompt stands in pane 0 while its menu item or tool is pointed at.
    // The bar's panes are set by the frame alone: the items' prompts never reach it.
    SetStatusBarPane(-1);
    ApplyCommandPrompts(*GetMenuBar(), *m_toolBar);
    m_statusBar->FitPanes();
}

void CMainFrame::CreateClient() {
    m_splitter = new CLockSplitterWnd(this, [this] { Relayout(); });
    m_leftView = new CLeftView(m_splitter, m_doc, this);
    m_mainView = new CLumetraView(m_splitter, m_doc, this);
    m_splitter->SplitVertically(m_leftView, m_mainView, m_window.nPaneLeft);
    GetSizer()->Add(m_splitter, 1, wxEXPAND);
}

void CMainFrame::InitialUpdate() {
    m_leftView->OnInitialUpdate();
    m_mainView->OnInitialUpdate();
}

void CMainFrame::SetPrintSources(FramePrintSources sources) {
    m_print->SetSources(std::move(sources));
}

void CMainFrame::NotifyViews(int hint, const HintArg& arg) {
    m_doc.UpdateAllViews(nullptr, hint, arg);
}

int CMainFrame::ReloadLists() {
    NotifyViews(HINT_RELOAD);
    return 0;
}

void CMainFrame::NotifyListChanged() {
    NotifyViews(HINT_LISTCHANGED);
}

void CMainFrame::SetListSelected(int flag) {
    m_listSelected = flag;
    if (flag < 1) {
        m_fileRow = -1;
        m_pageRow = -1;
    }
}

void CMainFrame::FolderListingBegins() {
    m_addressAtListing = m_address->GetValue();
}

void CMainFrame::AddressSetByProgram() {
    // A text the frame put there during a listing is no typing to keep.
    if (m_addressAtListing.has_value()) {
        m_addressAtListing = m_address->GetValue();
    }
}

bool CMainFrame::AddressTypedDuringListing() const {
    return m_addressAtListing.has_value() && m_address->GetValue() != *m_addressAtListing;
}

void CMainFrame::SetCurrentFolder(const std::string& path) {
    m_currentFolder = path;
    const bool typed = AddressTypedDuringListing();
    m_addressAtListing.reset();
    CCtrlHelper helper;
    if (!typed) {
        helper.MoveComboStringToTop(m_address, m_addressNames.Shown(path), 1, 1);
        helper.SaveComboHistory(m_address, HistoryPath(), &m_addressNames);
        return;
    }
    // The bar's text is what the person typed while the folder was listed (a listing lets
    // the window's events through): the folder goes to the top of the history, the text and
    // the caret stay as they are, and the history keeps the folder first, not half a path.
    const wxString text = m_address->GetValue();
    long from = 0;
    long to = 0;
    m_address->GetSelection(&from, &to);
    helper.MoveComboStringToTop(m_address, m_addressNames.Shown(path), 1, 0);
    if (m_address->GetValue() != text) {
        m_address->ChangeValue(text);
        m_address->SetSelection(from, to);
    }
    helper.SaveComboEntries(m_address, HistoryPath(), &m_addressNames);
}

void CMainFrame::SetPaneText(int pane, const std::string& text) {
    m_statusBar->SetPaneText(pane, ToWx(DisplayName(text)));
}

wxString CMainFrame::ShownPaneText(int pane) const {
    return m_statusBar->GetStatusText(pane);
}

std::string CMainFrame::PaneText(int pane) const {
    return ToUtf8(m_statusBar->GetStatusText(pane));
}

void CMainFrame::SetStatusPath(const char* text, bool clear) {
    SetPaneText(0, text != nullptr ? text : "");
    if (clear) {
        SetPaneText(1, "");
        SetPaneText(2, "");
    }
}

int CMainFrame::UpdateStatus(int /*mode*/, int /*index*/) {
    // Works from the frame's own right mode and selection, whatever the caller passed.
    double zoom = 0.0;
    const PageRecord* record = m_statusSource ? m_statusSource(m_rightMode, zoom) : nullptr;
    const StatusTexts texts = BuildStatusTexts(StatusInputFromRecord(record, m_rightMode, zoom, &m_forms));
    for (int i = 0; i < 3; ++i) {
        SetPaneText(i, texts.panes[static_cast<size_t>(i)]);
    }
    return texts.result;
}

void CMainFrame::BeginProgress(int total) {
    m_statusBar->ShowProgress(total);
}
void CMainFrame::StepProgress() {
    m_statusBar->StepProgress();
}
void CMainFrame::EndProgress() {
    m_statusBar->HideProgress();
}

int CMainFrame::GetAddressText(std::string& out) const {
    out = ToUtf8(m_address->GetValue());
    return out.empty() ? -1 : 0;
}

void CMainFrame::OnAddressTextEnter(wxCommandEvent&) {
    OnAddressEnter();
}
void CMainFrame::OnAddressSelEndOk(wxCommandEvent&) {
    GoToAddress(1);
}
void CMainFrame::OnClearHistoryCommand(wxCommandEvent&) {
    OnClearAddressHistory();
}
void CMainFrame::OnExit(wxCommandEvent&) {
    Close();
}

void CMainFrame::OnAddressEnter() {
    std::string text;
    if (GetAddressText(text) < 0) {
        return;
    }
    const std::string path = m_addressNames.PathOf(text);
    const AddressCheck check = CheckAddress(path);
    switch (check) {
        case AddressCheck::Empty:
            return;
        case AddressCheck::TooLong:
        case AddressCheck::NotFolder:
        case AddressCheck::File:
            PromptShow(AddressRefusedMessage(check, text), "", kPromptOk);
            return;
        case AddressCheck::Folder:
            NotifyViews(HINT_GOTOFOLDER, HintArg::Pointer(path.c_str()));
            return;
    }
}

int CMainFrame::GoToAddress(int show) {
    if (m_address->GetCount() == 0) {
        return -1;
    }
    const int index = show != 0 ? m_address->GetSelection() : wxNOT_FOUND;
    const std::string text = index != wxNOT_FOUND ? ToUtf8(m_address->GetString(static_cast<unsigned>(index)))
                                                  : ToUtf8(m_address->GetValue());
    const std::string path = m_addressNames.PathOf(text);
    const AddressCheck check = CheckAddress(path);
    if (check == AddressCheck::Folder) {
        if (index != wxNOT_FOUND) {
            m_address->SetSelection(index);
        }
        m_address->Dismiss();
        ShowFolderTree();
        NotifyViews(HINT_GOTOFOLDER, HintArg::Pointer(path.c_str()));
        return 0;
    }
    if (show != 0) {
        PromptShow(AddressRefusedMessage(check, text), "", kPromptOk);
    }
    if (index != wxNOT_FOUND) {
        m_address->Delete(static_cast<unsigned>(index));
        m_address->SetValue(wxString());
        CCtrlHelper().SaveComboHistory(m_address, HistoryPath(), &m_addressNames);
    }
    std::vector<std::string> entries;
    for (unsigned i = 0; i < m_address->GetCount(); ++i) {
        entries.push_back(ToUtf8(m_address->GetString(i)));
    }
    const std::string shown = m_addressNames.Shown(m_currentFolder);
    const int current = FindAddressEntry(entries, shown);
    if (current >= 0) {
        m_address->SetSelection(current);
    } else {
        m_address->SetValue(ToWx(shown));
    }
    AddressSetByProgram();
    return -1;
}

void CMainFrame::ShowFolderTree() {
    SetLeftView(DISPLAY_FOLDERS);
}

void CMainFrame::OnClearAddressHistory() {
    if (PromptShow(kAskClearAddressHistory, "", kPromptYesNo) != kAnswerYes) {
        return;
    }
    std::remove(HistoryPath().c_str());
    m_address->Clear();
    AddressSetByProgram();
}

void CMainFrame::BeginBusy() {
    ++m_busy;
}

void CMainFrame::EndBusy() {
    if (m_busy > 0) {
        --m_busy;
    }
    if (m_busy == 0 && m_closePending) {
        m_closePending = false;
        CallAfter([this] { Close(); });
    }
}

void CMainFrame::Relayout() {
    if (AtPassingSize()) {
        return;
    }
    Layout();
    RelayoutThumbnails();
}

std::vector<int> CMainFrame::MenuTitleWidths() const {
    const wxMenuBar* menus = GetMenuBar();
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    std::vector<int> widths;
    for (size_t i = 0; i < menus->GetMenuCount(); ++i) {
        // As the bar shows it: the mnemonic's "(F)" stays, only its '&' goes.
        wxString title = menus->GetMenuLabel(i);
        title.Replace("&", "");
        int width = 0;
        int height = 0;
        menus->GetTextExtent(title, &width, &height, nullptr, nullptr, &font);
        widths.push_back(width);
    }
    return widths;
}

bool CMainFrame::AtPassingSize() const {
    // While a window manager maps the window (also maximised), wx passes it through a few
    // pixels; laid out at that size the toolbar and the lists' scroll bars would get negative
    // sizes. The bars keep their real sizes until the window has a real size again.
    const wxSize client = GetClientSize();
    return IsShown() && (client.x < kFrameMinWidth / 2 || client.y < kFrameMinHeight / 4);
}

void CMainFrame::ApplyPlacementAfterShow() {
    if (m_window.nShowMax != 0 || m_maximisedAtStart) {
        return;
    }
    m_placementPending = true;
    // A window manager that put the window where it was asked sends no move; the user's own
    // first move must then not be taken back.
    m_placementDeadline = std::chrono::steady_clock::now() + kPlacementWait;
}

void CMainFrame::MoveToStoredPlacement() {
    const wxRect wanted(wxPoint(m_window.nLeft, m_window.nTop),
                        wxPoint(m_window.nRight - 1, m_window.nBottom - 1));
    if (IsMaximized() || GetPosition() == wanted.GetPosition()) {
        return;
    }
    // wx skips a move to the position it believes the window already has, so step aside
    // first.
    Move(wanted.x + 1, wanted.y);
    SetSize(wanted);
}

void CMainFrame::RememberNormalRect() {
    // While the window is being mapped GTK reports passing sizes (a few pixels) that were
    // never the user's: a rectangle below the minimum size is not a placement.
    const wxRect r = GetRect();
    if (IsMaximized()) {
        m_seenMaximised = true;
    }
    // A window that starts maximised passes through other sizes and places first; its normal
    // rectangle is the stored one until the user restores it.
    if (m_maximisedAtStart && !m_seenMaximised) {
        return;
    }
    if (IsShown() && !IsMaximized() && !IsIconized() && !IsFullScreen() && r.width >= kFrameMinWidth &&
        r.height >= kFrameMinHeight) {
        m_normalRect = r;
    }
}

void CMainFrame::OnSize(wxSizeEvent& event) {
    if (AtPassingSize()) {
        return;
    }
    event.Skip();
    RememberNormalRect();
}

void CMainFrame::OnMove(wxMoveEvent& event) {
    event.Skip();
    if (m_placementPending && std::chrono::steady_clock::now() > m_placementDeadline) {
        m_placementPending = false;
    }
    if (m_placementPending && IsShown()) {
        // The window manager has placed the new window: put it where it was last time.
        m_placementPending = false;
        CallAfter([this] { MoveToStoredPlacement(); });
        return;
    }
    RememberNormalRect();
}

void CMainFrame::OnMaximize(wxMaximizeEvent& event) {
    event.Skip();
    Relayout();
}

WindowSettings CMainFrame::CurrentWindowSettings() const {
    WindowSettings ws = m_window;
    ws.nShowMax = IsMaximized() ? 1 : 0;
    const wxRect r = (IsMaximized() || IsIconized() || !IsShown()) ? m_normalRect : GetRect();
    // (m_normalRect holds the stored rectangle until the window has a normal one of its own.)
    ws.nLeft = r.GetLeft();
    ws.nTop = r.GetTop();
    ws.nRight = r.GetRight() + 1;
    ws.nBottom = r.GetBottom() + 1;
    if (m_splitter != nullptr && m_splitter->IsSplit()) {
        ws.nPaneLeft = m_splitter->GetSashPosition();
    }
    return ws;
}

void CMainFrame::SaveOnClose() {
    const bool saved = SaveWindowSettings(CurrentWindowSettings(), SettingsPath());
    // Changes that earlier writes could not save were kept and go with this one, so its
    // result speaks for the whole run: at most one message.
    if (!(SaveImageOptions(m_imageOptions, SettingsPath()) && saved)) {
        const std::string path = SettingsPath();
        PromptShow(SaveFailedMessage(path, IniWriteFailureCode(path)), "", kPromptOk | kPromptIconStop);
    }
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    if (m_closing) {
        // The close under way ends the program; this one only waits for it.
        event.Veto(event.CanVeto());
        return;
    }
    if (IsBusy() && event.CanVeto()) {
        // A listing or scan is dispatching events under us: ask it to stop and close when it
        // has unwound, never destroy its windows while it still runs.
        m_closePending = true;
        if (m_progressDlg != nullptr) {
            m_progressDlg->RequestCancel();
        }
        if (m_dirList != nullptr) {
            m_dirList->Model().CancelScan();
        }
        event.Veto();
        return;
    }
    m_closing = true;
    SaveOnClose();
    ReturnCutFiles();
    ResetThumbnails();
    Destroy();
}

FrameCommandState CMainFrame::CommandState() const {
    FrameCommandState s;
    s.leftMode = m_leftMode;
    s.rightMode = m_rightMode;
    s.nMode = m_settings.nMode;
    s.fileRow = m_fileRow;
    s.pageRow = m_pageRow;
    s.busy = IsBusy();
    if (m_fileList != nullptr) {
        s.fileListHasRows = m_fileList->GetItemCount() > 0;
        const int first = m_fileList->FirstSelected();
        s.fileSelected = first >= 0 && first < m_fileList->Model().GetFileCount();
    }
    s.pageListHasRows = m_pageList != nullptr && m_pageList->GetItemCount() > 0;
    s.dirListHasRows = m_dirList != nullptr && m_dirList->GetItemCount() > 0;
    return s;
}

void CMainFrame::OnUpdateViewCommand(wxUpdateUIEvent& event) {
    const FrameCommandState s = CommandState();
    const int id = CommandOfWxId(event.GetId());
    CommandUi ui;
    switch (id) {
        case ID_FILE_SAVE_FILELIST:
            ui = SaveFileListUi(s);
            break;
        case ID_FILE_SAVE_PAGELIST:
            ui = SavePageListUi(s);
            break;
        case ID_FILE_SAVE_DIRLIST:
            ui = SaveDirListUi(s);
            break;
        default:
            break;
    }
    event.Enable(ui.enabled);
}
