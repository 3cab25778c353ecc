#pragma once
// The desktop clipboard as a file clipboard. Files go out as text/uri-list and as GNOME's
// x-special/gnome-copied-files (what the GNOME family of file managers pastes from, its first
// line "cut" or "copy"), a cut also as KDE's application/x-kde-cutselection; either list is
// read back, the URI list first. The bytes are read and written by platform/file_uri.h, so
// a path comes back exactly as it went out.

#include "shell/files/file_clipboard.h"

class CWxFileClipboard : public IFileClipboard {
public:
    int PutFiles(const std::vector<std::string>& paths, bool cut) override;
    int GetFiles(std::vector<std::string>& paths) override;
    bool HasFiles() override;
};
