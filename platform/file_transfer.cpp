#include "platform/file_transfer.h"

#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Rename on collision gives up after this many names taken (the shell stops far sooner).
constexpr int kMaxCandidates = 9999;
// Folders nested deeper than this are not copied: no real scan archive comes near it, and
// it bounds the recursion whatever the file system holds.
constexpr int kMaxDepth = 256;

std::string ErrorText(int err) {
    return std::strerror(err);
}

void SetError(std::string* error, int err) {
    if (error != nullptr) error->assign(ErrorText(err));
}

std::string RealPath(const std::string& path) {
    char* r = realpath(path.c_str(), nullptr);
    if (r == nullptr) return {};
    std::string out(r);
    std::free(r);
    return out;
}

// Tries create(path) for each candidate name in folder until one is free. 0 with *made, or
// the errno of the first failure other than "exists".
int CreateUnique(const std::string& folder, std::string_view name, bool isFolder,
                 const std::function<int(const std::string&)>& create, std::string* made) {
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const std::string path = PathJoin(folder, TransferCandidateName(name, n, isFolder));
        if (!PathFits(path)) return ENAMETOOLONG;
        const int err = create(path);
        if (err == 0) {
            if (made != nullptr) *made = path;
            return 0;
        }
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

// Copies the bytes of in to out from their current offsets.
int CopyData(int in, int out) {
    for (;;) {
        const ssize_t n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n == 0) return 0;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        // Across file systems or on ones without the call, copy by reading and writing.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
        return errno;
    }
    std::vector<char> buf(1 << 20);
    for (;;) {
        const ssize_t n = read(in, buf.data(), buf.size());
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(out, buf.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += w;
        }
    }
}

// Copies the opened regular file in (whose status is st) to out, with its modification
// time; with sync, out is on disk when this returns 0.
int CopyOpenFile(int in, const struct stat& st, int out, bool sync) {
    int err = CopyData(in, out);
    // The listed date of a file is its modification time: the copy keeps it.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (err == 0 && futimens(out, times) != 0) err = errno;
    if (err == 0 && sync && fsync(out) != 0) err = errno;
    return err;
}

// Opens the regular file src for a copy; -1 with errno, which is EINVAL for anything else.
int OpenSource(const std::string& src, struct stat& st) {
    // Non-blocking: a FIFO put in the file's place while we copy must not hang us.
    const int in = open(src.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return -1;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        errno = EINVAL;
        return -1;
    }
    return in;
}

TransferSource SourceOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// Notes in tree (when given) an entry as the copy found it before reading it: rel is its path
// below the copied source ("" the source itself).
void NoteRead(CopiedTree* tree, const std::string& rel, const struct stat& st) {
    if (tree != nullptr) tree->push_back({rel, static_cast<unsigned>(st.st_mode & S_IFMT), SourceOf(st)});
}

std::string RelJoin(const std::string& rel, const std::string& name) {
    return rel.empty() ? name : rel + "/" + name;
}

// Copies the regular file src to dst, which must not exist yet (a file inside a folder's
// copy, which is itself still under its hidden name).
int CopyRegular(const std::string& src, const std::string& dst, CopiedTree* tree, const std::string& rel) {
    struct stat st {};
    const int in = OpenSource(src, st);
    if (in < 0) return errno;
    NoteRead(tree, rel, st);
    const int out =
        open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        const int err = errno;
        close(in);
        return err;
    }
    int err = CopyOpenFile(in, st, out, false);
    if (close(out) != 0 && err == 0) err = errno;
    close(in);
    if (err != 0) unlink(dst.c_str());
    return err;
}

int CopyLink(const std::string& src, const std::string& dst) {
    std::vector<char> buf(kPathMax);
    const ssize_t n = readlink(src.c_str(), buf.data(), buf.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= buf.size()) return ENAMETOOLONG;
    const std::string target(buf.data(), static_cast<size_t>(n));
    return symlink(target.c_str(), dst.c_str()) == 0 ? 0 : errno;
}

int CopyEntry(const std::string& src, const std::string& dst, int depth, CopiedTree* tree,
              const std::string& rel);

int CopyFolderContents(const std::string& src, const std::string& dst, int depth, CopiedTree* tree,
                       const std::string& rel) {
    DIR* dir = opendir(src.c_str());
    if (dir == nullptr) return errno;
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    closedir(dir);
    for (const auto& name : names) {
        const std::string from = PathJoin(src, name);
        const std::string to = PathJoin(dst, name);
        if (!PathFits(from) || !PathFits(to)) return ENAMETOOLONG;
        const int err = CopyEntry(from, to, depth + 1, tree, RelJoin(rel, name));
        if (err != 0) return err;
    }
    return 0;
}

// Copies src to dst (which must not exist): a file, a link as a link, a folder whole.
int CopyEntry(const std::string& src, const std::string& dst, int depth, CopiedTree* tree,
              const std::string& rel) {
    struct stat st {};
    if (lstat(src.c_str(), &st) != 0) return errno;
    if (S_ISREG(st.st_mode)) return CopyRegular(src, dst, tree, rel);
    if (!S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode)) return EINVAL;
    NoteRead(tree, rel, st);
    if (S_ISLNK(st.st_mode)) return CopyLink(src, dst);
    if (depth >= kMaxDepth) return ELOOP;
    // Owner-writable while it fills, so that a read-only source folder can be copied.
    if (mkdir(dst.c_str(), 0700) != 0) return errno;
    const int err = CopyFolderContents(src, dst, depth, tree, rel);
    if (err != 0) return err;
    return chmod(dst.c_str(), st.st_mode & 07777) == 0 ? 0 : errno;
}

int RemoveOne(const char* path, const struct stat* /*st*/, int /*flag*/, struct FTW* /*ftw*/) {
    return remove(path) == 0 ? 0 : errno;
}

bool SameFolder(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A rename that fails instead of replacing; where the file system cannot promise that, the
// name is checked first (the gap between check and rename is the best it offers). Names
// are taken relative to the folder open as dir (AT_FDCWD: the working folder).
int RenameNoReplaceAt(int dir, const std::string& from, const std::string& to) {
    if (renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    struct stat st {};
    if (fstatat(dir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return renameat(dir, from.c_str(), dir, to.c_str()) == 0 ? 0 : errno;
}

// A copy is written under a hidden name of its own beside its target, ".<name>.XXXXXX.part",
// and takes its real name only once it is whole and on disk: a crash or a kill part-way
// leaves no half file that looks like the real one. The dot hides it and ".part" keeps it
// out of every listing of "*.tif" or of TIFF files.
constexpr std::string_view kPartSuffix = ".part";
constexpr std::size_t kNameMax = 255;
constexpr int kPartRandomChars = 6;

std::string PartName(std::string_view name) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kPartRandomChars] = {};
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // Without the kernel's numbers the time and process still differ from try to try.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t mix =
            static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 20);
        for (unsigned char& r : random) {
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
            r = static_cast<unsigned char>(mix >> 56);
        }
    }
    // A long name is shortened at a character's start, so that the hidden name fits a name.
    const std::size_t room = kNameMax - (2 + kPartRandomChars + kPartSuffix.size());
    std::size_t keep = std::min(name.size(), room);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    std::string part(1, '.');
    part.append(name.substr(0, keep));
    part.push_back('.');
    for (const unsigned char r : random) part.push_back(kChars[r % (sizeof kChars - 1)]);
    part.append(kPartSuffix);
    return part;
}

bool IsAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Where a copy's hidden part is written: the folder (open as dir) and who is told of it.
struct PartSite {
    int dir;
    const std::string& folder;
    const std::string& src;
    bool move;
    ITransferJournal* journal;

    std::string PathOf(const std::string& part) const { return PathJoin(folder, part); }
    // The journal hears of the part and of its source (source: src as it was opened).
    int Begin(const std::string& part, const struct stat& source) const {
        if (journal == nullptr) return 0;
        if (const int err = journal->PartBegin(PathOf(part), src, move); err != 0) return err;
        const int err = journal->PartSource(PathOf(part), SourceOf(source));
        if (err != 0) Ended(part, "");
        return err;
    }
    void Ended(const std::string& part, const std::string& made) const {
        if (journal != nullptr) journal->PartEnded(PathOf(part), made);
    }
};

// Removes a hidden part from its folder; by its name there, since the path of a part in a
// folder deep down may be too long to be named whole.
void RemovePart(const PartSite& site, const std::string& part, bool isFolder) {
    const std::string path = site.PathOf(part);
    if (!isFolder) {
        unlinkat(site.dir, part.c_str(), 0);
    } else if (!PathFits(path) || RemoveTree(path) != 0) {
        unlinkat(site.dir, part.c_str(), AT_REMOVEDIR);
    }
    site.Ended(part, "");
}

// Makes the hidden file (fd open for writing, with mode less the umask) or folder (fd
// untouched) that a copy of name is written into. The journal hears of each name before it
// is tried, and of the entry made before anything is written into it.
int CreatePart(const PartSite& site, std::string_view name, bool isFolder, const struct stat& source,
               std::string& part, int* fd) {
    const mode_t mode = source.st_mode & 0777;
    for (int attempt = 0; attempt < 100; ++attempt) {
        part = PartName(name);
        if (const int err = site.Begin(part, source); err != 0) return err;
        const bool made =
            isFolder ? mkdirat(site.dir, part.c_str(), 0700) == 0
                     : (*fd = openat(site.dir, part.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode)) >= 0;
        if (!made) {
            const int err = errno;
            site.Ended(part, "");  // someone else's entry, or none
            if (err != EEXIST) return err;
            continue;
        }
        if (site.journal == nullptr) return 0;
        struct stat st {};
        int err = fstatat(site.dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
        if (err == 0) err = site.journal->PartMade(site.PathOf(part), st.st_dev, st.st_ino);
        if (err == 0) return 0;
        if (!isFolder) close(*fd);
        RemovePart(site, part, isFolder);
        return err;
    }
    return EEXIST;
}

// Copies the regular file src into the site's folder under a hidden name (*part), synced
// to disk. Nothing is left when it fails.
int CopyFileToPart(const PartSite& site, std::string_view name, std::string& part, CopiedTree* tree) {
    struct stat st {};
    const int in = OpenSource(site.src, st);
    if (in < 0) return errno;
    NoteRead(tree, "", st);
    int out = -1;
    int err = CreatePart(site, name, false, st, part, &out);
    if (err == 0) {
        err = CopyOpenFile(in, st, out, true);
        if (close(out) != 0 && err == 0) err = errno;
        if (err != 0) RemovePart(site, part, false);
    }
    close(in);
    return err;
}

// Copies the folder src (whose status is st) into the site's folder under a hidden name
// (*part), everything in it on disk. Nothing is left when it fails; EEXIST never means the
// copy's name is taken.
int CopyFolderToPart(const PartSite& site, std::string_view name, const struct stat& st, std::string& part,
                     CopiedTree* tree) {
    int err = CreatePart(site, name, true, st, part, nullptr);
    if (err != 0) return err;
    NoteRead(tree, "", st);
    const std::string path = site.PathOf(part);
    err = PathFits(path) ? CopyFolderContents(site.src, path, 0, tree, "") : ENAMETOOLONG;
    if (err == 0) {
        // A folder's files are many: its whole file system is flushed at once.
        const int fd = openat(site.dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || syncfs(fd) != 0) err = errno;
        if (fd >= 0) close(fd);
    }
    if (err != 0) {
        RemovePart(site, part, true);
        return err == EEXIST ? EIO : err;
    }
    return 0;
}

// A name that stays in its folder.
bool ValidName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// Checks shared by copy and move: the source exists and is something we copy, and the
// target folder does not lie inside it.
int CheckSource(const std::string& src, const std::string& folder, bool& isFolder, std::string* error) {
    struct stat st {};
    if (src.empty() || lstat(src.c_str(), &st) != 0) {
        SetError(error, src.empty() ? ENOENT : errno);
        return kTransferMissing;
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !S_ISDIR(st.st_mode)) {
        SetError(error, EINVAL);
        return kTransferMissing;
    }
    isFolder = S_ISDIR(st.st_mode);
    if (isFolder && PathIsInside(folder, src)) {
        SetError(error, EINVAL);
        return kTransferIntoItself;
    }
    return 0;
}

}  // namespace

int RenameNoReplace(const std::string& from, const std::string& to) {
    return RenameNoReplaceAt(AT_FDCWD, from, to);
}

bool IsPartName(std::string_view name) {
    // '.', at least one byte of the name, '.', the random part, ".part".
    constexpr std::size_t kFixed = 2 + kPartRandomChars + kPartSuffix.size();
    if (name.size() <= kFixed || name.size() > kNameMax || name[0] != '.' ||
        name.find('/') != std::string_view::npos) {
        return false;
    }
    if (name.substr(name.size() - kPartSuffix.size()) != kPartSuffix) return false;
    const std::size_t random = name.size() - kPartSuffix.size() - kPartRandomChars;
    if (name[random - 1] != '.') return false;
    for (std::size_t i = random; i < random + kPartRandomChars; ++i) {
        if (!IsAsciiAlnum(name[i])) return false;
    }
    return true;
}

std::string TransferCandidateName(std::string_view name, int n, bool isFolder) {
    if (n <= 1) return std::string(name);
    const std::string number = " (" + std::to_string(n) + ")";
    const std::size_t dot = name.rfind('.');
    if (isFolder || dot == std::string_view::npos || dot == 0) return std::string(name) + number;
    return std::string(name.substr(0, dot)) + number + std::string(name.substr(dot));
}

bool PathIsInside(const std::string& path, const std::string& folder) {
    const std::string p = RealPath(path);
    const std::string f = RealPath(folder);
    if (p.empty() || f.empty()) return false;
    if (p == f || f == "/") return true;
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

namespace {

// Copies a checked source into folder under name, or the first free name after it: a file
// or folder is written under its hidden name and renamed only when whole (never over an
// existing entry); a link is made at once, which is whole by itself.
int CopyAs(const std::string& src, const std::string& folder, std::string_view name, bool isFolder, bool move,
           ITransferJournal* journal, std::string* made, std::string* error, CopiedTree* tree) {
    struct stat st {};
    if (lstat(src.c_str(), &st) != 0) {
        SetError(error, errno);
        return kTransferFailed;
    }
    std::string dst;
    int err = 0;
    if (S_ISLNK(st.st_mode)) {
        NoteRead(tree, "", st);
        err = CreateUnique(
            folder, name, false, [&](const std::string& path) { return CopyLink(src, path); }, &dst);
    } else {
        const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) {
            SetError(error, errno);
            return kTransferFailed;
        }
        const PartSite site{dir, folder, src, move, journal};
        std::string part;
        err =
            isFolder ? CopyFolderToPart(site, name, st, part, tree) : CopyFileToPart(site, name, part, tree);
        if (err == 0) {
            err = CreateUnique(
                folder, name, isFolder,
                [&](const std::string& path) {
                    return RenameNoReplaceAt(dir, part, std::string(PathFileName(path)));
                },
                &dst);
            if (err != 0) {
                RemovePart(site, part, isFolder);
            } else {
                site.Ended(part, dst);
            }
        }
        // The folder's own mode last: a read-only one could neither be filled nor removed.
        if (err == 0 && isFolder && chmod(dst.c_str(), st.st_mode & 07777) != 0) err = errno;
        // The new name itself on disk.
        if (err == 0) fsync(dir);
        close(dir);
    }
    if (err != 0) {
        SetError(error, err);
        return kTransferFailed;
    }
    if (made != nullptr) *made = dst;
    return 0;
}

// Moves a checked source into folder under name, or the first free name after it.
int MoveAs(const std::string& src, const std::string& folder, std::string_view name, bool isFolder,
           ITransferJournal* journal, std::string* made, std::string* error) {
    bool otherFileSystem = false;
    std::string dst;
    int err = CreateUnique(
        folder, name, isFolder,
        [&](const std::string& path) {
            const int e = RenameNoReplace(src, path);
            if (e == EXDEV) otherFileSystem = true;
            return e;
        },
        &dst);
    if (err == 0) {
        if (made != nullptr) *made = dst;
        return 0;
    }
    if (!otherFileSystem) {
        SetError(error, err);
        return kTransferFailed;
    }
    CopiedTree copied;
    const int rc = CopyAs(src, folder, name, isFolder, true, journal, &dst, error, &copied);
    if (rc != 0) return rc;
    // The source goes only once its copy is on disk, not merely in the cache.
    if (const int e = SyncToDisk(dst); e != 0) {
        if (made != nullptr) *made = dst;
        SetError(error, e);
        return kTransferSourceKept;
    }
    // A source written to since the copy read it holds what the copy lacks: it stays, and the
    // copy of its older state, which no one has seen yet, goes again.
    const int removed = RemoveCopiedSource(src, copied, error);
    if (removed == kTransferSourceChanged) {
        RemoveTree(dst);
        return removed;
    }
    if (made != nullptr) *made = dst;
    return removed;
}

// The checks and the choice shared by the four entry points: name null keeps the source's
// own name (and a move into the folder the source lies in leaves it there).
int CheckedTransfer(const std::string& src, const std::string& folder, const std::string_view* name,
                    bool move, ITransferJournal* journal, std::string* made, std::string* error,
                    CopiedTree* copied = nullptr) {
    bool isFolder = false;
    if (const int rc = CheckSource(src, folder, isFolder, error); rc != 0) return rc;
    if (name != nullptr && !ValidName(*name)) {
        SetError(error, EINVAL);
        return kTransferFailed;
    }
    if (name == nullptr && move && SameFolder(PathParent(src), folder)) {
        if (made != nullptr) *made = src;
        return 0;
    }
    const std::string_view as = name != nullptr ? *name : PathFileName(src);
    return move ? MoveAs(src, folder, as, isFolder, journal, made, error)
                : CopyAs(src, folder, as, isFolder, false, journal, made, error, copied);
}

}  // namespace

int CopyInto(const std::string& src, const std::string& folder, std::string* made, std::string* error,
             ITransferJournal* journal) {
    return CheckedTransfer(src, folder, nullptr, false, journal, made, error);
}

int CopyIntoAs(const std::string& src, const std::string& folder, std::string_view name, std::string* made,
               std::string* error, ITransferJournal* journal, CopiedTree* copied) {
    if (copied != nullptr) copied->clear();
    return CheckedTransfer(src, folder, &name, false, journal, made, error, copied);
}

int MoveInto(const std::string& src, const std::string& folder, std::string* made, std::string* error,
             ITransferJournal* journal) {
    return CheckedTransfer(src, folder, nullptr, true, journal, made, error);
}

int MoveIntoAs(const std::string& src, const std::string& folder, std::string_view name, std::string* made,
               std::string* error, ITransferJournal* journal) {
    return CheckedTransfer(src, folder, &name, true, journal, made, error);
}

int LinkInto(const std::string& target, const std::string& folder, std::string_view linkName,
             std::string* made, std::string* error) {
    const int err = CreateUnique(
        folder, linkName, false,
        [&](const std::string& path) { return symlink(target.c_str(), path.c_str()) == 0 ? 0 : errno; },
        made);
    if (err != 0) {
        SetError(error, err);
        return kTransferFailed;
    }
    return 0;
}

int SyncToDisk(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? 0 : errno;  // a link holds no data of its own
    struct stat st {};
    int err = fstat(fd, &st) == 0 ? 0 : errno;
    // A folder's files are many: its whole file system is flushed at once.
    if (err == 0 && (S_ISDIR(st.st_mode) ? syncfs(fd) : fsync(fd)) != 0) err = errno;
    close(fd);
    if (err != 0) return err;
    const int parent = open(PathParent(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        fsync(parent);
        close(parent);
    }
    return 0;
}

bool TransferSourceOf(const std::string& path, TransferSource& source) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    source = SourceOf(st);
    return true;
}

namespace {

bool ReadChunk(int fd, char* buffer, std::size_t size, ssize_t& got) {
    do {
        got = read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got >= 0;
}

}  // namespace

bool SameFileBytes(const std::string& a, const std::string& b) {
    // Nothing but a regular file is opened: opening a device or a pipe can act on it.
    struct stat la {};
    struct stat lb {};
    if (lstat(a.c_str(), &la) != 0 || lstat(b.c_str(), &lb) != 0 || !S_ISREG(la.st_mode) ||
        !S_ISREG(lb.st_mode) || la.st_size != lb.st_size) {
        return false;
    }
    // Checked again on what was opened, in case either was replaced in between.
    const int fa = open(a.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    const int fb = open(b.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat sa {};
    struct stat sb {};
    bool same = fa >= 0 && fb >= 0 && fstat(fa, &sa) == 0 && fstat(fb, &sb) == 0 && S_ISREG(sa.st_mode) &&
                S_ISREG(sb.st_mode) && sa.st_size == sb.st_size;
    std::vector<char> ba(same ? 1 << 16 : 0);
    std::vector<char> bb(ba.size());
    while (same) {
        ssize_t na = 0;
        ssize_t nb = 0;
        same = ReadChunk(fa, ba.data(), ba.size(), na) && ReadChunk(fb, bb.data(), bb.size(), nb) &&
               na == nb && std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(na)) == 0;
        if (na == 0) break;
    }
    if (fa >= 0) close(fa);
    if (fb >= 0) close(fb);
    return same;
}

namespace {

bool HoldsAll(const std::string& src, const std::string& copy, int depth) {
    struct stat ss {};
    struct stat sc {};
    if (lstat(src.c_str(), &ss) != 0 || lstat(copy.c_str(), &sc) != 0) return false;
    if ((ss.st_mode & S_IFMT) != (sc.st_mode & S_IFMT)) return false;
    if (S_ISREG(ss.st_mode)) return SameFileBytes(src, copy);
    if (S_ISLNK(ss.st_mode)) {
        std::vector<char> a(kPathMax);
        std::vector<char> b(kPathMax);
        const ssize_t na = readlink(src.c_str(), a.data(), a.size());
        const ssize_t nb = readlink(copy.c_str(), b.data(), b.size());
        return na >= 0 && na == nb && std::memcmp(a.data(), b.data(), static_cast<std::size_t>(na)) == 0;
    }
    if (!S_ISDIR(ss.st_mode) || depth >= kMaxDepth) return false;
    DIR* dir = opendir(src.c_str());
    if (dir == nullptr) return false;
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    closedir(dir);
    return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
        return HoldsAll(PathJoin(src, name), PathJoin(copy, name), depth + 1);
    });
}

}  // namespace

bool CopyHoldsAll(const std::string& src, const std::string& copy) {
    return HoldsAll(src, copy, 0);
}

int RemoveTree(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0 ? 0 : errno;
    return nftw(path.c_str(), RemoveOne, 32, FTW_DEPTH | FTW_PHYS);
}
