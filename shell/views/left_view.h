#pragma once
// The left pane: a caption bar over the folder tree. It turns the tree's selection into
// HINT_FOLDERSELECTED for the main view and acts on the hints that concern the left pane.

#include "shell/child_event.h"
#include "shell/tree/folder_record.h"
#include "shell/frame/lumetra_doc.h"
#include "shell/window_messages.h"

#include <wx/panel.h>

class CFolderTreeCtrl;
class CMainFrame;
class CPaneCaptionWnd;

class CLeftView : public wxPanel, public CViewBase, public IChildEventSink {
public:
    CLeftView(wxWindow* parent, CLumetraDoc& doc, CMainFrame* frame);

    void OnInitialUpdate();
    void OnUpdate(CViewBase* sender, int hint, const HintArg& arg) override;
    int OnChildEvent(int code, std::intptr_t lParam) override;

    // 10 shows the tree under " フォルダ"; any other mode hides it under an empty caption.
    int SetLeftPaneMode(int mode);
    int SelectFolder(const std::string& path);

    CFolderTreeCtrl* Tree() const { return m_tree; }
    CPaneCaptionWnd* Caption() const { return m_caption; }
    int LeftMode() const { return m_leftMode; }
    const FolderRecord& LastRecord() const { return m_record; }

private:
    void OnSize(wxSizeEvent& event);

    CMainFrame* m_frame;
    CPaneCaptionWnd* m_caption = nullptr;
    CFolderTreeCtrl* m_tree = nullptr;
    FolderRecord m_record;
    int m_leftMode = DISPLAY_FOLDERS;
};
