#include "platform/trash.h"

#include <gio/gio.h>

int TrashPath(const std::string& path) {
    if (path.empty()) return -1;
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    const gboolean ok = g_file_trash(file, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    g_object_unref(file);
    return ok ? 0 : -1;
}
