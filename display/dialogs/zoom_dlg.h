// CZoomDlg ("表示倍率の設定"): a zoom rate typed in percent. The caller gives the range of
// factors its page window can show, sets the rate (1.0 = 100 %), shows the dialog and, on
// OK, reads the rate back.
#pragma once

#include <wx/dialog.h>

class CValueEdit;

class CZoomDlg : public wxDialog {
public:
    CZoomDlg(wxWindow* parent, float minFactor, float maxFactor);

    float m_rate = 1.0F;

    bool TransferDataToWindow() override;

    enum : int { kIdRate = 1002 };

private:
    void OnOk(wxCommandEvent& event);

    CValueEdit* m_edit = nullptr;
    float m_minFactor;
    float m_maxFactor;
};
