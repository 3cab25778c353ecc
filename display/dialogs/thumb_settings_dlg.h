// CThumbSettingsDlg ("縮小設定"): the thumbnail size (a preset or the user's own width and
// height) and the one colour of the thumbnail frames. The caller sets the four values,
// shows the dialog and, on OK, reads them back; the dialog stores nothing itself.
#pragma once

#include <wx/dialog.h>

#include <cstdint>

class wxChoice;
class wxStaticText;
class wxTextCtrl;
class CColorSwatch;

class CThumbSettingsDlg : public wxDialog {
public:
    explicit CThumbSettingsDlg(wxWindow* parent);

    int m_width = 0;       // nXdots
    int m_height = 0;      // nYdots
    int m_sizeNo = 0;      // 0..10 presets, 11 the user's own size
    uint32_t m_color = 0;  // red + green * 256 + blue * 65536

    bool TransferDataToWindow() override;

    // Control ids kept from the dialog's template.
    enum : int {
        kIdSize = 1007,
        kIdWidth = 1002,
        kIdHeight = 1004,
        kIdX = 1067,
        kIdSwatch = 1003,
        kIdColor = 3
    };

private:
    void ShowOwnSize();
    void OnColor(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    wxChoice* m_sizes = nullptr;
    wxTextCtrl* m_widthEdit = nullptr;
    wxTextCtrl* m_heightEdit = nullptr;
    wxStaticText* m_x = nullptr;
    CColorSwatch* m_swatch = nullptr;
};
