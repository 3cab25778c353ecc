// Every dialog takes the keyboard when it opens. A dialog could come up active with no control
// of it holding the keyboard (GTK's own pick of a first control does not always land on one),
// and wx's Escape handling only sees keys that a control of the dialog receives: such a
// dialog ignored Escape until the person clicked into it.
#pragma once

class wxDialog;
class wxWindow;

// While at least one object lives, each dialog of the process (message boxes and property
// sheets too) that becomes active for the first time since it was shown gets its OK button as
// the default button when it named none (Enter in a field presses it), and, without a focused
// control of its own, puts the keyboard on the control DialogFirstFocus names. When it becomes
// active again (after a drop-down, a box, a dialog of its own or another window), the control
// that had the keyboard keeps it or gets it back with the text it had chosen; nothing jumps to
// the first field. Objects may nest: the program's window and the library's dialog functions
// each hold one.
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
