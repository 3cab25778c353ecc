// The folders of the cut tests: a program folder (whose work folder holds the cuts), the
// person's scans and an archive to paste into, the file operations, a clipboard and the clock
// of the operations' watch over cuts that left the clipboard.
#pragma once

#include "platform/paths.h"
#include "shell/files/file_operations.h"
#include "tests/shell/files/fake_clipboard.h"
#include "tests/support/temp_dir.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace files_test {

struct CutWorld {
    TempDir dir{"folvio-cut-"};
    std::string program = dir.MakeFolder("program");
    std::string scans = dir.MakeFolder("scans");
    std::string archive = dir.MakeFolder("archive");
    std::optional<CFileOperations> running;
    CFileOperations& ops = Start();
    FakeClipboard clipboard;
    CCutWatch::Clock::time_point now{};
    // Another program's step each time the end waits for it.
    std::function<void()> onPause;

    CutWorld() = default;
    CutWorld(const CutWorld&) = delete;
    CutWorld& operator=(const CutWorld&) = delete;

    // The program starts: its file operations, holding no cut yet.
    CFileOperations& Start() {
        CFileOperations& started = running.emplace(program);
        started.SetClock([this] { return now; });
        // The end's waits for another program pass on this clock, and let that program act.
        started.SetPause([this](std::chrono::milliseconds d) {
            now += d;
            if (onPause) onPause();
        });
        return started;
    }
    // The program ends without its end (a crash, kill -9): its cuts are no longer held, and
    // nothing went home. ops is then the next start's.
    void Crash() { Start(); }

    std::string Scan(const std::string& name) const { return scans + "/" + name; }
    // Cuts these files of the scans.
    int Cut(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const auto& n : names) paths.push_back(Scan(n));
        return ops.CutFiles(paths, clipboard);
    }
};

// A folder below dir whose path leaves room below kPathMax for "/a.tif" and no more: a paste
// of a longer name into it fails, whoever runs the test (root included).
inline std::string NarrowFolder(const TempDir& dir) {
    const std::size_t want = kPathMax - 1 - std::strlen("/a.tif");
    std::string path = dir.MakeFolder("narrow");
    while (path.size() < want) {
        const std::size_t step = std::min<std::size_t>(200, want - path.size() - 1);
        path += "/" + std::string(step, 'n');
        if (mkdir(path.c_str(), 0700) != 0) return {};
    }
    return path;
}

}  // namespace files_test
