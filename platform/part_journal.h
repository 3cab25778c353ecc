// A journal of the hidden parts that copies write (platform/file_transfer.h): each part is
// named in it, synced, before it is made, then with its file-system entry (device and inode)
// before a byte goes into it, then with how it ended. A crash part-way leaves the journal;
// the next start reads it, removes each part that is still the very entry the journal names
// (never another file that took such a name), and tells which copies had already taken their
// own name. While a program writes its journal it holds a lock on it, so a second program
// (another session on the same program folder too) never takes a journal in use for one a
// crash left. A journal is only a record: what it names is removed only when it has the
// hidden part's own name form and is still as the journal says the copy left it.
#pragma once

#include "platform/file_transfer.h"

#include <cstdint>
#include <string>
#include <vector>

class CPartJournal : public ITransferJournal {
public:
    // folder: where the journal file goes ("parts-XXXXXX"); made when the first part begins.
    explicit CPartJournal(std::string folder);
    // Removes the journal: every part it named has ended.
    ~CPartJournal() override;
    CPartJournal(const CPartJournal&) = delete;
    CPartJournal& operator=(const CPartJournal&) = delete;

    int PartBegin(const std::string& path, const std::string& src, bool move) override;
    int PartSource(const std::string& path, const TransferSource& source) override;
    int PartMade(const std::string& path, std::uint64_t dev, std::uint64_t ino) override;
    int PartEnded(const std::string& path, const std::string& made) override;

private:
    int Open();
    int Append(const std::string& record, bool sync);

    std::string m_folder;
    std::string m_path;
    int m_fd = -1;
};

// A copy that took its own name before its journal was closed.
struct PartArrival {
    std::string src;           // what was copied
    std::string made;          // the path it arrived as
    bool move = false;         // the copy was the first half of a move
    bool sourceKnown = false;  // the journal recorded the source as the copy opened it
    TransferSource source;
};

// Reads every journal in folder that no running program holds: removes what its parts left
// (a part is removed only while it is the entry its journal names, or an empty one of the
// running user's named before it could be told), then the journal. arrivals gets each copy
// that had arrived, even when the crash came between its rename and the journal hearing of
// it. A journal that is a link or no file, or that names anything but hidden parts of our
// own name form as our copies leave them, or that gives a copy's source itself as where it
// arrived (a copy is always another entry), is left whole, nothing it names touched, and its
// path goes to notOurs; so is one far larger than any journal, whose size is looked at before
// a byte is read. An arrival is only what the journal says: the caller looks at both files
// before it acts on one. Result: the number of parts removed.
int PartJournalRecover(const std::string& folder, std::vector<PartArrival>& arrivals,
                       std::vector<std::string>* notOurs = nullptr);
