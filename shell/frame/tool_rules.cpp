/*
 * Decides from plain state when two tool commands are enabled and what follows from changed
 * settings.
 */
#include "shell/frame/tool_rules.h"

#include "display/window_messages.h"

CommandUi PaperFormSettingsUi(const FrameCommandState& s) {
    return CommandUi{!s.busy && s.leftMode == DISPLAY_FOLDERS && s.rightMode == DISPLAY_FILELIST, false};
}

CommandUi TagDumpUi(const FrameCommandState& s) {
    return CommandUi{!s.busy && s.pageListHasRows, false};
}

SettingsEffects GeneralSettingsEffects(const SettingsBlock& before, const SettingsBlock& after) {
    SettingsEffects e;
    // Looks at the new value alone, so an option that was already on sets the flag again.
    e.activateViewStore = after.nDibViewEx != 0;
    e.blackIs0Changed = after.nG34BlackIs0 != before.nG34BlackIs0;
    return e;
}
