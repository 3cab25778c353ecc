// The dialog module, libVELTIF10_dialogs.so: what the two dialog exports need (wx, GTK,
// CUPS), kept out of libVELTIF10.so so that a program that only wants page counts loads
// none of it. The library loads the module from its own folder at the first dialog call
// and calls these entry points, which behave as the exports of the same names.
#pragma once

#include <cstring>

#include "platform/paths.h"
#include "veltif10.h"

inline constexpr const char* kDialogModuleFile = "libVELTIF10_dialogs.so";
inline constexpr const char* kDialogModuleFormEntry = "Veltif10DialogsForm";
inline constexpr const char* kDialogModuleTagDumpEntry = "Veltif10DialogsTagDump";

using DialogModuleFormFn = int (*)(void* hParent, const char* pszFormsIni, int nMode);
using DialogModuleTagDumpFn = int (*)(void* hParent, const char* pszWorkFile, const PageSet* pPages);

// A path argument the dialogs may take: none, or one that fits in kPathMax. Checked by the
// library before it loads the module (so a bad path is told without the desktop) and by the
// module for a caller of its own.
inline bool DialogPathUsable(const char* path) {
    return path == nullptr || ::strnlen(path, kPathMax) < kPathMax;
}
