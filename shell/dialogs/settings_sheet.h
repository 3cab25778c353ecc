// CPsSets ("一般設定"): the general settings sheet with its pages "イメージ" (CPgZoom: keeping
// zoom, position and rotation per page, how many files are remembered, the black-is-zero
// rule of fax images) and "ビューア" (CPgPglist: what a double-click on a file-list row
// opens). The sheet edits copies of the caller's block; only GetSettings, after OK, copies
// the edited values back.
#pragma once

#include <wx/panel.h>
#include <wx/propdlg.h>

#include <functional>
#include <string>

#include "core/util/settings_store.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

// The number of remembered files as the sheet stores it: a value below 4 or above 1000
// becomes 5 (the spin control's range starts at 5, but a typed 4 stays).
int SheetMruCount(int typed);

class CPgZoom : public wxPanel {
public:
    enum : int {
        kIdZoom = 1007,
        kIdNoSave = 1005,
        kIdSave = 1006,
        kIdMruLabel = 1065,
        kIdMru = 1002,
        kIdMruSpin = 1010,
        kIdBlackIs0 = 1032
    };

    // The page shows every control until ShowStoredChoice, so that its sheet is sized for all.
    CPgZoom(wxWindow* parent, const SettingsBlock& block);
    const SettingsBlock& Block() const { return m_block; }
    // Hides the MRU box unless the block keeps the views.
    void ShowStoredChoice();

private:
    void ShowMru(bool shown);
    void OnSaveChoice(wxCommandEvent& event);
    void OnMruText(wxCommandEvent& event);
    void OnMruSpin(wxSpinEvent& event);

    SettingsBlock m_block;
    bool m_ready = false;  // edits of the MRU box count once the page shows the block
    wxTextCtrl* m_mru = nullptr;
};

class CPgPglist : public wxPanel {
public:
    enum : int { kIdAssociated = 1005, kIdViewer = 1006, kIdViewerPath = 1002, kIdBrowse = 1032 };
    // Asks for a viewer program; "" when the user cancelled.
    using ProgramAsker = std::function<std::string(wxWindow* parent)>;

    CPgPglist(wxWindow* parent, const SettingsBlock& block);
    const SettingsBlock& Block() const { return m_block; }
    // Replaces the file dialog (tests answer without a native dialog).
    void SetProgramAsker(ProgramAsker asker) { m_ask = std::move(asker); }

private:
    void EnableViewer(bool on);
    void OnChoice(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);

    SettingsBlock m_block;
    ProgramAsker m_ask;
    wxTextCtrl* m_path = nullptr;
};

class CPsSets : public wxPropertySheetDialog {
public:
    // block is the caller's; it is read now and changed only by GetSettings.
    CPsSets(wxWindow* parent, const SettingsBlock& block);

    // Copies the edited values into out: nZoom, nDibViewEx, nDibViewMRU (SheetMruCount),
    // nG34BlackIs0, nFListDbk and szPathViewer; nothing else of out changes. 0.
    int GetSettings(SettingsBlock* out) const;

    CPgZoom* ZoomPage() const { return m_zoom; }
    CPgPglist* ViewerPage() const { return m_viewer; }

private:
    CPgZoom* m_zoom = nullptr;
    CPgPglist* m_viewer = nullptr;
};
