/*
 * Turns a print command into a job. The entry points set the job kind, and for a selection also
 * the copied pages, then call Run. Run has PreparePrinting reload the settings and layout and
 * choose pages by that kind, drops unreadable pages, settles the printer's mode and then prints or
 * opens the preview. The kind and the layout are members, so they must be set before the steps
 * that read them.
 */
#include "shell/views/view_print.h"

#include <cstring>

#include "core/util/item_list.h"
#include "core/util/settings_store.h"
#include "display/page/page_show_wnd.h"
#include "display/print/layout_store.h"
#include "display/print/print_job.h"
#include "display/print/unread_pages.h"
#include "display/window_messages.h"
#include "platform/printers.h"
#include "platform/prompt.h"
#include "platform/text.h"
#include "shell/views/working_file_print.h"

namespace {

constexpr const char* kMsgPrepareFailed = "印刷準備に失敗しました。";

}  // namespace

bool PrnFindLayout(CItemList& list, const std::string& name, PrintLayout* out) {
    *out = PrintLayout{};
    // Stops at the first failed Seek or null item. A miss leaves the defaults in out, and a hit
    // leaves the list positioned on the found record.
    for (int i = 0; list.Seek(i) == 0 && list.pItem != nullptr; ++i) {
        const auto* rec = reinterpret_cast<const PrintLayout*>(list.pItem);
        // The layout dialog leaves the chosen name empty while the common layout (always the
        // first record) is shown: that is the layout the person set.
        if (name == rec->name || (name.empty() && i == 0)) {
            *out = *rec;
            return true;
        }
    }
    return false;
}

bool PrnModeHasImageWindow(int mode) {
    switch (mode) {
        case DISPLAY_WHOLEPAGE:
        case DISPLAY_PAGETHUMBS:
        case DISPLAY_PAGELIST:
        case DISPLAY_FILELIST:
        case DISPLAY_FILETHUMBS:
        case DISPLAY_WHOLEFILE:
            return true;
        default:
            return false;
    }
}

// A page shape of 297 by 210 gives landscape; a square page gives portrait, since the width must
// be greater. Without a first page the layout decides even when nDifDir is 0.
int PrnJobOrientation(const PrintLayout& layout, const PageRecord* first) {
    if (layout.nDifDir == 0 && first != nullptr) {
        const PageShape shape = CFormTable::PageShapeOf(*first);
        return shape.width > shape.height ? kDmOrientLandscape : kDmOrientPortrait;
    }
    return layout.nDmOrientation != 0 ? kDmOrientLandscape : kDmOrientPortrait;
}

int CViewPrint::OnPrintHint(int hint, int rightMode) {
    switch (hint) {
        case HINT_PRINT:
            m_kind = kPrintKindWorking;
            return Run(rightMode, false);
        case HINT_PRINT_SELECTED:
            return PrintSelected(true, false, rightMode);
        case kHintPrintSelectedPages:
            return PrintSelected(false, false, rightMode);
        case kHintPreviewSelectedFiles:
            return PrintSelected(true, true, rightMode);
        case kHintPreviewSelectedPages:
            return PrintSelected(false, true, rightMode);
        default:
            return 1;
    }
}

int CViewPrint::PrintShownPage(int rightMode, bool preview) {
    m_kind = kPrintKindShown;
    return Run(rightMode, preview);
}

int CViewPrint::PrintSelected(bool files, bool preview, int rightMode) {
    PtrArray* set = nullptr;
    int rc = -1;
    if (files && m_sources.selectedFilePages) {
        // Loaded before the pages are asked for, because the source matches them against these
        // forms.
        m_forms.LoadForms(nullptr);
        rc = m_sources.selectedFilePages(&set, &m_forms);
    }
    if (!files && m_sources.selectedPages) rc = m_sources.selectedPages(&set);
    // A successful answer with no pages becomes 1, while a source that is not connected leaves the
    // initial -1. Both end in the message below, with the kind and the earlier selected set
    // unchanged.
    if (rc == 0 && (set == nullptr || set->count < 1)) rc = 1;
    if (rc != 0) {
        PromptShow(kMsgPrepareFailed, "", kPromptOk | kPromptIconExclamation);
        return rc;
    }
    m_selected = PrnCopyPages(reinterpret_cast<PageRecord* const*>(set->items), set->count);
    m_kind = kPrintKindSelected;
    return Run(rightMode, preview);
}

int CViewPrint::PreparePrinting(int rightMode, std::vector<CPrintPage>& pages) {
    CSettingsStore store;
    SettingsBlock settings;
    store.Load(settings);
    CItemList layouts;
    CLayoutStore().Load(CLayoutStore::DefaultPath(), layouts);
    // The result is not checked: if no layout has the name, m_layout holds the defaults and the
    // job goes on with them.
    PrnFindLayout(layouts, settings.szLayout, &m_layout);
    // The working file is handled before the mode test, so it is not bound to modes with an image
    // window. A selected set is, although its pages do not come from that window.
    if (m_kind == kPrintKindWorking) return PrepareWorkingFile(rightMode, pages);
    if (!PrnModeHasImageWindow(rightMode)) return 1;
    if (m_kind == kPrintKindSelected) {
        pages = m_selected;
        return 0;
    }
    CPageShowWnd* window = m_sources.imageWindow ? m_sources.imageWindow(rightMode) : nullptr;
    PageRecord* shown = nullptr;
    if (window == nullptr || window->GetCurrentPageRecord(&shown) != 0 || shown == nullptr) {
        PromptShow(kPrnMsgNoPrintPage, "", kPromptOk | kPromptIconExclamation);
        return -1;
    }
    pages.assign(1, CPrintPage(*shown));
    // The page prints turned as the window shows it.
    PageViewState state;
    window->GetViewState(&state);
    pages.front().SetRotation(state.rotation);
    return 0;
}

int CViewPrint::Run(int rightMode, bool preview) {
    std::vector<CPrintPage> pages;
    const int rc = PreparePrinting(rightMode, pages);
    // Success with no pages is reported as 1, so the code below can rely on at least one page.
    if (rc != 0 || pages.empty()) return rc != 0 ? rc : 1;
    // Checked before the job is counted: a page its file no longer has gets no sheet.
    const std::vector<PrnUnreadPage> unread = PrnDropUnreadable(pages);
    if (!unread.empty()) {
        // Tells a job that goes on without some pages from one with nothing left, which ends with
        // the first unread page's code.
        const PrnUnreadWhen when = pages.empty() ? PrnUnreadWhen::NothingLeft : PrnUnreadWhen::LeftOut;
        PromptShow(PrnUnreadMessage(unread, when), "", kPromptOk | kPromptIconExclamation);
        if (pages.empty()) return unread.front().code;
    }
    std::string printer;
    PrnDevMode mode;
    if (PrnJobPrinter(printer) != 0 || PrnGetDevMode(printer, mode) != 0) {
        PromptShow(kPrnMsgNoPrinter, "", kPromptOk | kPromptIconExclamation);
        return -9;
    }
    PrnDevMode wanted = mode;
    // Only these three fields are marked as wanted from the layout; the rest of the copy is the
    // printer's own mode.
    wanted.fields = kDmOrientation | kDmCopies | kDmCollate;
    // Taken after the unreadable pages are gone: if page 1 was dropped, page 2 decides the
    // orientation of the whole job.
    wanted.orientation = PrnJobOrientation(m_layout, &pages.front().Record());
    wanted.copies = m_layout.nDmCopies;
    wanted.collate = m_layout.nDmCollate;
    PrnMergeDevMode(printer, wanted, mode);
    // Stored before the printouts are built, since they are constructed from m_layout.
    m_layout.devMode = mode;
    // The job is named by its file as the window shows it: a Shift-JIS name would give none.
    const char* path = pages.front().Record().path;
    const wxString title = wxString::FromUTF8(DisplayName(path != nullptr ? path : "").c_str());
    // Asked for each job: the general settings sheet changes it while the program runs.
    const int blackIs0 = m_sources.g34BlackIs0 ? m_sources.g34BlackIs0() : 0;
    auto* printout = new CPagePrintout(title, pages, m_layout);
    printout->SetG34BlackIs0(blackIs0);
    if (preview) {
        // The preview takes two printouts, one to show and one to print from. The pages may be
        // moved only here, after the first printout has been built from them. Neither is deleted
        // in this function, unlike the one on the direct path below.
        auto* print = new CPagePrintout(title, std::move(pages), m_layout);
        print->SetG34BlackIs0(blackIs0);
        return PrnShowPreview(m_parent, printout, print, printer, mode, title);
    }
    const int job = PrnRunPrintout(m_parent, printout, printer, mode, true);
    delete printout;
    // Code 8 is returned to the caller as success; every other code passes through unchanged.
    return job == 8 ? 0 : job;
}
