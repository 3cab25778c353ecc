// The source of a copy goes only while it is still what the copy read: each entry the same
// file with the same size and time, no entry added to a folder; otherwise nothing of it goes.
#include "platform/file_transfer.h"

#include "platform/part_journal.h"
#include "platform/paths.h"
#include "tests/support/file_tree.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace {

// Append mode keeps the same file and its bytes, so the change shows as a new size and time, not
// as another file. The temporary stream closes at the end of the statement, so the bytes are
// written on return.
void Append(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// "scans/box": a.tif, sub/b.tif and a link to a.tif; "scans/one.tif" a file alone.
void MakeScans(const TempDir& dir) {
    dir.Write("scans/one.tif", "pages one");
    dir.Write("scans/box/a.tif", "pages a");
    dir.Write("scans/box/sub/b.tif", "pages b");
    // The link text is relative and resolves inside box. ASSERT_ macros return from the enclosing
    // function, which therefore has to be void.
    ASSERT_EQ(symlink("a.tif", dir.File("scans/box/l").c_str()), 0);
}

TEST(RemoveCopiedSource, RemovesOnlyWhatIsStillAsTheCopyReadIt) {
    struct Case {
        const char* why;
        const char* src;  // below scans
        // Runs between the copy and the removal, in the place of another program at work on the
        // source.
        std::function<void(const TempDir&)> change;
        int rc;
    };
    const auto none = [](const TempDir&) {};
    const Case cases[] = {
        {"a file as it was copied", "one.tif", none, 0},
        {"a folder as it was copied", "box", none, 0},
        {"a file written to", "one.tif", [](const TempDir& d) { Append(d.File("scans/one.tif"), "!"); },
         kTransferSourceChanged},
        {"a file touched: only its time", "one.tif",
         [](const TempDir& d) {
             // Access and modification time both get a fixed past value. Bytes, size and inode
             // stay, so only the time can give the change away.
             const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, d.File("scans/one.tif").c_str(), times, 0), 0);
         },
         kTransferSourceChanged},
        {"a file replaced by another with its bytes", "one.tif",
         [](const TempDir& d) {
             // The new file exists beside the old one before the rename, so the two have different
             // inodes. Size and bytes are equal, and comparing those alone would miss the change.
             d.Write("scans/new.tif", "pages one");
             ASSERT_EQ(rename(d.File("scans/new.tif").c_str(), d.File("scans/one.tif").c_str()), 0);
         },
         kTransferSourceChanged},
        {"a file added to the folder", "box", [](const TempDir& d) { d.Write("scans/box/c.tif", "mine"); },
         kTransferSourceChanged},
        {"an empty folder added deep in the folder", "box",
         [](const TempDir& d) { d.MakeFolder("scans/box/sub/new"); }, kTransferSourceChanged},
        {"a file deep in the folder written to", "box",
         [](const TempDir& d) { Append(d.File("scans/box/sub/b.tif"), "!"); }, kTransferSourceChanged},
        {"a file of the folder removed", "box",
         [](const TempDir& d) { ASSERT_EQ(unlink(d.File("scans/box/a.tif").c_str()), 0); },
         kTransferSourceChanged},
        {"a link of the folder pointed elsewhere", "box",
         [](const TempDir& d) {
             // symlink fails on a name that exists, so the old link goes first.
             ASSERT_EQ(unlink(d.File("scans/box/l").c_str()), 0);
             ASSERT_EQ(symlink("sub/b.tif", d.File("scans/box/l").c_str()), 0);
         },
         kTransferSourceChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir("folvio-removecopied-");
        MakeScans(dir);
        // Beside scans, not in it, so the copy does not appear in the snapshots of scans.
        const std::string work = dir.MakeFolder("work");
        const std::string src = dir.File("scans/" + std::string(c.src));
        CopiedTree read;
        std::string made;
        std::string error;
        // Fills read with what the copy saw of the source. RemoveCopiedSource gets that record and
        // the source's path, and compares the two.
        ASSERT_EQ(CopyIntoAs(src, work, "copy", &made, &error, nullptr, &read), 0) << error;
        c.change(dir);
        // Taken after the change, so equality below means the removal touched nothing. For box
        // with sub/b.tif written to, a.tif and the link must stay as well.
        const FileBytes before = EntriesBelow(dir.File("scans"));

        EXPECT_EQ(RemoveCopiedSource(src, read, &error), c.rc);
        if (c.rc == 0) {
            EXPECT_FALSE(PathExists(src));
        } else {
            EXPECT_EQ(EntriesBelow(dir.File("scans")), before) << "nothing of it went";
        }
    }
}

// The journal's word that the part was made comes after the source was opened and looked at,
// before a byte is copied: another program's write then lands while the copy is made.
class WriteWhenMade : public ITransferJournal {
public:
    WriteWhenMade(std::string folder, std::string target) : m_journal(std::move(folder)), m_target(target) {}
    int PartBegin(const std::string& path, const std::string& src, bool move) override {
        return m_journal.PartBegin(path, src, move);
    }
    int PartSource(const std::string& path, const TransferSource& source) override {
        return m_journal.PartSource(path, source);
    }
    int PartMade(const std::string& path, std::uint64_t dev, std::uint64_t ino) override {
        // Appends before passing the call on, and returns what the real journal returns, so the
        // copy carries on as usual with a source that has just grown.
        Append(m_target, " and a page");
        return m_journal.PartMade(path, dev, ino);
    }
    int PartEnded(const std::string& path, const std::string& made) override {
        return m_journal.PartEnded(path, made);
    }

private:
    CPartJournal m_journal;
    std::string m_target;
};

TEST(RemoveCopiedSource, AFileWrittenToWhileItIsCopiedIsNotWhatTheCopyRead) {
    TempDir dir("folvio-removecopied-");
    const std::string src = dir.Write("scans/one.tif", "pages one");
    const std::string work = dir.MakeFolder("work");
    WriteWhenMade journal(dir.MakeFolder("journal"), src);
    CopiedTree read;
    std::string made;
    // The copy itself succeeds; the change shows only at removal. The file held 9 bytes when it
    // was opened and holds 20 now.
    ASSERT_EQ(CopyIntoAs(src, work, "copy", &made, nullptr, &journal, &read), 0);
    EXPECT_EQ(RemoveCopiedSource(src, read, nullptr), kTransferSourceChanged);
    EXPECT_EQ(ReadFileBytes(src), "pages one and a page");
}

// A move across file systems whose source is written to as it is copied: the source stays
// with every byte, and nothing of the move is left at the target.
TEST(RemoveCopiedSource, AMoveAcrossFileSystemsLeavesASourceWrittenToWhileItIsCopied) {
    OtherFileSystemDir other;
    // A rename cannot cross file systems, so the move has to copy and then remove the source,
    // which is the case wanted here.
    if (!other.ok()) GTEST_SKIP() << "no second file system to move into";
    TempDir dir("folvio-removecopied-");
    const std::string src = dir.Write("scans/one.tif", "pages one");
    const std::string target = other.path() + "/archive";
    // The target lies outside dir, so leftovers of an earlier run are cleared first and the folder
    // is removed by hand at the end. The check for an empty target depends on it starting empty.
    RemoveTree(target);
    ASSERT_TRUE(PathMakeFolders(target));
    WriteWhenMade journal(dir.MakeFolder("journal"), src);
    std::string made;
    std::string error;
    // Copy, comparison and removal happen in one call here: the refusal has to leave the source
    // whole and take back the copy, and made stays empty as nothing remains at the target.
    EXPECT_EQ(MoveInto(src, target, &made, &error, &journal), kTransferSourceChanged);
    EXPECT_EQ(ReadFileBytes(src), "pages one and a page");
    EXPECT_TRUE(EntriesBelow(target).empty()) << ::testing::PrintToString(EntriesBelow(target));
    EXPECT_TRUE(made.empty()) << made;
    RemoveTree(target);
}

}  // namespace
