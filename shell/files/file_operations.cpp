#include "shell/files/file_operations.h"

#include "platform/file_transfer.h"
#include "platform/held_files.h"
#include "platform/part_journal.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/text.h"
#include "platform/trash.h"
#include "shell/files/cut_folders.h"
#include "shell/files/cut_lock.h"
#include "shell/files/cut_record.h"
#include "shell/files/drop_rules.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <unordered_set>

namespace {

// The message with its "%s" filled in order; a path shows as the lists show its name.
std::string Fill(const char* format, std::initializer_list<std::string_view> values) {
    return PromptFormat(format, values);
}

void Show(const std::string& text) {
    PromptShow(text, "", kPromptOk | kPromptIconStop);
}

int Fail(int code, const char* text) {
    Show(text);
    return code;
}

int Fail(int code, const char* format, const std::string& path, const std::string& error) {
    Show(Fill(format, {path, error}));
    return code;
}

// Only absolute paths of entries that exist take part (the others are left out, as the shell
// did with files that were gone; a relative one would mean the program's working folder).
bool Usable(const std::string& path) {
    struct stat st {};
    return !path.empty() && path[0] == '/' && lstat(path.c_str(), &st) == 0;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Removes a file, a link or a folder with what it holds; 0 or errno.
int RemoveOriginal(const std::string& path) {
    return PathIsRealFolder(path) ? RemoveTree(path) : (unlink(path.c_str()) == 0 ? 0 : errno);
}

// Removes the copies of originals that changed after they were copied from the cut just made
// and from its record; one another program already holds open (a paste of it begun) joins
// stayed and goes home instead. True when the cut has no copy left.
bool DropStaleCopies(const std::string& cutFolder, const std::vector<std::string>& stale,
                     std::vector<std::string>& stayed) {
    std::vector<CutEntry> entries;
    if (stale.empty() || CutRecordRead(cutFolder, entries) != 0) return false;
    const std::vector<bool> held = PathsHeldOpenElsewhere(stale);
    std::unordered_set<std::string> gone;
    for (std::size_t i = 0; i < stale.size(); ++i) {
        // The copy before its entry: a crash between leaves an entry whose copy is gone,
        // which owes nothing.
        if (held[i] || RemoveTree(stale[i]) != 0) {
            stayed.push_back(stale[i]);
        } else {
            gone.insert(std::string(PathFileName(stale[i])));
        }
    }
    std::erase_if(entries, [&](const CutEntry& e) { return gone.count(e.copyName) != 0; });
    if (entries.empty()) return true;
    CutRecordWrite(cutFolder, entries);
    return false;
}

// The lines that tell the person about cut files that went back; with showInPlace false only
// those that did not land under their own path, with showLeft also those that stay in the
// work folder, with showHeld those another program holds there. At most kMaxNotesShown, then
// a count.
std::string NotesText(const std::vector<CutReturnNote>& notes, bool showInPlace, bool showLeft = false,
                      bool showHeld = false) {
    std::string text;
    int shown = 0;
    int more = 0;
    for (const CutReturnNote& n : notes) {
        if (n.kind == CutReturn::kInPlace && !showInPlace) continue;
        if ((n.kind == CutReturn::kLeft || n.kind == CutReturn::kNotOurs) && !showLeft) continue;
        // Another program is reading or moving it: told only as the program ends or starts,
        // when the file may wait there unseen.
        if ((n.kind == CutReturn::kHeld || n.kind == CutReturn::kWaiting) && !showHeld) continue;
        if (shown == kMaxNotesShown) {
            ++more;
            continue;
        }
        if (!text.empty()) text += '\n';
        if (n.kind == CutReturn::kInPlace) text += Fill(kMsgCutReturned, {n.origin});
        if (n.kind == CutReturn::kBeside) text += Fill(kMsgCutReturnedBeside, {n.origin, n.made});
        if (n.kind == CutReturn::kFailed) text += Fill(kMsgCutNotReturned, {n.origin, n.error});
        if (n.kind == CutReturn::kLeft) text += Fill(kMsgCutLeft, {n.made});
        if (n.kind == CutReturn::kNotOurs) text += Fill(kMsgNotOurs, {n.made});
        if (n.kind == CutReturn::kHeld) text += Fill(kMsgCutHeld, {n.origin, n.made});
        if (n.kind == CutReturn::kWaiting) text += Fill(kMsgCutWaiting, {n.origin, n.made});
        if (n.kind == CutReturn::kStray) {
            text +=
                n.made.empty() ? Fill(kMsgStrayLeft, {n.origin}) : Fill(kMsgStrayMoved, {n.origin, n.made});
        }
        if (n.kind == CutReturn::kTwice) text += Fill(kMsgMovedTwice, {n.origin, n.made});
        ++shown;
    }
    if (more > 0) text += '\n' + Fill(kMsgMoreNotes, {FormatInt(more)});
    return text;
}

// The failures of one operation, one after another; at most kMaxNotesShown, then a count.
std::string FailuresText(const std::vector<std::string>& failures) {
    std::string text;
    for (std::size_t i = 0; i < failures.size() && i < kMaxNotesShown; ++i) {
        if (!text.empty()) text += '\n';
        text += failures[i];
    }
    if (failures.size() > kMaxNotesShown) {
        text +=
            '\n' + Fill(kMsgMoreNotes, {FormatInt(static_cast<long long>(failures.size()) - kMaxNotesShown)});
    }
    return text;
}

// Whether the clipboard still offers these files, marked as they were: another program may
// have taken it since (text copied there, a cut of its own), and what it offers is its own.
bool StillOffered(IFileClipboard& clipboard, std::vector<std::string> paths, FileMark mark) {
    std::vector<std::string> now;
    FileMark nowMark = FileMark::kNone;
    if (clipboard.GetFiles(now, &nowMark) != 0 || nowMark != mark) return false;
    std::sort(paths.begin(), paths.end());
    std::sort(now.begin(), now.end());
    return now == paths;
}

// The file as the person knows it: a copy of a cut, in this program's work folder or in
// another copy's, by the path it was cut from.
std::string ShownPath(const std::string& workFolder, const std::string& path) {
    if (std::string shown = CutShownPath(workFolder, path); shown != path) return shown;
    const std::string other = CutWorkFolderOf(path);
    return other.empty() ? path : CutShownPath(other, path);
}

// A move cut short with its file both where it was (origin) and where it arrived (made).
void NoteTwice(const std::string& origin, const std::string& made, std::vector<CutReturnNote>& notes) {
    CutReturnNote note;
    note.kind = CutReturn::kTwice;
    note.origin = origin;
    note.made = made;
    notes.push_back(std::move(note));
}

// Where the source of a move cut short lies under another name in its own folder: the very
// entry the copy read, unchanged (a file the system gave its number to since is another one).
// Empty when it is not there.
std::string RenamedSource(const PartArrival& a) {
    const std::string folder = PathParent(a.src);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return {};
    std::string found;
    while (const dirent* e = readdir(dir)) {
        if (e->d_ino != a.source.ino) continue;
        TransferSource now;
        const std::string path = PathJoin(folder, e->d_name);
        if (path != a.made && TransferSourceOf(path, now) && now == a.source) {
            found = path;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Copies or moves one file that exists into target: 0, or the code with the message that
// names it as the person knows it (looked up only on a failure: a paste of thousands of
// files must not read its cut's record once a file). A paste of this program's own cut whose
// copy arrived but could not leave the work folder is done: the copy stays, marked pasted.
int TransferOne(const std::string& workFolder, const std::string& path, int operation, bool paste,
                const std::string& target, ITransferJournal* journal, std::string& message) {
    std::string error;
    if (operation == kFileOpCopy) {
        if (CopyInto(path, target, nullptr, &error, journal) == 0) return 0;
        message = Fill(kMsgCopyFailed, {ShownPath(workFolder, path), error});
        return kFileOpCopyFailed;
    }
    const int rc = MoveInto(path, target, nullptr, &error, journal);
    if (rc == 0) return 0;
    if (rc == kTransferSourceChanged) {
        message = Fill(kMsgMoveChanged, {ShownPath(workFolder, path)});
        return kFileOpRemoveFailed;
    }
    const bool kept = rc == kTransferSourceKept;
    if (kept && paste && !CutFolderOf(workFolder, path).empty()) return 0;
    message = Fill(kept ? kMsgRemoveFailed : kMsgMoveFailed, {ShownPath(workFolder, path), error});
    return kept ? kFileOpRemoveFailed : kFileOpMoveFailed;
}

}  // namespace

CFileOperations::CFileOperations(const std::string& programFolder)
    : m_workFolder(PathJoin(WithoutTrailingSlash(programFolder), kCutWorkFolderName)),
      m_locks(std::make_unique<CCutLocks>(m_workFolder)) {}

CFileOperations::~CFileOperations() = default;

bool CFileOperations::InWorkFolder(const std::string& path) const {
    return PathIsInside(path, m_workFolder);
}

int CFileOperations::CheckTarget(const std::vector<std::string>& paths, const std::string& target,
                                 std::string& message) const {
    if (target.empty() || !PathIsFolder(target)) {
        message = kMsgNoTarget;
        return kFileOpNoTarget;
    }
    // Pasted into a cut's folder, files would go when that cut is cleared.
    if (InWorkFolder(target)) {
        message = kMsgTargetInWork;
        return kFileOpTargetInWork;
    }
    for (const auto& path : paths) {
        if (Usable(path) && PathIsRealFolder(path) && PathIsInside(target, path)) {
            message = kMsgTargetInSource;
            return kFileOpTargetInSource;
        }
    }
    return 0;
}

int CFileOperations::CopyFiles(const std::vector<std::string>& selected, IFileClipboard& clipboard,
                               int* returned) {
    if (clipboard.PutFiles(selected, false) != 0) return Fail(kFileOpClipboardFailed, kMsgClipboardFailed);
    // The cut this copy replaced on the clipboard can no longer be pasted: what it still owes
    // goes home now, as it does when another cut replaces it.
    const int back = ReturnCuts(nullptr, false, false);
    if (returned != nullptr) *returned = back;
    return 0;
}

void CFileOperations::DropCut(const std::string& cutFolder) const {
    // The folder before its record, as a return clears them; the lock last.
    RemoveTree(cutFolder);
    unlink(CutRecordPath(cutFolder).c_str());
    m_locks->Drop(std::string(PathFileName(cutFolder)));
}

int CFileOperations::CopyToCutFolder(const std::vector<std::string>& selected, std::string& cutFolder,
                                     std::vector<std::string>& copies, std::vector<CopiedTree>& read) const {
    // Locked before its folder is made: another session's start never takes it for a crash.
    if (const int err = m_locks->MakeCut(cutFolder); err != 0) {
        return Fail(kFileOpCutCopyFailed, kMsgCutFailed, selected.front(), std::strerror(err));
    }
    const auto failed = [&](const char* format, const std::string& path, const std::string& error) {
        DropCut(cutFolder);
        return Fail(kFileOpCutCopyFailed, format, path, error);
    };
    // Each copy's name is chosen before any is made and recorded as being copied: a crash
    // part-way leaves a record that lets the next start remove the copies of originals still
    // in place, half written or whole.
    std::vector<CutEntry> entries;
    std::unordered_set<std::string> names;
    for (const auto& path : selected) {
        // A relative path could not be recorded as the way back.
        if (path.empty() || path[0] != '/') return failed(kMsgCopyFailed, path, std::strerror(ENOENT));
        const std::string origin = WithoutTrailingSlash(path);
        const bool isFolder = PathIsRealFolder(origin);
        std::string name;
        for (int n = 1; name.empty() || names.count(name) != 0; ++n) {
            name = TransferCandidateName(PathFileName(origin), n, isFolder);
        }
        names.insert(name);
        entries.push_back({name, origin, false, true});
    }
    if (!CutRecordWrite(cutFolder, entries)) {
        return failed(kMsgCutFailed, selected.front(), std::strerror(errno != 0 ? errno : EIO));
    }
    for (std::size_t i = 0; i < selected.size(); ++i) {
        const std::string& path = selected[i];
        std::string made;
        std::string error;
        // What the copy read, as it read it: the original goes only while it is still that.
        read.emplace_back();
        const int rc = CopyIntoAs(path, cutFolder, entries[i].copyName, &made, &error, nullptr, &read.back());
        if (rc == kTransferMissing && error.empty()) error = std::strerror(ENOENT);
        // The original is deleted once its copy is on disk: a power cut after the delete must
        // find the copy whole.
        if (const int err = rc == 0 ? SyncToDisk(made) : 0; err != 0) error = std::strerror(err);
        if (rc != 0 || !error.empty()) return failed(kMsgCopyFailed, path, error);
        copies.push_back(made);
        entries[i].copyName = PathFileName(made);
        entries[i].copying = false;
    }
    // Without its record a copy could not find its way back: no original goes before it.
    if (!CutRecordWrite(cutFolder, entries)) {
        return failed(kMsgCutFailed, selected.front(), std::strerror(errno != 0 ? errno : EIO));
    }
    return 0;
}

int CFileOperations::RemoveOriginals(const std::vector<std::string>& selected,
                                     const std::vector<std::string>& copies,
                                     const std::vector<CopiedTree>& read, const std::string& cutFolder,
                                     IFileClipboard& clipboard) {
    std::vector<std::string> failures;
    std::vector<std::string> stayed;  // the copies of originals still in their folders
    std::vector<std::string> stale;   // the copies of originals changed since they were read
    for (std::size_t i = 0; i < selected.size(); ++i) {
        std::string error;
        const int rc = RemoveCopiedSource(WithoutTrailingSlash(selected[i]), read[i], &error);
        if (rc == kTransferSourceChanged) {
            failures.push_back(Fill(kMsgCutChanged, {selected[i]}));
            stale.push_back(copies[i]);
        } else if (rc != 0) {
            failures.push_back(Fill(kMsgRemoveFailed, {selected[i], error}));
            stayed.push_back(copies[i]);
        }
    }
    if (stayed.empty() && stale.empty()) return 0;
    // A file that stays in its folder is not part of the cut: pasted, it would be in two
    // places. The copy of one changed since is an older state of it and goes; any other copy
    // leaves the work folder for home (a folder that lost part of itself comes back beside
    // what is left of it). The clipboard offers only the files that left.
    if (DropStaleCopies(cutFolder, stale, stayed)) DropCut(cutFolder);
    std::vector<CutReturnNote> notes;
    if (!stayed.empty()) {
        CPartJournal journal(m_workFolder);
        CutReturnFiles(m_workFolder, &stayed, false, notes, &journal, m_locks.get());
    }
    WatchHeld(&stayed, notes);
    std::vector<std::string> cut;
    std::copy_if(copies.begin(), copies.end(), std::back_inserter(cut), [&](const std::string& copy) {
        return std::find(stayed.begin(), stayed.end(), copy) == stayed.end() &&
               std::find(stale.begin(), stale.end(), copy) == stale.end();
    });
    if (StillOffered(clipboard, copies, FileMark::kCut)) {
        if (cut.empty()) {
            clipboard.Clear();
        } else if (clipboard.PutFiles(cut, true) != 0) {
            failures.push_back(kMsgClipboardFailed);
        }
    }
    std::string message = FailuresText(failures);
    if (const std::string text = NotesText(notes, false); !text.empty()) message += "\n\n" + text;
    Show(message);
    return kFileOpRemoveFailed;
}

int CFileOperations::CutFiles(const std::vector<std::string>& selected, IFileClipboard& clipboard) {
    if (selected.empty()) return 0;
    for (const auto& path : selected) {
        if (InWorkFolder(path)) return Fail(kFileOpSourceInWork, kMsgSourceInWork);
    }
    // This cut replaces the clipboard's: what the last one still owes goes home first.
    ReturnCuts(nullptr, true, false);
    std::string cutFolder;
    std::vector<std::string> copies;
    std::vector<CopiedTree> read;
    if (const int rc = CopyToCutFolder(selected, cutFolder, copies, read); rc != 0) return rc;
    // Offered as a cut: a file manager that pastes them moves them out of the work folder,
    // and a copy taken so owes nothing back.
    if (clipboard.PutFiles(copies, true) != 0) {
        DropCut(cutFolder);
        return Fail(kFileOpClipboardFailed, kMsgClipboardFailed);
    }
    return RemoveOriginals(selected, copies, read, cutFolder, clipboard);
}

int CFileOperations::PasteFiles(IFileClipboard& clipboard, const std::string& listedFolder) {
    std::vector<std::string> paths;
    FileMark mark = FileMark::kNone;
    if (clipboard.GetFiles(paths, &mark) != 0 || paths.empty()) return 0;
    // A clipboard that says "copy" is a copy, wherever its files lie: a folder shaped like a
    // cut's may be another program's or a backup of one. Copies of a cut kept in a work folder
    // are a cut where the clipboard says nothing (a clipboard manager kept only the URI list).
    const bool saysCopy = mark == FileMark::kCopy;
    const bool ownCut = !saysCopy && std::any_of(paths.begin(), paths.end(), [this](const std::string& path) {
        return !CutFolderOf(m_workFolder, path).empty();
    });
    const bool cutCopies =
        ownCut || (!saysCopy && std::any_of(paths.begin(), paths.end(), [](const std::string& path) {
            return !CutWorkFolderOf(path).empty();
        }));
    std::vector<std::string> done;
    std::vector<std::string> failures;
    std::vector<CutReturnNote> notes;
    int rc = 0;
    {
        CPartJournal journal(m_workFolder);
        rc = Transfer(paths, mark == FileMark::kCut ? kFileOpMove : kFileOpCopy, listedFolder, true,
                      !saysCopy, &journal, done, failures);
        if (ownCut) {
            // Marked before the journal that would tell it after a crash goes: a copy that
            // arrived but could not leave the work folder is never pasted again.
            std::vector<std::string> stayed;
            std::copy_if(done.begin(), done.end(), std::back_inserter(stayed), Usable);
            CutMarkPasted(m_workFolder, stayed);
            // What the paste moved leaves the cut's record; a cut file that this paste could
            // not place goes back where it came from at once, rather than wait hidden in the
            // work folder for a paste that may never come.
            CutReturnFiles(m_workFolder, &paths, false, notes, &journal, m_locks.get());
        }
    }
    if (ownCut) WatchHeld(&paths, notes);
    // A cut is pasted once: as a file manager does, the clipboard is emptied, while it still
    // offers that cut. Another program's cut of which nothing could be moved here stays on
    // offer for a paste elsewhere.
    if ((ownCut || ((mark == FileMark::kCut || cutCopies) && !done.empty())) &&
        StillOffered(clipboard, paths, mark)) {
        clipboard.Clear();
    }
    if (rc == 0) {
        // What the cut's folder held beside its copies went home or stays: the person is told.
        if (const std::string text = NotesText(notes, false); !text.empty()) Show(text);
        return 0;
    }
    std::string message = FailuresText(failures);
    if (const std::string text = NotesText(notes, true); !text.empty()) message += "\n\n" + text;
    Show(message);
    return rc;
}

int CFileOperations::ReturnCuts(const std::vector<std::string>* only, bool removePasted, bool tellLeft,
                                std::vector<CutReturnNote> notes, bool tellHeld, bool tellHome) {
    int returned = 0;
    {
        CPartJournal journal(m_workFolder);
        returned = CutReturnFiles(m_workFolder, only, removePasted, notes, &journal, m_locks.get());
    }
    WatchHeld(only, notes);
    if (const std::string text = NotesText(notes, tellHome, tellLeft, tellHeld); !text.empty()) Show(text);
    return returned;
}

void CFileOperations::WatchHeld(const std::vector<std::string>* only,
                                const std::vector<CutReturnNote>& notes) {
    // What was settled is watched no longer; what another program holds open is watched until
    // that program lets go of it.
    if (only == nullptr) {
        m_cutWatch.Clear();
    } else {
        m_cutWatch.Forget(*only);
    }
    std::vector<std::string> held;
    for (const CutReturnNote& n : notes) {
        if (n.kind == CutReturn::kHeld || n.kind == CutReturn::kWaiting) held.push_back(n.made);
    }
    if (!held.empty()) m_cutWatch.Watch(held, m_now());
}

void CFileOperations::CutLeftClipboard(const std::vector<std::string>& copies) {
    m_cutWatch.Watch(copies, m_now());
}

int CFileOperations::ReturnCutsDue(const std::vector<std::string>& offered) {
    if (m_cutWatch.Empty()) return 0;
    const auto now = m_now();
    const std::unordered_set<std::string> onClipboard(offered.begin(), offered.end());
    // A watched copy gone from the work folder was taken by another program (what this program
    // moves itself is watched no longer): while one keeps taking a cut's files, each of the
    // rest may be the next it takes.
    std::vector<std::string> taken;
    std::vector<std::string> there;
    for (std::string& copy : m_cutWatch.Copies()) {
        struct stat st {};
        if (lstat(copy.c_str(), &st) != 0 && errno == ENOENT) {
            m_takenFrom[CutFolderOf(m_workFolder, copy)] = now;
            taken.push_back(std::move(copy));
        } else {
            there.push_back(std::move(copy));
        }
    }
    m_cutWatch.Forget(taken);
    const auto takenLately = [&](const std::string& copy) {
        const auto found = m_takenFrom.find(CutFolderOf(m_workFolder, copy));
        return found != m_takenFrom.end() && now - found->second < kCutGrace;
    };
    std::unordered_set<std::string> busy;
    std::vector<std::string> rest;
    for (std::string& copy : there) {
        if (onClipboard.count(copy) != 0 || takenLately(copy)) {
            busy.insert(std::move(copy));
        } else {
            rest.push_back(std::move(copy));
        }
    }
    const std::vector<bool> held = PathsHeldOpenElsewhere(rest);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (held[i]) busy.insert(rest[i]);
    }
    const std::vector<std::string> due = m_cutWatch.Due(now, busy);
    // What goes home of a cut another program took part of is told: the person looks for the
    // whole cut where that program put it.
    const bool partlyTaken = std::any_of(due.begin(), due.end(), [this](const std::string& copy) {
        return m_takenFrom.count(CutFolderOf(m_workFolder, copy)) != 0;
    });
    const int returned = due.empty() ? 0 : ReturnCuts(&due, false, false, {}, false, partlyTaken);
    if (m_cutWatch.Empty()) m_takenFrom.clear();
    return returned;
}

bool CFileOperations::WaitWhileTaken(std::vector<std::string>& copies, CCutWatch::Clock::time_point deadline,
                                     bool& tookAny) {
    auto lastTaken = m_now();
    for (;;) {
        const auto gone = std::remove_if(copies.begin(), copies.end(), [](const std::string& copy) {
            struct stat st {};
            return lstat(copy.c_str(), &st) != 0 && errno == ENOENT;
        });
        if (gone != copies.end()) {
            copies.erase(gone, copies.end());
            lastTaken = m_now();
            tookAny = true;
        }
        if (copies.empty() || m_now() - lastTaken >= kCutGrace) return true;
        if (m_now() >= deadline) return false;
        m_pause(kCutLookEvery);
    }
}

int CFileOperations::ReturnCutFiles() {
    std::vector<CutReturnNote> notes;
    // A paste that another session left part-way moved some files whole: each is where it
    // arrived, and its copy here is spare, not owed.
    SettleCrashedTransfers(notes);
    const auto deadline = m_now() + kCutEndWait;
    // Another program is taking the cut's files when the watch saw one leave lately, or one is
    // open now (it may be the first of many).
    bool tookAny =
        !m_takenFrom.empty() && std::any_of(m_takenFrom.begin(), m_takenFrom.end(),
                                            [&](const auto& t) { return m_now() - t.second < kCutGrace; });
    std::vector<std::string> owed = CutOwedCopies(*m_locks);
    bool taking = tookAny;
    if (!taking) {
        const std::vector<bool> held = PathsHeldOpenElsewhere(owed);
        taking = std::find(held.begin(), held.end(), true) != held.end();
    }
    int returned = 0;
    bool first = true;
    for (;;) {
        // Nothing goes home while files keep leaving; once none has for a whole grace, what
        // is left is the other program's no more.
        const bool stillTaking = taking && !WaitWhileTaken(owed, deadline, tookAny);
        std::vector<CutReturnNote> pass;
        {
            CPartJournal journal(m_workFolder);
            returned += CutReturnFiles(m_workFolder, first ? nullptr : &owed, false, pass, &journal,
                                       m_locks.get(), stillTaking ? &owed : nullptr);
        }
        std::vector<std::string> waiting;
        for (const CutReturnNote& n : pass) {
            if (n.kind == CutReturn::kWaiting) waiting.push_back(n.made);
        }
        if (waiting.empty() || stillTaking || m_now() >= deadline) {
            notes.insert(notes.end(), pass.begin(), pass.end());
            break;
        }
        // Another program began to take the files during the pass: it is waited for, and what
        // it leaves goes home afterwards.
        std::copy_if(pass.begin(), pass.end(), std::back_inserter(notes),
                     [](const CutReturnNote& n) { return n.kind != CutReturn::kWaiting; });
        owed = std::move(waiting);
        taking = true;
        tookAny = true;
        first = false;
    }
    WatchHeld(nullptr, notes);
    // What went home of a cut another program took part of is told, with what stays.
    if (const std::string text = NotesText(notes, tookAny, false, true); !text.empty()) Show(text);
    return returned;
}

void CFileOperations::SettleCrashedTransfers(std::vector<CutReturnNote>& notes) const {
    std::vector<PartArrival> arrivals;
    std::vector<std::string> notOurs;
    PartJournalRecover(m_workFolder, arrivals, &notOurs);
    for (const auto& path : notOurs) {
        CutReturnNote note;
        note.kind = CutReturn::kNotOurs;
        note.made = path;
        notes.push_back(std::move(note));
    }
    for (const PartArrival& a : arrivals) SettleArrival(a, notes);
}

void CFileOperations::SettleArrival(const PartArrival& a, std::vector<CutReturnNote>& notes) const {
    // The source is still the very entry the copy read: a file put at its path since is
    // someone's own. A folder is known by its entry alone: a move that was emptying it
    // changed its size and time.
    TransferSource now;
    const bool same =
        a.sourceKnown && TransferSourceOf(a.src, now) &&
        (PathIsRealFolder(a.src) ? now.dev == a.source.dev && now.ino == a.source.ino : now == a.source);
    const std::string cut = CutFolderOf(m_workFolder, a.src);
    std::optional<CCutHold> hold;
    if (!cut.empty()) {
        // Only a copy its cut names, in a real cut folder: a journal is no proof of what lies
        // in the work folder, and a link in a cut folder's place leads elsewhere. A cut
        // another running program holds is its own, but a copy of it that the journal shows
        // moved out whole is taken, as a file manager's paste takes it.
        hold.emplace(*m_locks, std::string(PathFileName(cut)));
        if (hold->mayWork() ? !CutRecordNames(m_workFolder, a.src) || (a.sourceKnown && !same)
                            : hold->state() == CCutHold::kNotOurs || !same) {
            return;
        }
    } else if (!same) {
        // Touched, replaced or renamed since the copy read it: the move is not finished, but
        // the file it moved is where it arrived as well. A source simply gone was removed by
        // the move itself.
        if (!a.move || !a.sourceKnown || !Usable(a.made)) return;
        if (Usable(a.src)) {
            NoteTwice(ShownPath(m_workFolder, a.src), a.made, notes);
        } else if (const std::string renamed = RenamedSource(a); !renamed.empty()) {
            NoteTwice(renamed, a.made, notes);
        }
        return;
    }
    // An arrival counts only where the arrived file is there and holds the whole copy.
    const bool arrived = CopyHoldsAll(a.src, a.made);
    if (arrived && !a.move) {
        // A paste that copied (journals of runs before pastes moved): the copy stays,
        // marked pasted, and goes with the next cut.
        if (!cut.empty()) CutMarkPasted(m_workFolder, {a.src});
        return;
    }
    if (!a.move || !Usable(a.made) || !Usable(a.src)) return;
    // The person asked for a move, and it had arrived whole: it ends as it would have. Not
    // under a program that has the source open (one taking it home, or reading it).
    if (arrived && !PathsHeldOpenElsewhere({a.src})[0] && RemoveOriginal(a.src) == 0) return;
    // Both are there: named to the person where the source is the very file that was moved.
    if (same) NoteTwice(ShownPath(m_workFolder, a.src), a.made, notes);
}

int CFileOperations::RecoverCutFiles() {
    std::vector<CutReturnNote> notes;
    SettleCrashedTransfers(notes);
    return ReturnCuts(nullptr, false, true, std::move(notes), true);
}

int CFileOperations::DeleteFiles(const std::vector<std::string>& selected) {
    for (const auto& path : selected) {
        if (!Usable(path)) continue;
        std::string error;
        if (TrashPath(path, &error) != 0) return Fail(kFileOpDeleteFailed, kMsgDeleteFailed, path, error);
    }
    return 0;
}

int CFileOperations::Transfer(const std::vector<std::string>& paths, int operation, const std::string& target,
                              bool paste, bool moveCutCopies, ITransferJournal* journal,
                              std::vector<std::string>& done, std::vector<std::string>& failures) const {
    std::string message;
    if (const int rc = CheckTarget(paths, target, message); rc != 0) {
        failures.push_back(message);
        return rc;
    }
    // A cut moves its files once: what was pasted is not pasted again.
    const auto pasted = paste ? CutCopiesPasted(m_workFolder, paths) : std::unordered_set<std::string>{};
    // A copy of a cut kept in a work folder, this program's or another copy's, is moved by a
    // paste where the clipboard lost the cut's mark (a clipboard manager that kept only the URI
    // list): copied, it would also go home.
    const auto cutCopy = [this](const std::string& path) {
        return !CutFolderOf(m_workFolder, path).empty() || !CutWorkFolderOf(path).empty();
    };
    int first = 0;
    for (const auto& path : paths) {
        if (!Usable(path)) {
            // A drop leaves out what is gone, as the shell did. A paste tells of it, except of
            // a cut's copy gone from its work folder: a paste moved it.
            if (paste && !cutCopy(path)) {
                failures.push_back(Fill(kMsgSourceGone, {path}));
                if (first == 0) first = kFileOpSourceGone;
            }
            continue;
        }
        if (pasted.count(path) != 0) continue;
        const int op = moveCutCopies && operation == kFileOpCopy && cutCopy(path) ? kFileOpMove : operation;
        const int rc = TransferOne(m_workFolder, path, op, paste, target, journal, message);
        if (rc == 0) {
            done.push_back(path);
            continue;
        }
        failures.push_back(message);
        if (first == 0) first = rc;
        // A paste goes on with the other files; a drop stops at its first failure.
        if (!paste) break;
    }
    return first;
}

int CFileOperations::CopyMoveFiles(const std::vector<std::string>& paths, int operation,
                                   const std::string& target) {
    std::vector<std::string> done;
    std::vector<std::string> failures;
    CPartJournal journal(m_workFolder);
    const int rc = Transfer(paths, operation, target, false, false, &journal, done, failures);
    if (rc != 0) Show(FailuresText(failures));
    return rc;
}

int CFileOperations::CreateShortcuts(const std::vector<std::string>& paths, const std::string& target) {
    if (target.empty() || !PathIsFolder(target)) return Fail(kFileOpNoTarget, kMsgNoTarget);
    if (InWorkFolder(target)) return Fail(kFileOpTargetInWork, kMsgTargetInWork);
    for (const auto& path : paths) {
        if (!Usable(path)) continue;
        std::string folder;
        std::string name;
        std::string ext;
        PathSplit(WithoutTrailingSlash(path), folder, name, ext);
        std::string error;
        if (LinkInto(path, target, name + ".lnk", nullptr, &error) != 0) {
            return Fail(kFileOpLinkFailed, kMsgLinkFailed, CutShownPath(m_workFolder, path), error);
        }
    }
    return 0;
}

int CFileOperations::DropFiles(const std::vector<std::string>& paths, int effect, const std::string& target,
                               const std::string& listedFolder) {
    if (!DropGoesOn(effect, target, listedFolder)) return 0;
    return ApplyDropEffect(paths, effect, target);
}

int CFileOperations::ApplyDropEffect(const std::vector<std::string>& paths, int effect,
                                     const std::string& target) {
    switch (effect) {
        case DROPEFFECT_COPY:
            return CopyMoveFiles(paths, kFileOpCopy, target);
        case DROPEFFECT_MOVE:
            return CopyMoveFiles(paths, kFileOpMove, target);
        case DROPEFFECT_LINK:
            return CreateShortcuts(paths, target);
        default:
            return 0;
    }
}
