// The value edit's rules without a window: which typed keys it takes, how it reads its text
// and how it shows a number.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <string>

#include "platform/wx/value_edit.h"

namespace {

// Each row hands over the text already in the box and one more key, since the answer depends on
// both: a point is taken into "12" but refused into "1.2".
TEST(ValueEditRules, KeysItTakes) {
    struct Case {
        const char* text;
        // An int, not a char: the rows also hold -1 for a key without a character and codes such
        // as 0xFF11, which a char cannot hold.
        int key;
        // A typed minus sign into an empty box is taken only with 0; both 1 and kValueEditNoSign
        // refuse it.
        int signFlag;
        bool accepted;
        const char* why;
    };
    const Case cases[] = {
        {"", '7', 0, true, "a digit"},
        {"12.5", '0', 0, true, "a digit after the decimal point"},
        {"", 8, 0, true, "backspace"},
        {"", '.', 0, true, "a point into an empty box"},
        {"12", '.', 0, true, "the first point"},
        {"1.2", '.', 0, false, "a second point"},
        {"", '-', 0, true, "a minus sign into an empty box"},
        {"", '+', 0, true, "a plus sign into an empty box"},
        {"5", '-', 0, false, "a sign after a digit"},
        {"", '-', 1, false, "no sign when the box was set with one"},
        {"", '-', kValueEditNoSign, false, "no minus sign in a box for a length"},
        {"", '+', kValueEditNoSign, false, "no plus sign in a box for a length"},
        {"", '2', kValueEditNoSign, true, "digits go into a box for a length"},
        {"2", '.', kValueEditNoSign, true, "and its point"},
        {"", 'e', 0, false, "a letter"},
        {"", ',', 0, false, "a decimal comma"},
        {"", ' ', 0, false, "a blank"},
        {"", 0x3000, 0, false, "a full-width blank"},
        {"", 0xFF11, 0, false, "a full-width digit"},
        {"1.2", -1, 0, true, "a key that is not a character (an arrow)"},
        {"1.2", 9, 0, true, "tab moves on"},
        {"1.2", 22, 0, true, "Ctrl+V pastes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ValueEditKeyAccepted(c.text, c.key, c.signFlag), c.accepted);
    }
}

TEST(ValueEditRules, TypingOneTwoDotThreeWithASecondDot) {
    // 1 . 2 . 3 typed one after the other: the second point is refused.
    std::string text;
    for (char key : {'1', '.', '2', '.', '3'}) {
        // Only an accepted key joins the text, so each key is judged against what the earlier ones
        // left: the second point meets "1.2" and is dropped, then the 3 makes "1.23".
        if (ValueEditKeyAccepted(text, key, 0)) text += key;
    }
    EXPECT_EQ(text, "1.23");
}

TEST(ValueEditRules, TextReadAsANumber) {
    struct Case {
        const char* text;
        float value;
        bool inRange;
        const char* why;
    };
    const Case cases[] = {
        {"210.5", 210.5F, true, "a measure"},
        {"-3", -3.0F, true, "a sign"},
        {"", 0.0F, true, "empty reads as 0"},
        {".", 0.0F, true, "a lone point reads as 0"},
        {"12abc", 12.0F, true, "pasted text: the leading number"},
        {"abc", 0.0F, true, "pasted text without a number"},
        {"1e39", 0.0F, false, "beyond a float"},
        {"-1e39", 0.0F, false, "beyond a float, negative"},
        {"1e400", 0.0F, false, "beyond a double"},
        {"3.4e38", 3.4e38F, true, "just inside a float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The flag starts as the opposite of the expected answer, so a parse that does not set it
        // fails the row.
        bool inRange = !c.inRange;
        // Out-of-range text must give exactly 0, not an infinity or a clamped limit.
        EXPECT_EQ(ValueEditParse(c.text, &inRange), c.value);
        EXPECT_EQ(inRange, c.inRange);
    }
}

TEST(ValueEditRules, NumbersShownWithTheirDecimals) {
    struct Case {
        float value;
        int decimals;
        int signFlag;
        const char* text;
        const char* why;
    };
    // The values are exact in binary, so the expected digits involve no rounding.
    const Case cases[] = {
        {210.0F, 1, 0, "210.0", "a measure with one decimal"},
        {1.5F, 2, 0, "1.50", "a zoom rate with two"},
        {0.25F, 7, 0, "0.2500000", "seven decimals"},
        {0.25F, 0, 0, "0.25000000", "0 decimals show eight"},
        {0.25F, 9, 0, "0.25000000", "more than seven show eight"},
        {-5.0F, 1, 0, "5.0", "without a sign the absolute value"},
        {-5.0F, 1, 1, "-5.0", "with the sign flag the sign stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ValueEditFormat(c.value, c.decimals, c.signFlag).utf8_string(), c.text);
    }
}

TEST(ValueEditRules, ACommaLocaleChangesNothing) {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale";
    bool inRange = false;
    EXPECT_EQ(ValueEditParse("2.5", &inRange), 2.5F);
    EXPECT_EQ(ValueEditFormat(2.5F, 1, 0).utf8_string(), "2.5");
    // The locale belongs to the whole process, so it goes back to "C" for the tests that follow.
    // The checks above are EXPECTs, which do not return early, so this line is reached even when
    // they fail.
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
