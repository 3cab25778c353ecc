#pragma once
// The clipboard as the file operations see it: a list of file paths, offered as a cut or as a
// copy. The program's one is the desktop clipboard (shell/files/wx_file_clipboard.h); tests
// give their own.

#include <string>
#include <vector>

// What the clipboard says of the files it offers: a cut (a paste moves them), a copy, or
// nothing (a URI list alone, as some clipboard managers keep it).
enum class FileMark { kNone, kCopy, kCut };

class IFileClipboard {
public:
    virtual ~IFileClipboard() = default;
    // Replaces the clipboard's content with these files, offered as a cut (another program's
    // paste moves them) or as a copy. 0; -1 the clipboard refused them.
    virtual int PutFiles(const std::vector<std::string>& paths, bool cut) = 0;
    // 0 with the files the clipboard offers; 1 when it offers none. *mark (when given) tells
    // what whoever put them there says of them: a cut, to be moved by a paste, or a copy.
    virtual int GetFiles(std::vector<std::string>& paths, FileMark* mark) = 0;
    // True when the clipboard offers files (what enables the paste command).
    virtual bool HasFiles() = 0;
    // Empties the clipboard, whichever program holds it: a paste of a cut lets it go, as file
    // managers do, so that nothing pastes the moved files a second time. Callers look first
    // that it still offers what they mean to empty: another program's offer is its own.
    virtual void Clear() = 0;
};
