// The values that the general settings sheet edits. A settings load starts the hidden start-up
// zoom (nZoom) from a fixed value whatever the file holds, so a choice made on the sheet lives
// in the blocks it is handed to: the frame keeps it for the session and gives it to the views.
#pragma once

#include <string>

#include "core/util/settings_store.h"

// "イメージ": nZoom, nDibViewEx, nDibViewMRU and nG34BlackIs0 from `from` into `to`.
void TakeImageChoices(const SettingsBlock& from, SettingsBlock& to);
// "ビューア": nFListDbk and szPathViewer.
void TakeViewerChoices(const SettingsBlock& from, SettingsBlock& to);
// Both pages' values; nothing else of `to` changes.
void TakeSheetChoices(const SettingsBlock& from, SettingsBlock& to);

// The folder the viewer chooser opens in: the folder of the chosen viewer when it is there,
// else the home folder.
std::string ViewerChooserFolder(const std::string& szPathViewer);
