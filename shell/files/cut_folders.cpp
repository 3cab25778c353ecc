#include "shell/files/cut_folders.h"

#include "platform/file_transfer.h"
#include "platform/held_files.h"
#include "platform/listing.h"
#include "platform/paths.h"
#include "shell/files/cut_lock.h"
#include "shell/files/cut_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_set>

namespace {

constexpr std::string_view kCutPrefix = "cut-";
// Beside the folder of a cut kept without a record, once its files were pasted.
constexpr const char* kPastedMark = ".pasted";

// A cut's folder name: "cut-" and the random part, never a dot (records and marks have one).
bool IsCutName(std::string_view name) {
    return name.size() > kCutPrefix.size() && name.substr(0, kCutPrefix.size()) == kCutPrefix &&
           name.find('.') == std::string_view::npos;
}

// Puts one copy back at origin (see CutReturn).
CutReturnNote ReturnOne(const std::string& copy, const std::string& origin, ITransferJournal* journal) {
    CutReturnNote note;
    note.origin = origin;
    // Already there with the same bytes (a crash between the cut's copy and its delete): the
    // copy is the spare one.
    if (SameFileBytes(copy, origin)) {
        unlink(copy.c_str());
        return note;
    }
    const std::string folder = PathParent(origin);
    // A folder removed since the cut comes back with the file rather than hide the file.
    PathMakeFolders(folder);
    const int rc = MoveIntoAs(copy, folder, PathFileName(origin), &note.made, &note.error, journal);
    if (rc != 0 && rc != kTransferSourceKept) {
        note.kind = CutReturn::kFailed;
        return note;
    }
    note.error.clear();
    note.kind = note.made == origin ? CutReturn::kInPlace : CutReturn::kBeside;
    return note;
}

using PathSet = std::unordered_set<std::string>;

// The private name a copy takes in its own folder while it goes home: known from the copy's
// name alone, so that a pass after a crash part-way still finds it, and never a name a copy or
// its hidden part takes in the folder.
std::string HomewardName(std::string_view copyName) {
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (const char c : copyName) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char text[32];
    std::snprintf(text, sizeof text, ".home-%016" PRIx64, hash);
    return text;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A program that moves a file by copying it closes the file before it removes it: a file read
// since its copy was made (its access time past its status time), and this lately, may be
// about to be removed by such a program. The time left until the read is that old, or zero.
constexpr std::chrono::milliseconds kReadLately{1500};

std::chrono::nanoseconds ReadLately(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return {};
    const auto since = [](const timespec& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    if (since(st.st_atim) <= since(st.st_ctim)) return {};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto age = since(now) - since(st.st_atim);
    return age < kReadLately ? kReadLately - age : std::chrono::nanoseconds{};
}

// Brings one copy home, looked at again at the act: it first takes its private name homeward
// (unless a pass cut short left it there, renamed), so that a program that has not opened it
// yet can no longer take it. One that opened it before keeps reading the same file: when it
// still has it open, or read it meanwhile, the copy takes its own name again, for that
// program's removal of it to find, and waits (kHeld). One read just before is looked at again
// once that read is a moment old. Nothing back: the copy was taken before it could be renamed.
std::optional<CutReturnNote> ReturnOneChecked(const std::string& copy, const std::string& homeward,
                                              bool renamed, const std::string& origin,
                                              ITransferJournal* journal) {
    struct stat before {};
    if (!renamed) {
        for (int look = 0; look < 2; ++look) {
            if (lstat(copy.c_str(), &before) != 0) {
                if (errno == ENOENT) return std::nullopt;
                return CutReturnNote{CutReturn::kFailed, origin, {}, std::strerror(errno)};
            }
            const auto left = ReadLately(before);
            if (left.count() == 0) break;
            std::this_thread::sleep_for(left);
        }
        if (const int err = RenameNoReplace(copy, homeward); err != 0) {
            if (err == ENOENT) return std::nullopt;
            return CutReturnNote{CutReturn::kFailed, origin, {}, std::strerror(err)};
        }
    }
    const bool held = PathsHeldOpenElsewhere({homeward})[0];
    // Looked at after the look at the open files: a program that opened it before the rename
    // and read it meanwhile has moved its access time (the rename changed the status time, so
    // even a second read does).
    struct stat after {};
    const bool read = !renamed && S_ISREG(before.st_mode) && lstat(homeward.c_str(), &after) == 0 &&
                      !SameTime(after.st_atim, before.st_atim);
    if (held || read) {
        // Left under the private name when its own is taken meanwhile: the next pass finds it.
        RenameNoReplace(homeward, copy);
        return CutReturnNote{CutReturn::kHeld, origin, copy, {}};
    }
    CutReturnNote note = ReturnOne(homeward, origin, journal);
    if (note.kind == CutReturn::kFailed) RenameNoReplace(homeward, copy);
    return note;
}

bool Wanted(const PathSet* only, const std::string& copy) {
    return only == nullptr || only->count(copy) != 0;
}

// The entries of a folder, sorted; none when it cannot be opened or is a link.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    ListFolderNames(folder, names);
    return names;
}

// Tells of every entry of a cut's folder that stays in the work folder without a way back.
void NoteLeft(const std::string& cut, const std::vector<std::string>& names,
              std::vector<CutReturnNote>& notes) {
    for (const auto& name : names) {
        CutReturnNote note;
        note.kind = CutReturn::kLeft;
        note.made = PathJoin(cut, name);
        notes.push_back(std::move(note));
    }
}

// Whether name is the hidden part a copy named copyName is written under (the part's name
// holds as much of the copy's as fits, file_transfer's PartName).
bool IsPartOf(std::string_view name, std::string_view copyName) {
    constexpr std::size_t kRandomAndSuffix = 1 + 6 + 5;  // ".XXXXXX.part"
    if (!IsPartName(name)) return false;
    const std::string_view stem = name.substr(1, name.size() - 1 - kRandomAndSuffix);
    return copyName.substr(0, stem.size()) == stem;
}

bool IsPartOfAny(std::string_view name, const std::vector<CutEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const CutEntry& e) { return IsPartOf(name, e.copyName); });
}

// A cut that ended while it was copying (a crash or a kill part-way): no original was touched
// yet. A copy whose original is in place goes, whole or half written (its hidden part file
// too); one whose original is gone meanwhile is never removed: a whole one becomes owed like
// any cut file, a half one stays and is told of. Keeps entries true; whether they changed.
bool SettleInterruptedCopies(const std::string& cut, std::vector<CutEntry>& entries,
                             std::vector<CutReturnNote>& notes) {
    PathSet named;
    for (const CutEntry& e : entries) named.insert(e.copyName);
    // The hidden parts of the copies, half written; anything else no entry names is not the
    // cut's to remove (ClearCut).
    std::vector<std::string> parts;
    for (const auto& name : NamesIn(cut)) {
        if (named.count(name) == 0 && IsPartOfAny(name, entries)) parts.push_back(name);
    }
    bool changed = false;
    bool keepParts = false;  // a part may be all that is left of a lost original
    bool tellParts = false;
    std::vector<CutEntry> kept;
    for (CutEntry& e : entries) {
        if (!e.copying) {
            kept.push_back(std::move(e));
            continue;
        }
        const std::string copy = PathJoin(cut, e.copyName);
        struct stat st {};
        if (lstat(e.origin.c_str(), &st) == 0) {
            if (const int err = RemoveTree(copy); err == 0 || err == ENOENT) {
                changed = true;
                continue;
            }
        } else if (errno != ENOENT) {
            keepParts = true;  // cannot be looked at now: everything waits for the next start
        } else if (lstat(copy.c_str(), &st) == 0) {
            // Whole: a copy takes its name only once every byte is on disk.
            e.copying = false;
            changed = true;
        } else if (parts.empty()) {
            changed = true;  // nothing of it was written
            continue;
        } else {
            keepParts = true;
            tellParts = true;
        }
        kept.push_back(std::move(e));
    }
    if (tellParts) NoteLeft(cut, parts, notes);
    if (!keepParts) {
        for (const auto& name : parts) RemoveTree(PathJoin(cut, name));
    }
    entries = std::move(kept);
    return changed;
}

// The copies of the cut's entries about to go home that another program holds open.
PathSet HeldCopies(const std::string& cut, const std::vector<CutEntry>& entries, const PathSet* only) {
    std::vector<std::string> owed;
    for (const CutEntry& e : entries) {
        std::string copy = PathJoin(cut, e.copyName);
        if (!e.copying && !e.pasted && Wanted(only, copy)) owed.push_back(std::move(copy));
    }
    const std::vector<bool> held = PathsHeldOpenElsewhere(owed);
    PathSet out;
    for (std::size_t i = 0; i < owed.size(); ++i) {
        if (held[i]) out.insert(owed[i]);
    }
    return out;
}

// Clears the folder of a cut whose record owes nothing more (recorded: every entry it had).
// What the record names goes: its copies and their parts. Anything else (a copy renamed in
// the folder, a file put beside) is not the program's: it is moved to the folder the cut came
// from, or, held open by another program or failing to move, stays in the folder, which then
// stays without a record and is told of at each start. True when folder and record are gone.
bool ClearCut(const std::string& cut, const std::vector<CutEntry>& recorded,
              std::vector<CutReturnNote>& notes, ITransferJournal* journal) {
    if (PathIsRealFolder(cut)) {
        std::vector<std::string> strays;
        for (const auto& name : NamesIn(cut)) {
            const bool named = std::any_of(recorded.begin(), recorded.end(),
                                           [&](const CutEntry& e) { return e.copyName == name; });
            if (!named && !IsPartOfAny(name, recorded)) {
                strays.push_back(PathJoin(cut, name));
            } else if (RemoveTree(PathJoin(cut, name)) != 0) {
                return false;
            }
        }
        const std::string home = recorded.empty() ? std::string() : PathParent(recorded.front().origin);
        const std::vector<bool> held = PathsHeldOpenElsewhere(strays);
        for (std::size_t i = 0; i < strays.size(); ++i) {
            CutReturnNote note;
            note.kind = CutReturn::kStray;
            note.origin = strays[i];
            std::string error;
            if (held[i] || home.empty() || !PathMakeFolders(home) ||
                MoveInto(strays[i], home, &note.made, &error, journal) != 0) {
                note.made.clear();
            }
            notes.push_back(std::move(note));
        }
        // The folder before its record: a crash between leaves a record of copies that are
        // gone, which the next pass drops.
        if (rmdir(cut.c_str()) != 0) {
            // What stays is told at each start as a cut kept without a record.
            if (errno == ENOTEMPTY || errno == EEXIST) unlink(CutRecordPath(cut).c_str());
            return false;
        }
    }
    unlink(CutRecordPath(cut).c_str());
    return true;
}

// Whether a copy that was in the cut's folder as the pass began, and that the pass has not
// moved itself, has left it since: another program is taking the cut's files.
bool CopyLeft(const std::string& cut, const std::vector<CutEntry>& entries, const PathSet& there,
              const PathSet& moved) {
    const std::vector<std::string> names = NamesIn(cut);
    const PathSet now(names.begin(), names.end());
    return std::any_of(entries.begin(), entries.end(), [&](const CutEntry& e) {
        return there.count(e.copyName) != 0 && moved.count(e.copyName) == 0 && now.count(e.copyName) == 0;
    });
}

// Returns what one cut owes and keeps its record true. Result: files back in their folders.
int ReturnCut(const std::string& cut, const PathSet* only, bool removePasted,
              std::vector<CutReturnNote>& notes, ITransferJournal* journal, const PathSet& wait) {
    std::vector<CutEntry> entries;
    if (CutRecordRead(cut, entries) != 0) {
        // Damaged: left as it is, nothing guessed, but the person learns where it lies.
        if (only == nullptr) NoteLeft(cut, NamesIn(cut), notes);
        return 0;
    }
    int returned = 0;
    bool changed = false;
    const std::vector<CutEntry> recorded = entries;
    if (only == nullptr &&
        std::any_of(entries.begin(), entries.end(), [](const CutEntry& e) { return e.copying; })) {
        changed = SettleInterruptedCopies(cut, entries, notes);
    }
    // A copy another program holds open is being read or moved by it (a paste of the cut):
    // pulled home under that program, the file would end in both places.
    const PathSet held = HeldCopies(cut, entries, only);
    const std::vector<std::string> names = NamesIn(cut);
    const PathSet there(names.begin(), names.end());
    PathSet moved;        // copies this pass took out of the folder itself
    bool taking = false;  // another program was seen taking the cut's files
    std::vector<CutEntry> kept;
    for (CutEntry& e : entries) {
        const std::string copy = PathJoin(cut, e.copyName);
        if (e.copying || !Wanted(only, copy)) {
            kept.push_back(std::move(e));
            continue;
        }
        const std::string homeward = PathJoin(cut, HomewardName(e.copyName));
        bool renamed = false;
        struct stat st {};
        if (lstat(copy.c_str(), &st) != 0) {
            // Gone already: taken by another program's paste of the cut (a move out of the
            // work folder) or returned before; nothing is owed. A pass cut short on its way
            // home left it under its private name. Any other failure keeps it.
            const int err = errno;
            if (err == ENOENT && !e.pasted && lstat(homeward.c_str(), &st) == 0) {
                renamed = true;
            } else {
                if (err == ENOENT) {
                    changed = true;
                } else {
                    kept.push_back(std::move(e));
                }
                continue;
            }
        }
        if (e.pasted) {
            kept.push_back(std::move(e));
            continue;
        }
        if (held.count(copy) != 0) {
            notes.push_back({CutReturn::kHeld, e.origin, copy, {}});
            kept.push_back(std::move(e));
            continue;
        }
        // Once another program is seen taking the cut's files one after another, the rest
        // wait for it: each would be the one it takes next.
        taking = taking || CopyLeft(cut, recorded, there, moved);
        if (taking || wait.count(copy) != 0) {
            notes.push_back({CutReturn::kWaiting, e.origin, copy, {}});
            kept.push_back(std::move(e));
            continue;
        }
        moved.insert(e.copyName);
        std::optional<CutReturnNote> note = ReturnOneChecked(copy, homeward, renamed, e.origin, journal);
        if (!note) {
            changed = true;
            taking = true;
            continue;
        }
        notes.push_back(std::move(*note));
        if (notes.back().kind == CutReturn::kFailed || notes.back().kind == CutReturn::kHeld) {
            kept.push_back(std::move(e));
            continue;
        }
        ++returned;
        changed = true;
    }
    const bool allPasted = std::all_of(kept.begin(), kept.end(), [](const CutEntry& e) { return e.pasted; });
    if ((kept.empty() || (removePasted && allPasted && only == nullptr)) &&
        (ClearCut(cut, recorded, notes, journal) || !PathExists(CutRecordPath(cut)))) {
        return returned;
    }
    if (changed) CutRecordWrite(cut, kept);
    return returned;
}

// Whether a cut kept without a record was pasted: its mark, a file of ours, stands beside it.
bool HasPastedMark(const std::string& cut) {
    struct stat st {};
    return lstat((cut + kPastedMark).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether anything of a cut is left: its folder, its record or its mark.
bool CutRemains(const std::string& cut) {
    return PathExists(cut) || PathExists(CutRecordPath(cut)) || PathExists(cut + kPastedMark);
}

void NoteNotOurs(const std::string& path, std::vector<CutReturnNote>& notes) {
    CutReturnNote note;
    note.kind = CutReturn::kNotOurs;
    note.made = path;
    notes.push_back(std::move(note));
}

// A cut kept without a record: its origins are unknown, so it is only cleared once pasted.
void ClearLegacyCut(const std::string& cut) {
    if (!HasPastedMark(cut)) return;
    if (PathIsRealFolder(cut) && RemoveTree(cut) != 0) return;  // the mark stays for the next try
    unlink((cut + kPastedMark).c_str());
}

std::vector<std::string> CutFolderNames(const std::string& workFolder) {
    std::vector<std::string> names;
    DIR* dir = opendir(workFolder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* e = readdir(dir)) {
        std::string_view name = e->d_name;
        // A lock file alone (a crash after its cut went) is a cut's name too, to be cleared.
        for (std::string_view suffix :
             {std::string_view(".origin"), std::string_view(kPastedMark), std::string_view(".lock")}) {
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

std::string CutWorkFolderOf(const std::string& path) {
    if (path.empty() || path[0] != '/') return {};
    const std::string cut = PathParent(path);
    const std::string work = PathParent(cut);
    if (!IsCutName(PathFileName(cut)) || PathFileName(work) != kCutWorkFolderName) return {};
    struct stat st {};
    if (lstat(CutRecordPath(cut).c_str(), &st) != 0) return {};
    return work;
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

bool CutRecordNames(const std::string& workFolder, const std::string& path) {
    const std::string cut = CutFolderOf(workFolder, path);
    std::vector<CutEntry> entries;
    if (cut.empty() || !PathIsRealFolder(cut) || CutRecordRead(cut, entries) != 0) return false;
    const std::string_view name = PathFileName(path);
    return std::any_of(entries.begin(), entries.end(), [&](const CutEntry& e) { return e.copyName == name; });
}

std::unordered_set<std::string> CutCopiesPasted(const std::string& workFolder,
                                                const std::vector<std::string>& paths) {
    std::map<std::string, std::vector<std::string>> byCut;
    for (const auto& path : paths) {
        std::string cut = CutFolderOf(workFolder, path);
        if (!cut.empty()) byCut[std::move(cut)].push_back(path);
    }
    std::unordered_set<std::string> pasted;
    for (const auto& [cut, files] : byCut) {
        std::vector<CutEntry> entries;
        const int rc = CutRecordRead(cut, entries);
        // A cut kept without a record is pasted once its mark is there; a damaged record
        // tells nothing.
        if (rc == 1 && HasPastedMark(cut)) pasted.insert(files.begin(), files.end());
        if (rc != 0) continue;
        for (const CutEntry& e : entries) {
            if (e.pasted) pasted.insert(PathJoin(cut, e.copyName));
        }
    }
    return pasted;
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
            if (!e.pasted && !e.copying && Wanted(&pasted, PathJoin(cut, e.copyName))) {
                e.pasted = true;
                changed = true;
            }
        }
        if (changed) CutRecordWrite(cut, entries);
    }
}

int CutReturnFiles(const std::string& workFolder, const std::vector<std::string>* only, bool removePasted,
                   std::vector<CutReturnNote>& notes, ITransferJournal* journal, CCutLocks* locks,
                   const std::vector<std::string>* wait) {
    const PathSet waiting = wait != nullptr ? PathSet(wait->begin(), wait->end()) : PathSet();
    std::optional<CCutLocks> none;
    if (locks == nullptr) locks = &none.emplace(workFolder);
    std::optional<PathSet> wanted;
    PathSet wantedCuts;
    if (only != nullptr) {
        wanted.emplace(only->begin(), only->end());
        for (const auto& path : *only) wantedCuts.insert(CutFolderOf(workFolder, path));
    }
    int returned = 0;
    for (const auto& name : CutFolderNames(workFolder)) {
        const std::string cut = PathJoin(workFolder, name);
        if (only != nullptr && wantedCuts.count(cut) == 0) continue;
        // A cut's folder is a real folder: a link in its place would lead a return into a
        // folder of someone's own files.
        struct stat st {};
        if (lstat(cut.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            if (only == nullptr) NoteNotOurs(cut, notes);
            continue;
        }
        CCutHold hold(*locks, name);
        if (hold.state() == CCutHold::kNotOurs && only == nullptr) NoteNotOurs(CutLockPath(cut), notes);
        if (!hold.mayWork()) continue;
        if (lstat(CutRecordPath(cut).c_str(), &st) == 0) {
            returned += ReturnCut(cut, wanted ? &*wanted : nullptr, removePasted, notes, journal, waiting);
        } else if (only == nullptr) {
            if (removePasted) ClearLegacyCut(cut);
            // A crash before a cut's first record leaves its folder empty; a cut kept
            // without a record whose files were never pasted stays and is told of.
            rmdir(cut.c_str());
            if (!HasPastedMark(cut)) NoteLeft(cut, NamesIn(cut), notes);
        }
        if (!CutRemains(cut)) hold.Gone();
    }
    return returned;
}

std::vector<std::string> CutOwedCopies(const CCutLocks& locks) {
    std::vector<std::string> copies;
    for (const auto& name : CutFolderNames(locks.WorkFolder())) {
        if (!locks.Holds(name)) continue;
        const std::string cut = PathJoin(locks.WorkFolder(), name);
        std::vector<CutEntry> entries;
        if (!PathIsRealFolder(cut) || CutRecordRead(cut, entries) != 0) continue;
        for (const CutEntry& e : entries) {
            std::string copy = PathJoin(cut, e.copyName);
            struct stat st {};
            if (!e.copying && !e.pasted && lstat(copy.c_str(), &st) == 0) copies.push_back(std::move(copy));
        }
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}
