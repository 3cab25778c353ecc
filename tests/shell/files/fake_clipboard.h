// The clipboard of the file-operation tests: holds the paths put on it (as a cut or a copy),
// or refuses them.
#pragma once

#include <string>
#include <vector>

#include "shell/files/file_clipboard.h"

namespace files_test {

class FakeClipboard : public IFileClipboard {
public:
    int PutFiles(const std::vector<std::string>& paths, bool asCut) override {
        if (refuse) return -1;
        files = paths;
        cut = asCut;
        return 0;
    }
    int GetFiles(std::vector<std::string>& paths, bool* asCut) override {
        paths = files;
        if (asCut != nullptr) *asCut = cut && !files.empty();
        return files.empty() ? 1 : 0;
    }
    bool HasFiles() override { return !files.empty(); }
    void Clear() override {
        files.clear();
        cut = false;
        ++clears;
    }

    std::vector<std::string> files;
    bool cut = false;  // offered as a cut
    bool refuse = false;
    int clears = 0;
};

}  // namespace files_test
