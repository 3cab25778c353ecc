#pragma once
// The pop-up menus that a right click in a list, a thumbnail window or a page image window
// brings up: what each holds, in order, as plain tables. The frame builds a fresh menu from
// them at every right click (shell/menus/popup_menu_wx.h), so the commands' own update rules
// enable and check the items while it opens.

#include <string>
#include <vector>

struct PopupItem {
    enum Kind { kCommand, kSeparator, kSubmenu };
    Kind kind = kCommand;
    std::string text;                 // UTF-8, '&' before the access key
    int command = 0;                  // kCommand: the command number (shell/command_ids.h)
    std::vector<PopupItem> children;  // kSubmenu: its items
    bool checks = false;              // kCommand: its update rule may show it checked (a mode, a zoom)
};

// Which pop-up a right click shows.
enum class PopupKind { kNone, kFile, kPage, kLeftPane, kWholePage, kWholeFile };

// UM_CONTEXTMENU from a thumbnail window, by its pane id: 1 right file thumbnails, 2 right page
// thumbnails, 3 and 4 the left panes; anything else shows nothing.
PopupKind PopupOfThumbnailPane(int paneId);
// UM_IMAGE_CONTEXTMENU, by the right pane's display mode: whole page (2) or whole file (11).
PopupKind PopupOfImageWindow(int rightMode);

// The file condition of the file and page pop-ups: at least one selected file row (the
// totals row does not count) whose first record has a file type above 0.
bool PopupFileCondition(int selectedFileRows, int firstFileType);
// The image pop-ups have items when the window's current index is 0 or more, it gives that
// index's record, and the record's file type is above 0.
bool PopupImageCondition(int currentIndex, bool hasRecord, int fileType);

// The four edit commands, as the menu bar's "編集(&E)" holds them. The keys are not named:
// under GTK a key named in the menu bar is taken from every field of the window, and the
// address field keeps its own Ctrl+C and Del (the file list takes them while it has the focus).
std::vector<PopupItem> EditMenuItems();
// File pop-up: the four edit commands always; with the file condition also printing and the
// view submenu.
std::vector<PopupItem> FilePopupItems(bool fileCondition);
// Page pop-up: printing the selected pages and the view submenu, or nothing at all.
std::vector<PopupItem> PagePopupItems(bool fileCondition);
// The left thumbnail panes: the three left-pane modes.
std::vector<PopupItem> LeftPanePopupItems();
// Whole page or whole file: printing, view, page moves, rotation, alignment and zoom; empty
// without the image condition.
std::vector<PopupItem> ImagePopupItems(PopupKind kind, bool imageCondition);

// The pop-up of a kind (kFile and kPage with fileCondition, the image kinds with the image
// condition given as the same flag).
std::vector<PopupItem> PopupItems(PopupKind kind, bool condition);
