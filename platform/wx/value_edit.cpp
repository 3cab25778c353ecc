#include "platform/wx/value_edit.h"

#include <wx/utils.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "platform/text.h"

bool ValueEditKeyAccepted(std::string_view text, int key, int signFlag) {
    if (key < 0x20 || key == 0x7F) {
        return true;  // backspace, and keys that edit or move rather than type
    }
    if (key >= '0' && key <= '9') {
        return true;
    }
    if (key == '.') {
        return text.find('.') == std::string_view::npos;
    }
    if (key == '+' || key == '-') {
        return text.empty() && signFlag == 0;
    }
    return false;
}

float ValueEditParse(std::string_view text, bool* inRange) {
    bool outOfRange = false;
    const double value = ParseDoublePrefix(text, &outOfRange);
    const bool fits = !outOfRange && std::fabs(value) <= FLT_MAX;
    if (inRange != nullptr) {
        *inRange = fits;
    }
    return fits ? static_cast<float>(value) : 0.0F;
}

wxString ValueEditFormat(float value, int decimals, int signFlag) {
    const int shown = (decimals >= 1 && decimals <= 7) ? decimals : 8;
    const bool withoutSign = signFlag == 0 || signFlag == kValueEditNoSign;
    const double v = withoutSign ? std::fabs(static_cast<double>(value)) : static_cast<double>(value);
    return wxString::FromUTF8(FormatFixed(v, shown));
}

CValueEdit::CValueEdit(wxWindow* parent, wxWindowID id) : wxTextCtrl(parent, id, wxEmptyString) {
    Bind(wxEVT_CHAR, &CValueEdit::OnChar, this);
    Bind(wxEVT_TEXT, &CValueEdit::OnText, this);
}

int CValueEdit::SetFloat(float value, int decimals, int signFlag) {
    m_value = value;
    m_inRange = true;
    m_signFlag = signFlag;
    SetMaxLength(kValueEditTextLimit);
    // The text event that follows reads the shown text back, so the box holds what it
    // shows (a value with more decimals than shown is rounded, a negative one loses its
    // sign when it is shown without one).
    SetValue(ValueEditFormat(value, decimals, signFlag));
    return 0;
}

void CValueEdit::OnChar(wxKeyEvent& event) {
    const wxChar ch = event.GetUnicodeKey();
    const int key = (ch == WXK_NONE) ? -1 : static_cast<int>(ch);
    if (event.ControlDown() || event.AltDown() ||
        ValueEditKeyAccepted(GetValue().utf8_string(), key, m_signFlag)) {
        event.Skip();
        return;
    }
    wxBell();
}

void CValueEdit::OnText(wxCommandEvent& event) {
    m_value = ValueEditParse(GetValue().utf8_string(), &m_inRange);
    if (m_signFlag == kValueEditNoSign) m_value = std::fabs(m_value);  // pasted with a sign
    event.Skip();
}
