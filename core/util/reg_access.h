#pragma once
// File associations: the desktop's MIME database answers with the file name's content type
// and the application registered as its default.

#include <string>

class CRegAccess {
public:
    virtual ~CRegAccess() = default;

    // The file type to ask about, as an extension with its dot (".tif") or a content type
    // ("image/tiff").
    int SetKey(const std::string& key);
    // The command line of the default application for the key's type; when there is none (or
    // no key was set), defaultText, or an empty text when it is null. Always 0.
    int GetString(std::string& out, const char* defaultText) const;

    // The content type of an extension (".tif" -> "image/tiff"); empty when unknown.
    static std::string ContentTypeOf(const std::string& extension);
    // 0 and the command line of the default application for files with the extension; -1 when
    // no application is associated.
    static int FindOpenCommand(const std::string& extension, std::string& command);

private:
    std::string m_key;
};
