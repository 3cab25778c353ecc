#pragma once
// The address bar shows text, where a folder's name is bytes: one from a Windows archive is
// often Shift-JIS. The bar shows such a folder decoded as the lists show its name, and this
// leads a text typed or chosen again back to the folder's own bytes. No window code.

#include <map>
#include <string>

class CAddressNames {
public:
    // The text the bar shows for a folder path: the path itself when it is UTF-8, else as
    // DisplayName decodes it (CP932 first). The path of a decoded text is remembered for the
    // rest of the session.
    std::string Shown(const std::string& path);

    // The folder path a text of the bar stands for, in this order: the text itself when it
    // names a folder; the path this session showed by that text; the text written in CP932
    // when that names a folder (an entry of an earlier session's history, which keeps only
    // the text). Else the text as it is, which the caller then finds missing.
    std::string PathOf(const std::string& text) const;

    // The bytes a text of the bar is kept by in the history: the folder path this session
    // showed by that text (a history line read this session included), else the text itself.
    // Asks no file system: a history entry whose folder is away for now keeps its bytes.
    std::string BytesOf(const std::string& text) const;

private:
    std::map<std::string, std::string> m_paths;  // shown text to the folder's own bytes
};
