#include "platform/wx/dialog_keys.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <vector>

namespace {

bool IsInside(const wxWindow* window, const wxWindow* top) {
    for (const wxWindow* w = window; w != nullptr; w = w->GetParent()) {
        if (w == top) return true;
        if (w->IsTopLevel()) return false;
    }
    return false;
}

bool TakesKeyboard(const wxWindow* window) {
    return window->IsShown() && window->IsEnabled() && window->AcceptsFocus();
}

// Depth first, in the order the controls were made, which is the Tab order.
wxWindow* FirstFocusable(wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown()) continue;
        if (TakesKeyboard(child)) return child;
        if (wxWindow* inner = FirstFocusable(child)) return inner;
    }
    return nullptr;
}

bool IsTypingField(wxWindow* window) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(window)) return text->IsEditable() && !text->IsMultiLine();
    if (auto* combo = dynamic_cast<wxComboBox*>(window)) return !combo->HasFlag(wxCB_READONLY);
    return dynamic_cast<wxSpinCtrl*>(window) != nullptr || dynamic_cast<wxSpinCtrlDouble*>(window) != nullptr;
}

// A dialog without a default button of its own gets its OK button as the default, so that
// Enter in a field presses it as the person expects.
wxWindow* DefaultButton(wxDialog* dialog) {
    wxWindow* item = dialog->GetDefaultItem();
    if (item == nullptr) {
        auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(dialog->GetAffirmativeId()));
        if (ok != nullptr && IsInside(ok, dialog)) {
            ok->SetDefault();
            item = ok;
        }
    }
    return item != nullptr && TakesKeyboard(item) ? item : nullptr;
}

// A dialog that took the keyboard while shown, and the control of it that had the keyboard
// last, with the text it had chosen when the keyboard left it.
struct DialogKeyboard {
    wxWeakRef<wxDialog> dialog;
    wxWeakRef<wxWindow> control;
    long from = 0;
    long to = 0;
    bool chosenKnown = false;
};

std::vector<DialogKeyboard> g_dialogs;

DialogKeyboard* KeyboardOf(const wxDialog* dialog) {
    std::erase_if(g_dialogs, [](const DialogKeyboard& d) { return d.dialog.get() == nullptr; });
    for (DialogKeyboard& d : g_dialogs) {
        if (d.dialog.get() == dialog) return &d;
    }
    return nullptr;
}

wxDialog* DialogOf(wxWindow* window) {
    for (wxWindow* w = window; w != nullptr; w = w->GetParent()) {
        if (w->IsTopLevel()) return dynamic_cast<wxDialog*>(w);
    }
    return nullptr;
}

// Each activation after the first gives the keyboard back to the control that had it, with
// what it had chosen: the person was typing there before a drop-down, a box or another window
// took the keyboard for a moment.
void GiveKeyboardBack(wxDialog* dialog, DialogKeyboard& state) {
    const wxWindow* focus = wxWindow::FindFocus();
    if (focus != nullptr && focus != dialog && IsInside(focus, dialog)) return;
    wxWindow* control = state.control.get();
    if (control == nullptr || !IsInside(control, dialog) || !TakesKeyboard(control)) {
        DialogTakeKeyboard(dialog);
        return;
    }
    control->SetFocus();
    // GTK chooses a field's whole text when a program gives it the keyboard.
    auto* entry = dynamic_cast<wxTextEntry*>(control);
    if (entry != nullptr && state.chosenKnown) entry->SetSelection(state.from, state.to);
}

void OnDialogActive(wxDialog* dialog) {
    if (!dialog->IsShown()) return;
    if (DialogKeyboard* state = KeyboardOf(dialog)) {
        GiveKeyboardBack(dialog, *state);
        return;
    }
    DialogTakeKeyboard(dialog);
    DialogKeyboard state;
    state.dialog = dialog;
    wxWindow* focus = wxWindow::FindFocus();
    if (focus != nullptr && IsInside(focus, dialog)) state.control = focus;
    g_dialogs.push_back(state);
}

void OnFocus(wxEvent& event, bool gained) {
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window == nullptr || window->IsTopLevel()) return;
    DialogKeyboard* state = KeyboardOf(DialogOf(window));
    if (state == nullptr) return;
    if (gained) {
        state->control = window;
        state->chosenKnown = false;
    } else if (state->control.get() == window) {
        if (auto* entry = dynamic_cast<wxTextEntry*>(window)) {
            entry->GetSelection(&state->from, &state->to);
            state->chosenKnown = true;
        }
    }
}

class CDialogKeysFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_SET_FOCUS || type == wxEVT_KILL_FOCUS) {
            OnFocus(event, type == wxEVT_SET_FOCUS);
        } else if (type == wxEVT_SHOW) {
            auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject());
            if (dialog == nullptr) return Event_Skip;
            if (static_cast<wxShowEvent&>(event).IsShown()) {
                // The control is chosen before the dialog can have the keyboard: GTK gives a
                // dialog it shows a first control of its own pick (a button that opens another
                // dialog), and a key pressed before the activation below has run reached it.
                DialogTakeKeyboard(dialog);
            } else {
                // A dialog shown again opens afresh.
                std::erase_if(g_dialogs,
                              [dialog](const DialogKeyboard& d) { return d.dialog.get() == dialog; });
            }
        } else if (type == wxEVT_ACTIVATE && static_cast<wxActivateEvent&>(event).GetActive()) {
            if (auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject())) {
                // After the activation has run its course: GTK settles the window's own focus
                // first. A call queued on the dialog goes with it when the dialog is destroyed.
                dialog->CallAfter([dialog] { OnDialogActive(dialog); });
            }
        }
        return Event_Skip;
    }
};

int g_holders = 0;
CDialogKeysFilter* g_filter = nullptr;

}  // namespace

CDialogKeys::CDialogKeys() {
    if (g_holders++ == 0) {
        g_filter = new CDialogKeysFilter();
        wxEvtHandler::AddFilter(g_filter);
    }
}

CDialogKeys::~CDialogKeys() {
    if (--g_holders == 0) {
        wxEvtHandler::RemoveFilter(g_filter);
        delete g_filter;
        g_filter = nullptr;
        g_dialogs.clear();
    }
}

wxWindow* DialogFirstFocus(wxDialog* dialog) {
    if (dialog == nullptr) return nullptr;
    wxWindow* first = FirstFocusable(dialog);
    wxWindow* button = DefaultButton(dialog);
    if (first != nullptr && IsTypingField(first)) return first;
    return button != nullptr ? button : first;
}

bool DialogTakeKeyboard(wxDialog* dialog) {
    if (dialog == nullptr || !dialog->IsShown()) return false;
    DefaultButton(dialog);
    const wxWindow* focus = wxWindow::FindFocus();
    if (focus != nullptr && focus != dialog && IsInside(focus, dialog)) return true;
    wxWindow* target = DialogFirstFocus(dialog);
    if (target == nullptr) return false;
    target->SetFocus();
    // As when tabbing into a field: its text is chosen, so what the person types replaces it.
    if (IsTypingField(target)) {
        if (auto* entry = dynamic_cast<wxTextEntry*>(target)) entry->SelectAll();
    }
    return true;
}
