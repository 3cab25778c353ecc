// Every dialog takes the keyboard when it opens. GTK gives a new dialog's window the
// keyboard but no control of it when nothing was focused before it came up, and wx's own
// Escape and Enter handling only sees keys that a control of the dialog receives: such a
// dialog ignored both until the person clicked into it.
#pragma once

class wxDialog;
class wxWindow;

// While at least one object lives, each dialog of the process (message boxes and property
// sheets too) that becomes active without a focused control of its own puts the keyboard on
// the control DialogFirstFocus names, and its OK button becomes the default when it named
// none. A control the dialog focused itself keeps the keyboard. Objects may nest: the
// program's window and the library's dialog functions each hold one.
class CDialogKeys {
public:
    CDialogKeys();
    ~CDialogKeys();
    CDialogKeys(const CDialogKeys&) = delete;
    CDialogKeys& operator=(const CDialogKeys&) = delete;
};

// The control that takes the keyboard of a dialog that opens: its first enabled control that
// takes focus when that is a field to type into (Enter in it presses the default button),
// else the default button, else that first control. Null when no control takes focus.
wxWindow* DialogFirstFocus(wxDialog* dialog);

// Gives `dialog` the keyboard as a dialog that opens gets it (see CDialogKeys). True when a
// control of it holds the keyboard afterwards or took it now; a field that takes it shows its
// text chosen, so that what is typed replaces it.
bool DialogTakeKeyboard(wxDialog* dialog);
