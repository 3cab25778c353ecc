#include "platform/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

struct IniKey {
    std::string name;
    std::string value;  // trimmed, quotes kept
    std::size_t line;
    bool equals;  // the line holds '=' (a line without one is a key with an empty value)
};

struct IniSection {
    std::string name;
    std::size_t header;  // line of "[name]"
    std::size_t end;     // one past its last line (the next header or the end)
    std::vector<IniKey> keys;
};

struct IniDoc {
    std::vector<std::string> lines;  // what a write puts in the file, each line ended by LF
    std::vector<IniSection> sections;
    // The lines are the file's own bytes (CR of a CR LF included), which are neither UTF-8 nor
    // CP932 as a whole: each line that is not UTF-8 is read as the lists read a name, and
    // written back as it was.
    bool rawLines = false;
};

struct CacheEntry {
    std::string raw;
    std::shared_ptr<const IniDoc> doc;
    int batches = 0;          // open CIniBatch scopes: writes wait for the last one to end
    bool dirty = false;       // raw holds changes not yet written
    bool unreadable = false;  // the file exists but could not be read: never rewritten
    bool held = false;        // the file refused changes: they live here for the rest of the run
    bool prefixOnly = false;  // raw holds only the first kMaxIniBytes of a larger file
    bool callers = false;     // an open batch writes a caller's file (IniOwner::kCallers)
    // What stat said of the file before raw was read from it, and whether that was long enough
    // after its last change that a later change must show in it (timestamps move in ticks of
    // the clock: a change within the same tick as the one read could leave them as they were).
    struct stat stamp {};
    bool settled = false;
};

std::mutex g_mutex;
std::map<std::string, CacheEntry> g_cache;
constexpr std::size_t kCacheFiles = 16;
// The largest file read: settings with every list's columns stay under 100 KB, so a file
// this large is not one of ours. The parse keeps a record per line, some 100 bytes for a
// two-byte line, so the limit also bounds memory (a file of newlines alone stays < 64 MB).
constexpr off_t kMaxIniBytes = 1024 * 1024;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view StripOneQuotePair(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// The text that reads see of a line.
std::string_view LineText(const IniDoc& doc, std::size_t i, std::string& scratch) {
    const std::string& line = doc.lines[i];
    if (!doc.rawLines || Utf8IsValid(line)) return line;
    scratch = DisplayName(line);
    return scratch;
}

void Index(IniDoc& doc) {
    doc.sections.clear();
    std::string scratch;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const std::string_view t = Trim(LineText(doc, i, scratch));
        if (t.empty() || t.front() == ';') continue;
        if (t.front() == '[') {
            if (!doc.sections.empty()) doc.sections.back().end = i;
            std::string_view name = t.substr(1);
            const std::size_t close = name.find(']');
            if (close != std::string_view::npos) name = name.substr(0, close);
            doc.sections.push_back({std::string(Trim(name)), i, doc.lines.size(), {}});
            continue;
        }
        if (doc.sections.empty()) continue;  // lines before the first section belong to none
        const std::size_t eq = t.find('=');
        const std::string_view name = Trim(t.substr(0, eq));
        if (name.empty()) continue;
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : Trim(t.substr(eq + 1));
        doc.sections.back().keys.push_back(
            {std::string(name), std::string(value), i, eq != std::string_view::npos});
    }
}

// The document of a text split into lines (LF or CR LF); rawLines as IniDoc has it.
std::shared_ptr<const IniDoc> Parse(std::string_view text, bool rawLines) {
    auto doc = std::make_shared<IniDoc>();
    doc->rawLines = rawLines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        std::string line(text.substr(start, nl - start));
        if (!rawLines && !line.empty() && line.back() == '\r') line.pop_back();
        doc->lines.push_back(std::move(line));
        start = nl + 1;
    }
    Index(*doc);
    return doc;
}

enum class ReadResult { kRead, kMissing, kUnreadable, kTooLarge };

// A missing file (or folder) reads as an empty one that a write may create. A file that
// is there but cannot be read - no permission, a folder - must never be taken for an empty
// one: a write would replace it with just the new key. Of a file larger than any INI file of
// ours only the first kMaxIniBytes are read (kTooLarge), enough to tell settings from junk.
// Whether the bytes are text is the caller's question.
ReadResult ReadBytes(const std::string& path, std::string& out) {
    out.clear();
    // O_NONBLOCK: a FIFO put in the file's place must not hang the program on open.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::kMissing : ReadResult::kUnreadable;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ReadResult::kUnreadable;
    }
    out.resize(static_cast<std::size_t>(std::min<off_t>(st.st_size, kMaxIniBytes + 1)));
    std::size_t got = 0;
    for (;;) {
        // One byte beyond the stat size shows a file that grew while it was read.
        if (got == out.size()) {
            if (out.size() > static_cast<std::size_t>(kMaxIniBytes)) break;
            out.resize(std::min<std::size_t>(out.size() + 4096, kMaxIniBytes + 1));
        }
        const ssize_t n = read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            out.clear();
            return ReadResult::kUnreadable;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    out.resize(got);
    if (got > static_cast<std::size_t>(kMaxIniBytes)) {
        out.resize(static_cast<std::size_t>(kMaxIniBytes));
        return ReadResult::kTooLarge;
    }
    return ReadResult::kRead;
}

// Whether the bytes hold a section header: a line "[name]" whose bytes are text on their own.
// Junk (an image, random bytes) almost never holds one; a settings file holds one in its first
// lines. Only lines that look like a header are checked for text.
bool HoldsSection(std::string_view raw) {
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t nl = raw.find('\n', start);
        if (nl == std::string_view::npos) nl = raw.size();
        const std::string_view line = raw.substr(start, nl - start);
        start = nl + 1;
        const std::string_view t = Trim(line);
        if (t.size() >= 3 && t.front() == '[' && t.back() == ']' &&
            !Trim(t.substr(1, t.size() - 2)).empty() && IsTextFileBytes(line)) {
            return true;
        }
    }
    return false;
}

// The document of a file's bytes. Settings are text in UTF-8 or CP932. A file with sections
// keeps them all, whatever else it holds: a stray byte (a Latin-1 path, a hand edit) costs
// nothing, and its lines are written back as they are. A file without a section that holds no
// text (an image, random bytes) or NUL bytes (zeros left by a crash) holds no setting
// of ours: it reads as an empty file, so that the next write replaces it whole and one bad
// file does not cost every later setting. The text check is one pass that stops at the first
// byte no encoding takes.
std::shared_ptr<const IniDoc> ParseSettings(std::string_view raw) {
    if (IsTextFileBytes(raw)) {
        auto doc = Parse(TextFromFileBytes(raw), false);
        if (doc->sections.empty() && raw.find('\0') != std::string_view::npos)
            return std::make_shared<IniDoc>();
        return doc;
    }
    if (!HoldsSection(raw)) return std::make_shared<IniDoc>();
    if (raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
    return Parse(raw, true);
}

bool SameStamp(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Whether the file's last change lies at least two seconds back: any change after the read
// then gives it a later time than the one remembered, on every file system's clock.
bool Settled(const struct stat& st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto latest = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
    return now.tv_sec - latest >= 2;
}

// The settings bytes of a file's bytes: a file saved as UTF-16 with its byte-order mark (what
// editors call "Unicode") is its text in UTF-8, which is what a write puts back; any other file
// is its own bytes. A flaw in the UTF-16 (an odd byte at the end, a NUL character, a surrogate
// without its pair) costs only itself where the text holds sections: they are the person's,
// and defaults in their place would lose them all. Without a section such bytes are judged as
// they are, as junk is. prefixOnly as ParseRead has it.
std::string_view SettingsBytes(std::string_view raw, bool prefixOnly, std::string& decoded) {
    bool flawed = false;
    if (!Utf16WithBomToUtf8(raw, decoded, prefixOnly, &flawed)) return raw;
    return !flawed || HoldsSection(decoded) ? std::string_view(decoded) : raw;
}

// The document of bytes that ReadBytes gave. A file too large to be settings of ours reads as
// empty; keepOut is set when it holds sections all the same, which a write must not cost.
std::shared_ptr<const IniDoc> ParseRead(std::string_view raw, bool prefixOnly, bool& keepOut) {
    std::string decoded;
    const std::string_view bytes = SettingsBytes(raw, prefixOnly, decoded);
    keepOut = prefixOnly && HoldsSection(bytes);
    return prefixOnly ? std::make_shared<IniDoc>() : ParseSettings(bytes);
}

// Whether a caller's file may be written: it is missing, holds nothing but blanks and line
// ends, or holds a section. Anything else (a picture, a text of the caller's) is no settings
// file, whatever a read makes of it. Caller holds g_mutex.
bool CallersFileTakesSettings(const std::string& path) {
    std::string raw;
    const ReadResult r = ReadBytes(path, raw);
    if (r == ReadResult::kMissing) return true;
    if (r == ReadResult::kUnreadable) return false;
    std::string decoded;
    std::string_view bytes = SettingsBytes(raw, r == ReadResult::kTooLarge, decoded);
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos || HoldsSection(bytes);
}

// The file as it is now; a missing file, and one that holds no settings, is an empty one.
// readable is false when the file exists but could not be read, or is too large and holds
// sections (writers must then leave it alone). Caller holds g_mutex.
// The parse is reused while the bytes stay the same.
std::shared_ptr<const IniDoc> Load(const std::string& path, bool& readable) {
    readable = true;
    if (auto it = g_cache.find(path); it != g_cache.end() && (it->second.batches > 0 || it->second.held)) {
        readable = !it->second.unreadable;
        return it->second.doc;  // inside a batch, or after a refused write, the file is behind
    }
    // A file that stat shows unchanged since a read well after its last change is not read
    // again: a load asks for hundreds of keys, and a file may be up to a megabyte.
    struct stat now {};
    const bool statted = stat(path.c_str(), &now) == 0;
    if (auto it = g_cache.find(path);
        it != g_cache.end() && statted && it->second.settled && SameStamp(it->second.stamp, now)) {
        readable = !it->second.unreadable;
        return it->second.doc;
    }
    std::string raw;
    const ReadResult r = ReadBytes(path, raw);
    if (r == ReadResult::kMissing || r == ReadResult::kUnreadable) {
        g_cache.erase(path);
        readable = r == ReadResult::kMissing;
        return std::make_shared<IniDoc>();
    }
    const bool prefixOnly = r == ReadResult::kTooLarge;
    const auto remember = [&](CacheEntry& entry) {
        entry.stamp = now;
        entry.settled = statted && Settled(now);
    };
    // Unchanged bytes reuse their parse, a file that holds no text its verdict: the bytes are
    // judged and parsed once.
    auto it = g_cache.find(path);
    if (it != g_cache.end() && it->second.prefixOnly == prefixOnly && it->second.raw == raw) {
        remember(it->second);
        readable = !it->second.unreadable;
        return it->second.doc;
    }
    bool keepOut = false;
    auto doc = ParseRead(raw, prefixOnly, keepOut);
    if (it == g_cache.end() && g_cache.size() >= kCacheFiles) {
        for (auto old = g_cache.begin(); old != g_cache.end(); ++old) {
            if (old->second.batches == 0 && !old->second.held) {
                g_cache.erase(old);
                break;
            }
        }
    }
    CacheEntry& entry = g_cache[path];
    entry.raw = std::move(raw);
    entry.prefixOnly = prefixOnly;
    entry.unreadable = keepOut;
    entry.doc = doc;
    remember(entry);
    readable = !keepOut;
    return doc;
}

std::shared_ptr<const IniDoc> Load(const std::string& path) {
    bool readable = true;
    return Load(path, readable);
}

const IniSection* FindSection(const IniDoc& doc, std::string_view name) {
    name = Trim(name);
    for (const auto& s : doc.sections) {
        if (EqualIgnoringAsciiCase(s.name, name)) return &s;
    }
    return nullptr;
}

const IniKey* FindKey(const IniSection& s, std::string_view name) {
    name = Trim(name);
    for (const auto& k : s.keys) {
        if (EqualIgnoringAsciiCase(k.name, name)) return &k;
    }
    return nullptr;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Writes the lines with LF, a line kept as it was read (a stray byte, a CR) byte for byte, and
// refreshes the cache; readable is Load's answer.
// Changes that the file refuses (it is unreadable, read-only, or the write failed) stay in the cache for the
// rest of the run, so that reads still see them, and a later write that succeeds writes them all; false then.
// Caller holds g_mutex.
bool Store(const std::string& path, IniDoc doc, bool readable) {
    std::string raw;
    for (const auto& line : doc.lines) {
        raw += line;
        raw += '\n';
    }
    CacheEntry& entry = g_cache[path];
    bool ok = false;
    if (entry.batches > 0) {
        // The batch writes once at its end; a folder that cannot take the file fails now.
        std::string folder = PathParent(ReplaceTargetOf(path));
        if (folder.empty()) folder = ".";
        ok = !entry.unreadable && access(folder.c_str(), W_OK) == 0;
        entry.dirty = true;
    } else {
        entry.unreadable = !readable;
        ok = readable && ReplaceFileWhole(path, raw);
        entry.held = !ok;
    }
    Index(doc);
    entry.raw = std::move(raw);
    entry.prefixOnly = false;
    entry.doc = std::make_shared<IniDoc>(std::move(doc));
    entry.settled = false;  // the next read looks at the file again
    return ok;
}

// One past the last non-blank line of a section (where a new key goes).
std::size_t AppendPoint(const IniDoc& doc, const IniSection& s) {
    std::size_t at = s.end;
    while (at > s.header + 1 && Trim(doc.lines[at - 1]).empty()) --at;
    return at;
}

bool ValidSectionName(std::string_view section) {
    return !Trim(section).empty() && !HasLineBreak(section) && section.find(']') == std::string_view::npos;
}

bool ValidKeyName(std::string_view key) {
    const std::string_view t = Trim(key);
    return !t.empty() && t.front() != ';' && t.front() != '[' && !HasLineBreak(key) &&
           key.find('=') == std::string_view::npos;
}

// A reader's view of a file: its document as it is now, under the INI lock while in scope.
class IniView {
public:
    explicit IniView(const std::string& path) : m_doc(Load(path)) {}
    const IniDoc& Doc() const { return *m_doc; }
    const IniSection* Section(std::string_view name) const { return FindSection(*m_doc, name); }

private:
    std::lock_guard<std::mutex> m_lock{g_mutex};  // taken before the load
    std::shared_ptr<const IniDoc> m_doc;
};

// A writer's copy of a file's document, under the INI lock while in scope; Save stores it.
class IniEdit {
public:
    explicit IniEdit(const std::string& path) : m_path(path), m_doc(*Load(path, m_readable)) {}
    IniDoc& Doc() { return m_doc; }
    const IniSection* Section(std::string_view name) const { return FindSection(m_doc, name); }
    // False when the file exists but cannot be read: it is never rewritten.
    bool Readable() const { return m_readable; }
    bool Save() { return Store(m_path, std::move(m_doc), m_readable); }

private:
    std::lock_guard<std::mutex> m_lock{g_mutex};  // taken before the load
    const std::string& m_path;
    bool m_readable = true;
    IniDoc m_doc;
};

// A number key's value: an empty or missing value gives the default, any other its leading
// number (0 when it has none).
int IntOrDefault(const std::string& value, int def) {
    return value.empty() ? def : ParseIntPrefix(value);
}

}  // namespace

std::string IniGetString(std::string_view section, std::string_view key, std::string_view def,
                         const std::string& path) {
    const IniView view(path);
    const IniSection* s = view.Section(section);
    const IniKey* k = s == nullptr ? nullptr : FindKey(*s, key);
    if (k == nullptr) return std::string(def);
    return std::string(StripOneQuotePair(k->value));
}

int IniGetInt(std::string_view section, std::string_view key, int def, const std::string& path) {
    return IntOrDefault(IniGetString(section, key, "", path), def);
}

bool IniWriteString(std::string_view section, std::string_view key, std::string_view value,
                    const std::string& path) {
    if (!ValidSectionName(section) || !ValidKeyName(key) || HasLineBreak(value)) return false;
    IniEdit edit(path);
    IniDoc& doc = edit.Doc();
    const std::string line = std::string(Trim(key)) + "=" + std::string(value);
    const IniSection* s = edit.Section(section);
    if (s == nullptr) {
        doc.lines.push_back("[" + std::string(Trim(section)) + "]");
        doc.lines.push_back(line);
    } else if (const IniKey* k = FindKey(*s, key); k != nullptr) {
        // A line kept byte for byte that already reads as the value keeps its bytes.
        if (!doc.rawLines || StripOneQuotePair(k->value) != value) {
            doc.lines[k->line] = line;
        }
    } else {
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(AppendPoint(doc, *s)), line);
    }
    return edit.Save();
}

bool IniWriteInt(std::string_view section, std::string_view key, int value, const std::string& path) {
    return IniWriteString(section, key, FormatInt(value), path);
}

std::vector<std::string> IniGetKeys(std::string_view section, const std::string& path) {
    const IniView view(path);
    std::vector<std::string> out;
    const IniSection* s = view.Section(section);
    if (s == nullptr) return out;
    std::unordered_set<std::string> seen;  // linear in the keys: [USERFORM] may hold thousands
    for (const auto& k : s->keys) {
        if (seen.insert(AsciiLowered(k.name)).second) out.push_back(k.name);
    }
    return out;
}

std::vector<std::string> IniGetSections(const std::string& path) {
    const IniView view(path);
    std::vector<std::string> out;
    for (const auto& s : view.Doc().sections) {
        if (view.Section(s.name) == &s) out.push_back(s.name);
    }
    return out;
}

namespace {

// Normalised like the reads: a caller that edits these lines by key name finds
// "fx = 1000" (written by hand) under "fx" and writes no second, hidden "fx".
std::vector<std::string> SectionLines(const IniSection& s) {
    std::vector<std::string> out;
    out.reserve(s.keys.size());
    for (const auto& k : s.keys) out.push_back(k.equals ? k.name + "=" + k.value : k.name);
    return out;
}

}  // namespace

std::vector<std::string> IniGetSectionLines(std::string_view section, const std::string& path) {
    const IniView view(path);
    const IniSection* s = view.Section(section);
    return s == nullptr ? std::vector<std::string>() : SectionLines(*s);
}

std::vector<IniSectionText> IniGetAllSections(const std::string& path) {
    const IniView view(path);
    std::vector<IniSectionText> out;
    std::unordered_set<std::string> seen;
    for (const auto& s : view.Doc().sections) {
        if (!seen.insert(AsciiLowered(s.name)).second)
            continue;  // a later section of that name is never read
        out.push_back({s.name, SectionLines(s)});
    }
    return out;
}

CIniSnapshot::CIniSnapshot(const std::string& path) {
    const IniView view(path);
    for (const auto& s : view.Doc().sections) {
        // The first section of a name is the one read; a later one adds nothing.
        const auto [it, added] = m_sections.try_emplace(AsciiLowered(s.name));
        if (!added) continue;
        Section& out = it->second;
        for (const auto& k : s.keys) {
            if (out.byName.try_emplace(AsciiLowered(k.name), out.keys.size()).second) {
                out.keys.emplace_back(k.name, k.value);
            }
        }
    }
}

const CIniSnapshot::Section* CIniSnapshot::Find(std::string_view section) const {
    const auto it = m_sections.find(AsciiLowered(Trim(section)));
    return it == m_sections.end() ? nullptr : &it->second;
}

std::string CIniSnapshot::GetString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
    const Section* s = Find(section);
    if (s == nullptr) return std::string(def);
    const auto it = s->byName.find(AsciiLowered(Trim(key)));
    if (it == s->byName.end()) return std::string(def);
    return std::string(StripOneQuotePair(s->keys[it->second].second));
}

int CIniSnapshot::GetInt(std::string_view section, std::string_view key, int def) const {
    return IntOrDefault(GetString(section, key, ""), def);
}

std::vector<std::string> CIniSnapshot::GetKeys(std::string_view section) const {
    std::vector<std::string> out;
    if (const Section* s = Find(section)) {
        for (const auto& k : s->keys) out.push_back(k.first);
    }
    return out;
}

bool IniWriteSection(std::string_view section, const std::vector<std::string>& lines,
                     const std::string& path) {
    if (!ValidSectionName(section)) return false;
    for (const auto& l : lines) {
        if (HasLineBreak(l) || Trim(l).starts_with("[")) return false;
    }
    IniEdit edit(path);
    IniDoc& doc = edit.Doc();
    const IniSection* s = edit.Section(section);
    if (s == nullptr) {
        doc.lines.push_back("[" + std::string(Trim(section)) + "]");
        doc.lines.insert(doc.lines.end(), lines.begin(), lines.end());
    } else {
        const auto first = doc.lines.begin() + static_cast<std::ptrdiff_t>(s->header + 1);
        const auto last = doc.lines.begin() + static_cast<std::ptrdiff_t>(AppendPoint(doc, *s));
        const auto at = doc.lines.erase(first, last);
        doc.lines.insert(at, lines.begin(), lines.end());
    }
    return edit.Save();
}

bool IniDeleteKey(std::string_view section, std::string_view key, const std::string& path) {
    IniEdit edit(path);
    IniDoc& doc = edit.Doc();
    const IniSection* s = edit.Section(section);
    if (s == nullptr) return edit.Readable();
    std::vector<std::size_t> drop;
    for (const auto& k : s->keys) {
        if (EqualIgnoringAsciiCase(k.name, Trim(key))) drop.push_back(k.line);
    }
    if (drop.empty()) return edit.Readable();
    for (auto it = drop.rbegin(); it != drop.rend(); ++it) {
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    return edit.Save();
}

bool IniDeleteSection(std::string_view section, const std::string& path) {
    IniEdit edit(path);
    IniDoc& doc = edit.Doc();
    bool changed = false;
    for (auto it = doc.sections.rbegin(); it != doc.sections.rend(); ++it) {
        if (!EqualIgnoringAsciiCase(it->name, Trim(section))) continue;
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(it->header),
                        doc.lines.begin() + static_cast<std::ptrdiff_t>(it->end));
        changed = true;
    }
    if (!changed) return edit.Readable();
    return edit.Save();
}

void IniForget(const std::string& path) {
    std::lock_guard lock(g_mutex);
    auto it = g_cache.find(path);
    if (it != g_cache.end() && it->second.batches == 0) g_cache.erase(it);
}

CIniBatch::CIniBatch(std::string path, IniOwner owner) : m_path(std::move(path)) {
    std::lock_guard lock(g_mutex);
    bool readable = true;
    const auto doc = Load(m_path, readable);
    CacheEntry& entry = g_cache[m_path];
    if (!entry.doc) entry.doc = doc;  // a missing file starts empty
    if (entry.batches == 0) entry.unreadable = !readable;
    entry.callers = entry.callers || owner == IniOwner::kCallers;
    ++entry.batches;
}

CIniBatch::~CIniBatch() {
    Commit();
}

bool CIniBatch::Commit() {
    if (m_done) return m_ok;
    m_done = true;
    std::lock_guard lock(g_mutex);
    auto it = g_cache.find(m_path);
    if (it == g_cache.end()) return m_ok = false;
    CacheEntry& entry = it->second;
    if (--entry.batches > 0) return m_ok = true;
    const bool callers = entry.callers;
    entry.callers = false;
    if (!entry.dirty) return m_ok = true;
    entry.dirty = false;
    m_ok = !entry.unreadable && (!callers || CallersFileTakesSettings(m_path)) &&
           ReplaceFileWhole(m_path, entry.raw);
    if (!m_ok && callers) {
        // The caller's file is what it holds on disk: changes it did not take are not kept.
        g_cache.erase(it);
        return false;
    }
    entry.held = !m_ok;
    entry.settled = false;
    return m_ok;
}

int IniWriteFailureCode(const std::string& path) {
    struct stat st {};
    std::string raw;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0) {
        const ReadResult r = ReadBytes(path, raw);
        if (r == ReadResult::kUnreadable) return EIO;
        std::string decoded;
        if (r == ReadResult::kTooLarge && HoldsSection(SettingsBytes(raw, true, decoded))) return EFBIG;
    }
    return ReplaceFailureCode(path);
}
