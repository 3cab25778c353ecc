#pragma once
// Command numbers of the menus and the toolbar. Their values are fixed (32771 and up)
// and lie above the highest id that wx accepts for a menu item (32767), so
// windows use WxCommandId() wherever wx takes an id and CommandOfWxId() to get the number back.

inline constexpr int ID_FILE_SAVE_FILELIST = 32806;
inline constexpr int ID_FILE_SAVE_PAGELIST = 32807;
inline constexpr int ID_FILE_SAVE_DIRLIST = 32875;
inline constexpr int ID_VIEW_FILELIST = 32771;
inline constexpr int ID_VIEW_FILETHUMBS = 32808;
inline constexpr int ID_VIEW_WHOLEFILE = 32813;
inline constexpr int ID_VIEW_PAGELIST = 32795;
inline constexpr int ID_VIEW_PAGETHUMBS = 32781;
inline constexpr int ID_VIEW_WHOLEPAGE = 32782;
inline constexpr int ID_VIEW_REFRESH = 32824;
inline constexpr int ID_PAGE_FIRST = 32785;
inline constexpr int ID_PAGE_PREV = 32783;
inline constexpr int ID_PAGE_NEXT = 32784;
inline constexpr int ID_PAGE_LAST = 32786;
inline constexpr int ID_ZOOM_IN = 32787;
inline constexpr int ID_ZOOM_OUT = 32789;
inline constexpr int ID_ZOOM_FIT_HEIGHT = 32790;
inline constexpr int ID_ZOOM_FIT_WIDTH = 32791;
inline constexpr int ID_ZOOM_FIT_ALL = 32846;
inline constexpr int ID_ZOOM_NONE = 32793;
inline constexpr int ID_ZOOM_CUSTOM = 32794;
inline constexpr int ID_ZOOM_12 = 32859;  // 12.5 %
inline constexpr int ID_ZOOM_25 = 32853;
inline constexpr int ID_ZOOM_50 = 32854;
inline constexpr int ID_ZOOM_75 = 32856;
inline constexpr int ID_ZOOM_100 = 32855;
inline constexpr int ID_ZOOM_200 = 32857;
inline constexpr int ID_ZOOM_400 = 32858;
inline constexpr int ID_ZOOM_800 = 32860;
inline constexpr int ID_ZOOM_1600 = 32861;
inline constexpr int ID_ZOOM_2400 = 32862;
inline constexpr int ID_ZOOM_3200 = 32863;
inline constexpr int ID_ZOOM_6400 = 32864;
inline constexpr int ID_ROTATE_LEFT = 32849;
inline constexpr int ID_ROTATE_RIGHT = 32850;
inline constexpr int ID_ROTATE_180 = 32851;
inline constexpr int ID_ROTATE_NONE = 32852;
inline constexpr int ID_ALIGN_TOP_LEFT = 32865;
inline constexpr int ID_ALIGN_BOTTOM_LEFT = 32866;
inline constexpr int ID_ALIGN_CENTER = 32867;
inline constexpr int ID_ALIGN_TOP_RIGHT = 32868;
inline constexpr int ID_ALIGN_BOTTOM_RIGHT = 32869;
inline constexpr int ID_EDIT_CLEAR = 57632;  // delete
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_CLEAR_ADDRESS_HISTORY = 32874;
// The left pane: folder tree, file thumbnails, page thumbnails.
inline constexpr int ID_LEFT_FOLDERS = 32810;
inline constexpr int ID_LEFT_FILETHUMBS = 32811;
inline constexpr int ID_LEFT_PAGETHUMBS = 32812;
inline constexpr int ID_THUMB_SETTINGS = 32804;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_PRINT_SHOWN_PAGE = 32774;
inline constexpr int ID_PRINT_SHOWN_PREVIEW = 32820;
inline constexpr int ID_PRINT_SELECTED_FILES = 32816;
inline constexpr int ID_PRINT_SELECTED_PAGES = 32817;
inline constexpr int ID_PREVIEW_SELECTED_FILES = 32822;
inline constexpr int ID_PREVIEW_SELECTED_PAGES = 32823;
inline constexpr int ID_PRINT_LAYOUT = 32819;
inline constexpr int ID_PRINT_FILE_THUMBS = 32814;
inline constexpr int ID_PRINT_PAGE_THUMBS = 32775;
inline constexpr int ID_PRINT_PAPER_SORT = 32776;
inline constexpr int ID_GENERAL_SETTINGS = 32832;
inline constexpr int ID_PAPER_FORM_SETTINGS = 32800;
inline constexpr int ID_TAG_DUMP = 32818;
inline constexpr int ID_HELP_TOPICS = 32825;
inline constexpr int ID_FILE_NEW = 57600;   // Ctrl+N, no menu item
inline constexpr int ID_FILE_OPEN = 57601;  // Ctrl+O, no menu item
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_APP_ABOUT = 57664;
// The address combo's control id (the same number as the status bar's).
inline constexpr int ID_ADDRESS_COMBO = 59393;

// Command numbers 32768..65535 map to wx ids 2768..35535 below wx's own range (4999..5999
// stays free because no command lies between 34999 and 35999).
inline constexpr int kWxCommandOffset = 30000;
constexpr int WxCommandId(int command) {
    return command - kWxCommandOffset;
}
constexpr int CommandOfWxId(int wxId) {
    return wxId + kWxCommandOffset;
}
