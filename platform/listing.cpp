#include "platform/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;

// Iterative wildcard match with one backtrack point; '?' takes a whole UTF-8 character.
bool Match(std::string_view p, std::string_view n) {
    std::size_t pi = 0, ni = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = ++pi;
            starN = ni;
            continue;
        }
        if (pi < p.size() && p[pi] == '?') {
            ++pi;
            ni += Utf8CharLen(n, ni);
            continue;
        }
        if (pi < p.size() && AsciiLower(p[pi]) == AsciiLower(n[ni])) {
            ++pi;
            ++ni;
            continue;
        }
        if (starP == std::string_view::npos) return false;
        pi = starP;
        starN += Utf8CharLen(n, starN);
        ni = starN;
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

FileTime FromTimespec(const timespec& t) {
    return FileTimeFromUnix(t.tv_sec, t.tv_nsec);
}

void Fill(const struct stat& st, std::uint32_t extra, FindData& out) {
    out.dwFileAttributes = extra;
    if (S_ISDIR(st.st_mode) && (extra & kFileAttrLink) == 0) out.dwFileAttributes |= kFileAttrDirectory;
    if ((st.st_mode & S_IWUSR) == 0 && !S_ISLNK(st.st_mode)) out.dwFileAttributes |= kFileAttrReadOnly;
    out.ftCreationTime = FromTimespec(st.st_ctim);
    out.ftLastAccessTime = FromTimespec(st.st_atim);
    out.ftLastWriteTime = FromTimespec(st.st_mtim);
    const auto size = S_ISDIR(st.st_mode) ? std::uint64_t{0} : static_cast<std::uint64_t>(st.st_size);
    out.nFileSizeHigh = static_cast<std::uint32_t>(size >> 32);
    out.nFileSizeLow = static_cast<std::uint32_t>(size & 0xFFFFFFFFu);
}

bool Describe(const std::string& path, std::string_view name, FindData& out) {
    std::memset(&out, 0, sizeof out);
    if (name.size() >= sizeof out.cFileName) return false;
    std::memcpy(out.cFileName, name.data(), name.size());
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    std::uint32_t extra = 0;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") extra |= kFileAttrHidden;
    if (S_ISLNK(st.st_mode)) {
        extra |= kFileAttrLink;
        struct stat target {};
        // A link to a file shows the file (a linked TIFF lists with its real size); a link to
        // a folder or a dangling one keeps the link's own data and is never a folder.
        if (stat(path.c_str(), &target) == 0 && !S_ISDIR(target.st_mode)) st = target;
    }
    Fill(st, extra, out);
    if ((out.dwFileAttributes & ~kFileAttrNormal) == 0) out.dwFileAttributes = kFileAttrNormal;
    return true;
}

// A folder whose entries could not be read is no listing at all, not an empty one: the
// caller tells the person why (errno is err on return).
bool FailReading(DIR* dir, int err) {
    closedir(dir);
    errno = err;
    return false;
}

}  // namespace

bool FindData::IsDots() const {
    return std::strcmp(cFileName, ".") == 0 || std::strcmp(cFileName, "..") == 0;
}

FileTime FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
    const std::int64_t s = seconds + kSecondsFrom1601To1970;
    if (s < 0) return 0;
    return static_cast<FileTime>(s) * 10000000u + static_cast<FileTime>(nanoseconds / 100);
}

std::int64_t FileTimeToUnixSeconds(FileTime t) {
    return static_cast<std::int64_t>(t / 10000000u) - kSecondsFrom1601To1970;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") return true;
    if (Match(pattern, name)) return true;
    // A final ".*" also matches a name without an extension, as "dir a*.*" lists "abc".
    return pattern.size() > 2 && pattern.ends_with(".*") &&
           Match(pattern.substr(0, pattern.size() - 2), name);
}

bool FindDataOf(const std::string& path, FindData& out) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    std::string_view name = PathFileName(trimmed);
    if (trimmed == "/") name = "/";
    return Describe(trimmed, name, out);
}

bool ListNonFolderNames(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return false;
    for (;;) {
        errno = 0;  // readdir tells its end from its failure by errno alone
        const dirent* e = readdir(dir);
        if (e == nullptr) break;
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (e->d_type == DT_DIR) continue;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (lstat(PathJoin(folder, name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        }
        names.emplace_back(name);
    }
    if (const int err = errno; err != 0) return FailReading(dir, err);
    closedir(dir);
    return true;
}

bool ListFolderNames(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        const int err = errno;
        close(fd);
        errno = err;
        return false;
    }
    for (;;) {
        errno = 0;  // readdir tells its end from its failure by errno alone
        const dirent* e = readdir(dir);
        if (e == nullptr) break;
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const int err = errno;
    closedir(dir);
    std::sort(names.begin(), names.end());
    errno = err;
    return err == 0;
}

struct CFileFind::State {
    std::string folder;
    std::vector<std::string> names;
    std::size_t next = 0;
};

CFileFind::CFileFind() = default;
CFileFind::~CFileFind() = default;

void CFileFind::Close() {
    m_state.reset();
}

const std::string& CFileFind::Folder() const {
    static const std::string empty;
    return m_state ? m_state->folder : empty;
}

bool CFileFind::First(const std::string& pattern, FindData& out) {
    Close();
    if (!PathFits(pattern)) return false;
    const std::size_t slash = pattern.rfind('/');
    std::string folder;
    if (slash == std::string::npos) {
        folder.assign(1, '.');
    } else if (slash == 0) {
        folder.assign(1, '/');
    } else {
        folder = pattern.substr(0, slash);
    }
    const std::string wildcard = pattern.substr(slash == std::string::npos ? 0 : slash + 1);
    if (wildcard.empty()) return false;

    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return false;
    auto state = std::make_unique<State>();
    state->folder = folder;
    std::vector<std::string> rest;
    bool dot = false, dotdot = false;
    errno = 0;
    for (;; errno = 0) {
        const dirent* e = readdir(dir);
        if (e == nullptr) break;
        const std::string_view name = e->d_name;
        if (m_skipPlainFiles && e->d_type == DT_REG) continue;
        if (!WildcardMatch(wildcard, name)) continue;
        if (name == ".")
            dot = true;
        else if (name == "..")
            dotdot = true;
        else
            rest.emplace_back(name);
    }
    if (const int err = errno; err != 0) return FailReading(dir, err);
    closedir(dir);
    if (dot) state->names.emplace_back(".");
    if (dotdot) state->names.emplace_back("..");
    for (auto& n : rest) state->names.push_back(std::move(n));
    m_state = std::move(state);
    return Next(out);
}

bool CFileFind::Next(FindData& out) {
    if (!m_state) return false;
    while (m_state->next < m_state->names.size()) {
        const std::string& name = m_state->names[m_state->next++];
        // An entry removed since the folder was read is skipped, not reported half-filled.
        if (Describe(PathJoin(m_state->folder, name), name, out)) return true;
    }
    return false;
}

int FolderListCode(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return errno;
    // A folder may open and still refuse its entries (/proc/<pid>/map_files to a root
    // without the capability): every entry is read, as a listing would.
    errno = 0;
    while (readdir(dir) != nullptr) errno = 0;
    if (const int err = errno; err != 0) {
        closedir(dir);
        return err;
    }
    closedir(dir);
    // Reading the names needs read permission, looking at the files behind them search
    // permission: without it every file would be passed over.
    return access(folder.c_str(), X_OK) == 0 ? 0 : errno;
}
