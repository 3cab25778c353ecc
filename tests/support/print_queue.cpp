#include "tests/support/print_queue.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/printers.h"
#include "platform/text.h"

extern char** environ;

namespace fs = std::filesystem;

bool TestQueueReady(std::string* why) {
    PrinterInfo info;
    if (PrnGetPrinter(kTestQueue, info) == 0) return true;
    if (why != nullptr) {
        *why = std::string("the CUPS queue ") + kTestQueue +
               " is not there (no cupsd running, or scripts/test.sh did not create the queue)";
    }
    return false;
}

bool TestQueueRequired() {
    const char* v = std::getenv("FOLVIO_REQUIRE_TEST_QUEUE");
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

std::string TestPdfFolder() {
    if (const char* dir = std::getenv("FOLVIO_TEST_PDF_DIR"); dir != nullptr && *dir != '\0') return dir;
    const passwd* pw = getpwuid(getuid());
    return std::string(pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "/root") + "/PDF";
}

std::string UniqueJobTitle(const std::string& stem) {
    static int counter = 0;
    // Letters and digits only: cups-pdf replaces anything else in the file name.
    return "folvio" + stem + FormatInt(getpid()) + "n" + FormatInt(++counter);
}

bool RunCapture(const std::vector<std::string>& argv, std::string& out) {
    out.clear();
    if (argv.empty()) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc == 0) {
        char buf[4096];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

// The value after "Name:" on its line of pdfinfo's output; empty when there is none.
std::string PdfInfoField(const std::string& text, const std::string& name) {
    std::size_t line = 0;
    while (line < text.size()) {
        std::size_t end = text.find('\n', line);
        if (end == std::string::npos) end = text.size();
        if (text.compare(line, name.size() + 1, name + ":") == 0) {
            const std::size_t value = text.find_first_not_of(' ', line + name.size() + 1);
            return value < end ? text.substr(value, end - value) : std::string();
        }
        line = end + 1;
    }
    return {};
}

}  // namespace

bool ReadPdfFacts(const std::string& path, PdfFacts& out) {
    std::string text;
    if (!RunCapture({"pdfinfo", path}, text)) return false;
    out.pages = ParseIntPrefix(PdfInfoField(text, "Pages"));
    // "595.276 x 841.89 pts (A4)"
    const std::string size = PdfInfoField(text, "Page size");
    const std::size_t x = size.find(" x ");
    if (out.pages < 1 || x == std::string::npos) return false;
    out.widthPt = ParseDoublePrefix(size.substr(0, x));
    out.heightPt = ParseDoublePrefix(size.substr(x + 3));
    // A page turned by its /Rotate entry shows turned.
    const int rot = ParseIntPrefix(PdfInfoField(text, "Page rot"));
    if (rot % 180 != 0) std::swap(out.widthPt, out.heightPt);
    return true;
}

std::string WaitForPdf(const std::string& title, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const fs::path folder = TestPdfFolder();
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
            const std::string name = e.path().filename().string();
            PdfFacts facts;
            if (name.rfind(title, 0) == 0 && e.path().extension() == ".pdf" && ReadPdfFacts(e.path().string(), facts))
                return e.path().string();
        }
        // The spooler and ghostscript work in other processes: there is nothing to pump.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}
