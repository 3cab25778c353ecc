#pragma once
// The left pane: a caption bar over the folder tree or one of two thumbnail panes (the
// listed folder's files, the selected file's pages). It turns the tree's selection into
// HINT_FOLDERSELECTED for the main view and acts on the hints that concern the left pane.

#include "display/window_messages.h"
#include "shell/child_event.h"
#include "shell/tree/folder_record.h"
#include "shell/views/lumetra_doc.h"

#include <wx/panel.h>

#include <string>

class CFolderTreeCtrl;
class CPaneCaptionWnd;
class CThumbnailWnd;
class IViewFrame;
struct PageRecord;
struct PtrArray;

class CLeftView : public wxPanel, public CViewBase, public IChildEventSink {
public:
    CLeftView(wxWindow* parent, CLumetraDoc& doc, IViewFrame* frame);
    ~CLeftView() override;

    void OnInitialUpdate();
    // The frame is going (its members before its child windows): nothing reaches it from now.
    void ForgetFrame() { m_frame = nullptr; }
    void OnUpdate(CViewBase* sender, int hint, const HintArg& arg) override;
    int OnChildEvent(int code, std::intptr_t lParam) override;

    // 10 shows the tree under " フォルダ", 9 the file thumbnails under " ファイル縮小", 3 the
    // page thumbnails under " ページ縮小"; any other mode hides all three under an empty
    // caption.
    int SetLeftPaneMode(int mode);
    int SelectFolder(const std::string& path);
    // The pane of a left-pane switch (HINT_LEFT_SWITCH + 0, 1, 2), shown and filled.
    void SetLeftMode(int hint);
    int ShowFileThumbnails();
    // 0; -2 without a selected file row, -3 when its path cannot be read.
    int ShowPageThumbnails();
    // A list re-sorted: the file pane (kind 0) or the page pane (kind 1) shows it in its new
    // order when it is the one shown.
    void RefreshThumbnails(int kind, const PtrArray* list);

    CFolderTreeCtrl* Tree() const { return m_tree; }
    CPaneCaptionWnd* Caption() const { return m_caption; }
    int LeftMode() const { return m_leftMode; }
    CThumbnailWnd* FileThumbs() const { return m_fileThumbs; }
    CThumbnailWnd* PageThumbs() const { return m_pageThumbs; }
    const FolderRecord& LastRecord() const { return m_record; }

private:
    void OnSize(wxSizeEvent& event);
    // Cell size and caption mode from the stored thumbnail settings, then the list shown.
    int ShowList(CThumbnailWnd* pane, const std::string& path, int count, PageRecord* const* items,
                 int pageMode);

    IViewFrame* m_frame;
    CPaneCaptionWnd* m_caption = nullptr;
    CFolderTreeCtrl* m_tree = nullptr;
    CThumbnailWnd* m_pageThumbs = nullptr;
    CThumbnailWnd* m_fileThumbs = nullptr;
    std::string m_thumbFolder;
    FolderRecord m_record;
    int m_leftMode = DISPLAY_FOLDERS;
};
