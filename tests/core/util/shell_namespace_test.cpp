/*
 * Checks the folder tree's view of the file system: which subfolders and drives it shows, how it
 * finds the node that holds a path, and how it updates a branch after a change. The listing tests
 * build real folders and links in a temporary directory, and the drive test reads a mount table
 * written for it. Tests on path containment, top nodes and refresh plans work on plain strings and
 * nodes, with nothing on disk.
 */
#include "core/util/shell_namespace.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <climits>

namespace {

// Keeps the order of the nodes, so comparing the result checks the sorting as well as the
// contents.
std::vector<std::string> Names(const std::vector<ShellNode>& nodes) {
    std::vector<std::string> out;
    for (const ShellNode& n : nodes) {
        out.push_back(n.name);
    }
    return out;
}

TEST(ShellNamespaceTest, SubfoldersSortedNaturallyWithHiddenAndLinkedFoldersWithoutFiles) {
    TempDir dir("folvio-ns-");
    dir.MakeFolder("f10");
    dir.MakeFolder("f2");
    dir.MakeFolder("Beta");
    dir.MakeFolder("alpha/inner");
    dir.MakeFolder(".hidden");
    dir.Write("file.tif", "x");
    ASSERT_EQ(symlink((dir.path() + "/f2").c_str(), (dir.path() + "/link-to-f2").c_str()), 0);
    ASSERT_EQ(symlink((dir.path() + "/alpha").c_str(), (dir.path() + "/link-to-alpha").c_str()), 0);
    ASSERT_EQ(symlink((dir.path() + "/file.tif").c_str(), (dir.path() + "/link-to-file").c_str()), 0);
    // Nothing named "gone" is created, so this link has no target.
    ASSERT_EQ(symlink((dir.path() + "/gone").c_str(), (dir.path() + "/dangling").c_str()), 0);

    std::vector<ShellNode> nodes;
    ASSERT_EQ(CShellNamespace::ListSubfolders(dir.path(), nodes), 0);
    // A link to a folder is a folder under its own name; links to files and dangling ones are not.
    const std::vector<std::string> expected = {".hidden", "alpha",         "Beta",      "f2",
                                               "f10",     "link-to-alpha", "link-to-f2"};
    EXPECT_EQ(Names(nodes), expected);
    for (const ShellNode& n : nodes) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(n.path, dir.path() + "/" + n.name) << "a link keeps its own path, not its target's";
        EXPECT_EQ(n.kind, ShellNodeKind::Folder);
        // Only "alpha" holds a folder, so it and the link to it get an expand button.
        EXPECT_EQ(n.hasSubfolders, n.name == "alpha" || n.name == "link-to-alpha");
    }
}

// The answer decides whether a node gets an expand button, so it has to agree with what a listing
// would show: linked and hidden folders count, files and broken links do not. A missing folder
// gives false.
TEST(ShellNamespaceTest, HasSubfolderCountsLinkedFoldersNotFilesOrDanglingLinks) {
    TempDir dir("folvio-ns-");
    const std::string onlyFiles = dir.MakeFolder("files");
    dir.Write("files/a.tif", "x");
    const std::string onlyLink = dir.MakeFolder("links");
    ASSERT_EQ(symlink(onlyFiles.c_str(), (onlyLink + "/to-files").c_str()), 0);
    const std::string fileLinks = dir.MakeFolder("file-links");
    ASSERT_EQ(symlink((onlyFiles + "/a.tif").c_str(), (fileLinks + "/to-a.tif").c_str()), 0);
    ASSERT_EQ(symlink((onlyFiles + "/gone").c_str(), (fileLinks + "/dangling").c_str()), 0);
    const std::string onlyHidden = dir.MakeFolder("hidden/.git");
    EXPECT_FALSE(CShellNamespace::HasSubfolder(onlyFiles));
    EXPECT_TRUE(CShellNamespace::HasSubfolder(onlyLink));
    EXPECT_FALSE(CShellNamespace::HasSubfolder(fileLinks));
    EXPECT_TRUE(CShellNamespace::HasSubfolder(dir.path() + "/hidden"));
    EXPECT_FALSE(CShellNamespace::HasSubfolder(dir.path() + "/missing"));
}

TEST(ShellNamespaceTest, UnreadableFolderListsNothing) {
    // The list starts with one node, which shows that a failed listing empties it and leaves no
    // old entries behind.
    std::vector<ShellNode> nodes = {ShellNode{}};
    EXPECT_EQ(CShellNamespace::ListSubfolders("/no/such/folder", nodes), -2);
    EXPECT_TRUE(nodes.empty());
}

TEST(ShellNamespaceTest, DrivesFromMountTable) {
    TempDir dir("folvio-ns-");
    // The table mixes entries to show with ones to drop: proc, tmpfs, /home and a line without
    // fields are left out, and the archive mounted twice appears once. In mount tables a space is
    // written as the octal escape \040, which must be decoded to get "USB STICK".
    const std::string table = dir.Write("mounts",
                                        "proc /proc proc rw 0 0\n"
                                        "/dev/sda1 / ext4 rw 0 0\n"
                                        "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
                                        "/dev/sdc1 /mnt/archive ext4 rw 0 0\n"
                                        "/dev/sdc1 /mnt/archive ext4 rw 0 0\n"
                                        "/dev/sdd1 /run/media/ann/Backup ext4 rw 0 0\n"
                                        "tmpfs /mnt tmpfs rw 0 0\n"
                                        "/dev/sde1 /home ext4 rw 0 0\n"
                                        "garbage\n");
    const std::vector<ShellNode> drives = CShellNamespace::Drives(table);
    ASSERT_EQ(drives.size(), 4u);
    EXPECT_EQ(drives[0].path, "/");
    EXPECT_EQ(drives[0].kind, ShellNodeKind::FileSystemRoot);
    // After the root, the volumes follow by name and not by path: archive, Backup, USB STICK. By
    // path, /media would come before /mnt.
    EXPECT_EQ(drives[1].path, "/mnt/archive");
    EXPECT_EQ(drives[2].path, "/run/media/ann/Backup");
    EXPECT_EQ(drives[3].path, "/media/ann/USB STICK");
    EXPECT_EQ(drives[3].name, "USB STICK");
    EXPECT_EQ(drives[3].kind, ShellNodeKind::Volume);

    // The root is still offered when the table cannot be read, so the tree has a place to start.
    EXPECT_EQ(CShellNamespace::Drives(dir.File("missing")).size(), 1u);
}

// A trailing slash is removed before the name is taken from the last part. An empty or relative
// home falls back to the root.
TEST(ShellNamespaceTest, DesktopIsTheHomeFolder) {
    EXPECT_EQ(CShellNamespace::Desktop("/home/ann/").path, "/home/ann");
    EXPECT_EQ(CShellNamespace::Desktop("/home/ann").name, "ann");
    EXPECT_EQ(CShellNamespace::Desktop("").path, "/");
    EXPECT_EQ(CShellNamespace::Desktop("relative").path, "/");
    EXPECT_TRUE(CShellNamespace::Desktop("/home/ann").hasSubfolders);
}

// Containment goes by whole path parts, so /database is not inside /data. A folder counts as
// within itself, but its chain is empty: the chain lists the steps below the base, down to and
// including the path, in the order a tree must expand them.
TEST(ShellNamespaceTest, PathsWithinAndChains) {
    struct Case {
        const char* base;
        const char* path;
        bool within;
        std::vector<std::string> chain;
    };
    const Case cases[] = {
        {"/data", "/data/a/b", true, {"/data/a", "/data/a/b"}},
        {"/data", "/database", false, {}},
        {"/data", "/data", true, {}},
        {"/", "/usr/lib", true, {"/usr", "/usr/lib"}},
        {"/", "/", true, {}},
        {"/home/ann", "/home", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + c.path);
        EXPECT_EQ(CShellNamespace::IsWithin(c.base, c.path), c.within);
        EXPECT_EQ(CShellNamespace::PathChain(c.base, c.path), c.chain);
    }
}

// The root holds each absolute path, so the longest match has to win for a more specific node to
// be found. /home/annex shares only letters with the first node and goes to the root, index 1. A
// relative path belongs to none and gives -1.
TEST(ShellNamespaceTest, TopNodeIsTheLongestThatHoldsThePath) {
    std::vector<ShellNode> tops(3);
    tops[0].path = "/home/ann";
    tops[1].path = "/";
    tops[2].path = "/media/ann/USB";
    EXPECT_EQ(CShellNamespace::FindTopNode(tops, "/home/ann/scans"), 0);
    EXPECT_EQ(CShellNamespace::FindTopNode(tops, "/home/annex"), 1);
    EXPECT_EQ(CShellNamespace::FindTopNode(tops, "/media/ann/USB/a"), 2);
    EXPECT_EQ(CShellNamespace::FindTopNode(tops, "relative"), -1);
}

TEST(ShellNamespaceTest, CanonicalFolderResolvesLinksAndRefusesFiles) {
    TempDir dir("folvio-ns-");
    const std::string real = dir.MakeFolder("real");
    ASSERT_EQ(symlink(real.c_str(), (dir.path() + "/link").c_str()), 0);
    const std::string file = dir.Write("a.tif", "x");
    char resolved[PATH_MAX];
    // The expected path is resolved as well, because the temporary directory may itself lie behind
    // a link.
    ASSERT_NE(realpath(real.c_str(), resolved), nullptr);
    EXPECT_EQ(CShellNamespace::CanonicalFolder(dir.path() + "/link/"), resolved);
    EXPECT_EQ(CShellNamespace::CanonicalFolder(dir.path() + "/link/../real"), resolved);
    EXPECT_EQ(CShellNamespace::CanonicalFolder(file), "");
    EXPECT_EQ(CShellNamespace::CanonicalFolder(dir.path() + "/missing"), "");
    // 5000 characters exceed PATH_MAX, 4096 on Linux, so resolving fails even though the slashes
    // alone would mean the root.
    EXPECT_EQ(CShellNamespace::CanonicalFolder(std::string(5000, '/')), "");
}

// PlanRefresh compares the children shown, given as path and button state, with the nodes found
// now. keep and remove hold indexes into the old children, while insert holds the new nodes
// themselves.
TEST(ShellNamespaceTest, RefreshPlanKeepsUnchangedChildrenAndTheButton) {
    ShellNode a{"/d/a", "a", ShellNodeKind::Folder, true};
    ShellNode b{"/d/b", "b", ShellNodeKind::Folder, false};
    // Nothing changed: every item stays and the parent keeps its button.
    ShellRefreshPlan same = CShellNamespace::PlanRefresh({{"/d/a", true}, {"/d/b", false}}, {a, b});
    EXPECT_EQ(same.keep, (std::vector<size_t>{0, 1}));
    EXPECT_TRUE(same.remove.empty());
    EXPECT_TRUE(same.insert.empty());
    EXPECT_TRUE(same.itemHasButton);

    // "b" renamed to "c" and "a" lost its subfolders.
    ShellNode aFlat{"/d/a", "a", ShellNodeKind::Folder, false};
    ShellNode c{"/d/c", "c", ShellNodeKind::Folder, false};
    // A child is kept only if both its path and its button state match. "a" still exists but lost
    // its subfolders, so index 0 is removed and the node inserted afresh, just as "b" gives way to
    // "c".
    ShellRefreshPlan changed = CShellNamespace::PlanRefresh({{"/d/a", true}, {"/d/b", false}}, {aFlat, c});
    EXPECT_TRUE(changed.keep.empty());
    EXPECT_EQ(changed.remove, (std::vector<size_t>{0, 1}));
    ASSERT_EQ(changed.insert.size(), 2u);
    EXPECT_EQ(changed.insert[0].path, "/d/a");
    EXPECT_FALSE(changed.insert[0].hasSubfolders);
    EXPECT_EQ(changed.insert[1].path, "/d/c");
    // The parent's button depends on the children found now, and two remain.
    EXPECT_TRUE(changed.itemHasButton);

    // Every subfolder gone: no button.
    ShellRefreshPlan gone = CShellNamespace::PlanRefresh({{"/d/a", true}}, {});
    EXPECT_EQ(gone.remove, (std::vector<size_t>{0}));
    EXPECT_FALSE(gone.itemHasButton);

    // Never had children, still none: no button either.
    EXPECT_FALSE(CShellNamespace::PlanRefresh({}, {}).itemHasButton);
}

}  // namespace
