// Folder listing in place of find-first/find-next: opendir/readdir/lstat with the
// wildcard rules of WildcardMatch. Records are plain data (safe to copy byte-wise into item lists).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// 100-ns ticks since 1601-01-01 UTC, the unit of Windows file times.
using FileTime = std::uint64_t;

// Attribute bits keep the Windows values that stored data and callers compare against.
enum : std::uint32_t {
    kFileAttrReadOnly = 0x01,   // no write permission for the owner
    kFileAttrHidden = 0x02,     // name begins with '.' ("." and ".." excepted)
    kFileAttrDirectory = 0x10,  // a real folder; never set for a link
    kFileAttrNormal = 0x80,     // a file with none of the other bits
    kFileAttrLink = 0x400,      // a symbolic link: walkers never follow it
};

struct FindData {
    std::uint32_t dwFileAttributes;
    FileTime ftCreationTime;  // status change time: Linux keeps no creation time here
    FileTime ftLastAccessTime;
    FileTime ftLastWriteTime;
    std::uint32_t nFileSizeHigh;
    std::uint32_t nFileSizeLow;
    char cFileName[256];  // NAME_MAX + 1: every Linux name fits whole

    std::uint64_t Size() const { return (std::uint64_t{nFileSizeHigh} << 32) | nFileSizeLow; }
    bool IsDirectory() const { return (dwFileAttributes & kFileAttrDirectory) != 0; }
    bool IsLink() const { return (dwFileAttributes & kFileAttrLink) != 0; }
    bool IsDots() const;  // "." or ".."
};

static_assert(std::is_trivially_copyable_v<FindData>, "item lists copy records byte-wise");

// A link to a file reports the file's size and times with kFileAttrLink added; a link
// to a folder (or a dangling one) reports only kFileAttrLink and the link's own data.

// Seconds and nanoseconds since 1970 UTC <-> FileTime.
FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);
std::int64_t FileTimeToUnixSeconds(FileTime t);

// Wildcard match: '*' any run, '?' one character, ASCII letters without case;
// "*.*" matches every name, with or without a dot, and any final ".*" also matches
// where the name ends ("scan.*" finds "scan" as well as "scan.tif").
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Fills out for one path (lstat rules above). False when it does not exist.
bool FindDataOf(const std::string& path, FindData& out);

// The names of a folder's entries that are not folders, in the file system's order: links
// are listed and never followed, "." and ".." are not. Asks for no status of an entry whose
// kind the folder itself tells (most file systems), so a folder of many files is listed in
// a few calls. False when the folder cannot be opened or its entries cannot be read, with
// errno telling why.
bool ListNonFolderNames(const std::string& folder, std::vector<std::string>& names);

// The names of every entry of a folder, sorted: hidden ones too, "." and ".." not. A link in
// the folder's place is not followed. False when the folder cannot be opened or its entries
// cannot be read, with errno telling why; names then holds what was read.
bool ListFolderNames(const std::string& folder, std::vector<std::string>& names);

// Whether a folder's entries can be listed and looked up: 0, else the errno that stops it
// (EACCES for a folder without read or search permission, ENOENT, ENOTDIR..., or what readdir
// answers for a folder that opens but whose entries cannot be read). A folder that cannot be
// read lists as empty; this tells the two apart.
int FolderListCode(const std::string& folder);

// One listing: First(pattern) with pattern = folder + "/" + wildcard (the last
// component). "." and ".." come first when the wildcard matches them;
// the rest in the file system's order. Not found, unreadable folder (one that does not open
// or whose entries cannot be read; errno tells why) or a pattern that does not fit
// kPathMax: false.
class CFileFind {
public:
    CFileFind();
    ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    bool First(const std::string& pattern, FindData& out);
    bool Next(FindData& out);
    void Close();
    // The folder part of the last pattern, without a trailing '/' ("/" for the root).
    const std::string& Folder() const;
    // From the next First on, leaves out the entries the folder itself marks as plain files,
    // without looking each one up: for a walk that wants folders (and links) alone, in a
    // folder of thousands of files.
    void SkipPlainFiles(bool skip) { m_skipPlainFiles = skip; }

private:
    struct State;
    std::unique_ptr<State> m_state;
    bool m_skipPlainFiles = false;
};
