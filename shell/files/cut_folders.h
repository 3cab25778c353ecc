#pragma once
// The cuts kept in the work folder "velcut": each cut copies its files into a folder of its
// own ("cut-XXXXXX") with a record of where each came from (shell/files/cut_record.h). A
// copy that was never pasted goes back to the folder it was cut from when a paste of it
// fails, when the clipboard stops offering its cut (another cut, a copy, no program offering
// or holding it any more) and when the program ends or starts again. A paste moves a copy
// out; one marked pasted (a paste that could not remove it) is never pasted again and goes
// with the next cut. A copy that is no longer in its cut's folder was taken (a paste moved
// it out): nothing goes back for it. A copy another program holds open is being read or
// moved by it, and stays where it is until that program lets go.
// A cut that ended while it was still copying (a crash) touched no original: its copies go,
// whole or half written, wherever the original is still in place. A cut another running
// program holds (shell/files/cut_lock.h) is never touched; nothing in the work folder that
// is not what a cut makes there (a link in a cut folder's place) is followed or touched.
// Only what a cut's record names (its copies and their half-written parts) is ever removed
// from its folder: anything else found there as the cut is cleared goes to the folder the cut
// came from, or stays and is told of.

#include <string>
#include <unordered_set>
#include <vector>

class CCutLocks;
class ITransferJournal;

// The work folder's name, in the program's folder.
inline constexpr const char* kCutWorkFolderName = "velcut";

enum class CutReturn {
    kInPlace,  // back under its own path
    kBeside,   // its old place was taken: beside it under the name a paste would give
    kFailed,   // still in the work folder; tried again next time
    kLeft,     // still in the work folder, which way back unknown (a damaged record, a cut kept
               // without one) or its original gone before its copy was whole
    kHeld,     // still in the work folder: another program holds it open; tried again later
    kWaiting,  // still in the work folder: another program is taking the cut's files one after
               // another (one left the folder during the pass); tried again once it stops
    kNotOurs,  // an entry of the work folder that is not what the program makes there (a link
               // in a cut folder's place, a forged journal): left as it is
    kStray,    // an entry of a cut's folder that its record does not name (a copy renamed there,
               // a file put beside): never removed; moved to the folder the cut came from
               // (made its path there), or still in the work folder (made empty)
    kTwice,    // a move cut short by a crash that the start could not finish: the file is at
               // origin and at made
};

struct CutReturnNote {
    CutReturn kind = CutReturn::kInPlace;
    std::string origin;  // where the file was cut from; kStray: its path in the work folder
    std::string made;    // kBeside: the path it now has; kLeft, kHeld, kWaiting, kNotOurs: its
                         // path in the work folder; kStray: see there; kTwice: where it arrived
    std::string error;   // kFailed: the system's text
};

// The cut's folder that path lies directly in ("<work>/cut-XXXXXX"), or empty.
std::string CutFolderOf(const std::string& workFolder, const std::string& path);

// The work folder of any copy of this program, its own or another's, that path is a copy of
// a cut in: "<work>" for "<work>/cut-XXXXXX/<name>" where the work folder is named "velcut"
// and the cut's record stands beside its folder; else empty.
std::string CutWorkFolderOf(const std::string& path);

// The file's own path as the person knows it: for a copy of a cut, the path it was cut from;
// for anything else in the work folder its name; any other path as it is.
std::string CutShownPath(const std::string& workFolder, const std::string& path);

// Whether path is a copy that its cut's record names, in a cut folder that is a real folder.
bool CutRecordNames(const std::string& workFolder, const std::string& path);

// Those of paths that are copies of a cut recorded as pasted (read once a cut).
std::unordered_set<std::string> CutCopiesPasted(const std::string& workFolder,
                                                const std::vector<std::string>& paths);

// Records these copies (other paths are ignored) as pasted.
void CutMarkPasted(const std::string& workFolder, const std::vector<std::string>& paths);

// Returns the never-pasted copies to where they were cut from: only those named in only, or
// every cut's when only is null. With removePasted, the folders of cuts whose files were all
// pasted or returned go too (also those of cuts kept without a record, once pasted).
// notes gets one note per copy returned or tried and, when only is null, one kLeft note per
// entry of the work folder that stays there without a way back and one kNotOurs note per
// entry left alone. A copy another program holds open stays (a kHeld note). Each copy is
// looked at again as it goes: it first takes a private name in its folder, so that a program
// that has not opened it yet can no longer take it, and goes back to its own name when one
// has it open or read it meanwhile (kHeld). Once a copy of a cut leaves the folder during the
// pass, another program is taking them: the rest of that cut stays (kWaiting), as do the
// copies named in wait. Result: the number back in their folders. A copy going back across
// file systems tells journal of its hidden part. Cuts locks holds are this program's; every
// other cut is taken for the pass, or passed over while another program holds it (locks
// null: this program holds none).
int CutReturnFiles(const std::string& workFolder, const std::vector<std::string>* only, bool removePasted,
                   std::vector<CutReturnNote>& notes, ITransferJournal* journal = nullptr,
                   CCutLocks* locks = nullptr, const std::vector<std::string>* wait = nullptr);

// The copies that the cuts this program holds still owe (neither pasted nor gone), sorted.
std::vector<std::string> CutOwedCopies(const CCutLocks& locks);
