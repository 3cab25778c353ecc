// One interface for every message box. Core defaults to standard error; the program
// installs its wx prompt; tests install a recorder (tests/support/prompt_recorder.h).
#pragma once

#include <string>

// Flags keep the Windows message-box values: buttons | icon | default button.
enum : unsigned {
    kPromptOk = 0x0,
    kPromptOkCancel = 0x1,
    kPromptYesNoCancel = 0x3,
    kPromptYesNo = 0x4,
    kPromptButtonMask = 0xF,
    kPromptIconStop = 0x10,
    kPromptIconQuestion = 0x20,
    kPromptIconExclamation = 0x30,
    kPromptIconInformation = 0x40,
    kPromptIconMask = 0xF0,
    kPromptDefault1 = 0x000,
    kPromptDefault2 = 0x100,
    kPromptDefault3 = 0x200,
    kPromptDefaultMask = 0xF00,
};

// Answers keep the Windows values.
enum : int {
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

class IPrompt {
public:
    virtual ~IPrompt() = default;
    // Shows text with caption (empty: the program's name) and returns the answer.
    virtual int Show(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

// The answer of the default button of flags (Ok, Yes, No, Cancel as the buttons and the
// default-button bits say).
int PromptDefaultAnswer(unsigned flags);

// Installs a prompt for the whole process (nullptr: back to standard error); returns
// the one installed before. The caller keeps the object alive while installed.
IPrompt* PromptInstall(IPrompt* prompt);
IPrompt& PromptGet();
// PromptGet().Show(...)
int PromptShow(const std::string& text, const std::string& caption, unsigned flags);
