/*
 * Runs a table of command ids through the three prompt lookups, so the whole prompt and its two
 * parts are checked side by side. A row with empty texts stands for a command that has no prompt.
 */
#include "shell/menus/command_prompts.h"

#include "shell/command_ids.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CommandPromptsTest, EachPromptSplitsIntoTheStatusTextAndTheShortName) {
    struct Case {
        int command;
        const char* status;
        const char* shortName;
    };
    const Case cases[] = {
        {ID_EDIT_CUT, "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存", "切り取り"},
        {ID_EDIT_COPY, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存", "ｺﾋﾟｰ"},
        {ID_EDIT_PASTE, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け", "貼り付け"},
        {ID_EDIT_CLEAR, "選択範囲を消去", "消去"},
        {ID_GENERAL_SETTINGS, "一般設定", "一般設定"},
        {ID_PAPER_FORM_SETTINGS, "用紙設定", "用紙設定"},
        {ID_THUMB_SETTINGS, "縮小設定", "縮小設定"},
        {ID_TAG_DUMP, "ﾀｸﾞﾀﾞﾝﾌﾟ", "ﾀｸﾞﾀﾞﾝﾌﾟ"},
        // Commands without a prompt: the status bar keeps its own text.
        {ID_HELP_TOPICS, "", ""},
        {ID_VIEW_FILELIST, "", ""},
        {ID_APP_ABOUT, "", ""},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(CommandStatusPrompt(c.command), c.status);
        EXPECT_EQ(CommandShortName(c.command), c.shortName);
        const char* prompt = CommandPrompt(c.command);
        if (*c.status == '\0') {
            // No prompt means a null pointer here, while the two part lookups give empty text.
            EXPECT_EQ(prompt, nullptr);
        } else {
            ASSERT_NE(prompt, nullptr);
            // The first and the last line feed are the same character when there is one; a second
            // would put strrchr further on.
            EXPECT_EQ(std::strchr(prompt, '\n'), std::strrchr(prompt, '\n'))
                << "one line feed between the parts";
        }
    }
}

}  // namespace
