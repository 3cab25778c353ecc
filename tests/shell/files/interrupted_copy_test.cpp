// A copy, a paste or a cut that ends part-way (a crash, "kill -9", a power cut) must leave no
// half file that passes for the real one, and the next start must clear what such a cut left
// without ever removing a file whose original is gone. Where the work folder keeps something
// that cannot go back by itself, the start says where it lies.
#include "shell/files/cut_folders.h"
#include "shell/files/cut_record.h"
#include "shell/files/file_operations.h"

#include "core/util/file_types.h"
#include "core/util/folder_scanner.h"
#include "core/util/item_list.h"
#include "platform/paths.h"
#include "tests/shell/files/cut_world.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

// Every entry below folder (folders end in '/'), with a regular file's size.
void Walk(const std::string& folder, const std::string& prefix, std::map<std::string, long>& out) {
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return;
    while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st {};
        if (lstat((folder + "/" + n).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            out[prefix + n + "/"] = 0;
            Walk(folder + "/" + n, prefix + n + "/", out);
        } else {
            out[prefix + n] = static_cast<long>(st.st_size);
        }
    }
    closedir(d);
}

std::map<std::string, long> Entries(const std::string& folder) {
    std::map<std::string, long> out;
    Walk(folder, "", out);
    return out;
}

// The names the file list shows for a folder: its own scan, TIFF files by type.
Paths Listed(const std::string& folder) {
    static constexpr int kTypes[] = {kFileTypeTiff};
    CFolderScanner scanner;
    scanner.SetFilter(1, kTypes);
    CItemList folders;
    CItemList files;
    CItemList paths;
    EXPECT_EQ(scanner.ScanFiles(nullptr, folder, "*.*", 1, 0, 1, &folders, &files, &paths), 0);
    Paths names;
    files.Rewind();
    while (files.Next() == 0) names.emplace_back(files.ItemAs<ScanFileRecord>()->fd.cFileName);
    return names;
}

constexpr long kBigSize = 4L << 20;
constexpr long kKilledAt = 256L << 10;

// A scan far larger than the point where the writer is killed: TIFF bytes at its start, a
// mark every megabyte, the rest left sparse.
std::string BigScan(const TempDir& dir, const std::string& name) {
    const std::string path = dir.Write(name, "II*\0");
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    for (long at = 1L << 20; at < kBigSize; at += 1L << 20) {
        const std::string mark = "page " + std::to_string(at >> 20);
        EXPECT_EQ(pwrite(fd, mark.data(), mark.size(), at), static_cast<ssize_t>(mark.size()));
    }
    EXPECT_EQ(ftruncate(fd, kBigSize), 0);
    close(fd);
    return path;
}

using World = files_test::CutWorld;

TEST(InterruptedCopy, APasteKilledPartWayLeavesNoFileUnderItsName) {
    World w;
    const std::string big = BigScan(w.dir, "scans/big.tif");
    const std::string bytes = ReadFileBytes(big);
    w.clipboard.files = {big};
    CScopedPromptRecorder prompt;
    ASSERT_TRUE(KillAtFileSizeLimit(kKilledAt, [&] { w.ops.PasteFiles(w.clipboard, w.archive); }));

    // Only the hidden part is there, never listed; the original is whole.
    const auto left = Entries(w.archive);
    ASSERT_EQ(left.size(), 1u);
    const std::string part = left.begin()->first;
    EXPECT_EQ(left.begin()->second, kKilledAt) << "killed part-way";
    EXPECT_EQ(part.rfind(".big.tif.", 0), 0u) << part;
    EXPECT_EQ(part.substr(part.size() - 5), ".part") << part;
    EXPECT_TRUE(Listed(w.archive).empty());
    EXPECT_EQ(ReadFileBytes(big), bytes);

    // The next paste makes the whole file under its own name.
    EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive), 0);
    EXPECT_EQ(ReadFileBytes(w.archive + "/big.tif"), bytes);
    EXPECT_EQ(Listed(w.archive), Paths{"big.tif"});
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST(InterruptedCopy, ACutKilledWhileCopyingIsUndoneAtTheNextStart) {
    World w;
    const std::string big = BigScan(w.dir, "scans/big.tif");
    const std::string bytes = ReadFileBytes(big);
    CScopedPromptRecorder prompt;
    ASSERT_TRUE(KillAtFileSizeLimit(kKilledAt, [&] { w.ops.CutFiles({big}, w.clipboard); }));
    const std::string work = w.ops.WorkFolder();
    bool half = false;
    for (const auto& [name, size] : Entries(work)) half = half || size == kKilledAt;
    ASSERT_TRUE(half) << "the kill found the cut copying";

    CFileOperations nextStart(w.program);
    EXPECT_EQ(nextStart.RecoverCutFiles(), 0);
    EXPECT_TRUE(Entries(work).empty()) << "no half copy, no record";
    EXPECT_EQ(ReadFileBytes(big), bytes);
    EXPECT_EQ(Listed(w.scans), Paths{"big.tif"});
    EXPECT_TRUE(prompt.Calls().empty());
}

// What the next start does with a cut that ended while it was copying, by what is left of
// each file: its original in place or gone, its copy whole, half written or never begun.
TEST(InterruptedCopy, TheNextStartRemovesOnlyCopiesWhoseOriginalIsInPlace) {
    struct Case {
        const char* why;
        std::function<void(World&, const std::string& cut)> leave;
        std::map<std::string, long> work;  // below the work folder afterwards
        std::map<std::string, std::string> scans;
        bool toldOfPart;
    };
    const Case cases[] = {
        {"originals in place: the whole copy and the half one go",
         [](World& w, const std::string& cut) {
             w.dir.Write("scans/a.tif", "pages a");
             w.dir.Write("scans/b.tif", "pages b");
             w.dir.Write(cut + "/a.tif", "pages a");
             w.dir.Write(cut + "/.b.tif.Xy12Zw.part", "pag");
         },
         {},
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}},
         false},
        {"an original gone meanwhile: its whole copy goes back to its place",
         [](World& w, const std::string& cut) {
             w.dir.Write("scans/b.tif", "pages b");
             w.dir.Write(cut + "/a.tif", "pages a");
             w.dir.Write(cut + "/.b.tif.Xy12Zw.part", "pag");
         },
         {},
         {{"a.tif", "pages a"}, {"b.tif", "pages b"}},
         false},
        {"an original gone and its copy half written: the half copy stays and is told of",
         [](World& w, const std::string& cut) {
             w.dir.Write("scans/a.tif", "pages a");
             w.dir.Write(cut + "/a.tif", "pages a");
             w.dir.Write(cut + "/.b.tif.Xy12Zw.part", "pag");
         },
         {{"cut-Crash1/", 0}, {"cut-Crash1/.b.tif.Xy12Zw.part", 3}, {"cut-Crash1.origin", -1}},
         {{"a.tif", "pages a"}},
         true},
        {"originals gone but nothing written: nothing to keep",
         [](World&, const std::string&) {},
         {},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        const std::string work = w.ops.WorkFolder();
        const std::string cut = w.dir.MakeFolder("program/velcut/cut-Crash1");
        ASSERT_TRUE(CutRecordWrite(
            cut, {{"a.tif", w.scans + "/a.tif", false, true}, {"b.tif", w.scans + "/b.tif", false, true}}));
        c.leave(w, cut.substr(w.dir.path().size() + 1));
        CScopedPromptRecorder prompt;
        w.ops.RecoverCutFiles();
        auto left = Entries(work);
        if (left.count("cut-Crash1.origin") != 0) left["cut-Crash1.origin"] = -1;  // its size is no matter
        EXPECT_EQ(left, c.work);
        std::map<std::string, std::string> scans;
        for (const auto& [name, size] : Entries(w.scans)) scans[name] = ReadFileBytes(w.scans + "/" + name);
        EXPECT_EQ(scans, c.scans);
        const Paths told = c.toldOfPart ? Paths{"切り取ったファイルを元のフォルダへ戻せないため、" + cut +
                                                "/.b.tif.Xy12Zw.part に残しています。"}
                                        : Paths{};
        Paths texts;
        for (const auto& call : prompt.Calls()) texts.push_back(call.text);
        EXPECT_EQ(texts, told);
    }
}

TEST(CutRecovery, WhatCannotGoBackIsToldAtTheStartWithItsPlaceInTheWorkFolder) {
    World w;
    const std::string work = w.ops.WorkFolder();
    w.dir.Write("program/velcut/cut-damaged/a.tif", "damaged a");
    w.dir.Write("program/velcut/cut-damaged.origin", "folvio cut record 1\no");
    w.dir.Write("program/velcut/cut-unknown/b.tif", "unknown b");
    w.dir.Write("program/velcut/cut-pasted/c.tif", "pasted c");
    w.dir.Write("program/velcut/cut-pasted.pasted", "");
    w.dir.MakeFolder("program/velcut/cut-empty");
    CScopedPromptRecorder prompt;
    EXPECT_EQ(w.ops.RecoverCutFiles(), 0);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    EXPECT_EQ(prompt.Calls()[0].text, "切り取ったファイルを元のフォルダへ戻せないため、" + work +
                                          "/cut-damaged/a.tif に残しています。\n"
                                          "切り取ったファイルを元のフォルダへ戻せないため、" +
                                          work + "/cut-unknown/b.tif に残しています。");
    // Nothing of them was touched; only the empty folder a crash left before its record went.
    EXPECT_EQ(ReadFileBytes(work + "/cut-damaged/a.tif"), "damaged a");
    EXPECT_EQ(ReadFileBytes(work + "/cut-unknown/b.tif"), "unknown b");
    EXPECT_EQ(ReadFileBytes(work + "/cut-pasted/c.tif"), "pasted c");
    EXPECT_FALSE(PathExists(work + "/cut-empty"));

    // The end of the program does not say it again.
    prompt.Clear();
    EXPECT_EQ(w.ops.ReturnCutFiles(), 0);
    EXPECT_TRUE(prompt.Calls().empty());
}

TEST(CutClipboard, ACutIsOfferedAsACutAndACopyAsACopy) {
    World w;
    const std::string a = w.dir.Write("scans/a.tif", "pages a");
    CScopedPromptRecorder prompt;
    ASSERT_EQ(w.ops.CopyFiles({a}, w.clipboard), 0);
    EXPECT_FALSE(w.clipboard.cut);
    EXPECT_EQ(w.clipboard.files, Paths{a});
    ASSERT_EQ(w.ops.CutFiles({a}, w.clipboard), 0);
    EXPECT_TRUE(w.clipboard.cut);
    ASSERT_EQ(w.clipboard.files.size(), 1u);
    EXPECT_FALSE(CutFolderOf(w.ops.WorkFolder(), w.clipboard.files[0]).empty());
    EXPECT_TRUE(prompt.Calls().empty());
}

// Another program pasted the cut: it moved the copy out of the work folder. Nothing goes
// back for it, whenever the program looks, and nothing is said.
TEST(CutClipboard, ACopyTakenFromTheWorkFolderIsNeverReturned) {
    struct Case {
        const char* why;
        std::function<int(World&)> look;  // the number of files it returned
        Paths told;
    };
    const Case cases[] = {
        {"at the end", [](World& w) { return w.ops.ReturnCutFiles(); }, {}},
        {"at the next cut",
         [](World& w) {
             w.dir.Write("scans/b.tif", "pages b");
             EXPECT_EQ(w.ops.CutFiles({w.scans + "/b.tif"}, w.clipboard), 0);
             return 0;
         },
         {}},
        {"at the next start",
         [](World& w) {
             w.Crash();
             return CFileOperations(w.program).RecoverCutFiles();
         },
         {}},
        {"after a paste of it that failed",
         [](World& w) {
             EXPECT_EQ(w.ops.PasteFiles(w.clipboard, w.archive + "/gone"), kFileOpNoTarget);
             return 0;
         },
         {kMsgNoTarget}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        World w;
        w.dir.Write("scans/a.tif", "pages a");
        CScopedPromptRecorder prompt;
        ASSERT_EQ(w.ops.CutFiles({w.scans + "/a.tif"}, w.clipboard), 0);
        ASSERT_EQ(w.clipboard.files.size(), 1u);
        ASSERT_EQ(rename(w.clipboard.files[0].c_str(), (w.archive + "/a.tif").c_str()), 0);
        EXPECT_EQ(c.look(w), 0);
        EXPECT_FALSE(PathExists(w.scans + "/a.tif")) << "the file exists once, where it was pasted";
        EXPECT_EQ(ReadFileBytes(w.archive + "/a.tif"), "pages a");
        Paths texts;
        for (const auto& call : prompt.Calls()) texts.push_back(call.text);
        EXPECT_EQ(texts, c.told);
    }
}

}  // namespace
