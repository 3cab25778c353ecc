#include "shell/app/lumetra_app.h"

#include "core/util/app_util.h"
#include "core/util/dispatch_hook.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "shell/app/former_settings.h"
#include "shell/app/gtk_dialogs.h"
#include "shell/app/pending_events.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window_settings.h"

#include <glib-unix.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>

#include <strings.h>
#include <csignal>

namespace {

// How often a polite end looks whether the cancelled dialogs have returned.
constexpr guint kEndCheckMs = 50;

gboolean OnRequestReadable(gint /*fd*/, GIOCondition /*condition*/, gpointer data) {
    static_cast<CLumetraApp*>(data)->OnRequestsReadable();
    return G_SOURCE_CONTINUE;
}

gboolean OnTerminate(gpointer data) {
    static_cast<CLumetraApp*>(data)->EndPolitely();
    return G_SOURCE_CONTINUE;
}

gboolean SwallowSignal(gpointer /*data*/) {
    return G_SOURCE_CONTINUE;
}

// A modal dialog (a message box too) runs a loop of its own inside a handler of the window.
bool InsideModalLoop() {
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return active != nullptr && wxTheApp->GetMainLoop() != nullptr && active != wxTheApp->GetMainLoop();
}

// Cancels the innermost modal dialog; the next check cancels the one below it. A wx dialog's
// loop ends only while it is the active one: ended from a loop above it, it would hide and
// leave its loop running for good.
void CancelModalDialogs() {
    // GTK's own (the print dialog, the choosers) run loops that wx does not know as modal,
    // always above the wx dialog that opened them.
    if (EndGtkDialogs() > 0) {
        return;
    }
    // A dialog opened from a dialog is the newer window.
    for (auto node = wxTopLevelWindows.GetLast(); node != nullptr; node = node->GetPrevious()) {
        auto* dialog = dynamic_cast<wxDialog*>(node->GetData());
        if (dialog != nullptr && dialog->IsModal()) {
            dialog->EndModal(wxID_CANCEL);
            return;
        }
    }
}

}  // namespace

bool IsAutomationSwitch(const std::string& arg) {
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) {
        return false;
    }
    const char* name = arg.c_str() + 1;
    return strcasecmp(name, "Embedding") == 0 || strcasecmp(name, "Automation") == 0;
}

bool HasAutomationSwitch(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (IsAutomationSwitch(a)) {
            return true;
        }
    }
    return false;
}

void RetireSignalWatch(unsigned watch) {
    if (watch == 0) {
        return;
    }
    // Removing the source would hand the signal back to its default action, as glib does when
    // a signal's last watch goes; the source stays, and only what it calls changes.
    GSource* source = g_main_context_find_source_by_id(nullptr, watch);
    if (source != nullptr) {
        g_source_set_callback(source, SwallowSignal, nullptr, nullptr);
    }
}

bool CLumetraApp::OnInit() {
    CAppUtil util;

    // One copy per program file: a later start asks the running one to come forward and ends.
    const std::string name = util.m_moduleName.empty() ? std::string("Folvio") : util.m_moduleName;
    if (m_instance.Acquire(name, CSingleInstance::RuntimeDir()) == CSingleInstance::Role::Secondary) {
        m_instance.AskToComeForward();
        m_endAtOnce = true;
        return true;
    }

    // The 3-D dialog look and the class library's registry profile with its recent-file list
    // have no counterpart here: GTK draws every dialog itself, and the list was never shown.

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i].utf8_str());
    }
    if (HasAutomationSwitch(args)) {
        // Started for automation: no window. Ending at once also frees the single-instance
        // lock, which a window-less copy would otherwise hold for good.
        m_endAtOnce = true;
        return true;
    }
    // No COM registration to refresh: the program registers nothing with the system.

    PromptInstall(&m_prompt);
    InstallPendingEventHook();

    // Before any setting is read: what an earlier build kept beside the program is the
    // person's, and a clean rebuild would take it.
    const std::string former = FormerProgramFolder();
    std::string failure;
    if (CarryOverSettings(former, util.m_programFolder,
                          SettingsNames(std::string(PathFileName(util.m_settingsFile))), failure) < 0) {
        PromptShow(failure, "", kPromptOk | kPromptIconStop);
    }
    const bool maximised = ReadShowMaximised(util.m_settingsFile);

    m_frame = new CMainFrame(maximised);
    m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == m_frame) {
            m_frame = nullptr;
        }
        event.Skip();
    });
    SetTopWindow(m_frame);
    m_frame->InitialUpdate();
    if (maximised) {
        m_frame->Maximize(true);
    }
    // Watched before the window can come up: from then on SIGTERM closes it the normal way,
    // from the event loop. Before, the signal's default action ends a copy that has nothing
    // to save yet.
    WatchRequests();
    m_frame->Show();
    m_frame->ApplyPlacementAfterShow();

    // Dragging files out of the thumbnail panes starts switched off; the panes come with
    // their own window. The window manager's own settings (full-window dragging and the
    // like) are the desktop's, never changed from here.
    return true;
}

void CLumetraApp::EndPolitely() {
    // Nobody is left to answer a box: what the end has to tell (a save that failed) goes to
    // standard error, and a question counts as not answered.
    PromptInstall(&PromptUnattended());
    if (m_ending) {
        // The close may be about to show a box, or showing one, and waits for an answer a
        // session that is going away never gives.
        CancelModalDialogs();
        if (m_insistWatch == 0) {
            m_insistWatch = g_timeout_add(kEndCheckMs, CancelDialogsWhileEnding, this);
        }
        return;
    }
    m_ending = true;
    // Checked from the main loop's own time, once the cancelled dialogs' loops have returned.
    CancelModalDialogs();
    m_endWatch = g_timeout_add(kEndCheckMs, CloseOutsideModalLoops, this);
}

bool CLumetraApp::MayCloseNow() const {
    if (InsideModalLoop() || GtkDialogShown()) {
        return false;
    }
    // Any loop nested in a handler (GTK's own print dialog and the job after it, a pop-up
    // menu, a drag) has the window on its stack: the close waits until it has returned. A
    // listing or scan is the exception: its busy bracket holds a close back and stops it.
    return g_main_depth() <= 1 || (m_frame != nullptr && m_frame->IsBusy());
}

int CLumetraApp::CloseOutsideModalLoops(void* data) {
    auto* app = static_cast<CLumetraApp*>(data);
    if (!app->MayCloseNow()) {
        // A handler may show another dialog after the one cancelled.
        CancelModalDialogs();
        return G_SOURCE_CONTINUE;
    }
    app->m_endWatch = 0;
    if (app->m_frame != nullptr) {
        app->m_frame->Close();
    } else {
        app->ExitMainLoop();
    }
    // The window goes at the next idle time, which a timer alone does not bring.
    wxWakeUpIdle();
    return G_SOURCE_REMOVE;
}

int CLumetraApp::CancelDialogsWhileEnding(void* /*data*/) {
    CancelModalDialogs();
    return G_SOURCE_CONTINUE;
}

void CLumetraApp::WatchRequests() {
    if (m_instance.ListenFd() >= 0) {
        m_requestWatch = g_unix_fd_add(m_instance.ListenFd(), G_IO_IN, OnRequestReadable, this);
    }
    m_termWatch = g_unix_signal_add(SIGTERM, OnTerminate, this);
}

int CLumetraApp::OnRun() {
    if (m_endAtOnce) {
        return 0;
    }
    return wxApp::OnRun();
}

int CLumetraApp::OnExit() {
    if (m_requestWatch != 0) {
        g_source_remove(m_requestWatch);
        m_requestWatch = 0;
    }
    // The end is under way: a SIGTERM from here to the last destructor is caught and left
    // unanswered, never the default action that would kill the program halfway through it.
    RetireSignalWatch(m_termWatch);
    m_termWatch = 0;
    for (unsigned* watch : {&m_endWatch, &m_insistWatch}) {
        if (*watch != 0) {
            g_source_remove(*watch);
            *watch = 0;
        }
    }
    SetDispatchPendingHook({});
    PromptInstall(nullptr);
    return wxApp::OnExit();
}

void CLumetraApp::OnRequestsReadable() {
    // Taken at once (the socket stays readable until accepted); the window comes forward
    // from the event loop.
    if (m_instance.TakeRequests() > 0) {
        CallAfter([this] { ComeForward(); });
    }
}

void CLumetraApp::ComeForward() {
    if (m_frame == nullptr) {
        return;
    }
    if (m_frame->IsIconized()) {
        m_frame->Iconize(false);
    }
    // Its place stays as the user left it: the stored placement is for a new window only.
    m_frame->Show();
    m_frame->Raise();
    // A dialog of ours that is open comes above the window, as the last active pop-up would.
    for (wxWindow* w : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(w);
        if (dialog != nullptr && dialog->IsShown() && dialog->IsModal()) {
            dialog->Raise();
        }
    }
}
