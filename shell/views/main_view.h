#pragma once
// The right pane. For now it holds its caption bar and an empty area; it takes the chosen
// folder from HINT_FOLDERSELECTED (and the tree's refresh hints) and tells the frame, which
// records the folder in the address history. The lists join it later.

#include "shell/tree/folder_record.h"
#include "shell/frame/lumetra_doc.h"

#include <wx/panel.h>

#include <string>

class CMainFrame;
class CPaneCaptionWnd;

class CLumetraView : public wxPanel, public CViewBase {
public:
    CLumetraView(wxWindow* parent, CLumetraDoc& doc, CMainFrame* frame);

    void OnInitialUpdate();
    void OnUpdate(CViewBase* sender, int hint, const HintArg& arg) override;

    const FolderRecord& LastRecord() const { return m_record; }
    const std::string& CurrentFolder() const { return m_currentFolder; }
    int FolderLoads() const { return m_folderLoads; }
    CPaneCaptionWnd* Caption() const { return m_caption; }
    wxWindow* Body() const { return m_body; }

private:
    void OnSize(wxSizeEvent& event);
    void LoadFolder(const FolderRecord& record);

    CMainFrame* m_frame;
    CPaneCaptionWnd* m_caption = nullptr;
    wxWindow* m_body = nullptr;
    FolderRecord m_record;
    std::string m_currentFolder;
    int m_rightMode = 0;
    int m_folderLoads = 0;
};
