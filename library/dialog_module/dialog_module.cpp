// The dialog module's entry points, which the library's two dialog exports call: a wx
// session around each dialog, the caller's window checked before use, and no exception
// across the C boundary.
#include "library/dialog_module/dialog_module.h"

#include <wx/dialog.h>

#include <cstddef>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "core/forms/form_table.h"
#include "core/tiff/page_record.h"
#include "core/util/page_set.h"
#include "library/dialogs/dialog_texts.h"
#include "library/dialogs/paper_forms_edit.h"
#include "library/dialogs/paper_size_dlg.h"
#include "library/dialogs/tag_dump_dlg.h"
#include "library/dialogs/wx_session.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/prompt.h"

// A client builds its page records after VTif10PageRecord: it must be the program's record.
#define VTIF10_SAME_FIELD(f) \
    static_assert(offsetof(VTif10PageRecord, f) == offsetof(PageRecord, f), "PageRecord moved: " #f)
static_assert(sizeof(VTif10PageRecord) == sizeof(PageRecord), "PageRecord changed: update veltif10.h");
VTIF10_SAME_FIELD(tag);
VTIF10_SAME_FIELD(hdcOwner);
VTIF10_SAME_FIELD(fileStream);
VTIF10_SAME_FIELD(squareFlagOrReadCode);
VTIF10_SAME_FIELD(path);
VTIF10_SAME_FIELD(fileType);
VTIF10_SAME_FIELD(width);
VTIF10_SAME_FIELD(height);
VTIF10_SAME_FIELD(rowBytes);
VTIF10_SAME_FIELD(bitsPerPixel);
VTIF10_SAME_FIELD(compression);
VTIF10_SAME_FIELD(dataBytes);
VTIF10_SAME_FIELD(storedSize);
VTIF10_SAME_FIELD(resUnit);
VTIF10_SAME_FIELD(xRes);
VTIF10_SAME_FIELD(yRes);
VTIF10_SAME_FIELD(rawResUnit);
VTIF10_SAME_FIELD(rawCompression);
VTIF10_SAME_FIELD(photometric);
VTIF10_SAME_FIELD(paletteEntries);
VTIF10_SAME_FIELD(paletteBytes);
VTIF10_SAME_FIELD(colorCount);
VTIF10_SAME_FIELD(bitsPerPixelBeforeReduction);
VTIF10_SAME_FIELD(colorCountBeforeReduction);
VTIF10_SAME_FIELD(bitsOwner);
VTIF10_SAME_FIELD(bits);
VTIF10_SAME_FIELD(counterRow);
VTIF10_SAME_FIELD(ownerRow);
VTIF10_SAME_FIELD(pageIndex);
VTIF10_SAME_FIELD(pagesInFile);
VTIF10_SAME_FIELD(pageNumber);
VTIF10_SAME_FIELD(formMatched);
VTIF10_SAME_FIELD(landscape);
VTIF10_SAME_FIELD(stripCount);
VTIF10_SAME_FIELD(rotation);
VTIF10_SAME_FIELD(thumbPos);
VTIF10_SAME_FIELD(paperForm);
VTIF10_SAME_FIELD(paletteMatched);
VTIF10_SAME_FIELD(infoSize);
VTIF10_SAME_FIELD(info);
VTIF10_SAME_FIELD(palette);
VTIF10_SAME_FIELD(dibSection);
VTIF10_SAME_FIELD(paletteHandle);
VTIF10_SAME_FIELD(widthBeforeCorrection);
VTIF10_SAME_FIELD(heightBeforeCorrection);
VTIF10_SAME_FIELD(tiled);
#undef VTIF10_SAME_FIELD

namespace {

constexpr const char* kMsgNoPages = "表示するページがありません。";
constexpr const char* kMsgNoWorkFile = "作業ファイルが開けません";

int DlgFormBody(void* hParent, const char* pszFormsIni, int nMode) {
    if (!DialogPathUsable(pszFormsIni)) {
        return VTIF10_ERR_BAD_PATH;
    }
    if (hParent == nullptr) {
        // Reported without starting wx just for the message: on standard error unless the
        // caller runs wx. Without a display no owner could help: that is the answer then.
        CWxSession shown(false);
        PromptShow(kMsgDialogFailed, kDialogFnCaption, kPromptOk);
        return DisplayAvailable() ? -1 : VTIF10_ERR_NO_DIALOGS;
    }
    CWxSession wx(true);
    if (!wx.Ok()) {
        PromptShow(kMsgDialogFailed, kDialogFnCaption, kPromptOk);
        return VTIF10_ERR_NO_DIALOGS;  // no display
    }
    wxWindow* owner = nullptr;
    if (!ResolveOwner(hParent, VTIF10_DESKTOP_WINDOW, &owner)) {
        PromptShow(kMsgDialogFailed, kDialogFnCaption, kPromptOk);
        return -1;
    }
    CFormTable table;
    PaperFormsSession session;
    const bool useDefault = (pszFormsIni == nullptr || pszFormsIni[0] == '\0');
    PaperSessionOpen(session, table, useDefault ? nullptr : pszFormsIni, nMode);
    CPaperSizeDlg dialog(owner, &session);
    CAutoClose autoClose(&dialog);
    return dialog.ShowModal() == wxID_OK ? 0 : -1;
}

// The message for arguments that cannot be shown, or null when they can.
const char* TagDumpRefusal(void* hParent, const char* pszWorkFile, const PageSet* pPages) {
    if (hParent == nullptr) return kMsgNoDialog;
    // Without pages there is nothing to show; a null set would be read through.
    if (pPages == nullptr || pPages->count < 1 || pPages->items == nullptr) return kMsgNoPages;
    if (pszWorkFile == nullptr || pszWorkFile[0] == '\0' || !DialogPathUsable(pszWorkFile))
        return kMsgNoWorkFile;
    return nullptr;
}

// Whether the work file may take the dump: each page replaces it, so a work file that is one
// of the pages' files (also through a link or another spelling) would turn that TIFF into
// text, and a FIFO or device there would block or swallow it. Links are taken as the
// library's other outputs take them: through a link to a regular file, never a link that
// leads to no file or to a folder. Checked before any page is read.
bool TagDumpWorkFileUsable(const char* pszWorkFile, const PageSet* pPages) {
    std::vector<std::string> inputs;
    for (int32_t i = 0; i < pPages->count; ++i) {
        const PageRecord* page = PageSetAt(pPages, i);
        if (page != nullptr && page->path != nullptr) inputs.emplace_back(page->path);
    }
    return CheckOutputPath(pszWorkFile, inputs, OutputLinks::kToFileOnly) == OutputPathCheck::kUsable;
}

int DlgTagDumpBody(void* hParent, const char* pszWorkFile, const PageSet* pPages) {
    if (const char* refusal = TagDumpRefusal(hParent, pszWorkFile, pPages)) {
        CWxSession shown(false);
        PromptShow(refusal, kDialogFnCaption, kPromptOk);
        return DisplayAvailable() ? 0 : VTIF10_ERR_NO_DIALOGS;
    }
    if (!TagDumpWorkFileUsable(pszWorkFile, pPages)) {
        CWxSession shown(false);
        PromptShow(kMsgNoWorkFile, kDialogFnCaption, kPromptOk);
        // Nothing read or written; told with a message like every refusal of the dump, and so
        // answered like them.
        return DisplayAvailable() ? 0 : VTIF10_ERR_NO_DIALOGS;
    }
    CWxSession wx(true);
    if (!wx.Ok()) {
        PromptShow(kMsgNoDialog, kDialogFnCaption, kPromptOk);
        return VTIF10_ERR_NO_DIALOGS;  // no display
    }
    wxWindow* owner = nullptr;
    if (!ResolveOwner(hParent, VTIF10_DESKTOP_WINDOW, &owner)) {
        PromptShow(kMsgNoDialog, kDialogFnCaption, kPromptOk);
        return 0;
    }
    CTagDumpDlg dialog(owner, pszWorkFile, pPages);
    CAutoClose autoClose(&dialog);
    dialog.ShowModal();
    return 0;
}

}  // namespace

#define VTIF10_DIALOGS_ENTRY extern "C" __attribute__((visibility("default")))

VTIF10_DIALOGS_ENTRY int Veltif10DialogsForm(void* hParent, const char* pszFormsIni, int nMode) {
    try {
        return DlgFormBody(hParent, pszFormsIni, nMode);
    } catch (const std::exception&) {
        return -1;
    }
}

VTIF10_DIALOGS_ENTRY int Veltif10DialogsTagDump(void* hParent, const char* pszWorkFile,
                                                const PageSet* pPages) {
    try {
        return DlgTagDumpBody(hParent, pszWorkFile, pPages);
    } catch (const std::exception&) {
        return 0;
    }
}

// The library calls the entry points through these types.
static_assert(std::is_same_v<decltype(&Veltif10DialogsForm), DialogModuleFormFn>);
static_assert(std::is_same_v<decltype(&Veltif10DialogsTagDump), DialogModuleTagDumpFn>);
