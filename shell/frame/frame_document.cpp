// The document commands, reached by their keys only: Ctrl+N starts a new document, Ctrl+O
// opens a file as the document. The document holds no data and reads nothing, so neither
// changes a list: both run the views' first update again (after which the tree chooses the
// folder the address bar shows), and an opened file only gives the document its name.
#include "shell/frame/main_frame.h"

#include "platform/paths.h"

#include <wx/accel.h>
#include <wx/filedlg.h>

namespace {

constexpr const char* kNewDocumentTitle = "Folvio";
// The document has no file type of its own.
constexpr const char* kOpenFilter = "All Files (*.*)|*";

}  // namespace

void CMainFrame::BindDocumentCommands() {
    wxAcceleratorEntry keys[2];
    keys[0].Set(wxACCEL_CTRL, 'N', WxCommandId(ID_FILE_NEW));
    keys[1].Set(wxACCEL_CTRL, 'O', WxCommandId(ID_FILE_OPEN));
    SetAcceleratorTable(wxAcceleratorTable(2, keys));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFileNew(); }, WxCommandId(ID_FILE_NEW));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFileOpen(); }, WxCommandId(ID_FILE_OPEN));
}

void CMainFrame::OnFileNew() {
    // The first update switches panes: not under a loop that lets events through.
    if (IsBusy()) {
        return;
    }
    m_doc.SetTitle(kNewDocumentTitle);
    InitialUpdate();
    ShowCurrentFolderAgain();
}

void CMainFrame::ShowCurrentFolderAgain() {
    // The first update fills the tree afresh with nothing chosen, while the address bar keeps
    // the folder: the tree chooses it again, and the lists follow the tree as for any choice.
    const std::string folder = m_currentFolder;
    if (!folder.empty()) {
        NotifyViews(HINT_GOTOFOLDER, HintArg::Pointer(folder.c_str()));
    }
}

void CMainFrame::OnFileOpen() {
    if (IsBusy()) {
        return;
    }
    std::string path;
    if (m_openPathAsker) {
        if (!m_openPathAsker(path)) {
            return;
        }
    } else {
        wxFileDialog dialog(this, wxString(), wxString(), wxString(), wxString::FromUTF8(kOpenFilter),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) {
            return;
        }
        path = dialog.GetPath().utf8_string();
    }
    if (path.empty()) {
        return;
    }
    m_doc.SetTitle(std::string(PathFileName(path)));
    InitialUpdate();
    ShowCurrentFolderAgain();
}
