// The CUPS test queue that scripts/test.sh sets up ("TestPDF" on cups-pdf) and the PDF
// files it writes. A test that prints starts with FOLVIO_REQUIRE_TEST_QUEUE(): without
// the queue the test is skipped with the reason, except where FOLVIO_REQUIRE_TEST_QUEUE
// is set in the environment (the CI script), where a missing queue fails it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline constexpr const char* kTestQueue = "TestPDF";

// True when the spooler answers and has the test queue; *why says what is missing.
bool TestQueueReady(std::string* why);
bool TestQueueRequired();

#define FOLVIO_REQUIRE_TEST_QUEUE()                      \
    do {                                                 \
        std::string why_;                                \
        if (!TestQueueReady(&why_)) {                    \
            if (TestQueueRequired()) FAIL() << why_;     \
            GTEST_SKIP() << why_;                        \
        }                                                \
    } while (0)

// Where cups-pdf writes this user's jobs: FOLVIO_TEST_PDF_DIR when set, else "PDF" in
// the account's home as the password database gives it (cups-pdf looks it up there, so
// a test's own $HOME does not move it).
std::string TestPdfFolder();
// A job title no other job shares (cups-pdf names its file after the title).
std::string UniqueJobTitle(const std::string& stem);
// Waits up to timeoutMs for the PDF of the job with that title to be complete (pdfinfo
// reads it); returns its path, empty when none came.
std::string WaitForPdf(const std::string& title, int timeoutMs = 60000);

// The output of a program run with an argument vector (standard output only); false when
// it could not start or did not exit with 0.
bool RunCapture(const std::vector<std::string>& argv, std::string& out);

// What pdfinfo says of a PDF: its page count and the size of its first page in points.
struct PdfFacts {
    int pages = 0;
    double widthPt = 0;
    double heightPt = 0;
};
bool ReadPdfFacts(const std::string& path, PdfFacts& out);
