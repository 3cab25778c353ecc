// The per-file view-state store: how each page of a file was last shown (rotation, zoom,
// scroll alignment) and which page was shown last, kept in the folder "veldibview" of the
// program folder as one index ("velviewindex.csv", one line per file) and one page file per
// file ("<key>_0.csv" by page number, "<key>_1.csv" by name). A page window owns one store;
// the two page windows of the main view share the files, each rewriting them whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/page/page_view_state.h"

struct PageRecord;

inline constexpr const char* kViewStoreFolder = "veldibview";
inline constexpr const char* kViewIndexFile = "velviewindex.csv";

// Store modes.
inline constexpr int kViewStoreOff = 0;
inline constexpr int kViewStoreOn = 1;
inline constexpr int kViewStoreActivated = 2;

// Results.
inline constexpr int kViewStoreErrIndex = -1;     // the index could not be written
inline constexpr int kViewStoreErrPageFile = -2;  // the page file could not be written
inline constexpr int kViewStoreNoRecord = -8;     // a page file without a usable line
inline constexpr int kViewStoreNoEntry = -111;    // no index line for the file

// One remembered page.
struct PageViewRecord {
    int32_t updateCount = 0;
    int32_t valid = 0;
    std::string name;  // the page's path (by-name mode: the file it stands for)
    int32_t pageNumber = 0;
    int32_t rotation = 0;
    ZoomPart zoom;
    ScrollPart scroll;
};

// One index line: the file (or its folder in by-name mode), the page shown last, the key
// that names the page file.
struct ViewIndexEntry {
    std::string file;
    std::string pageName;
    int32_t pageNumber = 0;
    int32_t byName = 0;
    std::string key;
};

// Lines of the two files (without line ends). Texts are quoted with inner quotes doubled, so
// a path with a comma or a quote reads back as it was written.
std::string ViewIndexLine(const ViewIndexEntry& e);
// False for a line that is not five fields.
bool ParseViewIndexLine(const std::string& line, ViewIndexEntry* e);
std::string ViewPageLine(const PageViewRecord& r);
// 0 with the record (update count 0, zoom set and sizes 0, scroll set flags 0); 1 for a line
// of ten fields whose values make no view (skip it); -1 for a line that is not ten fields.
int ParseViewPageLine(const std::string& line, PageViewRecord* r);
// Fields of one line split at commas outside double quotes; quoted fields lose their quotes
// and "" inside them becomes one quote.
std::vector<std::string> SplitViewCsvLine(const std::string& line);

class CViewStore {
public:
    // The store's files live in programFolder/veldibview (ProgramFolder() when empty).
    explicit CViewStore(std::string programFolder = {});

    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    bool Active() const { return m_mode > 0; }
    void SetMatchByName() { m_byName = true; }
    bool MatchByName() const { return m_byName; }
    void SetRequireNameMatch(int flag) { m_nameMatch = flag != 0; }
    bool RequireNameMatch() const { return m_nameMatch; }
    void SetRotationReset(int flag) { m_rotationReset = flag != 0; }
    bool RotationReset() const { return m_rotationReset; }

    // Reads the entry and records of the file at openPath (nothing while the mode is 0).
    // 0, or kViewStoreNoEntry / kViewStoreNoRecord: the file counts as new.
    int Load(const std::string& openPath);
    // Saves the records and the index line of the open file. 0 (also when there is nothing
    // to save), kViewStoreErrIndex or kViewStoreErrPageFile.
    int Write(const std::string& openPath);
    // Forgets the open file's entry and records.
    void Clear();

    // The record of the page about to be shown (found or added): a new one takes the
    // window's current state; a known one gives the window its zoom and scroll. rotated:
    // the user is turning the page, whose own angle becomes the record's.
    PageViewRecord* Select(const PageRecord& page, bool rotated, PageViewState* state);
    // The window's zoom and scroll part into the current record.
    void Update(const PageViewState& state);
    // The angle the current page is now shown at (the user turned it).
    void SetCurrentRotation(int angle);
    PageViewRecord* Current() { return m_current >= 0 ? &m_records[size_t(m_current)] : nullptr; }

    // Position in pages (count entries) of the page that the file at path showed last;
    // -1 store off or no such page, -2 no pages, -3 the file is not in the index.
    int FindRememberedPage(const std::string& path, PageRecord* const* pages, int count);

    const std::vector<PageViewRecord>& Records() const { return m_records; }
    bool IsNewFile() const { return m_newFile; }
    int ChangeCount() const { return m_changes; }
    const std::string& StoredKey() const { return m_entry.key; }
    std::string FolderPath() const;
    std::string IndexPath() const;
    std::string PageFilePath(const std::string& key, int byName) const;

private:
    // The index text of the open file: by-name mode keys by the folder (or by the path last
    // given to FindRememberedPage when names must match too).
    std::string KeyTextOf(const std::string& openPath) const;
    int FindIndexLine(const std::string& keyText, ViewIndexEntry* e) const;
    int ReadPageFile(const std::string& key, int byName);
    // A key from the time now that no other index line or page file uses.
    std::string NewKey(const std::vector<ViewIndexEntry>& others) const;
    int WriteIndex(const std::vector<std::string>& keptLines, const ViewIndexEntry& entry) const;

    std::string m_programFolder;
    int m_mode = kViewStoreOff;
    bool m_byName = false;
    bool m_nameMatch = false;
    bool m_rotationReset = false;
    bool m_newFile = false;
    int m_changes = 0;
    ViewIndexEntry m_entry;   // the index line read for the open file
    std::string m_byNameKey;  // by-name mode: what the open file is keyed by
    std::vector<PageViewRecord> m_records;
    int m_current = -1;
    std::string m_rememberedPath;
};
