// CZoomDlg ("表示倍率の設定"): a zoom rate typed in percent. The caller sets the rate
// (1.0 = 100 %), shows the dialog and, on OK, reads the rate back. Any number is taken
// (display/dialogs/thumb_dialog_rules.h); whether the page can be shown at it is the page
// window's to say.
#pragma once

#include <wx/dialog.h>

class CValueEdit;

class CZoomDlg : public wxDialog {
public:
    explicit CZoomDlg(wxWindow* parent);

    float m_rate = 1.0F;

    bool TransferDataToWindow() override;

    enum : int { kIdRate = 1002 };

private:
    void OnOk(wxCommandEvent& event);

    CValueEdit* m_edit = nullptr;
};
