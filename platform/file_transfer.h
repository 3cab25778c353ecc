// Copying, moving and linking files and folders into a folder with "rename on collision": an
// existing name is never overwritten, the new entry takes the first free name instead
// ("plan.tif", "plan (2).tif", "plan (3).tif" ...).
// Paths are used as they are: never expanded as wildcards, never handed to a shell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Result codes of the operations below.
inline constexpr int kTransferMissing = -1;     // the source does not exist, or is a device or FIFO
inline constexpr int kTransferFailed = -2;      // the copy or move failed; nothing of it is left
inline constexpr int kTransferSourceKept = -3;  // moved by copying, but the source could not be removed
inline constexpr int kTransferIntoItself = -4;  // the folder lies inside the folder being copied or moved
// Moved by copying, but the source changed after its copy read it: the source stays whole and
// the copy is gone again.
inline constexpr int kTransferSourceChanged = -5;

// What a copy is made of, as the copy found it: its file-system entry, size and modification
// time. A move a crash cut short is finished only where its source is still this very file.
struct TransferSource {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeSec = 0;
    std::int64_t mtimeNsec = 0;
    bool operator==(const TransferSource&) const = default;
};

// What a copy read, each entry as it found it before reading it: the source itself (path "")
// and, for a folder, every entry below it ("sub/name"), a folder before what it holds.
struct CopiedEntry {
    std::string path;
    unsigned type = 0;  // the S_IFMT bits of its mode
    TransferSource source;
};
using CopiedTree = std::vector<CopiedEntry>;

// Told of each hidden part a copy writes, so that what a crash leaves of it can be found by the
// next start (platform/part_journal.h). Each call returns 0, or an errno that stops the copy
// before anything more is written.
class ITransferJournal {
public:
    virtual ~ITransferJournal() = default;
    // Before the part at path is made; src is what goes into it, move whether the copy is the
    // first half of a move.
    virtual int PartBegin(const std::string& path, const std::string& src, bool move) = 0;
    // Right after PartBegin: the source as the copy opened it.
    virtual int PartSource(const std::string& /*path*/, const TransferSource& /*source*/) { return 0; }
    // The part now exists as the entry (dev, ino), still empty.
    virtual int PartMade(const std::string& path, std::uint64_t dev, std::uint64_t ino) = 0;
    // The part took its own name made, or was removed (made empty).
    virtual int PartEnded(const std::string& path, const std::string& made) = 0;
};

// Whether name has the form of the hidden part a copy is written under, ".<name>.XXXXXX.part"
// (X a letter or digit), for a file or a folder alike.
bool IsPartName(std::string_view name);

// The n-th name tried for an entry called name (n = 1 is the name itself): a file's number
// goes before its extension ("plan (2).tif"), a folder's after the whole name ("a.b (2)").
std::string TransferCandidateName(std::string_view name, int n, bool isFolder);

// True when path is folder or lies below it, both taken with links resolved (so a link
// cannot hide that a target lies inside a source). False when either does not exist.
bool PathIsInside(const std::string& path, const std::string& folder);

// Copies src (a regular file with its permissions and modification time, a symbolic link as
// a link, a folder with everything in it) into folder under the first free name. 0 with
// *made the new path; a code above with *error the system's text. A failed copy leaves
// nothing behind. The copy is written under a hidden name beside its target
// (".<name>.XXXXXX.part", never listed as a TIFF file) and renamed to its own name only once
// it is whole and on disk, so a crash part-way never leaves a half file under the real name.
// Every part is told to journal when one is given.
int CopyInto(const std::string& src, const std::string& folder, std::string* made, std::string* error,
             ITransferJournal* journal = nullptr);

// Copies src into folder as name, or the first free name after it, as CopyInto does. A name
// holding '/' is refused. *copied (when given) gets what the copy read.
int CopyIntoAs(const std::string& src, const std::string& folder, std::string_view name, std::string* made,
               std::string* error, ITransferJournal* journal = nullptr, CopiedTree* copied = nullptr);

// Moves src into folder under the first free name: a rename within one file system, else a
// copy (as CopyInto makes it) followed by removing src, which removes nothing when the copy
// failed, and only what is still as the copy read it (RemoveCopiedSource): a source changed
// since gives kTransferSourceChanged, with src whole and its copy removed again. A source that
// already lies directly in folder stays where it is (0, *made = src).
int MoveInto(const std::string& src, const std::string& folder, std::string* made, std::string* error,
             ITransferJournal* journal = nullptr);

// Moves src into folder as name, or the first free name after it, as MoveInto does; a
// source already in folder is moved to that name too. A name holding '/' is refused.
int MoveIntoAs(const std::string& src, const std::string& folder, std::string_view name, std::string* made,
               std::string* error, ITransferJournal* journal = nullptr);

// Makes a symbolic link to target in folder named linkName, or the first free name after it.
// 0 with *made; kTransferFailed with *error.
int LinkInto(const std::string& target, const std::string& folder, std::string_view linkName,
             std::string* made, std::string* error);

// Removes src, whose copy read copied, only while it is still what the copy read: each entry
// the same (device, inode, size, modification time, links not followed) and no entry added to
// a folder, checked again on each entry right before it goes. 0 removed; kTransferSourceChanged
// when src is not what was copied, with nothing of it removed; kTransferSourceKept with *error
// when part of it stays (an entry that changed or came while the rest went, or a failure).
int RemoveCopiedSource(const std::string& src, const CopiedTree& copied, std::string* error);

// Renames from to to, failing with EEXIST instead of replacing an entry there; where the file
// system cannot promise that, the name is looked at first. 0 or errno.
int RenameNoReplace(const std::string& from, const std::string& to);

// Puts what was written to path on disk before anything relies on it (a file and its
// folder's entry; for a folder, its whole file system). 0 or errno.
int SyncToDisk(const std::string& path);

// The entry at path as a copy's source is recorded (links not followed); false when there is
// none.
bool TransferSourceOf(const std::string& path, TransferSource& source);

// True when a and b are both regular files (links not followed) holding the same bytes. False
// when either is missing, unreadable or anything else; nothing else is ever opened.
bool SameFileBytes(const std::string& a, const std::string& b);

// Whether everything src holds is also in copy: a file's bytes, a link's target, and for a
// folder each entry below it (copy may hold more: a folder a move was emptying holds less
// than its copy). Links are compared, never followed.
bool CopyHoldsAll(const std::string& src, const std::string& copy);

// Removes path and, for a folder, everything in it; links are removed, never followed.
// 0, or the errno of the first entry that could not be removed.
int RemoveTree(const std::string& path);
