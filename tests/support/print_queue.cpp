/*
 * Runs the tests' side of printing through CUPS: it creates extra queues, queries jobs, and finds,
 * measures and renders the PDFs that come out. Command-line tools (lpadmin, pdfinfo, pdftoppm) go
 * through RunCapture, while job attributes are asked for over IPP. To find a job's file, a test
 * calls PdfFilesNow before printing and hands the set to WaitForNewPdf afterwards. The two also
 * share a process-wide table of write times, which lets an overwritten file count as new. Rendered
 * pages arrive as raw pixels that DarkBoxOf can measure.
 */
#include "tests/support/print_queue.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/printers.h"
#include "platform/text.h"

// The environment handed to the programs RunCapture starts, so they see the test's own variables.
extern char** environ;

namespace fs = std::filesystem;

// PrnGetPrinter returns 0 on success. why may be null, and is left untouched when the queue is
// there.
bool TestQueueReady(std::string* why) {
    PrinterInfo info;
    if (PrnGetPrinter(kTestQueue, info) == 0) return true;
    if (why != nullptr) {
        *why = std::string("the CUPS queue ") + kTestQueue +
               " is not there (no cupsd running, or scripts/test.sh did not create the queue)";
    }
    return false;
}

TestQueueLock::TestQueueLock() {
    // O_CLOEXEC matters because an flock belongs to the open file: a program started by the test
    // would otherwise inherit the descriptor and could keep the lock held after the test closes
    // its own.
    m_fd = open("/tmp/folvio-test-print-queue.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        ADD_FAILURE() << "cannot open the print queue's lock file";
        return;
    }
    // flock blocks until the other holder is done. A signal can interrupt the wait (EINTR), which
    // only means asking again; other errors mark the test failed and end the loop.
    while (flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ADD_FAILURE() << "cannot take the print queue's lock";
            break;
        }
    }
}

TestQueueLock::~TestQueueLock() {
    if (m_fd >= 0) close(m_fd);
}

bool NewestJobAttribute(const std::string& name, std::string& value) {
    value.clear();
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     kTestQueue);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    // Finished jobs are wanted too: IPP lists only the unfinished ones by default, and a short job
    // may be done before this asks.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    const char* wanted[] = {"job-id", name.c_str()};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    // cupsDoRequest frees the request itself, so only the response is deleted below.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (response == nullptr) return false;
    // One group of attributes per job, parted by an attribute without a name.
    int newest = 0;
    int id = 0;
    bool found = false;
    std::string text;
    // Closes one job's group. The highest id wins whatever the order: with jobs 7 ("a"), 9
    // (attribute absent) and 8 ("b"), job 9 replaces 7's value with an empty one and 8 is ignored,
    // so the result is false. Groups without a job id keep id 0 and are passed over.
    const auto endOfJob = [&] {
        if (id > newest) {
            newest = id;
            found = !text.empty();
            value = text;
        }
        id = 0;
        text.clear();
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
        const char* n = ippGetName(a);
        if (n == nullptr) {
            endOfJob();
        } else if (name == n) {
            char buf[1024];
            ippAttributeString(a, buf, sizeof buf);
            text = buf;
        } else if (std::string_view(n) == "job-id") {
            id = ippGetInteger(a, 0);
        }
    }
    // The last job has no separator after it, so it is closed here.
    endOfJob();
    ippDelete(response);
    return found;
}

// Without -E, lpadmin leaves a new queue stopped and rejecting jobs, which is the state wanted
// here. A failure is kept in m_problem for the test to check, as the constructor does not throw
// for it.
ScopedSpareQueue::ScopedSpareQueue() {
    std::string out;
    // The test queue's driver, so that nothing but its state tells the two apart.
    if (!RunCapture(
            {"lpadmin", "-p", kSpareQueue, "-v", "cups-pdf:/", "-m", "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"},
            out, true)) {
        m_problem = std::string("lpadmin could not add the queue ") + kSpareQueue;
        return;
    }
    PrinterInfo info;
    if (PrnGetPrinter(kSpareQueue, info) != 0)
        m_problem = std::string("the spooler does not list ") + kSpareQueue;
}

// Runs even when the constructor reported a problem, so a queue that was added but not listed is
// removed as well. The result is ignored.
ScopedSpareQueue::~ScopedSpareQueue() {
    std::string out;
    RunCapture({"lpadmin", "-x", kSpareQueue}, out, true);
}

namespace {

// The test queue's driver as installed (lpadmin's "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd").
constexpr const char* kTestQueuePpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

}  // namespace

ScopedBorderQueue::ScopedBorderQueue(double left, double bottom, double right, double top) {
    std::ifstream in(kTestQueuePpd);
    if (!in) {
        m_problem = std::string("no driver file ") + kTestQueuePpd;
        return;
    }
    // The paper's size stays; only where the printer can print on it moves.
    const std::string a4Area = "*ImageableArea A4/A4:";
    std::ostringstream ppd;
    bool moved = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(a4Area, 0) == 0) {
            std::ostringstream area;
            // A PPD area is left, bottom, right, top, measured from the lower left corner, so the
            // right and top margins are taken off A4's 595 by 842 points. Margins of 18, 36, 18,
            // 36 give "18 36 577 806".
            area << a4Area << " \"" << left << ' ' << bottom << ' ' << 595 - right << ' ' << 842 - top << '"';
            line = area.str();
            moved = true;
        }
        ppd << line << '\n';
    }
    // Without the changed line the queue would keep the driver's own area and a border test would
    // measure nothing.
    if (!moved) {
        m_problem = std::string("no A4 printable area in ") + kTestQueuePpd;
        return;
    }
    char path[] = "/tmp/folvio-border-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        m_problem = "no temporary file for the driver";
        return;
    }
    // Set after mkstemp has filled in the name and before the write, so the destructor deletes the
    // file even when writing or lpadmin fails.
    m_ppd = path;
    const std::string text = ppd.str();
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    std::string out;
    if (!written ||
        !RunCapture({"lpadmin", "-p", kBorderQueue, "-v", "cups-pdf:/", "-E", "-P", m_ppd}, out, true)) {
        m_problem = std::string("lpadmin could not add the queue ") + kBorderQueue;
        return;
    }
    PrinterInfo info;
    if (PrnGetPrinter(kBorderQueue, info) != 0)
        m_problem = std::string("the spooler does not list ") + kBorderQueue;
}

ScopedBorderQueue::~ScopedBorderQueue() {
    std::string out;
    RunCapture({"lpadmin", "-x", kBorderQueue}, out, true);
    if (!m_ppd.empty()) std::remove(m_ppd.c_str());
}

// Unset, empty and "0" mean not required; other values, even "no", mean required.
bool TestQueueRequired() {
    const char* v = std::getenv("FOLVIO_REQUIRE_TEST_QUEUE");
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

std::string TestPdfFolder() {
    if (const char* dir = std::getenv("FOLVIO_TEST_PDF_DIR"); dir != nullptr && *dir != '\0') return dir;
    const passwd* pw = getpwuid(getuid());
    return std::string(pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "/root") + "/PDF";
}

// Starts argv[0], looked up on PATH without a shell, so arguments need no quoting. On failure out
// may still hold what the program printed before it ended.
bool RunCapture(const std::vector<std::string>& argv, std::string& out, bool quiet) {
    out.clear();
    if (argv.empty()) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before reading, or read would not see the end of
    // the output and would wait forever.
    close(fds[1]);
    if (rc == 0) {
        char buf[4096];
        // The pipe is drained before waitpid: a program with more output than the pipe holds would
        // block on writing and not exit.
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<std::size_t>(n));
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
        // The match is tied to the line's start and includes the colon, so "Page size" is not
        // taken for "Pages".
        if (text.compare(line, name.size() + 1, name + ":") == 0) {
            const std::size_t value = text.find_first_not_of(' ', line + name.size() + 1);
            // For an empty value the search stops at the line's end or runs past it, and both give
            // an empty string.
            return value < end ? text.substr(value, end - value) : std::string();
        }
        line = end + 1;
    }
    return {};
}

}  // namespace

bool ReadPdfFacts(const std::string& path, PdfFacts& out) {
    std::string text;
    // A PDF still being written is looked at again: poppler's complaints about it say nothing.
    if (!RunCapture({"pdfinfo", path}, text, true)) return false;
    out.pages = ParseIntPrefix(PdfInfoField(text, "Pages"));
    // "595.276 x 841.89 pts (A4)"
    const std::string size = PdfInfoField(text, "Page size");
    const std::size_t x = size.find(" x ");
    if (out.pages < 1 || x == std::string::npos) return false;
    out.widthPt = ParseDoublePrefix(size.substr(0, x));
    out.heightPt = ParseDoublePrefix(size.substr(x + 3));
    // A page turned by its /Rotate entry shows turned.
    const int rot = ParseIntPrefix(PdfInfoField(text, "Page rot"));
    // 90 and 270 leave a remainder and swap the sides, so 595.276 x 841.89 becomes 841.89 x
    // 595.276; 0 and 180 do not.
    if (rot % 180 != 0) std::swap(out.widthPt, out.heightPt);
    return true;
}

namespace {

// When each PDF was last written as PdfFilesNow saw it. cups-pdf names a job's file after its
// title and its job number, and each scheduler the tests start counts jobs from 1 again, so a
// new job can land on the name of a file an earlier run left: it is new when it was written
// since it was seen.
std::map<std::string, fs::file_time_type>& SeenPdfTimes() {
    static std::map<std::string, fs::file_time_type> seen;
    return seen;
}

std::map<std::string, fs::file_time_type> PdfTimesNow() {
    std::map<std::string, fs::file_time_type> out;
    std::error_code ec;
    // With the error code overload a missing folder yields no entries instead of an exception, so
    // it counts as holding no PDFs.
    for (const fs::directory_entry& e : fs::directory_iterator(TestPdfFolder(), ec)) {
        if (e.path().extension() != ".pdf") continue;
        std::error_code timeEc;
        out[e.path().string()] = e.last_write_time(timeEc);
    }
    return out;
}

bool WrittenSince(const std::set<std::string>& before, const std::string& path, fs::file_time_type time) {
    if (before.count(path) == 0) return true;
    const auto seen = SeenPdfTimes().find(path);
    // A changed time is enough, earlier or later. A path in before that PdfFilesNow did not record
    // is not new.
    return seen != SeenPdfTimes().end() && time != seen->second;
}

}  // namespace

// Call it before printing: each call resets the remembered times, so a later one would hide a file
// rewritten in between.
std::set<std::string> PdfFilesNow() {
    std::set<std::string> out;
    for (const auto& [path, time] : PdfTimesNow()) {
        out.insert(path);
        SeenPdfTimes()[path] = time;
    }
    return out;
}

std::string WaitForNewPdf(const std::set<std::string>& before, int timeoutMs) {
    return WaitForNewPdfOfPages(before, 0, timeoutMs);
}

// pages 0 accepts any page count. Files are tried in path order, so of several new ones the first
// by name is returned, not the oldest.
std::string WaitForNewPdfOfPages(const std::set<std::string>& before, int pages, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& [path, time] : PdfTimesNow()) {
            PdfFacts facts;
            if (WrittenSince(before, path, time) && ReadPdfFacts(path, facts) &&
                (pages == 0 || facts.pages == pages))
                return path;
        }
        // The spooler and ghostscript work in other processes: there is nothing to pump.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

namespace {

// A page of the PDF as pdftoppm writes it (P5 grey or P6 colour): its size and its bytes.
bool RenderPnm(const std::string& path, int page, int dpi, bool grey, int* width, int* height,
               std::vector<std::uint8_t>* pixels) {
    const std::string p = FormatInt(page);
    std::string pnm;
    std::vector<std::string> argv = {"pdftoppm", "-r", FormatInt(dpi), "-f", p, "-l", p, path};
    if (grey) argv.insert(argv.begin() + 1, "-gray");
    // pdftoppm writes the page to standard output when no file name is given.
    if (!RunCapture(argv, pnm)) return false;
    // "P5\n<width> <height>\n255\n" (or P6) then the bytes.
    if (pnm.rfind(grey ? "P5" : "P6", 0) != 0) return false;
    // For "P5\n827 1169\n255\n" the loop reads 827, 1169 and 255 and stops at index 15; the step
    // past the newline puts the pixels at 16. Exactly one byte is skipped, since a pixel's value
    // may look like a blank.
    std::size_t at = 2;
    int fields[3] = {};
    for (int& f : fields) {
        while (at < pnm.size() && std::isspace(static_cast<unsigned char>(pnm[at]))) ++at;
        const std::size_t start = at;
        while (at < pnm.size() && std::isdigit(static_cast<unsigned char>(pnm[at]))) ++at;
        f = ParseIntPrefix(std::string_view(pnm).substr(start, at - start));
    }
    ++at;  // the one blank after the maximum value
    const std::size_t bytes =
        static_cast<std::size_t>(fields[0]) * static_cast<std::size_t>(fields[1]) * (grey ? 1U : 3U);
    // Checked before copying, so truncated output fails here; 827 x 1169 needs 966763 bytes in
    // grey and three times that in colour.
    if (fields[0] < 1 || fields[1] < 1 || fields[2] != 255 || pnm.size() < at + bytes) return false;
    *width = fields[0];
    *height = fields[1];
    pixels->assign(pnm.begin() + static_cast<std::ptrdiff_t>(at),
                   pnm.begin() + static_cast<std::ptrdiff_t>(at + bytes));
    return true;
}

}  // namespace

bool RenderPdfPage(const std::string& path, int page, int dpi, PdfGrey& out) {
    out = PdfGrey{};
    return RenderPnm(path, page, dpi, true, &out.width, &out.height, &out.pixels);
}

// The box starts inverted, so the first dark pixel sets all sides. Right and bottom use the
// pixel's far edge: one dark pixel at x 10 of 100 gives 0.10 to 0.11.
DarkBox DarkBoxOf(const PdfGrey& sheet, int border) {
    DarkBox b;
    for (int y = border; y < sheet.height - border; ++y) {
        for (int x = border; x < sheet.width - border; ++x) {
            if (sheet.At(x, y) >= 128) continue;
            b.left = std::min(b.left, double(x) / sheet.width);
            b.right = std::max(b.right, double(x + 1) / sheet.width);
            b.top = std::min(b.top, double(y) / sheet.height);
            b.bottom = std::max(b.bottom, double(y + 1) / sheet.height);
        }
    }
    return b;
}

bool RenderPdfPageRgb(const std::string& path, int page, int dpi, PdfRgb& out) {
    out = PdfRgb{};
    return RenderPnm(path, page, dpi, false, &out.width, &out.height, &out.pixels);
}

bool PdfRendererInstalled() {
    return ProgramOnPath("pdftoppm");
}

bool ProgramOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        // An empty entry is the working folder, as the shell searches it.
        const std::string file = std::string(dir.empty() ? "." : dir) + "/" + name;
        std::error_code ec;
        // The regular file test is needed because access with X_OK also succeeds on folders that
        // may be entered.
        if (fs::is_regular_file(file, ec) && access(file.c_str(), X_OK) == 0) return true;
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return false;
}
