/*
 * Copies the sheet's values between blocks field by field, so that the target's other settings
 * survive, and finds the viewer chooser's starting folder.
 */
#include "shell/dialogs/sheet_choices.h"

#include "platform/paths.h"

void TakeImageChoices(const SettingsBlock& from, SettingsBlock& to) {
    to.nZoom = from.nZoom;
    to.nDibViewEx = from.nDibViewEx;
    to.nDibViewMRU = from.nDibViewMRU;
    to.nG34BlackIs0 = from.nG34BlackIs0;
}

void TakeViewerChoices(const SettingsBlock& from, SettingsBlock& to) {
    to.nFListDbk = from.nFListDbk;
    to.szPathViewer = from.szPathViewer;
}

void TakeSheetChoices(const SettingsBlock& from, SettingsBlock& to) {
    TakeImageChoices(from, to);
    TakeViewerChoices(from, to);
}

std::string ViewerChooserFolder(const std::string& szPathViewer) {
    // With no viewer chosen there is no parent to take, so ChooserFolder gets an empty path.
    return ChooserFolder(szPathViewer.empty() ? std::string() : PathParent(szPathViewer));
}
