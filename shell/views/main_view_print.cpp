/*
 * Gives printing callbacks in place of the lists and windows themselves, so each answer reflects
 * what the view holds when it is asked. One set goes to the view's print object, the other to the
 * frame. The callbacks capture the view by pointer, so neither set may be called after the view is
 * gone.
 */
#include "display/page/page_show_wnd.h"
#include "shell/lists/file_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "shell/views/frame_print_sources.h"
#include "shell/views/main_view.h"
#include "shell/views/view_frame.h"
#include "shell/views/working_file_print.h"

void CLumetraView::ConnectPrinting() {
    PrintSources sources;
    sources.selectedFilePages = [this](PtrArray** out, CFormTable* forms) {
        return m_fileList->Model().GetSelectedPages(m_fileList->SelectedRows(), out, forms);
    };
    sources.selectedPages = [this](PageSet** out) { return m_pageList->GetSelectedPages(out); };
    sources.listedPage = [this](int mode) -> const PageRecord* {
        PageRecord* row = nullptr;
        // Starts as a failure, so a mode whose working file is in neither list yields null.
        int rc = -1;
        if (PrnWorkingFileList(mode) == WorkingFileList::Files)
            rc = m_fileList->Model().GetItemRecord(m_fileList->FirstSelected(), &row);
        else if (PrnWorkingFileList(mode) == WorkingFileList::Pages)
            rc = m_pageList->Model().GetItemRecord(m_pageList->FirstSelected(), &row);
        return rc == 0 ? row : nullptr;
    };
    sources.imageWindow = [this](int mode) {
        CPageShowWnd* window = nullptr;
        // The return code can be ignored because an unknown mode sets the pointer to null.
        GetActiveImageView(mode, &window);
        return window;
    };
    sources.g34BlackIs0 = [this] { return m_settings.nG34BlackIs0; };
    m_print.SetSources(std::move(sources));
    // Without a frame the view's own printing is already connected; only the frame's set is
    // skipped.
    if (m_frame == nullptr) return;
    FramePrintSources frame;
    frame.selectedPages = [this] { return int(m_pageList->SelectedRows().size()); };
    frame.pageListRows = [this] { return m_pageList->Model().GetRowCount(); };
    frame.thumbWindow = [this](int kind) { return kind == 0 ? m_fileThumbs : m_pageThumbs; };
    frame.pageListItems = [this] {
        const PageSet* shown = m_pageList->Model().GetShownSet();
        return shown != nullptr
                   ? PrnCopyPages(reinterpret_cast<PageRecord* const*>(shown->items), shown->count)
                   : std::vector<CPrintPage>();
    };
    frame.pageListFile = [this] { return m_pageList->Model().DocumentPath(); };
    frame.shownPageDisplayable = [this](int mode) {
        CPageShowWnd* window = nullptr;
        // IsPageDisplayable answers with a code, where 0 means yes.
        return GetActiveImageView(mode, &window) == 0 && window != nullptr &&
               window->IsPageDisplayable() == 0;
    };
    m_frame->SetPrintSources(std::move(frame));
}
