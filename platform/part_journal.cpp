#include "platform/part_journal.h"

#include "platform/listing.h"
#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace {

// The first line says what the file is; then each record is a kind letter and its fields,
// every one ended by NUL, since a path may hold any byte but NUL.
constexpr std::string_view kHeader = "folvio part journal 1\n";
constexpr std::string_view kPrefix = "parts-";
constexpr char kBegin = 'b';   // path, source, 'm' move or 'c' copy
constexpr char kSource = 's';  // path, the source's device, inode, size, modification seconds, nanoseconds
constexpr char kMade = 'n';    // path, device, inode
constexpr char kEnded = 'e';   // path, the name it took (empty: removed)
// A journal names the parts of one operation; anything far larger is not ours.
constexpr std::size_t kMaxJournalBytes = 256u * 1024 * 1024;

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

std::string Record(char kind, std::initializer_list<std::string_view> fields) {
    std::string r(1, kind);
    r.push_back('\0');
    for (const std::string_view f : fields) {
        r.append(f);
        r.push_back('\0');
    }
    return r;
}

struct PartState {
    std::string src;
    bool move = false;
    bool sourceKnown = false;
    TransferSource source;
    bool made = false;
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    bool ended = false;
    std::string arrived;
};

struct Parts {
    std::vector<std::string> order;
    std::unordered_map<std::string, PartState> byPath;
    PartState& At(const std::string& path) {
        auto [it, added] = byPath.try_emplace(path);
        if (added) order.push_back(path);
        return it->second;
    }
};

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSource(const std::vector<std::string_view>& f, TransferSource& s) {
    return ParseNumber(f[1], s.dev) && ParseNumber(f[2], s.ino) && ParseNumber(f[3], s.size) &&
           ParseNumber(f[4], s.mtimeSec) && ParseNumber(f[5], s.mtimeNsec);
}

enum class Read { kRecord, kEnd, kForeign };

// The fields of the next record and its kind. kEnd at the end or where the journal was cut
// short (a crash in the middle of a record: what it was to say never happened); kForeign
// for a whole record that no journal of ours holds.
Read NextRecord(std::string_view all, std::size_t& at, char& kind, std::vector<std::string_view>& fields) {
    static constexpr std::pair<char, int> kFieldCounts[] = {
        {kBegin, 3}, {kSource, 6}, {kMade, 3}, {kEnded, 2}};
    if (at == all.size()) return Read::kEnd;
    const std::size_t end = all.find('\0', at);
    if (end == std::string_view::npos) return Read::kEnd;
    if (end != at + 1) return Read::kForeign;
    kind = all[at];
    int count = 0;
    for (const auto& [k, n] : kFieldCounts) {
        if (k == kind) count = n;
    }
    if (count == 0) return Read::kForeign;
    std::size_t next = end + 1;
    fields.clear();
    for (int i = 0; i < count; ++i) {
        const std::size_t stop = all.find('\0', next);
        if (stop == std::string_view::npos) return Read::kEnd;
        fields.push_back(all.substr(next, stop - next));
        next = stop + 1;
    }
    at = next;
    return Read::kRecord;
}

// Whether a record names a part as our copies name it: an absolute path whose last name
// has the hidden part's form.
bool IsPartPath(std::string_view path) {
    return !path.empty() && path[0] == '/' && IsPartName(PathFileName(path));
}

// Reads a journal into parts; false when it holds anything our journals never do (another
// file's header, a record of no kind of ours, a path no copy of ours writes to).
bool ParseJournal(std::string_view all, Parts& parts) {
    if (all.size() < kHeader.size()) return kHeader.substr(0, all.size()) == all;  // cut short
    if (all.substr(0, kHeader.size()) != kHeader) return false;
    std::size_t at = kHeader.size();
    char kind = 0;
    std::vector<std::string_view> f;
    for (;;) {
        const Read read = NextRecord(all, at, kind, f);
        if (read == Read::kEnd) return true;
        if (read == Read::kForeign || !IsPartPath(f[0])) return false;
        const std::string path(f[0]);
        if (kind != kBegin && parts.byPath.count(path) == 0) return false;  // begun nowhere
        PartState& p = parts.At(path);
        if (kind == kBegin) {
            if (f[1].empty() || f[1][0] != '/' || (f[2] != "m" && f[2] != "c")) return false;
            p = PartState{};
            p.src = f[1];
            p.move = f[2] == "m";
        } else if (kind == kSource) {
            if (!ParseSource(f, p.source)) return false;
            p.sourceKnown = true;
        } else if (kind == kMade) {
            if (!ParseNumber(f[1], p.dev) || !ParseNumber(f[2], p.ino)) return false;
            p.made = true;
        } else {
            // A part takes its own name beside where it was written.
            if (!f[1].empty() && PathParent(f[1]) != PathParent(path)) return false;
            p.ended = true;
            p.arrived = f[1];
        }
    }
}

// The entry of folder that is (dev, ino), or empty.
std::string EntryWithInode(const std::string& folder, std::uint64_t dev, std::uint64_t ino) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return {};
    std::string found;
    while (const dirent* e = readdir(dir)) {
        if (e->d_ino != ino) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == dev &&
            st.st_ino == ino) {
            found = PathJoin(folder, e->d_name);
            break;
        }
    }
    closedir(dir);
    return found;
}

// Whether made can be the copy of the part's source: a copy keeps its file's size and
// modification time as the copy read them (the source itself may have changed since), so an
// inode the system gave to another file since is not taken for it.
bool LooksLikeCopyOf(const std::string& made, const PartState& p) {
    struct stat sm {};
    struct stat ss {};
    if (lstat(made.c_str(), &sm) != 0) return false;
    if (p.sourceKnown && S_ISREG(sm.st_mode)) {
        return static_cast<std::uint64_t>(sm.st_size) == p.source.size &&
               sm.st_mtim.tv_sec == p.source.mtimeSec && sm.st_mtim.tv_nsec == p.source.mtimeNsec;
    }
    const std::string& src = p.src;
    if (lstat(src.c_str(), &ss) != 0 || !S_ISREG(ss.st_mode)) return true;
    return S_ISREG(sm.st_mode) && sm.st_size == ss.st_size && sm.st_mtim.tv_sec == ss.st_mtim.tv_sec &&
           sm.st_mtim.tv_nsec == ss.st_mtim.tv_nsec;
}

bool IsEmptyFolder(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return false;
    bool empty = true;
    while (const dirent* e = readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") empty = false;
    }
    closedir(dir);
    return empty;
}

// What a journal may remove at a part's path, as it lies there now (st).
enum class PartLies { kNothing, kOurs, kNotOurs };

// A part told as made is ours while it is the very entry the journal names. One named but
// not yet told as made is ours only as it was made: empty, a file or a folder, and the
// running user's (an empty file holds nothing of anyone's; the name's random part makes it
// no one else's).
PartLies WhatLiesAt(const std::string& path, const PartState& p, struct stat& st) {
    if (p.ended) return PartLies::kNothing;
    if (lstat(path.c_str(), &st) != 0) return PartLies::kNothing;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return PartLies::kNotOurs;
    if (p.made) return st.st_dev == p.dev && st.st_ino == p.ino ? PartLies::kOurs : PartLies::kNotOurs;
    const bool empty = S_ISREG(st.st_mode) ? st.st_size == 0 : IsEmptyFolder(path);
    return empty && st.st_uid == geteuid() ? PartLies::kOurs : PartLies::kNotOurs;
}

// Removes the part at path that WhatLiesAt found ours, if it is still that entry; one not
// told as made only while it is still empty.
bool RemovePartAt(const std::string& path, const PartState& p, const struct stat& found) {
    const int dir = open(PathParent(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const std::string name(PathFileName(path));
    struct stat st {};
    bool removed = false;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == found.st_dev &&
        st.st_ino == found.st_ino) {
        if (S_ISREG(st.st_mode) && (p.made || st.st_size == 0)) {
            removed = unlinkat(dir, name.c_str(), 0) == 0;
        } else if (S_ISDIR(st.st_mode)) {
            removed = p.made ? RemoveTree(path) == 0 : unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0;
        }
    }
    close(dir);
    return removed;
}

// Settles one part a journal named; true when something of it was removed.
bool SettlePart(const std::string& path, const PartState& p, std::vector<PartArrival>& arrivals) {
    if (p.ended) {
        if (!p.arrived.empty()) arrivals.push_back({p.src, p.arrived, p.move, p.sourceKnown, p.source});
        return false;
    }
    struct stat st {};
    const PartLies lies = WhatLiesAt(path, p, st);
    if (lies == PartLies::kOurs) return RemovePartAt(path, p, st);
    if (lies == PartLies::kNotOurs || !p.made) return false;
    // Gone from its hidden name: renamed to its own before the journal heard of it.
    const std::string made = EntryWithInode(PathParent(path), p.dev, p.ino);
    if (!made.empty() && LooksLikeCopyOf(made, p)) {
        arrivals.push_back({p.src, made, p.move, p.sourceKnown, p.source});
    }
    return false;
}

// Whether a and b name one entry: one path, or one file reached by two (a hard link, a
// path through a linked folder).
bool SameEntry(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa {};
    struct stat sb {};
    return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether every part the journal names lies as the journal says a copy of ours left it. A
// copy arrives as a new entry: one that would arrive as its own source (so that finishing its
// move would remove the very file it moved) is no copy of ours.
bool AllPartsOurs(const Parts& parts) {
    for (const auto& [path, p] : parts.byPath) {
        struct stat st {};
        const PartLies lies = WhatLiesAt(path, p, st);
        if (lies == PartLies::kNotOurs) return false;
        if (p.ended && !p.arrived.empty() && SameEntry(p.arrived, p.src)) return false;
        if (lies == PartLies::kNothing && !p.ended && p.made) {
            const std::string made = EntryWithInode(PathParent(path), p.dev, p.ino);
            if (!made.empty() && SameEntry(made, p.src)) return false;
        }
    }
    return true;
}

bool IsJournalName(std::string_view name) {
    return name.size() > kPrefix.size() && name.substr(0, kPrefix.size()) == kPrefix &&
           name.find('.') == std::string_view::npos;
}

bool ReadAll(int fd, std::string& bytes) {
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
        if (bytes.size() > kMaxJournalBytes) return false;
    }
}

// Settles one journal that no running program holds, then removes it. A journal that is
// not a file of ours, or names anything but parts as our copies leave them, is left whole
// and its path goes to notOurs: a record is never followed into a person's files.
int RecoverJournal(const std::string& path, std::vector<PartArrival>& arrivals,
                   std::vector<std::string>* notOurs) {
    const auto leave = [&](int fd) {
        if (notOurs != nullptr) notOurs->push_back(path);
        if (fd >= 0) close(fd);
        return 0;
    };
    // Open for writing: over a network file system a lock is granted on no other file.
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP || errno == ENXIO ? leave(-1) : 0;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return leave(fd);
    // In use by a running program (this session's or another's), or settled and removed by
    // another start between our open and our lock.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0) {
        close(fd);
        return 0;
    }
    // Its size first: a file far larger than any journal is not read at every start.
    if (static_cast<std::uint64_t>(st.st_size) > kMaxJournalBytes) return leave(fd);
    std::string bytes;
    Parts parts;
    if (!ReadAll(fd, bytes) || !ParseJournal(bytes, parts) || !AllPartsOurs(parts)) return leave(fd);
    int removed = 0;
    for (const auto& part : parts.order) {
        if (SettlePart(part, parts.byPath[part], arrivals)) ++removed;
    }
    unlink(path.c_str());
    close(fd);
    return removed;
}

}  // namespace

CPartJournal::CPartJournal(std::string folder) : m_folder(std::move(folder)) {}

CPartJournal::~CPartJournal() {
    if (m_fd < 0) return;
    unlink(m_path.c_str());
    close(m_fd);
}

int CPartJournal::Open() {
    if (!PathMakeFolders(m_folder)) return errno != 0 ? errno : EIO;
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string pattern = PathJoin(m_folder, std::string(kPrefix) + "XXXXXX");
        const int fd = mkostemp(pattern.data(), O_CLOEXEC | O_APPEND);
        if (fd < 0) return errno;
        struct stat st {};
        // A start that settles journals may have taken this one while it was still empty.
        if (flock(fd, LOCK_EX) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0) {
            close(fd);
            continue;
        }
        if (const int err = WriteAll(fd, kHeader); err != 0) {
            unlink(pattern.c_str());
            close(fd);
            return err;
        }
        m_fd = fd;
        m_path = pattern;
        return 0;
    }
    return EAGAIN;
}

int CPartJournal::Append(const std::string& record, bool sync) {
    if (m_fd < 0) {
        if (const int err = Open(); err != 0) return err;
    }
    if (const int err = WriteAll(m_fd, record); err != 0) return err;
    return sync && fdatasync(m_fd) != 0 ? errno : 0;
}

int CPartJournal::PartBegin(const std::string& path, const std::string& src, bool move) {
    // On disk before the part is made: a power cut must not leave a part no journal names.
    return Append(Record(kBegin, {path, src, move ? "m" : "c"}), true);
}

int CPartJournal::PartSource(const std::string& path, const TransferSource& source) {
    // Synced with the part's made record, which follows before a byte is copied.
    return Append(Record(kSource, {path, std::to_string(source.dev), std::to_string(source.ino),
                                   std::to_string(source.size), std::to_string(source.mtimeSec),
                                   std::to_string(source.mtimeNsec)}),
                  false);
}

int CPartJournal::PartMade(const std::string& path, std::uint64_t dev, std::uint64_t ino) {
    return Append(Record(kMade, {path, std::to_string(dev), std::to_string(ino)}), true);
}

int CPartJournal::PartEnded(const std::string& path, const std::string& made) {
    // A removed part's inode may go to the next part at once: that it ended must be on disk
    // first. An arrival is found by its inode anyway.
    return Append(Record(kEnded, {path, made}), made.empty());
}

int PartJournalRecover(const std::string& folder, std::vector<PartArrival>& arrivals,
                       std::vector<std::string>* notOurs) {
    std::vector<std::string> names;
    ListNonFolderNames(folder, names);
    std::sort(names.begin(), names.end());
    int removed = 0;
    for (const auto& name : names) {
        if (IsJournalName(name)) removed += RecoverJournal(PathJoin(folder, name), arrivals, notOurs);
    }
    return removed;
}
