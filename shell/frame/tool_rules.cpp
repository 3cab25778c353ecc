#include "shell/frame/tool_rules.h"

#include "display/window_messages.h"

CommandUi PaperFormSettingsUi(const FrameCommandState& s) {
    return CommandUi{!s.busy && s.leftMode == DISPLAY_FOLDERS && s.rightMode == DISPLAY_FILELIST, false};
}

TagDumpSource TagDumpSourceOf(const FrameCommandState& s) {
    if (s.busy) {
        return TagDumpSource::None;
    }
    const bool showsPages =
        s.rightMode == DISPLAY_PAGELIST || s.rightMode == DISPLAY_PAGETHUMBS || s.rightMode == DISPLAY_WHOLEPAGE;
    if (!showsPages && s.fileSelected) {
        return TagDumpSource::SelectedFiles;
    }
    return s.pageListHasRows ? TagDumpSource::PageList : TagDumpSource::None;
}

CommandUi TagDumpUi(const FrameCommandState& s) {
    return CommandUi{TagDumpSourceOf(s) != TagDumpSource::None, false};
}

SettingsEffects GeneralSettingsEffects(const SettingsBlock& before, const SettingsBlock& after) {
    SettingsEffects e;
    e.activateViewStore = after.nDibViewEx != 0;
    e.blackIs0Changed = after.nG34BlackIs0 != before.nG34BlackIs0;
    return e;
}
