#include "shell/address/address_rules.h"

#include "core/util/app_util.h"
#include "platform/paths.h"
#include "shell/address/address_history.h"

AddressCheck CheckAddress(const std::string& text) {
    if (text.empty()) {
        return AddressCheck::Empty;
    }
    if (!PathFits(text)) {
        return AddressCheck::TooLong;
    }
    return CAppUtil::FolderExists(text) == 0 ? AddressCheck::Folder : AddressCheck::NotFolder;
}

std::string AddressNotFoundMessage(const std::string& text) {
    return text + " は存在しません。";
}

int FindAddressEntry(const std::vector<std::string>& entries, const std::string& currentFolder) {
    if (currentFolder.empty()) {
        return -1;
    }
    return FindHistoryEntry(entries, currentFolder, 1);
}
