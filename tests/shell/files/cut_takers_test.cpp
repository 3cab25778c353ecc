// Another program taking a cut's files while this program watches them or ends: each file ends
// in exactly one place. A mover that empties the clipboard and then moves the files one after
// another gets every file it moves; the end never brings a file home under a program that is
// taking the cut, and finishes a paste another session left part-way before anything goes home.
#include "shell/files/cut_folders.h"
#include "shell/files/file_operations.h"

#include "platform/file_transfer.h"
#include "platform/part_journal.h"
#include "platform/paths.h"
#include "tests/shell/files/cut_world.h"
#include "tests/shell/files/killed_paste.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/file_tree.h"
#include "tests/support/held_open.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/scratch_mount.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Paths = std::vector<std::string>;
using files_test::FakeClipboard;
using files_test::KilledAtArrival;
using files_test::KilledInChild;
using World = files_test::CutWorld;

std::string NameOf(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.tif", i);
    return name;
}

std::string BytesOf(int i, std::size_t size = 0) {
    std::string bytes = "pages " + NameOf(i);
    bytes.resize(std::max(size, bytes.size()), 'p');
    return bytes;
}

Paths Names(int count) {
    Paths names;
    for (int i = 0; i < count; ++i) names.push_back(NameOf(i));
    return names;
}

// What a mover does with one file: copies it into target, then removes it; a copy it could not
// remove stays in both places, as a file manager leaves it. False when the file was not there.
bool MoveByCopy(const std::string& copy, const std::string& target) {
    const int in = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    close(in);
    const std::string name(PathFileName(copy));
    const std::string part = target + "/.moving-" + name;
    const int out = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return false;
    const bool written = write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(out);
    if (!written || rename(part.c_str(), (target + "/" + name).c_str()) != 0) return false;
    unlink(copy.c_str());
    return true;
}

// A mover's own folder on the other file system, and count files in the scans for it to take.
void GiveAMover(World& w, const std::string& archive, int count, std::size_t size = 0) {
    w.archive = archive;
    ASSERT_EQ(mkdir(w.archive.c_str(), 0700), 0);
    for (int i = 0; i < count; ++i) w.dir.Write("scans/" + NameOf(i), BytesOf(i, size));
}

// Each of the count files, by where its bytes lie once every program ended: "scans", "archive"
// or "work", one word per place it is found in.
std::vector<std::string> PlacesOfEach(int count, std::size_t size, const std::string& scans,
                                      const std::string& archive, const std::string& work) {
    const FileBytes home = FilesBelow(scans);
    const FileBytes there = FilesBelow(archive);
    const FileBytes left = FilesBelow(work);
    std::vector<std::string> places;
    for (int i = 0; i < count; ++i) {
        const std::string bytes = BytesOf(i, size);
        std::string where;
        const auto add = [&](const FileBytes& files, const char* place) {
            for (const auto& [path, held] : files) {
                if (held == bytes) where += where.empty() ? place : std::string(" ") + place;
            }
        };
        add(home, "scans");
        add(there, "archive");
        add(left, "work");
        places.push_back(NameOf(i) + ": " + where);
    }
    return places;
}

std::vector<std::string> Every(int count, const char* place) {
    std::vector<std::string> places;
    for (int i = 0; i < count; ++i) places.push_back(NameOf(i) + ": " + place);
    return places;
}

// A mover that takes the clipboard, then moves the cut's files out one at a time, perDelay
// looks of the watch (a second) apart, across file systems: it gets what it moves; what it
// leaves once it stops goes home a grace later, and the person is told.
TEST(CutTakers, AMoverThatTookTheClipboardGetsEveryFileItMovesOneByOne) {
    OtherFileSystemDir archive;
    if (!archive.ok()) GTEST_SKIP() << "no second file system here";
    constexpr int kFiles = 60;
    struct Case {
        const char* why;
        int perLook;   // files moved between two looks of the watch (0: one every other look)
        int moves;     // files moved before it stops
        int toldHome;  // files told as brought home
    };
    const Case cases[] = {
        {"five a second, all of them", 5, kFiles, 0},
        {"one every two seconds, slower than the look, all of them", 0, kFiles, 0},
        {"five a second, stopping half-way: the rest go home and are told", 5, 30, 30},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        ASSERT_NO_FATAL_FAILURE(GiveAMover(w, archive.path() + "/" + std::to_string(++round), kFiles));
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.Cut(Names(kFiles)), 0);
        const Paths copies = w.clipboard.files;
        ASSERT_EQ(copies.size(), static_cast<std::size_t>(kFiles));

        // The mover takes the clipboard first.
        w.clipboard.Clear();
        w.ops.CutLeftClipboard(copies);
        int moved = 0;
        for (int look = 0; w.ops.WatchingCuts() && look < 1000; ++look) {
            const int now = c.perLook > 0 ? c.perLook : look % 2;
            for (int i = 0; i < now && moved < c.moves; ++i)
                ASSERT_TRUE(MoveByCopy(copies[moved++], w.archive));
            w.now += kCutLookEvery;
            w.ops.ReturnCutsDue({});
        }
        EXPECT_FALSE(w.ops.WatchingCuts());
        EXPECT_EQ(moved, c.moves);
        w.ops.ReturnCutFiles();  // the program's end

        std::vector<std::string> want = Every(kFiles, "archive");
        for (int i = c.moves; i < kFiles; ++i) want[i] = NameOf(i) + ": scans";
        EXPECT_EQ(PlacesOfEach(kFiles, 0, w.scans, w.archive, w.ops.WorkFolder()), want);
        EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty());
        if (c.toldHome == 0) {
            EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
        } else {
            ASSERT_EQ(prompt.Calls().size(), 1u) << ::testing::PrintToString(prompt.Texts());
            const std::string& told = prompt.Calls()[0].text;
            EXPECT_NE(told.find("切り取った " + w.Scan(NameOf(c.moves)) + " を元のフォルダへ戻しました。"),
                      std::string::npos)
                << told;
            EXPECT_NE(told.find("ほか " + std::to_string(c.toldHome - kMaxNotesShown) + " 件"),
                      std::string::npos)
                << told;
        }
    }
}

// The program ends while a mover that copies each file out and then removes it is part-way
// through the cut, holding its next file open: the end waits for it and brings home only what
// it left once it stopped.
TEST(CutTakers, TheEndWaitsForAMoverPartWayThroughTheCut) {
    OtherFileSystemDir archive;
    if (!archive.ok()) GTEST_SKIP() << "no second file system here";
    // A file a look: well within the end's longest wait.
    constexpr int kFiles = 12;
    struct Case {
        const char* why;
        int before;  // files moved before the end
        int stopAt;  // the mover stops once it moved this many
        std::vector<std::string> (*want)();
        bool toldHome;
    };
    const Case cases[] = {
        {"at its first file", 0, kFiles, [] { return Every(kFiles, "archive"); }, false},
        {"half-way", kFiles / 2, kFiles, [] { return Every(kFiles, "archive"); }, false},
        {"at its last file", kFiles - 1, kFiles, [] { return Every(kFiles, "archive"); }, false},
        {"half-way, and it stops at three quarters: the rest goes home, told", kFiles / 2, kFiles * 3 / 4,
         [] {
             std::vector<std::string> want = Every(kFiles, "archive");
             for (int i = kFiles * 3 / 4; i < kFiles; ++i) want[i] = NameOf(i) + ": scans";
             return want;
         },
         true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        ASSERT_NO_FATAL_FAILURE(GiveAMover(w, archive.path() + "/" + std::to_string(++round), kFiles));
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.Cut(Names(kFiles)), 0);
        const Paths copies = w.clipboard.files;
        int moved = 0;
        while (moved < c.before) ASSERT_TRUE(MoveByCopy(copies[moved++], w.archive));
        // The file it is copying now is open; each wait of the end lets it go on by one file.
        auto open = std::make_unique<HeldOpen>(copies[moved]);
        ASSERT_TRUE(open->ok());
        w.onPause = [&] {
            if (open == nullptr) return;
            open.reset();
            ASSERT_TRUE(MoveByCopy(copies[moved++], w.archive));
            if (moved < c.stopAt) {
                open = std::make_unique<HeldOpen>(copies[moved]);
                ASSERT_TRUE(open->ok());
            }
        };
        w.ops.ReturnCutFiles();
        w.onPause = nullptr;
        open.reset();

        EXPECT_EQ(PlacesOfEach(kFiles, 0, w.scans, w.archive, w.ops.WorkFolder()), c.want());
        EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty());
        EXPECT_EQ(prompt.Calls().size(), c.toldHome ? 1u : 0u);
    }
}

// A mover still taking files when the end has waited its longest: what it has not taken stays
// in the work folder, each named with where it waits; the mover goes on taking them, and the
// next start brings home only what it left.
TEST(CutTakers, WhatAMoverStillTakesAtTheLongestWaitStaysForTheNextStart) {
    OtherFileSystemDir archive;
    if (!archive.ok()) GTEST_SKIP() << "no second file system here";
    const int files = static_cast<int>(kCutEndWait / kCutLookEvery) + 10;
    World w;
    w.archive = archive.path();
    for (int i = 0; i < files; ++i) w.dir.Write("scans/" + NameOf(i), BytesOf(i));
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut(Names(files)), 0);
    const Paths copies = w.clipboard.files;
    int moved = 0;
    auto open = std::make_unique<HeldOpen>(copies[moved]);
    ASSERT_TRUE(open->ok());
    w.onPause = [&] {
        open.reset();
        ASSERT_TRUE(MoveByCopy(copies[moved++], w.archive));
        open = std::make_unique<HeldOpen>(copies[moved]);
        ASSERT_TRUE(open->ok());
    };
    EXPECT_EQ(w.ops.ReturnCutFiles(), 0);
    w.onPause = nullptr;
    open.reset();
    ASSERT_LT(moved, files - 3);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    // The file it has open is held; the next is one it is about to take.
    const std::string& told = prompt.Calls()[0].text;
    EXPECT_EQ(told.rfind("切り取った " + w.Scan(NameOf(moved)) +
                             " はほかのプログラムが開いているため、元のフォルダへ戻せず " + copies[moved] +
                             " に残しています。\n切り取った " + w.Scan(NameOf(moved + 1)) +
                             " はほかのプログラムが移動している最中のため、元のフォルダへ戻さず " +
                             copies[moved + 1] + " に残しています。",
                         0),
              0u)
        << told;

    // It takes two more, then the program starts again.
    ASSERT_TRUE(MoveByCopy(copies[moved++], w.archive));
    ASSERT_TRUE(MoveByCopy(copies[moved++], w.archive));
    prompt.Clear();
    w.Crash();
    EXPECT_EQ(w.ops.RecoverCutFiles(), files - moved);
    std::vector<std::string> want = Every(files, "archive");
    for (int i = moved; i < files; ++i) want[i] = NameOf(i) + ": scans";
    EXPECT_EQ(PlacesOfEach(files, 0, w.scans, w.archive, w.ops.WorkFolder()), want);
    EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty());
}

// A real mover in a process of its own, copying each file out and then removing it while the
// program ends at several moments of its move: whatever the two do in between, each file ends
// in exactly one place.
TEST(CutTakers, TheEndDuringAMoversCopyThenRemoveLeavesEachFileOnce) {
    OtherFileSystemDir archive;
    if (!archive.ok()) GTEST_SKIP() << "no second file system here";
    constexpr int kFiles = 80;
    constexpr std::size_t kSize = 128 << 10;
    for (const int before : {0, 1, kFiles / 2}) {
        SCOPED_TRACE("the end after the mover moved " + std::to_string(before));
        World w;
        ASSERT_NO_FATAL_FAILURE(GiveAMover(w, archive.path() + "/m" + std::to_string(before), kFiles, kSize));
        CScopedPromptRecorder prompt;
        // This session runs on the real clock.
        auto ops = std::make_unique<CFileOperations>(w.program);
        FakeClipboard clipboard;
        Paths paths;
        for (const auto& name : Names(kFiles)) paths.push_back(w.Scan(name));
        ASSERT_EQ(ops->CutFiles(paths, clipboard), 0);
        const Paths copies = clipboard.files;

        const pid_t mover = fork();
        ASSERT_GE(mover, 0);
        if (mover == 0) {
            for (const auto& copy : copies) {
                MoveByCopy(copy, w.archive);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            _exit(0);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (static_cast<int>(NamesBelow(w.archive).size()) < before &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ops->ReturnCutFiles();
        ops.reset();
        int status = 0;
        ASSERT_EQ(waitpid(mover, &status, 0), mover);
        // What the end left to the next start is settled by it.
        w.Crash();
        w.ops.RecoverCutFiles();

        const std::vector<std::string> places =
            PlacesOfEach(kFiles, kSize, w.scans, w.archive, w.ops.WorkFolder());
        for (const auto& place : places) {
            const bool once = place.ends_with(": scans") || place.ends_with(": archive");
            EXPECT_TRUE(once) << place;
        }
        EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty());
    }
}

TEST(CutTakers, TheEndAfterASecondSessionsPasteWasKilledLeavesTheArrivedFileWhereItArrived) {
    OtherFileSystemDir archive;
    if (!archive.ok()) GTEST_SKIP() << "no second file system here";
    World w;
    w.archive = archive.path();
    w.dir.Write("scans/a.tif", "pages a");
    w.dir.Write("scans/b.tif", "pages b");
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut({"a.tif", "b.tif"}), 0);
    const Paths copies = w.clipboard.files;
    ASSERT_EQ(copies.size(), 2u);

    // A second session pastes the first one's cut, and is killed as a.tif arrives, before
    // that file's copy left the work folder.
    ASSERT_TRUE(KilledInChild([&] {
        KilledAtArrival journal(w.ops.WorkFolder());
        MoveInto(copies[0], w.archive, nullptr, nullptr, &journal);
    }));
    ASSERT_TRUE(PathExists(copies[0])) << "killed before its source went";

    EXPECT_EQ(w.ops.ReturnCutFiles(), 1);
    EXPECT_EQ(FilesBelow(w.archive), (FileBytes{{"a.tif", "pages a"}}));
    EXPECT_EQ(FilesBelow(w.scans), (FileBytes{{"b.tif", "pages b"}}));
    EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty());
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());

    // The next start finds nothing more to do.
    w.Crash();
    EXPECT_EQ(w.ops.RecoverCutFiles(), 0);
    EXPECT_EQ(FilesBelow(w.scans), (FileBytes{{"b.tif", "pages b"}}));
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
}

// A return across file systems killed part-way leaves the file once: the next start brings it
// home from wherever the return had it.
TEST(CutTakers, AReturnKilledPartWayLeavesTheFileOnceAfterTheNextStart) {
    OtherFileSystemDir other;
    if (!other.ok()) GTEST_SKIP() << "no second file system here";
    World w;
    w.scans = other.path();
    const std::string big(1 << 20, 'b');
    for (const auto& [name, bytes] :
         {std::pair<std::string, std::string>{"a.tif", "pages a"}, {"big.tif", big}}) {
        FILE* f = std::fopen(w.Scan(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.Cut({"a.tif", "big.tif"}), 0);
    ASSERT_TRUE(KillAtFileSizeLimit(256 << 10, [&] { w.ops.ReturnCutFiles(); }));

    w.Crash();
    EXPECT_EQ(w.ops.RecoverCutFiles(), 1);
    EXPECT_EQ(FilesBelow(w.scans), (FileBytes{{"a.tif", "pages a"}, {"big.tif", big}}));
    EXPECT_TRUE(FilesBelow(w.ops.WorkFolder()).empty());
    EXPECT_TRUE(prompt.Calls().empty()) << ::testing::PrintToString(prompt.Texts());
}

}  // namespace
