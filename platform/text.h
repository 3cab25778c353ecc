// Text helpers: UTF-8 character boundaries, CP932 decoding of files written in Shift-JIS,
// and number parsing/formatting that ignores the process locale (GTK sets it,
// after which printf/atof may read or write a decimal comma).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Byte length of the character that starts at s[i]: 1 to 4 for a well-formed UTF-8
// sequence, 1 for a stray or malformed byte (so a walk always advances), 0 when i is at
// or past the end. Never reads past the end of s. This is the one rule that replaces
// every "lead byte protects the next byte" test of the Shift-JIS era.
std::size_t Utf8CharLen(std::string_view s, std::size_t i);

// True when the whole text is well-formed UTF-8 (no overlongs, no surrogates).
bool Utf8IsValid(std::string_view s);

// The longest prefix of s that has at most maxBytes bytes and ends on a character
// boundary (for fixed-size fields that must never end inside a character).
std::string_view Utf8Truncate(std::string_view s, std::size_t maxBytes);

// A to Z as a to z; every other byte as it is, so a UTF-8 sequence never changes.
inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// The text with AsciiLower applied to each byte: a key for maps of names without ASCII case.
std::string AsciiLowered(std::string_view text);
// True when a and b are equal but for the case of ASCII letters (how settings names and
// combo entries are compared); other bytes must match exactly.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// CP932 (Shift-JIS as Windows writes it) to UTF-8 through iconv. Returns false when a
// byte sequence is not CP932; out then holds the text with each bad byte as U+FFFD.
bool Cp932ToUtf8(std::string_view in, std::string& out);
// UTF-8 to CP932; false when a character has no CP932 form (it becomes '?').
bool Utf8ToCp932(std::string_view in, std::string& out);

// The text a file or folder name (or a path) is shown and written by: UTF-8 as it is; a name
// that is not UTF-8 read as CP932 (Shift-JIS names from Windows archives); a byte that is
// neither becomes U+FFFD, so a name never shows empty. Only for showing and writing texts:
// the name's own bytes stay what opens the file.
std::string DisplayName(std::string_view name);
// The text with every byte that starts no well-formed UTF-8 character replaced by U+FFFD and
// everything else kept: for a text that is UTF-8 but for a stray byte, where DisplayName would
// take the whole text for CP932.
std::string Utf8WithStrayBytesMarked(std::string_view text);

// The text of a file's bytes: a UTF-8 byte-order mark is dropped; valid UTF-8 is kept
// as it is; anything else is taken as CP932 (older settings and line files are Shift-JIS).
std::string TextFromFileBytes(std::string_view bytes);
// True when TextFromFileBytes reads the bytes without loss: valid UTF-8 (a byte-order mark
// allowed) or valid CP932. Binary data is almost never either.
bool IsTextFileBytes(std::string_view bytes);

// The UTF-8 text of bytes that begin with a UTF-16 byte-order mark (FF FE little-endian, FE FF
// big-endian), as editors save "Unicode" text; the mark itself is dropped. False, with out
// empty, when there is no such mark. What follows is decoded as far as it is text, so that one
// flaw costs no more than itself: a surrogate without its pair, a NUL character (which no text
// holds: zeros a crash left) and an odd byte at the end are dropped. *flawed (when given) tells
// whether any of these was met. With cutEnd the bytes are the first part of a longer file: a
// character cut off at their end is left out, and is no flaw.
bool Utf16WithBomToUtf8(std::string_view bytes, std::string& out, bool cutEnd = false,
                        bool* flawed = nullptr);

// The text of a whole text file of ours: one saved as UTF-16 with its byte-order mark as
// Utf16WithBomToUtf8 reads it, any other as TextFromFileBytes.
std::string TextOfFileBytes(std::string_view bytes);

// Reads a whole file and decodes it with TextOfFileBytes. False when it cannot be
// read or is larger than maxBytes (out is then empty): a text file of ours is small, and
// a huge one put in its place must not take all memory.
inline constexpr std::size_t kTextFileMaxBytes = 64u << 20;
bool ReadTextFile(const std::string& path, std::string& out, std::size_t maxBytes = kTextFileMaxBytes);
// The same without decoding: the bytes of a regular file of at most maxBytes.
bool ReadFileBytes(const std::string& path, std::string& out, std::size_t maxBytes = kTextFileMaxBytes);

// Locale-independent numbers. Blanks are the C locale's white space (' ', \t, \n, \v,
// \f, \r), as atoi and atof skip them.
// atoi-like: leading blanks, an optional sign, then leading digits; 0 when there are
// none; values beyond int saturate at INT_MIN / INT_MAX.
int ParseIntPrefix(std::string_view s);
// The whole text (no blanks, optional '-' or '+') must be an int; false otherwise.
bool ParseInt(std::string_view s, int& out);
// atof-like: leading blanks, optional sign, the longest decimal number; 0.0 when none,
// and 0.0 with *outOfRange true (when given) for a number beyond what a double holds.
double ParseDoublePrefix(std::string_view s, bool* outOfRange = nullptr);
// The whole text must be a decimal number (optional sign); false otherwise.
bool ParseDouble(std::string_view s, double& out);

std::string FormatInt(long long value);               // "%d"
std::string FormatFixed(double value, int decimals);  // "%.*f", always with '.'; a zero has no sign
std::string FormatDouble(double value);               // shortest text that reads back equal
