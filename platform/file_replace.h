// Replacing a file whole: the bytes go to a temporary file beside the target, which is
// renamed over the target only when every byte, the sync and the close succeeded. A reader
// sees the old file or the new one, never half of one; a failed write leaves the old file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// True when the file now holds exactly the data. A link is written through (the link
// stays); an existing file keeps its permission bits, a new one gets 0666 less the umask.
// False, with nothing touched, when the target exists but is not a regular file (a FIFO, a
// device, a folder) or may not be written: its mode gives its owner no write permission
// (so that a read-only file holds even for root, whom the rename would let through) or
// the process may not write it; also for a link that leads to no file (its file missing, a
// loop of links), which stays as it is.
bool ReplaceFileWhole(const std::string& path, std::string_view data);

// Why a replace of the path fails, as an errno value, asked after ReplaceFileWhole (or a
// writer built on it) answered false: what stands in the way now (a link that leads to no
// file, a target that is no regular file, one without write permission, a folder that takes
// no file), else what the last failed replace of this thread met (a full disk, say); EIO when
// nothing is known.
int ReplaceFailureCode(const std::string& path);

// The file a replace writes: the target of a link, else the path itself (also for a link
// that leads to no file, which a replace refuses).
std::string ReplaceTargetOf(const std::string& path);

// Removes the temporary files that replaces of the path left when their process was killed
// mid-write: only names of exactly the form a replace gives them (".<name>.<pid>.<n>.tmp"
// beside the file the replace writes), only regular files of this user, and only those whose
// process has ended or is this one. Call it while no replace of the path runs in this
// process. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

// Whether a path may take a file that the system writes. It never opens the path, so a
// FIFO there cannot block the caller.
enum class OutputPathCheck {
    kUsable,    // a new name, or a regular file (also through a link, where links are followed)
    kNotAFile,  // a FIFO, a device, a socket or a folder
    kAnInput,   // the same file (device and inode) as one of the inputs, whatever the
                // spelling: through a link, a hard link, "./" or ".."
    kALink,     // a symbolic link that leads to no file (its file missing, a loop of links),
                // where only a link to a file is taken
};
// How an output path that is a symbolic link is taken. Either way a link to a regular file is
// written through and stays a link (a caller's "latest.csv" that names its newest export),
// and a link to a folder or a device is no file. kFollow: a link that leads to no file is
// left to the write, which refuses it with its reason. kToFileOnly: such a link is refused
// at once, for outputs that are checked before anything is read (the library's).
enum class OutputLinks { kFollow, kToFileOnly };
// inputs are the files the caller reads to make the output; missing ones are ignored.
OutputPathCheck CheckOutputPath(const std::string& path, const std::vector<std::string>& inputs,
                                OutputLinks links = OutputLinks::kFollow);
