#include "display/dialogs/thumb_dialog_rules.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

std::string_view TrimSpaces(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

// The leading whole number of a text as a C library would read it ("0060" is 60, "12ab" is
// 12); -1 when it does not start with a number.
int LeadingNumber(std::string_view t) {
    t = TrimSpaces(t);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int value = -1;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    (void)end;
    return ec == std::errc() ? value : -1;
}

bool OwnSizeValue(std::string_view text, int* value) {
    if (text.empty() || text.size() > 4) return false;
    *value = LeadingNumber(text);
    return *value >= kThumbOwnSizeMin && *value <= kThumbOwnSizeMax;
}

}  // namespace

int ReadThumbOwnSize(std::string_view widthText, std::string_view heightText, int* width, int* height) {
    int w = 0, h = 0;
    if (!OwnSizeValue(widthText, &w) || !OwnSizeValue(heightText, &h)) return -1;
    *width = w;
    *height = h;
    return 0;
}

int ZoomRateFromPercent(float percent, bool inRange, float minFactor, float maxFactor, float* rate) {
    if (!inRange || !std::isfinite(percent)) return -1;
    // Divided in double, so that the percentages of the stops (5, 6400) give their floats.
    const float factor = float(double(percent) / 100.0);
    if (!(factor >= minFactor && factor <= maxFactor)) return -1;
    *rate = factor;
    return 0;
}

std::string ZoomRateMessage(float minFactor, float maxFactor) {
    auto percent = [](float factor) {
        char text[32];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, double(factor) * 100.0, std::chars_format::general, 6);
        return ec == std::errc() ? std::string(text, end) : std::string();
    };
    return percent(minFactor) + " <= 表示倍率 <= " + percent(maxFactor) + " を設定してください。";
}
