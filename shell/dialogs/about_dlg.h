#pragma once
// The about box: the program's name and version.

class wxWindow;

inline constexpr const char* kAboutLine1 = "Folvio Version 1.0";
inline constexpr const char* kAboutLine2 = "TIFF ページ情報ビューア";

// Shows the about box modally over parent.
void ShowAboutBox(wxWindow* parent);
