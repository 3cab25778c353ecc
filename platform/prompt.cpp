#include "platform/prompt.h"

#include <atomic>
#include <cstdio>

namespace {

// Without a display there is nobody to answer: the text goes to standard error and the
// default button is taken, as a batch run would want.
class CStderrPrompt : public IPrompt {
public:
    int Show(const std::string& text, const std::string& caption, unsigned flags) override {
        if (caption.empty())
            std::fprintf(stderr, "%s\n", text.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return PromptDefaultAnswer(flags);
    }
};

CStderrPrompt g_stderrPrompt;
std::atomic<IPrompt*> g_prompt{nullptr};

}  // namespace

int PromptDefaultAnswer(unsigned flags) {
    const unsigned which = (flags & kPromptDefaultMask) >> 8;  // 0 first, 1 second, 2 third
    switch (flags & kPromptButtonMask) {
        case kPromptOkCancel:
            return which == 0 ? kAnswerOk : kAnswerCancel;
        case kPromptYesNo:
            return which == 0 ? kAnswerYes : kAnswerNo;
        case kPromptYesNoCancel:
            return which == 0 ? kAnswerYes : which == 1 ? kAnswerNo : kAnswerCancel;
        default:
            return kAnswerOk;
    }
}

IPrompt* PromptInstall(IPrompt* prompt) {
    return g_prompt.exchange(prompt);
}

IPrompt& PromptGet() {
    IPrompt* p = g_prompt.load();
    return p != nullptr ? *p : g_stderrPrompt;
}

int PromptShow(const std::string& text, const std::string& caption, unsigned flags) {
    return PromptGet().Show(text, caption, flags);
}
