/*
 * Tests the printer queries with no spooler, with one that never answers, and with a real CUPS
 * test queue; the paper names, the choice of a default and the border lookup are tested on plain
 * values. The server, the timeout and the variables PRINTER and LPDEST are shared settings, so
 * scoped objects change them for the length of a block. Tests that need the real queue begin with
 * FOLVIO_REQUIRE_TEST_QUEUE. Expected papers and driver details are those of the cups-pdf driver.
 */
#include "platform/printers.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "tests/support/print_queue.h"
#include "tests/support/temp_dir.h"

namespace {

// Points libcups at another server for one test and back at the usual one afterwards.
class ScopedCupsServer {
public:
    // libcups keeps its own copy of the name, so a temporary string such as the one from
    // SilentServer::Address may be passed.
    explicit ScopedCupsServer(const std::string& server) { cupsSetServer(server.c_str()); }
    ~ScopedCupsServer() { cupsSetServer(nullptr); }
    ScopedCupsServer(const ScopedCupsServer&) = delete;
    ScopedCupsServer& operator=(const ScopedCupsServer&) = delete;
};

// Sets the query timeout for one scope. The old value is read in the initialiser, before the body
// sets the new one. Copying is off because a copy would put the old value back early, when the
// first of the two ends.
class ScopedTimeout {
public:
    explicit ScopedTimeout(int ms) : m_old(PrnTimeoutMs()) { PrnSetTimeoutMs(ms); }
    ~ScopedTimeout() { PrnSetTimeoutMs(m_old); }
    ScopedTimeout(const ScopedTimeout&) = delete;
    ScopedTimeout& operator=(const ScopedTimeout&) = delete;

private:
    int m_old;
};

// A spooler that accepts connections and never answers: a hung cupsd.
class SilentServer {
public:
    // Listening without ever calling accept is enough: the kernel completes connections into the
    // backlog, so a client connects and sends its request but no reply comes.
    SilentServer() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the kernel for any free port, so
        // runs side by side do not collide.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The order matters: the port is known only after bind, and getsockname then writes it
        // back into addr. The first step that fails ends the chain and records a test failure, and
        // m_port stays 0.
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(m_fd, 16) != 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ADD_FAILURE() << "no loopback socket";
            return;
        }
        m_port = ntohs(addr.sin_port);
    }
    // Also closes a socket that was opened but failed to bind or listen, since m_fd is set before
    // those steps.
    ~SilentServer() {
        if (m_fd >= 0) close(m_fd);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    // Useful only when the constructor succeeded; otherwise the port in it is 0.
    std::string Address() const { return "127.0.0.1:" + FormatInt(m_port); }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Every query over a spooler that is not there, or does not answer, gives its code.
void ExpectNoPrinterAnswers() {
    // The outputs start with stale contents so that the checks can tell a cleared result from one
    // left alone. On failure PrnEnumPrinters empties its list, while PrnEnumNames keeps the
    // caller's.
    std::vector<PrinterInfo> printers(1);
    EXPECT_EQ(PrnEnumPrinters(printers), -1);
    EXPECT_TRUE(printers.empty());

    std::vector<std::string> names{"kept"};
    EXPECT_EQ(PrnEnumNames(names), -1);
    EXPECT_EQ(names, std::vector<std::string>{"kept"}) << "a failed enumeration leaves the list as it was";

    std::string name = "stale";
    // The default name has its own failure code, -9, where the other queries give -1. The name is
    // emptied, so a caller that ignores the code does not go on with an old queue.
    EXPECT_EQ(PrnGetDefaultName(name), -9);
    EXPECT_EQ(name, "");

    PrinterInfo info;
    info.name = "stale";
    EXPECT_EQ(PrnGetPrinter(kTestQueue, info), -1);
    EXPECT_EQ(info.name, "");

    PrnDevMode mode;
    mode.copies = 7;
    EXPECT_EQ(PrnGetDevMode(kTestQueue, mode), -1);
    PrnDevMode wanted;
    // The merge has real work to do, 3 copies asked, so the 5 that remains in merged shows that
    // nothing was written before the failure.
    wanted.fields = kDmCopies;
    wanted.copies = 3;
    PrnDevMode merged;
    merged.copies = 5;
    EXPECT_EQ(PrnMergeDevMode(kTestQueue, wanted, merged), -1);
    EXPECT_EQ(merged.copies, 5) << "a failed merge leaves the caller's record alone";

    std::vector<PrnPaper> papers(1);
    EXPECT_EQ(PrnListPapers(kTestQueue, papers), -1);
    EXPECT_TRUE(papers.empty());

    std::vector<PrnMediaBorder> borders(1);
    EXPECT_EQ(PrnListMediaBorders(kTestQueue, borders), -1);
    EXPECT_TRUE(borders.empty());
}

TEST(PrinterQueries, WithoutASpoolerEveryQueryGivesItsCode) {
    // libcups takes a server name that begins with a slash as the path of a local socket. Nothing
    // listens at this one, so connecting fails at once instead of waiting.
    ScopedCupsServer server("/nonexistent/folvio-cups.sock");
    ExpectNoPrinterAnswers();
}

TEST(PrinterQueries, ASpoolerThatNeverAnswersCannotHangAQuery) {
    // Declared before the server override, so it is destroyed after it: libcups is pointed away
    // before the socket closes.
    SilentServer silent;
    ScopedCupsServer server(silent.Address());
    // Each query waits once: libcups's own wait for an HTTP "continue" (a second), then
    // this timeout; a query that waited on every request would take several times that.
    ScopedTimeout timeout(200);
    std::vector<PrinterInfo> printers;
    EXPECT_EQ(PrnEnumPrinters(printers), -1);
    std::string name = "stale";
    EXPECT_EQ(PrnGetDefaultName(name), -9);
    EXPECT_EQ(name, "");
    PrnDevMode mode;
    EXPECT_EQ(PrnGetDevMode(kTestQueue, mode), -1);
}

TEST(PrinterQueries, PaperNamesGiveTheirSizes) {
    struct Case {
        const char* name;
        bool known;
        const char* pwg;
        const char* shortName;
        int widthTenthMm;
        int lengthTenthMm;
        const char* why;
    };
    const Case cases[] = {
        {"iso_a4_210x297mm", true, "iso_a4_210x297mm", "A4", 2100, 2970, "PWG name of A4"},
        {"A4", true, "iso_a4_210x297mm", "A4", 2100, 2970, "PPD name of A4"},
        {"iso-a4", true, "iso_a4_210x297mm", "A4", 2100, 2970, "IPP legacy name of A4"},
        {"na_letter_8.5x11in", true, "na_letter_8.5x11in", "Letter", 2159, 2794, "8.5 x 11 inches"},
        {"B5", true, "jis_b5_182x257mm", "B5", 1820, 2570, "B5 in Japan is JIS B5"},
        {"custom_100x150mm_100x150mm", true, "custom_100x150mm_100x150mm", "100x150mm", 1000, 1500,
         "a custom size keeps its name"},
        {"", false, "", "", 0, 0, "no name"},
        {"A4 paper", false, "", "", 0, 0, "not a media name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrnPaper paper;
        ASSERT_EQ(PrnPaperFromName(c.name, paper), c.known);
        // An unknown name promises no contents for paper, so only the return value is checked in
        // those rows.
        if (!c.known) continue;
        EXPECT_EQ(paper.name, c.pwg);
        EXPECT_EQ(paper.displayName, c.shortName);
        EXPECT_EQ(paper.widthTenthMm, c.widthTenthMm);
        EXPECT_EQ(paper.lengthTenthMm, c.lengthTenthMm);
    }
}

TEST(PrinterQueries, EnumerationFindsTheTestQueueWithItsPort) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    std::vector<PrinterInfo> printers;
    ASSERT_EQ(PrnEnumPrinters(printers), 0);
    const auto it = std::find_if(printers.begin(), printers.end(),
                                 [](const PrinterInfo& p) { return p.name == kTestQueue; });
    ASSERT_NE(it, printers.end());
    // The port is the queue's CUPS device URI.
    EXPECT_EQ(it->port, "cups-pdf:/");
    EXPECT_NE(it->driver.find("CUPS-PDF"), std::string::npos) << it->driver;
    EXPECT_TRUE(it->accepting);

    std::vector<std::string> names;
    ASSERT_EQ(PrnEnumNames(names), 0);
    // Both enumerations must see the same queues. This assumes that no queue is added or removed
    // between the two calls.
    EXPECT_EQ(names.size(), printers.size());
    EXPECT_NE(std::find(names.begin(), names.end(), kTestQueue), names.end());

    PrinterInfo info;
    ASSERT_EQ(PrnGetPrinter(kTestQueue, info), 0);
    EXPECT_EQ(info.port, "cups-pdf:/");
    // With a working spooler, an unknown queue gives the same -1 as a spooler that is not there.
    EXPECT_EQ(PrnGetPrinter("FolvioNoSuchQueue", info), -1);
}

TEST(PrinterQueries, TheDefaultIsTheQueueTheUserNames) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // LPDEST outranks PRINTER, so a value from the account running the tests would hide the
    // PRINTER set below.
    ScopedEnv lpdest("LPDEST", nullptr);
    {
        ScopedEnv printer("PRINTER", kTestQueue);
        std::string name;
        EXPECT_EQ(PrnGetDefaultName(name), 0);
        EXPECT_EQ(name, kTestQueue);
        std::vector<PrinterInfo> printers;
        ASSERT_EQ(PrnEnumPrinters(printers), 0);
        // The enumeration must mark the same choice, and on one queue only.
        EXPECT_EQ(
            std::count_if(printers.begin(), printers.end(), [](const PrinterInfo& p) { return p.isDefault; }),
            1);
    }
    {
        // LPDEST comes before PRINTER, as for lp.
        ScopedEnv printer("PRINTER", "FolvioNoSuchQueue");
        ScopedEnv dest("LPDEST", kTestQueue);
        std::string name;
        EXPECT_EQ(PrnGetDefaultName(name), 0);
        EXPECT_EQ(name, kTestQueue);
    }
    {
        // A default that names a queue that is not there marks none: printing starts on
        // the first queue, as the system's print dialog does.
        ScopedEnv printer("PRINTER", "FolvioNoSuchQueue");
        std::string name = "stale";
        const int rc = PrnGetDefaultName(name);
        // The missing queue's name must not come back. The call still succeeds, because at least
        // the test queue is there to fall back on.
        EXPECT_NE(name, "FolvioNoSuchQueue");
        EXPECT_EQ(rc, 0);
        // The CI machine sets no server default.
        if (TestQueueRequired()) {
            // Only checked where the test queue is required: on another machine a default set on
            // the server could rightly be the answer in place of the first queue.
            std::vector<std::string> names;
            ASSERT_EQ(PrnEnumNames(names), 0);
            EXPECT_EQ(name, names.front());
        }
    }
}

TEST(PrinterQueries, TheDefaultIsTheMarkedQueueElseTheFirst) {
    struct Case {
        std::vector<std::pair<const char*, bool>> queues;  // name, marked default
        // An index into queues, or -1 when the list is empty.
        int chosen;
        const char* why;
    };
    const Case cases[] = {
        {{}, -1, "no queue: no printer"},
        {{{"Office", false}}, 0, "one queue not marked: a network printer added as it came"},
        {{{"Office", true}}, 0, "one queue marked"},
        {{{"Aaa", false}, {"Office", true}, {"Zzz", false}}, 1, "the marked queue, wherever it is"},
        {{{"Aaa", false}, {"Office", false}}, 0, "none marked: the first in the spooler's order"},
        {{{"Aaa", false}, {"Bbb", true}, {"Ccc", true}}, 1, "the first of two marked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<PrinterInfo> printers;
        // Order is kept when the records are built, since the result is an index and ties go to
        // the earlier entry: with Bbb and Ccc both marked, the answer is 1.
        for (const auto& [name, marked] : c.queues) {
            PrinterInfo p;
            p.name = name;
            p.isDefault = marked;
            printers.push_back(p);
        }
        EXPECT_EQ(PrnChooseDefault(printers), c.chosen);
    }
}

TEST(PrinterQueries, WithoutADefaultPrintingStartsOnTheFirstQueue) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    ScopedEnv lpdest("LPDEST", nullptr);
    ScopedEnv printer("PRINTER", nullptr);
    const ScopedSpareQueue spare;
    // A spare queue that cannot be made is a failure where the test queue is required, and only a
    // skip elsewhere.
    if (!spare.Problem().empty()) {
        if (TestQueueRequired()) FAIL() << spare.Problem();
        GTEST_SKIP() << spare.Problem();
    }
    std::vector<PrinterInfo> printers;
    ASSERT_EQ(PrnEnumPrinters(printers), 0);
    // With a single queue, "the first" could not be told from "the only one".
    ASSERT_GE(printers.size(), 2u);
    // A marked queue is chosen ahead of the first one, so the fallback can be seen only when none
    // is marked.
    if (std::any_of(printers.begin(), printers.end(), [](const PrinterInfo& p) { return p.isDefault; })) {
        if (TestQueueRequired()) FAIL() << "the tests' scheduler names a default printer";
        GTEST_SKIP() << "this account names a default printer";
    }
    const auto spareInfo = std::find_if(printers.begin(), printers.end(),
                                        [](const PrinterInfo& p) { return p.name == kSpareQueue; });
    ASSERT_NE(spareInfo, printers.end());
    EXPECT_FALSE(spareInfo->accepting) << "a queue added without -E refuses jobs";

    std::string name;
    EXPECT_EQ(PrnGetDefaultName(name), 0);
    // The spare refuses jobs, but the choice goes by position alone: the name must be that of the
    // first entry in the same enumeration.
    EXPECT_EQ(name, printers.front().name);
    EXPECT_EQ(name, kTestQueue) << "it sorts before its spare";
    {
        // A queue the user names is the default even when it is not the first.
        ScopedEnv dest("LPDEST", kSpareQueue);
        EXPECT_EQ(PrnGetDefaultName(name), 0);
        EXPECT_EQ(name, kSpareQueue);
    }
}

TEST(PrinterQueries, TheDeviceModeOfTheTestQueue) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    PrnDevMode mode;
    ASSERT_EQ(PrnGetDevMode(kTestQueue, mode), 0);
    EXPECT_STREQ(mode.deviceName, kTestQueue);
    // The queue's own record reports every field that a merge can take, so it can be passed back
    // as a complete request.
    EXPECT_EQ(mode.fields, kDmMergeFields);
    // The cups-pdf driver's default paper.
    EXPECT_STREQ(mode.paperName, "iso_a4_210x297mm");
    EXPECT_STREQ(mode.formName, "A4");
    EXPECT_EQ(mode.paperWidthTenthMm, 2100);
    EXPECT_EQ(mode.paperLengthTenthMm, 2970);
    EXPECT_EQ(mode.orientation, kDmOrientPortrait);
    EXPECT_EQ(mode.copies, 1);

    std::vector<PrnPaper> papers;
    ASSERT_EQ(PrnListPapers(kTestQueue, papers), 0);
    EXPECT_NE(
        std::find_if(papers.begin(), papers.end(), [](const PrnPaper& p) { return p.displayName == "A4"; }),
        papers.end());
}

// A value in the wanted record counts only if its bit is set in fields. The second row sets just
// the orientation bit, so its 3 copies and Letter paper are ignored and the result has 1 copy on
// A4. Values the queue cannot honour do not fail the call: 100000 copies become 9999, and an
// unknown orientation or paper leaves the queue's.
TEST(PrinterQueries, MergeTakesOnlyTheAskedFieldsThatTheQueueSupports) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    struct Case {
        unsigned fields;
        int orientation;
        int copies;
        int collate;
        const char* paper;
        int wantOrientation;
        int wantCopies;
        // -1 stands for the queue's own collate setting, which is read into base at run time
        // rather than assumed.
        int wantCollate;
        const char* wantPaper;
        const char* why;
    };
    const Case cases[] = {
        {kDmMergeFields, kDmOrientLandscape, 3, 0, "na_letter_8.5x11in", kDmOrientLandscape, 3, 0,
         "na_letter_8.5x11in", "every field asked and supported"},
        {kDmOrientation, kDmOrientLandscape, 3, 0, "na_letter_8.5x11in", kDmOrientLandscape, 1, -1,
         "iso_a4_210x297mm", "only the orientation bit: the rest stays the queue's"},
        {0, kDmOrientLandscape, 3, 0, "na_letter_8.5x11in", kDmOrientPortrait, 1, -1, "iso_a4_210x297mm",
         "no bits: the queue's settings"},
        {kDmCopies, kDmOrientPortrait, 100000, 1, "", kDmOrientPortrait, 9999, -1, "iso_a4_210x297mm",
         "copies past the queue's range are clamped"},
        {kDmCopies, kDmOrientPortrait, 0, 1, "", kDmOrientPortrait, 1, -1, "iso_a4_210x297mm",
         "no copies is one copy"},
        {kDmOrientation, 5, 1, 1, "", kDmOrientPortrait, 1, -1, "iso_a4_210x297mm",
         "an orientation that is neither keeps the queue's"},
        {kDmPaperSize, kDmOrientPortrait, 1, 1, "custom_10x10mm_10x10mm", kDmOrientPortrait, 1, -1,
         "iso_a4_210x297mm", "a paper the queue does not offer keeps the queue's"},
        {kDmPaperSize, kDmOrientPortrait, 1, 1, "Letter", kDmOrientPortrait, 1, -1, "na_letter_8.5x11in",
         "a paper by its short name"},
    };
    PrnDevMode base;
    ASSERT_EQ(PrnGetDevMode(kTestQueue, base), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrnDevMode wanted;
        wanted.fields = c.fields;
        wanted.orientation = c.orientation;
        wanted.copies = c.copies;
        wanted.collate = c.collate;
        // paperName is a fixed array, so the copy is bounded and always ends in a null.
        std::snprintf(wanted.paperName, sizeof wanted.paperName, "%s", c.paper);
        PrnDevMode out;
        ASSERT_EQ(PrnMergeDevMode(kTestQueue, wanted, out), 0);
        EXPECT_STREQ(out.deviceName, kTestQueue);
        EXPECT_EQ(out.orientation, c.wantOrientation);
        EXPECT_EQ(out.copies, c.wantCopies);
        EXPECT_EQ(out.collate, c.wantCollate < 0 ? base.collate : c.wantCollate);
        EXPECT_STREQ(out.paperName, c.wantPaper);
    }
    // The wanted record may be the output record.
    PrnDevMode inPlace;
    // With one record as input and output, the wanted values must be read before the queue's
    // settings overwrite them. Only the copies bit is set, so 4 must survive while the empty paper
    // name is filled in from the queue.
    inPlace.fields = kDmCopies;
    inPlace.copies = 4;
    ASSERT_EQ(PrnMergeDevMode(kTestQueue, inPlace, inPlace), 0);
    EXPECT_EQ(inPlace.copies, 4);
    EXPECT_STREQ(inPlace.paperName, "iso_a4_210x297mm");
}

}  // namespace

namespace {

// The A4 entry of a queue's sizes and borders; false when it lists none.
bool A4Border(const std::string& queue, PrnMediaBorder& a4) {
    std::vector<PrnMediaBorder> media;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns bool. After a failure the lookup still runs on whatever the
    // list holds.
    EXPECT_EQ(PrnListMediaBorders(queue, media), 0);
    // Sizes here are in hundredths of a millimetre: 21000 x 29700 is 210 x 297 mm.
    return PrnFindMediaBorder(media, 21000, 29700, a4);
}

}  // namespace

TEST(PrinterQueries, AQueueTellsThePrintableAreaOfItsDriverForEachPaper) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    // The driver's A4 ImageableArea "17 25.5 561 799.5" on a paper of 595 x 842 points: 17, 25.5,
    // 34 and 42.5 points in from the left, bottom, right and top edge (6, 9, 12 and 15 mm).
    const ScopedBorderQueue queue(17, 25.5, 34, 42.5);
    ASSERT_TRUE(queue.Problem().empty()) << queue.Problem();
    PrnMediaBorder a4;
    ASSERT_TRUE(A4Border(kBorderQueue, a4)) << "the queue lists A4";
    // The paper's size is the driver's in whole points (595 x 842 = 209.9 x 297.0 mm).
    EXPECT_NEAR(a4.widthHmm, 20990, 2);
    EXPECT_NEAR(a4.lengthHmm, 29704, 2);
    EXPECT_NEAR(a4.leftHmm, 600, 2);
    EXPECT_NEAR(a4.bottomHmm, 900, 2);
    EXPECT_NEAR(a4.rightHmm, 1200, 2);
    EXPECT_NEAR(a4.topHmm, 1500, 2);

    // The test queue's driver prints to the edge of its paper.
    ASSERT_TRUE(A4Border(kTestQueue, a4));
    // One sum covers the four sides: as long as no border is negative, it is 0 only when each of
    // them is.
    EXPECT_EQ(a4.leftHmm + a4.bottomHmm + a4.rightHmm + a4.topHmm, 0);
    // Starts with one entry so that the check below shows the list being emptied for an unknown
    // queue.
    std::vector<PrnMediaBorder> media(1);
    EXPECT_EQ(PrnListMediaBorders("FolvioNoSuchQueue", media), -1);
    EXPECT_TRUE(media.empty());
}

// Looks papers up in lists built by hand, so no spooler is needed. Among entries whose two sides
// are both within 100 hundredths of a millimetre of the asked size, the widest border wins, so
// that printing stays inside what either entry allows. For 21000 x 29700 the a4 entry is off by 10
// and 4 and matches; asked for a width of 21091 it is off by 101 and does not.
TEST(PrinterQueries, APapersBorderIsTheWidestOfItsSizeAmongTheQueuesSizes) {
    const PrnMediaBorder a4{20990, 29704, 600, 900, 1200, 1500};
    const PrnMediaBorder a4Borderless{20990, 29704, 0, 0, 0, 0};
    const PrnMediaBorder a4Narrow{21000, 29700, 300, 300, 300, 300};
    const PrnMediaBorder b5{18200, 25700, 400, 400, 400, 400};
    const PrnMediaBorder a4Landscape{29704, 20990, 100, 100, 100, 100};
    struct Case {
        std::vector<PrnMediaBorder> media;
        int width;
        int length;
        bool found;
        // The left borders of the entries all differ (600, 0, 300, 400 and 100), so this one
        // number tells which entry was returned.
        int wantLeft;
        const char* why;
    };
    const Case cases[] = {
        {{b5, a4}, 21000, 29700, true, 600, "A4 within a millimetre of the driver's whole points"},
        {{a4Borderless, a4}, 21000, 29700, true, 600, "a borderless variant is never taken for the paper"},
        {{a4, a4Borderless}, 21000, 29700, true, 600, "whichever comes first"},
        {{a4Narrow, a4}, 21000, 29700, true, 600, "of two entries of the size the wider border, never cut"},
        {{b5, a4}, 20990 + 100, 29704, true, 600, "1 mm off still is the size"},
        {{b5, a4}, 20990 + 101, 29704, false, 0, "more than 1 mm off is another paper"},
        {{a4Landscape}, 21000, 29700, false, 0, "sides are not exchanged: a paper is given in portrait"},
        {{b5, a4}, 18200, 25700, true, 400, "each size its own border"},
        {{}, 21000, 29700, false, 0, "a queue that tells no sizes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Filled with values that no entry has, so a lookup that finds nothing but still writes to
        // its output shows up as a width other than 1.
        PrnMediaBorder got{1, 2, 3, 4, 5, 6};
        ASSERT_EQ(PrnFindMediaBorder(c.media, c.width, c.length, got), c.found);
        if (c.found) {
            EXPECT_EQ(got.leftHmm, c.wantLeft);
        } else {
            EXPECT_EQ(got.widthHmm, 1) << "out untouched";
        }
    }
}
