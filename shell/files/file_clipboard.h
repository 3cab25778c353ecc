#pragma once
// The clipboard as the file operations see it: a list of file paths. The program's one is the
// desktop clipboard (shell/files/wx_file_clipboard.h); tests give their own.

#include <string>
#include <vector>

class IFileClipboard {
public:
    virtual ~IFileClipboard() = default;
    // Replaces the clipboard's content with these files, offered as a cut (another program's
    // paste moves them) or as a copy. 0; -1 the clipboard refused them.
    virtual int PutFiles(const std::vector<std::string>& paths, bool cut) = 0;
    // 0 with the files the clipboard offers; 1 when it offers none.
    virtual int GetFiles(std::vector<std::string>& paths) = 0;
    // True when the clipboard offers files (what enables the paste command).
    virtual bool HasFiles() = 0;
    // Empties the clipboard when it holds what this program put there.
    virtual void Clear() = 0;
};
