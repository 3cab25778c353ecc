#include "platform/wx/dialog_keys.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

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

class CDialogKeysFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_ACTIVATE || !static_cast<wxActivateEvent&>(event).GetActive()) {
            return Event_Skip;
        }
        auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject());
        if (dialog != nullptr) {
            // After the activation has run its course: GTK settles the window's own focus
            // first. A call queued on the dialog goes with it when the dialog is destroyed.
            dialog->CallAfter([dialog] { DialogTakeKeyboard(dialog); });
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
