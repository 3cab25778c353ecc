#include "tests/support/print_dialog/print_dialog_keys.h"

#include <dlfcn.h>
#include <glib-object.h>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

// GTK is in the process with wx, but its headers are not installed with wx's: its functions
// are looked up in the process.
struct GtkFns {
    GList* (*toplevels)() = nullptr;
    gboolean (*mapped)(void*) = nullptr;
    void* (*selectedPrinter)(void*) = nullptr;
    const char* (*printerName)(void*) = nullptr;
    void* (*responseWidget)(void*, gint) = nullptr;
    gboolean (*sensitive)(void*) = nullptr;
    void* (*gdkWindow)(void*) = nullptr;
    unsigned long (*xid)(void*) = nullptr;
    void (*respond)(void*, gint) = nullptr;
    gboolean (*translate)(void*, void*, gint, gint, gint*, gint*) = nullptr;
    int (*allocatedWidth)(void*) = nullptr;
    int (*allocatedHeight)(void*) = nullptr;
    GType dialogType = 0;
};

template <class F>
bool Find(F& fn, const char* name) {
    fn = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    return fn != nullptr;
}

const GtkFns* Gtk() {
    static const GtkFns fns = [] {
        GtkFns f;
        const bool all =
            Find(f.toplevels, "gtk_window_list_toplevels") && Find(f.mapped, "gtk_widget_get_mapped") &&
            Find(f.selectedPrinter, "gtk_print_unix_dialog_get_selected_printer") &&
            Find(f.printerName, "gtk_printer_get_name") &&
            Find(f.responseWidget, "gtk_dialog_get_widget_for_response") &&
            Find(f.sensitive, "gtk_widget_is_sensitive") && Find(f.gdkWindow, "gtk_widget_get_window") &&
            Find(f.xid, "gdk_x11_window_get_xid") && Find(f.respond, "gtk_dialog_response") &&
            Find(f.translate, "gtk_widget_translate_coordinates") &&
            Find(f.allocatedWidth, "gtk_widget_get_allocated_width") &&
            Find(f.allocatedHeight, "gtk_widget_get_allocated_height");
        if (!all) f.toplevels = nullptr;
        return f;
    }();
    return fns.toplevels != nullptr ? &fns : nullptr;
}

// The print dialog on screen, or null. Its type exists once GTK has made one.
void* ShownPrintDialog(const GtkFns& gtk) {
    const GType type = g_type_from_name("GtkPrintUnixDialog");
    if (type == 0) return nullptr;
    GList* all = gtk.toplevels();
    void* found = nullptr;
    for (GList* l = all; l != nullptr && found == nullptr; l = l->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(l->data, type) && gtk.mapped(l->data)) found = l->data;
    g_list_free(all);
    return found;
}

bool Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr int kResponseOk = -5;      // GTK_RESPONSE_OK: the dialog's Print button
constexpr int kResponseCancel = -6;  // GTK_RESPONSE_CANCEL
constexpr auto kPressAgainAfter = std::chrono::seconds(3);

}  // namespace

CPrintDialogKeys::CPrintDialogKeys(Confirm how, int timeoutMs)
    : m_how(how), m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)) {
    if (Gtk() == nullptr) {
        m_problem = "GTK is not in the process";
        return;
    }
    m_source = g_timeout_add(20, &CPrintDialogKeys::Poll, this);
}

CPrintDialogKeys::~CPrintDialogKeys() {
    if (m_source != 0) g_source_remove(m_source);
}

bool CPrintDialogKeys::Confirmed() const {
    // The job may be done before the next look at the screen: look now.
    return m_presses > 0 && (m_closed || ShownPrintDialog(*Gtk()) == nullptr);
}

int CPrintDialogKeys::Poll(void* self) {
    auto* keys = static_cast<CPrintDialogKeys*>(self);
    if (keys->Step()) return G_SOURCE_CONTINUE;
    keys->m_source = 0;
    return G_SOURCE_REMOVE;
}

// A dialog left open would hold the test in its modal loop until ctest kills it: cancelled, the
// job ends and the test fails on the problem it reports.
void CPrintDialogKeys::GiveUp(void* dialog) {
    Gtk()->respond(dialog, kResponseCancel);
}

// One look at the screen; false once there is nothing more to do.
bool CPrintDialogKeys::Step() {
    const GtkFns& gtk = *Gtk();
    const auto now = std::chrono::steady_clock::now();
    void* dialog = ShownPrintDialog(gtk);
    if (dialog == nullptr) {
        if (m_presses > 0) {
            m_closed = true;
            return false;
        }
        if (now < m_end) return true;
        m_problem = "no print dialog came up";
        return false;
    }
    // A person presses again when the first key did not close the dialog.
    if (m_presses > 0 && now - m_pressedAt < kPressAgainAfter * m_presses) return true;
    if (now > m_end) {
        m_problem = "the print dialog did not close";
        GiveUp(dialog);
        return false;
    }
    void* printer = gtk.selectedPrinter(dialog);
    void* print = gtk.responseWidget(dialog, kResponseOk);
    if (printer == nullptr || print == nullptr || !gtk.sensitive(print)) return true;
    void* window = gtk.gdkWindow(dialog);
    if (window == nullptr) return true;
    const std::string xid = std::to_string(gtk.xid(window));
    m_printer = gtk.printerName(printer);
    if (m_presses == 0 && m_beforeConfirm) m_beforeConfirm();
    ++m_presses;
    if (!Press(dialog, xid)) {
        GiveUp(dialog);
        return false;
    }
    // The program's loop is here until xdotool has ended: the key or click waits for it.
    if (m_presses == 1) m_pressedAt = std::chrono::steady_clock::now();
    return true;
}

bool CPrintDialogKeys::Press(void* dialog, const std::string& xid) {
    const GtkFns& gtk = *Gtk();
    if (m_how == Confirm::Click) {
        void* print = gtk.responseWidget(dialog, kResponseOk);
        gint x = 0, y = 0;
        if (!gtk.translate(print, dialog, gtk.allocatedWidth(print) / 2, gtk.allocatedHeight(print) / 2, &x,
                           &y)) {
            m_problem = "the print dialog's Print button has no place on the screen";
            return false;
        }
        // No --sync: it waits for the pointer to move, forever where it is there already (the
        // second dialog's button is where the first one's was). The server keeps the order.
        if (!Run({"timeout", "10", "xdotool", "mousemove", "--window", xid, std::to_string(x),
                  std::to_string(y), "click", "1"})) {
            m_problem = "xdotool could not click the print dialog's Print button";
            return false;
        }
        return true;
    }
    // Without a window manager nothing gives the dialog the keyboard: done here as one would.
    if (!Run({"timeout", "10", "xdotool", "windowfocus", "--sync", xid, "key", "Return"})) {
        m_problem = "xdotool could not press Return on the print dialog";
        return false;
    }
    return true;
}
