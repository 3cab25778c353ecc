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

// The zoom rate (1.0 = 100 %) from the percentage the zoom dialog's edit holds: any number
// is taken, one below 0.01 % (an empty or unreadable text reads as 0) as 0.01 %. inRange
// false (the typed number does not fit a float) or a percentage beyond a float's range gives
// the largest rate a float holds, which the page window then refuses as too large to show.
float ZoomRateFromPercent(float percent, bool inRange);
