// The check a print job makes of its pages before it starts: a page is found where its
// record says, or the code its load would give; directories are read, never pixels.
#include "core/imaging/page_check.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/imaging/dib.h"
#include "core/imaging/page_imager.h"
#include "core/imaging/tif_load.h"
#include "core/tiff/page_record.h"
#include "core/tiff/tif_tags.h"
#include "core/util/file_types.h"
#include "core/util/item_list.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

using namespace imaging_test;

namespace {

class PageCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        TiffPage page;
        page.pixels.assign(8, 0);
        ASSERT_TRUE(WriteTiff(dir.File("three.tif"), {page, page, page}));
        ASSERT_TRUE(WriteTiff(dir.File("one.tif"), {page}));
        // Old-style JPEG pages are looked for by the TIFF reader: two directories that say
        // compression 6 are enough, as no pixel is read.
        TiffBuilder ojpeg;
        ojpeg.AddPage({.compression = kTifCompressionOldJpeg});
        ojpeg.AddPage({.compression = kTifCompressionOldJpeg});
        ASSERT_TRUE(ojpeg.WriteTo(dir.File("ojpeg.tif")));
        ASSERT_TRUE(WriteFileBytes(dir.File("text.tif"), {'n', 'o', 't', ' ', 'a', ' ', 't', 'i', 'f', 'f'}));
        // A chain whose second directory points back at the first.
        TiffBuilder loop;
        const int first = loop.AddPage({});
        const int second = loop.AddPage({});
        loop.Link(second, first);
        ASSERT_TRUE(loop.WriteTo(dir.File("loop.tif")));
        JpegImage photo;
        photo.pixels.assign(size_t(8) * 8 * 3, 128);
        ASSERT_TRUE(WriteFileBytes(dir.File("photo.jpg"), EncodeJpeg(photo)));
    }

    // A page as a page list describes it.
    PageRecord Listed(const char* name, int pageIndex, int fileType = kFileTypeTiff, int compression = 1) {
        paths.push_back(dir.File(name));
        PageRecord p;
        p.path = paths.back().c_str();
        p.fileType = fileType;
        p.width = 8;
        p.height = 8;
        p.bitsPerPixel = 1;
        p.compression = compression;
        p.pageIndex = pageIndex;
        p.pageNumber = pageIndex;
        return p;
    }

    TempDir dir{"folvio-pagecheck-"};
    std::deque<std::string> paths;  // the records point into it
};

TEST_F(PageCheckTest, APageIsFoundOrGetsTheCodeOfWhatIsMissing) {
    struct Case {
        PageRecord page;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {Listed("three.tif", 0), 0, "the first page"},
        {Listed("three.tif", 2), 0, "the last page"},
        {Listed("three.tif", 3), kTifLoadErrNoPage, "one past the last page"},
        {Listed("three.tif", -1), kTifLoadErrNoPage, "no directory has a negative position"},
        {Listed("one.tif", 2), kTifLoadErrNoPage, "listed of three pages, replaced by one since"},
        {Listed("missing.tif", 0), kTifLoadErrOpen, "the file is gone"},
        {Listed("text.tif", 0), kTifLoadErrOpen, "the file is no TIFF now"},
        {Listed("ojpeg.tif", 1, kFileTypeTiff, kTifCompressionOldJpeg), 0, "old-style JPEG, second page"},
        {Listed("ojpeg.tif", 2, kFileTypeTiff, kTifCompressionOldJpeg), kTifLoadErrNoPage,
         "old-style JPEG, a page the chain does not have"},
        {Listed("loop.tif", 1, kFileTypeTiff), 0, "a chain that loops: its second page"},
        {Listed("loop.tif", 2, kFileTypeTiff), kTifLoadErrNoPage, "a chain that loops has two pages"},
        {Listed("photo.jpg", 0, kFileTypeJpeg), 0, "a JPEG file"},
        {Listed("gone.jpg", 0, kFileTypeJpeg), -1, "a JPEG file that is gone"},
        {Listed("picture.bmp", 0, 0), -998, "a file type without a decoder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ImgCheckPage(c.page), c.expected);
    }
    PageRecord none;
    EXPECT_EQ(ImgCheckPage(none), kTifLoadErrOpen) << "a record without a path";
}

// A job's check reads each file once: the pages of a file are counted when its first page is
// asked for, and the count holds for the job's other pages of it.
TEST_F(PageCheckTest, AJobsCheckReadsEachFileOnce) {
    CPageCheck check;
    EXPECT_EQ(check.Check(Listed("three.tif", 0)), 0);
    TiffPage page;
    page.pixels.assign(8, 0);
    ASSERT_TRUE(WriteTiff(dir.File("three.tif"), {page}));
    EXPECT_EQ(check.Check(Listed("three.tif", 2)), 0) << "counted at the first page";
    EXPECT_EQ(check.Check(Listed("three.tif", 3)), kTifLoadErrNoPage);
    EXPECT_EQ(CPageCheck().Check(Listed("three.tif", 2)), kTifLoadErrNoPage) << "a new check reads it anew";
}

// What the check finds missing, loading finds missing with the same code.
TEST_F(PageCheckTest, ThePageEngineFailsOnWhatTheCheckFindsMissing) {
    CPageImager engine;
    for (PageRecord page : {Listed("one.tif", 2), Listed("missing.tif", 0), Listed("three.tif", 1)}) {
        SCOPED_TRACE(page.path);
        PageRecord loaded;
        DibInit(nullptr, &loaded);
        PageRecord work = page;
        const int load = engine.LoadPageData(page.path, &work, &loaded);
        DibFree(&loaded);
        EXPECT_EQ(ImgCheckPage(page), load);
    }
}

// Pixels are never read: a page whose strip lies beyond its file's end passes the check and
// fails only when it is loaded.
TEST_F(PageCheckTest, DataThatCannotBeDecodedShowsOnlyWhenThePageIsLoaded) {
    TiffBuilder b;
    b.AddPage({.width = 8, .height = 8});
    const std::vector<uint8_t> bytes = b.Build();
    ASSERT_TRUE(TiffBuilder::WriteBytes(dir.File("cut.tif"), TiffBuilder::Truncate(bytes, b.BlobOffset(0))));
    const PageRecord listed = Listed("cut.tif", 0);
    EXPECT_EQ(ImgCheckPage(listed), 0);
    CPageImager engine;
    PageRecord loaded;
    DibInit(nullptr, &loaded);
    PageRecord work = listed;
    EXPECT_NE(engine.LoadPageData(listed.path, &work, &loaded), 0);
    DibFree(&loaded);
}

// A file replaced since it was listed may hold another page at the listed position: the page
// is described as the file holds it now, in its size, depth, compression and resolution,
// while what the list gave it (its file, position, number, the rotation it is shown at)
// stays. Each way of describing agrees: a job's check (each file read once) and a sheet's.
TEST_F(PageCheckTest, APageIsDescribedAsItsFileHoldsItNow) {
    // Listed as an A4 portrait page at 100 dpi, two pages; replaced by a landscape one at
    // 100 x 50 dpi, the second page a standard grey page of 200 dpi.
    PageRecord listed = Listed("x.tif", 0);
    listed.width = 827;
    listed.height = 1169;
    listed.resUnit = kTifResUnitInch;
    listed.xRes = 100;
    listed.yRes = 100;
    listed.pageNumber = 0;
    listed.rotation = 90;
    TiffPage landscape;
    landscape.width = 1169;
    landscape.height = 827;
    landscape.xDpi = 100;
    landscape.yDpi = 50;
    landscape.compression = COMPRESSION_CCITTFAX4;
    landscape.pixels.assign(size_t(1169 + 7) / 8 * 827, 0);
    TiffPage grey;
    grey.width = 16;
    grey.height = 24;
    grey.bitsPerSample = 8;
    grey.photometric = PHOTOMETRIC_MINISBLACK;
    grey.xDpi = grey.yDpi = 200;
    grey.resUnit = RESUNIT_CENTIMETER;
    grey.pixels.assign(size_t(16) * 24, 200);
    ASSERT_TRUE(WriteTiff(dir.File("x.tif"), {landscape, grey}));
    PageRecord second = listed;
    second.pageIndex = 1;
    second.pageNumber = 1;

    struct Case {
        PageRecord page;
        int width, height, bits, compression, resUnit;
        double xRes, yRes;
        const char* why;
    };
    const Case cases[] = {
        {listed, 1169, 827, 1, kTifCompressionG4, kTifResUnitInch, 100, 50, "page 1 now landscape, a fax"},
        {second, 16, 24, 8, kTifCompressionNone, kTifResUnitCentimeter, 200, 200, "page 2 now grey, per cm"},
    };
    CPageCheck check;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PageRecord job;
        PageRecord sheet;
        ASSERT_EQ(check.Describe(c.page, &job), 0);
        ASSERT_EQ(ImgDescribePage(c.page, &sheet), 0);
        for (const PageRecord* now : {&job, &sheet}) {
            EXPECT_EQ(now->width, c.width);
            EXPECT_EQ(now->height, c.height);
            EXPECT_EQ(now->bitsPerPixel, c.bits);
            EXPECT_EQ(now->compression, c.compression);
            EXPECT_EQ(now->resUnit, c.resUnit);
            EXPECT_DOUBLE_EQ(now->xRes, c.xRes);
            EXPECT_DOUBLE_EQ(now->yRes, c.yRes);
            EXPECT_EQ(now->landscape, c.width > c.height ? 1 : 0);
            EXPECT_STREQ(now->path, c.page.path) << "the list's file";
            EXPECT_EQ(now->pageIndex, c.page.pageIndex);
            EXPECT_EQ(now->pageNumber, c.page.pageNumber);
            EXPECT_EQ(now->rotation, 90) << "shown turned, printed turned";
        }
    }
}

// A page the file no longer has is described by neither: each gives the code its load would
// give, and leaves the record as it was listed.
TEST_F(PageCheckTest, APageTheFileNoLongerHasIsNotDescribed) {
    for (const PageRecord& page : {Listed("one.tif", 2), Listed("missing.tif", 0), Listed("text.tif", 0)}) {
        SCOPED_TRACE(page.path);
        PageRecord job;
        PageRecord sheet;
        EXPECT_EQ(CPageCheck().Describe(page, &job), ImgCheckPage(page));
        EXPECT_NE(ImgDescribePage(page, &sheet), 0);
        EXPECT_EQ(sheet.width, page.width);
        EXPECT_EQ(sheet.height, page.height);
    }
}

// An old-style JPEG page whose tags say 24 x 20 and whose JPEG stream is 24 x 16: the
// window shows what the engine decodes, and a job lays the page out from its description,
// so the description is the decoded size, by the check and by the sheet alike; pages whose
// tags and stream agree keep their size.
TEST(PageCheckOldJpegTest, APageIsDescribedAtTheSizeItDecodesTo) {
    TempProgramFolder home;  // the engine decodes through a work file in its folder
    TempDir dir;
    JpegImage image;
    image.width = 24;
    image.height = 16;
    image.pixels.assign(size_t(24) * 16 * 3, 90);
    const std::vector<uint8_t> jpeg = EncodeJpeg(image);
    // The whole stream in one strip; with the JPEGInterchangeFormat block on it, or without one.
    auto write = [&](const char* name, uint32_t width, uint32_t height, bool block) {
        TiffBuilder b;
        const int ifd = b.AddIfd();
        const int blob = b.AddBlob(jpeg);
        b.Long(ifd, kTagImageWidth, {width}).Long(ifd, kTagImageLength, {height});
        b.Short(ifd, kTagBitsPerSample, {8, 8, 8}).Short(ifd, kTagCompression, {6});
        b.Short(ifd, kTagPhotometric, {6}).Short(ifd, kTagSamplesPerPixel, {3});
        b.BlobOffsets(ifd, kTagStripOffsets, {blob}).Long(ifd, kTagRowsPerStrip, {height});
        b.Long(ifd, kTagStripByteCounts, {uint32_t(jpeg.size())});
        if (block) {
            b.RawToBlob(ifd, kTagJpegInterchangeFormat, kTifLong, 1, blob);
            b.Long(ifd, kTagJpegInterchangeFormatLength, {uint32_t(jpeg.size())});
        }
        EXPECT_TRUE(b.WriteTo(dir.File(name)));
        return dir.File(name);
    };
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {
        {write("taller.tif", 24, 20, true), "tags 4 rows taller than the stream"},
        {write("agree.tif", 24, 16, true), "tags and stream agree"},
        {write("strip.tif", 24, 24, false), "no header block: the stream in the strip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CPageImager engine;
        CItemList list;
        ASSERT_EQ(engine.ListImagePages(c.path.c_str(), &list), 0);
        ASSERT_EQ(list.Seek(0), 0);
        PageRecord listed = *reinterpret_cast<PageRecord*>(list.pItem);
        listed.path = c.path.c_str();
        PageRecord job;
        PageRecord sheet;
        ASSERT_EQ(CPageCheck().Describe(listed, &job), 0);
        ASSERT_EQ(ImgDescribePage(listed, &sheet), 0);
        PageRecord loaded;
        PageRecord work = listed;
        ASSERT_EQ(engine.LoadPage(nullptr, c.path.c_str(), &work, &loaded, -1, -1, 0), 0);
        EXPECT_EQ(loaded.width, 24);
        EXPECT_EQ(loaded.height, 16);
        for (const PageRecord* now : {&job, &sheet}) {
            EXPECT_EQ(now->width, loaded.width);
            EXPECT_EQ(now->height, loaded.height);
            EXPECT_EQ(now->rowBytes, 24 * 3) << "rows of the size described";
            EXPECT_EQ(now->compression, kTifCompressionOldJpeg);
        }
        DibFree(&loaded);
    }
}

}  // namespace
