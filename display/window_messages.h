// The numbers by which the frame, the views and the child controls talk: display modes
// (what a pane shows), view hints (frame -> document -> views) and private messages
// (children -> parent / frame). Values never change, because stored settings (display
// modes) and every window depend on them. No wx here: display/
// and plain-C++ decision code include this header too.
#pragma once

#include <cstdint>

// Base of the private window messages (WM_USER on Windows).
inline constexpr int32_t kWmUser = 0x400;

// A window that takes private messages as synchronous calls, the way a child sends UM_
// messages to its parent or to the frame. A pointer in lParam stays the sender's: the
// receiver reads it during the call only.
class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual intptr_t SendMessage(int32_t msg, intptr_t wParam, intptr_t lParam) = 0;
};

// A point in screen coordinates, as the context-menu messages pass it (lParam points at one).
struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Key flags of a mouse message (wParam of UM_IMAGE_CONTEXTMENU).
inline constexpr int32_t MK_LBUTTON = 0x1;
inline constexpr int32_t MK_RBUTTON = 0x2;
inline constexpr int32_t MK_SHIFT = 0x4;
inline constexpr int32_t MK_CONTROL = 0x8;

// Display modes of the two panes.
inline constexpr int32_t DISPLAY_WHOLEPAGE = 2;       // right: page image window, one page
inline constexpr int32_t DISPLAY_PAGETHUMBS = 3;      // right or left: thumbnails of the file's pages
inline constexpr int32_t DISPLAY_FILELIST = 7;        // right: the file list
inline constexpr int32_t DISPLAY_PAGELIST = 8;        // right: the page list of the selected file
inline constexpr int32_t DISPLAY_FILETHUMBS = 9;      // right or left: thumbnails of every file
inline constexpr int32_t DISPLAY_FOLDERS = 10;        // left only: the folder tree
inline constexpr int32_t DISPLAY_WHOLEFILE = 11;      // right: page image window over the whole file
inline constexpr int32_t DISPLAY_SUBFOLDERLIST = 25;  // right: the subfolder list (subfolder mode)

// View hints (the hint value of a document-wide update). A name that covers consecutive
// values stands for the first; the others are written as the name plus an offset.
inline constexpr int32_t HINT_RELOAD = 1;
inline constexpr int32_t HINT_SETTINGS = 5;
inline constexpr int32_t HINT_FOLDERSELECTED = -128;  // object: FolderRecord*
inline constexpr int32_t HINT_SETRIGHTMODE = 210;     // object: the new right mode
inline constexpr int32_t HINT_FILEMOVED = 211;        // object: the right mode after a file step
inline constexpr int32_t HINT_LEFT_FOLDERS = 220;  // +0 (10), +1 (9: right to file list), +2 (3: page list)
inline constexpr int32_t HINT_LEFT_SWITCH = 223;   // +0 tree, +1 file thumbnails, +2 page thumbnails
inline constexpr int32_t HINT_GOTOFOLDER = 230;    // object: folder path text
inline constexpr int32_t HINT_FILELIST_RESORTED = 231;  // object: the file list's record array
inline constexpr int32_t HINT_PAGELIST_RESORTED = 232;  // object: the page list's PageSet
inline constexpr int32_t HINT_PRINT = 340;              // print the shown page
inline constexpr int32_t HINT_PRINT_SELECTED = 341;  // +0 files, +1 pages, +2 preview files, +3 preview pages
inline constexpr int32_t HINT_TREE_REFRESH = 369;
inline constexpr int32_t HINT_LISTCHANGED = 372;
inline constexpr int32_t HINT_TREE_RELOADED = 409;  // +0 reload current folder, +1 as HINT_FOLDERSELECTED
// HINT_TREE_RELOADED + 1 (410): the tree's relay of a refresh; the main view lists the folder
// as if it were chosen anew.
inline constexpr int32_t kHintTreeRefreshed = HINT_TREE_RELOADED + 1;
// The offsets from HINT_LEFT_FOLDERS and HINT_LEFT_SWITCH: the left pane's new mode.
inline constexpr int32_t kLeftHintTree = 0;
inline constexpr int32_t kLeftHintFileThumbs = 1;
inline constexpr int32_t kLeftHintPageThumbs = 2;
// The hints after HINT_PRINT_SELECTED (which prints the selected files).
inline constexpr int32_t kHintPrintSelectedPages = HINT_PRINT_SELECTED + 1;
inline constexpr int32_t kHintPreviewSelectedFiles = HINT_PRINT_SELECTED + 2;
inline constexpr int32_t kHintPreviewSelectedPages = HINT_PRINT_SELECTED + 3;

// Private messages. Every one is a synchronous call except UM_BEGINDRAG, which is posted.
inline constexpr int32_t UM_CHILDEVENT = kWmUser + 200;              // 0x4C8: wParam event code (below)
inline constexpr int32_t UM_CAPTION_DOWN = kWmUser + 202;            // 0x4CA
inline constexpr int32_t UM_CAPTION_UP = kWmUser + 203;              // 0x4CB
inline constexpr int32_t UM_FILELIST_SORTED = kWmUser + 231;         // 0x4E7: column, direction
inline constexpr int32_t UM_FILELIST_COLWIDTH = kWmUser + 232;       // 0x4E8: ListViewSettings*
inline constexpr int32_t UM_FILES_CHANGED = kWmUser + 233;           // 0x4E9
inline constexpr int32_t UM_FILELIST_CONTEXTMENU = kWmUser + 234;    // 0x4EA: screen point
inline constexpr int32_t UM_PAGELIST_SORTED = kWmUser + 241;         // 0x4F1: column, direction
inline constexpr int32_t UM_PAGELIST_COLWIDTH = kWmUser + 242;       // 0x4F2: ListViewSettings*
inline constexpr int32_t UM_PAGELIST_CONTEXTMENU = kWmUser + 244;    // 0x4F4: screen point
inline constexpr int32_t UM_THUMB_CLICK = kWmUser + 250;             // 0x4FA: item, ThumbDb*
inline constexpr int32_t UM_THUMB_SELECT = kWmUser + 251;            // 0x4FB: item, ThumbDb*
inline constexpr int32_t UM_THUMB_CHECK = kWmUser + 252;             // 0x4FC: item or -99, ThumbDb*
inline constexpr int32_t UM_UPDATE_STATUS = kWmUser + 253;           // 0x4FD: page number
inline constexpr int32_t UM_NAVKEY = kWmUser + 254;                  // 0x4FE: NavKeyInfo*
inline constexpr int32_t UM_IMAGE_CONTEXTMENU = kWmUser + 255;       // 0x4FF: key flags, screen point
inline constexpr int32_t UM_PROGRESS_BEGIN = kWmUser + 260;          // 0x504: number of files
inline constexpr int32_t UM_PROGRESS_STEP = kWmUser + 261;           // 0x505: 1-based file number, path
inline constexpr int32_t UM_PROGRESS_END = kWmUser + 262;            // 0x506
inline constexpr int32_t UM_CONTEXTMENU = kWmUser + 263;             // 0x507: pane id 1..4, screen point
inline constexpr int32_t UM_THUMB_SCROLLED = kWmUser + 264;          // 0x508: 0 horizontal, 1 vertical
inline constexpr int32_t UM_SUBDIRLIST_COLWIDTH = kWmUser + 272;     // 0x510: list kind, ListViewSettings*
inline constexpr int32_t UM_SUBDIRLIST_SELECT = kWmUser + 273;       // 0x511: row or -9
inline constexpr int32_t UM_SUBDIRLIST_CONTEXTMENU = kWmUser + 274;  // 0x512: screen point
inline constexpr int32_t UM_VALUEEDIT = kWmUser + 300;               // 0x52C: 1 focus gained, 2 value changed
inline constexpr int32_t UM_BEGINDRAG = kWmUser + 310;               // 0x536: posted; 1, ThumbDb*
inline constexpr int32_t UM_SCAN_PROGRESS = kWmUser + 600;           // 0x658: scan step, path or 0
inline constexpr int32_t UM_SCAN_STATUS = kWmUser + 620;             // 0x66C: 11 or 12, path or 0

// UM_CHILDEVENT event codes (wParam).
inline constexpr int32_t CHILDEVENT_FOLDER_SELECTED = 0;   // folder tree: lParam FolderRecord*
inline constexpr int32_t CHILDEVENT_TREE_RELOADED = 409;   // folder tree after a refresh with code 409
inline constexpr int32_t CHILDEVENT_TREE_REFRESHED = 410;  // folder tree after a refresh with code 410
inline constexpr int32_t CHILDEVENT_FILE_CHANGED = 128;    // file list: a row's state changed (lParam row)
inline constexpr int32_t CHILDEVENT_FILE_DBLCLICK = 129;   // file list: double click (lParam row)
inline constexpr int32_t CHILDEVENT_PAGE_SELECTED = 138;   // page list: selection changed (row or -1)

// UM_THUMB_CHECK item value meaning "all check marks changed".
inline constexpr int32_t kThumbCheckAll = -99;
// UM_SUBDIRLIST_SELECT row value when the row is not selected.
inline constexpr int32_t kSubdirRowNotSelected = -9;
// UM_SCAN_STATUS steps: subfolder scan callback, file-list scan end.
inline constexpr int32_t kScanStatusSubfolder = 11;
inline constexpr int32_t kScanStatusFileScanEnd = 12;
// What a UM_PROGRESS_STEP receiver returns to stop the sender's loop (the user cancelled);
// 0 lets it go on.
inline constexpr intptr_t kProgressStepCancel = 8;
