// What the library's dialog functions need around a dialog: wx running (started for a
// caller that has none, and ended again afterwards), the library's message boxes shown
// with wx, and the owner window the caller named.
#pragma once

#include "platform/wx/dialog_keys.h"

class wxDialog;
class wxWindow;

// Message boxes with wx around a dialog function: while the object lives and wx runs, the
// library's message boxes are wx message boxes (else they go to standard error). With
// `start`, wx is made to run first: a caller that runs wx already is used as it is; for a
// caller without wx the library starts it once and keeps it until the process ends.
class CWxSession {
public:
    explicit CWxSession(bool start);
    ~CWxSession();
    CWxSession(const CWxSession&) = delete;
    CWxSession& operator=(const CWxSession&) = delete;

    // True when wx runs (false: it was not asked to start, or it could not, as without a
    // display).
    bool Ok() const { return m_ok; }

private:
    // The library's dialogs and message boxes take the keyboard when they open, in a caller
    // that runs wx already as in one that does not.
    CDialogKeys m_dialogKeys;
    bool m_ok = false;
    bool m_promptInstalled = false;
};

// Whether a dialog could be shown as far as the display goes, told without starting wx: wx
// runs, or the environment names a display (X or Wayland) for it to open.
bool DisplayAvailable();

// The owner window for a caller's handle: the handle must be one of the process's wx windows
// (a top-level window or a child of one), or the desktop handle, which gives no owner.
// False for a null handle or one that is no window of this process.
bool ResolveOwner(void* handle, void* desktopHandle, wxWindow** owner);

// For automated runs: when VTIF10_DIALOG_AUTOCLOSE is "ok" or "cancel" (optionally followed
// by ":" and a delay in milliseconds, 500 by default), presses that button of the dialog
// once after the delay. Unset or anything else: nothing happens.
class CAutoClose {
public:
    explicit CAutoClose(wxDialog* dialog);
    ~CAutoClose();
    CAutoClose(const CAutoClose&) = delete;
    CAutoClose& operator=(const CAutoClose&) = delete;

private:
    class Timer;
    Timer* m_timer = nullptr;
};
