// CPrintLayoutDlg: chooses, creates, renames and deletes print layouts and edits margins,
// placement, header and footer switches and the printer (built in code; the control ids
// are those the layout dialog always had). The decisions live in CLayoutEditor.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "display/print/layout_editor.h"

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

class CPrintLayoutDlg : public wxDialog {
public:
    // iniPath: the layout file (the program folder's by default).
    explicit CPrintLayoutDlg(wxWindow* parent, const std::string& iniPath = CLayoutStore::DefaultPath());

    // Before ShowModal: the layout to preselect (the settings' szLayout).
    void SetLayoutName(const std::string& name) { m_requested = name; }
    // After OK: the chosen name, the edited layout with the printer settings, the printer.
    const std::string& LayoutName() const { return m_editor.ChosenName(); }
    const PrintLayout& LayoutRecord() { return m_editor.Working(); }
    const std::string& PrinterName() const { return m_editor.PrinterName(); }
    const PrnDevMode& DevMode() const { return m_editor.DevMode(); }

    // Loads the layouts and the default printer and fills the controls; ShowModal does it
    // first (tests call it before showing the dialog modelessly).
    void Prepare();
    int ShowModal() override;
    CLayoutEditor& Editor() { return m_editor; }

    // Control ids.
    enum : int {
        kIdHeaderFooter = 3,
        kIdPrinterSetup = 4,
        kIdNew = 6,
        kIdRename = 7,
        kIdDelete = 8,
        kIdCopies = 1002,
        kIdCollate = 1004,
        kIdPortrait = 1005,
        kIdLandscape = 1006,
        kIdNames = 1007,
        kIdDisOrder = 1008,
        kIdAlignHor = 1009,
        kIdMarginL = 1010,  // to 1013; their spins 1020 to 1023
        kIdMarginH = 1014,
        kIdMarginF = 1015,
        kIdSpinL = 1020,
        kIdSpinH = 1024,
        kIdSpinF = 1025,
        kIdSpinCopies = 1026,
        kIdAlignVer = 1028,
        kIdExpand = 1029,
        kIdDifDir = 1030,
        kIdHeader = 1032,
        kIdFooter = 1033,
        kIdPrinter = 1036,
        kIdForm = 1037,
    };

private:
    struct SpinEdit {
        wxTextCtrl* edit = nullptr;
        wxSpinButton* spin = nullptr;
    };

    void BuildControls();
    wxSizer* BuildPrinterBox();
    wxSizer* BuildPlacementBox();
    wxSizer* BuildMarginBox();
    wxSizer* BuildHeaderFooterBox();
    SpinEdit MakeSpinEdit(int editId, int spinId, int low, int high);
    static void SetValue(SpinEdit& pair, int value);
    static int GetValue(const SpinEdit& pair);

    void FillNames();
    void ToControls();
    void FromControls();
    void ShowPrinter();

    void OnNameChosen(wxCommandEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnPrinterSetup(wxCommandEvent& event);
    void OnHeaderFooter(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);

    CLayoutEditor m_editor;
    std::string m_requested;
    wxComboBox* m_names = nullptr;
    wxStaticText* m_printer = nullptr;
    wxStaticText* m_form = nullptr;
    wxRadioButton* m_portrait = nullptr;
    wxRadioButton* m_landscape = nullptr;
    wxComboBox* m_alignHor = nullptr;
    wxComboBox* m_alignVer = nullptr;
    wxComboBox* m_expand = nullptr;
    wxComboBox* m_difDir = nullptr;
    SpinEdit m_margins[4];  // left, right, top, bottom
    SpinEdit m_marginH;
    SpinEdit m_marginF;
    SpinEdit m_copies;
    wxCheckBox* m_header = nullptr;
    wxCheckBox* m_footer = nullptr;
    wxCheckBox* m_collate = nullptr;
    wxCheckBox* m_disOrder = nullptr;
};
