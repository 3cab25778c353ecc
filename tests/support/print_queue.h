// The CUPS test queue that scripts/test.sh sets up ("TestPDF" on cups-pdf) and the PDF
// files it writes. A test that prints starts with FOLVIO_REQUIRE_TEST_QUEUE(): without
// the queue the test is skipped with the reason, except where FOLVIO_REQUIRE_TEST_QUEUE
// is set in the environment (the CI script), where a missing queue fails it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

inline constexpr const char* kTestQueue = "TestPDF";

// True when the spooler answers and has the test queue; *why says what is missing.
bool TestQueueReady(std::string* why);
bool TestQueueRequired();

// Tests in other processes print to the same queue and find their job as the new PDF in
// one folder: a test that prints holds this lock (a file lock, so test programs running
// side by side, also from other checkouts, take turns) from its start to its end.
class TestQueueLock {
public:
    TestQueueLock();
    ~TestQueueLock();
    TestQueueLock(const TestQueueLock&) = delete;
    TestQueueLock& operator=(const TestQueueLock&) = delete;

private:
    int m_fd = -1;
};

#define FOLVIO_REQUIRE_TEST_QUEUE()                  \
    const TestQueueLock folvio_test_queue_lock_;     \
    do {                                             \
        std::string why_;                            \
        if (!TestQueueReady(&why_)) {                \
            if (TestQueueRequired()) FAIL() << why_; \
            GTEST_SKIP() << why_;                    \
        }                                            \
    } while (0)

// A second queue on the tests' scheduler while the object lives, added as a person adds a
// network printer without making it the default: it is not marked default, and it is
// disabled and refuses jobs, so that a job sent to it by mistake fails instead of turning up
// as a PDF. Its name sorts after kTestQueue, which stays the first queue. Take the queue's
// lock (FOLVIO_REQUIRE_TEST_QUEUE) first: tests in other processes see it too.
inline constexpr const char* kSpareQueue = "TestPDFSpare";
class ScopedSpareQueue {
public:
    ScopedSpareQueue();
    ~ScopedSpareQueue();
    ScopedSpareQueue(const ScopedSpareQueue&) = delete;
    ScopedSpareQueue& operator=(const ScopedSpareQueue&) = delete;
    // Empty when the queue is there, else why not (lpadmin missing or refused).
    const std::string& Problem() const { return m_problem; }

private:
    std::string m_problem;
};

// A queue on the tests' scheduler while the object lives for a printer that cannot print to
// the edge of A4 paper: the test queue's driver with its A4 printable area (ImageableArea)
// moved in from each edge of the paper by the given points. cups-pdf still writes the whole
// sheet, so a job's PDF shows where its drawing landed. It is enabled and takes jobs, which
// come out where the test queue's do; it is not the default. Take the queue's lock
// (FOLVIO_REQUIRE_TEST_QUEUE) first.
inline constexpr const char* kBorderQueue = "TestPDFBorder";
class ScopedBorderQueue {
public:
    ScopedBorderQueue(double left, double bottom, double right, double top);
    ~ScopedBorderQueue();
    ScopedBorderQueue(const ScopedBorderQueue&) = delete;
    ScopedBorderQueue& operator=(const ScopedBorderQueue&) = delete;
    // Empty when the queue is there, else why not.
    const std::string& Problem() const { return m_problem; }

private:
    std::string m_problem;
    std::string m_ppd;
};

// Where cups-pdf writes this user's jobs: FOLVIO_TEST_PDF_DIR when set, else "PDF" in
// the account's home as the password database gives it (cups-pdf looks it up there, so
// a test's own $HOME does not move it).
std::string TestPdfFolder();
// The PDF files in the output folder now (their write times are remembered); then the path
// of the first complete PDF (pdfinfo reads it) that was not there before or was written
// since it was seen, waited for up to timeoutMs.
// Empty when none came. cups-pdf names a file after the job's title and number, and a
// scheduler started afresh numbers its jobs from 1 again: a job's file may take the name
// of an old one.
// (GTK names its jobs after the program, so a job's file is found as the new one; the
// print tests take turns through TestQueueLock.)
std::set<std::string> PdfFilesNow();
std::string WaitForNewPdf(const std::set<std::string>& before, int timeoutMs = 60000);
// The same for a PDF of that many pages: tests elsewhere on the machine may print to the
// same queue meanwhile, and their files are passed over.
std::string WaitForNewPdfOfPages(const std::set<std::string>& before, int pages, int timeoutMs = 60000);

// The text of one attribute of the newest job the test queue has had, as a client asks the
// spooler for it (the job options it was sent with are among them); false when there is no
// job or the newest has no such attribute.
bool NewestJobAttribute(const std::string& name, std::string& value);

// The output of a program run with an argument vector (standard output only); false when
// it could not start or did not exit with 0. quiet: its error output goes nowhere.
bool RunCapture(const std::vector<std::string>& argv, std::string& out, bool quiet = false);

// What pdfinfo says of a PDF: its page count and the size of its first page in points.
struct PdfFacts {
    int pages = 0;
    double widthPt = 0;
    double heightPt = 0;
};
bool ReadPdfFacts(const std::string& path, PdfFacts& out);

// A page of a PDF rendered in grey (pdftoppm), one byte a pixel, rows top down.
struct PdfGrey {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
bool RenderPdfPage(const std::string& path, int page, int dpi, PdfGrey& out);

// The box around a sheet's dark pixels (grey below 128), as fractions of its width and
// height; a border of that many pixels is passed over. No dark pixel: left 1, right 0.
struct DarkBox {
    double left = 1, top = 1, right = 0, bottom = 0;
};
DarkBox DarkBoxOf(const PdfGrey& sheet, int border = 0);

// The same in colour: three bytes a pixel (R G B).
struct PdfRgb {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    // Channel c (0 red, 1 green, 2 blue) of pixel (x, y).
    int At(int x, int y, int c) const {
        return pixels[(static_cast<std::size_t>(y) * width + x) * 3 + static_cast<std::size_t>(c)];
    }
};
bool RenderPdfPageRgb(const std::string& path, int page, int dpi, PdfRgb& out);

// Whether a program of this name is on PATH as an executable file.
bool ProgramOnPath(const char* name);
// Whether pdftoppm is.
bool PdfRendererInstalled();

// After a render: skips the test where pdftoppm is missing, and fails it where pdftoppm is
// there but could not render the PDF (a broken PDF must not pass as a missing tool).
#define FOLVIO_REQUIRE_RENDERED(rendered)                                              \
    do {                                                                               \
        if (!PdfRendererInstalled()) GTEST_SKIP() << "pdftoppm is not installed";      \
        ASSERT_TRUE(rendered) << "pdftoppm is installed but could not render the PDF"; \
    } while (0)
