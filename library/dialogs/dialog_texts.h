// Captions of the library's message boxes.
#pragma once

// The name the library's application object was given, which its message boxes carry.
inline constexpr const char* kLibCaption = "trace.dll";
// Message boxes that the library's dialog functions show themselves.
inline constexpr const char* kDialogFnCaption = "veltif10";
// What the dialog functions show when their dialog cannot be made or shown.
inline constexpr const char* kMsgDialogFailed = "ダイアログ作成失敗";
inline constexpr const char* kMsgNoDialog = "ダイアログを表示できません。";
// The tag dump's page that its file does not have (the file replaced since it was listed):
// the file as the lists show it and the page as they number it.
inline constexpr const char* kMsgPageUnread = "%s の %s ページを読み込めません。";
