#include "shell/views/working_file_print.h"

#include <cstring>

#include "core/tiff/page_record.h"
#include "display/window_messages.h"

WorkingFileList PrnWorkingFileList(int mode) {
    switch (mode) {
        case DISPLAY_FILELIST:
        case DISPLAY_FILETHUMBS:
        case DISPLAY_WHOLEFILE:
            return WorkingFileList::Files;
        case DISPLAY_PAGELIST:
        case DISPLAY_PAGETHUMBS:
        case DISPLAY_WHOLEPAGE:
            return WorkingFileList::Pages;
        default:
            return WorkingFileList::None;
    }
}

bool PrnSamePage(const PageRecord& a, const PageRecord& b) {
    if (&a == &b) return true;
    return a.path != nullptr && b.path != nullptr && std::strcmp(a.path, b.path) == 0 &&
           a.pageIndex == b.pageIndex;
}

WorkingFileJob PrnWorkingFileJob(const WorkingFileState& state) {
    if (PrnWorkingFileList(state.mode) == WorkingFileList::None) return WorkingFileJob::Nothing;
    // In an image mode the window is what the person looks at; its list row follows it.
    if (state.mode == DISPLAY_WHOLEFILE || state.mode == DISPLAY_WHOLEPAGE) {
        if (state.shown != nullptr) return WorkingFileJob::ShownPage;
        return state.listed != nullptr ? WorkingFileJob::ListedPage : WorkingFileJob::NoShownPage;
    }
    // A list mode hides the page window, which keeps whatever it showed last: another file,
    // or another page of this one. Only the row the list points at is looked at.
    if (state.listed == nullptr) return WorkingFileJob::Nothing;
    if (state.shown != nullptr && PrnSamePage(*state.shown, *state.listed)) return WorkingFileJob::ShownPage;
    return WorkingFileJob::ListedPage;
}
