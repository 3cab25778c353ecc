// A cut moves each of its files once, to one place: a paste killed part-way leaves every
// file either where it was pasted or back where it was cut from, never both, and no hidden
// part, nor anything in the work folder, whoever made the cut (this program, a file manager,
// another copy of the program, a second session); a cut the clipboard lets go of brings its
// files home; a paste names every file it could not paste and why.
#include "shell/files/cut_folders.h"
#include "shell/files/file_operations.h"

#include "platform/part_journal.h"
#include "platform/paths.h"
#include "tests/shell/files/cut_world.h"
#include "tests/shell/files/killed_paste.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/file_tree.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Paths = std::vector<std::string>;
using Files = std::map<std::string, std::string>;  // name -> bytes, hidden ones too
using files_test::FakeClipboard;
using files_test::KilledAtArrival;
using files_test::KilledInChild;

Files FilesIn(const std::string& folder) {
    Files files;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return files;
    while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") files[n] = ReadFileBytes(folder + "/" + n);
    }
    closedir(d);
    return files;
}

using World = files_test::CutWorld;

constexpr long kKilledAt = 256L << 10;

// Only a paste into another file system writes: within one, each file is renamed.
TEST(PasteOnce, APasteOfACutKilledAfterItsFirstFileLeavesEachFileOnceAfterTheNextStart) {
    OtherFileSystemDir other;
    if (!other.ok()) GTEST_SKIP() << "no second file system to paste into";
    World w;
    w.archive = other.path();
    w.dir.Write("scans/a.tif", "pages a");
    const std::string big = w.dir.Write("scans/big.tif", std::string(kKilledAt * 4, 'p'));
    w.dir.Write("scans/c.tif", "pages c");
    // The person's own files in the target, one named as a hidden part would be.
    std::ofstream(w.archive + "/note.txt", std::ios::binary) << "note";
    std::ofstream(w.archive + "/.d.tif.Qq11Rr.part", std::ios::binary) << "the person's";
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut({"a.tif", "big.tif", "c.tif"}), 0);
    ASSERT_EQ(w.clipboard.files.size(), 3u);

    // The paste runs in a process of its own, killed while it writes the second file.
    ASSERT_TRUE(KillAtFileSizeLimit(kKilledAt, [&] { w.ops.PasteFiles(w.clipboard, w.archive); }));
    ASSERT_EQ(FilesIn(w.archive).size(), 4u) << "a.tif arrived, big.tif's part was left";

    w.Crash();
    CFileOperations nextStart(w.program);
    EXPECT_EQ(nextStart.RecoverCutFiles(), 2);
    EXPECT_EQ(FilesIn(w.archive),
              (Files{{"a.tif", "pages a"}, {"note.txt", "note"}, {".d.tif.Qq11Rr.part", "the person's"}}));
    EXPECT_EQ(FilesIn(w.scans), (Files{{"big.tif", std::string(kKilledAt * 4, 'p')}, {"c.tif", "pages c"}}));
    EXPECT_EQ(FilesIn(w.ops.WorkFolder()), Files{}) << "nothing of the cut stays in the work folder";
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());

    // Nothing more comes back at the end, nor with the next cut.
    EXPECT_EQ(nextStart.ReturnCutFiles(), 0);
    ASSERT_EQ(nextStart.CutFiles({w.Scan("c.tif")}, w.clipboard), 0);
    EXPECT_EQ(FilesIn(w.scans), (Files{{"big.tif", std::string(kKilledAt * 4, 'p')}}));
    EXPECT_EQ(FilesIn(w.archive).count("a.tif"), 1u);
}

// Another program's cut of c.tif pasted here across file systems, the program killed with the
// file arrived and its source still there: the next start finishes the move where the source
// is still the very file that was copied, and otherwise leaves both and names them.
enum class Told { kNo, kOnceHeard, kYes };
TEST(PasteOnce, AMoveOfAnotherProgramsCutKilledAsTheFileArrivedIsFinishedByTheNextStart) {
    OtherFileSystemDir other;
    if (!other.ok()) GTEST_SKIP() << "no second file system to paste into";
    struct Case {
        const char* why;
        // Makes the cut; the path the clipboard offers.
        std::function<std::string(World&, std::unique_ptr<CFileOperations>& cutter)> cut;
        std::function<void(World&, const std::string& source)> afterKill;
        Paths places;  // of c.tif's bytes below the test's folder ("archive/..." on the other one)
        Told told;     // both places named (kOnceHeard: where the journal had heard of the arrival)
        const char* shownAs = "desk/c.tif";  // where the source is named
    };
    const auto fileManager = [](World& w, std::unique_ptr<CFileOperations>&) {
        return w.dir.path() + "/desk/c.tif";
    };
    const auto cutBy = [](const std::string& programFolder) {
        return [programFolder](World& w, std::unique_ptr<CFileOperations>& cutter) {
            cutter = std::make_unique<CFileOperations>(
                programFolder.empty() ? w.program : w.dir.MakeFolder(programFolder));
            FakeClipboard clipboard;
            EXPECT_EQ(cutter->CutFiles({w.dir.path() + "/desk/c.tif"}, clipboard), 0);
            return clipboard.files.empty() ? std::string() : clipboard.files[0];
        };
    };
    const auto nothing = [](World&, const std::string&) {};
    const Case cases[] = {
        {"a file manager's cut", fileManager, nothing, {"archive/c.tif"}, Told::kNo},
        {"another copy of the program's cut, in its own program folder",
         cutBy("other-program"),
         nothing,
         {"archive/c.tif"},
         Told::kNo},
        {"a second session's cut, live in the same work folder",
         cutBy(""),
         nothing,
         {"archive/c.tif"},
         Told::kNo},
        {"the source was put back as another file since: both stay, the person's own untouched, and are "
         "named",
         fileManager,
         [](World& w, const std::string& source) {
             const std::string again = w.dir.Write("desk/c.tif.new", "pages c");
             ASSERT_EQ(rename(again.c_str(), source.c_str()), 0);
         },
         {"archive/c.tif", "desk/c.tif"},
         Told::kYes},
        {"the source was written to since: both stay and are named",
         fileManager,
         [](World&, const std::string& source) { std::ofstream(source, std::ios::app) << " and a page"; },
         {"archive/c.tif"},
         Told::kYes},
        {"the source was renamed in its folder since: both stay and are named, the source by its new name",
         fileManager,
         [](World& w, const std::string& source) {
             ASSERT_EQ(rename(source.c_str(), (w.dir.path() + "/desk/d.tif").c_str()), 0);
         },
         {"archive/c.tif", "desk/d.tif"},
         Told::kYes,
         "desk/d.tif"},
        {"the arrived file was changed since: both stay and are named",
         fileManager,
         [](World& w, const std::string&) { std::ofstream(w.archive + "/c.tif", std::ios::app) << "!"; },
         {"desk/c.tif"},
         Told::kOnceHeard},
    };
    for (const bool killFirst : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.why) + (killFirst ? ", killed before the journal heard" : ""));
            World w;
            w.archive = other.path() + "/archive";
            RemoveTree(w.archive);
            ASSERT_TRUE(PathMakeFolders(w.archive));
            w.dir.Write("desk/c.tif", "pages c");
            CScopedPromptRecorder prompt;
            std::unique_ptr<CFileOperations> cutter;
            const std::string source = c.cut(w, cutter);
            ASSERT_FALSE(source.empty());
            ASSERT_TRUE(KilledInChild([&] {
                KilledAtArrival journal(w.ops.WorkFolder(), killFirst);
                MoveInto(source, w.archive, nullptr, nullptr, &journal);
            }));
            ASSERT_TRUE(PathExists(source) && PathExists(w.archive + "/c.tif")) << "in two places";
            c.afterKill(w, source);

            w.Crash();
            w.ops.RecoverCutFiles();
            // The program that made the cut ends after: it owes nothing, or brings it home.
            if (cutter != nullptr) cutter->ReturnCutFiles();
            Paths places = PlacesOf(w.dir.path(), "pages c");
            for (const auto& place : PlacesOf(w.archive, "pages c")) places.push_back("archive/" + place);
            std::sort(places.begin(), places.end());
            EXPECT_EQ(places, c.places);
            EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty()) << "no journal left";
            // A file changed after it arrived is known by its inode only while it still looks
            // like the copy: where the journal had not heard of it, it is not taken for one.
            const Paths told =
                c.told == Told::kYes || (c.told == Told::kOnceHeard && !killFirst)
                    ? Paths{w.dir.path() + "/" + c.shownAs + " の移動が途中で終わったため、移動先にも " +
                            w.archive + "/c.tif があります。"}
                    : Paths{};
            EXPECT_EQ(prompt.Texts(), told);
        }
    }
}

// A file manager's cut of many files, pasted here and killed with -9 at moments spread over the
// paste, then started again: every file is in exactly one place, by its bytes, and nothing is
// left half written, across file systems (onto a disk, where each arrival is synced before its
// source goes) and within one.
int Arrived(const std::string& folder) {
    int arrived = 0;
    for (const auto& name : NamesBelow(folder)) arrived += name[0] != '.';
    return arrived;
}

TEST(PasteOnce, APasteOfAFileManagersCutKilledAtAnyMomentLeavesEachFileOnce) {
    OtherFileSystemDir other;
    constexpr int kFiles = 50;
    constexpr int kRounds = 10;
    for (const bool across : {true, false}) {
        if (across && !other.ok()) continue;  // no second file system here
        for (int round = 0; round < (across ? kRounds : 5); ++round) {
            SCOPED_TRACE(std::string(across ? "across file systems" : "within one") + ", round " +
                         std::to_string(round));
            World w;
            const std::string desk = across ? other.path() + "/desk" : w.dir.MakeFolder("desk");
            RemoveTree(other.path() + "/desk");
            ASSERT_TRUE(PathMakeFolders(desk));
            std::vector<std::string> bytes;
            for (int i = 0; i < kFiles; ++i) {
                bytes.push_back("pages " + std::to_string(i) +
                                std::string(64 << 10, static_cast<char>('a' + i % 26)));
                w.clipboard.files.push_back(desk + "/f" + std::to_string(i) + ".tif");
                std::ofstream(w.clipboard.files.back(), std::ios::binary) << bytes.back();
            }
            w.clipboard.cut = true;
            CScopedPromptRecorder prompt;
            // Killed once a number of files have arrived that moves from round to round.
            const int killAt = 1 + round * 7 % kFiles;
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                w.ops.PasteFiles(w.clipboard, w.archive);
                _exit(0);
            }
            while (waitpid(child, nullptr, WNOHANG) == 0 && Arrived(w.archive) < killAt) {
                std::this_thread::yield();
            }
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);

            w.Crash();
            w.ops.RecoverCutFiles();
            std::map<std::string, Paths> places;  // bytes -> where they lie
            for (const auto& [place, b] : FilesBelow(w.dir.path())) places[b].push_back(place);
            if (across) {
                for (const auto& [place, b] : FilesBelow(desk)) places[b].push_back("desk/" + place);
            }
            for (int i = 0; i < kFiles; ++i) {
                EXPECT_EQ(places[bytes[i]].size(), 1u)
                    << "f" << i << ".tif: " << ::testing::PrintToString(places[bytes[i]]);
            }
            for (const auto& name : NamesBelow(w.archive))
                EXPECT_EQ(name.find(".part"), std::string::npos) << name;
            EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty());
            EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
        }
    }
}

// A cut file going home across file systems is written under a hidden name and renamed; a
// crash right after the rename, before the journal heard of it, must not bring it home twice.
TEST(PasteOnce, ACutFileKilledJustAfterItArrivedHomeIsNotReturnedASecondTime) {
    World w;
    w.dir.Write("scans/a.tif", "pages a");
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut({"a.tif"}), 0);
    ASSERT_EQ(w.clipboard.files.size(), 1u);
    const std::string copy = w.clipboard.files[0];
    w.dir.Write("scans/a.tif", "a newer a");  // its place was taken: it goes beside
    // The return in a process of its own, which ends (as a crash) with the copy renamed.
    ASSERT_EQ(RunWithFileSizeLimit(1L << 30,
                                   [&] {
                                       auto* journal = new CPartJournal(w.ops.WorkFolder());  // never closed
                                       const std::string part = w.Scan(".a (2).tif.Ab12Cd.part");
                                       journal->PartBegin(part, copy, true);
                                       // A copy as a return writes it: the bytes and their time.
                                       struct stat st {};
                                       if (lstat(copy.c_str(), &st) != 0) return 1;
                                       std::ofstream(part, std::ios::binary) << ReadFileBytes(copy);
                                       const timespec times[2] = {st.st_atim, st.st_mtim};
                                       if (utimensat(AT_FDCWD, part.c_str(), times, 0) != 0) return 1;
                                       if (lstat(part.c_str(), &st) != 0) return 1;
                                       journal->PartMade(part, st.st_dev, st.st_ino);
                                       return rename(part.c_str(), w.Scan("a (2).tif").c_str()) == 0 ? 0 : 1;
                                   }),
              0);
    w.Crash();
    CFileOperations nextStart(w.program);
    EXPECT_EQ(nextStart.RecoverCutFiles(), 0);
    EXPECT_EQ(FilesIn(w.scans), (Files{{"a (2).tif", "pages a"}, {"a.tif", "a newer a"}}));
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
}

// The clipboard no longer offers the cut: whatever of it was never pasted is back, at once
// after a copy made here, once no program offers or holds it after another program took the
// clipboard.
TEST(PasteOnce, ACutTheClipboardLetsGoOfBringsItsUnpastedFilesHome) {
    struct Case {
        const char* why;
        std::function<void(World&, const Paths& copies)> act;
        Files scans;
        Files archive;
    };
    const Case cases[] = {
        {"a copy of another file replaces it",
         [](World& w, const Paths&) { ASSERT_EQ(w.ops.CopyFiles({w.Scan("c.tif")}, w.clipboard), 0); },
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {}},
        {"another program took the clipboard and offers none of it: home once the grace passed",
         [](World& w, const Paths& copies) {
             w.ops.CutLeftClipboard(copies);
             w.now += kCutGrace - std::chrono::milliseconds(1);
             EXPECT_EQ(w.ops.ReturnCutsDue({}), 0);
             w.now += std::chrono::milliseconds(1);
             EXPECT_EQ(w.ops.ReturnCutsDue({}), 2);
             EXPECT_FALSE(w.ops.WatchingCuts());
         },
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {}},
        {"pasted first: nothing comes back, nothing is doubled",
         [](World& w, const Paths& copies) {
             ASSERT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
             w.ops.CutLeftClipboard(copies);
             w.now += kCutGrace;
             EXPECT_EQ(w.ops.ReturnCutsDue({}), 0);
             ASSERT_EQ(w.ops.CopyFiles({w.Scan("c.tif")}, w.clipboard), 0);
         },
         {{"c.tif", "pages c"}},
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        w.dir.Write("scans/b.tif", "pages b");
        w.dir.Write("scans/c.tif", "pages c");
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.Cut({"a.tif", "b.tif"}), 0);
        const Paths copies = w.clipboard.files;
        c.act(w, copies);
        EXPECT_EQ(FilesIn(w.scans), c.scans);
        EXPECT_EQ(FilesIn(w.archive), c.archive);
        EXPECT_EQ(FilesIn(w.ops.WorkFolder()), Files{});
        EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
    }
}

TEST(PasteOnce, APasteNamesEveryFileItCouldNotPasteAndWhy) {
    const std::string invalid = std::strerror(EINVAL);
    struct Case {
        const char* why;
        Paths gone;  // removed after the copy, before the paste
        bool fifo;   // b.tif is a FIFO, which is never copied
        Files archive;
        int rc;
        std::function<std::string(const World&)> told;
    };
    const Case cases[] = {
        {"one gone: the other arrives, the gone one is named",
         {"c.tif"},
         false,
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}},
         kFileOpSourceGone,
         [](const World& w) { return w.Scan("c.tif") + " が見つからないため、貼り付けできませんでした。"; }},
        {"all gone: each is named",
         {"a.tif", "b.tif", "c.tif"},
         false,
         {},
         kFileOpSourceGone,
         [](const World& w) {
             return w.Scan("a.tif") + " が見つからないため、貼り付けできませんでした。\n" + w.Scan("b.tif") +
                    " が見つからないため、貼り付けできませんでした。\n" + w.Scan("c.tif") +
                    " が見つからないため、貼り付けできませんでした。";
         }},
        {"one that cannot be copied and one gone: both named in order, the rest arrives",
         {"c.tif"},
         true,
         {{"a.tif", "pages a"}},
         kFileOpCopyFailed,
         [invalid](const World& w) {
             return w.Scan("b.tif") + " をコピーできませんでした。\n" + invalid + "\n" + w.Scan("c.tif") +
                    " が見つからないため、貼り付けできませんでした。";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        if (c.fifo) {
            ASSERT_EQ(mkfifo(w.Scan("b.tif").c_str(), 0600), 0);
        } else {
            w.dir.Write("scans/b.tif", "pages b");
        }
        w.dir.Write("scans/c.tif", "pages c");
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.ops.CopyFiles({w.Scan("a.tif"), w.Scan("b.tif"), w.Scan("c.tif")}, w.clipboard), 0);
        for (const auto& name : c.gone) ASSERT_EQ(unlink(w.Scan(name).c_str()), 0);
        EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), c.rc);
        EXPECT_EQ(FilesIn(w.archive), c.archive);
        EXPECT_EQ(prompt.Texts(), Paths{c.told(w)});
        EXPECT_EQ(w.clipboard.files.size(), 3u) << "a copy stays on the clipboard";
    }
}

}  // namespace
