/*
 * Answers which program opens a file type by asking the MIME layer, turning an extension into its
 * content type first when the key is not one already.
 */
#include "core/util/reg_access.h"

#include "platform/mime.h"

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
        rc = MimeDefaultCommand(m_key, command);
    } else if (!m_key.empty()) {
        rc = FindOpenCommand(m_key, command);
    }
    // rc is still -1 when no key was set, so an empty key takes the default text without any
    // lookup.
    if (rc == 0) {
        out = command;
    } else {
        out = defaultText != nullptr ? defaultText : "";
    }
    return 0;
}

std::string CRegAccess::ContentTypeOf(const std::string& extension) {
    return MimeTypeOfExtension(extension);
}

int CRegAccess::FindOpenCommand(const std::string& extension, std::string& command) {
    command.clear();
    return MimeDefaultCommand(ContentTypeOf(extension), command);
}
