// The clipboard of the file-operation tests: holds the paths put on it, or refuses them.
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
    int GetFiles(std::vector<std::string>& paths) override {
        paths = files;
        return files.empty() ? 1 : 0;
    }
    bool HasFiles() override { return !files.empty(); }
    void Clear() override {
        files.clear();
        cut = false;
    }

    std::vector<std::string> files;
    bool cut = false;  // offered as a cut
    bool refuse = false;
};

}  // namespace files_test
