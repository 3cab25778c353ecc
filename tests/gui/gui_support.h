#pragma once
// Support for tests that open windows: one wx application for the whole test program, an
// assert handler that fails the running test (a wx assert dialog would hang the virtual
// screen), and event pumping that yields after each step instead of sleeping.

#include <functional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/weakref.h>
#include <wx/window.h>

class wxDialog;
class wxItemContainerImmutable;
class wxListCtrl;
class wxPaintEvent;

namespace guitest {

// Starts wx once for the test program (it is ended again after the last test) and installs
// the failing assert handler. Call from SetUpTestSuite or SetUp; safe to call again.
void EnsureWxApp();
// Makes every wx assert a test failure (with file, line and condition).
void InstallFailingAssertHandler();
// Handles every pending event (and idle processing) once.
void Pump();
// Pumps until pred() is true or timeoutMs passed; returns pred().
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 20000);

// Modal dialogs run their own event loop; a test acts inside it. Once ready() holds, inside
// whatever loop runs then (a nested modal loop too), action() runs once. Records a test
// failure when ready() does not hold within timeoutMs.
void WhenReady(std::function<bool()> ready, std::function<void()> action, int timeoutMs = 20000);
// The modal dialog shown on top (the active modal one), or null.
wxDialog* TopModalDialog();
// Runs dialog->ShowModal() and, once the dialog is on screen, steps() inside its loop; a
// dialog that steps() left open is ended with Cancel (so a failed step never hangs).
// Returns ShowModal's result.
int RunModal(wxDialog* dialog, std::function<void()> steps);
// Once a modal dialog of type T is on top, calls steps(dialog) inside its loop; a dialog left
// open is ended with Cancel.
template <class T>
void WhenModal(std::function<void(T*)> steps, int timeoutMs = 20000);
// Clicks the button `id` of `window` (or of one of its children) as a person would: the
// button's click event, which a disabled or hidden button does not send. False when there is
// no such button or it cannot be clicked.
bool Click(wxWindow* window, int id);
// The texts of a list's or combo box's entries, in their order.
std::vector<std::string> ItemTexts(const wxItemContainerImmutable* list);
// Picks the radio button `id` of `window` (or of one of its children) as a click does: it is
// set and sends its event. False when there is no such radio button.
bool Pick(wxWindow* window, int id);
// Turns the check box `id` on or off as a click does. False when there is no such check box.
bool Tick(wxWindow* window, int id, bool on);
// The captions of a report list's columns, in column order.
std::vector<std::string> ColumnCaptions(wxListCtrl* list);
// The texts of a report list's first column, row by row.
std::vector<std::string> RowNames(wxListCtrl* list);
// Leaves row `row` alone chosen (none for -1) and lets the list tell it.
void ChooseOnly(wxListCtrl* list, long row);

// A window manager (openbox) on the test's screen, as on a desktop: it gives the keyboard to
// the window that comes up and back when it goes. Started by the constructor, which waits
// until it manages the screen; ended by the destructor.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether it took over the screen.
    bool Running() const { return m_running; }

private:
    int m_pid = -1;
    bool m_running = false;
};

// Another program on the test's screen (xclip, say), started from an argument vector without
// a shell; ended with SIGTERM by Stop or the destructor unless it ended by itself.
class OtherProgram {
public:
    explicit OtherProgram(const std::vector<std::string>& argv);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    // True once it ended by itself; never blocks.
    bool Ended();
    void Stop();

private:
    int m_pid = -1;
};

// Waits until the window manager holds a top-level window active, then asks it to close it, as
// a click on the close button of the window's title bar does: the window gets
// WM_DELETE_WINDOW. False without a window manager or when the window never became active.
bool CloseActiveWindow(wxWindow* window);

// What the screen shows in a rectangle (screen coordinates), read back from the X server
// once it has drawn everything this program has sent it so far.
wxImage ScreenImage(const wxRect& rect);

// Counts the paints of a window from the watch's making on, so that a test waits for the
// paint that an action asks for (a page shown, a colour set) before it reads the screen. GTK
// paints on its frame clock, once it has placed and sized the window: a read right after the
// action, or after a fixed number of pumps, can find the window not yet drawn there.
class PaintWatch {
public:
    explicit PaintWatch(wxWindow* window);
    ~PaintWatch();
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    // Pumps until the window has painted since the watch was made (or since the last wait that
    // saw a paint); then what it drew has reached the X server. False when no paint came
    // within timeoutMs (a window that is not shown).
    bool WaitForPaint(int timeoutMs = 20000);

private:
    void OnPaint(wxPaintEvent& event);

    wxWeakRef<wxWindow> m_window;
    int m_paints = 0;
    int m_seen = 0;
};

// Asks the window to paint `area` (its client coordinates; all of it when empty) again and
// waits for that paint (PaintWatch::WaitForPaint). Whatever else of its top-level window
// waited to be drawn is drawn in the same frame, so the screen then shows what a person sees
// once the window is idle.
bool Repaint(wxWindow* window, const wxRect& area = wxRect(), int timeoutMs = 20000);

// Saves the whole screen as name.png into the folder named by FOLVIO_TEST_SHOTS, when that is
// set, for a person to look at; does nothing otherwise.
void SaveShot(const char* name);

}  // namespace guitest

// ---- template definitions ----
namespace guitest {
void EndIfStillModal(wxDialog* dialog);
template <class T>
void WhenModal(std::function<void(T*)> steps, int timeoutMs) {
    WhenReady([] { return dynamic_cast<T*>(TopModalDialog()) != nullptr; },
              [steps] {
                  T* dialog = dynamic_cast<T*>(TopModalDialog());
                  steps(dialog);
                  EndIfStillModal(dialog);
              },
              timeoutMs);
}

}  // namespace guitest
