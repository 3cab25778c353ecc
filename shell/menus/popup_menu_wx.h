#pragma once
// A wx menu made from a pop-up table, each item under the wx id of its command number and with
// its command's prompt as help.

#include "shell/menus/popup_menus.h"

#include <vector>

class wxMenu;
class wxMenuBar;
class wxToolBar;

// A new menu (the caller owns it) holding the items in order.
wxMenu* BuildPopupMenu(const std::vector<PopupItem>& items);

// Every item of the menu bar and every tool whose command has a prompt takes it as its help
// (shell/menus/command_prompts.h). The frame's status bar never shows it: its panes are the
// frame's own texts.
void ApplyCommandPrompts(wxMenuBar& bar, wxToolBar& tools);
