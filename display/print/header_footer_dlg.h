// CHeaderFooterDlg: the six header and footer texts with live previews, the code lists
// that insert a code into the edit last focused, the rule switches, the first page number
// and the font. Works on its own copy of the layout and writes it back on OK.
#pragma once

#include <wx/dialog.h>

#include "display/print/print_layout.h"

class wxCheckBox;
class wxComboBox;
class wxFocusEvent;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class CHeaderFooterDlg : public wxDialog {
public:
    CHeaderFooterDlg(wxWindow* parent, PrintLayout* layout);

    enum : int {
        kIdFontButton = 3,
        kIdHeaderL = 1002,
        kIdHeaderM = 1003,
        kIdHeaderR = 1004,
        kIdFooterL = 1005,
        kIdFooterM = 1006,
        kIdFooterR = 1008,
        kIdPageCodes = 1007,
        kIdFileCodes = 1009,
        kIdDateCodes = 1028,
        kIdTimeCodes = 1029,
        kIdLineHeader = 1032,
        kIdLineFooter = 1033,
        kIdFontText = 1035,
        kIdPreviewFirst = 1065,  // to 1070, in the order of the six edits
        kIdPageStart = 1141,
    };
    // The longest header or footer text, in characters.
    static constexpr int kTextMaxChars = 80;

    const PrintLayout& Copy() const { return m_copy; }
    // Applies a font choice (face and size in tenths of a point) as the font dialog does.
    void SetFont(const wxString& face, int pointsTenths);

private:
    void BuildControls();
    char* FieldAt(int part);
    void ShowFont();
    void OnEditFocus(wxFocusEvent& event);
    void OnEditKillFocus(wxFocusEvent& event);
    void OnEditChanged(wxCommandEvent& event);
    void OnCode(wxCommandEvent& event);
    void OnFontButton(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    PrintLayout* m_target;
    PrintLayout m_copy;
    wxTextCtrl* m_edits[6] = {};
    wxStaticText* m_previews[6] = {};
    wxCheckBox* m_lineHeader = nullptr;
    wxCheckBox* m_lineFooter = nullptr;
    wxSpinCtrl* m_pageStart = nullptr;
    wxStaticText* m_fontText = nullptr;
    // The edit that codes go into, and its selection when it lost the focus.
    wxTextCtrl* m_codeTarget = nullptr;
    long m_selFrom = 0;
    long m_selTo = 0;
};
