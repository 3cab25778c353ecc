#pragma once
// When the print commands are enabled: pure rules over what the frame and the main view's
// children report.

#include "shell/frame/command_rules.h"

struct PrintCommandState {
    int rightMode = 7;      // DISPLAY_ value of the right pane
    int selectedFiles = 0;  // selected file rows of the file list (the totals row not counted)
    int selectedPages = 0;  // selected rows of the page list
    bool fileListHasRows = false;
    bool pageListHasRows = false;
    bool shownPageDisplayable = false;  // the image window of the right mode shows a page the program decodes
};

// "選択ﾌｧｲﾙ印刷" and its preview: a selected file in the file list, thumbnails or whole file.
CommandUi PrintSelectedFilesUi(const PrintCommandState& s);
// "選択ﾍﾟｰｼﾞ印刷" and its preview: a selected page in the whole page, page thumbnails or page list.
CommandUi PrintSelectedPagesUi(const PrintCommandState& s);
// "表示ﾍﾟｰｼﾞ印刷" and its preview: a page window (whole page or whole file) showing a page.
CommandUi PrintShownPageUi(const PrintCommandState& s);
// "ﾌｧｲﾙ縮小印刷" / "ﾍﾟｰｼﾞ縮小印刷": the list has rows.
CommandUi PrintFileThumbsUi(const PrintCommandState& s);
CommandUi PrintPageThumbsUi(const PrintCommandState& s);
// "印刷ﾚｲｱｳﾄ", "作業中のﾌｧｲﾙを印刷" and "用紙分類印刷": always.
CommandUi PrintAlwaysUi();
