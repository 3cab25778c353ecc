/*
 * Turns pop-up tables into wx menus and copies command prompts into the help of existing menu
 * items and tools. WxCommandId leads from a command number to the wx id when a menu is built, and
 * CommandOfWxId leads back when a prompt is looked up.
 */
#include "shell/menus/popup_menu_wx.h"

#include "shell/command_ids.h"
#include "shell/menus/command_prompts.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

namespace {

wxString StatusPromptOf(int wxId) {
    return wxString::FromUTF8(CommandStatusPrompt(CommandOfWxId(wxId)));
}

void SetPromptsIn(wxMenu& menu) {
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSubMenu()) {
            // The entry that opens a submenu gets no help itself; only the items inside it do.
            SetPromptsIn(*item->GetSubMenu());
        } else if (!item->IsSeparator()) {
            item->SetHelp(StatusPromptOf(item->GetId()));
        }
    }
}

}  // namespace

wxMenu* BuildPopupMenu(const std::vector<PopupItem>& items) {
    auto* menu = new wxMenu;
    for (const auto& item : items) {
        switch (item.kind) {
            case PopupItem::kCommand:
                menu->Append(WxCommandId(item.command), wxString::FromUTF8(item.text),
                             wxString::FromUTF8(CommandStatusPrompt(item.command)),
                             item.checks ? wxITEM_CHECK : wxITEM_NORMAL);
                break;
            case PopupItem::kSeparator:
                menu->AppendSeparator();
                break;
            case PopupItem::kSubmenu:
                // The parent menu takes ownership of the submenu, so the caller has just the
                // outermost menu to delete.
                menu->AppendSubMenu(BuildPopupMenu(item.children), wxString::FromUTF8(item.text));
                break;
        }
    }
    return menu;
}

void ApplyCommandPrompts(wxMenuBar& bar, wxToolBar& tools) {
    for (size_t i = 0; i < bar.GetMenuCount(); ++i) {
        SetPromptsIn(*bar.GetMenu(i));
    }
    for (size_t pos = 0; pos < tools.GetToolsCount(); ++pos) {
        const wxToolBarToolBase* tool = tools.GetToolByPos(static_cast<int>(pos));
        const int command = CommandOfWxId(tool->GetId());
        // A tool without a prompt keeps the help it has, whereas a menu item without one gets an
        // empty help.
        if (CommandPrompt(command) != nullptr) {
            tools.SetToolShortHelp(tool->GetId(), wxString::FromUTF8(CommandShortName(command)));
            tools.SetToolLongHelp(tool->GetId(), StatusPromptOf(tool->GetId()));
        }
    }
}
