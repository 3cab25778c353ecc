// The rules for layout names: what the layout file can hold as a section and key name,
// and the checks of the new-layout and rename dialogs with their messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The longest name in bytes: the layout record's name field less its terminator.
inline constexpr std::size_t kLayoutNameMaxBytes = 111;

// True when the name can be a section and a key of the layout file and read back equal:
// not empty, valid UTF-8 of at most kLayoutNameMaxBytes, no '[', ']', '=', no control
// character, no blank at either end (the file trims them), not starting with ';' (a
// comment there).
bool LayoutNameFitsFile(std::string_view name);

// The typed name without the blanks at its ends (the file would drop them).
std::string LayoutNameTrim(std::string_view typed);

// What a name check found.
enum class LayoutNameCheck {
    kOk,
    kEmpty,      // "入力されていません"
    kCommon,     // "共通 は入力できません"
    kBadChars,   // characters the file cannot hold
    kTooLong,    // longer than the name field
    kDuplicate,  // equal to a layout name, also when only ASCII case differs
};

// Checks a (trimmed) name for a new or renamed layout against the names of the list.
// For a rename, `renaming` is the current name: that layout may change the case of its
// own name, but not keep it unchanged.
LayoutNameCheck CheckLayoutName(std::string_view name, const std::vector<std::string>& names,
                                std::string_view renaming = {});
// The message for a failed check (the name goes into the duplicate message).
std::string LayoutNameMessage(LayoutNameCheck check, std::string_view name);
