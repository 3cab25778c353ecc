// A prompt for tests: records every call and answers from a queue (the default button
// when the queue is empty), so no test ever blocks on a message box.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/prompt.h"

struct PromptCall {
    std::string text;
    std::string caption;
    unsigned flags;
};

class CPromptRecorder : public IPrompt {
public:
    int Show(const std::string& text, const std::string& caption, unsigned flags) override;

    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    const std::vector<PromptCall>& Calls() const { return m_calls; }
    // The texts shown, in order.
    std::vector<std::string> Texts() const;
    void Clear() {
        m_calls.clear();
        m_answers.clear();
    }

private:
    std::vector<PromptCall> m_calls;
    std::deque<int> m_answers;
};

// Installs a recorder for its lifetime and puts the previous prompt back afterwards.
class CScopedPromptRecorder : public CPromptRecorder {
public:
    CScopedPromptRecorder() : m_previous(PromptInstall(this)) {}
    ~CScopedPromptRecorder() override { PromptInstall(m_previous); }
    CScopedPromptRecorder(const CScopedPromptRecorder&) = delete;
    CScopedPromptRecorder& operator=(const CScopedPromptRecorder&) = delete;

private:
    IPrompt* m_previous;
};
