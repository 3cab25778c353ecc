#pragma once
// Opening a listed file with an outside program: the viewer chosen on the settings sheet, or
// the program that the desktop associates with the file. Programs get an argument vector; a
// path is one argument whatever it holds (blanks, quotes, '$', '*').

#include <string>
#include <vector>

inline constexpr const char* kMsgNoAssociation = "関連付けがありません。";
// Takes the program's or the file's path.
inline constexpr const char* kMsgViewerFailed = "%s を起動できませんでした。";
inline constexpr const char* kMsgOpenFailed = "%s を開けませんでした。";
// A listed file that is no longer there (deleted or moved outside the program).
inline constexpr const char* kMsgFileGone = "%s は存在しません。";

// The viewer's argument vector for a file: the program, then the file's path.
std::vector<std::string> ViewerArguments(const std::string& viewer, const std::string& file);

// Opens the file of a file-list row: with nFListDbk above 0 the viewer szPathViewer is
// started with the path, else the associated program opens it (LaunchAssociated). 0; -1 the
// file is gone, or the association or the start failed (shown).
int OpenWithViewer(const std::string& path, int nFListDbk, const std::string& szPathViewer);

// The file that opening path means: a shortcut (extension ".lnk" in any case) stands for its
// target; any other file for itself, when the desktop associates a program with its
// extension. 0 with *file; -1 a shortcut that does not resolve, or no association.
int AssociatedTarget(const std::string& path, std::string& file);

// Opens path with its associated program. 0; -1 (shown) no association, or it did not start.
int LaunchAssociated(const std::string& path);

// The target of a shortcut (a symbolic link, followed to its end). True with *target.
bool ResolveShortcut(std::string& target, const std::string& shortcutPath);
