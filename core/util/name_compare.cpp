/*
 * Orders file names the way people read them, by walking two names in step as alternating pieces
 * of text and digits. CompareNames and ComparePaths turn C strings into views and hand them to
 * CompareNameParts, which cuts and compares a text piece, then a number, until one piece decides
 * or a name runs out. Text goes through an ICU collator held in Impl; when none could be created,
 * or a comparison fails, plain bytes decide. The constructor creates the collator and a copied
 * object clones it, so two objects do not share one.
 */
#include "core/util/name_compare.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/utf8.h>

#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace {

constexpr UChar32 kFullWidthZero = 0xFF10;
constexpr UChar32 kFullWidthNine = 0xFF19;

bool IsAsciiDigit(UChar32 c) {
    return c >= '0' && c <= '9';
}
bool IsFullWidthDigit(UChar32 c) {
    return c >= kFullWidthZero && c <= kFullWidthNine;
}

// The collation locale a user chose: the variables in the order POSIX gives them weight.
std::string UserCollationLocale() {
    const char* value = nullptr;
    // The first variable that is set and not empty decides, even when it says "C": LC_ALL=C with
    // LANG=de_DE gives the root order, not the German one.
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') {
            value = v;
            break;
        }
    }
    if (value == nullptr) return "";
    std::string id(value);
    // Encoding and modifier go before the test for "C": "de_DE.UTF-8@euro" becomes "de_DE", and
    // "C.UTF-8" becomes "C" and so the root order.
    id = id.substr(0, id.find_first_of(".@"));
    if (id == "C" || id == "POSIX") return "";
    return id;
}

// string_view::compare promises only the sign of its result; this reduces it to exactly -1, 0 or
// 1.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

int CompareBytes(std::string_view a, std::string_view b) {
    return Sign(a.compare(b));
}

// The bytes are compared as unsigned char, so UTF-8 bytes from 0x80 up sort after ASCII even where
// char is signed. If one text is a prefix of the other, the shorter comes first: ".tif" before
// ".TIFF".
int CompareNoCaseAscii(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Name and extension of the last path component: the extension starts at the component's
// last '.', dot included.
void SplitNameAndExtension(std::string_view path, std::string_view& name, std::string_view& ext) {
    // "scans/page.1.tif" gives "page.1" and ".tif"; ".profile" gives an empty name and ".profile"
    // as the extension; a path ending in '/' gives two empty parts.
    const size_t slash = path.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot == std::string_view::npos) {
        name = base;
        ext = std::string_view();
    } else {
        name = base.substr(0, dot);
        ext = base.substr(dot);
    }
}

}  // namespace

struct CNameCompare::Impl {
    std::unique_ptr<icu::Collator> collator;

    explicit Impl(const std::string& localeId) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = localeId.empty() ? icu::Locale::getRoot() : icu::Locale(localeId.c_str());
        collator.reset(icu::Collator::createInstance(locale, status));
        // A null collator is a valid state: CompareText tests for it and compares bytes instead.
        if (U_FAILURE(status)) collator.reset();
    }
    Impl(const Impl& other) {
        if (other.collator) collator.reset(other.collator->clone());
    }
};

CNameCompare::CNameCompare() : m_impl(std::make_unique<Impl>(UserCollationLocale())) {}

CNameCompare::CNameCompare(const char* localeName)
    : m_impl(std::make_unique<Impl>(localeName != nullptr ? std::string(localeName) : std::string())) {}

CNameCompare::CNameCompare(const CNameCompare& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

CNameCompare& CNameCompare::operator=(const CNameCompare& other) {
    // The new Impl is complete before the old one is released, so an exception while cloning
    // leaves this object as it was.
    if (this != &other) m_impl = std::make_unique<Impl>(*other.m_impl);
    return *this;
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
CNameCompare::~CNameCompare() = default;

int CNameCompare::TextPartLength(const char* s, int len) {
    int i = 0;
    while (i < len) {
        const int start = i;
        UChar32 c = 0;
        // U8_NEXT moves i past the whole character, so the position before it is kept in start and
        // returned as the length of the text. A malformed sequence gives a negative c, which is no
        // digit and therefore counts as text.
        U8_NEXT(s, i, len, c);
        if (IsAsciiDigit(c) || IsFullWidthDigit(c)) return start;
    }
    return len;
}

int CNameCompare::ReadDigits(const char* s, int len, std::string& out) {
    out.clear();
    int i = 0;
    while (i < len) {
        const int start = i;
        UChar32 c = 0;
        U8_NEXT(s, i, len, c);
        if (IsAsciiDigit(c)) {
            out.push_back(static_cast<char>(c));
        } else if (IsFullWidthDigit(c)) {
            // A full-width digit takes three bytes in the name but one in out, so the returned
            // byte count can exceed out.size(): a full-width 1 followed by an ASCII 2 gives "12"
            // and returns 4.
            out.push_back(static_cast<char>('0' + (c - kFullWidthZero)));
        } else {
            // Any other character, single- or multibyte, ends the run: "a1あ2" holds two numbers.
            return start;
        }
    }
    return i;
}

// Stopping one short of the end keeps a digit for zero itself: "000" skips 2 and leaves "0", while
// "007" skips 2 and leaves "7". An empty string skips nothing.
int CNameCompare::SkipZeros(const char* digits, int len, const char** rest) {
    int n = 0;
    while (n + 1 < len && digits[n] == '0') ++n;
    if (rest != nullptr) *rest = digits + n;
    return n;
}

// Compares digits as text, so a number too long for an integer type cannot overflow. "10" beats
// "9" by length; "12" and "15" have equal lengths and byte order decides; "007" and "7" both
// reduce to "7", and the full strings then put "007" first.
int CNameCompare::CompareNumbers(std::string_view a, std::string_view b) {
    const char* ra = nullptr;
    const char* rb = nullptr;
    const int za = SkipZeros(a.data(), static_cast<int>(a.size()), &ra);
    const int zb = SkipZeros(b.data(), static_cast<int>(b.size()), &rb);
    const std::string_view va(ra, a.size() - static_cast<size_t>(za));
    const std::string_view vb(rb, b.size() - static_cast<size_t>(zb));
    // Without leading zeros the longer run is the larger number, whatever its length.
    if (va.size() != vb.size()) return va.size() < vb.size() ? -1 : 1;
    const int byValue = CompareBytes(va, vb);
    if (byValue != 0) return byValue;
    return CompareBytes(a, b);
}

int CNameCompare::CompareText(std::string_view a, std::string_view b) const {
    // An empty text part comes first, so a name that begins with a digit sorts before one
    // that begins with a letter, even where the collator would ignore the letter-side text.
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
    if (m_impl->collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r =
            m_impl->collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                          icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
    }
    return CompareBytes(a, b);
}

// Each round removes a text piece and a digit run from the front of both names. "file2" and
// "file10" tie on "file", then 2 against 10 gives -1. A name that runs out first sorts first, so
// "file" precedes "file1".
int CNameCompare::CompareNameParts(std::string_view a, std::string_view b) const {
    if (a.empty()) return b.empty() ? 0 : -1;
    if (b.empty()) return 1;
    std::string da;
    std::string db;
    for (;;) {
        const int ta = TextPartLength(a.data(), static_cast<int>(a.size()));
        const int tb = TextPartLength(b.data(), static_cast<int>(b.size()));
        const int byText =
            CompareText(a.substr(0, static_cast<size_t>(ta)), b.substr(0, static_cast<size_t>(tb)));
        if (byText != 0) return byText;
        a.remove_prefix(static_cast<size_t>(ta));
        b.remove_prefix(static_cast<size_t>(tb));
        if (a.empty()) return b.empty() ? 0 : -1;
        if (b.empty()) return 1;

        // Both names are non-empty here and begin with a digit, because their text pieces were
        // just removed. Each read therefore consumes at least one character, which guarantees that
        // the loop ends. The two byte counts stay separate since equal numbers may be written in
        // ASCII or full-width digits.
        const int na = ReadDigits(a.data(), static_cast<int>(a.size()), da);
        const int nb = ReadDigits(b.data(), static_cast<int>(b.size()), db);
        const int byNumber = CompareNumbers(da, db);
        if (byNumber != 0) return byNumber;
        a.remove_prefix(static_cast<size_t>(na));
        b.remove_prefix(static_cast<size_t>(nb));
        if (a.empty()) return b.empty() ? 0 : -1;
        if (b.empty()) return 1;
    }
}

int CNameCompare::CompareNames(const char* a, const char* b) const {
    return CompareNameParts(a != nullptr ? std::string_view(a) : std::string_view(),
                            b != nullptr ? std::string_view(b) : std::string_view());
}

int CNameCompare::ComparePaths(const char* pa, const char* pb) const {
    std::string_view na, ea, nb, eb;
    SplitNameAndExtension(pa != nullptr ? std::string_view(pa) : std::string_view(), na, ea);
    SplitNameAndExtension(pb != nullptr ? std::string_view(pb) : std::string_view(), nb, eb);
    // The folder takes no part: "a/scan2.TIF" and "b/scan2.tif" compare as 0, so a caller that
    // needs distinct paths to differ must break the tie itself.
    const int byName = CompareNameParts(na, nb);
    if (byName != 0) return byName;
    return CompareNoCaseAscii(ea, eb);
}
