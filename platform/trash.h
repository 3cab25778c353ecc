// Moves a file or folder to the desktop's trash (GIO). 0 done; -1 no trash available
// or the move failed, with *error (when given) the system's text of the failure.
#pragma once

#include <string>

int TrashPath(const std::string& path, std::string* error = nullptr);
