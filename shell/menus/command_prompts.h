#pragma once
// The prompt of each command that has one: the help text its menu items and tool carry, and
// the short name its tool tip gives. One table, so that the menu bar, the pop-ups and the
// toolbar all say the same.

#include <string>

// The command's prompt as written, "<status-bar text>\n<short name>"; null when it has none.
const char* CommandPrompt(int command);
// The part for the status bar (before the line feed); empty when the command has no prompt.
std::string CommandStatusPrompt(int command);
// The short name (after the line feed); empty when the command has no prompt.
std::string CommandShortName(int command);
