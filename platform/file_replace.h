// Replacing a file whole: the bytes go to a temporary file beside the target, which is
// renamed over the target only when every byte, the sync and the close succeeded. A reader
// sees the old file or the new one, never half of one; a failed write leaves the old file.
#pragma once

#include <string>
#include <string_view>

// True when the file now holds exactly the data. A link is written through (the link
// stays); an existing file keeps its permission bits, a new one gets 0666 less the umask.
bool ReplaceFileWhole(const std::string& path, std::string_view data);

// The file a replace writes: the target of a link, else the path itself.
std::string ReplaceTargetOf(const std::string& path);
