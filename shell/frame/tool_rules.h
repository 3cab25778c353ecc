#pragma once
// The Tools menu's decisions without a window: when its commands are enabled, and what the
// frame passes on after the general settings sheet ended with OK.

#include "core/util/settings_store.h"
#include "shell/frame/command_rules.h"

// "用紙設定": only while the left pane shows the folder tree and the right pane the file
// list, whose count columns the paper forms define. Not while a listing runs: the list
// cannot be rebuilt under it.
CommandUi PaperFormSettingsUi(const FrameCommandState& s);
// "ﾀｸﾞﾀﾞﾝﾌﾟ": enabled when the page list has rows, whose pages it shows (the same rule as
// "ﾍﾟｰｼﾞﾘｽﾄを保存"). Not while a listing runs: the rows may go under the dialog.
CommandUi TagDumpUi(const FrameCommandState& s);

// What the windows that show pages must be told after the sheet's OK, from the block before
// the sheet and the block after it.
struct SettingsEffects {
    bool activateViewStore = false;  // nDibViewEx is on: the image windows keep view states
    bool blackIs0Changed = false;    // nG34BlackIs0 changed: fax pages are drawn again
};
SettingsEffects GeneralSettingsEffects(const SettingsBlock& before, const SettingsBlock& after);
