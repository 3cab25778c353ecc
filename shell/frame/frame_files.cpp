// The frame's file handling: the edit commands over the file list's selection, files dropped
// onto a folder of the tree or onto the main view, and the pop-up menus of the lists, the
// thumbnail panes and the image windows. The operations themselves are CFileOperations.
#include "shell/frame/main_frame.h"

#include "core/tiff/page_record.h"
#include "core/util/item_list.h"
#include "platform/paths.h"
#include "shell/files/cut_folders.h"
#include "shell/files/drop_rules.h"
#include "shell/files/file_command_rules.h"
#include "shell/files/file_operations.h"
#include "shell/files/wx_file_clipboard.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/menus/popup_menu_wx.h"
#include "shell/menus/popup_menus.h"
#include "shell/tree/folder_tree_ctrl.h"
#include "shell/views/left_view.h"

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace {

struct EditCommand {
    int id;
    int code;
};

constexpr EditCommand kEditCommands[] = {
    {ID_EDIT_CUT, kEditCodeCut},
    {ID_EDIT_COPY, kEditCodeCopy},
    {ID_EDIT_PASTE, kEditCodePaste},
    {ID_EDIT_CLEAR, kEditCodeDelete},
};

// The edit commands' keys, taken by the file list while it has the focus (a text field keeps
// its own Ctrl+C and Del).
struct EditKey {
    int modifiers;
    int key;
    int id;
};
constexpr EditKey kEditKeys[] = {
    {wxMOD_CONTROL, 'X', ID_EDIT_CUT},       {wxMOD_SHIFT, WXK_DELETE, ID_EDIT_CUT},
    {wxMOD_CONTROL, 'C', ID_EDIT_COPY},      {wxMOD_CONTROL, WXK_INSERT, ID_EDIT_COPY},
    {wxMOD_CONTROL, 'V', ID_EDIT_PASTE},     {wxMOD_SHIFT, WXK_INSERT, ID_EDIT_PASTE},
    {wxMOD_NONE, WXK_DELETE, ID_EDIT_CLEAR},
};

int EditCodeOf(int command) {
    for (const EditCommand& c : kEditCommands) {
        if (c.id == command) {
            return c.code;
        }
    }
    return 0;
}

// The command chosen in a pop-up the desktop shows, wxID_NONE for none. Not wx's
// GetPopupMenuSelectionFromUser: that one swallows every update event while its menu is
// open, so the items would show neither their enabled nor their checked state.
int ChooseFromPopup(wxWindow& owner, wxMenu& menu, const wxPoint& at) {
    struct Choice {
        int id = wxID_NONE;
        void Take(wxCommandEvent& event) { id = event.GetId(); }
    } choice;
    owner.Bind(wxEVT_MENU, &Choice::Take, &choice);
    owner.PopupMenu(&menu, at);
    owner.Unbind(wxEVT_MENU, &Choice::Take, &choice);
    return choice.id;
}

}  // namespace

void CMainFrame::BindFileCommands() {
    m_fileOps = std::make_unique<CFileOperations>(m_util.m_programFolder);
    auto clipboard = std::make_unique<CWxFileClipboard>();
    // A cut another program took the clipboard from may still be offered by it, or being
    // pasted by it: its files are watched, once the clipboard's own handling has returned.
    clipboard->SetCutGone([this](const std::vector<std::string>& copies) {
        CallAfter([this, copies] {
            m_fileOps->CutLeftClipboard(copies);
            KeepWatchingCuts();
        });
    });
    m_clipboard = std::move(clipboard);
    m_cutWatchTimer = std::make_unique<wxTimer>(this);
    Bind(wxEVT_TIMER, &CMainFrame::OnCutWatchTick, this, m_cutWatchTimer->GetId());
    for (const EditCommand& c : kEditCommands) {
        Bind(wxEVT_MENU, &CMainFrame::OnEditCommand, this, WxCommandId(c.id));
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateEditCommand, this, WxCommandId(c.id));
    }
    Bind(wxEVT_IDLE, &CMainFrame::OnIdleRefresh, this);
    // What a crash left in the work folder goes home once the window shows, a cut that was
    // still copying is undone, and what cannot go home is told of.
    CallAfter([this] {
        if (m_fileOps->RecoverCutFiles() > 0) {
            m_refreshPending = true;
        }
        // A cut an earlier build left in its work folder beside the program goes home from
        // there, at each start until it is home, before a rebuild removes that folder: its copy
        // is the only one. A cut another running copy still holds there is left to that copy.
        const std::string former = FormerProgramFolder();
        if (!former.empty() && PathIsFolder(PathJoin(former, kCutWorkFolderName)) &&
            CFileOperations(former).RecoverCutFiles() > 0) {
            m_refreshPending = true;
        }
        KeepWatchingCuts();
    });
    m_leftView->Tree()->SetDropAction(
        [this](const std::vector<std::string>& paths, int effect, const std::string& folder) {
            return DropFiles(paths, effect, folder);
        });
}

CommandUi CMainFrame::EditCommandUiFor(int code) const {
    EditCommandState s;
    s.rightMode = m_rightMode;
    s.nMode = m_settings.nMode;
    s.selectedFiles = m_fileList != nullptr ? m_fileList->GetSelectedCount() : 0;
    // Asking the desktop clipboard is a round trip: only the paste command needs it.
    s.clipboardHasFiles = code == kEditCodePaste && m_clipboard->HasFiles();
    return EditCommandUi(code, s);
}

void CMainFrame::OnUpdateEditCommand(wxUpdateUIEvent& event) {
    event.Enable(EditCommandUiFor(EditCodeOf(CommandOfWxId(event.GetId()))).enabled);
}

void CMainFrame::OnEditCommand(wxCommandEvent& event) {
    const int command = CommandOfWxId(event.GetId());
    // A shortcut reaches the handler whatever the menu showed when it was last opened.
    if (!EditCommandUiFor(EditCodeOf(command)).enabled) {
        return;
    }
    switch (command) {
        case ID_EDIT_CUT:
            CutFiles();
            break;
        case ID_EDIT_COPY:
            CopyFiles();
            break;
        case ID_EDIT_PASTE:
            PasteFiles();
            break;
        case ID_EDIT_CLEAR:
            DeleteFiles();
            break;
        default:
            break;
    }
}

int CMainFrame::GetSelectedFiles(std::vector<std::string>& paths) {
    paths.clear();
    if (m_fileList == nullptr) {
        return 1;
    }
    PtrArray* files = nullptr;
    const int rc = m_fileList->Model().GetSelectedFirstPages(m_fileList->SelectedRows(), &files);
    if (rc != 0) {
        return rc;
    }
    for (int i = 0; i < files->count; ++i) {
        const char* path = static_cast<const PageRecord*>(files->items[i])->path;
        if (path != nullptr && *path != '\0') {
            paths.emplace_back(path);
        }
    }
    return paths.empty() ? 1 : 0;
}

std::string CMainFrame::ListedFolder() const {
    if (m_fileList == nullptr || !m_fileList->Model().IsListed()) {
        return std::string();
    }
    return m_fileList->Model().FolderPath();
}

int CMainFrame::CopyFiles() {
    std::vector<std::string> paths;
    if (const int rc = GetSelectedFiles(paths); rc != 0) {
        return rc;
    }
    int returned = 0;
    const int rc = m_fileOps->CopyFiles(paths, *m_clipboard, &returned);
    // A cut the copy replaced brought files home, perhaps into the listed folder.
    if (returned > 0) {
        m_refreshPending = true;
    }
    KeepWatchingCuts();
    return rc;
}

int CMainFrame::CutFiles() {
    std::vector<std::string> paths;
    if (const int rc = GetSelectedFiles(paths); rc != 0) {
        return rc;
    }
    const int rc = m_fileOps->CutFiles(paths, *m_clipboard);
    KeepWatchingCuts();
    RefreshAfterFileChange();
    return rc;
}

int CMainFrame::PasteFiles() {
    const int rc = m_fileOps->PasteFiles(*m_clipboard, ListedFolder());
    KeepWatchingCuts();
    RefreshAfterFileChange();
    return rc;
}

void CMainFrame::ReturnCutFiles() {
    // The end returns what is owed; a file another program still holds waits for the next
    // start.
    if (m_cutWatchTimer != nullptr) {
        m_cutWatchTimer->Stop();
    }
    // The end may wait for another program that is still taking the cut's files: the window
    // says it is busy meanwhile instead of looking hung.
    wxBusyCursor wait;
    if (m_fileOps != nullptr && m_fileOps->ReturnCutFiles() > 0) {
        m_refreshPending = true;
    }
}

void CMainFrame::KeepWatchingCuts() {
    if (m_closing || m_fileOps == nullptr || !m_fileOps->WatchingCuts() || m_cutWatchTimer->IsRunning()) {
        return;
    }
    m_cutWatchTimer->Start(static_cast<int>(kCutLookEvery.count()));
}

void CMainFrame::OnCutWatchTick(wxTimerEvent&) {
    // GTK runs timers even while wx waits for another program's clipboard answer, and wx's
    // clipboard takes one question at a time: the look runs from the event queue instead.
    if (m_cutLookPosted) {
        return;
    }
    m_cutLookPosted = true;
    CallAfter([this] {
        m_cutLookPosted = false;
        // A listing under way dispatches events: the look waits for the next tick.
        if (m_closing || IsBusy()) {
            return;
        }
        std::vector<std::string> offered;
        m_clipboard->GetFiles(offered, nullptr);
        if (m_fileOps->ReturnCutsDue(offered) > 0) {
            m_refreshPending = true;
        }
        if (!m_fileOps->WatchingCuts()) {
            m_cutWatchTimer->Stop();
        }
    });
}

int CMainFrame::DeleteFiles() {
    std::vector<std::string> paths;
    if (const int rc = GetSelectedFiles(paths); rc != 0) {
        return rc;
    }
    const int rc = m_fileOps->DeleteFiles(paths);
    RefreshAfterFileChange();
    return rc;
}

int CMainFrame::DropFiles(const std::vector<std::string>& paths, int effect, const std::string& target) {
    if (!DropGoesOn(effect, target, ListedFolder())) {
        return 0;
    }
    // The tree reads the target folder's children again once the drop returns; listing the
    // folder at once could replace the tree's items under it.
    const int rc = m_fileOps->ApplyDropEffect(paths, effect, target);
    m_refreshPending = true;
    return rc;
}

int CMainFrame::DropOnView(const std::vector<std::string>& paths, int effect) {
    const bool fromOwnList = m_fileList != nullptr && m_fileList->IsDragging() != 0;
    if (!ViewDropGoesOn(effect, fromOwnList)) {
        return 0;
    }
    return ApplyDropEffect(paths, effect, ListedFolder());
}

int CMainFrame::ApplyDropEffect(const std::vector<std::string>& paths, int effect,
                                const std::string& target) {
    const int rc = m_fileOps->ApplyDropEffect(paths, effect, target);
    // A drop from the file list arrives while its drag still holds the dragged rows: the
    // folder is listed again once that drag has ended.
    if (m_fileList != nullptr && m_fileList->IsDragging() != 0) {
        m_refreshPending = true;
    } else {
        RefreshAfterFileChange();
    }
    return rc;
}

void CMainFrame::RefreshAfterFileChange() {
    m_refreshPending = false;
    OnFilesChanged();
}

void CMainFrame::OnIdleRefresh(wxIdleEvent& event) {
    event.Skip();
    if (m_refreshPending && (m_fileList == nullptr || m_fileList->IsDragging() == 0) && !IsBusy()) {
        RefreshAfterFileChange();
    }
}

// ---- pop-up menus ----

bool CMainFrame::FileCondition() const {
    if (m_fileList == nullptr) {
        return false;
    }
    const CFileListModel& model = m_fileList->Model();
    int selected = 0;
    int firstType = 0;
    for (const int row : m_fileList->SelectedRows()) {
        PageRecord* record = nullptr;
        if (row >= model.GetFileCount() || model.GetItemRecord(row, &record) != 0 || record == nullptr) {
            continue;
        }
        if (selected++ == 0) {
            firstType = record->fileType;
        }
    }
    return PopupFileCondition(selected, firstType);
}

void CMainFrame::ShowPopup(const std::vector<PopupItem>& items, const wxPoint& screen) {
    std::unique_ptr<wxMenu> menu(BuildPopupMenu(items));
    // The frame's update handlers enable and check every item, submenus too, before the menu
    // shows: the same rules as the menu bar's.
    menu->UpdateUI(GetEventHandler());
    const wxPoint at = ScreenToClient(screen);
    const int chosen = m_popupChooser ? m_popupChooser(*menu, at) : ChooseFromPopup(*this, *menu, at);
    // The chosen command runs through its own handler once the menu has gone: a command
    // that lists a folder again must not run inside the menu's own loop.
    if (chosen != wxID_NONE) {
        wxCommandEvent command(wxEVT_MENU, chosen);
        command.SetEventObject(this);
        ProcessWindowEvent(command);
    }
}

void CMainFrame::OnFileListContextMenu(const wxPoint& screen) {
    ShowPopup(FilePopupItems(FileCondition()), screen);
}

void CMainFrame::OnPageListContextMenu(const wxPoint& screen) {
    ShowPopup(PagePopupItems(FileCondition()), screen);
}

void CMainFrame::OnContextMenu(int paneId, const wxPoint& screen) {
    const PopupKind kind = PopupOfThumbnailPane(paneId);
    if (kind != PopupKind::kNone) {
        ShowPopup(PopupItems(kind, FileCondition()), screen);
    }
}

void CMainFrame::OnImageContextMenu(int currentIndex, const PageRecord* record) {
    const PopupKind kind = PopupOfImageWindow(m_rightMode);
    if (kind == PopupKind::kNone) {
        return;
    }
    if (kind == PopupKind::kWholeFile) {
        m_fileRow = currentIndex;
    } else {
        m_pageRow = currentIndex;
    }
    const bool condition =
        PopupImageCondition(currentIndex, record != nullptr, record != nullptr ? record->fileType : 0);
    // Where the pointer is now, as the menu is built.
    ShowPopup(ImagePopupItems(kind, condition), wxGetMousePosition());
}

void CMainFrame::BindFileListEvents() {
    m_fileList->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        wxPoint at = event.GetPosition();
        // From the keyboard the event has no point: the menu opens at the list's corner.
        if (at == wxDefaultPosition) {
            at = m_fileList->ClientToScreen(wxPoint(0, 0));
        }
        OnFileListContextMenu(at);
    });
    m_fileList->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        for (const EditKey& k : kEditKeys) {
            if (event.GetModifiers() == k.modifiers && event.GetKeyCode() == k.key) {
                wxCommandEvent command(wxEVT_MENU, WxCommandId(k.id));
                command.SetEventObject(this);
                ProcessWindowEvent(command);
                return;
            }
        }
        event.Skip();
    });
}
