#pragma once
// The main window: toolbar, address bar, the splitter with the left view (folder tree) and the
// main view, and the status bar. The frame creates both views and starts their first update;
// after that it tells them what to do only through the document's hints, with two direct calls
// besides: it gives the folder tree its drop action and has the main view print the shown page.
// The views reach the frame through IViewFrame, their children through the lists' frame
// interfaces and the message sinks (the UM_ messages as plain calls).

#include "core/forms/form_table.h"
#include "core/util/app_util.h"
#include "core/util/settings_store.h"
#include "display/window_messages.h"
#include "platform/wx/dialog_keys.h"
#include "shell/address/address_names.h"
#include "shell/command_ids.h"
#include "shell/frame/library_dialogs.h"
#include "shell/frame/window_settings.h"
#include "shell/status/frame_progress.h"
#include "shell/views/lumetra_doc.h"
#include "shell/views/thumb_sync_rules.h"
#include "shell/views/view_frame.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class wxComboBox;
class wxListCtrl;
class wxTimer;
class wxTimerEvent;
class wxKeyEvent;
class wxMenu;
class CFileOperations;
class IFileClipboard;
struct CommandUi;
struct PageRecord;
struct PopupItem;
class wxMenuBar;
class wxSplitterWindow;
class wxToolBar;
class CDirListCtrl;
class CFileListCtrl;
class CLeftView;
class CPageListModel;
class CThumbnailWnd;
class IMessageSink;
struct ScreenPoint;
struct ThumbDb;
class CPageShowWnd;
struct ImageWindowState;
class CLumetraView;
class CPageListCtrl;
class IDirListFrame;
class IFileListFrame;
class IPageListFrame;
struct FrameCommandState;
class CFramePrint;
class CListProgressDlg;
class CListSortState;
struct SettingsEffects;
class CProgressStatusBar;

class CMainFrame : public wxFrame, public IViewFrame {
public:
    // Reads [WINDOW], [IMAGEOPT] and the general settings, then builds the bars, the splitter
    // and both views. maximised: the application's reading of "nShowMax".
    explicit CMainFrame(bool maximised = false);
    ~CMainFrame() override;

    // The views' first update: fills the tree, no folder selected.
    void InitialUpdate();

    // Hints to every view (no sender), as the frame sends them.
    void NotifyViews(int hint, const HintArg& arg = HintArg());
    int ReloadLists();
    void NotifyListChanged();
    CLumetraDoc& Document() { return m_doc; }

    // Called by the main view.
    void SetRightMode(int mode) override { m_rightMode = mode; }
    void SetListSelected(int flag) override;
    void FolderListingBegins() override;
    void SetCurrentFolder(const std::string& path) override;
    const std::string& CurrentFolder() const { return m_currentFolder; }
    int LeftMode() const { return m_leftMode; }
    int RightMode() const { return m_rightMode; }
    // The main view's lists, registered at its first update.
    void SetChildViews(CFileListCtrl* fileList) override;
    CFileListCtrl* FileList() const { return m_fileList; }
    void SetPageLists(CPageListCtrl* pageList, CDirListCtrl* dirList) override;
    CPageListCtrl* PageList() const { return m_pageList; }
    CDirListCtrl* DirList() const { return m_dirList; }
    // List 0 the file list, any other the page list: that row becomes the current one.
    void SelectListRow(int list, int row) override;
    // A list row became selected (-1: none): the thumbnails of the panes shown follow it.
    void SyncThumbnails(int row) override;

    // ---- thumbnails (frame_thumbs.cpp) ----
    // The main view's thumbnail windows (set to multiple selection); the left view's two panes
    // (set to single selection).
    void SetRightThumbViews(CThumbnailWnd* pageThumbs, CThumbnailWnd* fileThumbs) override;
    void SetLeftThumbViews(CThumbnailWnd* pageThumbs, CThumbnailWnd* fileThumbs) override;
    ModeBlock GetModeBlock() const override;
    // Where the thumbnail windows send their reports (UM_THUMB_*, UM_CONTEXTMENU, progress).
    IMessageSink& ThumbnailEvents() override;
    // Thumbnails to lists: the clicked or selected items become the list rows. -1 when the
    // window shows nothing, else 0.
    int OnThumbClick(int item, const ThumbDb* db);
    int OnThumbSelect(int item, const ThumbDb* db);
    int OnThumbCheck(int item, const ThumbDb* db);
    // A right click on a thumbnail window: the left panes offer the three left-pane modes.
    void OnThumbContextMenu(int pane, const ScreenPoint& at);
    // The pane commands: each switches its pane to a display mode. 0; -1 for no such mode.
    int SetLeftView(int mode);
    int SetRightView(int mode);
    // "縮小設定(&T)...": the thumbnail size and colour, saved and given to the four windows.
    void OnThumbnailSettings();
    int FileRow() const { return m_fileRow; }
    int PageRow() const { return m_pageRow; }

    // What the file list reports: the scan messages, sorting, column widths, files gone.
    IFileListFrame& FileListEvents() override;
    void OnFileListSorted(int column, int direction);
    void OnFileListColumnWidth(const ListViewSettings& lv);
    void OnFilesChanged();
    // "ﾌｧｲﾙﾘｽﾄを保存": asks for the file and writes the list; SaveFileListTo tells the user
    // "保存が失敗しました。" when the file could not be written. 0 or the list's code.
    void OnSaveFileList();
    int SaveFileListTo(const std::string& path);

    // What the page list and the subfolder list report: sorting, column widths; and saving
    // them ("ﾍﾟｰｼﾞﾘｽﾄを保存", "ｻﾌﾞﾌｫﾙﾀﾞﾘｽﾄを保存する") as the file list is saved.
    IPageListFrame& PageListEvents() override;
    IDirListFrame& DirListEvents() override;
    void OnPageListSorted(int column, int direction);
    void OnPageListColumnWidth(const ListViewSettings& lv);
    void OnSubfolderListColumnWidth(int kind, const ListViewSettings& lv);
    void OnSavePageList();
    int SavePageListTo(const std::string& path);
    void OnSaveDirList();
    int SaveDirListTo(const std::string& path);
    // ---- display-mode, page, rotation, alignment and zoom commands (frame_view_commands.cpp) ----
    // The main view's image windows, registered at its first update.
    void SetImageWindows(CPageShowWnd* wholeFile, CPageShowWnd* wholePage) override;
    // What the image windows send the frame (UM_UPDATE_STATUS, UM_IMAGE_CONTEXTMENU).
    IMessageSink& ImageWindowEvents() override;
    // The image window of the right mode (whole page 2, whole file 11), or null.
    CPageShowWnd* ImageWindow() const;
    ImageWindowState ImageState() const;
    // Each returns 0, or the code with which it was refused (nothing changed then).
    int OnViewRefresh();
    int MovePage(int delta);
    int MoveToEndPage(int direction);
    int StoreCurrentPage();
    int Rotate(int angle);
    int ShowCorner(int h, int v);
    int ApplyZoom(int code, float factor);
    int ZoomStep(int direction);
    int OnZoomCustom();
    // Runs the command of a view-command number as its menu item would.
    void RunViewCommand(int id);

    // Status bar.
    void SetStatusPath(const char* text, bool clear) override;
    // Shows the record that the right pane's mode selects (see SetStatusRecordSource); 0, or
    // -1 after clearing every pane.
    int UpdateStatus(int mode, int index) override;
    // Who gives UpdateStatus its record: the main view once its lists and image windows exist.
    void SetStatusRecordSource(StatusRecordSource source) override { m_statusSource = std::move(source); }
    const CFormTable& PaperForms() const { return m_forms; }
    void BeginProgress(int total);
    void StepProgress();
    void EndProgress();
    void SetPaneText(int pane, const std::string& text);
    std::string PaneText(int pane) const;
    // What the status bar shows in the pane.
    wxString ShownPaneText(int pane) const;

    // The file-list progress (the main view brackets a folder listing with these). The window
    // is disabled meanwhile: only the progress dialog takes input.
    void BeginFileListProgress() override;
    void EndFileListProgress() override;
    void BeginFolderListProgress() override;
    void EndFolderListProgress() override;
    CListProgressDlg* ProgressDialog() const { return m_progressDlg; }

    // The scan and list-building reports (UM_SCAN_STATUS, UM_SCAN_PROGRESS, UM_PROGRESS_*), with
    // what the reporting list knows: the subfolder scan's root, the number of files found and
    // the file list's folder. The bool results ask the caller to cancel.
    void OnScanStatus(int code, const std::string& path, const std::string& root, int scanned,
                      const std::string& folder);
    bool OnScanProgress(int step, const std::string& path);
    void OnProgressBegin(int total);
    bool OnProgressStep(int index, const std::string& path, const std::string& folder);
    // Between the pages of a file being read (folder: the file list's); true asks to cancel.
    bool OnLoadingPulse(const std::string& folder);
    void OnProgressEnd();
    const CFrameProgress& Progress() const { return m_progress; }

    // Tools and help: the general settings sheet, the library's paper-size settings and tag
    // dump, the help file.
    void OnGeneralSettings();
    void OnPaperFormSettings();
    void OnTagDump();
    void OnHelpTopics();
    void SetLibraryDialogs(LibraryDialogs dialogs) { m_dialogs = std::move(dialogs); }
    // File handling (frame_files.cpp). The edit commands work on the file list's selection and
    // the folder it lists; each returns 0 or the operation's code (a failure was shown).
    int CutFiles();
    int CopyFiles();
    int PasteFiles();
    int DeleteFiles();
    // Cut files never pasted go back where they were cut from (at start and at the end).
    void ReturnCutFiles();
    // The selected files' paths: 0, 1 when none is selected, or the list's code.
    int GetSelectedFiles(std::vector<std::string>& paths);
    // The folder the file list shows; empty while none is listed.
    std::string ListedFolder() const;
    // Files dropped onto a folder of the tree, or onto the main view (its listed folder); the
    // effect is a DROPEFFECT_ value. The operation's code.
    int DropFiles(const std::vector<std::string>& paths, int effect, const std::string& target);
    int DropOnView(const std::vector<std::string>& paths, int effect) override;
    int ApplyDropEffect(const std::vector<std::string>& paths, int effect, const std::string& target);
    // Lists the folder again after files changed (a drop during the list's own drag: once
    // that drag has ended).
    void RefreshAfterFileChange();
    bool RefreshPending() const { return m_refreshPending; }
    // Pop-up menus at a screen point: the file list's, the page list's, a thumbnail pane's (by
    // its pane id), and the image window's (its current index and that index's record, at the
    // pointer). The chosen command runs after the menu has closed.
    void OnFileListContextMenu(const wxPoint& screen);
    void OnPageListContextMenu(const wxPoint& screen);
    void OnContextMenu(int paneId, const wxPoint& screen);
    void OnImageContextMenu(int currentIndex, const PageRecord* record);
    // Who shows a pop-up and answers the chosen wx id (wxID_NONE: none); by default the user
    // through the desktop's menu. Tests answer in the user's place.
    using PopupChooser = std::function<int(wxMenu& menu, const wxPoint& client)>;
    void SetPopupChooser(PopupChooser chooser) { m_popupChooser = std::move(chooser); }

    // Ctrl+N: a new document; Ctrl+O: the file chosen names the document. Neither reads a
    // document: the views run their first update again, and the tree, filled afresh, chooses
    // the folder of the address bar again (frame_document.cpp).
    void OnFileNew();
    void OnFileOpen();
    // Who asks for the file to open (false: cancelled); by default the desktop's file dialog.
    using OpenPathAsker = std::function<bool(std::string& path)>;
    void SetOpenPathAsker(OpenPathAsker asker) { m_openPathAsker = std::move(asker); }

    // Address bar.
    int GetAddressText(std::string& out) const;
    void OnAddressEnter();
    int GoToAddress(int show);
    void OnClearAddressHistory();

    // A long operation that dispatches events runs inside a busy bracket: while it runs, a
    // close request is held back and carried out when the operation ends.
    void BeginBusy() override;
    void EndBusy() override;
    bool IsBusy() const { return m_busy > 0; }
    bool ClosePending() const { return m_closePending; }

    void Relayout();
    // A window manager may place a new window where it likes; the stored position is applied
    // once more after the window is mapped.
    void ApplyPlacementAfterShow();

    // Paths and parts, for the views and for tests.
    const std::string& SettingsPath() const { return m_util.m_settingsFile; }
    std::string HistoryPath() const;
    CLeftView* LeftView() const { return m_leftView; }
    CLumetraView* MainView() const { return m_mainView; }
    wxSplitterWindow* Splitter() const { return m_splitter; }
    wxComboBox* AddressCombo() const { return m_address; }
    wxToolBar* ToolBar() const { return m_toolBar; }
    CProgressStatusBar* ProgressBar() const { return m_statusBar; }
    const SettingsBlock& Settings() const { return m_settings; }
    // The chosen print layout into the settings and [COMMON] "szLayout".
    void SaveLayoutName(const std::string& name) { m_store.SaveLayoutName(m_settings, name); }
    CFramePrint& Printing() { return *m_print; }
    void SetPrintSources(FramePrintSources sources) override;

    // The window's placement as it would be saved now.
    WindowSettings CurrentWindowSettings() const;

private:
    // Each dialog and message box of the window takes the keyboard when it opens.
    CDialogKeys m_dialogKeys;

    void ShowCurrentFolderAgain();
    // After the frame itself set the address bar's text: kept at a listing's end as not typed.
    void AddressSetByProgram();
    // Whether the address bar's text changed since the listing under way began.
    bool AddressTypedDuringListing() const;
    void CreateBars();
    void CreateAddressBar(wxWindow* parent);
    // For a file listing: every control of the window but the address bar (and the status bar,
    // which shows the progress).
    void DisableAllButAddressBar();
    void OnKeyDuringFileListing(wxKeyEvent& event);
    void CreateClient();
    void CreateMenu();
    void OnIdleShowMenuBar(wxIdleEvent& event);
    void SaveOnClose();
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnMaximize(wxMaximizeEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnAddressTextEnter(wxCommandEvent& event);
    void OnAddressSelEndOk(wxCommandEvent& event);
    void OnClearHistoryCommand(wxCommandEvent& event);
    void OnUpdateViewCommand(wxUpdateUIEvent& event);
    void AppendViewMenus(wxMenuBar* bar);
    void BindViewCommands();
    void OnUpdateImageCommand(wxUpdateUIEvent& event);
    void SyncThumbnailsToPage();
    // After the whole-page window moved (rc 0): the page stored, the lists and status follow.
    int AfterPageMove(int rc);
    // A list sorted anew: its sort state saved for list and, one column on, for subDirList
    // (the subfolder display has the folder column first); the views told with hint and arg;
    // the list's remembered row forgotten and its right-pane thumbnails marked changed.
    void StoreListSort(int list, int subDirList, const CListSortState& sort, int hint, const HintArg& arg,
                       int& row, CThumbnailWnd* thumbs);
    void RememberNormalRect();
    bool AtPassingSize() const;
    // Each menu title's text width in pixels, in the bar's order.
    std::vector<int> MenuTitleWidths() const;
    void MoveToStoredPlacement();
    void ShowFolderTree();
    FrameCommandState CommandState() const;
    void BindThumbnailCommands();
    void OnUpdateLeftViewCommand(wxUpdateUIEvent& event);
    CThumbnailWnd* ThumbWindowOf(const ThumbDb* db) const;
    // The file list or the page list as the thumbnail handlers change them.
    wxListCtrl* ListOf(bool pages) const;
    CThumbnailWnd* ThumbWindowOfPane(ThumbPane pane) const;
    // The rows of the file or page list that are selected, by row.
    std::vector<bool> ListSelection(bool pages) const;
    // The list takes exactly the thumbnails' selection (the row guard is set meanwhile).
    void CopyThumbSelectionToList(bool pages, const ThumbDb& db);
    // A left pane's clicked item shown by the image window beside it, when one is shown.
    void ShowClickedItem(int item);
    void RelayoutThumbnails();
    void ResetThumbnails();
    void BindToolCommands();
    void BindDocumentCommands();
    void OnUpdateToolCommand(wxUpdateUIEvent& event);
    void ApplySettingsEffects(const SettingsEffects& effects);
    void BindFileCommands();
    void BindFileListEvents();
    CommandUi EditCommandUiFor(int code) const;
    void OnUpdateEditCommand(wxUpdateUIEvent& event);
    void OnEditCommand(wxCommandEvent& event);
    void OnIdleRefresh(wxIdleEvent& event);
    // While cut files are watched (another program took the clipboard from them, or holds
    // one open), the frame looks about once a second whether they may go home.
    void KeepWatchingCuts();
    void OnCutWatchTick(wxTimerEvent& event);
    bool FileCondition() const;
    void ShowPopup(const std::vector<PopupItem>& items, const wxPoint& screen);

    class FileListRelay;
    class ThumbnailRelay;
    class PageListRelay;
    class DirListRelay;
    // The save dialog for a list's CSV, proposing pattern with the listed folder's name. False
    // when the user cancelled.
    bool AskCsvPath(const char* pattern, std::string& path);
    // Escape stops a running subfolder scan; every other key goes on its way.
    void OnKeyDuringFolderScan(wxKeyEvent& event);
    // "保存が失敗しました。" with the file and the reason below it for a failed save of path;
    // rc passes through.
    int TellSaveResult(int rc, const std::string& path);
    class ImageWindowRelay;

    CAppUtil m_util;
    CSettingsStore m_store;
    SettingsBlock m_settings;
    WindowSettings m_window;
    ImageOptions m_imageOptions;
    CLumetraDoc m_doc;
    CFrameProgress m_progress;
    CFormTable m_forms;
    StatusRecordSource m_statusSource;
    LibraryDialogs m_dialogs;

    wxToolBar* m_toolBar = nullptr;
    wxComboBox* m_address = nullptr;
    wxWindow* m_addressLabel = nullptr;
    wxSplitterWindow* m_splitter = nullptr;
    CLeftView* m_leftView = nullptr;
    CLumetraView* m_mainView = nullptr;
    CProgressStatusBar* m_statusBar = nullptr;
    CListProgressDlg* m_progressDlg = nullptr;
    wxWeakRef<wxWindow> m_focusBeforeListing;
    // The frame's controls a file listing disabled, enabled again at its end.
    std::vector<wxWeakRef<wxWindow>> m_disabledForListing;
    CFileListCtrl* m_fileList = nullptr;
    std::unique_ptr<IFileListFrame> m_fileListRelay;
    std::unique_ptr<IMessageSink> m_thumbRelay;
    CThumbnailWnd* m_rightPageThumbs = nullptr;
    CThumbnailWnd* m_rightFileThumbs = nullptr;
    CThumbnailWnd* m_leftPageThumbs = nullptr;
    CThumbnailWnd* m_leftFileThumbs = nullptr;
    // Set while a thumbnail report changes a list, so that the list's own reports do not
    // move the thumbnails back.
    bool m_selectGuard = false;
    bool m_rowGuard = false;
    CPageListCtrl* m_pageList = nullptr;
    CDirListCtrl* m_dirList = nullptr;
    std::unique_ptr<IPageListFrame> m_pageListRelay;
    std::unique_ptr<IDirListFrame> m_dirListRelay;
    std::unique_ptr<CFramePrint> m_print;
    std::unique_ptr<CFileOperations> m_fileOps;
    std::unique_ptr<IFileClipboard> m_clipboard;
    std::unique_ptr<wxTimer> m_cutWatchTimer;
    bool m_cutLookPosted = false;
    PopupChooser m_popupChooser;
    OpenPathAsker m_openPathAsker;
    bool m_refreshPending = false;
    CPageShowWnd* m_wholeFileWnd = nullptr;
    CPageShowWnd* m_wholePageWnd = nullptr;
    std::unique_ptr<IMessageSink> m_imageRelay;

    std::string m_currentFolder;
    // The address bar's text when the listing under way began; none between listings.
    std::optional<wxString> m_addressAtListing;
    CAddressNames m_addressNames;  // the folders behind the bar's texts
    int m_leftMode = DISPLAY_FOLDERS;
    int m_rightMode = DISPLAY_FILELIST;
    int m_fileRow = -1;
    int m_pageRow = -1;
    int m_listSelected = 0;
    int m_busy = 0;
    bool m_closePending = false;
    // A close is saving and destroying the window: a message box on the way runs a loop in
    // which another close (a second click, SIGTERM) must not destroy the window under it.
    bool m_closing = false;
    bool m_maximisedAtStart = false;
    bool m_placementPending = false;
    // How long after showing a move is still the window manager's placement of the new window.
    static constexpr std::chrono::milliseconds kPlacementWait{3000};
    std::chrono::steady_clock::time_point m_placementDeadline;
    bool m_seenMaximised = false;
    wxRect m_normalRect;
};
