/*
 * Drives the rule that one copy of a program per folder is first, and that a later copy asks it to
 * come forward. Acquire takes a program name and a folder and answers Primary, Secondary or
 * Failed; a Primary then listens on a local socket where the path allows one. AskToComeForward on
 * the Secondary sends a request to that socket, and TakeRequests on the Primary counts and
 * consumes what has arrived. Both copies live in one process and one thread here, so a request
 * waits in the socket until the test takes it. The remaining tests cover the choice of folder,
 * file modes and raw clients that send something unexpected.
 */
#include "shell/app/single_instance.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A client connection to the first copy's socket that sends bytes and stays open until closed.
int ConnectAndSend(const std::string& socketPath, const std::string& bytes) {
    // On success the caller owns the returned descriptor and must close it; on failure it is
    // closed here and -1 comes back.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The extra byte carries the terminating null. The path together with it must fit sun_path,
    // which holds 108 bytes on Linux.
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    // With no bytes the connection is still made and returned, which gives a peer that is
    // connected but silent.
    if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Looks at the entry itself and does not follow a link. The result includes the file type bits, so
// callers mask it; a path that cannot be looked up gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(SingleInstanceTest, SecondCopyAsksTheFirstToComeForward) {
    TempDir dir("folvio-one-");
    CSingleInstance first;
    ASSERT_EQ(first.Acquire("Folvio", dir.path()), CSingleInstance::Role::Primary);
    ASSERT_GE(first.ListenFd(), 0);
    // With no request waiting the call must come back with 0 instead of blocking, or this single
    // thread would hang here.
    EXPECT_EQ(first.TakeRequests(), 0);

    CSingleInstance second;
    ASSERT_EQ(second.Acquire("Folvio", dir.path()), CSingleInstance::Role::Secondary);
    // Nobody serves the socket while these calls run, so asking must succeed without waiting for
    // the first copy to react.
    EXPECT_EQ(second.AskToComeForward(), 0);
    EXPECT_EQ(second.AskToComeForward(), 0);
    EXPECT_EQ(first.TakeRequests(), 2);
    // The two requests were consumed by the call before, so they are not counted again.
    EXPECT_EQ(first.TakeRequests(), 0);

    // Another program file name is another program.
    CSingleInstance renamed;
    // The first copy still holds its place under the name Folvio, so Primary here shows that the
    // name is part of what is locked.
    EXPECT_EQ(renamed.Acquire("Folvio2", dir.path()), CSingleInstance::Role::Primary);
}

TEST(SingleInstanceTest, LockEndsWithTheFirstCopy) {
    TempDir dir("folvio-one-");
    {
        // The inner block ends this object's life, which must release both the lock and the socket
        // file.
        CSingleInstance first;
        ASSERT_EQ(first.Acquire("Folvio", dir.path()), CSingleInstance::Role::Primary);
    }
    struct stat st {};
    EXPECT_NE(stat(dir.File("Folvio.sock").c_str(), &st), 0) << "the socket goes with its owner";
    CSingleInstance next;
    EXPECT_EQ(next.Acquire("Folvio", dir.path()), CSingleInstance::Role::Primary);
}

TEST(SingleInstanceTest, NobodyListeningIsReported) {
    TempDir dir("folvio-one-");
    // A folder whose socket path is too long for a local socket: the lock still works.
    const std::string deep = dir.MakeFolder(std::string(120, 'd'));
    CSingleInstance first;
    ASSERT_EQ(first.Acquire("Folvio", deep), CSingleInstance::Role::Primary);
    // The folder's last name alone has 120 characters, more than sun_path holds on Linux, so there
    // is no socket to listen on. The role does not depend on it.
    EXPECT_LT(first.ListenFd(), 0);
    CSingleInstance second;
    ASSERT_EQ(second.Acquire("Folvio", deep), CSingleInstance::Role::Secondary);
    EXPECT_EQ(second.AskToComeForward(), -1);

    CSingleInstance nowhere;
    EXPECT_EQ(nowhere.Acquire("Folvio", dir.File("missing")), CSingleInstance::Role::Failed);
}

TEST(SingleInstanceTest, StaleSocketOfACrashedCopyIsReplaced) {
    TempDir dir("folvio-one-");
    // An ordinary file stands in for the leftover. Binding a local socket fails on any name that
    // exists, so Acquire has to clear it first.
    dir.Write("Folvio.sock", "left behind");
    CSingleInstance first;
    ASSERT_EQ(first.Acquire("Folvio", dir.path()), CSingleInstance::Role::Primary);
    EXPECT_GE(first.ListenFd(), 0);
    CSingleInstance second;
    ASSERT_EQ(second.Acquire("Folvio", dir.path()), CSingleInstance::Role::Secondary);
    EXPECT_EQ(second.AskToComeForward(), 0);
    EXPECT_EQ(first.TakeRequests(), 1);
}

TEST(SingleInstanceTest, RuntimeFolder) {
    TempDir dir("folvio-one-");
    {
        ScopedEnv env("XDG_RUNTIME_DIR", dir.path().c_str());
        EXPECT_EQ(CSingleInstance::RuntimeDir(), dir.path());
    }
    ScopedEnv env("XDG_RUNTIME_DIR", "relative/dir");
    const std::string fallback = CSingleInstance::RuntimeDir();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(fallback.rfind("/tmp/folvio-", 0), 0u);
    struct stat st {};
    EXPECT_EQ(stat(fallback.c_str(), &st), 0);
}

TEST(SingleInstanceTest, RuntimeFolderOthersCanWriteIsNotUsed) {
    TempDir dir("folvio-one-");
    const std::string open = dir.MakeFolder("open");
    // The mode is set explicitly because the umask could have narrowed the one given when the
    // folder was made.
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    ScopedEnv env("XDG_RUNTIME_DIR", open.c_str());
    const std::string chosen = CSingleInstance::RuntimeDir();
    EXPECT_NE(chosen, open) << "anyone could replace our socket there";
    EXPECT_EQ(chosen.rfind("/tmp/folvio-", 0), 0u);
    EXPECT_EQ(ModeOf(chosen) & 077, 0u) << "the fallback folder is private";
}

TEST(SingleInstanceTest, PrivateFolderOnlyWhenItIsOurOwnRealFolder) {
    TempDir dir("folvio-one-");
    const std::string loose = dir.MakeFolder("loose");
    ASSERT_EQ(chmod(loose.c_str(), 0755), 0);
    const std::string target = dir.MakeFolder("target");
    ASSERT_EQ(symlink(target.c_str(), dir.File("link").c_str()), 0);
    dir.Write("file", "x");
    const std::string foreign = dir.MakeFolder("foreign");
    // Giving a folder away normally needs privileges. Without them the case of another user's
    // folder is left out and the others still run.
    const bool canChown = chown(foreign.c_str(), 65534, 65534) == 0;

    struct Case {
        std::string path;
        bool expected;
        const char* why;
    };
    std::vector<Case> cases = {
        {dir.File("fresh"), true, "a missing folder is made"},
        {loose, true, "our own folder is accepted and made private"},
        {dir.File("link"), false, "a link could lead anywhere"},
        {dir.File("file"), false, "a file is no folder"},
        {dir.File("no/such/parent"), false, "a folder that cannot be made"},
    };
    if (canChown) {
        cases.push_back({foreign, false, "another user's folder"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CSingleInstance::MakePrivateFolder(c.path), c.expected);
        if (c.expected) {
            // The mask also covers the set-id and sticky bits, so the mode must be exactly 0700.
            // The loose folder started at 0755 and has to be narrowed.
            EXPECT_EQ(ModeOf(c.path) & 07777, 0700u);
        }
    }
}

TEST(SingleInstanceTest, EmptyFolderFailsInsteadOfUsingTheRoot) {
    CSingleInstance first;
    EXPECT_EQ(first.Acquire("Folvio", ""), CSingleInstance::Role::Failed);
    EXPECT_LT(first.ListenFd(), 0);
}

TEST(SingleInstanceTest, SocketOnlyForItsOwner) {
    TempDir dir("folvio-one-");
    const std::string shared = dir.MakeFolder("shared");
    ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
    // With no umask to help, the socket's narrow mode has to come from Acquire itself.
    const mode_t old = umask(0);
    CSingleInstance first;
    const CSingleInstance::Role role = first.Acquire("Folvio", shared);
    // Restored before the assertion, since a failing ASSERT returns from the test and would leave
    // the open umask to later tests.
    umask(old);
    ASSERT_EQ(role, CSingleInstance::Role::Primary);
    EXPECT_EQ(ModeOf(first.SocketPath()) & 077, 0u);
}

TEST(SingleInstanceTest, RequestsAreBoundedAndOnlyComeForward) {
    TempDir dir("folvio-one-");
    CSingleInstance first;
    ASSERT_EQ(first.Acquire("Folvio", dir.path()), CSingleInstance::Role::Primary);

    struct Case {
        std::string bytes;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {"raise\n", 1, "the one request there is"},
        {"raise\nraise\nraise\n", 1, "one connection asks once"},
        {"quit\n", 0, "anything else is ignored"},
        {std::string(4096, 'x'), 0, "a flood is read no further than a few bytes"},
        {"", 0, "a peer that says nothing is given up after a short wait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const int fd = ConnectAndSend(first.SocketPath(), c.bytes);
        ASSERT_GE(fd, 0);
        // The client is still open at this point, so the silent case cannot end through a closed
        // connection and has to run into the wait's limit.
        EXPECT_EQ(first.TakeRequests(), c.expected);
        close(fd);
    }

    // Many waiting copies are taken a few at a time, so the window keeps answering.
    std::vector<int> fds;
    for (int i = 0; i < 12; ++i) {
        fds.push_back(ConnectAndSend(first.SocketPath(), "raise\n"));
        ASSERT_GE(fds.back(), 0);
    }
    // All twelve connected before any was taken. One call takes eight, and the other four must
    // stay queued for the next call.
    EXPECT_EQ(first.TakeRequests(), 8);
    EXPECT_EQ(first.TakeRequests(), 4);
    for (int fd : fds) {
        close(fd);
    }
}

}  // namespace
