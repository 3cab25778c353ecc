/*
 * Keeps one table of right-pane modes and builds the caption texts from it. Both caption functions
 * look the mode up through FindViewMode, so a mode missing from the table gets an empty caption.
 */
#include "shell/views/view_modes.h"

#include "display/window_messages.h"

namespace {

constexpr ViewModeRow kViewModes[] = {
    {DISPLAY_WHOLEPAGE, 200, "ページ", CountSource::Pages},
    {DISPLAY_PAGETHUMBS, 181, "ページ", CountSource::Pages},
    {DISPLAY_FILELIST, 177, "ファイル", CountSource::Files},
    {DISPLAY_PAGELIST, 180, "ページ", CountSource::Pages},
    {DISPLAY_FILETHUMBS, 178, "ファイル", CountSource::Files},
    {DISPLAY_WHOLEFILE, 179, "ファイル", CountSource::Files},
    {DISPLAY_SUBFOLDERLIST, 208, "サブフォルダ", CountSource::Subfolders},
};

}  // namespace

const ViewModeRow* FindViewMode(int mode) {
    for (const ViewModeRow& row : kViewModes) {
        if (row.mode == mode) {
            // Points into the constant table, so it stays valid and the caller must not free it.
            return &row;
        }
    }
    return nullptr;
}

std::string ViewCaptionText(int mode, int count) {
    const ViewModeRow* row = FindViewMode(mode);
    if (row == nullptr) {
        return "";
    }
    const std::string number = std::to_string(count);
    if (count <= 0 && row->source == CountSource::Files) {
        return number + " 個のファイル";
    }
    if (count <= 0 && row->source == CountSource::Pages) {
        return number + " 個のページ";
    }
    return number + " 個の" + row->noun;
}

// With 12 files and a stopped listing this gives "12 個のファイル 中止しました（一部のみ表示）"; page and subfolder
// captions never get the note.
std::string ViewCaptionText(int mode, int count, bool fileListStopped) {
    std::string text = ViewCaptionText(mode, count);
    const ViewModeRow* row = FindViewMode(mode);
    if (fileListStopped && row != nullptr && row->source == CountSource::Files) {
        text += ' ';
        text += kListStoppedNote;
    }
    return text;
}

// The file list and the subfolder list are the two table modes left out.
bool ModeMarksListSelected(int mode) {
    return mode == DISPLAY_PAGELIST || mode == DISPLAY_FILETHUMBS || mode == DISPLAY_PAGETHUMBS ||
           mode == DISPLAY_WHOLEFILE || mode == DISPLAY_WHOLEPAGE;
}
