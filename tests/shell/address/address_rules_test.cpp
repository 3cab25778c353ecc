#include "shell/address/address_rules.h"

#include "platform/listing.h"
#include "tests/support/temp_dir.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(AddressRulesTest, WhatTheAddressBarAccepts) {
    TempDir dir("folvio-addr-");
    const std::string folder = dir.MakeFolder("スキャン 1");
    const std::string file = dir.Write("a.tif", "x");
    struct Case {
        std::string text;
        AddressCheck expected;
        const char* why;
    };
    const Case cases[] = {
        {"", AddressCheck::Empty, "nothing typed"},
        {folder, AddressCheck::Folder, "an existing folder with blanks and Japanese"},
        {folder + "/", AddressCheck::Folder, "a trailing separator"},
        {"/", AddressCheck::Folder, "the root is a folder"},
        {file, AddressCheck::File, "a file is there, but is not a folder"},
        {file + "/", AddressCheck::NotFolder, "nothing is below a file"},
        {dir.File("missing"), AddressCheck::NotFolder, "missing"},
        {"/" + std::string(4095, 'a'), AddressCheck::TooLong, "4096 bytes cannot be a path"},
        {folder + std::string(5000, '/'), AddressCheck::TooLong, "refused, never cut back to the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CheckAddress(c.text), c.expected);
    }
}

TEST(AddressRulesTest, NotFoundMessageKeepsTheWholeEntry) {
    EXPECT_EQ(AddressNotFoundMessage("/data/x"), "/data/x は存在しません。");
    const std::string longEntry(5000, 'z');
    EXPECT_EQ(AddressNotFoundMessage(longEntry), longEntry + " は存在しません。");
}

TEST(AddressRulesTest, ARefusedEntryIsToldWhatItIs) {
    struct Case {
        AddressCheck check;
        const char* expected;
    };
    const Case cases[] = {
        {AddressCheck::File, "/data/a.tif はフォルダではありません。"},
        {AddressCheck::NotFolder, "/data/a.tif は存在しません。"},
        {AddressCheck::TooLong, "/data/a.tif は存在しません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(AddressRefusedMessage(c.check, "/data/a.tif"), c.expected);
    }
}

// A folder that cannot be read is told with the system's reason, whatever stops it; the
// probe stands in for the file system, since root reads every folder.
TEST(AddressRulesTest, UnreadableFolderIsToldWithTheSystemsReason) {
    struct Case {
        FolderProbe probe;
        std::string expected;
        const char* why;
    };
    const Case cases[] = {
        {[](const std::string&) { return 0; }, "", "a readable folder: nothing to tell"},
        {[](const std::string&) { return EACCES; },
         std::string("/scans/box を読み込めません。\n") + std::strerror(EACCES),
         "no read or search permission"},
        {[](const std::string&) { return EIO; },
         std::string("/scans/box を読み込めません。\n") + std::strerror(EIO), "a disk that fails"},
        {nullptr, "", "no probe: nothing is known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FolderUnreadableMessage("/scans/box", c.probe), c.expected);
    }
    TempDir dir("folvio-addr-");
    EXPECT_EQ(FolderUnreadableMessage(dir.MakeFolder("ok"), FolderListCode), "") << "the real probe";
}

// A folder that opens but whose entries cannot be read gets the same message as one that
// does not open (where this system has such a folder: /proc/1/map_files to a root without
// the capability).
TEST(AddressRulesTest, FolderWhoseEntriesCannotBeReadIsToldToo) {
    const std::string path = "/proc/1/map_files";
    DIR* probe = opendir(path.c_str());
    if (probe == nullptr) GTEST_SKIP() << path << " does not open here";
    errno = 0;
    while (readdir(probe) != nullptr) errno = 0;  // "." and ".." may come before the refusal
    const int err = errno;
    const bool refused = err != 0;
    closedir(probe);
    if (!refused) GTEST_SKIP() << path << " can be read here";
    EXPECT_EQ(FolderUnreadableMessage(path, FolderListCode),
              path + " を読み込めません。\n" + std::strerror(err));
}

TEST(AddressRulesTest, ReselectsOnlyTheEqualEntry) {
    const std::vector<std::string> entries = {"/data/ab", "/data/a/b", "/data/a", "/Data/a"};
    // A prefix match would pick "/data/ab" or "/data/a/b" for "/data/a".
    EXPECT_EQ(FindAddressEntry(entries, "/data/a"), 2);
    EXPECT_EQ(FindAddressEntry(entries, "/Data/a"), 3);
    EXPECT_EQ(FindAddressEntry(entries, "/data"), -1);
    EXPECT_EQ(FindAddressEntry(entries, ""), -1);
}

}  // namespace
