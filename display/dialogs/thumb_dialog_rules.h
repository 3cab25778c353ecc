// What the thumbnail settings dialog and the zoom dialog accept, without a dialog: the
// user's own thumbnail size and the zoom rate typed in percent. Numbers are read the same
// whatever the locale.
#pragma once

#include <string>
#include <string_view>

// Size number of the user's own size ("その他"); 0 to 10 are the preset sizes.
inline constexpr int kThumbOwnSizeNo = 11;
inline constexpr int kThumbOwnSizeMin = 60;
inline constexpr int kThumbOwnSizeMax = 1200;

inline constexpr const char* kThumbOwnSizeMessage = "60 <= その他 <= 1200 を設定してください。";

// The width and height edits show only for the user's own size.
inline bool ThumbOwnSizeShown(int sizeNo) {
    return sizeNo == kThumbOwnSizeNo;
}

// Each text 1 to 4 characters, read as its leading whole number, 60 to 1200: 0 with both
// values set; -1 otherwise (the values are left alone).
int ReadThumbOwnSize(std::string_view widthText, std::string_view heightText, int* width, int* height);

// The zoom rate from the percentage the zoom dialog's edit holds (inRange false when the
// typed number does not fit a float): 0 and *rate = percent / 100 when that factor lies
// within [minFactor, maxFactor]; -1 otherwise (*rate left alone).
int ZoomRateFromPercent(float percent, bool inRange, float minFactor, float maxFactor, float* rate);
// The message for a rate outside [minFactor, maxFactor], in percent: "5 <= 表示倍率 <= 6400
// を設定してください。" for the page window's range.
std::string ZoomRateMessage(float minFactor, float maxFactor);
