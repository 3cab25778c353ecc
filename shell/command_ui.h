#pragma once
// What an update handler gives a menu item or tool: the answer of every enable rule, whether
// the rule belongs to the frame's commands or to the edit commands over the files.

struct CommandUi {
    bool enabled = false;
    bool checked = false;
};
