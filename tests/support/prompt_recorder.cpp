/*
 * Logs prompts and answers them from the queue, oldest answer first.
 */
#include "tests/support/prompt_recorder.h"

int CPromptRecorder::Show(const std::string& text, const std::string& caption, unsigned flags) {
    // Logged before an answer is chosen, so prompts without a queued answer appear too.
    m_calls.push_back({text, caption, flags});
    if (m_answers.empty()) return PromptDefaultAnswer(flags);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::vector<std::string> CPromptRecorder::Texts() const {
    std::vector<std::string> texts;
    for (const PromptCall& call : m_calls) texts.push_back(call.text);
    return texts;
}
