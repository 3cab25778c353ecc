#pragma once
// The main window: toolbar, address bar, the splitter with the left view (folder tree) and the
// main view, and the status bar. The frame talks to the views only through the document's
// hints; the views and children reach the frame by plain calls (the UM_ messages).

#include "core/forms/form_table.h"
#include "core/util/app_util.h"
#include "core/util/settings_store.h"
#include "shell/command_ids.h"
#include "shell/status/frame_progress.h"
#include "shell/frame/lumetra_doc.h"
#include "shell/frame/window_settings.h"
#include "shell/window_messages.h"

#include <wx/frame.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class wxComboBox;
class wxSplitterWindow;
class wxToolBar;
class CFileListCtrl;
class CLeftView;
class CLumetraView;
class IFileListFrame;
struct FrameCommandState;
class CListProgressDlg;
class CProgressStatusBar;


class CMainFrame : public wxFrame {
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
    void SetRightMode(int mode) { m_rightMode = mode; }
    void SetListSelected(int flag);
    void SetCurrentFolder(const std::string& path);
    const std::string& CurrentFolder() const { return m_currentFolder; }
    int LeftMode() const { return m_leftMode; }
    int RightMode() const { return m_rightMode; }
    // The main view's lists, registered at its first update.
    void SetChildViews(CFileListCtrl* fileList);
    CFileListCtrl* FileList() const { return m_fileList; }
    // List 0 the file list, any other the page list: that row becomes the current one.
    void SelectListRow(int list, int row);
    // A list row became selected (-1: none): the thumbnails of the panes shown follow it.
    void SyncThumbnails(int row);

    // What the file list reports: the scan messages, sorting, column widths, files gone.
    IFileListFrame& FileListEvents();
    void OnFileListSorted(int column, int direction);
    void OnFileListColumnWidth(const ListViewSettings& lv);
    void OnFilesChanged();
    // "ﾌｧｲﾙﾘｽﾄを保存": asks for the file and writes the list; SaveFileListTo tells the user
    // "保存が失敗しました。" when the file could not be written. 0 or the list's code.
    void OnSaveFileList();
    int SaveFileListTo(const std::string& path);

    // Status bar.
    void SetStatusPath(const char* text, bool clear);
    // Shows the record that the right pane's mode selects (see SetStatusRecordSource); 0, or
    // -1 after clearing every pane.
    int UpdateStatus(int mode, int index);
    // Who gives UpdateStatus its record: the main view once its lists and image windows exist.
    // The function returns the record for a right mode (null: none) and may set the zoom factor.
    using StatusRecordSource = std::function<const PageRecord*(int rightMode, double& zoom)>;
    void SetStatusRecordSource(StatusRecordSource source) { m_statusSource = std::move(source); }
    const CFormTable& PaperForms() const { return m_forms; }
    void BeginProgress(int total);
    void StepProgress();
    void EndProgress();
    void SetPaneText(int pane, const std::string& text);
    std::string PaneText(int pane) const;

    // The file-list progress (the main view brackets a folder listing with these).
    void BeginFileListProgress();
    void EndFileListProgress();
    void BeginFolderListProgress();
    void EndFolderListProgress();
    CListProgressDlg* ProgressDialog() const { return m_progressDlg; }

    // The scan and list-building reports (UM_SCAN_STATUS, UM_SCAN_PROGRESS, UM_PROGRESS_*), with
    // what the reporting list knows: the subfolder scan's root, the number of files found and
    // the file list's folder. The bool results ask the caller to cancel.
    void OnScanStatus(int code, const std::string& path, const std::string& root, int scanned,
                      const std::string& folder);
    bool OnScanProgress(int step, const std::string& path);
    void OnProgressBegin(int total);
    bool OnProgressStep(int index, const std::string& path, const std::string& folder);
    void OnProgressEnd();
    const CFrameProgress& Progress() const { return m_progress; }

    // Address bar.
    int GetAddressText(std::string& out) const;
    void OnAddressEnter();
    int GoToAddress(int show);
    void OnClearAddressHistory();

    // A long operation that dispatches events runs inside a busy bracket: while it runs, a
    // close request is held back and carried out when the operation ends.
    void BeginBusy();
    void EndBusy();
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

    // The window's placement as it would be saved now.
    WindowSettings CurrentWindowSettings() const;

private:
    void CreateBars();
    void CreateAddressBar(wxWindow* parent);
    void CreateClient();
    void CreateMenu();
    void ApplyPaneWidths();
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
    void RememberNormalRect();
    void MoveToStoredPlacement();
    void ShowFolderTree();
    FrameCommandState CommandState() const;

    class FileListRelay;

    CAppUtil m_util;
    CSettingsStore m_store;
    SettingsBlock m_settings;
    WindowSettings m_window;
    ImageOptions m_imageOptions;
    CLumetraDoc m_doc;
    CFrameProgress m_progress;
    CFormTable m_forms;
    StatusRecordSource m_statusSource;

    wxToolBar* m_toolBar = nullptr;
    wxComboBox* m_address = nullptr;
    wxSplitterWindow* m_splitter = nullptr;
    CLeftView* m_leftView = nullptr;
    CLumetraView* m_mainView = nullptr;
    CProgressStatusBar* m_statusBar = nullptr;
    CListProgressDlg* m_progressDlg = nullptr;
    CFileListCtrl* m_fileList = nullptr;
    std::unique_ptr<IFileListFrame> m_fileListRelay;

    std::string m_currentFolder;
    int m_leftMode = DISPLAY_FOLDERS;
    int m_rightMode = DISPLAY_FILELIST;
    int m_fileRow = -1;
    int m_pageRow = -1;
    int m_listSelected = 0;
    int m_busy = 0;
    bool m_closePending = false;
    bool m_maximisedAtStart = false;
    bool m_placementPending = false;
    // How long after showing a move is still the window manager's placement of the new window.
    static constexpr std::chrono::milliseconds kPlacementWait{3000};
    std::chrono::steady_clock::time_point m_placementDeadline;
    bool m_seenMaximised = false;
    wxRect m_normalRect;
};
