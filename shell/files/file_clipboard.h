#pragma once
// The clipboard as the file operations see it: a list of file paths, offered as a cut or as a
// copy. The program's one is the desktop clipboard (shell/files/wx_file_clipboard.h); tests
// give their own.

#include <string>
#include <vector>

class IFileClipboard {
public:
    virtual ~IFileClipboard() = default;
    // Replaces the clipboard's content with these files, offered as a cut (another program's
    // paste moves them) or as a copy. 0; -1 the clipboard refused them.
    virtual int PutFiles(const std::vector<std::string>& paths, bool cut) = 0;
    // 0 with the files the clipboard offers; 1 when it offers none. *cut (when given) tells
    // whether whoever put them there offers them as a cut, to be moved by a paste.
    virtual int GetFiles(std::vector<std::string>& paths, bool* cut) = 0;
    // True when the clipboard offers files (what enables the paste command).
    virtual bool HasFiles() = 0;
    // Empties the clipboard, whichever program holds it: a paste of a cut lets it go, as file
    // managers do, so that nothing pastes the moved files a second time.
    virtual void Clear() = 0;
};
