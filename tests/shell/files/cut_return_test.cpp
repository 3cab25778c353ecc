// A cut file that was never pasted must never stay hidden in the work folder: it goes back
// where it was cut from when its paste fails, when another cut replaces it, and when the
// program ends or starts after a crash. Each case checks every file's bytes afterwards and
// what the person was told.
#include "shell/files/cut_folders.h"
#include "shell/files/cut_record.h"
#include "shell/files/file_operations.h"

#include "platform/paths.h"
#include "tests/shell/files/cut_world.h"
#include "tests/support/file_tree.h"
#include "tests/support/held_open.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;
using Files = FileBytes;  // path below the folder -> bytes

// The size test comes first because the subtraction would wrap for a name shorter than the ending,
// and compare would throw. For "a.lock" and ".lock" it compares from position 6 - 5 = 1.
bool EndsWith(const std::string& name, const std::string& end) {
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// Copies in the work folder: its regular files without the cuts' records and locks.
Files CopiesIn(const std::string& work) {
    // Keys are paths below the work folder. Only the endings .origin and .lock are filtered out,
    // so a leftover .pasted marker would show up as a copy.
    Files copies;
    for (const auto& [name, bytes] : FilesBelow(work)) {
        if (!EndsWith(name, ".origin") && !EndsWith(name, ".lock")) copies[name] = bytes;
    }
    return copies;
}

// Drops the paths, because the tests do not fix the name a new cut's folder gets. Comparing the
// bytes is enough to tell which file is left.
std::vector<std::string> CopyBytes(const Files& copies) {
    std::vector<std::string> bytes;
    for (const auto& [name, b] : copies) bytes.push_back(b);
    return bytes;
}

using files_test::FakeClipboard;
using files_test::NarrowFolder;

using World = files_test::CutWorld;

// The text says that the cut file was put back in its original folder. It is compared whole, so a
// change of the program's wording has to be made here too.
std::string Returned(const std::string& path) {
    return "切り取った " + path + " を元のフォルダへ戻しました。";
}

// Each case gets a fresh World with the same five files, runs its act, and is then compared on
// four points: the scans, the archive, the copies still in the work folder, and the exact list of
// messages.
TEST(CutReturn, NeverPastedFilesGoBackWhereTheyWereCut) {
    // Takes the system's own words for the error, so the expected message does not depend on one
    // fixed wording.
    const std::string tooLong = std::strerror(ENAMETOOLONG);
    struct Case {
        const char* why;
        std::function<void(World&)> act;
        Files scans;
        Files archive;
        std::vector<std::string> copies;  // bytes of the copies left in the work folder
        // A function and not a list, because the texts hold full paths and a case's World does not
        // exist until the loop makes it.
        std::function<std::vector<std::string>(const World&)> told;
    };
    const Case cases[] = {
        {"a paste into a folder whose parent is a file fails: both files are back at once",
         [](World& w) {
             // A failing ASSERT leaves just this lambda. The comparisons after act in the loop
             // still run and report on the state reached.
             ASSERT_EQ(w.Cut({"a.tif", "b.tif"}), 0);
             // note.txt is a file, so no folder can be made below it. The paste fails before any
             // file has moved, which is why both go back.
             EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive + "/note.txt/inner"), kFileOpNoTarget);
         },
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {{"note.txt", "note"}},
         {},
         [](const World& w) {
             // One message carries everything: the reason, an empty line, then one line for each
             // file that went back.
             return std::vector<std::string>{std::string(kMsgNoTarget) + "\n\n" + Returned(w.Scan("a.tif")) +
                                             "\n" + Returned(w.Scan("b.tif"))};
         }},
        {"a paste that fails part-way: the pasted file stays pasted, the rest go back",
         [](World& w) {
             // This folder accepts the name a.tif but refuses b-long.tif as too long, so the paste
             // succeeds for the first file and fails for the second.
             const std::string narrow = NarrowFolder(w.dir);
             ASSERT_FALSE(narrow.empty());
             ASSERT_EQ(w.Cut({"a.tif", "b-long.tif"}), 0);
             EXPECT_EQ(w.ops.PasteFiles(w.clipboard, narrow), kFileOpMoveFailed);
             EXPECT_EQ(ReadFileBytes(narrow + "/a.tif"), "pages a");
             // With the pasted file out of the way, anything still found in the folder would be a
             // remnant of the file that failed.
             ASSERT_EQ(unlink((narrow + "/a.tif").c_str()), 0);
             EXPECT_TRUE(FilesBelow(narrow).empty()) << "no hidden part of the file that failed";
             // At the end the pasted one is not brought back: the person has it where they put it.
             w.ops.ReturnCutFiles();
         },
         {{"b-long.tif", "pages b-long"}, {"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {{"note.txt", "note"}},
         {},
         [tooLong](const World& w) {
             // The message names the file that failed, with the system's reason, and its return.
             // It says nothing of a.tif, which arrived.
             return std::vector<std::string>{w.Scan("b-long.tif") + " を移動できませんでした。\n" + tooLong +
                                             "\n\n" + Returned(w.Scan("b-long.tif"))};
         }},
        {"a second cut before any paste: the first file is back, the second on the clipboard",
         [](World& w) {
             ASSERT_EQ(w.Cut({"a.tif"}), 0);
             // The second cut has to return a.tif before its own copy takes over. This return is
             // part of normal work, so no message is expected.
             ASSERT_EQ(w.Cut({"b.tif"}), 0);
         },
         {{"a.tif", "pages a"}, {"c.tif", "pages c"}},
         {{"note.txt", "note"}},
         {"pages b"},
         [](const World&) { return std::vector<std::string>{}; }},
        {"a second cut after a paste: nothing comes back, no pasted file stays in the work folder",
         [](World& w) {
             ASSERT_EQ(w.Cut({"a.tif"}), 0);
             ASSERT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
             ASSERT_EQ(w.Cut({"b.tif"}), 0);
             ASSERT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
         },
         {{"c.tif", "pages c"}},
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}, {"note.txt", "note"}},
         {},
         [](const World&) { return std::vector<std::string>{}; }},
        {"the program ends with a cut never pasted: the file is back",
         [](World& w) {
             ASSERT_EQ(w.Cut({"a.tif", "b.tif"}), 0);
             // The result is the number of files returned, two here.
             EXPECT_EQ(w.ops.ReturnCutFiles(), 2);
         },
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {{"note.txt", "note"}},
         {},
         [](const World&) { return std::vector<std::string>{}; }},
        {"its old place was taken meanwhile: it goes beside under the name a paste would give",
         [](World& w) {
             ASSERT_EQ(w.Cut({"a.tif"}), 0);
             // The newcomer has different bytes, so neither file may be lost: the newer one keeps
             // the name, and the cut one gets " (2)" before its extension.
             w.dir.Write("scans/a.tif", "a newer a");
             EXPECT_EQ(w.ops.ReturnCutFiles(), 1);
         },
         {{"a (2).tif", "pages a"}, {"a.tif", "a newer a"}, {"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {{"note.txt", "note"}},
         {},
         [](const World& w) {
             return std::vector<std::string>{"切り取った " + w.Scan("a.tif") +
                                             " の元の場所には別のファイルがあるため、" + w.Scan("a (2).tif") +
                                             " として戻しました。"};
         }},
        {"taken place and a failed paste: told where it went in the same message",
         [](World& w) {
             ASSERT_EQ(w.Cut({"a.tif"}), 0);
             w.dir.Write("scans/a.tif", "a newer a");
             // The target is itself a file this time. Both facts, the failed paste and the new
             // name of the returned file, must reach the person in a single message.
             EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive + "/note.txt"), kFileOpNoTarget);
         },
         {{"a (2).tif", "pages a"}, {"a.tif", "a newer a"}, {"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {{"note.txt", "note"}},
         {},
         [](const World& w) {
             return std::vector<std::string>{std::string(kMsgNoTarget) + "\n\n切り取った " + w.Scan("a.tif") +
                                             " の元の場所には別のファイルがあるため、" + w.Scan("a (2).tif") +
                                             " として戻しました。"};
         }},
        {"the same bytes already back at the origin (a crash before the delete): no second file",
         [](World& w) {
             ASSERT_EQ(w.Cut({"a.tif"}), 0);
             // The place is taken as in the cases above, but by the same bytes. The copy is then
             // dropped instead of becoming "a (2).tif", and it still counts as returned.
             w.dir.Write("scans/a.tif", "pages a");
             EXPECT_EQ(w.ops.ReturnCutFiles(), 1);
         },
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {{"note.txt", "note"}},
         {},
         [](const World&) { return std::vector<std::string>{}; }},
        {"the next start after a crash: a new program returns what the last one's cut owed",
         [](World& w) {
             ASSERT_EQ(w.Cut({"a.tif"}), 0);
             w.Crash();
             // The new object has no memory of the cut and must find it through what lies on disk.
             // The trailing slash on the program folder must still lead to the same work folder.
             CFileOperations nextStart(w.program + "/");
             EXPECT_EQ(nextStart.ReturnCutFiles(), 1);
         },
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {{"note.txt", "note"}},
         {},
         [](const World&) { return std::vector<std::string>{}; }},
        {"a pasted file is not brought back at the end, and a second paste of its cut does nothing",
         [](World& w) {
             ASSERT_EQ(w.Cut({"a.tif"}), 0);
             // Kept aside now, because a successful paste empties the clipboard's list.
             const Paths copies = w.clipboard.files;
             ASSERT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
             EXPECT_TRUE(w.clipboard.files.empty()) << "the clipboard let the pasted cut go";
             EXPECT_EQ(w.ops.ReturnCutFiles(), 0);
             // Offered again (another program kept the list): the copy left with the paste.
             w.clipboard.files = copies;
             w.clipboard.cut = true;
             ASSERT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
             // Neither paste finds the copy any more. That counts as success with nothing to do,
             // and no file may appear in the archive or back in the scans.
             ASSERT_EQ(w.ops.PasteFiles(w.clipboard, w.scans), 0);
         },
         {{"b.tif", "pages b"}, {"c.tif", "pages c"}},
         {{"a.tif", "pages a"}, {"note.txt", "note"}},
         {},
         [](const World&) { return std::vector<std::string>{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        w.dir.Write("scans/b.tif", "pages b");
        w.dir.Write("scans/b-long.tif", "pages b-long");
        w.dir.Write("scans/c.tif", "pages c");
        w.dir.Write("archive/note.txt", "note");
        CScopedPromptRecorder prompt;
        c.act(w);
        Files scans = c.scans;
        // emplace leaves an existing entry alone, so the part-way case, which lists this file
        // itself, is not disturbed.
        scans.emplace("b-long.tif", "pages b-long");  // only one case cuts it, and it comes back
        EXPECT_EQ(FilesBelow(w.scans), scans);
        EXPECT_EQ(FilesBelow(w.archive), c.archive);
        EXPECT_EQ(CopyBytes(CopiesIn(w.ops.WorkFolder())), c.copies);
        std::vector<std::string> texts;
        for (const auto& call : prompt.Calls()) {
            texts.push_back(call.text);
            // velcut is the name of the work folder. These messages speak of where the person's
            // files are, so that folder must not show up in them.
            EXPECT_EQ(call.text.find("velcut"), std::string::npos) << call.text;
        }
        EXPECT_EQ(texts, c.told(w));
    }
}

TEST(CutReturn, AFileThatCannotGoBackIsKeptToldOfAndTriedAgain) {
    World w;
    w.dir.Write("scans/a.tif", "pages a");
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut({"a.tif"}), 0);
    // Its folder went and a file took the folder's name: nothing can go there.
    ASSERT_EQ(rmdir(w.scans.c_str()), 0);
    w.dir.Write("scans", "not a folder");
    // Zero files returned, yet the copy must survive. It is the last one left, as the cut has
    // already removed the original.
    EXPECT_EQ(w.ops.ReturnCutFiles(), 0);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    const std::string told = prompt.Calls()[0].text;
    // Only the beginning of the message is compared: that the cut file could not be put back in
    // its original folder.
    EXPECT_EQ(told.rfind("切り取った " + w.Scan("a.tif") + " を元のフォルダへ戻せませんでした。", 0), 0u)
        << told;
    EXPECT_EQ(told.find("velcut"), std::string::npos) << told;
    EXPECT_EQ(CopyBytes(CopiesIn(w.ops.WorkFolder())), std::vector<std::string>{"pages a"});

    // The next start finds the way clear again.
    ASSERT_EQ(unlink(w.scans.c_str()), 0);
    prompt.Clear();
    w.Crash();
    CFileOperations nextStart(w.program);
    // The file that blocked the way is gone, but so is the scans folder. The return has to make
    // the folder again before the file can go in.
    EXPECT_EQ(nextStart.ReturnCutFiles(), 1);
    EXPECT_EQ(FilesBelow(w.scans), (Files{{"a.tif", "pages a"}}));
    // Looks at all files and not just at copies, so the cut's record and lock must be gone as
    // well.
    EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty());
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST(CutReturn, WhatCannotBeTracedIsLeftAsItIs) {
    World w;
    CScopedPromptRecorder prompt;
    const std::string work = w.ops.WorkFolder();
    // A damaged record, a cut kept without a record (its origin unknown) and one marked
    // pasted: only the last may go, and only at a cut.
    w.dir.Write("program/velcut/cut-damaged/a.tif", "damaged a");
    // The header is right, but the entry stops after its state letter, with neither a copy name
    // nor an origin. Nothing tells where a.tif belongs.
    w.dir.Write("program/velcut/cut-damaged.origin", "folvio cut record 1\no");
    w.dir.Write("program/velcut/cut-unknown/b.tif", "unknown b");
    w.dir.Write("program/velcut/cut-pasted/c.tif", "pasted c");
    w.dir.Write("program/velcut/cut-pasted.pasted", "");
    const Files before = FilesBelow(work);
    EXPECT_EQ(w.ops.ReturnCutFiles(), 0);
    // Even the cut marked as pasted is left alone here. The end of the program returns files;
    // clearing out pasted cuts is left to the next cut.
    EXPECT_EQ(FilesBelow(work), before);

    w.dir.Write("scans/d.tif", "pages d");
    // A new cut is what triggers the clearing. Of the three prepared folders just the one with the
    // .pasted marker goes, together with its marker.
    ASSERT_EQ(w.Cut({"d.tif"}), 0);
    const Files after = FilesBelow(work);
    EXPECT_EQ(after.count("cut-damaged/a.tif"), 1u);
    EXPECT_EQ(after.count("cut-unknown/b.tif"), 1u);
    EXPECT_EQ(after.count("cut-pasted/c.tif"), 0u);
    EXPECT_EQ(after.count("cut-pasted.pasted"), 0u);
    EXPECT_TRUE(FilesBelow(w.scans).empty());
    EXPECT_TRUE(prompt.Calls().empty());
}

// Records written before pastes moved their files mark a copy that was pasted (and so stayed
// in the work folder) with 'p': such a copy is neither returned nor pasted again, and goes
// with the next cut.
TEST(CutReturn, ACopyAnOldRecordMarksPastedGoesWithTheNextCut) {
    World w;
    CScopedPromptRecorder prompt;
    const std::string copy = w.dir.Write("program/velcut/cut-Old123/a.tif", "pages a");
    w.dir.Write("archive/a.tif", "pages a");  // where it was pasted then
    using namespace std::string_literals;
    // After the header line an entry is a state letter, the copy's name and its origin, each ended
    // by a null. The s suffix is needed, since a plain literal would be cut off at the first null.
    w.dir.Write("program/velcut/cut-Old123.origin",
                "folvio cut record 1\np\0a.tif\0"s + w.Scan("a.tif") + "\0"s);
    EXPECT_EQ(w.ops.ReturnCutFiles(), 0);
    w.clipboard.files = {copy};
    w.clipboard.cut = true;
    // The clipboard offers the old copy again, but its record says it was pasted. Success without
    // a second file in the archive is expected, so no "a (2).tif" appears.
    EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
    EXPECT_EQ(FilesBelow(w.archive), (Files{{"a.tif", "pages a"}}));
    EXPECT_EQ(CopyBytes(CopiesIn(w.ops.WorkFolder())), std::vector<std::string>{"pages a"});
    w.dir.Write("scans/b.tif", "pages b");
    ASSERT_EQ(w.Cut({"b.tif"}), 0);
    // The cut of b.tif cleared out the old copy, so the new cut's copy is the only one left.
    EXPECT_EQ(CopyBytes(CopiesIn(w.ops.WorkFolder())), std::vector<std::string>{"pages b"});
    EXPECT_TRUE(FilesBelow(w.scans).empty());
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST(CutReturn, ACutWhoseOriginalsCannotBeDeletedLeavesNoSecondFileBehind) {
    TmpfsMount mount(256);
    if (!mount.ok()) GTEST_SKIP() << "this test may not mount a file system";
    TempDir dir{"folvio-cutback-"};
    for (const char* name : {"a.tif", "b.tif"}) {
        // The bytes include the whole name, so a.tif holds "pages a.tif" here and not "pages a" as
        // in the tests above.
        std::ofstream(mount.path() + "/" + name, std::ios::binary) << "pages " << name;
    }
    // The files had to be written first. From here on they can be read and copied but not removed,
    // which makes the removal step fail.
    ASSERT_TRUE(mount.RemountReadOnly());
    CFileOperations ops(dir.MakeFolder("program"));
    FakeClipboard clipboard;
    CScopedPromptRecorder prompt;
    const std::string a = mount.path() + "/a.tif";
    EXPECT_EQ(ops.CutFiles({a, mount.path() + "/b.tif"}, clipboard), kFileOpRemoveFailed);
    // Two originals could not be removed, but the person is told once, in a message that begins
    // with the first of them.
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text.rfind(a + " を削除できませんでした。\n", 0), 0u);
    // Both are still where they were, out of the cut: nothing is owed, nothing comes back
    // beside them at the end.
    EXPECT_TRUE(clipboard.files.empty());
    EXPECT_EQ(ops.ReturnCutFiles(), 0);
    EXPECT_EQ(FilesBelow(mount.path()), (Files{{"a.tif", "pages a.tif"}, {"b.tif", "pages b.tif"}}));
    EXPECT_EQ(prompt.Calls().size(), 1u);
}

TEST(CutRecord, KeepsAnyPathAndRefusesDamage) {
    TempDir dir{"folvio-cutrecord-"};
    const std::string cut = dir.MakeFolder("cut-abc");
    // Line breaks, tabs and characters beyond ASCII must survive. A path cannot contain a null, so
    // fields ended by nulls need no escaping.
    const std::vector<CutEntry> written = {
        {"a.tif", "/scans/a.tif", false},
        {"b (2).tif", "/scans/new\nline/tab\there/b.tif", true},
        {"c.tif", "/スキャン/ｱｰｶｲﾌﾞ/c.tif", false},
    };
    ASSERT_TRUE(CutRecordWrite(cut, written));
    std::vector<CutEntry> read;
    ASSERT_EQ(CutRecordRead(cut, read), 0);
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].copyName, written[i].copyName);
        EXPECT_EQ(read[i].origin, written[i].origin);
        EXPECT_EQ(read[i].pasted, written[i].pasted);
    }

    struct Case {
        std::string bytes;
        int expected;
        const char* why;
    };
    using namespace std::string_literals;
    // A record that breaks any rule is refused as a whole with -1. When adding cases, keep digits
    // from following \0 directly: 0 to 7 would be read as part of the escape.
    const Case cases[] = {
        {"folvio cut record 1\n"s, 0, "a cut whose files were all returned"},
        {"folvio cut record 2\n"s, -1, "a version we do not know"},
        {"folvio cut record 1\no\0a.tif\0/x/a.tif"s, -1, "the last field cut short"},
        {"folvio cut record 1\nx\0a.tif\0/x/a.tif\0"s, -1, "an unknown state"},
        {"folvio cut record 1\no\0../a.tif\0/x/a.tif\0"s, -1, "a copy name that leaves the folder"},
        {"folvio cut record 1\no\0a.tif\0x/a.tif\0"s, -1, "a relative origin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The record lies beside the cut's folder, under the folder's name with .origin added.
        // Each case overwrites the one written before.
        dir.Write("cut-abc.origin", c.bytes);
        EXPECT_EQ(CutRecordRead(cut, read), c.expected);
    }
    // A missing record gives 1, apart from the -1 of a damaged one, so a caller can tell the two
    // states apart.
    EXPECT_EQ(CutRecordRead(dir.File("cut-none"), read), 1);
}

}  // namespace

namespace {

// The text says that the entry in the work folder is not a cut file and was therefore moved to the
// second path.
std::string StrayMoved(const std::string& from, const std::string& to) {
    return "作業フォルダの " + from + " は切り取ったファイルではないため、" + to + " へ移しました。";
}

// What a cut's folder holds beside the copies its record names is the person's or another
// program's: a copy renamed there, a file put beside. The paste and the end remove only what
// the record names; the rest goes to the folder the cut came from and is told of, or, held
// open by another program, stays where it is and is told of at the end and at each start.
TEST(CutReturn, WhatACutsRecordDoesNotNameIsNeverRemoved) {
    struct Case {
        const char* why;
        bool rename;  // the copy a.tif is renamed x.tif in its cut's folder
        bool beside;  // the file z.txt is put beside it
        bool paste;   // pasted into the archive, else the program ends
        Files scans;  // afterwards
        Files archive;
    };
    const Case cases[] = {
        {"a copy renamed, then pasted", true, false, true, {{"x.tif", "pages a"}}, {}},
        {"a file put beside a copy, then pasted",
         false,
         true,
         true,
         {{"z.txt", "a note"}},
         {{"a.tif", "pages a"}}},
        {"a copy renamed, at the end", true, false, false, {{"x.tif", "pages a"}}, {}},
        {"a file put beside a copy, at the end",
         false,
         true,
         false,
         {{"a.tif", "pages a"}, {"z.txt", "a note"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.Cut({"a.tif"}), 0);
        const std::string copy = w.clipboard.files.at(0);
        // The clipboard holds the path of the copy in the work folder, so its parent is the folder
        // of this one cut.
        const std::string cut = PathParent(copy);
        std::string stray;
        if (c.rename) {
            stray = cut + "/x.tif";
            // The clipboard and the record still name a.tif, which no longer exists. The paste
            // therefore succeeds with nothing to move, and the renamed file goes to the scans as a
            // stray.
            ASSERT_EQ(rename(copy.c_str(), stray.c_str()), 0);
        }
        // Write takes a path below the test's folder, so that prefix and its slash are cut off.
        // With the folder /tmp/x, 6 characters, "/tmp/x/program/velcut" from position 7 is
        // "program/velcut".
        if (c.beside) stray = w.dir.Write(cut.substr(w.dir.path().size() + 1) + "/z.txt", "a note");
        if (c.paste) {
            EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
        } else {
            w.ops.ReturnCutFiles();
        }
        EXPECT_EQ(FilesBelow(w.scans), c.scans);
        EXPECT_EQ(FilesBelow(w.archive), c.archive);
        EXPECT_EQ(CopiesIn(w.ops.WorkFolder()), Files{});
        // Exactly one message is expected, about the stray. A return of a.tif itself at the end
        // goes unmentioned.
        EXPECT_EQ(prompt.Texts(), Paths{StrayMoved(stray, w.Scan(std::string(PathFileName(stray))))});
        // Nothing more at the next start.
        prompt.Clear();
        w.Crash();
        w.ops.RecoverCutFiles();
        EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
        // Unlike CopiesIn, this counts records and locks too, so the finished cut must leave no
        // file at all behind.
        EXPECT_EQ(FilesBelow(w.ops.WorkFolder()), Files{});
    }
}

TEST(CutReturn, AFileBesideACopyThatAnotherProgramHoldsStaysAndIsToldAtTheEndAndEachStart) {
    World w;
    w.dir.Write("scans/a.tif", "pages a");
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut({"a.tif"}), 0);
    const std::string cut = PathParent(w.clipboard.files.at(0));
    const std::string stray = w.dir.Write(cut.substr(w.dir.path().size() + 1) + "/z.txt", "a note");
    // Keeps the file open while the program ends and starts again below, which is what forbids
    // moving it.
    HeldOpen writer(stray);
    ASSERT_TRUE(writer.ok());
    w.ops.ReturnCutFiles();
    // The held file does not keep back its neighbour: the copy that the record names still goes
    // home.
    EXPECT_EQ(FilesBelow(w.scans), (Files{{"a.tif", "pages a"}}));
    EXPECT_EQ(ReadFileBytes(stray), "a note");
    EXPECT_EQ(prompt.Texts(), Paths{"作業フォルダの " + stray +
                                    " は切り取ったファイルではないため、削除せずに残しています。"});
    // Two starts in a row show that telling about the file does not settle it. It is reported
    // again while it stays, in other words than at the end, and its bytes stay untouched.
    for (int start = 0; start < 2; ++start) {
        prompt.Clear();
        w.Crash();
        w.ops.RecoverCutFiles();
        EXPECT_EQ(prompt.Texts(),
                  Paths{"切り取ったファイルを元のフォルダへ戻せないため、" + stray + " に残しています。"});
        EXPECT_EQ(ReadFileBytes(stray), "a note");
    }
}

}  // namespace
