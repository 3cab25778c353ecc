// The forms file "velForm.ini" as the form tables load it: the built-in forms with the
// settings of their sections, then the user forms that [USERFORM] names. The file is read
// in one pass and the result shared: every file list, dialog and library call loads its
// table again, and the file rarely changes between two of them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/forms/paper_form.h"

// The forms of one file, numbered 0 .. n-1. Never changed once made; the PaperForm records
// point into `strings`, so they stay valid as long as the data is held.
struct FormsFileData {
    std::vector<PaperForm> forms;
    std::deque<std::string> strings;
};

// The forms of the file at `path`; a missing or unreadable file gives the built-in forms with
// their defaults. What was read is used again while the file has the same identity, size,
// modification and change times; a file changed since is read again, and so is one whose
// times are too recent to tell a later change apart (a change within the file system's
// timestamp granularity keeps the times as they were).
std::shared_ptr<const FormsFileData> FormsFileLoad(const std::string& path);
// The same, as if read at `nowNs` (nanoseconds since 1970 UTC): the clock the change rule
// reads, given by tests.
std::shared_ptr<const FormsFileData> FormsFileLoadAt(const std::string& path, int64_t nowNs);
