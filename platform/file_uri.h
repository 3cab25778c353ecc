// Files on the desktop's clipboard and in drops travel as URI lists (text/uri-list, RFC 2483):
// one "file://" URI a line, lines ended by CR LF, '#' lines are comments. The GNOME family of
// file managers adds x-special/gnome-copied-files: "copy" or "cut", then one URI a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file:// URI of an absolute path (every byte outside the unreserved set %-escaped);
// empty for a relative or empty path.
std::string FileUriOf(const std::string& path);

// The local paths of a URI list: file URIs of this host decoded; other schemes, other
// hosts, comments and blank lines skipped. A path is taken as it is: nothing is expanded.
std::vector<std::string> PathsOfUriList(std::string_view text);

// A URI list for the paths (each line ended by CR LF).
std::string UriListOf(const std::vector<std::string>& paths);

// The paths of an x-special/gnome-copied-files text; *cut tells whether its first line is
// "cut". Empty when the text does not start with "copy" or "cut".
std::vector<std::string> PathsOfGnomeCopiedFiles(std::string_view text, bool* cut);
// That format for the paths, marked "cut" (another program's paste moves them) or "copy".
std::string GnomeCopiedFilesOf(const std::vector<std::string>& paths, bool cut = false);
