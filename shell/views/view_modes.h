#pragma once
// The right pane's display modes as the main view sees them: the caption picture and count
// noun of each mode, the caption text, and whether showing a mode leaves the frame without a
// selected list row. No window code here.

#include <string>

enum class CountSource { Files, Pages, Subfolders };

struct ViewModeRow {
    int mode;            // DISPLAY_ value
    int captionBitmap;   // picture id of the caption bar
    const char* noun;    // what the caption counts
    CountSource source;  // which list gives the count
};

// The row of a mode, or null for a mode that is none of the seven.
const ViewModeRow* FindViewMode(int mode);

// "%s%d 個のファイル" / "%s%d 個のページ" for an empty list, else "%s%d 個の%s" with the
// mode's noun; the prefix is empty. Empty for an unknown mode.
std::string ViewCaptionText(int mode, int count);

// What the caption adds when the file list's listing was cancelled before its end.
inline constexpr const char* kListStoppedNote = "中止しました（一部のみ表示）";
// The caption as above; for the modes that count the file list's rows, followed by a space
// and kListStoppedNote when that list was stopped (it shows only part of the folder).
std::string ViewCaptionText(int mode, int count, bool fileListStopped);

// Modes 8, 9, 3, 11 and 2 leave the frame's selection state at 2 when shown.
bool ModeMarksListSelected(int mode);
