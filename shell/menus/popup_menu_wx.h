#pragma once
// A wx menu made from a pop-up table, each item under the wx id of its command number.

#include "shell/menus/popup_menus.h"

#include <vector>

class wxMenu;

// A new menu (the caller owns it) holding the items in order.
wxMenu* BuildPopupMenu(const std::vector<PopupItem>& items);
