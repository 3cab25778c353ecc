#include "tests/gui/gui_support.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/ctrlsub.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/imagpng.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace guitest {

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assert in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

}  // namespace

void InstallFailingAssertHandler() {
    wxSetAssertHandler(&FailOnAssert);
}

namespace {

// Ends the wx that EnsureWxApp started once every test has run, while the whole process is
// still there. Left running, wx's modules and image handlers are held only by wx's own
// static lists, which its libraries free at their unload: whether the leak check at exit
// sees them depends on the order the loader unloads libraries in, which changes once a
// library (such as the dialog module) that needs both wx and the sanitizer is loaded.
class WxEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (wxTheApp == nullptr) return;
        // Windows a test left behind are closed like the other pending deletions first.
        Pump();
        wxUninitialize();
    }
};

}  // namespace

void EnsureWxApp() {
    if (wxTheApp == nullptr) {
        wxApp::SetInstance(new wxApp());
        static int argc = 1;
        static char name[] = "gui_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxInitialize(argc, argv)) << "no display: run under xvfb-run";
        static bool ending = false;
        if (!ending) {
            ending = true;
            ::testing::AddGlobalTestEnvironment(new WxEnvironment());  // owned by googletest
        }
    }
    InstallFailingAssertHandler();
}

void Pump() {
    // Outside a running loop wx has no active loop: give the pending events one.
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoop> own;
    if (active == nullptr) {
        own = std::make_unique<wxEventLoop>();
        wxEventLoopBase::SetActive(own.get());
        active = own.get();
    }
    for (int i = 0; i < 1000 && active->Pending(); ++i) {
        active->Dispatch();
    }
    if (wxTheApp != nullptr) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    for (int i = 0; i < 1000 && active->Pending(); ++i) {
        active->Dispatch();
    }
    active->ProcessIdle();
    if (own) {
        wxEventLoopBase::SetActive(nullptr);
    }
}

bool PumpUntil(const std::function<bool()>& pred, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return pred();
        }
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

namespace {

// Polls ready() from a timer, which fires in any running loop, nested modal ones included.
class ReadyTimer : public wxTimer {
public:
    ReadyTimer(std::function<bool()> ready, std::function<void()> action, int timeoutMs)
        : m_ready(std::move(ready)),
          m_action(std::move(action)),
          m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)) {}
    void Notify() override {
        if (m_running) return;
        if (m_ready()) {
            m_running = true;
            Stop();
            m_action();
            delete this;
            return;
        }
        if (m_late) {
            // The test has failed already; a box that comes up now would wait for an answer
            // nobody gives and hold the whole run until its time-out. It is closed instead.
            if (wxDialog* late = TopModalDialog()) late->EndModal(wxID_CANCEL);
            if (std::chrono::steady_clock::now() > m_end) {
                Stop();
                delete this;
            }
            return;
        }
        if (std::chrono::steady_clock::now() > m_end) {
            ADD_FAILURE() << "the awaited window did not appear";
            m_late = true;
            m_end = std::chrono::steady_clock::now() + kLateWatch;
        }
    }

private:
    static constexpr std::chrono::seconds kLateWatch{60};
    std::function<bool()> m_ready;
    std::function<void()> m_action;
    std::chrono::steady_clock::time_point m_end;
    bool m_running = false;
    bool m_late = false;
};

}  // namespace

void WhenReady(std::function<bool()> ready, std::function<void()> action, int timeoutMs) {
    auto* timer = new ReadyTimer(std::move(ready), std::move(action), timeoutMs);
    timer->Start(20);
}

wxDialog* TopModalDialog() {
    // The last modal dialog opened is the one on top (a window manager may not be running,
    // so activation says nothing).
    wxDialog* last = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog != nullptr && dialog->IsModal()) last = dialog;
    }
    return last;
}

void EndIfStillModal(wxDialog* dialog) {
    if (dialog != nullptr && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
}

int RunModal(wxDialog* dialog, std::function<void()> steps) {
    WhenReady([dialog] { return dialog->IsModal() && dialog->IsShownOnScreen(); },
              [dialog, steps] {
                  Pump();
                  steps();
                  EndIfStillModal(dialog);
              });
    return dialog->ShowModal();
}

namespace {

// Waits until the X server has handled everything this program has sent it: the program
// draws through a connection of its own, which a read on another connection can overtake.
void CatchUpWithServer() {
    if (wxTheApp == nullptr) return;
    if (Display* own = wxGetX11Display(); own != nullptr) XSync(own, False);
}

}  // namespace

PaintWatch::PaintWatch(wxWindow* window) : m_window(window) {
    // wx calls the handler bound last first: this one counts, then hands the paint on to the
    // window's own.
    window->Bind(wxEVT_PAINT, &PaintWatch::OnPaint, this);
}

PaintWatch::~PaintWatch() {
    if (m_window) m_window->Unbind(wxEVT_PAINT, &PaintWatch::OnPaint, this);
}

void PaintWatch::OnPaint(wxPaintEvent& event) {
    ++m_paints;
    event.Skip();
}

bool PaintWatch::WaitForPaint(int timeoutMs) {
    // The window's own handler has drawn by the time the pump that counted returns.
    if (!PumpUntil([this] { return m_paints > m_seen; }, timeoutMs)) return false;
    m_seen = m_paints;
    CatchUpWithServer();
    return true;
}

bool Repaint(wxWindow* window, const wxRect& area, int timeoutMs) {
    PaintWatch watch(window);
    if (area.IsEmpty())
        window->Refresh(false);
    else
        window->Refresh(false, &area);
    return watch.WaitForPaint(timeoutMs);
}

wxImage ScreenImage(const wxRect& rect) {
    CatchUpWithServer();
    // Read from the X server itself: wx's screen DC hands back an old copy of the screen
    // once it has been read.
    wxImage image(rect.width, rect.height);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return image;
    XImage* shot = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, unsigned(rect.width),
                             unsigned(rect.height), AllPlanes, ZPixmap);
    if (shot != nullptr) {
        for (int y = 0; y < rect.height; ++y) {
            for (int x = 0; x < rect.width; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
            }
        }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return image;
}

void SaveShot(const char* name) {
    const char* folder = std::getenv("FOLVIO_TEST_SHOTS");
    if (folder == nullptr || folder[0] == '\0') return;
    // Give the X server time to map and paint what has just been shown.
    PumpUntil([] { return false; }, 1000);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler());
    wxScreenDC screen;
    const wxString path = wxString::FromUTF8(std::string(folder) + "/" + name + ".png");
    ScreenImage(wxRect(screen.GetSize())).SaveFile(path, wxBITMAP_TYPE_PNG);
}

bool Click(wxWindow* window, int id) {
    auto* button = dynamic_cast<wxButton*>(window->FindWindow(id));
    if (button == nullptr || !button->IsEnabled() || !button->IsShown()) return false;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return true;
}

std::vector<std::string> ItemTexts(const wxItemContainerImmutable* list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i) out.push_back(list->GetString(i).utf8_string());
    return out;
}

bool Pick(wxWindow* window, int id) {
    auto* radio = dynamic_cast<wxRadioButton*>(window->FindWindow(id));
    if (radio == nullptr) return false;
    radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, id);
    click.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(click);
    return true;
}

bool Tick(wxWindow* window, int id, bool on) {
    auto* box = dynamic_cast<wxCheckBox*>(window->FindWindow(id));
    if (box == nullptr) return false;
    box->SetValue(on);
    wxCommandEvent click(wxEVT_CHECKBOX, id);
    click.SetEventObject(box);
    click.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(click);
    return true;
}

std::vector<std::string> ColumnCaptions(wxListCtrl* list) {
    std::vector<std::string> out;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, item);
        out.push_back(item.GetText().utf8_string());
    }
    return out;
}

std::vector<std::string> RowNames(wxListCtrl* list) {
    std::vector<std::string> out;
    for (long row = 0; row < list->GetItemCount(); ++row)
        out.push_back(list->GetItemText(row, 0).utf8_string());
    return out;
}

void ChooseOnly(wxListCtrl* list, long row) {
    for (long i = 0; i < list->GetItemCount(); ++i) {
        list->SetItemState(i, i == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    Pump();
}

namespace {

// Whether a window manager took over the screen within timeoutMs: it names itself on the root
// window once it manages the windows that come up.
bool WindowManagerRunning(int timeoutMs) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    bool running = false;
    for (int waited = 0; waited < timeoutMs && !running; waited += 50) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &after, &data) == Success &&
            count == 1) {
            running = true;
        }
        if (data != nullptr) {
            XFree(data);
        }
        if (!running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    XCloseDisplay(display);
    return running;
}

}  // namespace

OtherProgram::OtherProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (!args.empty() && args[0] != nullptr &&
        posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0) {
        m_pid = pid;
    }
}

OtherProgram::~OtherProgram() {
    Stop();
}

bool OtherProgram::Ended() {
    int status = 0;
    if (m_pid <= 0) return true;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
    m_pid = -1;
    return true;
}

void OtherProgram::Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

WindowManager::WindowManager() {
    char arg0[] = "openbox";
    char arg1[] = "--sm-disable";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "openbox", nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "openbox could not be started\n");
        return;
    }
    m_pid = pid;
    m_running = WindowManagerRunning(10000);
    if (!m_running) {
        std::fprintf(stderr, "openbox did not take over the screen\n");
    }
}

namespace {

// The window the window manager holds active, or None.
Window ActiveWindowOf(Display* display) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window active = None;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        count == 1 && data != nullptr) {
        active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) XFree(data);
    return active;
}

// The X window of a top-level wx window. GTK is in the process with wx, but its headers are
// not installed with wx's: its two functions are looked up in the process.
Window XWindowOf(wxWindow* window) {
    using WidgetWindowFn = void* (*)(void*);
    using XidFn = unsigned long (*)(void*);
    static const auto widgetWindow =
        reinterpret_cast<WidgetWindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xid = reinterpret_cast<XidFn>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (window == nullptr || widgetWindow == nullptr || xid == nullptr) return None;
    void* gdkWindow = widgetWindow(window->GetHandle());
    return gdkWindow != nullptr ? static_cast<Window>(xid(gdkWindow)) : None;
}

}  // namespace

bool CloseActiveWindow(wxWindow* window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window wanted = XWindowOf(window);
    // wx may call a window active before the window manager has made it so; a close sent
    // meanwhile would reach the window below it.
    PumpUntil([&] { return wanted != None && ActiveWindowOf(display) == wanted; });
    const Window active = ActiveWindowOf(display);
    const bool ours = active != None && active == wanted;
    if (ours) {
        // What a pager or a task bar sends; the window manager answers it as it answers its own
        // close button.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = active;
        event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;  // from a pager: a person's action
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display);
    }
    XCloseDisplay(display);
    return ours;
}

WindowManager::~WindowManager() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

}  // namespace guitest
