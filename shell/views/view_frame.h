#pragma once
// What the two views ask of the window that holds them. The frame creates the views and
// implements this; the views never see the frame's own header, so the frame sits above them
// and the views above their lists, tree and files. Downward the frame reaches the views only
// through the document's hints.

#include <functional>
#include <string>
#include <vector>

class CDirListCtrl;
class CFileListCtrl;
class CPageListCtrl;
class CPageListModel;
class CPageShowWnd;
class CThumbnailWnd;
class IDirListFrame;
class IFileListFrame;
class IMessageSink;
class IPageListFrame;
struct FramePrintSources;
struct PageRecord;

class IViewFrame {
public:
    // The panes' modes and the lists and windows that the left view fills its panes from.
    struct ModeBlock {
        int leftMode;
        int rightMode;
        CFileListCtrl* fileList;
        CPageListModel* pageList;
        CThumbnailWnd* rightFileThumbs;
        CThumbnailWnd* rightPageThumbs;
    };
    // Gives the status bar its record for a right mode (null: none) and may set the zoom
    // factor.
    using StatusRecordSource = std::function<const PageRecord*(int rightMode, double& zoom)>;

    virtual ~IViewFrame() = default;

    // The views' first update registers their lists and windows. The main view's thumbnail
    // windows are set to multiple selection, the left view's two panes to single selection.
    virtual void SetChildViews(CFileListCtrl* fileList) = 0;
    virtual void SetPageLists(CPageListCtrl* pageList, CDirListCtrl* dirList) = 0;
    virtual void SetImageWindows(CPageShowWnd* wholeFile, CPageShowWnd* wholePage) = 0;
    virtual void SetRightThumbViews(CThumbnailWnd* pageThumbs, CThumbnailWnd* fileThumbs) = 0;
    virtual void SetLeftThumbViews(CThumbnailWnd* pageThumbs, CThumbnailWnd* fileThumbs) = 0;
    virtual void SetStatusRecordSource(StatusRecordSource source) = 0;
    // What the print commands ask of the main view's lists and windows.
    virtual void SetPrintSources(FramePrintSources sources) = 0;

    // Where the children send their reports (the UM_ messages and the lists' calls).
    virtual IMessageSink& ThumbnailEvents() = 0;
    virtual IMessageSink& ImageWindowEvents() = 0;
    virtual IFileListFrame& FileListEvents() = 0;
    virtual IPageListFrame& PageListEvents() = 0;
    virtual IDirListFrame& DirListEvents() = 0;

    virtual ModeBlock GetModeBlock() const = 0;
    // The main view's right mode after it switched.
    virtual void SetRightMode(int mode) = 0;
    // 1 while a list row is selected; below 1 also forgets the current file and page rows.
    virtual void SetListSelected(int flag) = 0;
    // List 0 the file list, any other the page list: that row becomes the current one.
    virtual void SelectListRow(int list, int row) = 0;
    // A list row became selected (-1: none): the thumbnails of the panes shown follow it.
    virtual void SyncThumbnails(int row) = 0;
    // The main view begins to list a folder, which it names with SetCurrentFolder once the
    // listing ends: what the person types into the address bar in between stays there.
    virtual void FolderListingBegins() = 0;
    // The folder the main view lists: into the address bar and its history.
    virtual void SetCurrentFolder(const std::string& path) = 0;
    // Files dropped onto the main view go into its listed folder; effect is a DROPEFFECT_
    // value. The operation's code.
    virtual int DropOnView(const std::vector<std::string>& paths, int effect) = 0;

    // Status bar: the record of the right mode (0, or -1 after clearing every pane); pane 0's
    // text, with clear also panes 1 and 2.
    virtual int UpdateStatus(int mode, int index) = 0;
    virtual void SetStatusPath(const char* text, bool clear) = 0;
    // The main view brackets a folder listing with these.
    virtual void BeginFileListProgress() = 0;
    virtual void EndFileListProgress() = 0;
    virtual void BeginFolderListProgress() = 0;
    virtual void EndFolderListProgress() = 0;
    // A long operation that dispatches events runs inside a busy bracket: a close request
    // meanwhile waits for its end.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
};
