#include "library/dialogs/wx_session.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <string_view>

#include "platform/prompt.h"
#include "platform/text.h"
#include "platform/wx/wx_prompt.h"

namespace {

CWxPrompt g_wxPrompt;

// wx started by the library for a caller without wx of its own (a C program). wx 3.2 on
// GTK cannot be started a second time in one process (the second start's first list
// header crashes in the native renderer), so it is started once, at the first dialog, and
// ended when the process ends (the dialog module that holds it is never unloaded).
struct OwnWx {
    bool started = false;
    ~OwnWx() {
        if (started && wxTheApp != nullptr) wxEntryCleanup();
    }
};
OwnWx g_ownWx;

bool StartOwnWx() {
    // A plain application object is enough for modal dialogs, whose own event loop runs it.
    wxApp::SetInstance(new wxApp());
    static char name[] = "veltif10";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    if (!wxEntryStart(argc, argv)) {
        return false;  // wxEntryStart has dropped the application object again
    }
    g_ownWx.started = true;
    return wxTheApp->CallOnInit();
}

bool IsWindowOrChild(const wxWindow* window, const void* handle) {
    if (window == handle) return true;
    for (const wxWindow* child : window->GetChildren()) {
        if (IsWindowOrChild(child, handle)) return true;
    }
    return false;
}

}  // namespace

CWxSession::CWxSession(bool start) {
    if (wxTheApp == nullptr && (!start || !StartOwnWx())) {
        return;
    }
    m_ok = true;
    // The library's message boxes go through its own prompt, which is the standard-error
    // one unless a dialog runs: then they are real message boxes.
    IPrompt* previous = PromptInstall(&g_wxPrompt);
    if (previous != nullptr) {
        PromptInstall(previous);
    } else {
        m_promptInstalled = true;
    }
}

CWxSession::~CWxSession() {
    if (m_promptInstalled) PromptInstall(nullptr);
}

bool DisplayAvailable() {
    if (wxTheApp != nullptr) return true;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

bool ResolveOwner(void* handle, void* desktopHandle, wxWindow** owner) {
    *owner = nullptr;
    if (handle == nullptr) return false;
    if (handle == desktopHandle) return true;
    // A handle is never dereferenced before it is found among the live windows.
    for (wxWindow* top : wxTopLevelWindows) {
        if (IsWindowOrChild(top, handle)) {
            *owner = static_cast<wxWindow*>(handle);
            return true;
        }
    }
    return false;
}

class CAutoClose::Timer : public wxTimer {
public:
    Timer(wxDialog* dialog, int button) : m_dialog(dialog), m_button(button) {}
    void Notify() override {
        wxWindow* button = m_dialog->FindWindow(m_button);
        if (button == nullptr) return;
        wxCommandEvent click(wxEVT_BUTTON, m_button);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

private:
    wxDialog* m_dialog;
    int m_button;
};

CAutoClose::CAutoClose(wxDialog* dialog) {
    const char* value = std::getenv("VTIF10_DIALOG_AUTOCLOSE");
    if (value == nullptr || dialog == nullptr) return;
    std::string_view text(value);
    const size_t colon = text.find(':');
    const std::string_view action = text.substr(0, colon);
    int delayMs = 500;
    if (colon != std::string_view::npos && !ParseInt(text.substr(colon + 1), delayMs)) return;
    int button = 0;
    if (action == "ok") button = wxID_OK;
    if (action == "cancel") button = wxID_CANCEL;
    if (button == 0 || delayMs < 0) return;
    m_timer = new Timer(dialog, button);
    m_timer->StartOnce(delayMs);
}

CAutoClose::~CAutoClose() {
    delete m_timer;
}
