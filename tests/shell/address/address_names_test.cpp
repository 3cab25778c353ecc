#include "shell/address/address_names.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// "資料" as Shift-JIS writes it: not UTF-8 (0x8E cannot start a character).
constexpr const char* kSjisName = "\x8e\x91\x97\xbf";
// Bytes that are neither UTF-8 nor CP932: the bar shows U+FFFD for each.
constexpr const char* kNoTextName = "x\xff\xfe";

TEST(AddressNamesTest, FoldersShowAsTextAndTheTextLeadsBackToTheirBytes) {
    TempDir dir("folvio-names-");
    const std::string utf8 = dir.MakeFolder("スキャン");
    const std::string sjis = dir.MakeFolder(kSjisName);
    const std::string noText = dir.MakeFolder(kNoTextName);
    const std::string sjisShown = dir.path() + "/資料";
    const std::string noTextShown = dir.path() + "/x\xef\xbf\xbd\xef\xbf\xbd";

    CAddressNames session;
    EXPECT_EQ(session.Shown(utf8), utf8) << "UTF-8 shows as it is";
    EXPECT_EQ(session.Shown(sjis), sjisShown) << "decoded as the lists decode names";
    EXPECT_EQ(session.Shown(noText), noTextShown) << "never empty";

    const CAddressNames later;  // a new session: only the history file's texts are left
    struct Case {
        const CAddressNames* names;
        std::string text, path;
        const char* why;
    };
    const Case cases[] = {
        {&session, utf8, utf8, "a UTF-8 folder is its text"},
        {&session, sjisShown, sjis, "a folder shown this session"},
        {&session, noTextShown, noText, "a name without a text form, shown this session"},
        {&later, sjisShown, sjis, "an earlier session's entry: its CP932 form is a folder"},
        {&later, noTextShown, noTextShown, "no way back from U+FFFD: the text, found missing"},
        {&later, dir.path() + "/書類", dir.path() + "/書類", "CP932 form names nothing: the text"},
        {&later, dir.path() + "/missing", dir.path() + "/missing", "ASCII names nothing"},
        {&later, "", "", "nothing typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.names->PathOf(c.text), c.path);
    }
}

TEST(AddressNamesTest, AFolderNamedByTheTextItselfComesFirst) {
    // Both "資料" in UTF-8 and in Shift-JIS exist: what was typed is what it says.
    TempDir dir("folvio-names-");
    const std::string utf8 = dir.MakeFolder("資料");
    const std::string sjis = dir.MakeFolder(kSjisName);
    CAddressNames names;
    EXPECT_EQ(names.Shown(sjis), utf8);
    EXPECT_EQ(names.PathOf(utf8), utf8);
}

}  // namespace
