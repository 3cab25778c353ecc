// The values the thumbnail settings dialog and the zoom dialog accept.
#include "display/dialogs/thumb_dialog_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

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
        int w = -7, h = -7;
        EXPECT_EQ(ReadThumbOwnSize(c.width, c.height, &w, &h), c.expected);
        EXPECT_EQ(w, c.expected == 0 ? c.w : -7);
        EXPECT_EQ(h, c.expected == 0 ? c.h : -7);
    }
}

TEST(ThumbDialogRules, OwnSizeEditsShowOnlyForTheOwnSize) {
    EXPECT_TRUE(ThumbOwnSizeShown(11));
    EXPECT_FALSE(ThumbOwnSizeShown(1));
    EXPECT_FALSE(ThumbOwnSizeShown(0));
}

TEST(ThumbDialogRules, ZoomRateWithinTheZoomRange) {
    struct Case {
        float percent;
        bool inRange;
        int expected;
        float rate;
        const char* why;
    } cases[] = {
        {150.0f, true, 0, 1.5f, "150 % is 1.5"},
        {5.0f, true, 0, 0.05f, "the smallest stop"},
        {6400.0f, true, 0, 64.0f, "the largest stop"},
        {4.99f, true, -1, 0, "below the range"},
        {6400.5f, true, -1, 0, "above the range"},
        {0.0f, true, -1, 0, "an empty or unreadable text reads as 0"},
        {-150.0f, true, -1, 0, "negative"},
        {std::numeric_limits<float>::infinity(), false, -1, 0, "beyond what a float holds"},
        {150.0f, false, -1, 0, "the edit says the typed number did not fit"},
        {std::numeric_limits<float>::quiet_NaN(), true, -1, 0, "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        float rate = -1;
        EXPECT_EQ(ZoomRateFromPercent(c.percent, c.inRange, 0.05f, 64.0f, &rate), c.expected);
        if (c.expected == 0)
            EXPECT_FLOAT_EQ(rate, c.rate);
        else
            EXPECT_EQ(rate, -1) << "left alone";
    }
}

TEST(ThumbDialogRules, ZoomMessageNamesTheRangeInPercent) {
    EXPECT_EQ(ZoomRateMessage(0.05f, 64.0f), "5 <= 表示倍率 <= 6400 を設定してください。");
}

}  // namespace
