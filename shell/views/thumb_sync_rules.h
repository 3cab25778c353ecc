#pragma once
// Which thumbnail window follows a list row and which list follows a thumbnail window, by
// the display modes of the two panes; and what the left pane shows in each of its modes.
// Pure rules: the frame and the left view ask them and do the window work.

// The four thumbnail windows: two in the right pane (the main view's), two in the left.
enum class ThumbPane { None, RightFile, RightPage, LeftFile, LeftPage };

// Pane ids the thumbnail windows give their right-click reports.
inline constexpr int kThumbPaneRightFiles = 1;
inline constexpr int kThumbPaneRightPages = 2;
inline constexpr int kThumbPaneLeftFiles = 3;
inline constexpr int kThumbPaneLeftPages = 4;

// Child ids of the thumbnail windows in both views ("Tnl" the pages, "TnlHdr" the files) and
// their caption modes (the file's name; the page's number of the file's pages).
inline constexpr int kPageThumbsWindowId = 4;
inline constexpr int kFileThumbsWindowId = 5;
inline constexpr int kThumbCaptionFileName = 0;
inline constexpr int kThumbCaptionPageNumber = 5;

// The list a thumbnail report changes.
enum class ThumbList { None, File, Page };

// What a list's new row does to the thumbnails that follow it.
struct ListToThumbs {
    ThumbPane pane = ThumbPane::None;
    bool pageRow = false;        // the row is the frame's current page row (else its file row)
    bool scrollToRow = false;    // the window brings the row's item into view
    bool selectOnlyRow = false;  // the window selects the row's item alone (else it copies the
                                 // list's whole selection)
};

// A list row became selected: which thumbnails follow (pane None: nothing happens, and the
// frame's current rows stay as they are).
ListToThumbs ListToThumbsRule(int leftMode, int rightMode);

// The list that a click on a left pane (single selection) changes, and the one a thumbnail
// window's check marks go to: the page list in left mode 3; in left modes 9 and 10 the list
// of the window's kind; in any other left mode none.
ThumbList ThumbClickList(int leftMode, bool pageWindow);

// The image window that a click on a left pane moves to the clicked item: the whole page
// beside page thumbnails, the whole file beside file thumbnails (DISPLAY_WHOLEPAGE or
// DISPLAY_WHOLEFILE); 0 for every other pair of modes, where no image window is shown.
int ThumbClickImageMode(int leftMode, int rightMode);

// The left pane of a mode: the shown window (None: the tree for mode 10, nothing for an
// unknown mode), the caption picture and text.
struct LeftPaneRow {
    ThumbPane pane;
    bool tree;
    int captionBitmap;
    const char* caption;
};
LeftPaneRow LeftPaneOf(int mode);
