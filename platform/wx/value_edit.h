// CValueEdit: a one-line edit box for a decimal number, used where the user types sizes in
// mm or a zoom factor. It shows the number its owner sets, refuses keys that cannot be
// part of a number, and keeps the typed text read as a number, which the owner reads when
// its dialog closes. Numbers are read and shown with '.' whatever the locale.
#pragma once

#include <wx/textctrl.h>

#include <string_view>

// Characters the box takes at most.
inline constexpr int kValueEditTextLimit = 16;

// The sign flag of a box for a length that has no sign (a paper size or tolerance): no sign
// can be typed, a value is shown without one, and pasted text reads as its absolute value. A
// sign there would turn "below by 2 mm" into "above by 2 mm" unseen.
inline constexpr int kValueEditNoSign = 2;

// Whether the typed character `key` (a Unicode code point, or -1 for a key that is not a
// character) may go into a box whose whole
// text is `text`: digits and backspace always; '.' while the text holds none; '+' or '-'
// only into an empty box and only when the box was set without a sign (signFlag 0), never
// into a box of kValueEditNoSign. Keys that are not characters (arrows, Delete, Tab, Enter,
// Escape, clipboard shortcuts) are the control's own and always pass. The whole text counts,
// not the selection.
bool ValueEditKeyAccepted(std::string_view text, int key, int signFlag);

// The text as the box reads it: the longest leading decimal number, 0 when there is none
// (as atof). *inRange is false when the number lies outside what a float holds; the value
// is then infinite with the number's sign.
float ValueEditParse(std::string_view text, bool* inRange);

// "%.Nf" for 1 to 7 decimals and "%.8f" for any other count; the absolute value when
// signFlag is 0 or kValueEditNoSign.
wxString ValueEditFormat(float value, int decimals, int signFlag);

class CValueEdit : public wxTextCtrl {
public:
    CValueEdit(wxWindow* parent, wxWindowID id);

    // Stores the sign flag, limits the text to 16 characters and shows the value with
    // `decimals` decimals (ValueEditFormat); the box then holds the shown number. 0.
    int SetFloat(float value, int decimals, int signFlag);

    // The number the box holds: its text read by ValueEditParse (its absolute value in a box
    // of kValueEditNoSign).
    float Value() const { return m_value; }
    // False when the typed number does not fit in a float (pasted text can bring one).
    bool ValueInRange() const { return m_inRange; }

private:
    void OnChar(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);

    int m_signFlag = 0;
    float m_value = 0.0F;
    bool m_inRange = true;
};
