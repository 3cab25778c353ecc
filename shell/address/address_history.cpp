#include "shell/address/address_history.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr size_t kMaxEntries = static_cast<size_t>(kAddressHistoryMaxEntries);

// Collects the file's lines as undecoded bytes (CR and what follows a zero byte cut) until
// kMaxEntries lines that may be entries are held: absolute paths that fit. Of a longer line
// only its first bytes are held, enough to tell it is no path: decoding never makes a line
// shorter.
class CRawHistoryLines {
public:
    // False when no more lines are wanted.
    bool Take(std::string_view bytes) {
        while (!bytes.empty()) {
            const size_t end = bytes.find('\n');
            const std::string_view part = bytes.substr(0, end);
            m_overflowed = m_overflowed || m_line.size() + part.size() > kHeldBytes;
            if (m_line.size() < kHeldBytes) m_line.append(part.substr(0, kHeldBytes - m_line.size()));
            if (end == std::string_view::npos) return true;
            bytes.remove_prefix(end + 1);
            if (!EndLine()) return false;
        }
        return true;
    }
    // The last line, when the file does not end with one.
    void Finish() {
        if (!m_line.empty()) EndLine();
    }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    // A path, a CR and one byte more: a line that long is too long.
    static constexpr size_t kHeldBytes = kPathMax + 1;

    bool EndLine() {
        std::string line;
        line.swap(m_line);
        bool overflowed = m_overflowed;
        m_overflowed = false;
        const size_t zero = line.find('\0');
        // A zero byte ends the history, as it ends a C string.
        if (zero == 0) return false;
        if (zero != std::string::npos) {
            line.resize(zero);
            overflowed = false;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (m_first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        m_first = false;
        // Folders are kept by their absolute paths: any other line (a file of junk, a note
        // typed into it) names no folder, and would come back as an entry at every start.
        if (line.starts_with('/') && !overflowed) m_lines.push_back(std::move(line));
        return m_lines.size() < kMaxEntries;
    }

    std::string m_line;
    bool m_first = true;
    bool m_overflowed = false;
    std::vector<std::string> m_lines;
};

}  // namespace

int ReadHistoryLines(const std::string& path, std::vector<std::string>& entries) {
    // Only a regular file: a FIFO would block the read, a folder reads as nothing.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1;
    CRawHistoryLines raw;
    char chunk[16384];
    bool more = true;
    while (more && (in.read(chunk, sizeof chunk) || in.gcount() > 0)) {
        more = raw.Take(std::string_view(chunk, static_cast<size_t>(in.gcount())));
    }
    if (more) {
        if (in.bad()) return -1;
        raw.Finish();
    }
    // The lines kept are decoded together when they are UTF-8 or Shift-JIS as a whole; else
    // each on its own, as the lists read a name, so that one stray byte does not turn every
    // UTF-8 path into Shift-JIS.
    std::string kept;
    for (const std::string& line : raw.Lines()) {
        kept.append(line);
        kept.push_back('\n');
    }
    const bool whole = IsTextFileBytes(kept);
    const std::string text = whole ? TextFromFileBytes(kept) : kept;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string_view bytes(text.data() + pos, end - pos);
        pos = end + 1;
        const std::string line = whole ? std::string(bytes) : DisplayName(bytes);
        // No folder path is this long; cutting it would name a different folder.
        if (line.empty() || !PathFits(line)) continue;
        entries.push_back(line);
    }
    return 0;
}

int WriteHistoryLines(const std::string& path, std::string_view editText,
                      const std::vector<std::string>& entries) {
    std::string bytes;
    size_t lines = 0;
    if (!editText.empty()) {
        bytes.append(editText);
        bytes.append("\r\n");
        ++lines;
    }
    for (const std::string& e : entries) {
        if (lines >= kMaxEntries) break;
        if (e.empty() || e == editText) continue;
        bytes.append(e);
        bytes.append("\r\n");
        ++lines;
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
    if (m_entries.size() > kMaxEntries) m_entries.resize(kMaxEntries);
}

int CAddressHistory::Remove(std::string_view folder) {
    const int at = FindHistoryEntry(m_entries, folder, 1);
    if (at < 0) return -1;
    m_entries.erase(m_entries.begin() + at);
    return 0;
}
