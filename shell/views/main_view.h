#pragma once
// The right pane: a caption bar over one child window per display mode, of which exactly one
// shows. It acts on the view hints the frame and the left view send through the document
// (a chosen folder is listed in the file list), passes its children's events up to the frame
// and keeps the caption's count current.

#include "core/util/settings_store.h"
#include "display/page/page_view_state.h"
#include "shell/child_event.h"
#include "shell/tree/folder_record.h"
#include "shell/views/lumetra_doc.h"
#include "shell/views/view_modes.h"
#include "shell/views/view_print.h"

#include <wx/panel.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDirListCtrl;
class CFileListCtrl;
class CPageListCtrl;
class CPageShowWnd;
class CPaneCaptionWnd;
class CReportListCtrl;
class CThumbnailWnd;
class IViewFrame;
struct PageRecord;

class CLumetraView : public wxPanel, public CViewBase, public IChildEventSink {
public:
    CLumetraView(wxWindow* parent, CLumetraDoc& doc, IViewFrame* frame);
    ~CLumetraView() override;

    void OnInitialUpdate();
    // The frame is going (its members before its child windows): nothing reaches it from now.
    void ForgetFrame() { m_frame = nullptr; }
    void OnUpdate(CViewBase* sender, int hint, const HintArg& arg) override;
    int OnChildEvent(int code, std::intptr_t lParam) override;

    // Switches the right pane to a mode and runs its show step. 0.
    int SetDisplayMode(int mode);
    // Shows the one child of a mode and hides the others. 0; -1 for a mode without a child.
    int ShowPanes(int mode);
    // The caption's picture and count for the current mode; -1 for a mode without one.
    int UpdateCaptions();
    // The list settings that a mode's list takes before it is filled.
    void ApplyListSettings(int mode);
    // Opens the file of a file-list row with the viewer of the settings, or with the program
    // the desktop associates with it. 0, or the list's code when the row has no record.
    int OpenWithViewer(int row);

    const FolderRecord& LastRecord() const { return m_record; }
    const std::string& CurrentFolder() const { return m_currentFolder; }
    int FolderLoads() const { return m_folderLoads; }
    int RightMode() const { return m_rightMode; }
    CPaneCaptionWnd* Caption() const { return m_caption; }
    CFileListCtrl* FileList() const { return m_fileList; }
    CThumbnailWnd* FileThumbs() const { return m_fileThumbs; }
    CThumbnailWnd* PageThumbs() const { return m_pageThumbs; }
    CPageListCtrl* PageList() const { return m_pageList; }
    CDirListCtrl* DirList() const { return m_dirList; }
    const std::string& CurrentFile() const { return m_currentFile; }

    // Lists the pages of the file list's first selected file unless the page list holds them
    // already (no-op in subfolder-file mode). 0; -1 when no file is selected.
    int LoadSelectedFile(int mode);
    // Selects the page rows of the file list's selected file and no others. 0 or the file
    // list's code.
    int SelectPagesOfSelectedFile();
    // The view's side of printing (view_print.h).
    CViewPrint& Printing() { return m_print; }
    const SettingsBlock& Settings() const { return m_settings; }

    // The image windows (whole file, whole page) and the pages the whole-page window shows.
    // The image window of a mode: whole page for 2, 3 and 8, whole file for 7, 9 and 11. 0,
    // or -1 for any other mode.
    int GetActiveImageView(int mode, CPageShowWnd** out) const;
    // The stored zoom section of the current image mode, handed to its window.
    void ApplyStoredZoom();
    // After a file step in whole-page mode: the selected file at the page stored in its row.
    int ReloadWholePage();
    CPageShowWnd* WholeFileWindow() const { return m_wholeFile; }
    CPageShowWnd* WholePageWindow() const { return m_wholePage; }

private:
    void OnSize(wxSizeEvent& event);
    void CreateFileList();
    void AcceptFileDrops();
    void CreatePageList();
    void CreateDirList();
    bool SubfolderFileMode() const { return m_settings.subDirFile.nShow > 0; }
    // Tells the print side where the selected files and pages and the page windows are.
    void ConnectPrinting();
    wxWindow* PaneOf(int mode) const;
    void EmptyLists();
    // True when a listing is running: it is stopped and the request repeated afterwards.
    bool DeferWhileListing(const FolderRecord& record, bool reload);
    void LoadFolder(const FolderRecord& record);
    void ReloadFolder(const FolderRecord& record);
    // Lists the folder in the right mode, then tells the frame the mode and the pending row.
    void ListInRightMode(bool ensureVisible);
    // The file thumbnails stay in front while the folder is listed behind them.
    void ListBehindFileThumbs();
    int ShowFileList();
    void CreateThumbnails();
    int ShowFileThumbs();
    int ShowPageThumbs();
    // What both thumbnail modes end with: the pane given the list's shown rows (filled anew
    // when it is empty, else told of the change), the list's selection taken, the status
    // told. pageMode: page thumbnails (page-number captions). 0.
    int FillThumbs(CThumbnailWnd* thumbs, const std::string& path, int count, PageRecord* const* items,
                   const CReportListCtrl& list, bool pageMode);
    int ShowPageList();
    int ShowSubfolderList();
    int CaptionCount(CountSource source) const;
    // HINT_SETTINGS: the file again, with the sheet's choices from the frame's block (null:
    // none).
    void ReloadSettings(const SettingsBlock* edited);
    void CreateImageWindows();
    // Both image windows let go of their pages (saving their view state).
    void CloseImageWindows();
    int ShowWholeFile();
    int ShowWholePage();
    // What both image modes end with: after wnd took a new file or page list (changed), it
    // shows in the stored zoom from row; the status tells of row either way. 0.
    int ShowImageFrom(CPageShowWnd* wnd, bool changed, int row);
    // The page list's first selected row, -1 for none.
    int FirstSelectedPageRow() const;
    const PageRecord* StatusRecord(int mode, double& zoom) const;

    IViewFrame* m_frame;
    CSettingsStore m_store;
    SettingsBlock m_settings;
    CPaneCaptionWnd* m_caption = nullptr;
    CFileListCtrl* m_fileList = nullptr;
    CPageListCtrl* m_pageList = nullptr;
    CDirListCtrl* m_dirList = nullptr;
    CThumbnailWnd* m_fileThumbs = nullptr;
    CThumbnailWnd* m_pageThumbs = nullptr;
    CPageShowWnd* m_wholeFile = nullptr;
    CPageShowWnd* m_wholePage = nullptr;
    PageViewState m_fileViewState;
    PageViewState m_pageViewState;
    // One child per display mode, in the order they are hidden.
    std::vector<std::pair<int, wxWindow*>> m_panes;
    FolderRecord m_record;
    std::string m_currentFolder;
    std::string m_currentFile;
    int m_rightMode = 0;
    int m_pendingRow = -1;
    int m_folderLoads = 0;
    CViewPrint m_print{this};
};
