/*
 * Builds the contents of the right-click pop-ups as nested PopupItem values, and decides which
 * pop-up belongs to a pane or display mode and whether its conditional items appear.
 * PopupOfThumbnailPane and PopupOfImageWindow give the kind, the two condition functions give the
 * flag, and PopupItems takes both to pick the builder. The submenu helpers are shared, so a change
 * to one shows in each pop-up that uses it. Nothing is kept between calls: every call returns new
 * values.
 */
#include "shell/menus/popup_menus.h"

#include "display/window_messages.h"
#include "shell/command_ids.h"

namespace {

// Leaves checks false, which makes BuildPopupMenu append a normal item instead of a check item.
PopupItem Item(const char* text, int command) {
    return PopupItem{PopupItem::kCommand, text, command, {}, false};
}

// An item whose command's update rule may show it checked.
PopupItem Check(const char* text, int command) {
    return PopupItem{PopupItem::kCommand, text, command, {}, true};
}

// The command stays 0 because BuildPopupMenu reads neither command nor text for a separator.
PopupItem Separator() {
    return PopupItem{PopupItem::kSeparator, {}, 0, {}, false};
}

// Takes the children by value and moves them into the item, so a nested table is not copied again
// at this step.
PopupItem Submenu(const char* text, std::vector<PopupItem> children) {
    return PopupItem{PopupItem::kSubmenu, text, 0, std::move(children), false};
}

// Used by the file, page and image pop-ups alike. The entries are check items since each names a
// display mode that can be the current one.
PopupItem ViewSubmenu() {
    return Submenu("表示(&V)", {
                                   Check("ﾌｧｲﾙﾘｽﾄ(&H)", ID_VIEW_FILELIST),
                                   Check("ﾌｧｲﾙ縮小(&H)", ID_VIEW_FILETHUMBS),
                                   Check("ﾌｧｲﾙ全体(&I)", ID_VIEW_WHOLEFILE),
                                   Check("ﾍﾟｰｼﾞﾘｽﾄ(&A)", ID_VIEW_PAGELIST),
                                   Check("ﾍﾟｰｼﾞ縮小(&G)", ID_VIEW_PAGETHUMBS),
                                   Check("ﾍﾟｰｼﾞ全体(&P)", ID_VIEW_WHOLEPAGE),
                               });
}

// Plain items: a page move is a single action and leaves no state to show with a check mark.
PopupItem PageMoveSubmenu() {
    return Submenu("ﾍﾟｰｼﾞ移動(&P)", {
                                        Item("前のﾍﾟｰｼﾞ(&P)", ID_PAGE_PREV),
                                        Item("次のﾍﾟｰｼﾞ(&N)", ID_PAGE_NEXT),
                                        Item("先頭のﾍﾟｰｼﾞ(&T)", ID_PAGE_FIRST),
                                        Item("最後のﾍﾟｰｼﾞ(&L)", ID_PAGE_LAST),
                                    });
}

PopupItem RotateSubmenu() {
    return Submenu("回転(&R)", {
                                   Check("左90度(&1)", ID_ROTATE_LEFT),
                                   Check("右90度(&2)", ID_ROTATE_RIGHT),
                                   Check("180度回転(&3)", ID_ROTATE_180),
                                   Check("回転の解除&4)", ID_ROTATE_NONE),
                               });
}

PopupItem AlignSubmenu() {
    return Submenu("位置合わせ(&A)", {
                                         Check("左上を表示(&1)", ID_ALIGN_TOP_LEFT),
                                         Check("左下を表示(&2)", ID_ALIGN_BOTTOM_LEFT),
                                         Check("中央を表示(&3)", ID_ALIGN_CENTER),
                                         Check("右上を表示(&4)", ID_ALIGN_TOP_RIGHT),
                                         Check("右下を表示(&5)", ID_ALIGN_BOTTOM_RIGHT),
                                     });
}

// The two zoom steps and the custom factor are plain items, while the fit modes and the fixed
// factors can show a check mark.
PopupItem ZoomSubmenu() {
    return Submenu("ｽﾞｰﾑ(&Z)", {
                                   Item("拡大(&+)", ID_ZOOM_IN),
                                   Item("縮小(&-)", ID_ZOOM_OUT),
                                   Separator(),
                                   Check("高さに合わせる(&H)", ID_ZOOM_FIT_HEIGHT),
                                   Check("幅に合わせる(&W)", ID_ZOOM_FIT_WIDTH),
                                   Check("全体表示(&A)", ID_ZOOM_FIT_ALL),
                                   Check("拡縮なし(&O)", ID_ZOOM_NONE),
                                   Separator(),
                                   Check("12.5%", ID_ZOOM_12),
                                   Check("25%", ID_ZOOM_25),
                                   Check("50%", ID_ZOOM_50),
                                   Check("75%", ID_ZOOM_75),
                                   Check("100%", ID_ZOOM_100),
                                   Check("200%", ID_ZOOM_200),
                                   Check("400%", ID_ZOOM_400),
                                   Check("800%", ID_ZOOM_800),
                                   Check("1600%", ID_ZOOM_1600),
                                   Check("2400%", ID_ZOOM_2400),
                                   Check("3200%", ID_ZOOM_3200),
                                   Check("6400%", ID_ZOOM_6400),
                                   Item("指定の倍率(&Y)", ID_ZOOM_CUSTOM),
                               });
}

}  // namespace

// Panes 3 and 4 share one pop-up; an id such as 0 or 5 gives kNone, for which PopupItems returns
// an empty list.
PopupKind PopupOfThumbnailPane(int paneId) {
    switch (paneId) {
        case 1:
            return PopupKind::kFile;
        case 2:
            return PopupKind::kPage;
        case 3:
        case 4:
            return PopupKind::kLeftPane;
        default:
            return PopupKind::kNone;
    }
}

// Display modes other than the two whole-image ones, such as the file list, give kNone.
PopupKind PopupOfImageWindow(int rightMode) {
    switch (rightMode) {
        case DISPLAY_WHOLEPAGE:
            return PopupKind::kWholePage;
        case DISPLAY_WHOLEFILE:
            return PopupKind::kWholeFile;
        default:
            return PopupKind::kNone;
    }
}

// Both parts must hold: 2 selected rows with a first file type of 0 fail, 1 row with type 3
// passes.
bool PopupFileCondition(int selectedFileRows, int firstFileType) {
    return selectedFileRows > 0 && firstFileType > 0;
}

// Index 0 is a valid image, so the test is >= 0, while a file type of 0 fails: (0, true, 1) passes
// and (0, true, 0) does not.
bool PopupImageCondition(int currentIndex, bool hasRecord, int fileType) {
    return currentIndex >= 0 && hasRecord && fileType > 0;
}

std::vector<PopupItem> EditMenuItems() {
    return {
        Item("切り取り(&T)", ID_EDIT_CUT),
        Item("ｺﾋﾟｰ(&C)", ID_EDIT_COPY),
        Item("貼り付け(&P)", ID_EDIT_PASTE),
        Item("削除(&D)", ID_EDIT_CLEAR),
    };
}

// The edit commands go in before the condition is looked at, so this list is never empty: it has 4
// entries without the condition and 9 with it, counting the two separators and the view submenu as
// one entry each.
std::vector<PopupItem> FilePopupItems(bool fileCondition) {
    std::vector<PopupItem> items = EditMenuItems();
    if (fileCondition) {
        items.push_back(Separator());
        items.push_back(Item("印刷(&P)", ID_PRINT_SELECTED_FILES));
        items.push_back(Item("ﾌﾟﾚﾋﾞｭｰ(&V)", ID_PREVIEW_SELECTED_FILES));
        items.push_back(Separator());
        items.push_back(ViewSubmenu());
    }
    return items;
}

std::vector<PopupItem> PagePopupItems(bool fileCondition) {
    // Unlike the file pop-up, no entry here is independent of the condition, so the list is empty
    // without it.
    if (!fileCondition) return {};
    return {
        Item("印刷(&P)", ID_PRINT_SELECTED_PAGES),
        Item("ﾌﾟﾚﾋﾞｭｰ(&V)", ID_PREVIEW_SELECTED_PAGES),
        Separator(),
        ViewSubmenu(),
    };
}

std::vector<PopupItem> LeftPanePopupItems() {
    return {
        Check("ﾌｫﾙﾀﾞ(&F)", ID_LEFT_FOLDERS),
        Check("ﾌｧｲﾙ縮小(&I)", ID_LEFT_FILETHUMBS),
        Check("ﾍﾟｰｼﾞ縮小(&P)", ID_LEFT_PAGETHUMBS),
    };
}

std::vector<PopupItem> ImagePopupItems(PopupKind kind, bool imageCondition) {
    // Kinds other than the two image ones are turned away too, so the choice below is only between
    // page and file.
    if (!imageCondition || (kind != PopupKind::kWholePage && kind != PopupKind::kWholeFile)) return {};
    // The two image pop-ups have the same layout; this flag only switches the print and preview
    // commands between the selected files and the selected pages.
    const bool file = kind == PopupKind::kWholeFile;
    return {
        Item("印刷(&P)", file ? ID_PRINT_SELECTED_FILES : ID_PRINT_SELECTED_PAGES),
        Item("ﾌﾟﾚﾋﾞｭｰ(&V)", file ? ID_PREVIEW_SELECTED_FILES : ID_PREVIEW_SELECTED_PAGES),
        Separator(),
        ViewSubmenu(),
        PageMoveSubmenu(),
        RotateSubmenu(),
        AlignSubmenu(),
        ZoomSubmenu(),
    };
}

// The meaning of condition depends on the kind: the caller passes the result of PopupFileCondition
// for kFile and kPage, and of PopupImageCondition for the image kinds. kLeftPane ignores it and
// always has its three modes.
std::vector<PopupItem> PopupItems(PopupKind kind, bool condition) {
    switch (kind) {
        case PopupKind::kFile:
            return FilePopupItems(condition);
        case PopupKind::kPage:
            return PagePopupItems(condition);
        case PopupKind::kLeftPane:
            return LeftPanePopupItems();
        case PopupKind::kWholePage:
        case PopupKind::kWholeFile:
            return ImagePopupItems(kind, condition);
        default:
            return {};
    }
}
