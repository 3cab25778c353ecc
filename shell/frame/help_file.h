#pragma once
// The help command. The help file is HTML Help, for which Linux has no viewer of its own: it
// is opened with whatever program the desktop associates with its type, when there is one.

#include <functional>
#include <string>

inline constexpr const char* kHelpFileName = "FolvioStd.chm";
inline constexpr const char* kMsgHelpFailed = "HTML HELP(FolvioStd.chm)を開くことができません。";

// Opens a document with the desktop's program for it: 0 started, else a negative code.
using DocumentOpener = std::function<int(const std::string& path)>;

// Opens the help file at `path` (the program folder's kHelpFileName) with the program the
// desktop associates with it, through `open` (empty: the desktop's opener, not waited
// for). A missing file, a type without a program or a failed start shows kMsgHelpFailed.
// 0 when opened, -1 otherwise.
int OpenHelpFile(const std::string& path, const DocumentOpener& open = {});
