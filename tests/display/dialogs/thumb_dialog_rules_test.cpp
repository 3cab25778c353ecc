// The values the thumbnail settings dialog and the zoom dialog accept.
#include "display/dialogs/thumb_dialog_rules.h"

#include "display/page/zoom_math.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Both texts have to pass before either size is written. The length is checked apart from the
// value: "00060" is refused although it reads as 60, which is within the limits of 60 and 1200.
TEST(ThumbDialogRules, OwnSizeTexts) {
    struct Case {
        const char* width;
        const char* height;
        int expected;
        int w, h;
        const char* why;
    } cases[] = {
        {"60", "1200", 0, 60, 1200, "both limits"},
        {"0060", "100", 0, 60, 100, "four characters read as 60"},
        {"00060", "100", -1, 0, 0, "five characters"},
        {"59", "100", -1, 0, 0, "below 60"},
        {"100", "1201", -1, 0, 0, "above 1200"},
        {"", "100", -1, 0, 0, "empty"},
        {"abc", "100", -1, 0, 0, "no number reads as 0"},
        {"100x", "80", 0, 100, 80, "the leading number counts, as the C library reads it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // -7 is a value no accepted text can give, so finding it again after a refusal proves that
        // the outputs were left alone.
        int w = -7, h = -7;
        EXPECT_EQ(ReadThumbOwnSize(c.width, c.height, &w, &h), c.expected);
        EXPECT_EQ(w, c.expected == 0 ? c.w : -7);
        EXPECT_EQ(h, c.expected == 0 ? c.h : -7);
    }
}

// Of the three choices tried, 11 is the one that brings up the width and height edits.
TEST(ThumbDialogRules, OwnSizeEditsShowOnlyForTheOwnSize) {
    EXPECT_TRUE(ThumbOwnSizeShown(11));
    EXPECT_FALSE(ThumbOwnSizeShown(1));
    EXPECT_FALSE(ThumbOwnSizeShown(0));
}

// The rate is the percentage times 0.01, raised to at least 0.0001. The flag outranks the number:
// with inRange false, even a percentage of 0 gives the largest rate.
TEST(ThumbDialogRules, ZoomRateOfAnyPercentage) {
    // The infinite case expects this largest float times 0.01, multiplied as doubles, so the rate
    // stays finite.
    constexpr float kLargest = std::numeric_limits<float>::max();
    struct Case {
        float percent;
        bool inRange;
        float rate;
        const char* why;
    } cases[] = {
        {150.0f, true, 1.5f, "150 % is 1.5"},
        {5.0f, true, 0.05f, "the smallest stop"},
        {6400.0f, true, 64.0f, "the largest stop"},
        {4.99f, true, 0.0499f, "below the smallest stop"},
        {1.0f, true, 0.01f, "1 %"},
        {6400.5f, true, 64.005f, "above the largest stop"},
        {100000.0f, true, 1000.0f, "100000 %"},
        {0.01f, true, 0.0001f, "the least rate"},
        {0.0f, true, 0.0001f, "an empty or unreadable text reads as 0: 0.01 %"},
        {0.004f, true, 0.0001f, "below 0.01 %"},
        {-150.0f, true, 0.0001f, "negative"},
        {std::numeric_limits<float>::quiet_NaN(), true, 0.0001f, "not a number counts as 0"},
        {std::numeric_limits<float>::infinity(), true, float(double(kLargest) * double(0.01f)), "infinite"},
        {0.0f, false, float(double(kLargest) * double(0.01f)),
         "the edit says the typed number did not fit a float: the largest rate, which no page shows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // 0.01 has no exact binary form, so the products are compared with a tolerance of a few
        // float steps.
        EXPECT_FLOAT_EQ(ZoomRateFromPercent(c.percent, c.inRange), c.rate);
    }
    // The lower bound is compared exactly, unlike the table: it has to be the constant itself, not
    // a product close to it.
    EXPECT_EQ(ZoomRateFromPercent(0.0f, true), kZoomFactorMin)
        << "the page window takes the least rate as is";
}

}  // namespace
