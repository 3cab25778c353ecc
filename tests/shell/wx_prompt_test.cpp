/*
 * Checks the translation between the prompt flags and wxWidgets in both directions: flags to
 * message box style, wx answer to returned number, and flags to the button that Escape presses.
 * Only static functions are called, so no window opens.
 */
#include "platform/wx/wx_prompt.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

namespace {

TEST(WxPromptTest, FlagsBecomeMessageBoxStyles) {
    struct Case {
        unsigned flags;
        long expected;
        const char* why;
    };
    // kPromptDefault2 depends on the buttons beside it: the second button is No in a yes/no prompt
    // and Cancel in an OK/Cancel one, so it becomes a different wx style.
    const Case cases[] = {
        {kPromptOk, wxOK, "plain message"},
        {kPromptYesNo, wxYES_NO, "question without an icon"},
        {kPromptYesNo | kPromptIconQuestion | kPromptDefault2, wxYES_NO | wxICON_QUESTION | wxNO_DEFAULT,
         "No as the default button"},
        {kPromptOkCancel | kPromptIconExclamation, wxOK | wxCANCEL | wxICON_WARNING, "warning"},
        {kPromptYesNoCancel | kPromptIconStop, wxYES_NO | wxCANCEL | wxICON_ERROR, "stop"},
        {kPromptOkCancel | kPromptDefault2, wxOK | wxCANCEL | wxCANCEL_DEFAULT, "Cancel as the default"},
        {kPromptOk | kPromptIconInformation, wxOK | wxICON_INFORMATION, "information"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CWxPrompt::StyleFor(c.flags), c.expected);
    }
}

TEST(WxPromptTest, AnswersKeepTheWindowsValues) {
    // These are the Windows IDYES, IDNO, IDCANCEL and IDOK numbers, which differ from the wx
    // constants passed in.
    EXPECT_EQ(CWxPrompt::AnswerFor(wxYES), 6);
    EXPECT_EQ(CWxPrompt::AnswerFor(wxNO), 7);
    EXPECT_EQ(CWxPrompt::AnswerFor(wxCANCEL), 2);
    EXPECT_EQ(CWxPrompt::AnswerFor(wxOK), 1);
}

TEST(WxPromptTest, EscapeAndTheCloseButtonPressTheBackingOutButton) {
    // Cancel is taken where there is one, else No, else OK.
    EXPECT_EQ(CWxPrompt::EscapeIdFor(kPromptYesNo | kPromptIconQuestion), wxID_NO);
    EXPECT_EQ(CWxPrompt::EscapeIdFor(kPromptYesNoCancel), wxID_CANCEL);
    EXPECT_EQ(CWxPrompt::EscapeIdFor(kPromptOkCancel | kPromptDefault2), wxID_CANCEL);
    EXPECT_EQ(CWxPrompt::EscapeIdFor(kPromptOk), wxID_OK);
}

}  // namespace
