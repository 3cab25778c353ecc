#pragma once
// The desktop clipboard as a file clipboard. Files go out as text/uri-list and as GNOME's
// x-special/gnome-copied-files (what the GNOME family of file managers pastes from, its first
// line "cut" or "copy"), a cut also as KDE's application/x-kde-cutselection; either list is
// read back, the URI list first, and either mark tells a cut. The bytes are read and written
// by platform/file_uri.h, so a path comes back exactly as it went out.
//
// A cut put here tells when another program takes the clipboard from it (what this object
// puts there or empties itself is the caller's to settle). That alone does not end the cut:
// the other program may offer the same files (shell/files/cut_watch.h).

#include "shell/files/file_clipboard.h"

#include <functional>
#include <memory>

class CWxFileClipboard : public IFileClipboard {
public:
    CWxFileClipboard() = default;
    // Leaves the clipboard with whoever owns it when the program ends (see the .cpp).
    ~CWxFileClipboard() override;
    CWxFileClipboard(const CWxFileClipboard&) = delete;
    CWxFileClipboard& operator=(const CWxFileClipboard&) = delete;

    using CutGone = std::function<void(const std::vector<std::string>& paths)>;

    int PutFiles(const std::vector<std::string>& paths, bool cut) override;
    int GetFiles(std::vector<std::string>& paths, FileMark* mark) override;
    bool HasFiles() override;
    void Clear() override;

    // Called with a cut's paths once another program took the clipboard from them; from
    // inside the clipboard's own handling, so it should only note or post what to do. Never
    // after this object is gone.
    void SetCutGone(CutGone handler);

    // Whether the X server names a window of this program as the clipboard's owner (asked of
    // it, not of wx, which learns of a change only once it handles the notice).
    static bool ProgramOwnsClipboard();

    struct Watch {
        CutGone gone;
        bool ownChange = false;  // this object is changing the clipboard
    };

private:
    std::shared_ptr<Watch> m_watch = std::make_shared<Watch>();
};
