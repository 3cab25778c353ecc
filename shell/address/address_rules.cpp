/*
 * Sorts address text into a verdict, testing for empty and overlong text before asking about
 * folders and files, and builds the messages for entries that are refused or folders that cannot
 * be read.
 */
#include "shell/address/address_rules.h"

#include <cstring>

#include "core/util/app_util.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "shell/address/address_history.h"

AddressCheck CheckAddress(const std::string& text) {
    if (text.empty()) {
        return AddressCheck::Empty;
    }
    if (!PathFits(text)) {
        return AddressCheck::TooLong;
    }
    // Zero means the folder exists. This test comes before PathExists, since whatever exists and
    // gets that far is reported as File.
    if (CAppUtil::FolderExists(text) == 0) {
        return AddressCheck::Folder;
    }
    return PathExists(text) ? AddressCheck::File : AddressCheck::NotFolder;
}

std::string AddressNotFoundMessage(const std::string& text) {
    return text + " は存在しません。";
}

std::string AddressRefusedMessage(AddressCheck check, const std::string& text) {
    // A file's path is typed or pasted for its folder often enough: telling it is missing
    // would be wrong, since it is right there.
    return check == AddressCheck::File ? text + " はフォルダではありません。" : AddressNotFoundMessage(text);
}

std::string FolderUnreadableMessage(const std::string& folder, FolderProbe probe) {
    // A null probe counts as readable and gives an empty message.
    const int err = probe != nullptr ? probe(folder) : 0;
    if (err == 0) return {};
    return PromptFormat("%s を読み込めません。\n%s", {folder, std::strerror(err)});
}

int FindAddressEntry(const std::vector<std::string>& entries, const std::string& currentFolder) {
    if (currentFolder.empty()) {
        return -1;
    }
    // The 1 asks for an exact match: "/Data" does not select "/data".
    return FindHistoryEntry(entries, currentFolder, 1);
}
