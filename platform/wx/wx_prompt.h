#pragma once
// The program's message boxes: the prompt interface (platform/prompt.h) shown with wx. The
// program installs one at start; tests install a recorder instead and never see a box.

#include "platform/prompt.h"

class CWxPrompt : public IPrompt {
public:
    int Show(const std::string& text, const std::string& caption, unsigned flags) override;

    // wx style bits for prompt flags (buttons, icon, default button).
    static long StyleFor(unsigned flags);
    // The prompt answer (kAnswerOk, ...) for a wxMessageBox result.
    static int AnswerFor(int wxResult);
    // The button id that Escape and the close button of the box press for prompt flags.
    static int EscapeIdFor(unsigned flags);
};
