// Files that are not regular files: a FIFO named like a TIFF file in a listed folder must
// give the open code at once from every entry point, never wait for a writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "core/tiff/tif_extract.h"
#include "tests/core/tiff/tif_test_util.h"

namespace {

// Runs `call` on a thread; when it has not returned after a few seconds, the FIFO gets a
// reader-writer of its own and is closed again so that a blocked open or read ends and
// the test fails instead of hanging.
int32_t CallWithDeadline(const std::string& fifo, const std::function<int32_t()>& call, bool* timedOut) {
    auto result = std::async(std::launch::async, call);
    *timedOut = result.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    if (*timedOut) {
        const int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            usleep(100000);
            close(fd);
        }
    }
    return result.get();
}

TEST(TifSpecialFileTest, FifoGivesOpenCodeFromEveryEntryPoint) {
    TempDir dir;
    const std::string fifo = dir.File("scan.tif");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string out = dir.File("page.jpg");
    struct Case {
        const char* why;
        std::function<int32_t()> call;
    };
    const Case cases[] = {
        {"full reader", [&] { return tiftest::ReadFull(fifo).rc; }},
        {"fast scanner", [&] { return tiftest::Scan(fifo).rc; }},
        {"extraction", [&] { return TifExtractPage(fifo.c_str(), out.c_str(), 0); }},
        {"tag reading (open and chain)",
         [&] {
             TifReader r;
             int32_t rc = TifOpen(&r, fifo.c_str());
             if (rc == 0) {
                 rc = TifReadIfdChain(&r);
             }
             TifClose(&r);
             return rc;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bool timedOut = false;
        EXPECT_EQ(CallWithDeadline(fifo, c.call, &timedOut), kTifErrOpen);
        EXPECT_FALSE(timedOut) << "blocked on the FIFO";
    }
    struct stat st {};
    EXPECT_NE(stat(out.c_str(), &st), 0) << "extraction created an output for a FIFO";
}

TEST(TifSpecialFileTest, FifoAsExtractionOutputFailsAtOnce) {
    TempDir dir;
    TiffBuilder b;
    b.AddPage({});
    const std::string in = dir.File("in.tif");
    ASSERT_TRUE(b.WriteTo(in));
    const std::string fifo = dir.File("out.bin");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    bool timedOut = false;
    const int32_t rc = CallWithDeadline(
        fifo, [&] { return TifExtractPage(in.c_str(), fifo.c_str(), 0); }, &timedOut);
    EXPECT_LT(rc, 0);
    EXPECT_FALSE(timedOut) << "blocked waiting for a reader of the FIFO";
}

}  // namespace
