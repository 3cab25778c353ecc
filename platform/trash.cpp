/*
 * Hands a path to GIO's trash call and reduces the result to a code and optional text.
 */
#include "platform/trash.h"

#include <gio/gio.h>

#include <cerrno>

int TrashPath(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error != nullptr) *error = g_strerror(ENOENT);
        return -1;
    }
    GFile* file = g_file_new_for_path(path.c_str());
    GError* failure = nullptr;
    const gboolean ok = g_file_trash(file, nullptr, &failure);
    if (failure != nullptr) {
        // The text is copied out before g_error_free releases it.
        if (error != nullptr) *error = failure->message;
        g_error_free(failure);
    }
    g_object_unref(file);
    return ok ? 0 : -1;
}
