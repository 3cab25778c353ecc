#pragma once
// Cut, copy, paste and delete of the selected files, and what a drop of files onto a folder
// does (copy, move or shortcuts). The frame forwards its commands and drops here and lists
// the folder again afterwards. Every failure is shown at once through the prompt, with the
// operation's own text, and returned as a code.
//
// A cut copies the files into a folder of its own under the work folder "velcut" beside the
// program, records where each came from, puts those copies on the clipboard, and only then
// deletes the originals. The clipboard offers them as a cut, so that a file manager's paste
// moves them out of the work folder. A paste of a cut is a move, wherever the cut was made
// (here, in a file manager, in another copy of this program): each file moved once, out of
// the work folder too, and the clipboard emptied afterwards. A copy never pasted goes back
// where it was cut from when its paste fails, when this program puts other files on the
// clipboard, once no program offers or holds it any more (shell/files/cut_watch.h), and at the
// latest when the program ends (shell/files/cut_folders.h); a copy another program took is
// gone from the work folder and owes nothing, and one another program holds open, has just
// read, or is about to take (it keeps taking the cut's files) is never pulled from under it:
// each goes home by a rename within its folder first, looked at again once renamed. Pastes,
// drops and returns note each hidden part they write in a journal (platform/part_journal.h),
// so that the next start can clear what a crash left. Messages name the file as the person
// knows it, never its copy in the work folder, except for a file whose way back is lost: the
// start tells where it lies. An original, or a move's source, goes only while it is still
// what its copy read.

#include "platform/file_transfer.h"
#include "shell/files/cut_watch.h"
#include "shell/files/file_clipboard.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class CCutLocks;
struct CutReturnNote;
class ITransferJournal;
struct PartArrival;

// Result codes (0 is success).
inline constexpr int kFileOpClipboardFailed = -1;  // the clipboard refused the files
inline constexpr int kFileOpCutCopyFailed = -11;   // a cut could not copy a file; nothing deleted
inline constexpr int kFileOpNoTarget = -12;        // no folder to paste or drop into
inline constexpr int kFileOpTargetInWork = -13;    // the target lies in the work folder
inline constexpr int kFileOpTargetInSource = -14;  // the target lies in a folder being copied or moved
inline constexpr int kFileOpSourceInWork = -15;    // a file to cut lies in the work folder
inline constexpr int kFileOpCopyFailed = -16;
inline constexpr int kFileOpMoveFailed = -17;
inline constexpr int kFileOpDeleteFailed = -18;
inline constexpr int kFileOpLinkFailed = -19;
inline constexpr int kFileOpRemoveFailed = -20;  // a cut or a move could not remove an original
inline constexpr int kFileOpSourceGone = -21;    // a file to paste is no longer there

// Operations of CopyMoveFiles.
inline constexpr int kFileOpMove = 1;
inline constexpr int kFileOpCopy = 2;

// Texts shown.
inline constexpr const char* kMsgClipboardFailed = "クリップボード登録が失敗しました。";
inline constexpr const char* kMsgNoTarget = "貼り付け先のフォルダがありません。";
inline constexpr const char* kMsgTargetInWork = "作業フォルダ velcut の中へは貼り付けできません。";
inline constexpr const char* kMsgTargetInSource =
    "フォルダをそのフォルダ自身の中へコピーまたは移動することはできません。";
inline constexpr const char* kMsgSourceInWork = "作業フォルダ velcut の中のファイルは切り取りできません。";
// Each takes the path, then the system's text of the failure.
inline constexpr const char* kMsgCopyFailed = "%s をコピーできませんでした。\n%s";
inline constexpr const char* kMsgMoveFailed = "%s を移動できませんでした。\n%s";
inline constexpr const char* kMsgDeleteFailed = "%s をごみ箱へ移動できませんでした。\n%s";
inline constexpr const char* kMsgRemoveFailed = "%s を削除できませんでした。\n%s";
inline constexpr const char* kMsgLinkFailed = "%s のショートカットを作成できませんでした。\n%s";
inline constexpr const char* kMsgCutFailed = "%s を切り取れませんでした。\n%s";
// An original (or a moved file's source) written to, replaced or added to after its copy was
// made, which therefore stays where it is whole: its path.
inline constexpr const char* kMsgCutChanged =
    "%s はコピーの後に変更されたため、切り取らずに元の場所に残しています。";
inline constexpr const char* kMsgMoveChanged =
    "%s はコピーの後に変更されたため、移動せずに元の場所に残しています。";
// A file the clipboard names that is gone: its path.
inline constexpr const char* kMsgSourceGone = "%s が見つからないため、貼り付けできませんでした。";
// A cut file going back: the file's path, then where it went (or the system's text).
inline constexpr const char* kMsgCutReturned = "切り取った %s を元のフォルダへ戻しました。";
inline constexpr const char* kMsgCutReturnedBeside =
    "切り取った %s の元の場所には別のファイルがあるため、%s として戻しました。";
inline constexpr const char* kMsgCutNotReturned =
    "切り取った %s を元のフォルダへ戻せませんでした。次の切り取りか終了のときにもう一度戻します。\n%s";
// A file in the work folder with no way back (its record damaged or missing, or its original
// gone before its copy was whole): its path there.
inline constexpr const char* kMsgCutLeft =
    "切り取ったファイルを元のフォルダへ戻せないため、%s に残しています。";
// What the start found in the work folder that the program did not make there (a link in a
// cut folder's place, a journal naming what no copy of ours writes) and so left as it is:
// its path there.
inline constexpr const char* kMsgNotOurs =
    "作業フォルダの %s はこのプログラムが作ったものと確かめられないため、手を付けずに残しています。";
// A cut file another program holds open, which stays in the work folder until it can go
// home: the file's path, then where it waits.
inline constexpr const char* kMsgCutHeld =
    "切り取った %s はほかのプログラムが開いているため、元のフォルダへ戻せず %s に残しています。";
// A cut file left in the work folder while another program was still taking the cut's files
// one after another (it may take this one too): the file's path, then where it waits.
inline constexpr const char* kMsgCutWaiting =
    "切り取った %s はほかのプログラムが移動している最中のため、元のフォルダへ戻さず %s に残しています。";
// An entry of a cut's folder that the cut's record does not name (a copy renamed there, a file
// put beside): its path there, then where it went; or its path alone where it stays.
inline constexpr const char* kMsgStrayMoved =
    "作業フォルダの %s は切り取ったファイルではないため、%s へ移しました。";
inline constexpr const char* kMsgStrayLeft =
    "作業フォルダの %s は切り取ったファイルではないため、削除せずに残しています。";
// A move that a crash cut short and the start could not finish: the file as the person knows
// it, then where it arrived.
inline constexpr const char* kMsgMovedTwice = "%s の移動が途中で終わったため、移動先にも %s があります。";
// After this many files a message counts the rest.
inline constexpr int kMaxNotesShown = 20;
inline constexpr const char* kMsgMoreNotes = "ほか %s 件";

class CFileOperations {
public:
    // programFolder: the program's folder (ending in '/' or not); the work folder lies in it.
    explicit CFileOperations(const std::string& programFolder);
    // Lets go of the cuts it holds without returning them (the end returns them first).
    ~CFileOperations();

    const std::string& WorkFolder() const { return m_workFolder; }

    // Puts the selected files on the clipboard. 0 or kFileOpClipboardFailed. A cut it replaces
    // there brings its never-pasted files home; *returned (when given) counts them.
    int CopyFiles(const std::vector<std::string>& selected, IFileClipboard& clipboard,
                  int* returned = nullptr);
    // Cut (see above). 0, or a code; on every failure before the originals are deleted,
    // nothing is deleted and the cut's own copies are removed again. An original that cannot
    // be removed, or that is no longer what its copy read (written to, replaced, a file added
    // to a folder), stays out of the cut (kFileOpRemoveFailed, each such file named): its copy
    // leaves the work folder and the clipboard offers the others.
    int CutFiles(const std::vector<std::string>& selected, IFileClipboard& clipboard);
    // Puts the clipboard's files into the listed folder, each it can: copies them, or moves
    // them when they are a cut (so offered, or copies of a cut kept in a work folder where the
    // clipboard does not say "copy"). Names every file it could not paste and why, and returns
    // the first failure's code. A cut moves its files once: a copy of a cut that was pasted (or
    // moved out of the work folder by another program) is passed over, and once a paste of a
    // cut is done the clipboard is emptied while it still offers that cut. 0 also when the
    // clipboard holds none.
    int PasteFiles(IFileClipboard& clipboard, const std::string& listedFolder);
    // Another program took the clipboard from this program's cut of these copies: they are
    // watched from now on, and go home once no program offers or holds them (ReturnCutsDue).
    void CutLeftClipboard(const std::vector<std::string>& copies);
    // One look at the watched copies, given what the clipboard offers now: those neither
    // offered nor held open by another program for the whole grace go home. While another
    // program keeps taking a cut's files (one left the work folder since the last look), the
    // rest of that cut wait for it; what goes home after it stopped is told. The number back.
    int ReturnCutsDue(const std::vector<std::string>& offered);
    // Whether copies are watched (the caller then looks about every kCutLookEvery).
    bool WatchingCuts() const { return !m_cutWatch.Empty(); }
    // The clock of the watch; tests give their own.
    void SetClock(std::function<CCutWatch::Clock::time_point()> now) { m_now = std::move(now); }
    // How the end waits for another program between two looks; tests give their own.
    void SetPause(std::function<void(std::chrono::milliseconds)> pause) { m_pause = std::move(pause); }
    // Returns every never-pasted cut file to where it was cut from, as the program ends; tells
    // the person of a file that went beside its old place or could not go back. A paste that
    // another program left part-way (one whose journal no running program holds) is settled
    // first: a file it had moved whole is where it arrived, not brought home. One that another
    // program holds open stays for the next start, and is told with where it waits (so is it at
    // each start until it is home). While another program is taking the cut's files (one held
    // open, or one left the work folder lately), the end waits for it, up to kCutEndWait, and
    // brings home only what it left once nothing has left for a whole grace, telling each; what
    // it is still taking then stays for the next start, told with where it waits. The number of
    // files back in their folders.
    int ReturnCutFiles();
    // The same as the program starts, after a crash perhaps: first removes the hidden parts a
    // crashed copy or paste left (a pasted file that had arrived leaves the work folder), then
    // also removes the copies of a cut that ended while copying (their originals are whole),
    // and tells where a file lies in the work folder that cannot go back by itself and what
    // it left alone there as not its own. A move whose file had arrived whole is finished
    // where its source is still the very file that was copied (wherever it lies: a file
    // manager's cut, another copy's), else both places are told. Cuts and journals another
    // running program holds (a second session on the same program folder) are left to it.
    int RecoverCutFiles();
    // Moves the selected files to the desktop's trash, stopping at the first that fails.
    int DeleteFiles(const std::vector<std::string>& selected);

    // Copies (kFileOpCopy) or moves (kFileOpMove) the files that exist into target, each
    // under a free name; a file moved onto its own folder stays. Stops at the first failure.
    int CopyMoveFiles(const std::vector<std::string>& paths, int operation, const std::string& target);
    // A symbolic link "<name>.lnk" in target for each file that exists (a free name when it
    // is taken). Stops at the first failure.
    int CreateShortcuts(const std::vector<std::string>& paths, const std::string& target);

    // A drop onto the folder target while listedFolder is listed (DropGoesOn decides).
    int DropFiles(const std::vector<std::string>& paths, int effect, const std::string& target,
                  const std::string& listedFolder);
    // Copy, move or link by the drop effect; any other effect does nothing (0).
    int ApplyDropEffect(const std::vector<std::string>& paths, int effect, const std::string& target);

private:
    int CheckTarget(const std::vector<std::string>& paths, const std::string& target,
                    std::string& message) const;
    bool InWorkFolder(const std::string& path) const;
    // paste: a paste (goes on past a failure, passes over what was pasted); moveCutCopies: a
    // copy of a cut kept in a work folder is moved whatever operation says.
    int Transfer(const std::vector<std::string>& paths, int operation, const std::string& target, bool paste,
                 bool moveCutCopies, ITransferJournal* journal, std::vector<std::string>& done,
                 std::vector<std::string>& failures) const;
    int ReturnCuts(const std::vector<std::string>* only, bool removePasted, bool tellLeft,
                   std::vector<CutReturnNote> notes = {}, bool tellHeld = false, bool tellHome = false);
    bool WaitWhileTaken(std::vector<std::string>& copies, CCutWatch::Clock::time_point deadline,
                        bool& tookAny);
    void WatchHeld(const std::vector<std::string>* only, const std::vector<CutReturnNote>& notes);
    void SettleCrashedTransfers(std::vector<CutReturnNote>& notes) const;
    void SettleArrival(const PartArrival& arrival, std::vector<CutReturnNote>& notes) const;
    void DropCut(const std::string& cutFolder) const;
    int CopyToCutFolder(const std::vector<std::string>& selected, std::string& cutFolder,
                        std::vector<std::string>& copies, std::vector<CopiedTree>& read) const;
    int RemoveOriginals(const std::vector<std::string>& selected, const std::vector<std::string>& copies,
                        const std::vector<CopiedTree>& read, const std::string& cutFolder,
                        IFileClipboard& clipboard);

    std::string m_workFolder;
    CCutWatch m_cutWatch;
    std::function<CCutWatch::Clock::time_point()> m_now = [] { return CCutWatch::Clock::now(); };
    std::function<void(std::chrono::milliseconds)> m_pause = [](std::chrono::milliseconds d) {
        std::this_thread::sleep_for(d);
    };
    // The cut folders another program took watched copies from, with when it last took one.
    std::unordered_map<std::string, CCutWatch::Clock::time_point> m_takenFrom;
    // The cuts this program made and holds (a pointer: the lock files stay with the object).
    std::unique_ptr<CCutLocks> m_locks;
};
