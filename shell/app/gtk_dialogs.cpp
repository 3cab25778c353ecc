#include "shell/app/gtk_dialogs.h"

#include <dlfcn.h>
#include <glib-object.h>
#include <glib.h>

namespace {

// GTK is in the process with wx, but its headers are not installed with wx's: its functions
// are looked up in the process.
struct GtkFns {
    GList* (*toplevels)() = nullptr;
    gboolean (*visible)(void*) = nullptr;
    void* (*child)(void*) = nullptr;
    void (*respond)(void*, gint) = nullptr;
    void (*cancelMenu)(void*) = nullptr;
};

constexpr gint kResponseCancel = -6;  // GTK_RESPONSE_CANCEL

template <class F>
bool Find(F& fn, const char* name) {
    fn = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    return fn != nullptr;
}

const GtkFns* Gtk() {
    static const GtkFns fns = [] {
        GtkFns f;
        const bool all = Find(f.toplevels, "gtk_window_list_toplevels") &&
                         Find(f.visible, "gtk_widget_get_visible") && Find(f.child, "gtk_bin_get_child") &&
                         Find(f.respond, "gtk_dialog_response") &&
                         Find(f.cancelMenu, "gtk_menu_shell_cancel");
        if (!all) f.toplevels = nullptr;
        return f;
    }();
    return fns.toplevels != nullptr ? &fns : nullptr;
}

bool IsA(void* object, const char* typeName) {
    // A type exists once GTK has made one of its kind.
    const GType type = g_type_from_name(typeName);
    return object != nullptr && type != 0 && G_TYPE_CHECK_INSTANCE_TYPE(object, type);
}

// A pop-up menu sits alone in a window of its own.
void* MenuIn(const GtkFns& gtk, void* window) {
    if (!IsA(window, "GtkBin")) return nullptr;
    void* child = gtk.child(window);
    return IsA(child, "GtkMenu") ? child : nullptr;
}

// Calls act(dialog, menu) for each shown GTK dialog (menu null) or pop-up menu (dialog
// null); stops at the first true.
template <class Act>
bool ForEachShown(Act act) {
    const GtkFns* gtk = Gtk();
    if (gtk == nullptr) return false;
    GList* all = gtk->toplevels();
    // Each one is held: ending one may destroy another (a chooser's question with it).
    for (GList* l = all; l != nullptr; l = l->next) g_object_ref(l->data);
    bool stopped = false;
    for (GList* l = all; l != nullptr && !stopped; l = l->next) {
        if (!gtk->visible(l->data)) continue;
        if (IsA(l->data, "GtkDialog")) {
            stopped = act(*gtk, l->data, nullptr);
        } else if (void* menu = MenuIn(*gtk, l->data); menu != nullptr && gtk->visible(menu)) {
            stopped = act(*gtk, nullptr, menu);
        }
    }
    g_list_free_full(all, g_object_unref);
    return stopped;
}

}  // namespace

int EndGtkDialogs() {
    int ended = 0;
    ForEachShown([&ended](const GtkFns& gtk, void* dialog, void* menu) {
        if (dialog != nullptr) {
            gtk.respond(dialog, kResponseCancel);
        } else {
            gtk.cancelMenu(menu);
        }
        ++ended;
        return false;
    });
    return ended;
}

bool GtkDialogShown() {
    return ForEachShown([](const GtkFns&, void*, void*) { return true; });
}
