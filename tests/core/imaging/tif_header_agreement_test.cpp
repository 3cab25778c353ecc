// The lists read a file's structure with their own reader and the pages are drawn through
// libtiff: for headers that are almost right, both must give one answer. A file the lists
// take as good pages must be drawn; a file libtiff cannot open must not be listed as good.
// The program reads with TifVersionRule::kClassicOnly (the library keeps reading any version).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/imaging/dib.h"
#include "core/imaging/tif_load.h"
#include "core/tiff/page_record.h"
#include "core/tiff/tif_extract.h"
#include "core/tiff/tif_pages.h"
#include "core/tiff/tif_reader.h"
#include "core/tiff/tif_scan.h"
#include "core/util/item_list.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

using namespace imaging_test;

namespace {

// A 16 x 8 bilevel page with a black frame.
TiffPage FramePage() {
    TiffPage p;
    p.width = 16;
    p.height = 8;
    p.pixels.assign(2 * 8, 0);
    for (int y = 0; y < 8; ++y) {
        const bool edge = y == 0 || y == 7;
        p.pixels[size_t(y) * 2] = edge ? 0xFF : 0x80;
        p.pixels[size_t(y) * 2 + 1] = edge ? 0xFF : 0x01;
    }
    return p;
}

struct Listed {
    int32_t scanRc = 0;  // the file and page lists
    int32_t fullRc = 0;  // the full page reader (thumbnails of a file's pages)
    std::vector<PageRecord> pages;
};

Listed List(const std::string& path) {
    Listed out;
    ScanBuffer buffer;
    EXPECT_EQ(ScanBufferInit(&buffer), 0);
    CItemList scanned;
    out.scanRc = TifScanPages(&buffer, path.c_str(), &scanned, nullptr, {}, TifVersionRule::kClassicOnly);
    scanned.Rewind();
    while (scanned.Next() == 0) out.pages.push_back(*scanned.ItemAs<PageRecord>());
    ScanBufferFree(&buffer);
    CItemList full;
    out.fullRc = TifReadPages(path.c_str(), &full, TifVersionRule::kClassicOnly);
    return out;
}

// Draws page `index` through libtiff, as the page window and the thumbnails do.
int Draw(const std::string& path, int32_t index) {
    std::vector<uint8_t> buffer(4096);
    ScopedRecord rec;
    DibInit(nullptr, rec.get());
    rec->pageIndex = index;
    return TifLoadPage(rec.get(), path.c_str(), buffer.data(), int64_t(buffer.size()));
}

// Extracts page `index` as the page loader does for a JPEG page (the lists' reader, not libtiff).
int32_t Extract(TempDir& dir, const std::string& path, int32_t index) {
    return TifExtractPageFile(path.c_str(), dir.File("page.bin").c_str(), index,
                              TifVersionRule::kClassicOnly);
}

std::string Patched(std::string bytes, size_t at, std::initializer_list<uint8_t> with) {
    for (uint8_t b : with) bytes[at++] = char(b);
    return bytes;
}

TEST(TifHeaderAgreement, ListsAndDrawingGiveOneAnswer) {
    TempDir dir{"folvio-header-"};
    const std::string intelPath = dir.File("intel.tif");
    const std::string motorolaPath = dir.File("motorola.tif");
    const std::string bigPath = dir.File("big.tif");
    ASSERT_TRUE(WriteTiffMode(intelPath, {FramePage()}, "wl"));
    ASSERT_TRUE(WriteTiffMode(motorolaPath, {FramePage()}, "wb"));
    ASSERT_TRUE(WriteTiffMode(bigPath, {FramePage()}, "w8"));
    const std::string intel = ReadFileBytes(intelPath);
    const std::string motorola = ReadFileBytes(motorolaPath);
    const std::string big = ReadFileBytes(bigPath);
    ASSERT_EQ(big.substr(0, 8), std::string("II\x2B\0\x08\0\0\0", 8)) << "BigTIFF: offsets of 8 bytes";
    TiffBuilder::Page framePage;
    framePage.width = 16;
    framePage.height = 8;
    framePage.pixels = FramePage().pixels;
    const std::vector<uint8_t> builtBigBytes = TiffBuilder::BigTiff(framePage);
    const std::string builtBig(builtBigBytes.begin(), builtBigBytes.end());

    struct Case {
        const char* why;
        std::string bytes;
        int32_t listRc;     // what the lists say
        bool libtiffDraws;  // whether libtiff opens and draws it
        std::optional<int32_t> fullRc =
            std::nullopt;  // what the full reader says, when it differs from the lists
    };
    const Case cases[] = {
        {"classic, Intel order", intel, 0, true},
        {"classic, Motorola order", motorola, 0, true},
        {"version 43 over a classic file", Patched(intel, 2, {43, 0}), kTifErrVersion, false},
        {"version 43 over a classic Motorola file", Patched(motorola, 2, {0, 43}), kTifErrVersion, false},
        {"BigTIFF: libtiff draws it, the lists cannot read 64-bit offsets", big, kTifErrVersion, true},
        {"BigTIFF as the test builder writes it: libtiff draws it too", builtBig, kTifErrVersion, true},
        {"BigTIFF with an offset size of 4", Patched(big, 4, {4, 0}), kTifErrVersion, false},
        {"BigTIFF with a stray byte where zeros belong", Patched(big, 6, {0, 1}), kTifErrVersion, false},
        {"a stray byte in the version word (0x012A)", Patched(intel, 3, {1}), kTifErrVersion, false},
        {"the version in Motorola order under an Intel mark", Patched(intel, 2, {0, 42}), kTifErrVersion,
         false},
        {"BigTIFF marked 42: its 8-byte offset read as an IFD that runs past the end",
         Patched(big, 2, {42, 0}), kTifErrRead, false, kTifErrNoIfd},
        {"a stray byte before the header", std::string(1, '\0') + intel, kTifErrByteOrder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.Write("case.tif", c.bytes);
        const Listed listed = List(path);
        EXPECT_EQ(listed.scanRc, c.listRc);
        EXPECT_EQ(listed.fullRc, c.fullRc.value_or(c.listRc)) << "both list readers refuse it";
        EXPECT_EQ(Draw(path, 0) == 0, c.libtiffDraws);
        EXPECT_EQ(Extract(dir, path, 0) == 0, c.listRc == 0) << "the loader's own extraction agrees";
        if (c.listRc != 0) {
            EXPECT_TRUE(listed.pages.empty()) << "nothing listed as a page";
            continue;
        }
        ASSERT_EQ(listed.pages.size(), 1u);
        EXPECT_EQ(Draw(path, listed.pages[0].pageIndex), 0) << "every listed page is drawn";
    }
}

}  // namespace
