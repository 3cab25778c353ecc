#include "shell/address/address_history.h"

#include <string>

#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/text.h"

int ReadHistoryLines(const std::string& path, std::vector<std::string>& entries) {
    std::string text;
    if (!ReadTextFile(path, text)) return -1;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        // A zero byte ends the history, as it ends a C string.
        if (!line.empty() && line.front() == '\0') break;
        line = line.substr(0, line.find('\0'));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // No folder path is this long; cutting it would name a different folder.
        if (!PathFits(line)) continue;
        entries.emplace_back(line);
    }
    return 0;
}

int WriteHistoryLines(const std::string& path, std::string_view editText,
                      const std::vector<std::string>& entries) {
    std::string bytes;
    if (!editText.empty()) {
        bytes.append(editText);
        bytes.append("\r\n");
    }
    for (const std::string& e : entries) {
        if (e.empty() || e == editText) continue;
        bytes.append(e);
        bytes.append("\r\n");
    }
    return ReplaceFileWhole(path, bytes) ? 0 : -1;
}

int FindHistoryEntry(const std::vector<std::string>& entries, std::string_view text, int exact) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool equal = exact != 0 ? entries[i] == text : EqualIgnoringAsciiCase(entries[i], text);
        if (equal) return static_cast<int>(i);
    }
    return -1;
}

int CAddressHistory::Load(const std::string& path) {
    m_entries.clear();
    return ReadHistoryLines(path, m_entries);
}

int CAddressHistory::Save(const std::string& path) const {
    return WriteHistoryLines(path, m_entries.empty() ? std::string_view() : m_entries.front(), m_entries);
}

void CAddressHistory::MoveToFront(std::string_view folder) {
    if (folder.empty()) return;
    const int at = FindHistoryEntry(m_entries, folder, 1);
    if (at >= 0) m_entries.erase(m_entries.begin() + at);
    m_entries.insert(m_entries.begin(), std::string(folder));
}

int CAddressHistory::Remove(std::string_view folder) {
    const int at = FindHistoryEntry(m_entries, folder, 1);
    if (at < 0) return -1;
    m_entries.erase(m_entries.begin() + at);
    return 0;
}
