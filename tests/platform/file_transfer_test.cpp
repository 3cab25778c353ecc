/*
 * Copies, moves and links real files and folders into a target folder and checks bytes, dates,
 * inode numbers and listings afterwards. The calls return 0 or a kTransfer code and report through
 * two optional strings: the path made and an error text. A copy grows under a hidden name and
 * takes its real one when whole, while a taken name is passed over for the next numbered one.
 * Within one file system a move is a rename; across two it is a copy followed by removal of the
 * source, so a failed copy must leave the source alone. Tests that need another file system skip
 * themselves where there is none.
 */
#include "platform/file_transfer.h"

#include "platform/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/listing.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_dir.h"

namespace {

// A file with a modification time far in the past, as scans from an archive have.
std::string OldFile(const TempDir& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir.Write(name, bytes);
    // utimensat takes the access time first and the modification time second. Both are set to
    // second 1000000000, so a copy stamped with the current time cannot pass for one that kept the
    // date.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
}

// The names in a folder, sorted, hidden ones too.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (d == nullptr) return names;
    while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Whole seconds are enough for the dates set by OldFile. A path that cannot be read gives -1,
// which matches none of the expected dates.
long MTime(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_mtim.tv_sec) : -1;
}

// Candidates count from 1, and number 1 is the plain name. For "plan.v2.tif" and 3 the split is at
// the last dot, giving "plan.v2", " (3)" and ".tif". The copy and move tests below expect the same
// series when a name is taken.
TEST(TransferCandidateName, NumbersGoBeforeAFilesExtensionAndAfterAFolder) {
    struct Case {
        const char* name;
        int n;
        bool folder;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"plan.tif", 1, false, "plan.tif", "the first name is the name itself"},
        {"plan.tif", 2, false, "plan (2).tif", "the number goes before the extension"},
        {"plan.v2.tif", 3, false, "plan.v2 (3).tif", "only the last dot starts the extension"},
        {".hidden", 2, false, ".hidden (2)", "a leading dot is no extension"},
        {"scans.2024", 2, true, "scans.2024 (2)", "a folder's name is kept whole"},
        {"plan", 2, false, "plan (2)", "no extension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(TransferCandidateName(c.name, c.n, c.folder), c.expected);
    }
}

TEST(CopyInto, KeepsBytesAndDateAndNeverOverwrites) {
    TempDir dir{"folvio-xfer-"};
    const std::string src = OldFile(dir, "a/plan.tif", "new pages");
    const std::string target = dir.MakeFolder("b");
    dir.Write("b/plan.tif", "old pages");
    std::string made;
    std::string error;
    ASSERT_EQ(CopyInto(src, target, &made, &error), 0) << error;
    EXPECT_EQ(made, target + "/plan (2).tif");
    EXPECT_EQ(ReadFileBytes(target + "/plan.tif"), "old pages");
    EXPECT_EQ(ReadFileBytes(made), "new pages");
    EXPECT_EQ(MTime(made), 1000000000);
    // By now plan.tif and plan (2).tif are both taken, so the same call has to go on to number 3
    // and must not reuse its own earlier copy.
    ASSERT_EQ(CopyInto(src, target, &made, &error), 0);
    EXPECT_EQ(made, target + "/plan (3).tif");
    EXPECT_EQ(ReadFileBytes(src), "new pages");
}

TEST(CopyInto, CopiesAFolderWholeWithItsLinks) {
    TempDir dir{"folvio-xfer-"};
    dir.Write("scans/p1.tif", "one");
    dir.Write("scans/sub/p2.tif", "two");
    // The link's text is relative, so once copied unchanged it leads to the p1.tif beside it in
    // the copy and not back into the source.
    ASSERT_EQ(symlink("p1.tif", dir.File("scans/latest.tif").c_str()), 0);
    const std::string target = dir.MakeFolder("out");
    // A folder of the same name already stands in the target. The copy is not merged into it but
    // gets the next name, "scans (2)".
    dir.MakeFolder("out/scans");
    std::string made;
    ASSERT_EQ(CopyInto(dir.File("scans"), target, &made, nullptr), 0);
    EXPECT_EQ(made, target + "/scans (2)");
    EXPECT_EQ(ReadFileBytes(made + "/p1.tif"), "one");
    EXPECT_EQ(ReadFileBytes(made + "/sub/p2.tif"), "two");
    EXPECT_EQ(ReadLinkText(made + "/latest.tif"), "p1.tif");
}

// A copy killed part-way (a crash, "kill -9") leaves at most a hidden part, never a half
// file or folder under the real name; the real name appears only with the whole copy.
TEST(CopyInto, AKillPartWayLeavesNothingUnderTheRealName) {
    constexpr long kKilledAt = 256 * 1024;
    TempDir dir{"folvio-xfer-"};
    // The file is 1048576 bytes and the limit 262144, so the kill comes about a quarter of the way
    // through it.
    const std::string big(4 * kKilledAt, 'p');
    dir.Write("scans/big.tif", big);
    dir.Write("scans/sub/small.tif", "small");
    struct Case {
        const char* src;
        // Appended to the path made: empty when the copy is the large file itself, "/big.tif" when
        // the file lies inside the copied folder.
        const char* big;  // where the large file lies in the copy
        const char* why;
    };
    const Case cases[] = {
        {"scans/big.tif", "", "a file"},
        {"scans", "/big.tif", "a folder holding a large file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets a target of its own, so the one name expected there can only come from
        // that case's killed copy.
        const std::string target = dir.MakeFolder(std::string("out-") + c.why);
        const std::string src = dir.File(c.src);
        ASSERT_TRUE(KillAtFileSizeLimit(kKilledAt, [&] { CopyInto(src, target, nullptr, nullptr); }));
        const std::vector<std::string> left = NamesIn(target);
        ASSERT_EQ(left.size(), 1u);
        const std::string part = left[0];
        const std::string name(PathFileName(src));
        // rfind with position 0 looks only at the start of the string, so this is a test for the
        // prefix.
        EXPECT_EQ(part.rfind("." + name + ".", 0), 0u) << part;
        // The 13 extra characters are the leading dot, the dot after the name, six that vary and
        // the five of ".part". For "big.tif" that makes 7 + 13 = 20.
        EXPECT_EQ(part.size(), name.size() + 13) << part;
        EXPECT_EQ(part.substr(part.size() - 5), ".part") << part;
        // The name contains ".tif" but does not end with it, so a listing of TIFF files passes an
        // unfinished copy by.
        EXPECT_FALSE(WildcardMatch("*.tif", part));

        std::string made;
        // The leftover part is still in the folder here. The new copy must neither trip over it
        // nor be numbered because of it.
        ASSERT_EQ(CopyInto(src, target, &made, nullptr), 0);
        EXPECT_EQ(made, target + "/" + name) << "a part takes no name";
        EXPECT_EQ(ReadFileBytes(made + c.big), big);
    }
}

TEST(CopyInto, ANameAsLongAsAllowedIsCopiedUnderItself) {
    TempDir dir{"folvio-xfer-"};
    const std::string target = dir.MakeFolder("out");
    struct Case {
        std::string name;
        const char* why;
    };
    // Both names are exactly 255 bytes: 251 + 4, and 85 characters of 3 bytes. That is the usual
    // limit for one name, and the hidden form adds 13 bytes, 268 in all, so it cannot hold the
    // full name and has to be cut.
    const Case cases[] = {
        {std::string(251, 'a') + ".tif", "255 bytes"},
        // 85 three-byte characters: the hidden name is shortened at a character's start.
        {[] {
             std::string n;
             for (int i = 0; i < 85; ++i) n += "\xE8\xA1\xA8";
             return n;
         }(),
         "255 bytes of UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(c.name.size(), 255u);
        const std::string src = dir.Write("in/" + c.name, c.why);
        std::string made;
        std::string error;
        ASSERT_EQ(CopyInto(src, target, &made, &error), 0) << error;
        EXPECT_EQ(made, target + "/" + c.name);
        EXPECT_EQ(ReadFileBytes(made), c.why);
    }
    // Two copies and nothing else: the shortened hidden names are gone as well.
    EXPECT_EQ(NamesIn(target).size(), 2u);
}

TEST(CopyIntoAs, GivesTheCopyTheNameAskedOrTheNextFree) {
    TempDir dir{"folvio-xfer-"};
    const std::string src = dir.Write("a/scan.tif", "pages");
    const std::string target = dir.MakeFolder("work");
    struct Case {
        const char* name;
        int expected;
        const char* made;  // below target; empty: nothing made
        const char* why;
    };
    // The cases share one target and run in order. The second finds copy.tif taken only because
    // the first has made it.
    const Case cases[] = {
        {"copy.tif", 0, "copy.tif", "the name asked"},
        {"copy.tif", 0, "copy (2).tif", "taken: the next free one"},
        {"sub/copy.tif", kTransferFailed, "", "never into another folder"},
        {"..", kTransferFailed, "", "nor above"},
        {"", kTransferFailed, "", "nor empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string made;
        std::string error;
        EXPECT_EQ(CopyIntoAs(src, target, c.name, &made, &error), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(made, target + "/" + c.made);
            EXPECT_EQ(ReadFileBytes(made), "pages");
        } else {
            // A refused name has to come with a text that can be shown, not just a code.
            EXPECT_FALSE(error.empty());
        }
    }
    // The refused cases have added nothing. A space sorts before a dot, so the numbered copy comes
    // first.
    EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"copy (2).tif", "copy.tif"}));
    EXPECT_EQ(ReadFileBytes(src), "pages");
}

TEST(CopyInto, TakesAWildcardNameAsItIs) {
    TempDir dir{"folvio-xfer-"};
    dir.Write("a/one.tif", "1");
    dir.Write("a/two.tif", "2");
    const std::string target = dir.MakeFolder("b");
    // No file has this literal name yet, so the source is missing. Expanding the pattern would
    // have found one.tif and two.tif and copied them.
    EXPECT_EQ(CopyInto(dir.File("a/*.tif"), target, nullptr, nullptr), kTransferMissing);
    dir.Write("a/*.tif", "star");
    ASSERT_EQ(CopyInto(dir.File("a/*.tif"), target, nullptr, nullptr), 0);
    EXPECT_EQ(ReadFileBytes(target + "/*.tif"), "star");
    EXPECT_FALSE(PathExists(target + "/one.tif"));
    EXPECT_FALSE(PathExists(target + "/two.tif"));
}

TEST(CopyInto, RefusesWhatCannotBeCopiedAndLeavesNothing) {
    TempDir dir{"folvio-xfer-"};
    const std::string target = dir.MakeFolder("out");
    ASSERT_EQ(mkfifo(dir.File("pipe.tif").c_str(), 0600), 0);
    std::string error;
    // Opening a FIFO for reading waits for a writer, so the source's kind has to be known before
    // it is opened. As the source itself it counts as missing; inside a folder, further down, it
    // makes the whole copy fail.
    EXPECT_EQ(CopyInto(dir.File("pipe.tif"), target, nullptr, &error), kTransferMissing);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(CopyInto(dir.File("gone.tif"), target, nullptr, nullptr), kTransferMissing);

    // A folder whose copy fails half way (a FIFO inside) leaves no part of it behind.
    dir.Write("scans/a.tif", "a");
    // The name sorts after a.tif, so a copy that goes by name has already done one file when it
    // meets the FIFO and has something to clean up.
    ASSERT_EQ(mkfifo(dir.File("scans/z-pipe").c_str(), 0600), 0);
    EXPECT_EQ(CopyInto(dir.File("scans"), target, nullptr, &error), kTransferFailed);
    EXPECT_FALSE(PathExists(target + "/scans"));
    EXPECT_TRUE(NamesIn(target).empty()) << "not even under a hidden name";

    // Into itself it would never end.
    dir.Write("tree/a.tif", "a");
    // The target lies inside the source: a copy made here would become part of the tree still
    // being copied.
    const std::string inner = dir.MakeFolder("tree/inner");
    EXPECT_EQ(CopyInto(dir.File("tree"), inner, nullptr, nullptr), kTransferIntoItself);
    EXPECT_FALSE(PathExists(inner + "/tree"));
}

TEST(MoveInto, RenamesWithinAFileSystemUnderAFreeName) {
    TempDir dir{"folvio-xfer-"};
    const std::string src = dir.Write("a/plan.tif", "moved");
    const std::string target = dir.MakeFolder("b");
    dir.Write("b/plan.tif", "stays");
    struct stat before {};
    ASSERT_EQ(stat(src.c_str(), &before), 0);
    std::string made;
    ASSERT_EQ(MoveInto(src, target, &made, nullptr), 0);
    EXPECT_EQ(made, target + "/plan (2).tif");
    EXPECT_FALSE(PathExists(src));
    struct stat after {};
    // A rename keeps the inode number, while a copy would get a new one as the source still exists
    // when the copy is made.
    ASSERT_EQ(stat(made.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file renamed, never a copy";
    EXPECT_EQ(ReadFileBytes(made), "moved");
    EXPECT_EQ(ReadFileBytes(target + "/plan.tif"), "stays");

    // Onto its own folder a file stays as it is.
    ASSERT_EQ(MoveInto(made, target, &made, nullptr), 0);
    EXPECT_EQ(made, target + "/plan (2).tif");
    EXPECT_FALSE(PathExists(target + "/plan (3).tif"));

    dir.Write("tree/a.tif", "a");
    // The refusal has to come before anything is moved, so a.tif is still found at its old place.
    EXPECT_EQ(MoveInto(dir.File("tree"), dir.MakeFolder("tree/inner"), nullptr, nullptr),
              kTransferIntoItself);
    EXPECT_TRUE(PathExists(dir.File("tree/a.tif")));
}

TEST(MoveIntoAs, GivesTheFileItsOwnNameBackOrTheNextFree) {
    TempDir dir{"folvio-xfer-"};
    const std::string target = dir.MakeFolder("scans");
    struct Case {
        const char* name;
        int expected;
        const char* made;  // below target; empty: nothing made
        const char* why;
    };
    // Order matters here as well: the second case needs the a.tif that the first one leaves in the
    // target.
    const Case cases[] = {
        {"a.tif", 0, "a.tif", "its own name is free"},
        {"a.tif", 0, "a (2).tif", "its own name was taken meanwhile"},
        {"sub/a.tif", kTransferFailed, "", "a name never reaches into another folder"},
        {"..", kTransferFailed, "", "nor above"},
        {"", kTransferFailed, "", "nor is empty"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ++n;
        // The source's name differs from the name asked for, so the result shows which of the two
        // is used. The number in the bytes tells the cases apart: a (2).tif must hold "bytes 2".
        const std::string src = dir.Write("work/copy " + std::to_string(n), "bytes " + std::to_string(n));
        std::string made;
        std::string error;
        EXPECT_EQ(MoveIntoAs(src, target, c.name, &made, &error), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(made, target + "/" + c.made);
            EXPECT_EQ(ReadFileBytes(made), "bytes " + std::to_string(n));
            EXPECT_FALSE(PathExists(src));
        } else {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(ReadFileBytes(src), "bytes " + std::to_string(n)) << "the source stays";
        }
    }
    // A file and a folder are both accepted, since a new name is on disk for certain only once its
    // folder is synced too. A missing path gives a value other than 0.
    EXPECT_EQ(SyncToDisk(target + "/a.tif"), 0);
    EXPECT_EQ(SyncToDisk(target), 0);
    EXPECT_NE(SyncToDisk(target + "/gone.tif"), 0);
}

TEST(MoveIntoAs, AcrossFileSystemsKeepsTheName) {
    OtherFileSystemDir other;
    if (!other.ok()) GTEST_SKIP() << "no second file system here";
    TempDir dir{"folvio-xfer-"};
    const std::string src = OldFile(dir, "work/a (3).tif", "pages");
    std::string made;
    // A rename cannot cross file systems, so this goes through a copy. The name asked for still
    // wins over the source's own "a (3).tif", and the old date has to be carried over by hand.
    ASSERT_EQ(MoveIntoAs(src, other.path(), "a.tif", &made, nullptr), 0);
    EXPECT_EQ(made, other.path() + "/a.tif");
    EXPECT_EQ(ReadFileBytes(made), "pages");
    EXPECT_EQ(MTime(made), 1000000000);
    EXPECT_FALSE(PathExists(src));
}

TEST(MoveInto, AcrossFileSystemsCopiesThenRemoves) {
    OtherFileSystemDir other;
    if (!other.ok()) GTEST_SKIP() << "no second file system here";
    TempDir dir{"folvio-xfer-"};
    const std::string file = OldFile(dir, "a/plan.tif", "pages");
    dir.Write("a/scans/p1.tif", "one");
    std::string made;
    std::string error;
    ASSERT_EQ(MoveInto(file, other.path(), &made, &error), 0) << error;
    EXPECT_EQ(made, other.path() + "/plan.tif");
    EXPECT_EQ(ReadFileBytes(made), "pages");
    EXPECT_EQ(MTime(made), 1000000000);
    // The source goes only after its copy stands under the real name. The folder below follows the
    // same order with its whole tree.
    EXPECT_FALSE(PathExists(file));
    ASSERT_EQ(MoveInto(dir.File("a/scans"), other.path(), &made, &error), 0) << error;
    EXPECT_EQ(ReadFileBytes(other.path() + "/scans/p1.tif"), "one");
    EXPECT_FALSE(PathExists(dir.File("a/scans")));
}

TEST(MoveInto, AcrossFileSystemsRemovesNothingWhenTheCopyFails) {
    OtherFileSystemDir other;
    if (!other.ok()) GTEST_SKIP() << "no second file system here";
    TempDir dir{"folvio-xfer-"};
    dir.Write("scans/a.tif", "a");
    // The FIFO makes the copy of the folder fail, as in the test of refused copies. Here the
    // source must survive too, including a.tif, which may already have been copied.
    ASSERT_EQ(mkfifo(dir.File("scans/z-pipe").c_str(), 0600), 0);
    std::string error;
    EXPECT_EQ(MoveInto(dir.File("scans"), other.path(), nullptr, &error), kTransferFailed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFileBytes(dir.File("scans/a.tif")), "a");
    EXPECT_FALSE(PathExists(other.path() + "/scans"));
}

TEST(MoveInto, OntoAFullFileSystemKeepsTheSource) {
    TmpfsMount small(64);
    if (!small.ok()) GTEST_SKIP() << "this test may not mount a file system";
    TempDir dir{"folvio-xfer-"};
    // Half a megabyte is more than the small file system can hold, so the copy runs out of space
    // while writing.
    const std::string big = dir.Write("big.tif", std::string(512 * 1024, 'x'));
    std::string error;
    EXPECT_EQ(MoveInto(big, small.path(), nullptr, &error), kTransferFailed);
    EXPECT_FALSE(error.empty());
    // The full 524288 bytes must still be in the source, as no other whole copy exists.
    EXPECT_EQ(ReadFileBytes(big).size(), 512u * 1024u);
    EXPECT_FALSE(PathExists(small.path() + "/big.tif"));
    EXPECT_TRUE(NamesIn(small.path()).empty()) << "not even under a hidden name";
}

TEST(LinkInto, MakesALinkUnderAFreeName) {
    TempDir dir{"folvio-xfer-"};
    const std::string src = dir.Write("a/plan.tif", "pages");
    const std::string target = dir.MakeFolder("b");
    dir.Write("b/plan.lnk", "someone else's");
    std::string made;
    // The link's name is given apart from the source, and a taken one is numbered like a file's:
    // "plan.lnk" becomes "plan (2).lnk".
    ASSERT_EQ(LinkInto(src, target, "plan.lnk", &made, nullptr), 0);
    EXPECT_EQ(made, target + "/plan (2).lnk");
    EXPECT_EQ(ReadLinkText(made), src);
    EXPECT_EQ(ReadFileBytes(target + "/plan.lnk"), "someone else's");
}

TEST(PathIsInside, ResolvesLinksFirst) {
    TempDir dir{"folvio-xfer-"};
    const std::string a = dir.MakeFolder("a");
    dir.MakeFolder("a/b");
    dir.MakeFolder("ab");
    // By its own path this link lies outside "a"; only after it is resolved to a/b does it count
    // as inside. The folder "ab" is the opposite trap, since comparing plain text would take it
    // for a part of "a".
    ASSERT_EQ(symlink(dir.File("a/b").c_str(), dir.File("via").c_str()), 0);
    struct Case {
        std::string path;
        std::string folder;
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {a, a, true, "a folder is inside itself"},
        {dir.File("a/b"), a, true, "a subfolder"},
        {dir.File("ab"), a, false, "a name that only starts the same"},
        {dir.File("via"), a, true, "a link that leads inside"},
        {a, dir.File("a/b"), false, "the parent is not inside its child"},
        {dir.File("missing"), a, false, "what does not exist is nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PathIsInside(c.path, c.folder), c.expected);
    }
}

TEST(RemoveTree, RemovesLinksNotWhatTheyPointTo) {
    TempDir dir{"folvio-xfer-"};
    const std::string keep = dir.Write("keep/a.tif", "a");
    dir.Write("gone/sub/b.tif", "b");
    // The link inside the tree leads to a folder outside it. A removal that went through links
    // would delete keep/a.tif.
    ASSERT_EQ(symlink(dir.File("keep").c_str(), dir.File("gone/sub/link").c_str()), 0);
    EXPECT_EQ(RemoveTree(dir.File("gone")), 0);
    EXPECT_FALSE(PathExists(dir.File("gone")));
    EXPECT_EQ(ReadFileBytes(keep), "a");
}

TEST(SameFileBytes, OnlyTwoRegularFilesWithEqualBytesAreTheSame) {
    TempDir dir{"folvio-xfer-"};
    const std::string a = dir.Write("a.tif", std::string(70000, 'x') + "end");
    const std::string same = dir.Write("same.tif", std::string(70000, 'x') + "end");
    // The two files have the same length, 70003 bytes, and differ only at offset 70001. That lies
    // past the first 64 KiB, so comparing just a first block of that size would call them equal.
    const std::string late = dir.Write("late.tif", std::string(70000, 'x') + "eNd");
    // All of its 70000 bytes agree with the start of a.tif, so only the length or the early end
    // tells them apart.
    const std::string shorter = dir.Write("short.tif", std::string(70000, 'x'));
    const std::string folder = dir.File("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string link = dir.File("link.tif");
    // The link leads to a file with equal bytes and is still expected to differ: the path itself
    // must be a regular file, and the link is not followed.
    ASSERT_EQ(symlink(same.c_str(), link.c_str()), 0);
    const std::string fifo = dir.File("fifo.tif");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string other;
        bool same;
    };
    const Case cases[] = {
        {same, true},    {a, true},     {late, false}, {shorter, false},
        {folder, false}, {link, false}, {fifo, false}, {dir.File("missing.tif"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        EXPECT_EQ(SameFileBytes(a, c.other), c.same);
        // Swapping the arguments puts the folder, the link, the FIFO and the missing path in first
        // place as well, so both sides need the check of their kind before being read.
        EXPECT_EQ(SameFileBytes(c.other, a), c.same);
    }
}

}  // namespace
