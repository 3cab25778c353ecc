#pragma once
// What the address bar accepts and the texts it shows. A typed entry must name an existing
// folder; an entry too long to be a path is refused like a missing one, never cut to fit.

#include <string>
#include <vector>

enum class AddressCheck {
    Empty,      // nothing typed: nothing happens
    TooLong,    // PATH_MAX bytes or more: refused with the not-found message
    NotFolder,  // nothing of that name
    File,       // something that is there but is no folder (a file, a device)
    Folder,     // go there
};

AddressCheck CheckAddress(const std::string& text);

// "%s は存在しません。" with the entry.
std::string AddressNotFoundMessage(const std::string& text);
// What a refused entry is told: "%s はフォルダではありません。" for a File, else the
// not-found message.
std::string AddressRefusedMessage(AddressCheck check, const std::string& text);

// What tells whether a folder can be read: 0, or the errno that stops it (FolderListCode;
// tests give their own failure).
using FolderProbe = int (*)(const std::string& folder);
// The message for a folder about to be listed whose entries cannot be read, which would
// otherwise show as an empty folder: "%s を読み込めません。" and, on a line below, the
// system's reason. Empty when the probe finds the folder readable.
std::string FolderUnreadableMessage(const std::string& folder, FolderProbe probe);
// "アドレスの履歴を消去しますか？"
inline constexpr const char* kAskClearAddressHistory = "アドレスの履歴を消去しますか？";

// Which history entry to select after the list changed: the one equal to the current folder,
// byte for byte. A mere prefix match would select a different folder ("/data/a" for "/data"),
// so none is selected then. -1 when none is equal or the folder is empty.
int FindAddressEntry(const std::vector<std::string>& entries, const std::string& currentFolder);
