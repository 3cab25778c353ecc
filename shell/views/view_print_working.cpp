// "作業中のﾌｧｲﾙを印刷": the page of the file the person looks at, chosen by
// working_file_print.h from the mode's list and page window.
#include "display/page/page_show_wnd.h"
#include "platform/prompt.h"
#include "shell/views/view_print.h"
#include "shell/views/working_file_print.h"

int CViewPrint::PrepareWorkingFile(int rightMode, std::vector<CPrintPage>& pages) {
    WorkingFileState state;
    state.mode = rightMode;
    CPageShowWnd* window = PrnModeHasImageWindow(rightMode) && m_sources.imageWindow
                               ? m_sources.imageWindow(rightMode)
                               : nullptr;
    PageRecord* shown = nullptr;
    if (window != nullptr && window->GetCurrentPageRecord(&shown) == 0) state.shown = shown;
    state.listed = m_sources.listedPage ? m_sources.listedPage(rightMode) : nullptr;
    switch (PrnWorkingFileJob(state)) {
        case WorkingFileJob::ShownPage: {
            pages.assign(1, CPrintPage(*state.shown));
            // The page prints turned as the window shows it.
            PageViewState view;
            window->GetViewState(&view);
            pages.front().SetRotation(view.rotation);
            return 0;
        }
        case WorkingFileJob::ListedPage:
            pages.assign(1, CPrintPage(*state.listed));
            return 0;
        case WorkingFileJob::NoShownPage:
            PromptShow(kPrnMsgNoPrintPage, "", kPromptOk | kPromptIconExclamation);
            return 1;
        case WorkingFileJob::Nothing:
            break;
    }
    PromptShow(kPrnMsgNoWorkingFile, "", kPromptOk | kPromptIconExclamation);
    return 1;
}
