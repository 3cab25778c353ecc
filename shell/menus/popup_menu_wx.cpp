#include "shell/menus/popup_menu_wx.h"

#include "shell/command_ids.h"

#include <wx/menu.h>

wxMenu* BuildPopupMenu(const std::vector<PopupItem>& items) {
    auto* menu = new wxMenu;
    for (const auto& item : items) {
        switch (item.kind) {
        case PopupItem::kCommand:
            menu->Append(WxCommandId(item.command), wxString::FromUTF8(item.text), wxString(),
                         item.checks ? wxITEM_CHECK : wxITEM_NORMAL);
            break;
        case PopupItem::kSeparator:
            menu->AppendSeparator();
            break;
        case PopupItem::kSubmenu:
            menu->AppendSubMenu(BuildPopupMenu(item.children), wxString::FromUTF8(item.text));
            break;
        }
    }
    return menu;
}
