/*
 * Remembers on disk how the pages of a file were shown and hands that back when the file is opened
 * again. Load finds the file's index line and reads the page file named by its key; Select makes
 * one record current, Update and SetCurrentRotation change that record, and Write saves it all.
 * They share the records, the current position and the change count, so after a Load the last
 * three do nothing until Select has run. FindRememberedPage looks in the index on its own, but the
 * path it keeps can become the key that Load uses.
 */
#include "display/page/view_store.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "core/tiff/page_record.h"
#include "display/page/zoom_math.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

const char* PathOf(const PageRecord& page) {
    return page.path != nullptr ? page.path : "";
}

// The lines of a text file of ours, line ends cut; empty when it cannot be read.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text;
    if (!ReadTextFile(path, text)) return lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        // The last line needs no line end: "a\nb" and "a\nb\n" both give "a" and "b". A blank line
        // in between comes back as an empty string.
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pos = eol + 1;
    }
    return lines;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // An empty line would split into a single field, which ReadPageFile takes as the end of
        // the records, so none is written.
        if (line.empty()) continue;
        text += line;
        text += "\r\n";
    }
    return ReplaceFileWhole(path, text);
}

// "YYYYMMDD_hhmmss" of the local time now.
std::string TimeKey() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    // The key changes once a second, so two files saved within the same second get the same text
    // here; NewKey tells them apart.
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

}  // namespace

CViewStore::CViewStore(std::string programFolder) : m_programFolder(std::move(programFolder)) {}

std::string CViewStore::FolderPath() const {
    return PathJoin(m_programFolder.empty() ? ProgramFolder() : m_programFolder, kViewStoreFolder);
}

std::string CViewStore::IndexPath() const {
    return PathJoin(FolderPath(), kViewIndexFile);
}

std::string CViewStore::PageFilePath(const std::string& key, int byName) const {
    return PathJoin(FolderPath(), key + (byName != 0 ? "_1.csv" : "_0.csv"));
}

// The mode, the match flags and m_rememberedPath stay, since Load clears first and may then need
// that path for its key.
void CViewStore::Clear() {
    m_newFile = false;
    m_changes = 0;
    m_entry = ViewIndexEntry{};
    m_records.clear();
    m_current = -1;
}

std::string CViewStore::KeyTextOf(const std::string& openPath) const {
    if (!m_byName) return openPath;
    // With names required, FindRememberedPage has to run before Load: otherwise the key is empty,
    // no index line is found and Write saves nothing.
    return m_nameMatch ? m_rememberedPath : PathParent(openPath);
}

int CViewStore::FindIndexLine(const std::string& keyText, ViewIndexEntry* e) const {
    if (keyText.empty()) return kViewStoreNoEntry;
    for (const std::string& line : ReadLines(IndexPath())) {
        // The first line with exactly the same text wins. Lines that do not parse are passed over,
        // and the caller's entry changes only on a match.
        ViewIndexEntry entry;
        if (ParseViewIndexLine(line, &entry) && entry.file == keyText) {
            *e = std::move(entry);
            return 0;
        }
    }
    return kViewStoreNoEntry;
}

int CViewStore::ReadPageFile(const std::string& key, int byName) {
    m_records.clear();
    for (const std::string& line : ReadLines(PageFilePath(key, byName))) {
        PageViewRecord rec;
        const int r = ParseViewPageLine(line, &rec);
        // A line with the wrong number of fields ends the reading but keeps the records before it;
        // a line with ten fields and unusable values costs only itself.
        if (r < 0) break;
        if (r == 0) m_records.push_back(std::move(rec));
    }
    return m_records.empty() ? kViewStoreNoRecord : 0;
}

int CViewStore::Load(const std::string& openPath) {
    Clear();
    // The key is fixed now, so a later FindRememberedPage for another file cannot change what this
    // one is saved under.
    m_byNameKey = KeyTextOf(openPath);
    PathMakeFolders(FolderPath());
    if (!Active()) return 0;
    int r = FindIndexLine(m_byName ? m_byNameKey : openPath, &m_entry);
    if (r == 0) r = ReadPageFile(m_entry.key, m_entry.byName);
    if (r != 0) {
        // m_entry stays filled when only the page file failed, which lets Write remove that old
        // file. The flag makes Write store the records in full.
        m_newFile = true;
        m_records.clear();
    }
    return r;
}

// The pointer returned leads into m_records: a later Select that adds a page, or a Load or Clear,
// can leave it dangling, so it must not be kept.
PageViewRecord* CViewStore::Select(const PageRecord& page, bool rotated, PageViewState* state) {
    const std::string name = PathOf(page);
    int found = -1;
    for (size_t i = 0; i < m_records.size() && found < 0; ++i) {
        const PageViewRecord& r = m_records[i];
        const bool match =
            m_byName ? r.name == name : r.pageNumber == page.pageNumber && (!m_nameMatch || r.name == name);
        if (match) found = int(i);
    }
    if (found < 0) {
        PageViewRecord added;
        added.name = name;
        added.pageNumber = page.pageNumber;
        m_records.push_back(std::move(added));
        found = int(m_records.size()) - 1;
        ++m_changes;
    }
    PageViewRecord& rec = m_records[size_t(found)];
    // An added record has valid 0 and takes the window's state; a record with valid set sends its
    // own state the other way.
    if (rec.valid == 0) {
        rec.valid = 1;
        rec.rotation = page.rotation;
        rec.zoom = state->zoom;
        rec.scroll = state->scroll;
    } else {
        if (rotated) rec.rotation = page.rotation;
        // The page file holds just these six values of the view. Assigning the whole parts would
        // also overwrite the window's other zoom and scroll fields with values that were never
        // stored.
        state->zoom.zoomCode = rec.zoom.zoomCode;
        state->zoom.zoomFactor = rec.zoom.zoomFactor;
        state->scroll.hMode = rec.scroll.hMode;
        state->scroll.hRatio = rec.scroll.hRatio;
        state->scroll.vMode = rec.scroll.vMode;
        state->scroll.vRatio = rec.scroll.vRatio;
    }
    m_current = found;
    return &rec;
}

void CViewStore::Update(const PageViewState& state) {
    PageViewRecord* rec = Current();
    if (rec == nullptr) return;
    ++rec->updateCount;
    ++m_changes;
    rec->zoom = state.zoom;
    // Held in the same range as on reading, so a factor of 0 is kept as 0.0001.
    rec->zoom.zoomFactor = BoundZoomFactor(state.zoom.zoomFactor);
    rec->scroll = state.scroll;
}

void CViewStore::SetCurrentRotation(int angle) {
    PageViewRecord* rec = Current();
    // An angle that is already set counts as no change, which leaves Write free to keep the page
    // file's contents.
    if (rec == nullptr || rec->rotation == angle) return;
    rec->rotation = angle;
    ++m_changes;
}

std::string CViewStore::NewKey(const std::vector<ViewIndexEntry>& others) const {
    const std::string base = TimeKey();
    for (int n = 1;; ++n) {
        // Tries the bare time first, then the time with "-2", "-3" and so on until one is free.
        // The file's own present key may be taken again.
        const std::string key = n == 1 ? base : base + '-' + FormatInt(n);
        bool used = false;
        for (const ViewIndexEntry& e : others) used = used || e.key == key;
        // A page file of that key that is not this file's own belongs to someone else.
        if (key != m_entry.key && (PathExists(PageFilePath(key, 0)) || PathExists(PageFilePath(key, 1))))
            used = true;
        if (!used) return key;
    }
}

int CViewStore::WriteIndex(const std::vector<std::string>& keptLines, const ViewIndexEntry& entry) const {
    std::vector<std::string> lines = keptLines;
    lines.push_back(ViewIndexLine(entry));
    return WriteLines(IndexPath(), lines) ? 0 : kViewStoreErrIndex;
}

int CViewStore::Write(const std::string& openPath) {
    const PageViewRecord* cur = Current();
    if (!Active() || m_records.empty() || cur == nullptr) return 0;
    ViewIndexEntry entry;
    entry.byName = m_byName ? 1 : 0;
    entry.file = m_byName ? m_byNameKey : openPath;
    entry.pageName = cur->name;
    entry.pageNumber = m_byName ? 0 : cur->pageNumber;
    // ParseViewIndexLine refuses an empty file field, so a line written without one could never be
    // found again.
    if (entry.file.empty()) return 0;
    PathMakeFolders(FolderPath());

    // Every other file's line stays as it is; this file's old line goes.
    std::vector<std::string> kept;
    std::vector<ViewIndexEntry> others;
    // The index is read anew because the other page window may have rewritten it since Load. Lines
    // that do not parse are kept as they are, and if this file has several lines, all of them go.
    for (std::string& line : ReadLines(IndexPath())) {
        ViewIndexEntry e;
        const bool parsed = ParseViewIndexLine(line, &e);
        if (parsed && e.file == entry.file) continue;
        if (parsed) others.push_back(e);
        if (!line.empty()) kept.push_back(std::move(line));
    }
    entry.key = NewKey(others);

    // The new page file first and the index after it: a failure on the way leaves the index
    // pointing at a complete page file, old or new.
    // (A file that counted as new may still have had an index line whose page file gave
    // nothing: that file goes once the new one stands.)
    const std::string oldPath =
        m_entry.key.empty() ? std::string() : PageFilePath(m_entry.key, m_entry.byName);
    const std::string newPath = PageFilePath(entry.key, entry.byName);
    // With no changes the page file needs only its new name. The index line is still written,
    // since another page may now be the one shown last.
    const bool unchanged = !m_newFile && !oldPath.empty() && m_changes == 0;
    bool renamed = false;
    if (unchanged && oldPath != newPath) renamed = std::rename(oldPath.c_str(), newPath.c_str()) == 0;
    // A failed rename falls through to a full write. Nothing is written when an unchanged file
    // also keeps its key.
    if (!renamed && !(unchanged && oldPath == newPath)) {
        std::vector<std::string> lines;
        for (const PageViewRecord& r : m_records) lines.push_back(ViewPageLine(r));
        if (!WriteLines(newPath, lines)) return kViewStoreErrPageFile;
    }
    if (WriteIndex(kept, entry) != 0) {
        // Puts things back to what the old index names: the renamed file gets its old name again,
        // or the extra new file goes. When both paths are the same the file stays, as the old
        // index line still needs it.
        if (renamed)
            std::rename(newPath.c_str(), oldPath.c_str());
        else if (oldPath != newPath)
            std::remove(newPath.c_str());
        return kViewStoreErrIndex;
    }
    if (!renamed && !oldPath.empty() && oldPath != newPath) std::remove(oldPath.c_str());
    m_newFile = false;
    m_changes = 0;
    m_entry = entry;
    return 0;
}

int CViewStore::FindRememberedPage(const std::string& path, PageRecord* const* pages, int count) {
    if (!Active()) return -1;
    if (pages == nullptr) return -2;
    PathMakeFolders(FolderPath());
    // Kept even when the search below fails, so a file not yet in the index can be saved under
    // this path.
    m_rememberedPath = path;
    ViewIndexEntry e;
    if (FindIndexLine(path, &e) != 0) return -3;
    for (int i = 0; i < count; ++i) {
        // An empty slot is skipped but still counts in the position returned.
        if (pages[i] == nullptr) continue;
        const std::string name = PathOf(*pages[i]);
        const bool match = m_byName
                               ? name == e.pageName
                               : pages[i]->pageNumber == e.pageNumber && (!m_nameMatch || name == e.pageName);
        if (match) return i;
    }
    return -1;
}
