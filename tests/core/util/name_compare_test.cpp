/*
 * Exercises CNameCompare, which orders file names with digit runs taken by value and other text by
 * the rules of a locale. Tables of pairs go through ExpectOrder for names and for whole paths, and
 * the static helpers that split names and compare numbers are checked on their own. RandomNames
 * then feeds generated names to two tests of the properties std::sort relies on. Each comparer
 * gets its locale when it is built and is only read after that, apart from the one that is
 * assigned to.
 */
#include "core/util/name_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// The expected value is matched exactly, so a comparison must return -1, 0 or 1 and not just a
// number of the right sign.
struct OrderCase {
    const char* a;
    const char* b;
    int expected;
    const char* why;
};

// Checks both directions, so a case also proves the comparison is antisymmetric.
void ExpectOrder(const CNameCompare& cmp, const OrderCase& c, bool paths) {
    SCOPED_TRACE(c.why);
    // The flag picks the comparison: whole paths with folder and extension, or bare names.
    const int ab = paths ? cmp.ComparePaths(c.a, c.b) : cmp.CompareNames(c.a, c.b);
    const int ba = paths ? cmp.ComparePaths(c.b, c.a) : cmp.CompareNames(c.b, c.a);
    EXPECT_EQ(ab, c.expected) << c.a << " vs " << c.b;
    // The negation suits equal pairs too, since -0 is 0.
    EXPECT_EQ(ba, -c.expected) << c.b << " vs " << c.a;
}

std::string Repeat(char c, size_t n) {
    return std::string(n, c);
}

TEST(NameCompare, NaturalOrderOfNames) {
    const CNameCompare cmp("en_US");
    // Among equal values the run with more leading zeros comes first, but runs made only of zeros
    // go the other way: x0 before x00. A result of 0 does not mean equal bytes, as the full-width
    // digits show.
    const OrderCase cases[] = {
        {"a2", "a10", -1, "digit runs compare by value"},
        {"a10", "b1", -1, "the text before the number decides first"},
        {"10", "a", -1, "a name that begins with a digit comes before one that begins with a letter"},
        {"x07", "x7", -1, "equal values: the run with more zeros first"},
        {"x7", "x8", -1, "single digits"},
        {"x007", "x07", -1, "more leading zeros first"},
        {"x0", "x00", -1, "zero against zeros: still a strict order, never equal"},
        {"img", "img1", -1, "a name that ends first is smaller"},
        {"img1", "img1a", -1, "a name that ends after its number is smaller"},
        {"file9.tif", "file10.tif", -1, "number inside a name"},
        {"p\xef\xbd\x91\xef\xbc\x91\xef\xbc\x92",
         "p\xef\xbd\x91"
         "12",
         0, "full-width digits read as their ASCII value"},
        {"\xe7\xac\xac\xef\xbc\x99", "\xe7\xac\xac\xef\xbc\x91\xef\xbc\x90", -1,
         "full-width 9 before full-width 10"},
        {"a1\xe3\x81\x82"
         "2",
         "a12", -1, "a multibyte letter ends the digit run: 1 before 12"},
        {"a1\xe3\x81\x82"
         "2",
         "a1\xe3\x81\x82"
         "3",
         -1, "the second run after the letter counts too"},
        {"a2\xe3\x81\x82"
         "1",
         "a1\xe3\x81\x82"
         "9",
         1, "the first run decides before the letter"},
        {"", "", 0, "two empty names"},
        {"", "a", -1, "an empty name comes first"},
        {"", "1", -1, "an empty name comes before a number"},
        {"abc", "abc", 0, "identical names"},
        {"page 3", "page 3", 0, "identical names with a blank"},
    };
    for (const OrderCase& c : cases) ExpectOrder(cmp, c, false);
}

TEST(NameCompare, LongDigitRunsCompareByLength) {
    const CNameCompare cmp("en_US");
    // Far beyond any integer type: only the length of the run can decide.
    const std::string big = "a1" + Repeat('0', 299);     // 10^299, 300 digits
    // Going by the first digit would put the nines last; with 299 digits against 300 they must
    // come first.
    const std::string smaller = "a" + Repeat('9', 299);  // 299 nines
    EXPECT_EQ(cmp.CompareNames(smaller.c_str(), big.c_str()), -1);
    EXPECT_EQ(cmp.CompareNames(big.c_str(), smaller.c_str()), 1);

    // Both runs have 250 digits and differ only in the last, so the whole run has to be read.
    const std::string last8 = "n" + Repeat('5', 249) + "8";
    const std::string last9 = "n" + Repeat('5', 249) + "9";
    EXPECT_EQ(cmp.CompareNames(last8.c_str(), last9.c_str()), -1) << "equal lengths: the digits decide";

    const std::string padded = "n" + Repeat('0', 400) + "7";
    EXPECT_EQ(cmp.CompareNames(padded.c_str(), "n7"), -1) << "400 leading zeros: same value, zeros first";
    // Value goes before zeros: 7 is less than 8 however many zeros stand in front of it.
    EXPECT_EQ(cmp.CompareNames(padded.c_str(), "n8"), -1);
}

TEST(NameCompare, PathsCompareNamesThenExtensionsWithoutCase) {
    const CNameCompare cmp("en_US");
    // The name is compared before the extension. For file.tar.gz and file.tar.bz2 both names are
    // file.tar, so gz against bz2 decides and gives 1. A missing extension comes before any other.
    const OrderCase cases[] = {
        {"/a/file2.TIF", "/b/file2.tif", 0, "folders do not count; extensions without case"},
        {"file2.tif", "file2.txt", -1, "equal names: the extension decides"},
        {"/z/a1.tif", "/a/a2.tif", -1, "the folder never decides"},
        {"/x/file9.tif", "/x/file10.tif", -1, "names in natural order"},
        {"/x/file.tar.gz", "/x/file.tar.bz2", 1, "the extension is the part after the last dot"},
        {"/a.b/readme", "/a.b/readme.txt", -1, "a dot in a folder name is no extension"},
        {"/x/doc", "/x/doc", 0, "same path"},
    };
    for (const OrderCase& c : cases) ExpectOrder(cmp, c, true);
}

TEST(NameCompare, HelpersReadTextAndDigitParts) {
    EXPECT_EQ(CNameCompare::TextPartLength("abc12", 5), 3);
    EXPECT_EQ(CNameCompare::TextPartLength("abc", 3), 3);
    // Lengths are in bytes: the kana takes 3 and the full-width digit another 3, so the text part
    // ends at 3 of 6.
    EXPECT_EQ(CNameCompare::TextPartLength("\xe3\x81\x82\xef\xbc\x91", 6), 3)
        << "stops before a full-width digit";

    std::string digits;
    EXPECT_EQ(CNameCompare::ReadDigits("12ab", 4, digits), 2);
    EXPECT_EQ(digits, "12");
    // Returns the bytes consumed, not the digits found: 3 + 1 + 3 = 7 bytes for three digits. The
    // output string is replaced, not appended to, and holds plain ASCII.
    EXPECT_EQ(CNameCompare::ReadDigits("\xef\xbc\x91"
                                       "2\xef\xbc\x93x",
                                       8, digits),
              7);
    EXPECT_EQ(digits, "123");
    EXPECT_EQ(CNameCompare::ReadDigits("1\xe3\x81\x82"
                                       "2",
                                       5, digits),
              1)
        << "a kana ends the run unread";
    EXPECT_EQ(digits, "1");

    const char* rest = nullptr;
    // The last digit is never skipped, so a run of zeros still leaves "0" to compare. The result
    // is the number of zeros passed over, and rest points at what follows them.
    EXPECT_EQ(CNameCompare::SkipZeros("000", 3, &rest), 2);
    EXPECT_STREQ(rest, "0");
    EXPECT_EQ(CNameCompare::SkipZeros("0070", 4, &rest), 2);
    EXPECT_STREQ(rest, "70");

    EXPECT_EQ(CNameCompare::CompareNumbers("10", "9"), 1);
    // CompareNumbers takes the runs with their zeros, so it can break the tie between equal values
    // itself.
    EXPECT_EQ(CNameCompare::CompareNumbers("007", "07"), -1);
    EXPECT_EQ(CNameCompare::CompareNumbers("42", "42"), 0);
}

TEST(NameCompare, JapaneseNamesInJapaneseOrder) {
    const CNameCompare cmp("ja_JP");
    // 亜 (JIS 16-01) comes before 一 (JIS 16-76) in the order Japanese dictionaries use
    // (JIS order); in code-point order it would be the other way round.
    EXPECT_EQ(cmp.CompareNames("\xe4\xba\x9c.tif", "\xe4\xb8\x80.tif"), -1);

    // The three names that share a kanji prefix carry a full-width 1, a 2 and a 10, so that kana
    // and kanji order and number order are tested in a single sort.
    std::vector<std::string> names = {
        "\xe8\xab\x8b\xe6\xb1\x82\xe6\x9b\xb8"
        "10.tif",                                                // 請求書10
        "\xe3\x81\x82\xe3\x81\x8a\xe3\x82\x82\xe3\x82\x8a.tif",  // あおもり
        "\xe8\xab\x8b\xe6\xb1\x82\xe6\x9b\xb8"
        "2.tif",                                                 // 請求書2
        "2019\xe5\xb9\xb4.tif",                                  // 2019年
        "\xe8\xab\x8b\xe6\xb1\x82\xe6\x9b\xb8\xef\xbc\x91.tif",  // 請求書１
        "\xe3\x82\xa2\xe3\x82\xa4\xe3\x83\x81.tif",              // アイチ
    };
    // Only a negative result counts as less: std::sort needs a strict order, in which equal names
    // are not before each other.
    std::sort(names.begin(), names.end(), [&](const std::string& x, const std::string& y) {
        return cmp.CompareNames(x.c_str(), y.c_str()) < 0;
    });
    const std::vector<std::string> expected = {
        "2019\xe5\xb9\xb4.tif",
        "\xe3\x82\xa2\xe3\x82\xa4\xe3\x83\x81.tif",  // ア = あ in the first pass, イ before お
        "\xe3\x81\x82\xe3\x81\x8a\xe3\x82\x82\xe3\x82\x8a.tif",
        "\xe8\xab\x8b\xe6\xb1\x82\xe6\x9b\xb8\xef\xbc\x91.tif",
        "\xe8\xab\x8b\xe6\xb1\x82\xe6\x9b\xb8"
        "2.tif",
        "\xe8\xab\x8b\xe6\xb1\x82\xe6\x9b\xb8"
        "10.tif",
    };
    EXPECT_EQ(names, expected);
}

TEST(NameCompare, CopiesCompareLikeTheOriginal) {
    const CNameCompare original("ja_JP");
    CNameCompare copy(original);
    // Starts with another locale, so the assignment has something to replace.
    CNameCompare assigned("en_US");
    assigned = original;
    EXPECT_EQ(copy.CompareNames("\xe4\xba\x9c", "\xe4\xb8\x80"), -1);
    EXPECT_EQ(assigned.CompareNames("\xe4\xba\x9c", "\xe4\xb8\x80"), -1);
}

// Random names over digits, full-width digits, kana, kanji, letters of both cases, a character
// the collator ignores and a byte that is not UTF-8: the comparison must be a strict weak order,
// or std::sort over the lists is undefined.
std::vector<std::string> RandomNames(size_t count, unsigned seed) {
    static const char* const kPieces[] = {
        "a",
        "A",
        "b",
        "0",
        "1",
        "9",
        "00",
        "\xef\xbc\x90",
        "\xef\xbc\x95",
        "\xe3\x81\x82",
        "\xe3\x82\xa2",
        "\xe4\xba\x9c",
        "-",
        ".",
        "\xe2\x80\x8b",
        "\xff",
        "e\xcc\x81",
        "\xc3\xa9",
    };
    // The seed is fixed, so a failure comes back with the same names on the next run with the same
    // standard library.
    std::mt19937 rng(seed);
    // Up to six pieces; a length of 0 gives empty names, which must take part in the order too.
    std::uniform_int_distribution<size_t> len(0, 6);
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        std::string s;
        for (size_t n = len(rng); n > 0; --n) s += kPieces[pick(rng)];
        names.push_back(s);
    }
    return names;
}

TEST(NameCompare, IsAStrictWeakOrder) {
    for (const char* locale : {"en_US", "ja_JP"}) {
        SCOPED_TRACE(locale);
        const CNameCompare cmp(locale);
        const std::vector<std::string> names = RandomNames(45, 7);
        const size_t n = names.size();
        // Holds the result for every ordered pair, with i against j at i * n + j. The triple loop
        // below looks at 45 * 45 * 45 = 91125 combinations but needs only 2025 comparisons.
        std::vector<int> r(n * n);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                r[i * n + j] = cmp.CompareNames(names[i].c_str(), names[j].c_str());
        for (size_t i = 0; i < n; ++i) {
            // A name must equal itself, even one with a byte that is not UTF-8.
            ASSERT_EQ(r[i * n + i], 0) << names[i];
            for (size_t j = 0; j < n; ++j) {
                ASSERT_EQ(r[i * n + j], -r[j * n + i]) << names[i] << " | " << names[j];
                for (size_t k = 0; k < n; ++k) {
                    // a <= b and b <= c imply a <= c; with a strict step the result is strict.
                    if (r[i * n + j] <= 0 && r[j * n + k] <= 0) {
                        // If a comes before b and b equals c, a must come before c; only two equal
                        // steps may give 0. This also proves that equality carries over from pair
                        // to pair.
                        const int expect = (r[i * n + j] < 0 || r[j * n + k] < 0) ? -1 : 0;
                        ASSERT_EQ(r[i * n + k], expect) << names[i] << " | " << names[j] << " | " << names[k];
                    }
                }
            }
        }
    }
}

TEST(NameCompare, SortedListsAreConsistent) {
    const CNameCompare cmp("ja_JP");
    std::vector<std::string> names = RandomNames(400, 11);
    std::sort(names.begin(), names.end(), [&](const std::string& x, const std::string& y) {
        return cmp.CompareNames(x.c_str(), y.c_str()) < 0;
    });
    // Compares each name with all the later ones, 79800 pairs, because an order that is not
    // transitive can look right between neighbours and still fail further apart. Equal names are
    // allowed.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            ASSERT_LE(cmp.CompareNames(names[i].c_str(), names[j].c_str()), 0)
                << names[i] << " | " << names[j];
}

}  // namespace
