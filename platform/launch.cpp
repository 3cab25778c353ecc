#include "platform/launch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace {

// A child that nobody waits for would stay a zombie until the program ends.
void ReapLater(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

int LaunchProgram(const std::vector<std::string>& argv, bool wait, int* exitStatus) {
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    if (!wait) {
        ReapLater(pid);
        return 0;
    }
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (r != pid || !WIFEXITED(status)) return -2;
    if (exitStatus != nullptr) *exitStatus = WEXITSTATUS(status);
    return 0;
}

int LaunchOpenDocument(const std::string& path, bool wait) {
    if (path.empty()) return -1;
    // A file named "--help" would be read as an option: a relative path that starts with
    // '-' is passed as "./-..." so that it can only ever be a file.
    const std::string arg = path[0] == '-' ? "./" + path : path;
    int status = 0;
    const int r = LaunchProgram({"xdg-open", arg}, wait, &status);
    if (r != 0) return r;
    return wait && status != 0 ? -1 : 0;
}

std::vector<std::string> SplitParameters(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    bool inQuotes = false, have = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            if (inQuotes && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
            have = true;
        } else if (!inQuotes && (c == ' ' || c == '\t')) {
            if (have) out.push_back(std::move(current));
            current.clear();
            have = false;
        } else {
            current += c;
            have = true;
        }
    }
    if (have) out.push_back(std::move(current));
    return out;
}
