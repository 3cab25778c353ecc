#include "platform/prompt.h"

#include <gtest/gtest.h>

#include "tests/support/prompt_recorder.h"

namespace {

TEST(PromptDefaultAnswer, FollowsButtonsAndDefaultButton) {
    struct Case {
        unsigned flags;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {kPromptOk | kPromptIconStop, kAnswerOk, "OK only"},
        {kPromptOkCancel, kAnswerOk, "first button"},
        {kPromptOkCancel | kPromptDefault2, kAnswerCancel, "second button of OK/Cancel"},
        {kPromptYesNo | kPromptIconQuestion, kAnswerYes, "Yes first"},
        {kPromptYesNo | kPromptDefault2, kAnswerNo, "No as default"},
        {kPromptYesNoCancel | kPromptDefault2, kAnswerNo, "second of three"},
        {kPromptYesNoCancel | kPromptDefault3, kAnswerCancel, "third of three"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PromptDefaultAnswer(c.flags), c.expected);
    }
    // The values callers compare against are the Windows ones.
    EXPECT_EQ(kAnswerOk, 1);
    EXPECT_EQ(kAnswerCancel, 2);
    EXPECT_EQ(kAnswerYes, 6);
    EXPECT_EQ(kAnswerNo, 7);
}

TEST(PromptRecorder, RecordsAnswersAndRestores) {
    IPrompt* before = &PromptGet();
    {
        CScopedPromptRecorder rec;
        EXPECT_EQ(&PromptGet(), &rec);
        rec.QueueAnswer(kAnswerNo);
        EXPECT_EQ(PromptShow("\xE5\x89\x8A\xE9\x99\xA4?", "Folvio", kPromptYesNo | kPromptIconQuestion),
                  kAnswerNo);
        EXPECT_EQ(PromptShow("again", "", kPromptYesNo), kAnswerYes) << "empty queue: the default button";
        ASSERT_EQ(rec.Calls().size(), 2u);
        EXPECT_EQ(rec.Calls()[0].text, "\xE5\x89\x8A\xE9\x99\xA4?");
        EXPECT_EQ(rec.Calls()[0].caption, "Folvio");
        EXPECT_EQ(rec.Calls()[0].flags, kPromptYesNo | kPromptIconQuestion);
        {
            CScopedPromptRecorder inner;
            PromptShow("inner", "", kPromptOk);
            EXPECT_EQ(inner.Calls().size(), 1u);
        }
        EXPECT_EQ(&PromptGet(), &rec) << "a nested recorder puts the outer one back";
        EXPECT_EQ(rec.Calls().size(), 2u);
    }
    EXPECT_EQ(&PromptGet(), before);
}

TEST(PromptDefault, AnswersTheDefaultButtonWithoutBlocking) {
    IPrompt* old = PromptInstall(nullptr);
    testing::internal::CaptureStderr();
    const int answer = PromptShow("text", "caption", kPromptYesNo | kPromptDefault2);
    const std::string err = testing::internal::GetCapturedStderr();
    PromptInstall(old);
    EXPECT_EQ(answer, kAnswerNo);
    EXPECT_NE(err.find("text"), std::string::npos);
}

}  // namespace
