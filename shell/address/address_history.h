#pragma once
// The address bar's history file, "ComboAddr.txt" in the program folder: one folder path a
// line, the most recent first, each line the path's own bytes (a folder named in Shift-JIS or
// with a Latin-1 byte keeps the bytes that name it; the combo box shows it decoded, as the
// lists show names: CAddressNames). We write CR LF line ends and read LF or CR LF; a file
// saved as UTF-16 with its byte-order mark is read as its text. No window code here: the combo
// box side is CCtrlHelper (shell/controls/ctrl_helper.h).

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kAddressHistoryFile = "ComboAddr.txt";

// The most entries the history keeps, the most recent ones. Every folder typed is added, so
// without a bound the file grows for years and the combo box takes longer to fill at each
// start (tens of thousands of lines take minutes); 300 is far more than anyone picks from a
// drop-down list, and fills it at once.
inline constexpr int kAddressHistoryMaxEntries = 300;

// Appends the file's first entries in file order, as their bytes, at most
// kAddressHistoryMaxEntries: reading stops there, so an overgrown file costs no more than one
// of that size. A trailing CR is cut; a line that is not an absolute path (empty, not starting
// with '/', or holding a zero byte) is skipped and reading goes on; a line too long to be a
// path (PATH_MAX bytes or more) is dropped whole, never cut. 0; -1 when the file cannot be
// opened (a missing file is an empty history).
int ReadHistoryLines(const std::string& path, std::vector<std::string>& entries);

// Writes editText first when it is not empty, then every entry that is not byte-for-byte equal
// to it, each line ended by CR LF, at most kAddressHistoryMaxEntries lines in all (the first
// ones). The file is replaced as a whole. 0; -1 when it cannot be written.
int WriteHistoryLines(const std::string& path, std::string_view editText,
                      const std::vector<std::string>& entries);

// Index of the first entry equal to text: byte-for-byte when exact != 0, else ignoring the case
// of ASCII letters. -1 when none is equal.
int FindHistoryEntry(const std::vector<std::string>& entries, std::string_view text, int exact);

// The history as a list of folder paths, most recent first. Paths compare exactly (Linux file
// names are case-sensitive).
class CAddressHistory {
public:
    // Replaces the entries with the file's (an unreadable or missing file gives none); 0 or -1.
    int Load(const std::string& path);
    // Writes the entries, the first one first; 0 or -1.
    int Save(const std::string& path) const;
    // Puts the path at the front, removing its earlier place; an empty path is ignored. The
    // oldest entry goes when the history would pass kAddressHistoryMaxEntries.
    void MoveToFront(std::string_view folder);
    // Removes the entry equal to the path; 0, or -1 when it is not there.
    int Remove(std::string_view folder);
    void Clear() { m_entries.clear(); }
    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};
