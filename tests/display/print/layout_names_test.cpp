/*
 * Checks the rules for naming a layout: whether a typed name is acceptable beside the existing
 * ones, what trimming removes, whether the file can hold the name, and which message goes with
 * each refusal. The tests are plain calls with no file or shared state, and the list of names
 * starts with the common layout as the editor's combo does.
 */
#include "display/print/layout_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LayoutNames, ChecksOfANewName) {
    const std::vector<std::string> names = {"共通", "abc", "スキャン"};
    struct Case {
        std::string name;
        LayoutNameCheck expected;
        const char* why;
    };
    // The common name is in the list too, yet it must give kCommon and not kDuplicate, so that
    // check comes before the search for duplicates. Length counts bytes: 111 pass and 112 do not.
    const Case cases[] = {
        {"", LayoutNameCheck::kEmpty, "nothing typed"},
        {"共通", LayoutNameCheck::kCommon, "the common layout's name"},
        {"abc", LayoutNameCheck::kDuplicate, "an existing name"},
        {"ABC", LayoutNameCheck::kDuplicate, "differs only in case: one section in the file"},
        {"スキャン", LayoutNameCheck::kDuplicate, "an existing Japanese name"},
        {"a[b", LayoutNameCheck::kBadChars, "'[' would start a section"},
        {"a]b", LayoutNameCheck::kBadChars, "']' would end the section name"},
        {"a=b", LayoutNameCheck::kBadChars, "'=' would end the key in [USERPRNS]"},
        {";abc", LayoutNameCheck::kBadChars, "a key starting with ';' is a comment"},
        {"a\tb", LayoutNameCheck::kBadChars, "a control character"},
        {" abc", LayoutNameCheck::kBadChars, "blanks at the ends would be trimmed by the file"},
        {std::string(111, 'x'), LayoutNameCheck::kOk, "fills the name field"},
        {std::string(112, 'x'), LayoutNameCheck::kTooLong, "one byte past the name field"},
        {"新しい名前 2", LayoutNameCheck::kOk, "a new name"},
        {"abcd", LayoutNameCheck::kOk, "a longer name is another name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CheckLayoutName(c.name, names), c.expected);
    }
}

TEST(LayoutNames, ARenameMayChangeTheCaseOfItsOwnName) {
    const std::vector<std::string> names = {"共通", "abc", "def"};
    // The third argument is the layout's present name. ABC against abc passes as a change of case,
    // but the identical abc still counts as a duplicate.
    EXPECT_EQ(CheckLayoutName("ABC", names, "abc"), LayoutNameCheck::kOk);
    EXPECT_EQ(CheckLayoutName("abc", names, "abc"), LayoutNameCheck::kDuplicate) << "unchanged";
    EXPECT_EQ(CheckLayoutName("DEF", names, "abc"), LayoutNameCheck::kDuplicate) << "another layout's name";
}

TEST(LayoutNames, TrimmingAndTheFileRule) {
    EXPECT_EQ(LayoutNameTrim("  abc\t"), "abc");
    // The ideographic space is a multi-byte character and stays, while the ASCII blanks on both
    // sides go.
    EXPECT_EQ(LayoutNameTrim(" 　全角 "), "　全角") << "only ASCII blanks are trimmed, as the file does";
    EXPECT_TRUE(LayoutNameFitsFile("abc"));
    EXPECT_FALSE(LayoutNameFitsFile(""));
    EXPECT_FALSE(LayoutNameFitsFile("a=b"));
    // The byte 0xFF never occurs in valid UTF-8, so a name containing it is refused.
    EXPECT_FALSE(LayoutNameFitsFile("\xFF"));
    EXPECT_FALSE(LayoutNameFitsFile(std::string(112, 'x')));
}

TEST(LayoutNames, Messages) {
    EXPECT_EQ(LayoutNameMessage(LayoutNameCheck::kEmpty, ""), "入力されていません");
    EXPECT_EQ(LayoutNameMessage(LayoutNameCheck::kCommon, "共通"), "共通 は入力できません");
    EXPECT_EQ(LayoutNameMessage(LayoutNameCheck::kDuplicate, "ABC"), "ABC は既に登録されています");
    EXPECT_FALSE(LayoutNameMessage(LayoutNameCheck::kBadChars, "a=b").empty());
    EXPECT_FALSE(LayoutNameMessage(LayoutNameCheck::kTooLong, "x").empty());
    // An accepted name has an empty message.
    EXPECT_TRUE(LayoutNameMessage(LayoutNameCheck::kOk, "x").empty());
}

}  // namespace
