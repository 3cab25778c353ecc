// The second decode of JPEG-compressed TIFF pages that libtiff cannot read: the page goes
// through a temporary JPEG file, which never outlives the load.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/imaging/dib.h"
#include "core/imaging/tif_load.h"
#include "core/tiff/page_record.h"
#include "core/tiff/tif_extract.h"
#include "platform/gdi.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

using namespace imaging_test;

namespace {

class TifLoadSecondDecode : public ::testing::Test {
protected:
    TempDir dir{"folvio-tifload-jpeg-"};
};

// A 24 x 16 RGB page of compression 7 with photometric 7, a value libtiff's RGBA reader does
// not know, whose strips of `rowsPerStrip` rows are `parts` of one JPEG stream. Returns the
// directory; *blobs receives the blob of each strip.
int AddJpegStripPage(TiffBuilder& b, const std::vector<std::vector<uint8_t>>& parts, uint32_t rowsPerStrip,
                     std::vector<int>* blobs) {
    const int ifd = b.AddIfd();
    std::vector<uint32_t> counts;
    for (const auto& part : parts) {
        blobs->push_back(b.AddBlob(part));
        counts.push_back(uint32_t(part.size()));
    }
    b.Long(ifd, kTagImageWidth, {24});
    b.Long(ifd, kTagImageLength, {16});
    b.Short(ifd, kTagBitsPerSample, {8, 8, 8});
    b.Short(ifd, kTagCompression, {7});
    b.Short(ifd, kTagPhotometric, {7});
    b.BlobOffsets(ifd, kTagStripOffsets, *blobs);
    b.Short(ifd, kTagSamplesPerPixel, {3});
    b.Long(ifd, kTagRowsPerStrip, {rowsPerStrip});
    b.Long(ifd, kTagStripByteCounts, counts);
    return ifd;
}

TEST(TifLoadJpegPage, RefusesPagesThatAreNotJpeg) {
    PageRecord rec;
    DibInit(nullptr, &rec);
    rec.compression = 4;
    PageBuffer none;
    EXPECT_EQ(TifLoadJpegPage(&rec, none), kTifLoadErrNotJpeg);
    DibFree(&rec);
}

}  // namespace

namespace {

// A compression-7 page whose one strip is a whole JPEG stream, with a photometric value that
// libtiff's RGBA reader does not know: libtiff fails, the second decode through libjpeg works.
TEST_F(TifLoadSecondDecode, JpegPageLibtiffCannotReadIsDecodedThroughATemporaryFileThatIsRemoved) {
    TempDir tmp{"folvio-tmp-"};
    ScopedEnv env("TMPDIR", tmp.path().c_str());
    JpegImage s;
    s.width = 24;
    s.height = 16;
    for (int i = 0; i < 24 * 16; ++i) s.pixels.insert(s.pixels.end(), {30, 180, 30});
    const std::vector<uint8_t> jpeg = EncodeJpeg(s);
    TiffBuilder b;
    std::vector<int> blobs;
    const int ifd = AddJpegStripPage(b, {jpeg}, 16, &blobs);
    b.RawToBlob(ifd, kTagJpegInterchangeFormat, kTifLong, 1, blobs[0]);
    b.Long(ifd, kTagJpegInterchangeFormatLength, {uint32_t(jpeg.size())});
    const std::string path = dir.File("new_jpeg.tif");
    ASSERT_TRUE(b.WriteTo(path));

    std::vector<uint8_t> buffer(24 * 16 * 3);
    ScopedRecord rec;
    DibInit(GdiScreenDevice(), rec.get());
    ASSERT_EQ(TifLoadPage(rec.get(), path.c_str(), buffer.data(), int64_t(buffer.size())), 0);
    rec->bits = buffer.data();
    EXPECT_EQ(rec->bitsPerPixel, 24);
    EXPECT_EQ(rec->compression, 7);
    EXPECT_TRUE(Near(ColourAt(rec.rec, 5, 5), (Bgr{30, 180, 30}), 12));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

}  // namespace

namespace {

// The same kind of page split over two strips: extraction refuses it, and the failure leaves
// nothing behind in the temporary folder either.
TEST_F(TifLoadSecondDecode, FailedSecondDecodeGivesTheExtractionCodeAndLeavesNoTemporaryFile) {
    TempDir tmp{"folvio-tmp-"};
    ScopedEnv env("TMPDIR", tmp.path().c_str());
    JpegImage s;
    s.width = 24;
    s.height = 16;
    s.pixels.assign(24 * 16 * 3, 90);
    const std::vector<uint8_t> jpeg = EncodeJpeg(s);
    const std::vector<uint8_t> first(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    const std::vector<uint8_t> second(jpeg.begin() + jpeg.size() / 2, jpeg.end());
    TiffBuilder b;
    std::vector<int> blobs;
    AddJpegStripPage(b, {first, second}, 8, &blobs);
    const std::string path = dir.File("two_strips.tif");
    ASSERT_TRUE(b.WriteTo(path));

    std::vector<uint8_t> buffer(24 * 16 * 3);
    PageRecord rec;
    DibInit(GdiScreenDevice(), &rec);
    EXPECT_EQ(TifLoadPage(&rec, path.c_str(), buffer.data(), int64_t(buffer.size())), kTifErrNewJpeg);
    EXPECT_FALSE(DibIsTagged(&rec));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

}  // namespace
