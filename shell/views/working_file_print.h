#pragma once
// What "作業中のﾌｧｲﾙを印刷" prints: the page of the file the person is looking at in the
// right pane's display mode. A list mode prints the row the list points at (the first
// selected file, or page), or the page window's page when that is the same page (it then
// prints turned as the window shows it); an image mode prints the page it shows. The pages
// of an earlier print of selected files or pages, and a page window left on another file,
// are never the working file. No window code here.

struct PageRecord;

// Said when a list mode has no file or page selected (or the mode lists no files).
inline constexpr const char* kPrnMsgNoWorkingFile = "印刷するファイルがありません。";
// Said when an image mode's window holds no page to print (nor does its list point at one).
inline constexpr const char* kPrnMsgNoPrintPage = "印刷作業域が取得できません。";

// Which list of the main view points at the working file in a display mode.
enum class WorkingFileList {
    None,   // the subfolder list, or no mode of the right pane: no file
    Files,  // the file list's first selected file (its first page): file list, thumbnails, whole file
    Pages,  // the page list's first selected page: page list, thumbnails, whole page
};
WorkingFileList PrnWorkingFileList(int mode);

// What the main view shows when the command comes.
struct WorkingFileState {
    int mode = 0;                        // the right pane's display mode
    const PageRecord* shown = nullptr;   // the page the mode's page window holds, null for none
    const PageRecord* listed = nullptr;  // the row of PrnWorkingFileList(mode) the list points at
};

enum class WorkingFileJob {
    Nothing,      // no file: say kPrnMsgNoWorkingFile
    NoShownPage,  // an image mode whose window holds no page: say kPrnMsgNoPrintPage
    ShownPage,    // the page window's page, turned as it shows it
    ListedPage    // the listed row's page
};
WorkingFileJob PrnWorkingFileJob(const WorkingFileState& state);

// Whether two records are the same page of the same file (the same path, the same IFD).
bool PrnSamePage(const PageRecord& a, const PageRecord& b);
