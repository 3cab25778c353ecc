/*
 * Asks GIO which content type a file extension stands for and which command line the default
 * application of a content type has, keeping no state between calls.
 */
#include "platform/mime.h"

#include <gio/gio.h>

std::string MimeTypeOfExtension(const std::string& extension) {
    if (extension.empty()) {
        return {};
    }
    // Both "tif" and ".tif" become "file.tif"; the guess gets this made-up name and no file
    // content.
    const std::string name = (extension[0] == '.') ? "file" + extension : "file." + extension;
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
    if (type == nullptr) {
        return {};
    }
    std::string out;
    // A name that the database does not know comes back as the generic unknown type.
    if (!uncertain && g_content_type_is_unknown(type) == FALSE) {
        gchar* mime = g_content_type_get_mime_type(type);
        out = mime != nullptr ? mime : type;
        g_free(mime);
    }
    g_free(type);
    return out;
}

int MimeDefaultCommand(const std::string& contentType, std::string& command) {
    command.clear();
    if (contentType.empty()) {
        return -1;
    }
    GAppInfo* app = g_app_info_get_default_for_type(contentType.c_str(), FALSE);
    if (app == nullptr) {
        return -1;
    }
    // The text belongs to app, so it is copied into command before app is released.
    const char* line = g_app_info_get_commandline(app);
    if (line != nullptr) {
        command = line;
    }
    g_object_unref(app);
    // An application that gives no command line counts as none registered.
    return command.empty() ? -1 : 0;
}
