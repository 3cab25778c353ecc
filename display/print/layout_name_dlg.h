// The new-layout and rename dialogs: one name edit (1002), checked on OK against the
// layout list (display/print/layout_names.h); a refused name is reported and the dialog
// stays open.
#pragma once

#include <wx/dialog.h>

#include <string>

class CLayoutEditor;
class wxTextCtrl;

class CLayoutNameDlg : public wxDialog {
public:
    enum : int { kIdName = 1002, kIdCurrent = 1003 };
    const std::string& Name() const { return m_name; }

protected:
    // rename: show the current name (1003) above the edit.
    CLayoutNameDlg(wxWindow* parent, CLayoutEditor& editor, bool rename);

private:
    void OnOk(wxCommandEvent& event);

    CLayoutEditor& m_editor;
    bool m_rename;
    wxTextCtrl* m_edit = nullptr;
    std::string m_name;
};

class CNewLayoutDlg : public CLayoutNameDlg {
public:
    CNewLayoutDlg(wxWindow* parent, CLayoutEditor& editor) : CLayoutNameDlg(parent, editor, false) {}
};

class CRenameLayoutDlg : public CLayoutNameDlg {
public:
    CRenameLayoutDlg(wxWindow* parent, CLayoutEditor& editor) : CLayoutNameDlg(parent, editor, true) {}
};
