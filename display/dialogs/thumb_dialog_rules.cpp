#include "display/dialogs/thumb_dialog_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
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

float ZoomRateFromPercent(float percent, bool inRange) {
    constexpr float kHundredth = 0.01f;
    if (std::isnan(percent)) percent = 0.0f;
    if (!inRange || percent > std::numeric_limits<float>::max()) percent = std::numeric_limits<float>::max();
    // Both constants single precision, the product formed in double: 150 % is 1.5 as
    // closely as a float gets.
    return float(double(std::max(percent, kHundredth)) * double(kHundredth));
}
