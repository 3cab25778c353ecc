/*
 * Reads names, file contents and numbers out of raw bytes as UTF-8 text or values, and writes
 * numbers back as text. File bytes go through a fixed order of guesses: UTF-16 when its byte order
 * mark is there, then UTF-8 when every byte fits, and CP932 through iconv for the rest. One
 * well-formedness check underlies the validation, truncation and marking of stray bytes, so these
 * agree on where a character ends. The number functions use from_chars and to_chars, so the
 * process locale never changes a decimal point. Nothing is shared between calls.
 */
#include "platform/text.h"

#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace {

// Length of a well-formed sequence at s[i], or 0 when the bytes there are not one.
std::size_t WellFormedLen(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const std::size_t left = s.size() - i;
    // The first byte is read unchecked, so i must lie below s.size(); the callers here test that
    // first.
    const unsigned c = b(0);
    if (c < 0x80) return 1;
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // counts as malformed.
    const auto cont = [&](std::size_t k) { return k < left && (b(k) & 0xC0) == 0x80; };
    // C0 and C1 are left out as lead bytes because they could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
        if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xF0 && b(1) < 0x90) return 0;   // overlong
        if (c == 0xF4 && b(1) >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

// The white space that atoi and atof skip in the C locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The result views the caller's bytes. The number parsers need this step because from_chars skips
// no white space itself.
std::string_view SkipBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

// Removes one leading '-' or '+'; true when it was '-'.
bool TakeSign(std::string_view& s) {
    // False means either a '+' or no sign at all; a caller that must refuse a second sign looks at
    // s[0] afterwards.
    if (s.empty() || (s[0] != '-' && s[0] != '+')) return false;
    const bool negative = s[0] == '-';
    s.remove_prefix(1);
    return negative;
}

// Converts with iconv; bytes that do not convert become `bad` and make the result false.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out, std::string_view bad) {
    // Cleared before the input is read, so in must not be a view of out.
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // With no converter the input comes back unchanged, so out may still hold bytes that are
        // not in the target encoding; DisplayName checks for this.
        out.assign(in);
        return false;
    }
    bool clean = true;
    // The added 16 leaves room to make progress on even a one-byte input; a full buffer is only a
    // reason for another round.
    std::string buf(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf.data();
        std::size_t dstLeft = buf.size();
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // What was converted before a stop is kept. iconv has moved src and srcLeft up to the byte
        // it stopped at, so the next round resumes there.
        out.append(buf.data(), buf.size() - dstLeft);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (truncated sequence at the end): skip one byte.
        clean = false;
        // For "A" followed by a lone CP932 lead byte 0x82, the first round yields "A" and stops;
        // one mark is added, srcLeft reaches 0 and the loop ends.
        out.append(bad);
        ++src;
        --srcLeft;
    }
    char* dst = buf.data();
    std::size_t dstLeft = buf.size();
    // A null input makes iconv write out whatever its conversion state still holds; this has to
    // come before iconv_close.
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf.data(), buf.size() - dstLeft);
    iconv_close(cd);
    return clean;
}

}  // namespace

// Gives 0 only at or past the end. A stray byte counts as 1, so a loop that adds the result always
// moves on.
std::size_t Utf8CharLen(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    const std::size_t n = WellFormedLen(s, i);
    return n == 0 ? 1 : n;
}

bool Utf8IsValid(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = WellFormedLen(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Cuts only between characters: "a" plus a three-byte kana with maxBytes 3 gives "a", since 1 + 3
// exceeds 3.
std::string_view Utf8Truncate(std::string_view s, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < s.size()) {
        const std::size_t n = Utf8CharLen(s, end);
        if (end + n > maxBytes) break;
        end += n;
    }
    return s.substr(0, end);
}

bool Cp932ToUtf8(std::string_view in, std::string& out) {
    return Convert("UTF-8", "CP932", in, out, "\xEF\xBF\xBD");
}

bool Utf8ToCp932(std::string_view in, std::string& out) {
    return Convert("CP932", "UTF-8", in, out, "?");
}

// UTF-8 is tried first and CP932 is only the fallback: the bytes 83 65 cannot start a UTF-8
// character, so they are decoded as the kana "テ".
std::string DisplayName(std::string_view name) {
    if (Utf8IsValid(name)) return std::string(name);
    std::string out;
    Cp932ToUtf8(name, out);
    if (Utf8IsValid(out)) return out;
    // Without a CP932 converter the bytes come back as they were: each stray byte is marked.
    return Utf8WithStrayBytesMarked(out);
}

std::string Utf8WithStrayBytesMarked(std::string_view text) {
    std::string marked;
    marked.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = WellFormedLen(text, i);
        if (n == 0) {
            // Only one byte is passed over, so the scan finds the next good character: E3 81
            // followed by "A" gives two marks and then "A".
            marked += "\xEF\xBF\xBD";
            ++i;
        } else {
            marked.append(text, i, n);
            i += n;
        }
    }
    return marked;
}

std::string TextFromFileBytes(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (Utf8IsValid(bytes)) return std::string(bytes);
    std::string out;
    Cp932ToUtf8(bytes, out);
    return out;
}

// Empty input counts as text, and so do NUL bytes, which are well-formed UTF-8.
bool IsTextFileBytes(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (Utf8IsValid(bytes)) return true;
    // Only the verdict: the first byte that is no CP932 ends the pass. Binary data has one
    // in every few bytes, and converting it all, bad byte by bad byte, takes most of a second
    // for a megabyte.
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    bool clean = true;
    char buf[16384];
    char* src = const_cast<char*>(bytes.data());
    std::size_t srcLeft = bytes.size();
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)) break;
        // The buffer was merely full; the next round overwrites it, since the converted text is
        // not wanted.
        if (errno == E2BIG) continue;
        clean = false;  // EILSEQ, or EINVAL for a sequence cut off at the end
        break;
    }
    iconv_close(cd);
    return clean;
}

namespace {

// Takes c as a valid code point: surrogates must be sorted out by the caller. U+3042 falls in the
// three-byte branch and gives E3 81 82.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

// False means only that there is no byte order mark. Damaged content still returns true and shows
// through flawed; cutEnd says the bytes are the first part of something longer, so a broken end is
// then no flaw.
bool Utf16WithBomToUtf8(std::string_view bytes, std::string& out, bool cutEnd, bool* flawed) {
    out.clear();
    if (flawed != nullptr) *flawed = false;
    const bool little = bytes.starts_with("\xFF\xFE");
    if (!little && !bytes.starts_with("\xFE\xFF")) return false;
    bytes.remove_prefix(2);
    bool flaw = false;
    if (bytes.size() % 2 != 0) {
        flaw = !cutEnd;
        bytes.remove_suffix(1);
    }
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        // After FF FE the bytes 42 30 make 0x3042; after FE FF the same character is stored as 30
        // 42.
        return static_cast<char16_t>(little ? (b << 8 | a) : (a << 8 | b));
    };
    const auto isHigh = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    const auto isLow = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    // A unit of two bytes becomes at most three bytes of UTF-8, and a pair of four bytes becomes
    // four, so this is enough for the whole text.
    out.reserve(bytes.size() * 3 / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        if (isHigh(u) && i + 2 >= bytes.size() && cutEnd) break;  // its pair lies beyond the part
        if (isHigh(u) && i + 2 < bytes.size() && isLow(unit(i + 2))) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step below
            // passes the low half, which would otherwise be seen again as a lone one.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (unit(i + 2) - 0xDC00));
            i += 2;
            continue;
        }
        // What is no text is dropped, not marked: U+FFFD in front of "[name]" would cost the line
        // its section, and inside a section's or key's name the name itself.
        if (u == 0 || isHigh(u) || isLow(u)) {
            flaw = true;
            continue;
        }
        AppendUtf8(out, u);
    }
    if (flawed != nullptr) *flawed = flaw;
    return true;
}

std::string TextOfFileBytes(std::string_view bytes) {
    std::string text;
    // Has to come first: a UTF-16 mark is not valid UTF-8, so the text would otherwise be taken
    // for CP932.
    if (Utf16WithBomToUtf8(bytes, text)) return text;
    return TextFromFileBytes(bytes);
}

bool ReadFileBytes(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    // Only a regular file: a FIFO would block the read, a folder reads as nothing.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char chunk[16384];
    // The last, short read fails yet still delivers bytes, hence gcount: a file of 20000 bytes
    // comes as 16384 and then 3616.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        const auto n = static_cast<std::size_t>(in.gcount());
        // A file of exactly maxBytes passes; a longer one yields nothing rather than its
        // beginning.
        if (out.size() + n > maxBytes) {
            out.clear();
            return false;
        }
        out.append(chunk, n);
    }
    if (in.bad()) {
        out.clear();
        return false;
    }
    return true;
}

bool ReadTextFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes, maxBytes)) {
        out.clear();
        return false;
    }
    out = TextOfFileBytes(bytes);
    return true;
}

std::string AsciiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

int ParseIntPrefix(std::string_view s) {
    s = SkipBlanks(s);
    const bool negative = TakeSign(s);
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Held at 2147483648, one above INT_MAX, so that a negative number can reach INT_MIN and
        // more digits cannot overflow: "-99999999999" gives INT_MIN, and without the sign INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool ParseInt(std::string_view s, int& out) {
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        // from_chars takes a '-' but no '+', so the plus is removed here, and "+-5" must be
        // refused before from_chars would read it as -5.
        if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    }
    if (s.empty()) return false;
    int value = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Trailing characters and overflow both fail, with out untouched; nothing is clamped as in
    // ParseIntPrefix.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = value;
    return true;
}

double ParseDoublePrefix(std::string_view s, bool* outOfRange) {
    if (outOfRange != nullptr) *outOfRange = false;
    s = SkipBlanks(s);
    const bool negative = TakeSign(s);
    // The sign is already taken, and from_chars would accept another minus, turning "--5" into 5.
    if (s.empty() || s[0] == '-' || s[0] == '+') return 0.0;
    double value = 0.0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    (void)p;
    // A number too large or too small for a double still returns 0.0; this flag alone tells it
    // from a real zero.
    if (ec == std::errc::result_out_of_range && outOfRange != nullptr) *outOfRange = true;
    if (ec != std::errc()) return 0.0;
    return negative ? -value : value;
}

bool ParseDouble(std::string_view s, double& out) {
    const bool negative = TakeSign(s);
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    double value = 0.0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // The whole text must be the number, so "2.5mm" fails here while ParseDoublePrefix gives 2.5.
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = negative ? -value : value;
    return true;
}

std::string FormatInt(long long value) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string FormatFixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 30) decimals = 30;
    // The largest double has 309 digits before the point; with sign, point and the 30 decimals
    // allowed above that makes 341 characters.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    // With one decimal, -0.04 arrives here as "-0.0" and leaves as "0.0", while "-0.1" keeps its
    // sign because of the 1.
    std::string text(buf, r.ptr);
    // A negative zero, or a small negative number that rounds to zero, shows no sign: "-0.0"
    // reads as a value below zero that is not there.
    if (text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
    return text;
}

std::string FormatDouble(double value) {
    char buf[64];
    // Without a precision to_chars writes the shortest text that reads back as the same double, so
    // 0.1 gives "0.1".
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}
