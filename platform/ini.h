// INI files with the private-profile rules that the settings, forms and layout files
// rely on:
// - section and key names compare without ASCII case; blanks around names and values
//   are trimmed; one pair of surrounding double or single quotes is stripped on read;
// - the first of duplicate sections or keys wins; lines whose first non-blank character
//   is ';' are comments and never keys; a line without '=' is a key with an empty value;
// - a missing file, section or key gives the default; so does a file that exists but
//   cannot be read (no permission, not a regular file) or is over 1 MB and holds a section
//   in its first megabyte, and every write to such a file fails instead of replacing it;
// - a file that holds no section and no text (an image, random bytes, zeros: bytes that are
//   neither UTF-8 nor CP932, or NUL bytes), or that is over 1 MB and holds no section in its
//   first megabyte, reads as an empty one, and the next write replaces it whole: junk in its
//   place must not cost every later setting (so for the program's own files; a file that a
//   caller names is never replaced so: IniOwner below);
// - a file with sections keeps every section, key and byte, whatever else it holds: a line
//   that is neither UTF-8 nor CP932 (a stray byte) is read as the lists read a file name
//   (platform/text.h DisplayName) and written back as it was, also when a write gives its
//   key the value it already reads as;
// - readers accept LF and CR LF, and files written in CP932 (Shift-JIS) are read too;
// - every write leaves either the old or the new file whole (temporary file + rename),
//   in UTF-8 with LF line ends; a write creates the file but never its folder; a file
//   whose mode gives its owner no write permission is never replaced (platform/file_replace.h);
// - a file saved as UTF-16 with its byte-order mark (an editor's "Unicode") is read as its
//   text, and a write puts that text back in UTF-8 with the change; in one that holds sections
//   a flaw (an odd byte at the end, a NUL character, a surrogate without its pair) costs only
//   itself (platform/text.h Utf16WithBomToUtf8);
// - reads and writes remove nothing beside the file: the temporary file of a write killed
//   mid-way is the program's to clear at its start, in its own folder
//   (RemoveStaleTemporaries), since one beside a file elsewhere may be another machine's
//   write in progress;
// - a write that fails keeps its change in memory: reads in this process see it for the
//   rest of the run (or until IniForget), and the next write that succeeds writes it too
//   (a caller's file keeps nothing: IniOwner).
// Several stores share one file: a read sees every earlier write, whichever store made
// it, and a change made by another program (each call stats the file and reads its bytes, at
// most 1 MB, when stat shows a change or when its last change is under two seconds old, too
// recent for its times to show the next one; the parse, and the verdict that the bytes are
// no text, is cached by path and reused while those bytes stay the same).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

std::string IniGetString(std::string_view section, std::string_view key, std::string_view def,
                         const std::string& path);
// Optional blanks, optional sign, leading digits (0 when none); def when the key is
// missing or its value is empty.
int IniGetInt(std::string_view section, std::string_view key, int def, const std::string& path);

// Writes "key=value" (no blanks): replaces the first match, else appends the key at the
// end of the section, else appends the section. False when the file cannot be written.
bool IniWriteString(std::string_view section, std::string_view key, std::string_view value,
                    const std::string& path);
bool IniWriteInt(std::string_view section, std::string_view key, int value, const std::string& path);
// Why writes to the file fail, as an errno value, asked after one answered false: EFBIG for a
// file too large to be read that holds sections (which writes leave alone), EIO for one whose
// bytes could not be read, else what ReplaceFailureCode finds.
int IniWriteFailureCode(const std::string& path);

// The key names of a section in file order, each once (first spelling); empty when the
// section or file is missing.
std::vector<std::string> IniGetKeys(std::string_view section, const std::string& path);
// The section names of a file in file order, each once.
std::vector<std::string> IniGetSections(const std::string& path);
// The lines of a section as "key=value" (names and values trimmed, quotes kept; a key
// without '=' alone), comments and blank lines left out.
std::vector<std::string> IniGetSectionLines(std::string_view section, const std::string& path);

// Every section of a file in file order, each once (first spelling; the first of sections
// of the same name), with its lines as IniGetSectionLines gives them: one read and one pass
// over the file, however many sections it holds.
struct IniSectionText {
    std::string name;
    std::vector<std::string> lines;
};
std::vector<IniSectionText> IniGetAllSections(const std::string& path);

// One read of a file for many lookups, with the rules of the functions above: the file as it
// was when the object was made (a layout file of thousands of sections would otherwise be
// read and searched again for every key).
class CIniSnapshot {
public:
    explicit CIniSnapshot(const std::string& path);
    std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
    int GetInt(std::string_view section, std::string_view key, int def) const;
    std::vector<std::string> GetKeys(std::string_view section) const;

private:
    struct Section {
        std::vector<std::pair<std::string, std::string>> keys;  // first spelling, value as stored
        std::unordered_map<std::string, std::size_t> byName;    // lowered name: first key of it
    };
    const Section* Find(std::string_view section) const;
    std::unordered_map<std::string, Section> m_sections;  // lowered name: first section of it
};

// Replaces the contents of a section with the given lines, written as they are
// (";" alone makes a section that holds only a comment); appends the section when
// it is missing.
bool IniWriteSection(std::string_view section, const std::vector<std::string>& lines,
                     const std::string& path);
// True when the key or section is gone afterwards (also when it never existed).
bool IniDeleteKey(std::string_view section, std::string_view key, const std::string& path);
bool IniDeleteSection(std::string_view section, const std::string& path);

// Groups many writes to one file into one rewrite (a list's 100 column widths would
// otherwise rewrite and sync the file 100 times). While a batch is open, reads and
// writes of that path work on the copy in memory; the file is rewritten once, atomically,
// when the last open batch of the path commits or ends. Writes inside report false only
// when the file's folder cannot be written.
// Whose file a batch writes. The program's own settings files (kOwn) follow the rules above,
// junk in their place included. A file a caller names (kCallers: the forms file that a
// program hands the library's paper-size dialog) is written only when it is missing, holds
// nothing but blanks and line ends, or holds a section; any other file (a picture, a text of
// the caller's) keeps every byte and the commit fails. A commit of a caller's file that fails
// keeps none of the batch's changes: later reads see the file as it is.
enum class IniOwner { kOwn, kCallers };

class CIniBatch {
public:
    explicit CIniBatch(std::string path, IniOwner owner = IniOwner::kOwn);
    ~CIniBatch();  // commits
    CIniBatch(const CIniBatch&) = delete;
    CIniBatch& operator=(const CIniBatch&) = delete;
    // Ends this batch; true when the file was written (or nothing had changed, or an outer
    // batch of the same path is still open and will write it).
    bool Commit();

private:
    std::string m_path;
    bool m_done = false;
    bool m_ok = false;
};

// Forgets a cached file (call after deleting or replacing it by other means; reads also
// notice such changes by themselves).
void IniForget(const std::string& path);
