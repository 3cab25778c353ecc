/*
 * Decides which strings may name a print layout and words the refusals. One character test serves
 * both the file rule, which answers yes or no, and the dialog check, which also compares with the
 * existing names and tells why a name fails. Nothing here keeps state.
 */
#include "display/print/layout_names.h"

#include "display/print/print_layout.h"
#include "platform/text.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The name must not be empty: front() and back() are read untested, so both callers rule that out
// first.
bool HasBadChar(std::string_view name) {
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters without the cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '[' || c == ']' || c == '=' || u < 0x20 || u == 0x7F) return true;
    }
    return !Utf8IsValid(name) || name.front() == ';' || IsBlank(name.front()) || IsBlank(name.back());
}

}  // namespace

bool LayoutNameFitsFile(std::string_view name) {
    // The limit counts bytes, not characters: 37 characters of three bytes each fill the 111.
    return !name.empty() && name.size() <= kLayoutNameMaxBytes && !HasBadChar(name);
}

std::string LayoutNameTrim(std::string_view typed) {
    while (!typed.empty() && IsBlank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && IsBlank(typed.back())) typed.remove_suffix(1);
    return std::string(typed);
}

LayoutNameCheck CheckLayoutName(std::string_view name, const std::vector<std::string>& names,
                                std::string_view renaming) {
    if (name.empty()) return LayoutNameCheck::kEmpty;
    if (name == kLayoutCommonName) return LayoutNameCheck::kCommon;
    if (HasBadChar(name)) return LayoutNameCheck::kBadChars;
    if (name.size() > kLayoutNameMaxBytes) return LayoutNameCheck::kTooLong;
    for (const std::string& other : names) {
        // The file knows one section for names that differ only in ASCII case.
        const bool self = !renaming.empty() && other == renaming && name != renaming;
        // Renaming "Abc" to "abc" skips the entry "Abc"; renaming it to "Abc" does not, and gives
        // kDuplicate.
        if (!self && EqualIgnoringAsciiCase(other, name)) return LayoutNameCheck::kDuplicate;
    }
    return LayoutNameCheck::kOk;
}

std::string LayoutNameMessage(LayoutNameCheck check, std::string_view name) {
    switch (check) {
        case LayoutNameCheck::kOk:
            return {};
        case LayoutNameCheck::kEmpty:
            return "入力されていません";
        case LayoutNameCheck::kCommon:
            return std::string(kLayoutCommonName) + " は入力できません";
        case LayoutNameCheck::kBadChars:
            return "名前に [ ] = と制御文字は使えません（先頭の ; も使えません）";
        case LayoutNameCheck::kTooLong:
            return "名前が長すぎます（" + FormatInt(static_cast<long long>(kLayoutNameMaxBytes)) +
                   " バイトまで）";
        case LayoutNameCheck::kDuplicate:
            return std::string(name) + " は既に登録されています";
    }
    return {};
}
