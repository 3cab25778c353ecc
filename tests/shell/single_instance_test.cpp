/*
 * Checks that one copy of a program per folder and name becomes the primary, and that a later copy
 * can ask it to come forward. Acquire decides the role, AskToComeForward sends from the secondary,
 * and TakeRequests on the primary returns how many requests came in since the last call. Two
 * objects in one process stand for two copies.
 */
#include "shell/single_instance.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(SingleInstanceTest, SecondCopyAsksTheFirstToComeForward) {
    TempDir dir("folvio-one-");
    CSingleInstance first;
    ASSERT_EQ(first.Acquire("Folvio", dir.path()), CSingleInstance::Role::Primary);
    ASSERT_GE(first.ListenFd(), 0);
    EXPECT_EQ(first.TakeRequests(), 0);

    CSingleInstance second;
    ASSERT_EQ(second.Acquire("Folvio", dir.path()), CSingleInstance::Role::Secondary);
    EXPECT_EQ(second.AskToComeForward(), 0);
    EXPECT_EQ(second.AskToComeForward(), 0);
    // Both requests wait until they are taken, and taking them sets the count back: 2, then 0.
    EXPECT_EQ(first.TakeRequests(), 2);
    EXPECT_EQ(first.TakeRequests(), 0);

    // Another program file name is another program.
    CSingleInstance renamed;
    EXPECT_EQ(renamed.Acquire("Folvio2", dir.path()), CSingleInstance::Role::Primary);
}

TEST(SingleInstanceTest, LockEndsWithTheFirstCopy) {
    TempDir dir("folvio-one-");
    {
        // The block ends the first copy's life, so the lock and the socket must be gone before the
        // next Acquire.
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
    // The 120-letter folder name alone is longer than the 108 bytes Linux has for a local socket's
    // path, so there is no listening descriptor although the role is Primary.
    EXPECT_LT(first.ListenFd(), 0);
    CSingleInstance second;
    ASSERT_EQ(second.Acquire("Folvio", deep), CSingleInstance::Role::Secondary);
    EXPECT_EQ(second.AskToComeForward(), -1);

    CSingleInstance nowhere;
    EXPECT_EQ(nowhere.Acquire("Folvio", dir.File("missing")), CSingleInstance::Role::Failed);
}

TEST(SingleInstanceTest, StaleSocketOfACrashedCopyIsReplaced) {
    TempDir dir("folvio-one-");
    // A plain file under the socket's name, with no lock held, plays the part of the leftover.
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
    // rfind with position 0 looks only at the start, so this tests the prefix. A relative
    // XDG_RUNTIME_DIR is not used.
    EXPECT_EQ(fallback.rfind("/tmp/folvio-", 0), 0u);
    struct stat st {};
    EXPECT_EQ(stat(fallback.c_str(), &st), 0);
}

}  // namespace
