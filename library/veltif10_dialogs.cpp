// The exported dialog functions: a wx session around each dialog, the caller's window
// checked before use, and no exception across the C boundary.
#include <cstring>
#include <exception>
#include <string>

#include <wx/dialog.h>

#include "core/forms/form_table.h"
#include "library/dialogs/dialog_texts.h"
#include "library/dialogs/paper_forms_edit.h"
#include "library/dialogs/paper_size_dlg.h"
#include "library/dialogs/wx_session.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "veltif10.h"

namespace {

constexpr const char* kMsgDialogFailed = "ダイアログ作成失敗";

bool OptionalPathUsable(const char* path) {
    return path == nullptr || ::strnlen(path, kPathMax) < kPathMax;
}

int DlgFormBody(void* hParent, const char* pszFormsIni, int nMode) {
    if (!OptionalPathUsable(pszFormsIni)) {
        return VTIF10_ERR_BAD_PATH;
    }
    CWxSession wx;
    wxWindow* owner = nullptr;
    if (!wx.Ok() || !ResolveOwner(hParent, VTIF10_DESKTOP_WINDOW, &owner)) {
        PromptShow(kMsgDialogFailed, kDialogFnCaption, kPromptOk);
        return -1;
    }
    CFormTable table;
    const bool useDefault = (pszFormsIni == nullptr || pszFormsIni[0] == '\0');
    table.LoadForms(useDefault ? nullptr : pszFormsIni);
    PaperFormsSession session;
    session.table = &table;
    session.mode = nMode;
    session.formsPath = table.FormsPath();
    PaperSessionCopyForms(session);
    CPaperSizeDlg dialog(owner, &session);
    CAutoClose autoClose(&dialog);
    return dialog.ShowModal() == wxID_OK ? 0 : -1;
}

}  // namespace

extern "C" {

VTIF10_API int vTif10DlgForm(void* hParent, const char* pszFormsIni, int nMode) {
    try {
        return DlgFormBody(hParent, pszFormsIni, nMode);
    } catch (const std::exception&) {
        return -1;
    }
}

}  // extern "C"
