// The journal of hidden parts: what a crash left at each step of a copy, and what the next
// start makes of it. A part is removed only while it is the very entry its journal names;
// files of the person's, whatever their names, stay.
#include "platform/part_journal.h"

#include "platform/paths.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Names = std::map<std::string, std::string>;  // name -> bytes

// Takes one level of a folder as a map, so that two states can be compared as a whole. A subfolder
// shows as "<folder>" and is not entered. A folder that does not open gives an empty map too, so
// an empty result does not prove that the folder exists.
Names FilesIn(const std::string& folder) {
    Names names;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return names;
    while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        names[n] = PathIsFolder(folder + "/" + n) ? "<folder>" : ReadFileBytes(folder + "/" + n);
    }
    closedir(d);
    return names;
}

// A copy's steps as CopyInto takes them, each one a call; the test stops after any of them.
struct Copy {
    // Only borrowed: the journal has to outlive the copy.
    CPartJournal& journal;
    // Full path of the hidden file that is written before it gets its final name.
    std::string part;
    std::string src;
    bool move = false;

    // Comes before the file exists, so that a crash right after its creation leaves a name the
    // next start can look up.
    void Begin() { EXPECT_EQ(journal.PartBegin(part, src, move), 0); }
    // Makes the part and tells the journal its device and inode before the first byte is written,
    // so a part with bytes in it is one the journal can recognise. An ASSERT in here leaves only
    // this method; the step that called it goes on.
    void Make(const std::string& bytes = "") {
        // O_EXCL refuses a name that is taken, so the inode told to the journal is that of a file
        // made right here.
        const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        struct stat st {};
        ASSERT_EQ(fstat(fd, &st), 0);
        EXPECT_EQ(journal.PartMade(part, st.st_dev, st.st_ino), 0);
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // The copy keeps its source's modification time.
        struct stat ss {};
        ASSERT_EQ(stat(src.c_str(), &ss), 0);
        const timespec times[2] = {ss.st_atim, ss.st_mtim};
        // After the write, which would set a new modification time.
        EXPECT_EQ(futimens(fd, times), 0);
        close(fd);
    }
    // A rename keeps the inode, so the file stays recognisable under its final name.
    void RenameTo(const std::string& made) { ASSERT_EQ(rename(part.c_str(), made.c_str()), 0); }
    // An empty made says that the part did not arrive anywhere.
    void Ended(const std::string& made) { EXPECT_EQ(journal.PartEnded(part, made), 0); }
};

// Runs steps in a child that ends without closing its journal, as a crash ends a program.
void Crash(const std::string& journalFolder, const std::function<void(CPartJournal&)>& steps) {
    // The child works on its own copy of the memory: variables its steps change do not change
    // here. Only the files it leaves and its exit status come back.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* journal = new CPartJournal(journalFolder);  // never closed: the crash
        steps(*journal);
        // _exit runs no destructors or exit handlers, and the child does not go on into the rest
        // of the test. A failed check in the child is unknown to the parent's test framework, so
        // it travels as exit status 1.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // The child has to be gone before a recovery is tried, as a journal still in use is left
    // alone.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the steps failed in the child";
}

// Every case stops a copy at one point in a child. The parent then recovers as the next start
// would and compares the target's files, the arrivals reported and what is left of the journal.
TEST(PartJournal, TheNextStartSettlesEachStepACrashCanStopACopyAt) {
    struct Case {
        const char* why;
        std::function<void(Copy&, const std::string& target)> steps;
        Names target;  // besides the person's note
        // Whether the recovery must report the copy as arrived, with its source, final name and
        // move flag.
        bool arrived;
        // What lies under the part's name is not what the journal says a copy left there:
        // the journal is left whole and told of, nothing it names touched.
        bool leftAlone = false;
    };
    // A dot, the file's own name, six random characters and .part: the form IsPartName accepts.
    const std::string part = ".a.tif.Ab12Cd.part";
    // The last record is held against what lies under the part's name now. If the part was only
    // begun, an empty file there goes, while one with bytes stays. If it was made, the recorded
    // file goes, while another one stays together with the journal. If nothing lies there, the
    // copy either arrived under its final name or left nothing.
    const Case cases[] = {
        {"named, not yet made", [](Copy& c, const std::string&) { c.Begin(); }, {}, false},
        {"named and made empty before it was told: nothing of anyone's in it",
         [](Copy& c, const std::string&) {
             c.Begin();
             // Make is not used, so the journal hears nothing of the inode: the crash falls
             // between the creation and its record.
             ASSERT_EQ(close(open(c.part.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644)), 0);
         },
         {},
         false},
        {"named, but the name was someone's with bytes in it (the copy took another)",
         [](Copy& c, const std::string&) {
             // The file is there before Begin, the reverse of a copy's order, so the journal has a
             // name but no inode to hold against it.
             ASSERT_EQ(close(open(c.part.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644)), 0);
             std::FILE* f = std::fopen(c.part.c_str(), "w");
             std::fputs("theirs", f);
             std::fclose(f);
             c.Begin();
         },
         {{".a.tif.Ab12Cd.part", "theirs"}},
         false,
         true},
        {"made and half written", [](Copy& c, const std::string&) { c.Begin(), c.Make("pag"); }, {}, false},
        {"made, then the person put a file of their own under its name",
         [](Copy& c, const std::string& target) {
             c.Begin();
             c.Make("pag");
             std::FILE* f = std::fopen((target + "/mine").c_str(), "w");
             std::fputs("mine", f);
             std::fclose(f);
             // The rename replaces the part: the name is the same, but another inode lies behind
             // it. Removing by name alone would delete the person's file.
             ASSERT_EQ(rename((target + "/mine").c_str(), c.part.c_str()), 0);
         },
         {{".a.tif.Ab12Cd.part", "mine"}},
         false,
         true},
        {"whole and renamed, the journal not yet told: it arrived",
         [](Copy& c, const std::string& target) {
             c.Begin();
             c.Make("pages a");
             // Only PartEnded tells the journal the final name, and it is not reached. The arrival
             // has to be recognised from what was recorded before the rename.
             c.RenameTo(target + "/a.tif");
         },
         {{"a.tif", "pages a"}},
         true},
        {"whole, renamed and told",
         [](Copy& c, const std::string& target) {
             c.Begin();
             c.Make("pages a");
             c.RenameTo(target + "/a.tif");
             c.Ended(target + "/a.tif");
         },
         {{"a.tif", "pages a"}},
         true},
        {"removed after a failure and told",
         [](Copy& c, const std::string&) {
             c.Begin();
             c.Make("pag");
             ASSERT_EQ(unlink(c.part.c_str()), 0);
             c.Ended("");
         },
         {},
         false},
        {"removed, then another file made that may have its inode: not taken for the copy",
         [](Copy& c, const std::string& target) {
             c.Begin();
             c.Make("pag");
             ASSERT_EQ(unlink(c.part.c_str()), 0);
             // A freed inode number may be given to the next file made, so an equal number alone
             // must not count as an arrival.
             std::FILE* f = std::fopen((target + "/new.tif").c_str(), "w");
             std::fputs("another file", f);
             std::fclose(f);
         },
         {{"new.tif", "another file"}},
         false},
    };
    // Copy and move must leave the same files behind; they differ only in the flag an arrival
    // carries.
    for (const bool move : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.why) + (move ? " (a move)" : " (a copy)"));
            TempDir dir{"folvio-journal-"};
            const std::string work = dir.MakeFolder("work");
            const std::string target = dir.MakeFolder("target");
            const std::string src = dir.Write("scans/a.tif", "pages a");
            dir.Write("target/note.txt", "note");
            // Has a part's form without being in a journal, so a recovery that went by names alone
            // would wrongly take it.
            dir.Write("target/.b.tif.Zz99Yy.part", "a part no journal names");
            Crash(work, [&](CPartJournal& journal) {
                Copy copy{journal, target + "/" + part, src, move};
                c.steps(copy, target);
            });
            // Taken before the recovery, to show afterwards that a journal left alone is unchanged
            // byte for byte.
            const Names journals = FilesIn(work);
            std::vector<PartArrival> arrivals;
            std::vector<std::string> notOurs;
            PartJournalRecover(work, arrivals, &notOurs);
            Names expected = c.target;
            expected.emplace("note.txt", "note");
            expected.emplace(".b.tif.Zz99Yy.part", "a part no journal names");
            EXPECT_EQ(FilesIn(target), expected);
            // ASSERT, as the first arrival is read next.
            ASSERT_EQ(arrivals.size(), c.arrived ? 1u : 0u);
            if (c.arrived) {
                EXPECT_EQ(arrivals[0].src, src);
                EXPECT_EQ(arrivals[0].made, target + "/a.tif");
                EXPECT_EQ(arrivals[0].move, move);
            }
            if (c.leftAlone) {
                EXPECT_EQ(FilesIn(work), journals);
                ASSERT_EQ(journals.size(), 1u);
                EXPECT_EQ(notOurs, std::vector<std::string>{work + "/" + journals.begin()->first});
            } else {
                EXPECT_TRUE(FilesIn(work).empty()) << "the journal goes once settled";
                EXPECT_TRUE(notOurs.empty());
            }
            // The recovery leaves the source in place, even for a move. It only reports the
            // arrival; removing the source is up to the caller.
            EXPECT_EQ(ReadFileBytes(src), "pages a");
        }
    }
}

TEST(PartJournal, AJournalInUseIsLeftToItsProgram) {
    TempDir dir{"folvio-journal-"};
    const std::string work = dir.MakeFolder("work");
    const std::string src = dir.Write("scans/a.tif", "pages a");
    const std::string part = dir.File(".a.tif.Ab12Cd.part");
    {
        // Lives in a block of its own, as its destructor has to run before the last check.
        CPartJournal journal(work);
        Copy copy{journal, part, src};
        copy.Begin();
        copy.Make("pag");
        std::vector<PartArrival> arrivals;
        // Holder and recovery are one process here, so a hold that kept out only other processes
        // would not be enough.
        EXPECT_EQ(PartJournalRecover(work, arrivals), 0);
        EXPECT_EQ(ReadFileBytes(part), "pag") << "the copy is still being written";
        EXPECT_EQ(FilesIn(work).size(), 1u);
        // The file goes before the journal is told. A crash between the two then leaves a recorded
        // name with nothing under it, which the next start can settle; the other order could leave
        // a part that nobody knows of.
        ASSERT_EQ(unlink(part.c_str()), 0);
        copy.Ended("");
    }
    EXPECT_TRUE(FilesIn(work).empty()) << "a journal closed goes with it";
}

TEST(PartJournal, ACopyKilledPartWayLeavesNothingAfterTheNextStart) {
    TempDir dir{"folvio-journal-"};
    const std::string work = dir.MakeFolder("work");
    const std::string target = dir.MakeFolder("target");
    // Eight times the 64 KiB limit below, so the copy cannot be whole when the kill comes.
    const std::string big = dir.Write("big.tif", std::string(512 * 1024, 'p'));
    ASSERT_TRUE(KillAtFileSizeLimit(64 * 1024, [&] {
        CPartJournal journal(work);
        CopyInto(big, target, nullptr, nullptr, &journal);
    }));
    // Makes sure that the kill left something; otherwise the empty target further down would prove
    // nothing.
    ASSERT_EQ(FilesIn(target).size(), 1u) << "the hidden part the kill left";
    std::vector<PartArrival> arrivals;
    // The result counts the parts removed: 1 here, and 0 in the tests where a part arrived or was
    // left alone.
    EXPECT_EQ(PartJournalRecover(work, arrivals), 1);
    EXPECT_TRUE(FilesIn(target).empty());
    EXPECT_TRUE(arrivals.empty());
    EXPECT_TRUE(FilesIn(work).empty());
}

// A copy that arrived before its journal was closed (the program killed before the move could
// remove its source): the start hears of the arrival with its source as the copy opened it,
// so that a move is finished only while the source is still that very file.
TEST(PartJournal, AnArrivalCarriesItsSourceAsTheCopyOpenedIt) {
    TempDir dir{"folvio-journal-"};
    const std::string work = dir.MakeFolder("work");
    const std::string target = dir.MakeFolder("target");
    const std::string src = dir.Write("a.tif", "pages a");
    // Read before the copy starts, as the yardstick for what the journal keeps about the source.
    TransferSource opened;
    ASSERT_TRUE(TransferSourceOf(src, opened));
    // The 1 GiB limit is far above the seven bytes copied, so it stops nothing here.
    ASSERT_EQ(RunWithFileSizeLimit(1L << 30,
                                   [&] {
                                       auto* journal = new CPartJournal(work);  // never closed
                                       return CopyInto(src, target, nullptr, nullptr, journal) == 0 ? 0 : 1;
                                   }),
              0);
    std::vector<PartArrival> arrivals;
    // Nothing to remove: the file already has its final name.
    EXPECT_EQ(PartJournalRecover(work, arrivals), 0);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0].src, src);
    EXPECT_EQ(arrivals[0].made, target + "/a.tif");
    EXPECT_TRUE(arrivals[0].sourceKnown);
    // A source replaced after the copy would no longer compare equal, which is what keeps a later
    // removal from taking a different file.
    EXPECT_TRUE(arrivals[0].source == opened);
    EXPECT_TRUE(CopyHoldsAll(src, arrivals[0].made));
    EXPECT_TRUE(FilesIn(work).empty());
}

// What a copy tells its journal, in order, and that a journal which cannot record stops the
// copy before a byte is written.
class RecordingJournal : public ITransferJournal {
public:
    // Notes the call before it may refuse, so a refused step is in the list too.
    int PartBegin(const std::string& path, const std::string&, bool) override {
        calls.push_back("begin " + path);
        return refuse == 'b' ? ENOSPC : 0;
    }
    int PartMade(const std::string& path, std::uint64_t, std::uint64_t) override {
        calls.push_back("made " + path);
        return refuse == 'm' ? ENOSPC : 0;
    }
    int PartEnded(const std::string& path, const std::string& made) override {
        calls.push_back("ended " + path + " as " + made);
        return 0;
    }
    // One line for each call in the order they came, the step's word first and then the path.
    std::vector<std::string> calls;
    // The step that fails as if the disk were full: 'b' for PartBegin, 'm' for PartMade, 0 for
    // none. PartEnded does not refuse.
    char refuse = 0;
};

TEST(PartJournal, ACopyTellsItsJournalEachStepAndStopsWhenItCannotRecord) {
    struct Case {
        const char* why;
        char refuse;
        int rc;
        std::vector<std::string> steps;  // "begin", "made", "ended" with "" or "a.tif"
    };
    // A refusal at 'b' comes before there is a file, so there is nothing to clear up and no end is
    // told. At 'm' the part exists already: the copy has to remove it and then tell its end with
    // an empty final name.
    const Case cases[] = {
        {"a copy that arrives", 0, 0, {"begin", "made", "ended a.tif"}},
        {"the journal cannot note the name: nothing is made", 'b', kTransferFailed, {"begin"}},
        {"the journal cannot note the part made", 'm', kTransferFailed, {"begin", "made", "ended "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir{"folvio-journal-"};
        const std::string target = dir.MakeFolder("target");
        const std::string src = dir.Write("a.tif", "pages a");
        RecordingJournal journal;
        journal.refuse = c.refuse;
        std::string error;
        EXPECT_EQ(CopyInto(src, target, nullptr, &error, &journal), c.rc);
        const Names arrived = c.rc == 0 ? Names{{"a.tif", "pages a"}} : Names{};
        EXPECT_EQ(FilesIn(target), arrived);
        if (c.rc != 0) {
            // The return code is the general one; the journal's own reason comes through only in
            // the text.
            EXPECT_EQ(error, std::strerror(ENOSPC));
        }
        ASSERT_EQ(journal.calls.size(), c.steps.size());
        // Cuts off "begin ", six characters. The name has a random piece, so the test learns it
        // from the first call instead of predicting it.
        const std::string part = journal.calls[0].substr(6);
        // A prefix test: the part lies in the target folder itself, so giving it the final name is
        // a rename within one folder.
        EXPECT_EQ(part.rfind(target + "/.a.tif.", 0), 0u) << part;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const std::string& step = c.steps[i];
            // "ended a.tif" splits into "ended" and "a.tif", which gets the target folder in
            // front. "ended " has nothing after its blank, so made stays empty. "begin" has no
            // blank and is taken whole.
            const std::string kind = step.substr(0, step.find(' '));
            const std::string made =
                step.size() > kind.size() + 1 ? target + "/" + step.substr(kind.size() + 1) : "";
            const std::string expected =
                kind == "ended" ? "ended " + part + " as " + made : kind + " " + part;
            EXPECT_EQ(journal.calls[i], expected);
        }
    }
}

// The start removes only parts of the form a copy gives them: each part a copy makes (a
// file's, a folder's, a name too long to keep whole) has it; no name a person is likely to
// give a file has.
TEST(PartJournal, PartsHaveTheOneFormTheStartRemoves) {
    TempDir dir{"folvio-journal-"};
    const std::string target = dir.MakeFolder("target");
    // 254 characters. The dot, the random piece and .part add 13, and 267 is more than the usual
    // 255 for a name, so the copy has to shorten it and still keep the form.
    const std::string longName = std::string(250, 'n') + ".tif";
    for (const std::string& name : {std::string("a.tif"), std::string("scans"), longName}) {
        SCOPED_TRACE(name.substr(0, 20));
        const std::string src = name == "scans" ? dir.MakeFolder("scans") : dir.Write(name, "pages");
        RecordingJournal journal;
        ASSERT_EQ(CopyInto(src, target, nullptr, nullptr, &journal), 0);
        ASSERT_FALSE(journal.calls.empty());
        const std::string part = journal.calls[0].substr(std::strlen("begin "));
        // IsPartName judges a bare name, so the folder is taken off first.
        EXPECT_TRUE(IsPartName(PathFileName(part))) << part;
    }
    struct Case {
        const char* name;
        const char* why;
    };
    const Case others[] = {
        {"a.tif", "a file's own name"},
        {"a.tif.Ab12Cd.part", "not hidden"},
        {".a.tif.part", "no random part"},
        {".a.tif.Ab12C.part", "a random part too short"},
        {".a.tif.Ab_2Cd.part", "a random part of other characters"},
        {"..Ab12Cd.part", "no name in it"},
        {".a.tif.Ab12Cd.part.tif", "another ending"},
        {"", "nothing"},
        {"/", "the root"},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(IsPartName(c.name)) << c.name;
    }
    // 1 + 250 + 12 = 263 characters: the form is right, only the length rules it out.
    EXPECT_FALSE(IsPartName("." + std::string(250, 'n') + ".Ab12Cd.part")) << "longer than a name may be";
}

// A journal the crash cut short, even in its first line, is the program's and goes; a file
// of another kind under a journal's name is left whole and told of.
TEST(PartJournal, AJournalCutShortGoesAndAForeignOneIsLeftWhole) {
    using namespace std::string_literals;
    struct Case {
        // A std::string, as the records contain zero bytes; the s suffix keeps those, where a
        // plain literal would end at the first.
        std::string bytes;
        bool ours;
        const char* why;
    };
    // Every field ends with a zero byte. An octal escape takes at most three digits, so \0001 is a
    // zero byte followed by the digit 1. A file that merely stops early is still ours, even inside
    // a path; a complete record that breaks a rule makes the whole file foreign.
    const Case cases[] = {
        {""s, true, "empty: killed before its first line"},
        {"folvio part jour"s, true, "killed in its first line"},
        {"folvio part journal 1\nb\0/x/.a.tif.Ab12Cd.pa"s, true, "killed in a record"},
        {"folvio part journal 2\n"s, false, "a version we do not know"},
        {"[WINDOW]\nnLeft=1\n"s, false, "another file"},
        {"folvio part journal 1\nx\0/x/.a.tif.Ab12Cd.part\0"s, false, "a record of no kind of ours"},
        {"folvio part journal 1\nn\0/x/.a.tif.Ab12Cd.part\0001\0002\0"s, false, "made, never begun"},
        {"folvio part journal 1\nb\0/x/.a.tif.Ab12Cd.part\0x.tif\0c\0"s, false, "a relative source"},
        {"folvio part journal 1\ns\0/x/.a.tif.Ab12Cd.part\0001\0002\0003\0004\0005\0"s, false,
         "a source of a part never begun"},
        {"folvio part journal 1\nb\0/x/.a.tif.Ab12Cd.part\0/x.tif\0c\0s\0/x/.a.tif.Ab12Cd.part\0001\0two\0003\0004\0005\0"s,
         false, "a source whose inode is no number"},
        {"folvio part journal 1\nb\0/x/.a.tif.Ab12Cd.part\0/x.tif\0c\0e\0/x/.a.tif.Ab12Cd.part\0/y/a.tif\0"s,
         false, "arrived in another folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir{"folvio-journal-"};
        const std::string work = dir.MakeFolder("work");
        // The name is the same for all cases, so only the bytes decide whose file it is.
        const std::string journal = dir.Write("work/parts-Ab12Cd", c.bytes);
        std::vector<PartArrival> arrivals;
        std::vector<std::string> notOurs;
        EXPECT_EQ(PartJournalRecover(work, arrivals, &notOurs), 0);
        EXPECT_TRUE(arrivals.empty());
        // Ours is deleted; a foreign one stays and is reported by its full path.
        EXPECT_EQ(PathExists(journal), !c.ours);
        EXPECT_EQ(notOurs, c.ours ? std::vector<std::string>{} : std::vector<std::string>{journal});
    }
}

}  // namespace
