/*
 * Runs CFolderScanner over small temporary trees and checks what its two scans leave in the
 * caller's three lists. ScanFiles lists matching files and records their folders, while
 * ScanFolderStats leaves the file list empty and puts counts and sizes into the folder records.
 * Mode 0 takes all levels, 1 a single level and 2 the leaf folders; the top-files flag adds the
 * root's own files. A callback returning 0 or a call of Cancel ends a scan with kScanCancelled.
 * The dispatch hook is shared by the whole program, so a test that sets it has to remove it.
 */
#include "core/util/folder_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/util/dispatch_hook.h"
#include "core/util/item_list.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTif = 12;  // type ids of ".tif"/".tiff" and ".jpg"
constexpr int kJpg = 11;

// The scan's three lists and what they hold, with paths relative to the root.
struct ScanResult {
    CItemList folders;
    CItemList files;
    CItemList paths;

    // Rewind comes first because the position is kept in the list: without it a second read of the
    // same result, as Find and the checks make, would start where the last one stopped. Next
    // returns 0 as long as there is another item.
    std::vector<ScanFolderRecord> Folders() {
        std::vector<ScanFolderRecord> out;
        folders.Rewind();
        while (folders.Next() == 0) out.push_back(*folders.ItemAs<ScanFolderRecord>());
        return out;
    }
    std::vector<ScanFileRecord> Files() {
        std::vector<ScanFileRecord> out;
        files.Rewind();
        while (files.Next() == 0) out.push_back(*files.ItemAs<ScanFileRecord>());
        return out;
    }
};

// The slash after the root keeps a sibling out: with root "/t", "/t/a/b" becomes "a/b", but
// "/tx/a" is not below it and comes back unchanged. An empty path comes back empty.
std::string Rel(const std::string& root, const std::string& path) {
    if (path == root) return ".";
    if (path.rfind(root + "/", 0) == 0) return path.substr(root.size() + 1);
    return path;
}

// "folder/name" of every listed file, sorted (a listing has no fixed order).
std::vector<std::string> FileNames(ScanResult& r, const std::string& root) {
    std::vector<std::string> out;
    for (const ScanFileRecord& f : r.Files()) out.push_back(Rel(root, f.pszFolder) + "/" + f.fd.cFileName);
    std::sort(out.begin(), out.end());
    return out;
}

// Every path in the path list, relative to the root (a set: a path met twice counts once).
std::set<std::string> PathSet(ScanResult& r, const std::string& root) {
    std::set<std::string> out;
    r.paths.Rewind();
    while (r.paths.Next() == 0) out.insert(Rel(root, r.paths.pItem));
    return out;
}

// relative path -> number of every folder record.
std::map<std::string, int> FolderNumbers(ScanResult& r, const std::string& root) {
    std::map<std::string, int> out;
    for (const ScanFolderRecord& f : r.Folders()) out[Rel(root, f.pszPath)] = f.nNo;
    return out;
}

// folder -> level of every folder record, by relative path.
std::map<std::string, int> FolderLevels(ScanResult& r, const std::string& root) {
    std::map<std::string, int> out;
    for (const ScanFolderRecord& f : r.Folders()) out[Rel(root, f.pszPath)] = f.nLevel;
    return out;
}

// A tree with files at every depth, a folder without matching files, a hidden folder and a
// folder that holds only a folder.
class FolderScannerTest : public ::testing::Test {
protected:
    // d holds a folder but no file, so it is neither a leaf nor a folder to list; c is a leaf
    // without files. E2.TIF checks that "*.tif" matches without regard to case.
    void SetUp() override {
        dir.Write("r.tif", "r");
        dir.Write("a/a1.tif", "a1");
        dir.Write("a/notes.txt", "n");
        dir.Write("a/b/b1.tif", "b1");
        dir.MakeFolder("c");
        dir.Write(".hidden/h.tif", "h");
        dir.Write("d/e/E2.TIF", "e");
        root = dir.path();
    }
    // Runs even when a failed ASSERT leaves the test early, so a hook that refers to the test's
    // locals or to this fixture cannot stay installed for the next test.
    void TearDown() override { SetDispatchPendingHook(nullptr); }

    // The caller's lists are filled in place. The scanner is a member of the fixture and not a
    // local here, so that a hook can call Cancel on it while the scan runs.
    int Scan(ScanResult& r, int mode, int level, int topFiles, const ScanCallback& cb = nullptr) {
        return scanner.ScanFiles(cb, root, "*.tif", mode, level, topFiles, &r.folders, &r.files, &r.paths);
    }

    TempDir dir{"folvio-scan-"};
    std::string root;
    CFolderScanner scanner;
};

TEST_F(FolderScannerTest, ModesChooseTheirFolders) {
    struct Case {
        int mode, level, topFiles;
        std::vector<std::string> files;
        std::map<std::string, int> folders;
        const char* why;
    };
    // Levels count from the root as 0, so a is 1 and a/b is 2. c and d get no record in any case,
    // because neither holds a file of its own.
    const Case cases[] = {
        {0,
         0,
         0,
         {"a/a1.tif", "a/b/b1.tif", "d/e/E2.TIF"},
         {{"a", 1}, {"a/b", 2}, {"d/e", 2}},
         "all levels: never the root's files, never a hidden folder, only folders holding a file"},
        {0,
         0,
         1,
         {"./r.tif", "a/a1.tif", "a/b/b1.tif", "d/e/E2.TIF"},
         {{".", 0}, {"a", 1}, {"a/b", 2}, {"d/e", 2}},
         "the top-files flag adds the root's own files"},
        {1, 2, 0, {"a/b/b1.tif", "d/e/E2.TIF"}, {{"a/b", 2}, {"d/e", 2}}, "one level: grandchildren only"},
        {1, 1, 1, {"./r.tif", "a/a1.tif"}, {{".", 0}, {"a", 1}}, "one level with the root's files"},
        {1, 5, 0, {}, {}, "a level deeper than the tree lists nothing"},
        {2,
         0,
         0,
         {"a/b/b1.tif", "d/e/E2.TIF"},
         {{"a/b", 2}, {"d/e", 2}},
         "leaf folders: a folder with subfolders lists nothing itself"},
        {2,
         0,
         1,
         {"./r.tif", "a/b/b1.tif", "d/e/E2.TIF"},
         {{".", 0}, {"a/b", 2}, {"d/e", 2}},
         "leaf folders with the root's files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScanResult r;
        ASSERT_EQ(Scan(r, c.mode, c.level, c.topFiles), 0);
        EXPECT_EQ(FileNames(r, root), c.files);
        EXPECT_EQ(FolderLevels(r, root), c.folders);
        // The expected set is the same in each case: mode, level and flag choose the records, not
        // the paths. So c and d are here although they get no record, and .hidden is missing.
        EXPECT_EQ(PathSet(r, root), (std::set<std::string>{".", "a", "a/b", "c", "d", "d/e"}))
            << "the path list holds every folder the scan met, the root included";
        for (const ScanFileRecord& f : r.Files()) {
            ASSERT_NE(f.pFolder, nullptr);
            EXPECT_EQ(f.pFolder->pszPath, f.pszFolder) << "a file points at its folder's record";
            EXPECT_EQ(f.nLevel, f.pFolder->nLevel);
        }
    }
}

// Choosing a level does not renumber: a/b and d/e keep the numbers they got among all folders met,
// after the root and their parents. ScanFolderStats differs here and numbers the chosen folders
// from 0, as OneLevelAndLeafModes checks.
TEST_F(FolderScannerTest, OneLevelKeepsTheNumbersOfTheWholeCollection) {
    ScanResult r;
    ASSERT_EQ(Scan(r, 1, 2, 0), 0);
    std::set<int> numbers;
    for (const ScanFolderRecord& f : r.Folders()) numbers.insert(f.nNo);
    ASSERT_EQ(numbers.size(), 2u);
    // Root 0 and at least a, d before their children: grandchildren are numbered 2 or more.
    EXPECT_GE(*numbers.begin(), 2);
    for (const ScanFolderRecord& f : r.Folders()) {
        EXPECT_EQ(f.nFiles, 0) << "file scans leave the counts empty";
        EXPECT_EQ(f.dwFileAttributes, 0u);
    }
}

TEST_F(FolderScannerTest, LeafFoldersAreNumberedAtTheirFirstFile) {
    // Empty leaves beside the ones with files (c is one already): they get no record and so
    // no number, in either scan. A folder's number counts the leaves with files before it.
    dir.MakeFolder("d/f");
    dir.MakeFolder("g");
    const int types[] = {kTif};
    for (int topFiles : {0, 1}) {
        SCOPED_TRACE(topFiles);
        std::vector<std::string> leaves;
        ScanResult files, stats;
        ASSERT_EQ(Scan(files, 2, 0, topFiles,
                       [&](int code, const char* path) {
                           if (code == 1 && path[0] != '\0') leaves.push_back(Rel(root, path));
                           return 1;
                       }),
                  0);
        // This scan has no callback of its own, so its numbers are held against the order seen by
        // the first: both have to read the unchanged tree in the same order.
        ASSERT_EQ(scanner.ScanFolderStats(nullptr, root, 1, types, 2, 0, topFiles, &stats.folders,
                                          &stats.files, &stats.paths),
                  0);
        std::map<std::string, int> expected;
        // The order of reading is not fixed, so the numbers are worked out from the order the
        // callback saw. With the flag the root takes 0 and the leaves start at 1: if they come as
        // c, d/e, d/f, a/b, g, then d/e gets 1 and a/b gets 2. Without the flag they get 0 and 1.
        int next = topFiles;
        for (const std::string& leaf : leaves)
            if (leaf == "a/b" || leaf == "d/e") expected[leaf] = next++;
        if (topFiles) expected["."] = 0;
        EXPECT_EQ(FolderNumbers(files, root), expected);
        std::map<std::string, int> counted = FolderNumbers(stats, root);
        // Statistics record the root's own files under the name "[.]", a file scan under the
        // root's path, so the entry is renamed before the two are compared.
        if (topFiles) counted["."] = counted["[.]"], counted.erase("[.]");
        EXPECT_EQ(counted, expected) << "both scans give a folder the same number";
    }
}

// A root without subfolders is both the top folder and a leaf, so mode 2 with the flag has two
// reasons to list it. The first scan must still give two files and one record, not four and two.
TEST(FolderScanner, LeafRootWithTopFilesIsListedOnce) {
    TempDir dir("folvio-scan-");
    dir.Write("x.tif", "x");
    dir.Write("y.tif", "y");
    CFolderScanner scanner;
    ScanResult r;
    ASSERT_EQ(scanner.ScanFiles(nullptr, dir.path(), "*.tif", 2, 0, 1, &r.folders, &r.files, &r.paths), 0);
    EXPECT_EQ(FileNames(r, dir.path()), (std::vector<std::string>{"./x.tif", "./y.tif"}));
    EXPECT_EQ(r.folders.Count(), 1);

    ScanResult leafOnly;
    ASSERT_EQ(scanner.ScanFiles(nullptr, dir.path(), "*.tif", 2, 0, 0, &leafOnly.folders, &leafOnly.files,
                                &leafOnly.paths),
              0);
    EXPECT_EQ(leafOnly.files.Count(), 2) << "without the flag the root is listed as a leaf";
}

TEST(FolderScanner, NeverFollowsALinkToAFolder) {
    TempDir outside("folvio-outside-");
    outside.Write("secret.tif", "s");
    TempDir dir("folvio-scan-");
    dir.Write("a/a1.tif", "a1");
    fs::create_directory_symlink(dir.path(), dir.path() + "/a/loop");            // a cycle
    fs::create_directory_symlink(outside.path(), dir.path() + "/a/out");         // out of the tree
    fs::create_directory_symlink(outside.path(), dir.path() + "/a/folder.tif");  // looks like a file
    fs::create_symlink(dir.path() + "/a/a1.tif", dir.path() + "/a/alias.tif");   // a link to a file is a file
    fs::create_symlink(dir.path() + "/gone.tif", dir.path() + "/a/dead.tif");    // dangling

    // Mode 2 lists a's files too, so links to folders do not count as subfolders: a is still a
    // leaf. folder.tif matches the pattern by name but is left out as a folder, and dead.tif
    // because its target does not exist.
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CFolderScanner scanner;
        ScanResult r;
        ASSERT_EQ(scanner.ScanFiles(nullptr, dir.path(), "*.tif", mode, 0, 0, &r.folders, &r.files, &r.paths),
                  0);
        EXPECT_EQ(FileNames(r, dir.path()), (std::vector<std::string>{"a/a1.tif", "a/alias.tif"}));
    }
    CFolderScanner scanner;
    ScanResult s;
    const int types[] = {kTif};
    ASSERT_EQ(scanner.ScanFolderStats(nullptr, dir.path(), 1, types, 0, 0, 0, &s.folders, &s.files, &s.paths),
              0);
    // The links to folders are folders of their own, listed and never entered: nothing
    // below them, nothing counted in them, and the loop ends at once.
    std::vector<std::string> listed;
    for (const ScanFolderRecord& rec : s.Folders()) {
        listed.push_back(std::string(rec.pszPath).substr(dir.path().size()) + " " +
                         std::to_string(rec.nLevel) + " " + std::to_string(rec.nFiles) +
                         ((rec.dwFileAttributes & kFileAttrLink) ? " link" : ""));
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"/a 1 2", "/a/folder.tif 2 0 link", "/a/loop 2 0 link",
                                                "/a/out 2 0 link"}));
}

TEST(FolderScanner, ReportsProgressInOrder) {
    TempDir dir("folvio-scan-");
    dir.Write("a/b/x.tif", "x");
    const std::string root = dir.path();
    std::vector<std::pair<int, std::string>> calls;
    auto cb = [&](int code, const char* path) {
        calls.emplace_back(code, path);
        return 1;
    };
    int dispatched = 0;
    SetDispatchPendingHook([&] {
        ++dispatched;
        return 0;
    });
    CFolderScanner scanner;
    ScanResult r;
    ASSERT_EQ(scanner.ScanFiles(cb, root + "/", "*.tif", 0, 0, 0, &r.folders, &r.files, &r.paths), 0);
    SetDispatchPendingHook(nullptr);
    // Code -1 opens the collecting phase and -2 the listing phase. A positive code is the folder's
    // level plus one, so a/b at level 2 reports 3. The root comes with an empty path while
    // collecting and with its full path while listing. The order is exact because no folder here
    // has more than one subfolder.
    const std::vector<std::pair<int, std::string>> expected = {
        {-1, root}, {1, ""},   {2, root + "/a"}, {3, root + "/a/b"},
        {-2, root}, {1, root}, {2, root + "/a"}, {3, root + "/a/b"},
    };
    EXPECT_EQ(calls, expected) << "a trailing '/' of the root is cut";
    EXPECT_EQ(dispatched, static_cast<int>(calls.size())) << "one pending event before each callback";
    EXPECT_EQ(r.files.Count(), 1);
}

TEST_F(FolderScannerTest, CancelEndsTheScanWithEight) {
    {
        SCOPED_TRACE("refused at the first subfolder met while collecting");
        ScanResult r;
        std::vector<std::pair<int, std::string>> after;
        bool refused = false;
        EXPECT_EQ(Scan(r, 0, 0, 1,
                       [&](int code, const char* path) {
                           if (refused) after.emplace_back(code, Rel(root, path));
                           // Code 2 is a folder directly below the root. The comma sets the flag
                           // and hands back 0, which refuses; later calls return 1 again, so the
                           // final result also shows that the scan remembers the refusal.
                           if (code == 2 && !refused) return refused = true, 0;
                           return 1;
                       }),
                  kScanCancelled);
        EXPECT_EQ(r.files.Count(), 0);
        EXPECT_EQ(r.folders.Count(), 0);
        // The collection stops at the refusal: the listing phase starts and ends at its first check.
        const std::vector<std::pair<int, std::string>> rest = {{-2, "."}, {1, "."}};
        EXPECT_EQ(after, rest);
    }
    {
        SCOPED_TRACE("cancelled from a dispatched event in the listing phase");
        int listed = 0;
        bool listing = false;
        ScanResult r;
        SetDispatchPendingHook([&] {
            // The event runs before the callback it belongs to, so the one for code -2 comes while
            // listing is still false. The first counted event belongs to the root, the second to
            // the next folder, and the third cancels before a third folder is listed.
            if (listing && ++listed == 3) scanner.Cancel();
            return 1;
        });
        const int rc = Scan(r, 0, 0, 1, [&](int code, const char*) {
            if (code == -2) listing = true;
            return 1;
        });
        SetDispatchPendingHook(nullptr);
        EXPECT_EQ(rc, kScanCancelled);
        // The root (number 1) and one more folder were listed before the cancel arrived.
        EXPECT_GE(r.files.Count(), 1);
        // Four matching files would mean that the cancel had no effect. The lower bound is one,
        // not two, since the second folder may be c or d, which hold no match.
        EXPECT_LT(r.files.Count(), 4);
    }
    {
        SCOPED_TRACE("leaf walk");
        ScanResult r;
        EXPECT_EQ(Scan(r, 2, 0, 0, [](int code, const char*) { return code == 1 ? 0 : 1; }), kScanCancelled);
        EXPECT_EQ(r.files.Count(), 0);
    }
}

TEST_F(FolderScannerTest, TheFileSystemRootKeepsItsSlash) {
    // Cancelled before the walk reads anything: only the start report shows the root used.
    SetDispatchPendingHook([this] {
        // Without this the scan would go through the whole file system of the machine that runs
        // the test.
        scanner.Cancel();
        return 1;
    });
    std::vector<std::string> reported;
    ScanResult r;
    const int rc = scanner.ScanFiles(
        [&](int, const char* path) {
            reported.push_back(path);
            return 1;
        },
        "/", "*.tif", 2, 0, 0, &r.folders, &r.files, &r.paths);
    EXPECT_EQ(rc, kScanCancelled);
    // Cutting the trailing '/' as for other roots would leave an empty path here, which ScanFiles
    // refuses with kScanBadPath. The report still arrives after the cancel, because the event
    // before it does not hold it back.
    EXPECT_EQ(reported, std::vector<std::string>{"/"}) << "\"/\" is a folder, not an empty path";
}

TEST(FolderScanner, RefusesBadRootsAndModes) {
    TempDir dir("folvio-scan-");
    CFolderScanner scanner;
    ScanResult r;
    const std::string longRoot = dir.path() + "/" + std::string(4100, 'x');
    EXPECT_EQ(scanner.ScanFiles(nullptr, longRoot, "*.tif", 0, 0, 0, &r.folders, &r.files, &r.paths),
              kScanBadPath);
    EXPECT_EQ(scanner.ScanFiles(nullptr, "", "*.tif", 0, 0, 0, &r.folders, &r.files, &r.paths), kScanBadPath)
        << "an empty root would read the file system's root";
    EXPECT_EQ(scanner.ScanFiles(nullptr, dir.path(), "*.tif", 3, 0, 0, &r.folders, &r.files, &r.paths),
              kScanBadMode);
    const int types[] = {kTif};
    EXPECT_EQ(scanner.ScanFolderStats(nullptr, longRoot, 1, types, 0, 0, 0, &r.folders, &r.files, &r.paths),
              kScanBadPath);
    EXPECT_EQ(
        scanner.ScanFolderStats(nullptr, dir.path(), 1, types, -1, 0, 0, &r.folders, &r.files, &r.paths),
        kScanBadMode);
    // One result serves the five calls, so this covers them together. It holds because the
    // top-files flag is 0: with the flag ScanFolderStats stores the root's record even for a bad
    // mode, as CancelKeepsTheCountsStoredSoFar shows.
    EXPECT_EQ(r.folders.Count(), 0);
}

TEST(FolderScanner, TypeFilterKeepsOnlyItsTypes) {
    TempDir dir("folvio-scan-");
    dir.Write("a/x.tif", "x");
    dir.Write("a/y.jpg", "y");
    dir.Write("a/z.txt", "z");
    dir.Write("b/scan.tiff", "s");
    dir.Write("b/NOTE.TIFF", "n");
    dir.Write("b/scan.tif.bak", "k");
    dir.Write("c/only.txt", "o");
    CFolderScanner scanner;
    // 0 means pass and -1 reject, so the result must not be used as a truth value.
    EXPECT_EQ(scanner.MatchFilter("any.txt"), 0) << "no filter lets everything pass";
    struct Case {
        std::vector<int> types;
        std::vector<std::string> files;
        std::map<std::string, int> folders;
        const char* why;
    };
    const Case cases[] = {
        {{kJpg}, {"a/y.jpg"}, {{"a", 1}}, "one type"},
        {{kTif},
         {"a/x.tif", "b/NOTE.TIFF", "b/scan.tiff"},
         {{"a", 1}, {"b", 1}},
         "the TIFF type takes .tif and .tiff in any case, and only folders holding a listed file are kept"},
        {{kTif, kJpg},
         {"a/x.tif", "a/y.jpg", "b/NOTE.TIFF", "b/scan.tiff"},
         {{"a", 1}, {"b", 1}},
         "two types"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The filter stays on the scanner until the next SetFilter, which replaces it: the second
        // case must not list y.jpg although the first one asked for it.
        scanner.SetFilter(static_cast<int>(c.types.size()), c.types.data());
        ScanResult r;
        ASSERT_EQ(scanner.ScanFiles(nullptr, dir.path(), "*.*", 0, 0, 0, &r.folders, &r.files, &r.paths), 0);
        EXPECT_EQ(FileNames(r, dir.path()), c.files);
        EXPECT_EQ(FolderLevels(r, dir.path()), c.folders);
    }
    const int only[] = {kJpg};
    scanner.SetFilter(1, only);
    EXPECT_EQ(scanner.MatchFilter("x.tif"), -1);
    EXPECT_EQ(scanner.MatchFilter("y.JPG"), 0);
}

// ---- statistics ----

class FolderStatsTest : public ::testing::Test {
protected:
    // The sizes differ so that a total tells which files went into it: the root gives 10 + 5 = 15,
    // or 18 if r.txt were added, and a gives 7 + 1 = 8, or 12 if a/sub were added.
    void SetUp() override {
        dir.Write("r.tif", std::string(10, 'r'));
        dir.Write("r.jpg", std::string(5, 'j'));
        dir.Write("r.txt", "txt");
        dir.Write("a/a1.tif", std::string(7, 'a'));
        dir.Write("a/a2.tiff", "a");
        dir.Write("a/sub/deep.jpg", std::string(4, 'd'));
        dir.MakeFolder("b");
        dir.Write(".git/ignored.tif", "i");
        root = dir.path();
    }
    void TearDown() override { SetDispatchPendingHook(nullptr); }
    int Stats(ScanResult& r, int mode, int level, int topFiles, const ScanCallback& cb = nullptr) {
        return scanner.ScanFolderStats(cb, root, 2, types, mode, level, topFiles, &r.folders, &r.files,
                                       &r.paths);
    }
    // ASSERT macros need a function that returns void, so a missing record is reported with
    // ADD_FAILURE and the caller goes on with an empty record.
    ScanFolderRecord Find(ScanResult& r, const std::string& rel) {
        for (const ScanFolderRecord& f : r.Folders())
            if (Rel(root, f.pszPath) == rel) return f;
        ADD_FAILURE() << "no record for " << rel;
        return ScanFolderRecord{};
    }

    TempDir dir{"folvio-stats-"};
    std::string root;
    // The position of a type here is its slot in anTypeCount: .tif and .tiff are counted in 0,
    // .jpg in 1, and other files in nOtherFiles.
    const int types[2] = {kTif, kJpg};
    CFolderScanner scanner;
};

TEST_F(FolderStatsTest, AllLevelsCountEachFolderOwnFiles) {
    ScanResult r;
    ASSERT_EQ(Stats(r, 0, 0, 1), 0);
    EXPECT_EQ(r.files.Count(), 0);
    // b gets a record although it is empty: in this mode statistics cover folders without files,
    // which ScanFiles and the leaf mode leave out.
    ASSERT_EQ(r.folders.Count(), 4) << "[.], a, a/sub, b";
    EXPECT_EQ(PathSet(r, root), (std::set<std::string>{".", "[.]", "a", "a/sub", "b"}));

    struct Case {
        const char* rel;
        int level, files, tifs, jpgs, others;
        uint64_t size;
    };
    const Case cases[] = {
        {"[.]", -1, 3, 1, 1, 1, 15},
        {"a", 1, 2, 2, 0, 0, 8},
        {"a/sub", 2, 1, 0, 1, 0, 4},
        {"b", 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rel);
        // nFiles takes in types that were not requested as well: 3 for the root is one .tif, one
        // .jpg and one other. a has 2, since deep.jpg belongs to a/sub.
        const ScanFolderRecord f = Find(r, c.rel);
        EXPECT_EQ(f.nLevel, c.level);
        EXPECT_EQ(f.nFiles, c.files);
        EXPECT_EQ(f.anTypeCount[0], c.tifs);
        EXPECT_EQ(f.anTypeCount[1], c.jpgs);
        EXPECT_EQ(f.nOtherFiles, c.others);
        EXPECT_EQ(f.totalSize, c.size) << "sizes of the counted types only";
        EXPECT_NE(f.dwFileAttributes & kFileAttrDirectory, 0u) << "the folder's own entry";
        EXPECT_NE(f.ftLastWriteTime, 0u);
    }
}

TEST_F(FolderStatsTest, OneLevelAndLeafModes) {
    ScanResult one;
    ASSERT_EQ(Stats(one, 1, 1, 0), 0);
    std::map<std::string, int> numbers;
    for (const ScanFolderRecord& f : one.Folders()) numbers[Rel(root, f.pszPath)] = f.nNo;
    // Checked before the lookups below, because operator[] on a missing key would add it with
    // number 0.
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_TRUE(numbers.count("a") && numbers.count("b"));
    std::set<int> renumbered = {numbers["a"], numbers["b"]};
    EXPECT_EQ(renumbered, (std::set<int>{0, 1})) << "renumbered from 0";
    EXPECT_EQ(Find(one, "a").nFiles, 2);

    ScanResult leaves;
    ASSERT_EQ(Stats(leaves, 2, 0, 0), 0);
    ASSERT_EQ(leaves.folders.Count(), 1) << "b is a leaf without files; a holds a folder";
    const ScanFolderRecord deep = Find(leaves, "a/sub");
    EXPECT_EQ(deep.nLevel, 2);
    EXPECT_EQ(deep.nFiles, 1);
    EXPECT_EQ(deep.anTypeCount[1], 1);
    EXPECT_EQ(deep.dwFileAttributes, 0u) << "leaf records carry no directory-entry fields";
}

TEST_F(FolderStatsTest, LeafWalkReportsEachLeafAndCanBeStopped) {
    std::vector<std::pair<int, std::string>> calls;
    ScanResult r;
    ASSERT_EQ(Stats(r, 2, 0, 0,
                    [&](int code, const char* path) {
                        calls.emplace_back(code, Rel(root, path));
                        return 1;
                    }),
              0);
    std::sort(calls.begin(), calls.end());
    const std::vector<std::pair<int, std::string>> leaves = {{1, "a/sub"}, {1, "b"}};
    EXPECT_EQ(calls, leaves) << "every leaf is reported, with or without files";

    ScanResult refused;
    EXPECT_EQ(Stats(refused, 2, 0, 0, [](int, const char*) { return 0; }), kScanCancelled);
    EXPECT_EQ(refused.folders.Count(), 0) << "a refused leaf is not counted";

    // A cancel button reached through the dispatched event, as in the program.
    SetDispatchPendingHook([this] {
        scanner.Cancel();
        return 1;
    });
    ScanResult cancelled;
    // The callback agrees to go on, so the cancel comes from the hook alone. It runs before the
    // first leaf is reported, and that leaf is no longer counted.
    const int rc = Stats(cancelled, 2, 0, 0, [](int, const char*) { return 1; });
    SetDispatchPendingHook(nullptr);
    EXPECT_EQ(rc, kScanCancelled);
    EXPECT_EQ(cancelled.folders.Count(), 0);
}

TEST(FolderStats, LeafRootWithTopFilesIsCountedOnce) {
    TempDir dir("folvio-stats-");
    dir.Write("x.tif", "x");
    dir.Write("y.txt", "y");
    const int types[] = {kTif};
    struct Case {
        int topFiles;
        std::string path;
        int level;
        const char* why;
    };
    const Case cases[] = {
        {1, dir.path() + "/[.]", -1,
         "the root's own record only: the same files are not counted again as a leaf"},
        {0, dir.path(), 0, "without the flag the root is counted as a leaf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CFolderScanner scanner;
        ScanResult r;
        ASSERT_EQ(scanner.ScanFolderStats(nullptr, dir.path(), 1, types, 2, 0, c.topFiles, &r.folders,
                                          &r.files, &r.paths),
                  0);
        ASSERT_EQ(r.folders.Count(), 1);
        const ScanFolderRecord f = r.Folders()[0];
        EXPECT_EQ(f.pszPath, c.path);
        EXPECT_EQ(f.nLevel, c.level);
        EXPECT_EQ(f.nFiles, 2);
        EXPECT_EQ(f.anTypeCount[0], 1);
        EXPECT_EQ(f.nOtherFiles, 1);
    }
}

TEST(FolderStats, TypeCountIsBoundedByTheRecord) {
    TempDir dir("folvio-stats-");
    dir.Write("a/x.tif", "x");
    dir.Write("a/y.txt", "y");
    // The fill is -5 and not -1 because -1 is the id FileTypeFromPath gives to an unlisted
    // extension, so it could match such a file.
    std::vector<int> many(500, -5);
    many[0] = kTif;
    many[300] = kTif;  // beyond the record's 100 counts: never read, never written
    CFolderScanner scanner;
    ScanResult r;
    ASSERT_EQ(scanner.ScanFolderStats(nullptr, dir.path(), 500, many.data(), 0, 0, 0, &r.folders, &r.files,
                                      &r.paths),
              0);
    ASSERT_EQ(r.folders.Count(), 1);
    const ScanFolderRecord f = r.Folders()[0];
    EXPECT_EQ(f.anTypeCount[0], 1);
    EXPECT_EQ(f.nFiles, 2);
    EXPECT_EQ(f.nOtherFiles, 1);

    ScanResult none;
    ASSERT_EQ(scanner.ScanFolderStats(nullptr, dir.path(), -3, many.data(), 0, 0, 0, &none.folders,
                                      &none.files, &none.paths),
              0);
    EXPECT_EQ(none.Folders()[0].nOtherFiles, 2) << "a negative count requests no type";
}

TEST(FolderStats, LargeFileAddsItsFullSize) {
    TempDir dir("folvio-stats-");
    const std::string big = dir.Write("a/big.tif", "");
    std::error_code ec;
    // 5 GiB does not fit in 32 bits: a 32-bit sum would come out as 1 GiB. The overload with an
    // error code does not throw, so a file system that refuses the size leads to a skip and not to
    // a failure.
    fs::resize_file(big, 5ull << 30, ec);  // sparse: takes no disk space
    if (ec) GTEST_SKIP() << "cannot make a sparse 5 GB file here: " << ec.message();
    CFolderScanner scanner;
    ScanResult r;
    const int types[] = {kTif};
    ASSERT_EQ(scanner.ScanFolderStats(nullptr, dir.path(), 1, types, 0, 0, 0, &r.folders, &r.files, &r.paths),
              0);
    EXPECT_EQ(r.Folders()[0].totalSize, 5ull * 1024 * 1024 * 1024);
}

TEST_F(FolderStatsTest, CancelKeepsTheCountsStoredSoFar) {
    ScanResult r;
    // The first folder finished refuses to go on.
    const int rc = Stats(r, 0, 0, 1, [](int code, const char*) { return code >= 2 ? 0 : 1; });
    EXPECT_EQ(rc, kScanCancelled);
    const std::vector<ScanFolderRecord> got = r.Folders();
    ASSERT_GE(got.size(), 2u);
    ASSERT_LT(got.size(), 4u) << "nothing is stored after the cancel";
    const ScanFolderRecord top = Find(r, "[.]");
    EXPECT_EQ(top.nFiles, 3);
    EXPECT_EQ(top.nOtherFiles, 1) << "other counts are set even after a cancel";

    ScanResult bad;
    // The bad mode is returned although the root's own files have been counted, so with the flag
    // set a failed call can still leave a record in the caller's list.
    EXPECT_EQ(Stats(bad, 9, 0, 1), kScanBadMode);
    EXPECT_EQ(Find(bad, "[.]").nOtherFiles, 1) << "and after a bad mode";
}

}  // namespace
