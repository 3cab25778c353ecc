/*
 * Checks the items of the popup menus, which menu belongs to a pane or window, and the conditions
 * under which a menu has items. Flat turns a nested menu into lines of text through the recursive
 * Flatten, and Join puts expected lists together from shared parts such as kView, so a test
 * compares a whole menu in one step. A difference in order, text, command number or nesting then
 * shows as a differing line.
 */
#include "shell/menus/popup_menus.h"

#include "display/window_messages.h"
#include "shell/command_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One line per item, "text=command", "-" for a separator, "text>" then the submenu's items
// indented, so a whole menu compares as one list.
void Flatten(const std::vector<PopupItem>& items, const std::string& indent, std::vector<std::string>& out) {
    for (const auto& item : items) {
        switch (item.kind) {
            case PopupItem::kCommand:
                out.push_back(indent + item.text + "=" + std::to_string(item.command));
                break;
            case PopupItem::kSeparator:
                out.push_back(indent + "-");
                break;
            case PopupItem::kSubmenu:
                out.push_back(indent + item.text + ">");
                // Two more spaces mark the next level, so a separator inside the zoom submenu
                // reads "  -" and cannot be taken for one of the top level.
                Flatten(item.children, indent + "  ", out);
                break;
        }
    }
}

std::vector<std::string> Flat(const std::vector<PopupItem>& items) {
    std::vector<std::string> out;
    Flatten(items, "", out);
    return out;
}

// The view submenu ends the file and page popups and stands in the middle of the image popups, so
// a change of its items is made here once.
const std::vector<std::string> kView = {
    "表示(&V)>",
    "  ﾌｧｲﾙﾘｽﾄ(&H)=32771",
    "  ﾌｧｲﾙ縮小(&H)=32808",
    "  ﾌｧｲﾙ全体(&I)=32813",
    "  ﾍﾟｰｼﾞﾘｽﾄ(&A)=32795",
    "  ﾍﾟｰｼﾞ縮小(&G)=32781",
    "  ﾍﾟｰｼﾞ全体(&P)=32782",
};

// The first list comes in by value and is extended as a copy, so edit and kView stay as they are
// for the next comparison.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PopupMenus, FilePopup) {
    const std::vector<std::string> edit = {"切り取り(&T)=57635", "ｺﾋﾟｰ(&C)=57634", "貼り付け(&P)=57637",
                                           "削除(&D)=57632"};
    EXPECT_EQ(Flat(FilePopupItems(false)), edit);
    // With the condition true the four edit items stay in front; print and preview follow between
    // separators, then the view submenu.
    EXPECT_EQ(Flat(FilePopupItems(true)),
              Join(Join(edit, {"-", "印刷(&P)=32816", "ﾌﾟﾚﾋﾞｭｰ(&V)=32822", "-"}), kView));
}

TEST(PopupMenus, PagePopup) {
    // Unlike the file popup, the page popup has nothing left when its condition is false.
    EXPECT_TRUE(PagePopupItems(false).empty());
    EXPECT_EQ(Flat(PagePopupItems(true)), Join({"印刷(&P)=32817", "ﾌﾟﾚﾋﾞｭｰ(&V)=32823", "-"}, kView));
}

TEST(PopupMenus, LeftPanePopup) {
    EXPECT_EQ(Flat(LeftPanePopupItems()),
              (std::vector<std::string>{"ﾌｫﾙﾀﾞ(&F)=32810", "ﾌｧｲﾙ縮小(&I)=32811", "ﾍﾟｰｼﾞ縮小(&P)=32812"}));
}

TEST(PopupMenus, ImagePopups) {
    const std::vector<std::string> tail = {
        "ﾍﾟｰｼﾞ移動(&P)>",
        "  前のﾍﾟｰｼﾞ(&P)=32783",
        "  次のﾍﾟｰｼﾞ(&N)=32784",
        "  先頭のﾍﾟｰｼﾞ(&T)=32785",
        "  最後のﾍﾟｰｼﾞ(&L)=32786",
        "回転(&R)>",
        "  左90度(&1)=32849",
        "  右90度(&2)=32850",
        "  180度回転(&3)=32851",
        "  回転の解除&4)=32852",
        "位置合わせ(&A)>",
        "  左上を表示(&1)=32865",
        "  左下を表示(&2)=32866",
        "  中央を表示(&3)=32867",
        "  右上を表示(&4)=32868",
        "  右下を表示(&5)=32869",
        "ｽﾞｰﾑ(&Z)>",
        "  拡大(&+)=32787",
        "  縮小(&-)=32789",
        "  -",
        "  高さに合わせる(&H)=32790",
        "  幅に合わせる(&W)=32791",
        "  全体表示(&A)=32846",
        "  拡縮なし(&O)=32793",
        "  -",
        "  12.5%=32859",
        "  25%=32853",
        "  50%=32854",
        "  75%=32856",
        "  100%=32855",
        "  200%=32857",
        "  400%=32858",
        "  800%=32860",
        "  1600%=32861",
        "  2400%=32862",
        "  3200%=32863",
        "  6400%=32864",
        "  指定の倍率(&Y)=32794",
    };
    // The whole-file window prints and previews with 32816 and 32822, the whole-page window with
    // 32817 and 32823; the rest is the same.
    EXPECT_EQ(Flat(ImagePopupItems(PopupKind::kWholeFile, true)),
              Join(Join({"印刷(&P)=32816", "ﾌﾟﾚﾋﾞｭｰ(&V)=32822", "-"}, kView), tail));
    EXPECT_EQ(Flat(ImagePopupItems(PopupKind::kWholePage, true)),
              Join(Join({"印刷(&P)=32817", "ﾌﾟﾚﾋﾞｭｰ(&V)=32823", "-"}, kView), tail));
    EXPECT_TRUE(ImagePopupItems(PopupKind::kWholePage, false).empty());
    // A kind that is not an image window gives an empty menu even with the condition true.
    EXPECT_TRUE(ImagePopupItems(PopupKind::kFile, true).empty());
}

TEST(PopupMenus, WhichPopupAndWhenItHasItems) {
    struct Case {
        int paneId;
        PopupKind expected;
        const char* why;
    };
    const Case panes[] = {
        {1, PopupKind::kFile, "right file thumbnails"},
        {2, PopupKind::kPage, "right page thumbnails"},
        {3, PopupKind::kLeftPane, "left file thumbnails"},
        {4, PopupKind::kLeftPane, "left page thumbnails"},
        {0, PopupKind::kNone, "no pane"},
        {5, PopupKind::kNone, "an unknown pane"},
    };
    for (const Case& c : panes) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PopupOfThumbnailPane(c.paneId), c.expected);
    }
    EXPECT_EQ(PopupOfImageWindow(DISPLAY_WHOLEPAGE), PopupKind::kWholePage);
    EXPECT_EQ(PopupOfImageWindow(DISPLAY_WHOLEFILE), PopupKind::kWholeFile);
    EXPECT_EQ(PopupOfImageWindow(DISPLAY_FILELIST), PopupKind::kNone);
    EXPECT_TRUE(PopupItems(PopupKind::kNone, true).empty());

    // No file selected, or only the totals row: the four edit items alone.
    EXPECT_FALSE(PopupFileCondition(0, 1));
    EXPECT_FALSE(PopupFileCondition(1, 0));  // a file of type 0 (the page list shows an empty menu)
    EXPECT_TRUE(PopupFileCondition(2, 1));
    EXPECT_EQ(PopupItems(PopupKind::kFile, PopupFileCondition(0, 1)).size(), 4u);
    EXPECT_TRUE(PopupItems(PopupKind::kPage, PopupFileCondition(1, 0)).empty());

    // The three false cases break one condition each: a first number of 0 or more, the flag set, a
    // nonzero last number. 0 passes and -1 fails, so 0 is a valid first value.
    EXPECT_TRUE(PopupImageCondition(0, true, 1));
    EXPECT_FALSE(PopupImageCondition(-1, true, 1));
    EXPECT_FALSE(PopupImageCondition(0, false, 1));
    EXPECT_FALSE(PopupImageCondition(3, true, 0));
}

}  // namespace
