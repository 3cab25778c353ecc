// Paths and the program folder. '/' separates; "/" is a folder; there are no drives.
// A path that does not fit in kPathMax is refused with the caller's code, never cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kPathMax = 4096;  // PATH_MAX, terminator included

// True when the path is not empty and shorter than kPathMax bytes.
bool PathFits(std::string_view path);

// a + "/" + b without doubling a separator that a already ends with.
std::string PathJoin(std::string_view a, std::string_view b);

// Splits like _splitpath: folder up to and including the last '/' (empty when none),
// name without extension, extension from the last '.' of the name (with its dot).
// A name that starts with its only dot (".hidden") has no extension.
void PathSplit(std::string_view path, std::string& folder, std::string& name, std::string& ext);

// The part after the last '/' (the whole text when there is none).
std::string_view PathFileName(std::string_view path);
// The folder of the last component without a trailing '/': "/a/b.tif" -> "/a",
// "/b.tif" -> "/", "b.tif" -> "". Trailing separators of the path are ignored first.
std::string PathParent(std::string_view path);

bool PathExists(const std::string& path);    // anything, a dangling link included
bool PathIsFolder(const std::string& path);  // a folder, or a link to one
bool PathIsLink(const std::string& path);
bool PathIsRealFolder(const std::string& path);  // a folder itself, never a link to one
bool PathIsRealFile(const std::string& path);    // a regular file itself, never a link to one

// The person's home folder: HOME when it is an absolute path, else the account's; empty
// when there is neither.
std::string HomeFolder();
// The folder a file chooser opens in: `wanted` when it is an existing folder, else the home
// folder, never the process's working folder (which is wherever the program was started).
std::string ChooserFolder(const std::string& wanted);

// Creates the folder and its missing parents (mode 0777 & ~umask). True when it exists.
bool PathMakeFolders(const std::string& path);

// The running program file (/proc/self/exe); empty when it cannot be read.
std::string ModulePath();
// The file that holds the given code address (dladdr): the shared library when one of
// its own symbols is passed; falls back to ModulePath().
std::string ModulePathOf(const void* address);

// The program's folder, where the person's settings and the cut work folder live, ending in
// '/': FOLVIO_HOME when set and not empty; else $XDG_CONFIG_HOME/folvio (default
// ~/.config/folvio, with the account's home when HOME is unset), created when missing. Never
// the executable's folder while a home exists: a build folder is removed by a clean rebuild,
// and with it every setting and a pending cut. Without any home the executable's folder stays
// (settings then keep their defaults).
std::string ProgramFolder();
// The same rule over given inputs (null for an unset variable); exePath is the program
// file. The fallback folder is created when missing.
std::string ProgramFolderFrom(const char* folvioHome, const std::string& exePath, const char* xdgConfigHome,
                              const char* home);

// The folder where an earlier build kept the settings and cuts (the executable's folder, when
// it could be written), ending in '/'; empty when FOLVIO_HOME chooses the program folder, when
// the executable's folder cannot be written or is the program folder itself.
std::string FormerProgramFolder();
std::string FormerProgramFolderFrom(const char* folvioHome, const std::string& exePath,
                                    const std::string& programFolder);
