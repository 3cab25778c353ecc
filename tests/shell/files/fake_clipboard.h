// The clipboard of the file-operation tests: holds the paths put on it (as a cut or a copy),
// or refuses them. afterRead plays another program that takes the clipboard once a read is done.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/files/file_clipboard.h"

namespace files_test {

class FakeClipboard : public IFileClipboard {
public:
    int PutFiles(const std::vector<std::string>& paths, bool asCut) override {
        if (refuse) return -1;
        files = paths;
        cut = asCut;
        saysCopy = !asCut;
        return 0;
    }
    int GetFiles(std::vector<std::string>& paths, FileMark* mark) override {
        paths = files;
        if (mark != nullptr) {
            *mark = files.empty() ? FileMark::kNone
                    : cut         ? FileMark::kCut
                    : saysCopy    ? FileMark::kCopy
                                  : FileMark::kNone;
        }
        if (afterRead) std::exchange(afterRead, nullptr)(*this);
        return paths.empty() ? 1 : 0;
    }
    bool HasFiles() override { return !files.empty(); }
    void Clear() override {
        files.clear();
        cut = false;
        saysCopy = false;
        ++clears;
    }

    std::vector<std::string> files;
    bool cut = false;       // offered as a cut
    bool saysCopy = false;  // offered as a copy in so many words (else nothing is said)
    bool refuse = false;
    int clears = 0;
    std::function<void(FakeClipboard&)> afterRead;
};

}  // namespace files_test
