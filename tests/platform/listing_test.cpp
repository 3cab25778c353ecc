/*
 * Checks wildcard matching, the conversion between Unix time and 100-ns ticks since 1601, and the
 * listing of real folders. The folder tests share a fixture that builds a small tree of plain,
 * hidden, linked and multibyte names before each test. Its helper drives a find from First through
 * Next until it reports the end and collects the entries by name. Where a failure must give its
 * reason, the test clears errno before the call and reads it right after.
 */
#include "platform/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(WildcardMatch, StarQuestionMarkAndCaseRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"*.*", "abc", true, "*.* matches a name without a dot"},
        {"*.*", "a.b.c", true, "*.* matches every name"},
        {"*.tif", "A.TIF", true, "ASCII letters match without case"},
        {"*.TIF", "scan.tif", true, "either side may be upper case"},
        {"*.tif", "a.tiff", false, "the pattern must cover the whole name"},
        {"*.tif", "x.tif.bak", false, "the last part counts"},
        {"?.tif", "\xE8\xA1\xA8.tif", true, "'?' takes one whole multibyte character"},
        {"??.tif", "\xE8\xA1\xA8.tif", false, "... and not one byte of it"},
        {"\xE8\xA1\xA8*.tif", "\xE8\xA1\xA8\xE7\xA4\xBA.TIF", true, "a multibyte prefix"},
        {"a*b*c", "axxbyyc", true, "several stars"},
        {"a*b", "ab", true, "a star matches nothing"},
        {"a*b", "abxb", true, "the star backtracks"},
        {"a*b", "abx", false, "nothing left for the tail"},
        {"*", "", true, "a star matches the empty name"},
        {"abc", "abd", false, "exact names differ"},
        {"\xC3\x89*", "\xC3\xA9t\xC3\xA9", false, "case folding is ASCII only"},
        {"a*.*", "abc", true, "a final .* matches a name without an extension"},
        {"scan.*", "SCAN", true, "... also after a plain name"},
        {"scan.*", "scan.tif", true, "... and still one with an extension"},
        {"scan.*", "scanner", false, "... but never a longer name"},
        {"*.t*", "tif", false, "only a final .* may match nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.expected);
    }
}

TEST(FileTime, TicksSince1601) {
    // 2000-01-01T00:00:00Z is 946684800 s after 1970; 1970 is 11644473600 s after 1601.
    EXPECT_EQ(FileTimeFromUnix(946684800, 0), 125911584000000000ULL);
    // 11644473600 s times 10,000,000 ticks a second.
    EXPECT_EQ(FileTimeFromUnix(0, 0), 116444736000000000ULL);
    // 250 ns are two and a half units; the half is dropped.
    EXPECT_EQ(FileTimeFromUnix(0, 250), 116444736000000002ULL);  // 100-ns units, truncated
    EXPECT_EQ(FileTimeToUnixSeconds(125911584000000000ULL), 946684800);
}

// The test framework makes a new object, and so a new folder, for every test: one may chmod,
// stretch or add files without changing what another sees.
class ListingTest : public ::testing::Test {
protected:
    // Puts nine entries in list: five files, one folder and three links. The folder outside lies
    // next to list, so what the links lead to is not itself listed.
    void SetUp() override {
        folder = dir.MakeFolder("list");
        dir.Write("list/a.tif", "12345");
        dir.Write("list/B.TIF", "");
        dir.Write("list/c.txt", "x");
        dir.Write("list/.hidden", "");
        dir.Write("list/\xE8\xA1\xA8.tif", "");
        dir.MakeFolder("list/sub");
        dir.MakeFolder("outside");
        // Ten bytes, the size that filelink.tif must later show as its own.
        dir.Write("outside/target.tif", "0123456789");
        ASSERT_EQ(symlink((dir.path() + "/outside").c_str(), (folder + "/dirlink").c_str()), 0);
        ASSERT_EQ(symlink((dir.path() + "/outside/target.tif").c_str(), (folder + "/filelink.tif").c_str()),
                  0);
        // symlink does not ask whether its target exists, so a dangling link can be made directly.
        ASSERT_EQ(symlink("/no/such/target", (folder + "/dangling").c_str()), 0);
    }

    // Runs one find to its end. The map sorts by name and would merge a name given twice; order,
    // when passed, keeps the sequence as the find gave it. A First that fails gives an empty map,
    // just as a pattern without matches does.
    std::map<std::string, FindData> List(const std::string& pattern,
                                         std::vector<std::string>* order = nullptr,
                                         bool skipPlainFiles = false) {
        std::map<std::string, FindData> out;
        CFileFind find;
        find.SkipPlainFiles(skipPlainFiles);
        FindData fd{};
        for (bool more = find.First(pattern, fd); more; more = find.Next(fd)) {
            out[fd.cFileName] = fd;
            if (order) order->push_back(fd.cFileName);
        }
        return out;
    }

    TempDir dir{"folvio-list-"};
    std::string folder;
};

// FolderListCode gives the errno value as its result, with 0 for a folder that can be listed.
TEST_F(ListingTest, FolderListCodeTellsWhyAFolderCannotBeRead) {
    struct Case {
        std::string path;
        int expected;
        const char* why;
    };
    std::vector<Case> cases = {
        {folder, 0, "a folder that can be read"},
        {folder + "/sub", 0, "a subfolder"},
        {dir.path() + "/none", ENOENT, "a missing folder"},
        {folder + "/a.tif", ENOTDIR, "a file"},
    };
    // Root reads and searches every folder: the permission cases need a user.
    if (geteuid() != 0) {
        const std::string locked = dir.MakeFolder("locked");
        const std::string blind = dir.MakeFolder("blind");
        // EXPECT and not ASSERT, so that a failure here still reaches the lines at the end that
        // give the permissions back.
        EXPECT_EQ(chmod(locked.c_str(), 0), 0);
        // Read permission alone lets the names be read, but without the search bit nothing can be
        // learned about the entries behind them. This must count as a failure, not as a readable
        // folder.
        EXPECT_EQ(chmod(blind.c_str(), 0444), 0);
        cases.push_back({locked, EACCES, "no permission at all"});
        cases.push_back({blind, EACCES, "names readable but no search permission"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FolderListCode(c.path), c.expected);
    }
    // For root these two folders were never made; the calls then fail and their results are not
    // looked at.
    chmod((dir.path() + "/locked").c_str(), 0755);
    chmod((dir.path() + "/blind").c_str(), 0755);
}

// A folder that opens but refuses its entries (/proc/1/map_files to a root without the
// capability, as in this system's containers) must not list as an empty folder: every way
// of listing it fails with readdir's own reason, and the view tells that reason.
TEST_F(ListingTest, FolderWhoseEntriesCannotBeReadIsNoEmptyListing) {
    const std::string path = "/proc/1/map_files";
    DIR* probe = opendir(path.c_str());
    if (probe == nullptr) GTEST_SKIP() << path << " does not open here";
    // readdir returns null both at the end of a folder and on an error, and only errno tells them
    // apart. It has to be zero before every call, or an older value would pass for a refusal.
    errno = 0;
    while (readdir(probe) != nullptr) errno = 0;  // "." and ".." may come before the refusal
    // Kept before closedir, which may set errno itself.
    const int err = errno;
    const bool refused = err != 0;
    closedir(probe);
    if (!refused) GTEST_SKIP() << path << " can be read here";

    EXPECT_EQ(FolderListCode(path), err);
    CFileFind find;
    FindData fd{};
    errno = 0;
    EXPECT_FALSE(find.First(path + "/*.*", fd));
    EXPECT_EQ(errno, err);
    // A name already in the list shows that a failed call empties it; a caller that overlooks the
    // result then gets no stale names.
    std::vector<std::string> names = {"left from before"};
    errno = 0;
    EXPECT_FALSE(ListNonFolderNames(path, names));
    EXPECT_EQ(errno, err);
    EXPECT_TRUE(names.empty());
    names = {"left from before"};
    errno = 0;
    EXPECT_FALSE(ListFolderNames(path, names));
    EXPECT_EQ(errno, err);
    EXPECT_TRUE(names.empty());
}

// Every entry, sorted by its bytes: hidden ones, folders and links alike. A link in the
// folder's own place is not followed, so what lies behind it is never taken for the folder.
TEST_F(ListingTest, EveryNameOfAFolderSortedWithoutFollowingALinkToIt) {
    std::vector<std::string> names;
    ASSERT_TRUE(ListFolderNames(folder, names));
    // Byte order: the dot (2E) comes before capitals (B is 42), these before small letters (from
    // 61), and the multibyte name, which starts with E8, is last.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "B.TIF", "a.tif", "c.txt", "dangling", "dirlink",
                                               "filelink.tif", "sub", "\xE8\xA1\xA8.tif"}));
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {
        {folder + "/dirlink", "a link to a folder"},
        {folder + "/a.tif", "a file"},
        {dir.path() + "/none", "a missing folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        names = {"left from before"};
        errno = 0;
        EXPECT_FALSE(ListFolderNames(c.path, names));
        // The causes differ between the cases, so only the presence of a reason is asked for.
        EXPECT_NE(errno, 0);
        EXPECT_TRUE(names.empty());
    }
}

TEST_F(ListingTest, EveryNameWithDotsFirst) {
    // The map would sort "." and ".." to the front by itself, so only the recorded sequence can
    // prove that the find gives them first.
    std::vector<std::string> order;
    const auto all = List(folder + "/*.*", &order);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], ".");
    EXPECT_EQ(order[1], "..");
    // The nine entries from SetUp and the two dots.
    EXPECT_EQ(all.size(), 11u);
}

// A walk for folders leaves the plain files out, but keeps every link (one may lead to a
// folder) and the folders themselves.
TEST_F(ListingTest, SkippingPlainFilesKeepsFoldersAndLinks) {
    std::vector<std::string> names;
    for (const auto& [name, fd] : List(folder + "/*.*", nullptr, true)) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "dangling", "dirlink", "filelink.tif", "sub"}));
}

TEST_F(ListingTest, PatternSelectsWithoutCase) {
    const auto tifs = List(folder + "/*.tif");
    std::vector<std::string> names;
    for (const auto& [name, fd] : tifs) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"B.TIF", "a.tif", "filelink.tif", "\xE8\xA1\xA8.tif"}));
}

TEST_F(ListingTest, Attributes) {
    // Takes the write bit from owner, group and others alike.
    ASSERT_EQ(chmod((folder + "/c.txt").c_str(), 0444), 0);
    const auto all = List(folder + "/*.*");
    struct Case {
        const char* name;
        std::uint32_t expected;
        const char* why;
    };
    const Case cases[] = {
        {"a.tif", kFileAttrNormal, "a plain file"},
        {"c.txt", kFileAttrReadOnly, "no write permission"},
        {".hidden", kFileAttrHidden, "a dot name is hidden"},
        {"sub", kFileAttrDirectory, "a folder"},
        {".", kFileAttrDirectory, "the folder itself is not hidden"},
        {"dirlink", kFileAttrLink, "a link to a folder is a link and never a folder"},
        {"filelink.tif", kFileAttrLink, "a link to a file"},
        {"dangling", kFileAttrLink, "a dangling link is still listed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto it = all.find(c.name);
        // ASSERT, because the next line reads through the iterator.
        ASSERT_NE(it, all.end());
        // The whole attribute word is compared, so a flag too many fails as well: a folder must
        // not also be normal, nor a link also a directory.
        EXPECT_EQ(it->second.dwFileAttributes, c.expected);
    }
    EXPECT_EQ(all.at("a.tif").Size(), 5u);
    // The flags describe the link itself, the size its target: the ten bytes of target.tif.
    EXPECT_EQ(all.at("filelink.tif").Size(), 10u) << "a linked file lists with its real size";
    EXPECT_FALSE(all.at("dirlink").IsDirectory());
    EXPECT_TRUE(all.at("dirlink").IsLink());
}

TEST_F(ListingTest, SizeHalvesAndTimes) {
    // A sparse 5 GiB file: 5 * 2^30 = 0x1'4000'0000.
    const std::string big = dir.Write("list/big.bin", "");
    // 5LL makes the shift 64 bits wide; 5 << 30 does not fit a 32-bit int.
    ASSERT_EQ(truncate(big.c_str(), 5LL << 30), 0);
    // Set after truncate, which itself changes the modification time.
    const timespec times[2] = {{946684800, 0}, {946684800, 1200}};  // access, modification
    ASSERT_EQ(utimensat(AT_FDCWD, big.c_str(), times, 0), 0);

    FindData fd{};
    ASSERT_TRUE(FindDataOf(big, fd));
    // The size is kept in two 32-bit halves: 1 above and 0x40000000 below. Size() joins them
    // again.
    EXPECT_EQ(fd.nFileSizeHigh, 1u);
    EXPECT_EQ(fd.nFileSizeLow, 0x40000000u);
    EXPECT_EQ(fd.Size(), 5ULL << 30);
    EXPECT_EQ(fd.ftLastAccessTime, 125911584000000000ULL);
    // 1200 ns are 12 units of 100 ns on top of the full second.
    EXPECT_EQ(fd.ftLastWriteTime, 125911584000000012ULL);
    EXPECT_STREQ(fd.cFileName, "big.bin");
}

TEST_F(ListingTest, NothingFound) {
    FindData fd{};
    CFileFind find;
    EXPECT_FALSE(find.First(folder + "/*.none", fd));
    EXPECT_FALSE(find.First(dir.path() + "/missing/*.*", fd));
    EXPECT_FALSE(find.First(folder + "/", fd));
    EXPECT_FALSE(find.First("", fd));
    // The last name alone has kPathMax characters, so with the folder before it the path is too
    // long. It must be refused, not cut down to a shorter one.
    EXPECT_FALSE(find.First(folder + "/" + std::string(kPathMax, 'x'), fd));
    // Follows a First that failed, so there is nothing to go on with.
    EXPECT_FALSE(find.Next(fd));
}

TEST_F(ListingTest, ExactNameAndRoot) {
    // A pattern without wildcards also goes by the case rule, and the entry carries the name as it
    // is on disk, not as it was asked for.
    const auto one = List(folder + "/A.TIF");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.begin()->first, "a.tif");

    CFileFind find;
    FindData fd{};
    ASSERT_TRUE(find.First("/*.*", fd));
    // Here the slash that ends the folder part is the folder itself; cutting it off would leave an
    // empty name.
    EXPECT_EQ(find.Folder(), "/");
}

}  // namespace
