#include "platform/part_journal.h"

#include "platform/listing.h"
#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
constexpr char kBegin = 'b';  // path, source, 'm' move or 'c' copy
constexpr char kMade = 'n';   // path, device, inode
constexpr char kEnded = 'e';  // path, the name it took (empty: removed)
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

bool ParseNumber(std::string_view text, std::uint64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The fields of a record of kind; false at the end or where the journal was cut short (a
// crash in the middle of a record: what it was to say never happened).
bool NextRecord(std::string_view all, std::size_t& at, char& kind, std::vector<std::string_view>& fields) {
    static constexpr std::pair<char, int> kFieldCounts[] = {{kBegin, 3}, {kMade, 3}, {kEnded, 2}};
    const std::size_t end = all.find('\0', at);
    if (end == std::string_view::npos || end != at + 1) return false;
    kind = all[at];
    int count = 0;
    for (const auto& [k, n] : kFieldCounts) {
        if (k == kind) count = n;
    }
    if (count == 0) return false;
    std::size_t next = end + 1;
    fields.clear();
    for (int i = 0; i < count; ++i) {
        const std::size_t stop = all.find('\0', next);
        if (stop == std::string_view::npos) return false;
        fields.push_back(all.substr(next, stop - next));
        next = stop + 1;
    }
    at = next;
    return true;
}

Parts ParseJournal(std::string_view all) {
    Parts parts;
    if (all.substr(0, kHeader.size()) != kHeader) return parts;
    std::size_t at = kHeader.size();
    char kind = 0;
    std::vector<std::string_view> f;
    while (NextRecord(all, at, kind, f)) {
        // Only absolute paths: anything else was never written by us.
        if (f[0].empty() || f[0][0] != '/') break;
        PartState& p = parts.At(std::string(f[0]));
        if (kind == kBegin) {
            p = PartState{};
            p.src = f[1];
            p.move = f[2] == "m";
        } else if (kind == kMade) {
            p.made = ParseNumber(f[1], p.dev) && ParseNumber(f[2], p.ino);
        } else {
            p.ended = true;
            p.arrived = f[1];
        }
    }
    return parts;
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

// Whether made can be the copy of src: a copy keeps its file's size and modification time,
// so an inode the system gave to another file since is not taken for it.
bool LooksLikeCopyOf(const std::string& made, const std::string& src) {
    struct stat sm {};
    struct stat ss {};
    if (lstat(made.c_str(), &sm) != 0) return false;
    if (lstat(src.c_str(), &ss) != 0 || !S_ISREG(ss.st_mode)) return true;
    return S_ISREG(sm.st_mode) && sm.st_size == ss.st_size && sm.st_mtim.tv_sec == ss.st_mtim.tv_sec &&
           sm.st_mtim.tv_nsec == ss.st_mtim.tv_nsec;
}

// Settles one part a journal named; true when something of it was removed.
bool SettlePart(const std::string& path, const PartState& p, std::vector<PartArrival>& arrivals) {
    if (p.ended) {
        if (!p.arrived.empty()) arrivals.push_back({p.src, p.arrived, p.move});
        return false;
    }
    struct stat st {};
    const bool there = lstat(path.c_str(), &st) == 0;
    if (!p.made) {
        // Named but not yet told as made: ours only while nothing was written into it.
        if (!there) return false;
        if (S_ISREG(st.st_mode) && st.st_size == 0) return unlink(path.c_str()) == 0;
        return S_ISDIR(st.st_mode) && rmdir(path.c_str()) == 0;
    }
    if (there && st.st_dev == p.dev && st.st_ino == p.ino) return RemoveTree(path) == 0;
    // Gone from its hidden name: renamed to its own before the journal heard of it.
    const std::string made = EntryWithInode(PathParent(path), p.dev, p.ino);
    if (!made.empty() && LooksLikeCopyOf(made, p.src)) arrivals.push_back({p.src, made, p.move});
    return false;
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

// Settles one journal that no running program holds, then removes it.
int RecoverJournal(const std::string& path, std::vector<PartArrival>& arrivals) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    std::string bytes;
    int removed = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ReadAll(fd, bytes)) {
        Parts parts = ParseJournal(bytes);
        for (const auto& part : parts.order) {
            if (SettlePart(part, parts.byPath[part], arrivals)) ++removed;
        }
        unlink(path.c_str());
    }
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

int CPartJournal::PartMade(const std::string& path, std::uint64_t dev, std::uint64_t ino) {
    return Append(Record(kMade, {path, std::to_string(dev), std::to_string(ino)}), true);
}

int CPartJournal::PartEnded(const std::string& path, const std::string& made) {
    // A removed part's inode may go to the next part at once: that it ended must be on disk
    // first. An arrival is found by its inode anyway.
    return Append(Record(kEnded, {path, made}), made.empty());
}

int PartJournalRecover(const std::string& folder, std::vector<PartArrival>& arrivals) {
    std::vector<std::string> names;
    ListNonFolderNames(folder, names);
    int removed = 0;
    for (const auto& name : names) {
        if (IsJournalName(name)) removed += RecoverJournal(PathJoin(folder, name), arrivals);
    }
    return removed;
}
