#pragma once
// Settings an earlier build kept beside the program. The program folder was once the
// executable's folder when it could be written (a build folder, for scripts/run.sh), so a
// person's settings, forms, layouts, address history and view states may still lie there; a
// clean rebuild would remove them. They are copied into the program folder once, at a start
// that finds none of them there yet; the old files stay where they are.

#include <string>
#include <vector>

// Told when a setting could not be copied: the file, then the system's text.
inline constexpr const char* kMsgCarryOverFailed =
    "以前の設定 %s を引き継げませんでした。元のファイルはそのまま残しています。\n%s";

// The names in the program folder that hold the person's settings: the settings file
// (settingsFileName, which follows the program file's name), the forms and print layouts, the
// address history and the view-state folder.
std::vector<std::string> SettingsNames(const std::string& settingsFileName);

// Copies those of names that former holds (a file, or a folder of files) into programFolder,
// when programFolder holds none of names. The number of names copied (0 when there was
// nothing to do); -1 when one could not be copied: failure then names it and why, and
// whatever this call copied is removed again, so that the next start tries once more and
// never finds half of the settings carried over. Links in former are not followed.
int CarryOverSettings(const std::string& former, const std::string& programFolder,
                      const std::vector<std::string>& names, std::string& failure);
