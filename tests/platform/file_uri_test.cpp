/*
 * Checks that absolute paths survive the trip into file URIs and back, in two text forms: a plain
 * URI list, and the GNOME form whose first line, cut or copy, tells a move from a copy. Writers
 * and readers are first run against each other on awkward names, then the readers alone on fixed
 * texts, where entries that name no local file are dropped.
 */
#include "platform/file_uri.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

TEST(FileUri, EscapesWhatAUriMustNotHold) {
    EXPECT_EQ(FileUriOf("/scans/plan 1.tif"), "file:///scans/plan%201.tif");
    EXPECT_EQ(FileUriOf("/scans/100%#x.tif"), "file:///scans/100%25%23x.tif");
    // "表" is E8 A1 A8 in UTF-8.
    EXPECT_EQ(FileUriOf("/scans/\xE8\xA1\xA8.tif"), "file:///scans/%E8%A1%A8.tif");
    // A relative or empty path has no file URI; the empty string reports that.
    EXPECT_EQ(FileUriOf("scans/a.tif"), "");
    EXPECT_EQ(FileUriOf(""), "");
}

TEST(FileUri, PathsComeBackByteForByte) {
    // The lone E9 byte is not valid UTF-8, and a raw line feed would split one entry into two, so
    // both must travel percent-encoded.
    const Paths paths = {"/a/plan 1.tif",        "/a/100%.tif",        "/a/\xE8\xA1\xA8.tif",
                         "/a/$(rm -rf ~);*.tif", "/a/latin1-\xE9.tif", "/a/line\nbreak.tif"};
    EXPECT_EQ(PathsOfUriList(UriListOf(paths)), paths);
    // Starts as the opposite of the expected answer, so a reader that never sets it fails.
    bool cut = true;
    EXPECT_EQ(PathsOfGnomeCopiedFiles(GnomeCopiedFilesOf(paths), &cut), paths);
    EXPECT_FALSE(cut);
    // A cut is offered as one: a file manager's paste moves the files.
    EXPECT_EQ(GnomeCopiedFilesOf({"/a/x.tif"}, true), "cut\nfile:///a/x.tif");
    EXPECT_EQ(PathsOfGnomeCopiedFiles(GnomeCopiedFilesOf(paths, true), &cut), paths);
    EXPECT_TRUE(cut);
}

TEST(FileUri, ReadsAUriListAsFileManagersWriteIt) {
    struct Case {
        std::string text;
        Paths expected;
        const char* why;
    };
    // The NUL case passes its length, 15 bytes of URI plus CR, LF and NUL, because a plain literal
    // would end before the NUL.
    const Case cases[] = {
        {"file:///a/x.tif\r\nfile:///b/y.tif\r\n", {"/a/x.tif", "/b/y.tif"}, "CR LF between URIs"},
        {"file:///a/x.tif\nfile:///b/y.tif", {"/a/x.tif", "/b/y.tif"}, "LF alone, no final line end"},
        {"# from a test\r\nfile:///a/x.tif\r\n", {"/a/x.tif"}, "a comment line"},
        {"file://localhost/a/x.tif\r\n", {"/a/x.tif"}, "this host by name"},
        {"sftp://server/a/x.tif\r\nhttp://x/y.tif\r\n", {}, "other schemes are not local files"},
        {"file://elsewhere.example/a/x.tif\r\n", {}, "a file on another host"},
        {"file:///a/x.tif\r\n\r\n\r\n", {"/a/x.tif"}, "blank lines"},
        {std::string("file:///a/x.tif\r\n\0", 18), {"/a/x.tif"}, "a NUL at the end"},
        {"/a/x.tif\r\n", {}, "a bare path is no URI"},
        {"", {}, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PathsOfUriList(c.text), c.expected);
    }
}

TEST(FileUri, ReadsGnomeCopiedFiles) {
    bool cut = false;
    EXPECT_EQ(PathsOfGnomeCopiedFiles("cut\nfile:///a/x.tif\nfile:///a/y%20z.tif", &cut),
              (Paths{"/a/x.tif", "/a/y z.tif"}));
    EXPECT_TRUE(cut);
    EXPECT_EQ(PathsOfGnomeCopiedFiles("copy\nfile:///a/x.tif\n", &cut), Paths{"/a/x.tif"});
    EXPECT_FALSE(cut);
    // Without the leading cut or copy line even a valid URI gives no paths.
    EXPECT_TRUE(PathsOfGnomeCopiedFiles("file:///a/x.tif\n", &cut).empty());
    EXPECT_TRUE(PathsOfGnomeCopiedFiles("", nullptr).empty());
}

}  // namespace
