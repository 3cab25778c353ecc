/*
 * Finds a command's prompt by walking one table, and cuts it at its first line feed into a
 * status-bar text and a short name. Both cutting functions start from CommandPrompt, so a command
 * without a row gives an empty string in each.
 */
#include "shell/menus/command_prompts.h"

#include "shell/command_ids.h"

#include <cstring>

namespace {

struct CommandPromptRow {
    int command;
    const char* prompt;
};

// The commands that come with a prompt; every other command has none (help topics either).
constexpr CommandPromptRow kCommandPrompts[] = {
    {ID_EDIT_CUT, "選択範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\n切り取り"},
    {ID_EDIT_COPY, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟｰ"},
    {ID_EDIT_PASTE, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容を貼り付け\n貼り付け"},
    {ID_EDIT_CLEAR, "選択範囲を消去\n消去"},
    {ID_GENERAL_SETTINGS, "一般設定\n一般設定"},
    {ID_PAPER_FORM_SETTINGS, "用紙設定\n用紙設定"},
    {ID_THUMB_SETTINGS, "縮小設定\n縮小設定"},
    {ID_TAG_DUMP, "ﾀｸﾞﾀﾞﾝﾌﾟ\nﾀｸﾞﾀﾞﾝﾌﾟ"},
};

}  // namespace

const char* CommandPrompt(int command) {
    for (const CommandPromptRow& row : kCommandPrompts) {
        if (row.command == command) {
            return row.prompt;
        }
    }
    return nullptr;
}

std::string CommandStatusPrompt(int command) {
    const char* prompt = CommandPrompt(command);
    if (prompt == nullptr) {
        return std::string();
    }
    const char* end = std::strchr(prompt, '\n');
    // Only the part before the line feed is copied: ID_EDIT_CLEAR gives "選択範囲を消去" here and "消去" as
    // its short name. A prompt without a line feed is taken whole.
    return end != nullptr ? std::string(prompt, end) : std::string(prompt);
}

std::string CommandShortName(int command) {
    const char* prompt = CommandPrompt(command);
    const char* cut = prompt != nullptr ? std::strchr(prompt, '\n') : nullptr;
    return cut != nullptr ? std::string(cut + 1) : std::string();
}
