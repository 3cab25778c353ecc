// Starting programs and opening documents with an argument vector, never a shell line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// argv[0] is the program (a path, or a name looked up in PATH). With wait the call
// returns when it ends and *exitStatus (when given) holds its exit status.
// 0 started (and, with wait, ended); -1 empty argv or it could not start; -2 waiting
// failed or it did not end normally.
int LaunchProgram(const std::vector<std::string>& argv, bool wait, int* exitStatus = nullptr);

// Opens a document or folder with the desktop's handler (xdg-open). Codes as above.
int LaunchOpenDocument(const std::string& path, bool wait);

// Splits a parameter text into arguments: blanks separate, double quotes group (and are
// removed), "" inside quotes is one quote.
std::vector<std::string> SplitParameters(std::string_view text);
