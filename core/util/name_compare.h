#pragma once
// Natural order of file and folder names: runs of digits compare by value ("file2" before
// "file10"), full-width digits (U+FF10..U+FF19) count as digits, and the text between the
// runs compares with a collator of the user's locale. Names are UTF-8. The order is a strict
// weak order, so lists sort with it.

#include <memory>
#include <string>
#include <string_view>

class CNameCompare {
public:
    // The collator follows the user's locale (LC_ALL, LC_COLLATE, LANG; "C" means the root order).
    CNameCompare();
    // A pinned locale such as "ja_JP" or "de_DE"; an unknown name falls back to the root order.
    explicit CNameCompare(const char* localeName);
    CNameCompare(const CNameCompare& other);
    CNameCompare& operator=(const CNameCompare& other);
    virtual ~CNameCompare();

    // -1, 0 or 1. Null counts as an empty name.
    int CompareNames(const char* a, const char* b) const;
    // Names (without folder and extension) by CompareNames; equal names are ordered by their
    // extensions, compared without ASCII case. -1, 0 or 1.
    int ComparePaths(const char* pa, const char* pb) const;

    // Bytes before the first digit (ASCII or full-width); len when there is none.
    static int TextPartLength(const char* s, int len);
    // Copies the digit run at the start of s to out as ASCII digits; returns the bytes consumed.
    // Any character that is not a digit ends the run.
    static int ReadDigits(const char* s, int len, std::string& out);
    // Leading '0' characters, never the last character; *rest points behind them.
    static int SkipZeros(const char* digits, int len, const char** rest);
    // Numeric order of two ASCII digit strings of any length; equal values are ordered by the
    // full strings, so only identical digit strings give 0 ("007" before "07" before "7").
    static int CompareNumbers(std::string_view a, std::string_view b);

private:
    int CompareText(std::string_view a, std::string_view b) const;
    int CompareNameParts(std::string_view a, std::string_view b) const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
