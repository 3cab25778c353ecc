#pragma once
// The application object: single instance, the first window state, the command line, the
// main window, and the services the program installs for the lower layers (message boxes,
// the one-event dispatch of long loops).

#include "platform/wx/wx_prompt.h"
#include "shell/app/single_instance.h"

#include <wx/app.h>

#include <string>
#include <vector>

class CMainFrame;

// True for the automation switches ("-Embedding", "/Automation", any case): this program
// serves no automation, so such a start ends at once, without a window.
bool IsAutomationSwitch(const std::string& arg);
bool HasAutomationSwitch(const std::vector<std::string>& args);

// Keeps the signal of a glib signal watch (0: none) caught to the end of the process but
// hands it to nobody: what the watch called may be gone, and the signal's default action
// would kill a program that is already ending by itself.
void RetireSignalWatch(unsigned watch);

class CLumetraApp : public wxApp {
public:
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    // Brings the main window forward: restored when minimised, raised, and an open modal
    // dialog of ours above it.
    void ComeForward();
    // The single-instance socket has connections waiting.
    void OnRequestsReadable();
    CMainFrame* Frame() const { return m_frame; }
    // Ended by the session or by kill: the window closes the normal way, so that its
    // placement and options are saved and cut files go back; open modal dialogs, GTK's own
    // included, are cancelled first, and the close waits until their loops have returned.
    // From then on what the program tells goes to standard error, no box waits for an
    // answer. Asked again while that end is under way, every modal dialog is cancelled
    // until it has ended.
    void EndPolitely();

private:
    // The window may go only once every modal loop has returned: a modal dialog lives on
    // the stack of the handler that shows it.
    bool MayCloseNow() const;
    static int CloseOutsideModalLoops(void* data);    // a GSourceFunc
    static int CancelDialogsWhileEnding(void* data);  // a GSourceFunc
    void WatchRequests();

    CSingleInstance m_instance;
    CWxPrompt m_prompt;
    CMainFrame* m_frame = nullptr;
    bool m_endAtOnce = false;
    unsigned m_requestWatch = 0;
    unsigned m_termWatch = 0;
    unsigned m_endWatch = 0;
    unsigned m_insistWatch = 0;
    bool m_ending = false;
};
