// Captions of the library's message boxes.
#pragma once

// The name the library's application object was given, which its message boxes carry.
inline constexpr const char* kLibCaption = "trace.dll";
// Message boxes that the library's dialog functions show themselves.
inline constexpr const char* kDialogFnCaption = "veltif10";
