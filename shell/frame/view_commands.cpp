/*
 * Holds the view commands as one table and answers questions about them. FindViewCommand turns an
 * id into its row, ViewMenus arranges the same ids into menus, and ViewCommandUi passes the row's
 * values on to the rule for its kind. A new command therefore needs a row, a place in a menu and,
 * if its kind is new, a case in ViewCommandUi. PageMoveThumbPane stands apart and works from the
 * two pane modes alone.
 */
#include "shell/frame/view_commands.h"

#include "display/page/page_view_state.h"
#include "display/page/zoom_math.h"
#include "display/window_messages.h"
#include "shell/command_ids.h"

namespace {

using K = ViewCommandKind;

// The meaning of a and b depends on the kind: a display mode, a direction, an angle, a pair of
// alignments or a zoom code. Angles count to the left, so a right turn by 90 is 270. Zoom codes
// are not plain percentages: 1025 goes with 25%, 1125 with 12.5% and 1800 with 800%, while from
// 1600% up the code equals the percentage. Codes therefore do not sort by size: 1600 is a larger
// zoom than 1800.
constexpr ViewCommandDef kCommands[] = {
    {ID_VIEW_FILELIST, "ﾌｧｲﾙﾘｽﾄ(&F)", K::RightView, DISPLAY_FILELIST, 0, true},
    {ID_VIEW_FILETHUMBS, "ﾌｧｲﾙ縮小(H)", K::RightView, DISPLAY_FILETHUMBS, 0, true},
    {ID_VIEW_WHOLEFILE, "ﾌｧｲﾙ全体(&I)", K::RightView, DISPLAY_WHOLEFILE, 0, true},
    {ID_VIEW_PAGELIST, "ﾍﾟｰｼﾞﾘｽﾄ(&A)", K::RightView, DISPLAY_PAGELIST, 0, true},
    {ID_VIEW_PAGETHUMBS, "ﾍﾟｰｼﾞ縮小(G)", K::RightView, DISPLAY_PAGETHUMBS, 0, true},
    {ID_VIEW_WHOLEPAGE, "ﾍﾟｰｼﾞ全体(&P)", K::RightView, DISPLAY_WHOLEPAGE, 0, true},
    {ID_VIEW_REFRESH, "最新の情報に更新(&R)", K::Refresh, 0, 0, false},
    {ID_PAGE_PREV, "前のﾍﾟｰｼﾞ(&P)", K::PageMove, -1, 0, false},
    {ID_PAGE_NEXT, "次のﾍﾟｰｼﾞ(&N)", K::PageMove, 1, 1, false},
    {ID_PAGE_FIRST, "先頭のﾍﾟｰｼﾞ(&T)", K::PageEnd, -1, 2, false},
    {ID_PAGE_LAST, "最後のﾍﾟｰｼﾞ(&L)", K::PageEnd, 1, 3, false},
    {ID_ROTATE_LEFT, "左90度(&L)", K::Rotate, 90, 0, true},
    {ID_ROTATE_RIGHT, "右90度(&R)", K::Rotate, 270, 0, true},
    {ID_ROTATE_180, "180度回転(&8)", K::Rotate, 180, 0, true},
    {ID_ROTATE_NONE, "回転の解除(&S)", K::Rotate, 0, 0, true},
    {ID_ALIGN_TOP_LEFT, "左上を表示(&1)", K::Corner, kAlignStart, kAlignStart, true},
    {ID_ALIGN_BOTTOM_LEFT, "左下を表示(&2)", K::Corner, kAlignStart, kAlignEnd, true},
    {ID_ALIGN_CENTER, "中央を表示(&3)", K::Corner, kAlignCentre, kAlignCentre, true},
    {ID_ALIGN_TOP_RIGHT, "右上を表示(&4)", K::Corner, kAlignEnd, kAlignStart, true},
    {ID_ALIGN_BOTTOM_RIGHT, "右下を表示(&5)", K::Corner, kAlignEnd, kAlignEnd, true},
    {ID_ZOOM_IN, "拡大(&＋)", K::ZoomStep, kZoomStepIn, 0, false},
    {ID_ZOOM_OUT, "縮小(&－)", K::ZoomStep, kZoomStepOut, 0, false},
    {ID_ZOOM_FIT_HEIGHT, "高さに合わせる(&H)", K::Zoom, kZoomFitHeight, 0, true},
    {ID_ZOOM_FIT_WIDTH, "幅に合わせる(&W)", K::Zoom, kZoomFitWidth, 0, true},
    {ID_ZOOM_FIT_ALL, "全体表示(&A)", K::Zoom, kZoomWholePage, 0, true},
    {ID_ZOOM_NONE, "拡縮なし(&O)", K::Zoom, kZoomActualSize, 0, true},
    {ID_ZOOM_12, "12.5%", K::Zoom, 1125, 0, true},
    {ID_ZOOM_25, "25%", K::Zoom, 1025, 0, true},
    {ID_ZOOM_50, "50%", K::Zoom, 1050, 0, true},
    {ID_ZOOM_75, "75%", K::Zoom, 1075, 0, true},
    {ID_ZOOM_100, "100%", K::Zoom, 1100, 0, true},
    {ID_ZOOM_200, "200%", K::Zoom, 1200, 0, true},
    {ID_ZOOM_400, "400%", K::Zoom, 1400, 0, true},
    {ID_ZOOM_800, "800%", K::Zoom, 1800, 0, true},
    {ID_ZOOM_1600, "1600%", K::Zoom, 1600, 0, true},
    {ID_ZOOM_2400, "2400%", K::Zoom, 2400, 0, true},
    {ID_ZOOM_3200, "3200%", K::Zoom, 3200, 0, true},
    {ID_ZOOM_6400, "6400%", K::Zoom, 6400, 0, true},
    {ID_ZOOM_CUSTOM, "指定の倍率(&Y)", K::ZoomCustom, kZoomFactor, 0, true},
};

}  // namespace

// Searches the table from the top and returns a pointer into it, which stays valid for the whole
// run and must not be freed. An id without a row gives nullptr, so callers have to check.
const ViewCommandDef* FindViewCommand(int id) {
    for (const ViewCommandDef& c : kCommands) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

// The list is built on the first call and shared afterwards, so the reference stays valid. A 0
// stands between groups and is not a command; the labels of the entries are in kCommands.
const std::vector<ViewMenuDef>& ViewMenus() {
    static const std::vector<ViewMenuDef> menus = {
        {"表示(&V)",
         {ID_VIEW_FILELIST, ID_VIEW_FILETHUMBS, ID_VIEW_WHOLEFILE, 0, ID_VIEW_PAGELIST, ID_VIEW_PAGETHUMBS,
          ID_VIEW_WHOLEPAGE, 0, ID_VIEW_REFRESH}},
        {"ﾍﾟｰｼﾞ(&P)", {ID_PAGE_PREV, ID_PAGE_NEXT, ID_PAGE_FIRST, ID_PAGE_LAST}},
        {"回転(&R)", {ID_ROTATE_LEFT, ID_ROTATE_RIGHT, ID_ROTATE_180, ID_ROTATE_NONE}},
        {"位置合わせ(&A)",
         {ID_ALIGN_TOP_LEFT, ID_ALIGN_BOTTOM_LEFT, ID_ALIGN_CENTER, ID_ALIGN_TOP_RIGHT,
          ID_ALIGN_BOTTOM_RIGHT}},
        {"ｽﾞｰﾑ(&Z)",
         {ID_ZOOM_IN,
          ID_ZOOM_OUT,
          0,
          ID_ZOOM_FIT_HEIGHT,
          ID_ZOOM_FIT_WIDTH,
          ID_ZOOM_FIT_ALL,
          ID_ZOOM_NONE,
          0,
          ID_ZOOM_12,
          ID_ZOOM_25,
          ID_ZOOM_50,
          ID_ZOOM_75,
          ID_ZOOM_100,
          ID_ZOOM_200,
          ID_ZOOM_400,
          ID_ZOOM_800,
          ID_ZOOM_1600,
          ID_ZOOM_2400,
          ID_ZOOM_3200,
          ID_ZOOM_6400,
          ID_ZOOM_CUSTOM}},
    };
    return menus;
}

// canNavigate matters to the page commands alone, and w to rotation, corners and zoom. For
// example, the row of ID_ROTATE_RIGHT reaches RotateCommandUi with angle 270 and comes back
// checked when the image window reports pages and rotation 270.
CommandUi ViewCommandUi(const ViewCommandDef& c, const FrameCommandState& s, const ImageWindowState& w,
                        bool canNavigate) {
    switch (c.kind) {
        case K::RightView:
            return RightViewCommandUi(s, c.a);
        case K::Refresh:
            return ViewRefreshUi(s);
        case K::PageMove:
        case K::PageEnd:
            return PageMoveUi(s, canNavigate);
        case K::Rotate:
            return RotateCommandUi(s, w, c.a);
        case K::Corner:
            return ShowCornerCommandUi(s, w, c.a, c.b);
        case K::Zoom:
        case K::ZoomStep:
        case K::ZoomCustom:
            return ZoomCommandUi(s, w, c.a);
    }
    return CommandUi{};
}

// Picks the thumbnail pane that belongs to a page move. With folders on the left, just the whole
// page and whole file modes have one. With thumbnails on the left, the right mode decides between
// page and file, not the kind of thumbnails: file thumbnails beside a whole page give LeftPage.
// Other pairs give None.
ThumbPane PageMoveThumbPane(int leftMode, int rightMode) {
    const bool pages = rightMode == DISPLAY_WHOLEPAGE || rightMode == DISPLAY_PAGELIST;
    const bool files = rightMode == DISPLAY_WHOLEFILE || rightMode == DISPLAY_FILELIST;
    if (leftMode == DISPLAY_FOLDERS) {
        if (rightMode == DISPLAY_WHOLEPAGE) return ThumbPane::RightPage;
        if (rightMode == DISPLAY_WHOLEFILE) return ThumbPane::RightFile;
        return ThumbPane::None;
    }
    if (leftMode == DISPLAY_FILETHUMBS || leftMode == DISPLAY_PAGETHUMBS) {
        if (pages) return ThumbPane::LeftPage;
        if (files) return ThumbPane::LeftFile;
    }
    return ThumbPane::None;
}
