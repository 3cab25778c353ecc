#include "core/util/reg_access.h"

#include <gio/gio.h>

namespace {

bool LooksLikeContentType(const std::string& key) {
    return key.find('/') != std::string::npos;
}

}  // namespace

int CRegAccess::SetKey(const std::string& key) {
    m_key = key;
    return 0;
}

int CRegAccess::GetString(std::string& out, const char* defaultText) const {
    std::string command;
    int rc = -1;
    if (LooksLikeContentType(m_key)) {
        GAppInfo* app = g_app_info_get_default_for_type(m_key.c_str(), FALSE);
        if (app != nullptr) {
            const char* line = g_app_info_get_commandline(app);
            if (line != nullptr && *line != '\0') {
                command = line;
                rc = 0;
            }
            g_object_unref(app);
        }
    } else if (!m_key.empty()) {
        rc = FindOpenCommand(m_key, command);
    }
    if (rc == 0) {
        out = command;
    } else {
        out = defaultText != nullptr ? defaultText : "";
    }
    return 0;
}

std::string CRegAccess::ContentTypeOf(const std::string& extension) {
    if (extension.empty()) {
        return {};
    }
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

int CRegAccess::FindOpenCommand(const std::string& extension, std::string& command) {
    command.clear();
    const std::string type = ContentTypeOf(extension);
    if (type.empty()) {
        return -1;
    }
    GAppInfo* app = g_app_info_get_default_for_type(type.c_str(), FALSE);
    if (app == nullptr) {
        return -1;
    }
    const char* line = g_app_info_get_commandline(app);
    if (line != nullptr) {
        command = line;
    }
    g_object_unref(app);
    return command.empty() ? -1 : 0;
}
