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

// Collects the file's lines as their bytes (a CR at the end cut) until kMaxEntries lines that
// may be entries are held: absolute paths that fit. Of a longer line only its first bytes are
// held, enough to tell it is no path.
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (m_first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        m_first = false;
        // Folders are kept by their absolute paths: any other line (a file of junk, a note
        // typed into it) names no folder, and would come back as an entry at every start. No
        // path holds a zero byte: such a line (zeros a crash left, a damaged block) is no path
        // either, and the lines after it are read on.
        if (line.starts_with('/') && !overflowed && line.find('\0') == std::string::npos) {
            m_lines.push_back(std::move(line));
        }
        return m_lines.size() < kMaxEntries;
    }

    std::string m_line;
    bool m_first = true;
    bool m_overflowed = false;
    std::vector<std::string> m_lines;
};

}  // namespace

namespace {

// A history saved as UTF-16 with its byte-order mark (an editor's "Unicode"): its lines are
// text, and the folders they name have the UTF-8 of it for their bytes. A flaw in it (an odd
// byte at the end, a NUL character, a surrogate without its pair) costs only itself, not the
// lines around it. The first kUtf16MaxBytes are read, more than the entries kept can fill.
constexpr size_t kUtf16MaxBytes = 8u << 20;

void TakeUtf16Lines(std::ifstream& in, CRawHistoryLines& raw) {
    std::string bytes(kUtf16MaxBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    const bool whole = bytes.size() <= kUtf16MaxBytes;
    if (!whole) bytes.resize(kUtf16MaxBytes);
    std::string text;
    Utf16WithBomToUtf8(bytes, text, !whole);
    // The last line of a file read in part may be cut: it is left out.
    if (raw.Take(text) && whole) raw.Finish();
}

}  // namespace

int ReadHistoryLines(const std::string& path, std::vector<std::string>& entries) {
    // Only a regular file: a FIFO would block the read, a folder reads as nothing.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1;
    CRawHistoryLines raw;
    char mark[2] = {};
    const bool utf16 = in.read(mark, 2) &&
                       (std::string_view(mark, 2) == "\xFF\xFE" || std::string_view(mark, 2) == "\xFE\xFF");
    in.clear();
    in.seekg(0);
    if (utf16) {
        TakeUtf16Lines(in, raw);
        if (in.bad()) return -1;
    } else {
        char chunk[16384];
        bool more = true;
        while (more && (in.read(chunk, sizeof chunk) || in.gcount() > 0)) {
            more = raw.Take(std::string_view(chunk, static_cast<size_t>(in.gcount())));
        }
        if (more) {
            if (in.bad()) return -1;
            raw.Finish();
        }
    }
    // Each line keeps its bytes, as the lists keep a name's: a folder named in Shift-JIS or
    // with a stray byte (a Latin-1 name) is shown decoded, and only its own bytes name it.
    for (const std::string& line : raw.Lines()) {
        // No folder path is this long; cutting it would name a different folder.
        if (PathFits(line)) entries.push_back(line);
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
