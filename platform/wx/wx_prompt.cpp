#include "platform/wx/wx_prompt.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/window.h>

namespace {
constexpr const char* kProgramName = "Folvio";
}

long CWxPrompt::StyleFor(unsigned flags) {
    long style = 0;
    switch (flags & kPromptButtonMask) {
        case kPromptOkCancel:
            style |= wxOK | wxCANCEL;
            break;
        case kPromptYesNoCancel:
            style |= wxYES_NO | wxCANCEL;
            break;
        case kPromptYesNo:
            style |= wxYES_NO;
            break;
        default:
            style |= wxOK;
            break;
    }
    switch (flags & kPromptIconMask) {
        case kPromptIconStop:
            style |= wxICON_ERROR;
            break;
        case kPromptIconQuestion:
            style |= wxICON_QUESTION;
            break;
        case kPromptIconExclamation:
            style |= wxICON_WARNING;
            break;
        case kPromptIconInformation:
            style |= wxICON_INFORMATION;
            break;
        default:
            break;
    }
    if ((flags & kPromptDefaultMask) == kPromptDefault2) {
        style |= (style & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
    }
    return style;
}

int CWxPrompt::AnswerFor(int wxResult) {
    switch (wxResult) {
        case wxYES:
            return kAnswerYes;
        case wxNO:
            return kAnswerNo;
        case wxCANCEL:
            return kAnswerCancel;
        default:
            return kAnswerOk;
    }
}

int CWxPrompt::EscapeIdFor(unsigned flags) {
    switch (PromptDismissedAnswer(flags)) {
        case kAnswerCancel:
            return wxID_CANCEL;
        case kAnswerNo:
            return wxID_NO;
        default:
            return wxID_OK;
    }
}

int CWxPrompt::Show(const std::string& text, const std::string& caption, unsigned flags) {
    wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    const wxString title = wxString::FromUTF8(caption.empty() ? kProgramName : caption.c_str());
    // Names come decoded (PromptFormat); a stray byte never empties the text, and a long line
    // is broken or shortened, never a box wider than the screen.
    const wxString message = wxString::FromUTF8(PromptBoxText(text));
    // wx's own box, not GTK's: its modal loop is a wx one, which the program's end finds and
    // cancels, and inside which a close waits instead of destroying the window under it.
    wxGenericMessageDialog box(parent, message, title, StyleFor(flags) | wxCENTRE);
    // Without a Cancel button wx would send Escape and the close button to the affirmative
    // one, Yes: a person backing out of "delete this?" would delete it.
    box.SetEscapeId(EscapeIdFor(flags));
    switch (box.ShowModal()) {
        case wxID_YES:
            return AnswerFor(wxYES);
        case wxID_NO:
            return AnswerFor(wxNO);
        case wxID_CANCEL:
            return AnswerFor(wxCANCEL);
        default:
            return AnswerFor(wxOK);
    }
}
