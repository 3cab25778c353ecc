#include "shell/files/cut_folders.h"

#include "platform/file_transfer.h"
#include "platform/paths.h"
#include "shell/files/cut_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace {

constexpr std::string_view kCutPrefix = "cut-";
// Beside the folder of a cut kept without a record, once its files were pasted.
constexpr const char* kPastedMark = ".pasted";

bool IsRealFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A cut's folder name: "cut-" and the random part, never a dot (records and marks have one).
bool IsCutName(std::string_view name) {
    return name.size() > kCutPrefix.size() && name.substr(0, kCutPrefix.size()) == kCutPrefix &&
           name.find('.') == std::string_view::npos;
}

bool ReadChunk(int fd, char* buffer, std::size_t size, ssize_t& got) {
    do {
        got = read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got >= 0;
}

// True when both are regular files with the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (lstat(a.c_str(), &sa) != 0 || lstat(b.c_str(), &sb) != 0 || !S_ISREG(sa.st_mode) ||
        !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) {
        return false;
    }
    const int fa = open(a.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    const int fb = open(b.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    bool same = fa >= 0 && fb >= 0;
    std::vector<char> ba(65536);
    std::vector<char> bb(65536);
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

// Puts one copy back at origin (see CutReturn).
CutReturnNote ReturnOne(const std::string& copy, const std::string& origin) {
    CutReturnNote note;
    note.origin = origin;
    // Already there with the same bytes (a crash between the cut's copy and its delete): the
    // copy is the spare one.
    if (SameBytes(copy, origin)) {
        unlink(copy.c_str());
        return note;
    }
    const std::string folder = PathParent(origin);
    // A folder removed since the cut comes back with the file rather than hide the file.
    PathMakeFolders(folder);
    const int rc = MoveIntoAs(copy, folder, PathFileName(origin), &note.made, &note.error);
    if (rc != 0 && rc != kTransferSourceKept) {
        note.kind = CutReturn::kFailed;
        return note;
    }
    note.error.clear();
    note.kind = note.made == origin ? CutReturn::kInPlace : CutReturn::kBeside;
    return note;
}

using PathSet = std::unordered_set<std::string>;

bool Wanted(const PathSet* only, const std::string& copy) {
    return only == nullptr || only->count(copy) != 0;
}

// Returns what one cut owes and keeps its record true. Result: files back in their folders.
int ReturnCut(const std::string& cut, const PathSet* only, bool removePasted,
              std::vector<CutReturnNote>& notes) {
    std::vector<CutEntry> entries;
    if (CutRecordRead(cut, entries) != 0) return 0;  // damaged: left as it is, nothing guessed
    int returned = 0;
    bool changed = false;
    std::vector<CutEntry> kept;
    for (CutEntry& e : entries) {
        const std::string copy = PathJoin(cut, e.copyName);
        if (!Wanted(only, copy)) {
            kept.push_back(std::move(e));
            continue;
        }
        struct stat st {};
        if (lstat(copy.c_str(), &st) != 0) {
            // Gone already: nothing left to return. Any other failure keeps the entry.
            if (errno == ENOENT) {
                changed = true;
            } else {
                kept.push_back(std::move(e));
            }
            continue;
        }
        if (e.pasted) {
            kept.push_back(std::move(e));
            continue;
        }
        notes.push_back(ReturnOne(copy, e.origin));
        if (notes.back().kind == CutReturn::kFailed) {
            kept.push_back(std::move(e));
            continue;
        }
        ++returned;
        changed = true;
    }
    const bool allPasted = std::all_of(kept.begin(), kept.end(), [](const CutEntry& e) { return e.pasted; });
    if (kept.empty() || (removePasted && allPasted && only == nullptr)) {
        // The folder before its record: a crash between leaves a record of copies that are
        // gone, which the next pass drops.
        if (!IsRealFolder(cut) || RemoveTree(cut) == 0) {
            unlink(CutRecordPath(cut).c_str());
            return returned;
        }
    }
    if (changed) CutRecordWrite(cut, kept);
    return returned;
}

// A cut kept without a record: its origins are unknown, so it is only cleared once pasted.
void ClearLegacyCut(const std::string& cut) {
    const std::string mark = cut + kPastedMark;
    struct stat st {};
    if (lstat(mark.c_str(), &st) != 0) return;
    if (IsRealFolder(cut) && RemoveTree(cut) != 0) return;  // the mark stays for the next try
    unlink(mark.c_str());
}

std::vector<std::string> CutFolderNames(const std::string& workFolder) {
    std::vector<std::string> names;
    DIR* dir = opendir(workFolder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* e = readdir(dir)) {
        std::string_view name = e->d_name;
        for (std::string_view suffix : {std::string_view(".origin"), std::string_view(kPastedMark)}) {
            if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix) {
                name.remove_suffix(suffix.size());
                break;
            }
        }
        if (IsCutName(name)) names.emplace_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

std::string CutFolderOf(const std::string& workFolder, const std::string& path) {
    const std::string prefix = workFolder + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return {};
    const std::size_t end = path.find('/', prefix.size());
    if (end == std::string::npos || path.find('/', end + 1) != std::string::npos) return {};
    if (!IsCutName(std::string_view(path).substr(prefix.size(), end - prefix.size()))) return {};
    return path.substr(0, end);
}

std::string CutShownPath(const std::string& workFolder, const std::string& path) {
    const std::string cut = CutFolderOf(workFolder, path);
    std::vector<CutEntry> entries;
    if (!cut.empty() && CutRecordRead(cut, entries) == 0) {
        const std::string_view name = PathFileName(path);
        for (const CutEntry& e : entries) {
            if (e.copyName == name) return e.origin;
        }
    }
    const std::string prefix = workFolder + "/";
    if (path.compare(0, prefix.size(), prefix) == 0) return std::string(PathFileName(path));
    return path;
}

void CutMarkPasted(const std::string& workFolder, const std::vector<std::string>& paths) {
    const PathSet pasted(paths.begin(), paths.end());
    std::vector<std::string> cuts;
    for (const auto& path : paths) {
        const std::string cut = CutFolderOf(workFolder, path);
        if (!cut.empty() && std::find(cuts.begin(), cuts.end(), cut) == cuts.end()) cuts.push_back(cut);
    }
    for (const auto& cut : cuts) {
        std::vector<CutEntry> entries;
        const int rc = CutRecordRead(cut, entries);
        if (rc == 1) {
            // A cut kept without a record is cleared by its mark.
            const int fd =
                open((cut + kPastedMark).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd >= 0) close(fd);
        }
        if (rc != 0) continue;
        bool changed = false;
        for (CutEntry& e : entries) {
            if (!e.pasted && Wanted(&pasted, PathJoin(cut, e.copyName))) {
                e.pasted = true;
                changed = true;
            }
        }
        if (changed) CutRecordWrite(cut, entries);
    }
}

int CutReturnFiles(const std::string& workFolder, const std::vector<std::string>* only, bool removePasted,
                   std::vector<CutReturnNote>& notes) {
    std::optional<PathSet> wanted;
    if (only != nullptr) wanted.emplace(only->begin(), only->end());
    int returned = 0;
    for (const auto& name : CutFolderNames(workFolder)) {
        const std::string cut = PathJoin(workFolder, name);
        struct stat st {};
        if (lstat(CutRecordPath(cut).c_str(), &st) == 0) {
            returned += ReturnCut(cut, wanted ? &*wanted : nullptr, removePasted, notes);
        } else if (removePasted && only == nullptr) {
            ClearLegacyCut(cut);
        }
    }
    return returned;
}
