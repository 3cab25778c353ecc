#include "shell/address/address_names.h"

#include "platform/text.h"
#include "shell/address/address_rules.h"

std::string CAddressNames::Shown(const std::string& path) {
    if (Utf8IsValid(path)) {
        return path;
    }
    std::string shown = DisplayName(path);
    m_paths[shown] = path;
    return shown;
}

std::string CAddressNames::PathOf(const std::string& text) const {
    if (CheckAddress(text) == AddressCheck::Folder) {
        return text;
    }
    if (const auto it = m_paths.find(text); it != m_paths.end()) {
        return it->second;
    }
    // Only a text that converts whole: a '?' put in for a character CP932 lacks could
    // name some other folder.
    std::string cp932;
    if (!Utf8IsValid(text) || !Utf8ToCp932(text, cp932) || cp932 == text) {
        return text;
    }
    return CheckAddress(cp932) == AddressCheck::Folder ? cp932 : text;
}

std::string CAddressNames::BytesOf(const std::string& text) const {
    const auto it = m_paths.find(text);
    return it != m_paths.end() ? it->second : text;
}
