// The frame's Tools and Help commands: the general settings sheet, the library's paper-size
// and tag-dump dialogs, and the help file.
#include "shell/frame/main_frame.h"

#include "display/page/page_show_wnd.h"

#include "display/thumbs/thumbnail_wnd.h"
#include "library/include/veltif10.h"
#include "shell/dialogs/settings_sheet.h"
#include "shell/dialogs/sheet_choices.h"
#include "shell/frame/help_file.h"
#include "shell/frame/tool_rules.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"

namespace {

constexpr const char* kTagDumpWorkFile = "vTifDump.txt";
// The paper-size dialog's mode for the program: printers shown, summed forms offered.
constexpr int kPaperFormsMode = 2;

void* OwnerHandle(wxWindow* window) {
    return window;
}

}  // namespace

LibraryDialogs LibraryExports() {
    return LibraryDialogs{vTif10DlgForm, vTif10DlgTagDump};
}

void CMainFrame::BindToolCommands() {
    m_dialogs = LibraryExports();
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnGeneralSettings(); }, WxCommandId(ID_GENERAL_SETTINGS));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnPaperFormSettings(); }, WxCommandId(ID_PAPER_FORM_SETTINGS));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnTagDump(); }, WxCommandId(ID_TAG_DUMP));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnHelpTopics(); }, WxCommandId(ID_HELP_TOPICS));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateToolCommand, this, WxCommandId(ID_PAPER_FORM_SETTINGS));
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateToolCommand, this, WxCommandId(ID_TAG_DUMP));
}

void CMainFrame::OnUpdateToolCommand(wxUpdateUIEvent& event) {
    const FrameCommandState s = CommandState();
    const bool paperForms = CommandOfWxId(event.GetId()) == ID_PAPER_FORM_SETTINGS;
    event.Enable((paperForms ? PaperFormSettingsUi(s) : TagDumpUi(s)).enabled);
}

void CMainFrame::OnGeneralSettings() {
    // The sheet starts from the file, except for its own choices: a load starts those from
    // fixed values, and what the user chose holds until the program ends.
    const SettingsBlock session = m_settings;
    m_store.Load(m_settings);
    TakeSheetChoices(session, m_settings);
    const SettingsBlock before = m_settings;
    CPsSets sheet(this, m_settings);
    if (sheet.ShowModal() != wxID_OK) {
        return;
    }
    sheet.GetSettings(&m_settings);
    m_store.SaveSettings(m_settings);
    // The views load the file again and take the sheet's choices from this block.
    NotifyViews(HINT_SETTINGS, HintArg::Pointer(&m_settings));
    NotifyListChanged();
    ApplySettingsEffects(GeneralSettingsEffects(before, m_settings));
}

void CMainFrame::ApplySettingsEffects(const SettingsEffects& effects) {
    // The left panes keep their thumbnails until they are filled again.
    if (effects.blackIs0Changed) {
        for (CThumbnailWnd* w : {m_rightFileThumbs, m_rightPageThumbs}) {
            if (w != nullptr) {
                w->ApplyG34BlackIs0(m_settings.nG34BlackIs0);
            }
        }
    }
    for (CPageShowWnd* w : {m_wholeFileWnd, m_wholePageWnd}) {
        if (w == nullptr) {
            continue;
        }
        // The reloaded settings start without the subfolder mode's by-name matching.
        w->SetRequireNameMatch(0);
        if (effects.blackIs0Changed) {
            w->ApplyG34BlackIs0(m_settings.nG34BlackIs0);
        }
        // Keeping each file's view state starts with the file shown now.
        if (m_settings.nDibViewEx != 0) {
            w->ActivateViewStore();
        }
    }
}

void CMainFrame::OnPaperFormSettings() {
    if (!m_dialogs.paperForms ||
        m_dialogs.paperForms(OwnerHandle(this), m_util.m_formsFile.c_str(), kPaperFormsMode) < 0) {
        return;
    }
    // The forms define the file list's count columns and the status bar's form names: the
    // rows go with the old table, and the folder is listed again with the new one.
    m_forms.LoadForms(nullptr);
    // The files the person chose stay chosen in the new rows.
    KeepChoicesAcross({m_fileList}, [this] {
        if (m_fileList != nullptr) {
            m_fileList->Model().ResetColumnsAndRows();
            m_fileList->Model().ResetListed();
        }
        SetListSelected(0);
        ReloadLists();
    });
}

void CMainFrame::OnTagDump() {
    if (!m_dialogs.tagDump || m_pageList == nullptr || !TagDumpUi(CommandState()).enabled) {
        return;
    }
    const std::string workFile = m_util.m_programFolder + kTagDumpWorkFile;
    m_dialogs.tagDump(OwnerHandle(this), workFile.c_str(), m_pageList->Model().GetShownSet());
}

void CMainFrame::OnHelpTopics() {
    OpenHelpFile(m_util.m_programFolder + kHelpFileName);
}
