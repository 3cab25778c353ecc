// What the start reads in the work folder comes from the program's own folder, but a
// damaged or foreign entry must never lead it into the person's files: a link in a cut
// folder's or a record's place is not followed, a journal that names anything but hidden
// parts of the program's own making removes nothing. What is left alone is told once, at
// the start, with its path.
#include "shell/files/file_operations.h"

#include "platform/paths.h"
#include "tests/shell/files/cut_world.h"
#include "tests/support/file_tree.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;
using Files = FileBytes;  // path below the folder -> bytes, "<folder>" or "-> target"
using World = files_test::CutWorld;

// A journal's bytes as the program writes them: its first line, then each record's kind and
// fields, every one ended by NUL.
struct JournalBytes {
    std::string bytes = "folvio part journal 1\n";
    JournalBytes& Record(char kind, const Paths& fields) {
        bytes.push_back(kind);
        bytes.push_back('\0');
        for (const auto& f : fields) {
            bytes += f;
            bytes.push_back('\0');
        }
        return *this;
    }
    // Named, made with the entry at path (its device and inode as they are now).
    JournalBytes& Made(const std::string& path, const std::string& src) {
        struct stat st {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        Record('b', {path, src, "c"});
        return Record('n', {path, std::to_string(st.st_dev), std::to_string(st.st_ino)});
    }
};

std::string Told(const std::string& path) {
    return "作業フォルダの " + path +
           " はこのプログラムが作ったものと確かめられないため、手を付けずに残しています。";
}

TEST(ForgedRecords, NothingTheProgramDidNotMakeIsRemovedOrMovedAndTheStartTellsOfIt) {
    struct Case {
        const char* why;
        // Lays the forged entries in the work folder; the path the start tells of.
        std::function<std::string(World&, const std::string& mine)> forge;
    };
    const Case cases[] = {
        {"a link in a cut folder's place, its record owing the person's files elsewhere",
         [](World& w, const std::string& mine) {
             const std::string cut = w.ops.WorkFolder() + "/cut-Forged";
             EXPECT_EQ(symlink(mine.c_str(), cut.c_str()), 0);
             w.dir.Write("program/velcut/cut-Forged.origin",
                         std::string("folvio cut record 1\no\0a.tif\0", 28) + w.Scan("a.tif") + '\0');
             return cut;
         }},
        {"a link in a cut folder's place, with no record",
         [](World& w, const std::string& mine) {
             const std::string cut = w.ops.WorkFolder() + "/cut-Forged";
             EXPECT_EQ(symlink(mine.c_str(), cut.c_str()), 0);
             return cut;
         }},
        {"a link in a cut's lock file's place",
         [](World& w, const std::string& mine) {
             w.dir.Write("program/velcut/cut-Forged/x.tif", "a cut file");
             w.dir.Write("program/velcut/cut-Forged.origin",
                         std::string("folvio cut record 1\no\0x.tif\0", 28) + w.Scan("x.tif") + '\0');
             const std::string lock = w.ops.WorkFolder() + "/cut-Forged.lock";
             EXPECT_EQ(symlink((mine + "/a.tif").c_str(), lock.c_str()), 0);
             return lock;
         }},
        {"a journal naming a file of the person's, as made",
         [](World& w, const std::string& mine) {
             return w.dir.Write("program/velcut/parts-Forge1",
                                JournalBytes().Made(mine + "/a.tif", w.Scan("a.tif")).bytes);
         }},
        {"a journal naming a folder of the person's, as made",
         [](World& w, const std::string& mine) {
             return w.dir.Write("program/velcut/parts-Forge1",
                                JournalBytes().Made(mine, w.Scan("a.tif")).bytes);
         }},
        {"a journal naming the root folder, as made",
         [](World& w, const std::string&) {
             return w.dir.Write("program/velcut/parts-Forge1",
                                JournalBytes().Made("/", w.Scan("a.tif")).bytes);
         }},
        {"a journal naming an empty file of the person's, not yet made",
         [](World& w, const std::string& mine) {
             return w.dir.Write(
                 "program/velcut/parts-Forge1",
                 JournalBytes().Record('b', {mine + "/empty.txt", w.Scan("a.tif"), "c"}).bytes);
         }},
        {"a journal naming a file of a part's name that is not the entry it made",
         [](World& w, const std::string& mine) {
             const std::string other = w.dir.Write("elsewhere.tif", "another entry");
             JournalBytes journal = JournalBytes().Made(other, w.Scan("a.tif"));
             // The made record names the part-like file, with the other file's inode.
             std::string bytes = journal.bytes;
             for (std::size_t at; (at = bytes.find(other)) != std::string::npos;) {
                 bytes.replace(at, other.size(), mine + "/.a.tif.Ab12Cd.part");
             }
             return w.dir.Write("program/velcut/parts-Forge1", bytes);
         }},
        {"a journal that is a link to a journal naming the person's file",
         [](World& w, const std::string& mine) {
             const std::string real = w.dir.Write(
                 "elsewhere/parts-Real01", JournalBytes().Made(mine + "/a.tif", w.Scan("a.tif")).bytes);
             const std::string journal = w.ops.WorkFolder() + "/parts-Forge1";
             EXPECT_EQ(symlink(real.c_str(), journal.c_str()), 0);
             return journal;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        const std::string mine = w.dir.MakeFolder("mine");
        w.dir.Write("mine/a.tif", "the person's a");
        w.dir.Write("mine/b.tif", "the person's b");
        w.dir.Write("mine/empty.txt", "");
        w.dir.Write("mine/.a.tif.Ab12Cd.part", "the person's, named like a part");
        w.dir.MakeFolder("program/velcut");
        const std::string told = c.forge(w, mine);
        const Files person = EntriesBelow(w.dir.path() + "/mine");
        const Files work = EntriesBelow(w.ops.WorkFolder());
        CScopedPromptRecorder prompt;
        EXPECT_EQ(w.ops.RecoverCutFiles(), 0);
        Paths texts;
        for (const auto& call : prompt.Calls()) texts.push_back(call.text);
        EXPECT_EQ(texts, Paths{Told(told)}) << "told once, at the start";

        // The next cut and the end touch none of it either, and say nothing more.
        prompt.Clear();
        w.dir.Write("scans/d.tif", "pages d");
        ASSERT_EQ(w.Cut({"d.tif"}), 0);
        ASSERT_EQ(w.ops.ReturnCutFiles(), 1);
        EXPECT_TRUE(prompt.Calls().empty());
        EXPECT_EQ(EntriesBelow(w.dir.path() + "/mine"), person);
        EXPECT_EQ(EntriesBelow(w.ops.WorkFolder()), work) << "the forged entries stay as they were";
        EXPECT_EQ(EntriesBelow(w.scans), (Files{{"d.tif", "pages d"}}));
    }
}

// A journal of the program's own form may still name, as the source of a cut file that
// arrived home, a path through the work folder itself: the start removes only a copy that
// its cut names.
TEST(ForgedRecords, AJournalsArrivalRemovesNoCopyItsCutDoesNotName) {
    for (const char* through : {"/..", "/"}) {
        SCOPED_TRACE(through);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.Cut({"a.tif"}), 0);
        const std::string cut = PathParent(w.clipboard.files[0]);
        const std::string part = w.archive + "/.a.tif.Ab12Cd.part";
        const std::string arrived = w.dir.Write("archive/a.tif", "the person's own a");
        w.dir.Write(
            "program/velcut/parts-Forge1",
            JournalBytes().Record('b', {part, cut + through, "m"}).Record('e', {part, arrived}).bytes);
        w.Crash();
        w.ops.RecoverCutFiles();
        EXPECT_EQ(ReadFileBytes(w.Scan("a.tif")), "pages a") << "the cut went home whole";
        EXPECT_EQ(ReadFileBytes(arrived), "the person's own a");
        EXPECT_TRUE(PathIsFolder(w.ops.WorkFolder()));
        EXPECT_TRUE(prompt.Calls().empty());
    }
}

// A journal of the program's own form names an arrival of a cut file that is not there, or
// that is another file: the copy in the work folder is the cut's only one, and goes home.
TEST(ForgedRecords, AJournalsArrivalCountsOnlyWhereTheArrivedFileIsTheCopy) {
    struct Case {
        const char* why;
        const char* kind;     // "m" a move, "c" a copy
        const char* arrived;  // the bytes at the arrival; null: nothing there
    };
    const Case cases[] = {
        {"a move's arrival that does not exist", "m", nullptr},
        {"a move's arrival that is another file", "m", "the person's own a"},
        {"a copy's arrival that does not exist", "c", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.Cut({"a.tif"}), 0);
        const std::string copy = w.clipboard.files.at(0);
        const std::string part = w.archive + "/.a.tif.Ab12Cd.part";
        const std::string arrived = w.archive + "/a.tif";
        if (c.arrived != nullptr) w.dir.Write("archive/a.tif", c.arrived);
        w.dir.Write("program/velcut/parts-Forge1",
                    JournalBytes().Record('b', {part, copy, c.kind}).Record('e', {part, arrived}).bytes);
        w.Crash();
        w.ops.RecoverCutFiles();
        EXPECT_EQ(FilesBelow(w.scans), (Files{{"a.tif", "pages a"}})) << "the cut went home whole";
        EXPECT_EQ(FilesBelow(w.archive), (c.arrived == nullptr ? Files{} : Files{{"a.tif", c.arrived}}));
        EXPECT_EQ(FilesBelow(w.ops.WorkFolder()), Files{});
        EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
    }
}

// Bytes read by this process so far, as the kernel counts them.
std::uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return 0;
}

// A record or a journal far larger than any the program writes (300 MB, a sparse file here) is
// not read at the start: its size says it is not the program's, and it is told of, once.
TEST(ForgedRecords, ARecordOrJournalOfAnAbsurdSizeIsToldWithoutBeingRead) {
    constexpr off_t kAbsurd = 300LL << 20;
    struct Case {
        const char* why;
        // Lays the file; what the start tells.
        std::function<std::string(World&)> lay;
    };
    const Case cases[] = {
        {"a journal",
         [](World& w) {
             const std::string journal = w.dir.Write("program/velcut/parts-Huge01", JournalBytes().bytes);
             EXPECT_EQ(truncate(journal.c_str(), kAbsurd), 0);
             return Told(journal);
         }},
        {"a cut's record",
         [](World& w) {
             const std::string copy = w.dir.Write("program/velcut/cut-Huge01/x.tif", "a cut file");
             const std::string record =
                 w.dir.Write("program/velcut/cut-Huge01.origin",
                             std::string("folvio cut record 1\no\0x.tif\0", 28) + w.Scan("x.tif") + '\0');
             EXPECT_EQ(truncate(record.c_str(), kAbsurd), 0);
             return "切り取ったファイルを元のフォルダへ戻せないため、" + copy + " に残しています。";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.MakeFolder("program/velcut");
        const std::string told = c.lay(w);
        const Paths work = NamesBelow(w.ops.WorkFolder());
        CScopedPromptRecorder prompt;
        const std::uint64_t before = BytesRead();
        w.ops.RecoverCutFiles();
        EXPECT_LT(BytesRead() - before, 1u << 20) << "looked at, not read";
        EXPECT_EQ(prompt.Texts(), Paths{told});
        EXPECT_EQ(NamesBelow(w.ops.WorkFolder()), work) << "left as it was";
    }
}

}  // namespace
