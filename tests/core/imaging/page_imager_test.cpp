/*
 * Exercises the page engine end to end: helpers build small TIFF and JPEG pages, the fixture
 * writes them to a temporary folder, and the engine's result is compared by pixel, record field,
 * buffer size or return code. Listed supplies the record a page list would hand over, and some
 * tests make it disagree with the file on purpose. One engine serves a whole test, so its page
 * buffer and options carry over from load to load. A LoadPageData result borrows that buffer,
 * while a LoadPage result has pixels of its own. Old-style JPEG pages go through a work file in
 * the program folder, which has to be gone after the load whether it succeeds or fails.
 */
#include "core/imaging/page_imager.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "core/imaging/color_reduce.h"
#include "core/imaging/dib.h"
#include "core/imaging/jpeg_decode.h"
#include "core/imaging/tif_load.h"
#include "core/tiff/page_record.h"
#include "core/tiff/tif_reader.h"
#include "core/util/file_types.h"
#include "core/util/item_list.h"
#include "platform/gdi.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

using namespace imaging_test;

namespace {

// A page as a page list describes it.
PageRecord Listed(int width, int height, int bpp, int compression = 1, int photometric = 0,
                  int pageIndex = 0) {
    // The path stays unset because the tests pass it to the load separately. Nothing is read from
    // the file, so the sizes given here are only what the list claims.
    PageRecord p;
    p.fileType = kFileTypeTiff;
    p.width = width;
    p.height = height;
    p.bitsPerPixel = bpp;
    p.compression = compression;
    p.photometric = photometric;
    p.pageIndex = pageIndex;
    p.pageNumber = pageIndex;
    return p;
}

// Counts the directory entries under /proc/self/fd. The figure includes "." and ".." and the
// descriptor opendir itself holds, so it is too high by a fixed amount; only the difference
// between two calls means anything.
int OpenFileCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d) != nullptr) ++n;
        // Left open, this handle would itself raise the next count and look like a leak of the
        // engine.
        closedir(d);
    }
    return n;
}

// Bilevel page whose pixel (x, y) is 1 on the diagonals x + y = 0 mod 3.
TiffPage Fax(uint16_t photometric, uint16_t compression, int w = 16, int h = 8) {
    // The tags and the bits are independent here: the photometric and compression arguments change
    // how the file is labelled and stored, never which pixels are 1.
    TiffPage p;
    p.width = uint32_t(w);
    p.height = uint32_t(h);
    p.photometric = photometric;
    p.compression = compression;
    // Rows are padded to whole bytes only, as TIFF packs them: 16 pixels give 2 bytes. The padding
    // to 4 bytes belongs to the loaded image, not to the file.
    const int rowBytes = (w + 7) / 8;
    p.pixels.assign(size_t(rowBytes) * h, 0);
    // The highest bit of a byte is its leftmost pixel. In row 0, x = 0 sets 0x80 and x = 3 sets
    // 0x10; in row 1 the pattern moves one pixel to the left, so x = 2 is the first pixel set.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 3 == 0) p.pixels[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    return p;
}

// 8-bit CMYK page (four samples a pixel); pixels left empty are written as zero.
TiffPage Cmyk(int w, int h) {
    // Tests that look at colours fill the pixels themselves or change the photometric afterwards;
    // a test that only needs the page's size can leave them empty.
    TiffPage p;
    p.width = uint32_t(w);
    p.height = uint32_t(h);
    p.bitsPerSample = 8;
    p.samples = 4;
    p.photometric = PHOTOMETRIC_SEPARATED;
    return p;
}

// Pixel i, counted row by row, is (i * 7 + seed) mod 256, so a test can work out the value at any
// position: in a page 8 wide, (5, 2) is i = 21. As 7 is odd, no value repeats within 256
// neighbouring pixels, and a shifted or wrong row shows.
TiffPage Grey(int w, int h, int seed) {
    TiffPage p;
    p.width = uint32_t(w);
    p.height = uint32_t(h);
    p.bitsPerSample = 8;
    p.photometric = PHOTOMETRIC_MINISBLACK;
    for (int i = 0; i < w * h; ++i) p.pixels.push_back(uint8_t(i * 7 + seed));
    return p;
}

// A flat page with all samples 90, for tests that care about the size of the buffer and not about
// the picture.
TiffPage Rgb24(int w, int h) {
    TiffPage p;
    p.width = uint32_t(w);
    p.height = uint32_t(h);
    p.bitsPerSample = 8;
    p.samples = 3;
    p.photometric = PHOTOMETRIC_RGB;
    p.pixels.assign(size_t(w) * h * 3, 90);
    return p;
}

// Adds a folder for input files and the engine under test to the program folder, home, that the
// base class provides. gtest builds a new fixture for each test, so each one starts with an empty
// page buffer and default options.
class PageImagerTest : public ProgramFolderTest {
protected:
    // Declared before the engine and so destroyed after it: the input files outlive the engine.
    TempDir dir{"folvio-imager-"};
    CPageImager engine;

    // Uses EXPECT because an ASSERT cannot return from a function that has a result; a failed
    // write is reported and the path still comes back. Pages written under the same name replace
    // the earlier file, so a test needing two files at once has to name them.
    std::string Write(const std::vector<TiffPage>& pages, const char* name = "p.tif") {
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteTiff(path, pages));
        return path;
    }
};

// Three loads, small, large and small again, follow the capacity: 512 bytes, then 12288, then
// still 12288 at the same address. The buffer grows for a larger page and is not shrunk or moved
// for a smaller one.
TEST_F(PageImagerTest, PageBufferGrowsOnceAndIsKept) {
    const std::string small = Write({Fax(0, COMPRESSION_NONE, 64, 64)}, "small.tif");
    const std::string large = Write({Rgb24(64, 64)}, "large.tif");
    PageRecord p1 = Listed(64, 64, 1), p24 = Listed(64, 64, 24);
    PageRecord out;
    DibInit(nullptr, &out);
    ASSERT_EQ(engine.LoadPageData(small.c_str(), &p1, &out), 0);
    // 64 pixels at 1 bit make rows of 8 bytes, already a multiple of 4, so no padding is added.
    EXPECT_EQ(engine.PageBufferCapacity(), 8 * 64);
    EXPECT_EQ(p1.rowBytes, 8);  // the caller's record comes back with its sizes
    EXPECT_EQ(p1.dataBytes, 512u);
    DibFree(&out);
    ASSERT_EQ(engine.LoadPageData(large.c_str(), &p24, &out), 0);
    EXPECT_EQ(engine.PageBufferCapacity(), 192 * 64);
    const uint8_t* buffer = engine.PageBuffer();
    EXPECT_EQ(out.bits, buffer);
    // Owner 0 marks the pixels as borrowed from the engine. They hold only until the next load,
    // which writes into the same buffer.
    EXPECT_EQ(out.bitsOwner, 0);
    DibFree(&out);
    ASSERT_EQ(engine.LoadPageData(small.c_str(), &p1, &out), 0);
    EXPECT_EQ(engine.PageBufferCapacity(), 192 * 64);
    EXPECT_EQ(engine.PageBuffer(), buffer);
    DibFree(&out);
}

// At the listed 16 bits a row of 13 pixels would take 26 bytes, padded to 28, but the image comes
// out at 24 bits. The buffer has to be sized for the decoded depth, or the rows written into it
// would run past its end.
TEST_F(PageImagerTest, SixteenBitPageGetsRoomForTwentyFourBits) {
    TiffPage g16;
    g16.width = 13;
    g16.height = 5;
    g16.bitsPerSample = 16;
    g16.photometric = PHOTOMETRIC_MINISBLACK;
    const std::string path = Write({g16});
    PageRecord page = Listed(13, 5, 16);
    ScopedRecord out;
    DibInit(GdiScreenDevice(), out.get());
    ASSERT_EQ(engine.LoadPageData(path.c_str(), &page, out.get()), 0);
    EXPECT_EQ(engine.PageBufferCapacity(), 40 * 5);  // rows of 13 x 3 bytes padded to 40
    EXPECT_EQ(out->bitsPerPixel, 24);
}

// Without the option a CCITT page shows its 1 bits black even when its photometric says that 0 is
// black. The option makes such a page follow its tag; a CCITT page marked the other way and an
// uncompressed page show no effect from it.
TEST_F(PageImagerTest, BlackIsZeroOptionInvertsOnlyCcittPagesMarkedBlackIsZero) {
    struct Case {
        const char* why;
        uint16_t photometric, compression;
        int option;
        bool oneIsBlack;  // how a file bit of 1 shows
    } cases[] = {
        {"G4 black-is-zero without the option: shown like a fax", 1, COMPRESSION_CCITTFAX4, 0, true},
        {"G4 black-is-zero with the option: 0 shows black", 1, COMPRESSION_CCITTFAX4, 1, false},
        {"G3 black-is-zero with the option", 1, COMPRESSION_CCITTFAX3, 1, false},
        {"G4 white-is-zero with the option: untouched", 0, COMPRESSION_CCITTFAX4, 1, true},
        {"uncompressed black-is-zero with the option: untouched", 1, COMPRESSION_NONE, 1, false},
    };
    // The pixel bits are the same in each round, so a change of colour can come only from the
    // tags, the compression or the option.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = Write({Fax(c.photometric, c.compression)});
        // The engine keeps the option between loads, so each case sets it, including the one that
        // needs it off.
        engine.SetG34BlackIs0(c.option);
        PageRecord page = Listed(16, 8, 1, c.compression, c.photometric);
        ScopedRecord out;
        ASSERT_EQ(engine.LoadPage(GdiScreenDevice(), path.c_str(), &page, out.get(), -1, -1, 0), 0);
        const Bgr ink = c.oneIsBlack ? Bgr{0, 0, 0} : Bgr{255, 255, 255};
        const Bgr paper = c.oneIsBlack ? Bgr{255, 255, 255} : Bgr{0, 0, 0};
        EXPECT_EQ(ColourAt(out.rec, 0, 0), ink);    // bit 1
        EXPECT_EQ(ColourAt(out.rec, 3, 0), ink);    // bit 1
        EXPECT_EQ(ColourAt(out.rec, 1, 0), paper);  // bit 0
        EXPECT_EQ(ColourAt(out.rec, 2, 1), ink);    // bit 1
    }
}

// Four samples a pixel can be ink or colour with alpha, and only the photometric tells which. The
// two pages share a file and a size, so a conversion that went by depth alone would get one of
// them wrong.
TEST_F(PageImagerTest, ThirtyTwoBitPagesAreConvertedByTheirPhotometric) {
    TiffPage cmyk = Cmyk(3, 1);
    // Each ink takes from 255 together with black, stopping at 0. The third pixel, C 200, M 100, Y
    // 50, K 100, gives green 255 - 200 = 55 and blue 255 - 150 = 105; the second, full cyan alone,
    // gives red 0 and green and blue 255.
    cmyk.pixels = {0, 0, 0, 0, 255, 0, 0, 0, 200, 100, 50, 100};
    TiffPage rgba = cmyk;
    rgba.photometric = PHOTOMETRIC_RGB;
    rgba.extraSamples = 1;
    rgba.pixels = {10, 20, 30, 0, 40, 50, 60, 255, 70, 80, 90, 128};
    const std::string path = Write({cmyk, rgba});
    // Taken before the inner blocks, whose ends release the records and their sections; the count
    // at the end must match, or a conversion has left a GDI object behind.
    const int live = GdiLiveObjectCount();
    {
        PageRecord page = Listed(3, 1, 32, 1, 5, 0);
        ScopedRecord out;
        ASSERT_EQ(engine.LoadPage(GdiScreenDevice(), path.c_str(), &page, out.get(), -1, -1, 0), 0);
        EXPECT_EQ(out->bitsPerPixel, 24);
        EXPECT_NE(out->dibSection, nullptr);  // its own section, not the engine's buffer
        EXPECT_NE(out->bits, engine.PageBuffer());
        EXPECT_EQ(ColourAt(out.rec, 0, 0), (Bgr{255, 255, 255}));
        EXPECT_EQ(ColourAt(out.rec, 1, 0), (Bgr{255, 255, 0}));
        EXPECT_EQ(ColourAt(out.rec, 2, 0), (Bgr{105, 55, 0}));  // C + K = 300 clamps red to 0
        EXPECT_EQ(out->xRes, 300);
        // A new image, not the page: nothing of the page's description is carried over...
        EXPECT_EQ(out->compression, 0);
        EXPECT_EQ(out->photometric, 0);
        EXPECT_EQ(out->fileType, 0);
        EXPECT_EQ(out->path, nullptr);
        // ...so a 256-colour display reduces it like any other new 24-bit image.
        DcHandle palettized = GdiCreateDevice(8);
        EXPECT_EQ(DibReduceForDisplay(palettized, out.get(), 1), 0);
        EXPECT_EQ(out->bitsPerPixel, 8);
        GdiDeleteDevice(palettized);
    }
    {
        PageRecord page = Listed(3, 1, 32, 1, 2, 1);
        ScopedRecord out;
        ASSERT_EQ(engine.LoadPage(GdiScreenDevice(), path.c_str(), &page, out.get(), -1, -1, 0), 0);
        // Read as CMYK, the samples 10, 20, 30, 0 would give red 245, green 235 and blue 225. The
        // expected value is the plain colour, in blue, green, red order.
        EXPECT_EQ(ColourAt(out.rec, 0, 0), (Bgr{30, 20, 10}));  // alpha dropped, not read as ink
        EXPECT_EQ(ColourAt(out.rec, 1, 0), (Bgr{60, 50, 40}));
    }
    EXPECT_EQ(GdiLiveObjectCount(), live);
}

// The page itself can be decoded; what fails is the 24-bit section the conversion writes into. The
// section's code must reach the caller, with a record that is not tagged as an image and has no
// pixels.
TEST_F(PageImagerTest, FailedConversionToTwentyFourBitsIsReported) {
    const std::string path = Write({Cmyk(64, 64)});
    GdiDeviceContext* tight = GdiCreateDevice(24);
    // The section needs rows of 192 bytes times 64, 12288 bytes, well above the limit set below.
    tight->sectionByteLimit = 1024;  // no room for the 24-bit section
    PageRecord page = Listed(64, 64, 32, 1, 5);
    ScopedRecord out;
    EXPECT_EQ(engine.LoadPage(tight, path.c_str(), &page, out.get(), -1, -1, 0), kDibErrSection);
    EXPECT_FALSE(DibIsTagged(out.get()));
    EXPECT_EQ(out->bits, nullptr);
    GdiDeleteDevice(tight);
}

TEST_F(PageImagerTest, LoadedPageOwnsItsPixelsAcrossLaterLoads) {
    const std::string path = Write({Grey(8, 4, 1), Grey(8, 4, 100)});
    PageRecord first = Listed(8, 4, 8, 1, 1, 0), second = Listed(8, 4, 8, 1, 1, 1);
    ScopedRecord a, b;
    ASSERT_EQ(engine.LoadPage(GdiScreenDevice(), path.c_str(), &first, a.get(), -1, -1, 0), 0);
    // The owned mark is what sets this apart from LoadPageData: the record takes the pixels with
    // it, so the next load cannot write over them.
    EXPECT_EQ(a->bitsOwner, kBitsOwned);
    const int before = IndexAt(a.rec, 5, 2);
    ASSERT_EQ(engine.LoadPage(GdiScreenDevice(), path.c_str(), &second, b.get(), -1, -1, 0), 0);
    EXPECT_EQ(IndexAt(a.rec, 5, 2), before);  // untouched by the second load
    // Index 21 of the first page is 147 + 1 = 148, and of the second 147 + 100 = 247. If both
    // records shared one buffer, the first would now read 247.
    EXPECT_EQ(before, (21 * 7 + 1) % 256);
    EXPECT_EQ(IndexAt(b.rec, 5, 2), (21 * 7 + 100) % 256);
}

TEST_F(PageImagerTest, ReplacedFileLargerThanItsListRecordDoesNotOverflow) {
    // The list saw a 10 x 10 bilevel page; the file now holds a 200 x 150 grey page.
    const std::string path = Write({Grey(200, 150, 3)});
    // By this record a buffer of 10 rows of 4 bytes would do, while the file's page needs 200 *
    // 150 = 30000 bytes. The size has to be taken again from the file before any pixel is decoded.
    PageRecord page = Listed(10, 10, 1);
    ScopedRecord out;
    ASSERT_EQ(engine.LoadPage(GdiScreenDevice(), path.c_str(), &page, out.get(), -1, -1, 0), 0);
    EXPECT_EQ(out->width, 200);
    EXPECT_EQ(out->height, 150);
    EXPECT_EQ(out->bitsOwner, kBitsOwned) << "the buffer grown for the page goes with it";
    // The last pixel of the last row, i = 29999, is 209996 mod 256 = 76; it is right only if the
    // page arrived in full.
    EXPECT_EQ(IndexAt(out.rec, 199, 149), (29999 * 7 + 3) % 256);
}

TEST_F(PageImagerTest, SizesAreWorkedOutIn64BitsAndHugePagesRefused) {
    struct Case {
        int width, height, bpp;
        int result;
        const char* why;
    } cases[] = {
        {100000, 100000, 24, kDibErrTooLarge, "30 GB would wrap a 32-bit size"},
        {70000, 70000, 8, kDibErrTooLarge, "4.9 GB"},
        {0, 100, 1, -1, "empty"},
        {100, -5, 1, -1, "negative height"},
    };
    // 70000 * 70000 is 4900000000, which in 32 bits would wrap to 605032704: a believable size,
    // and far too small for the page. That is why the product has to be made in 64 bits before it
    // is compared with a limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PageRecord page = Listed(c.width, c.height, c.bpp);
        ScopedRecord out;
        // The file does not exist, yet the code is that of the size and not of a failed open: the
        // listed size is judged first. The capacity of 0 shows that nothing was allocated for it.
        EXPECT_EQ(engine.LoadPage(GdiScreenDevice(), "/nonexistent.tif", &page, out.get(), -1, -1, 0),
                  c.result);
        EXPECT_EQ(engine.PageBufferCapacity(), 0);
    }
}

// A file type without a decoder can still be listed, as one page of type 0, but loading it gives
// -998. A JPEG file is listed with its real size and depth and can then be loaded.
TEST_F(PageImagerTest, FileTypesWithoutDecoderAndListedImageFiles) {
    const std::string bmp = dir.Write("picture.bmp", "BM not decoded here");
    CItemList list;
    ASSERT_EQ(engine.ListImagePages(bmp.c_str(), &list), 0);
    ASSERT_EQ(list.Count(), 1);
    list.Seek(0);
    PageRecord listed;
    // The list hands out bytes in its own storage; the copy can be passed to a load, which writes
    // to the record, without changing the list.
    std::memcpy(&listed, list.pItem, sizeof listed);
    EXPECT_EQ(listed.fileType, 0);
    EXPECT_EQ(listed.pagesInFile, 1);
    // With nothing decoded, the data size is the length of the file: the text written above has 19
    // characters.
    EXPECT_EQ(listed.dataBytes, 19u);
    ScopedRecord out;
    EXPECT_EQ(engine.LoadPage(GdiScreenDevice(), bmp.c_str(), &listed, out.get(), -1, -1, 0), -998);

    JpegImage s;
    s.width = 24;
    s.height = 16;
    s.components = 1;
    s.pixels.assign(24 * 16, 77);
    const std::string jpg = dir.File("photo.jpg");
    ASSERT_TRUE(WriteFileBytes(jpg, EncodeJpeg(s)));
    CItemList jpegs;
    ASSERT_EQ(engine.ListImagePages(jpg.c_str(), &jpegs), 0);
    jpegs.Seek(0);
    PageRecord photo;
    std::memcpy(&photo, jpegs.pItem, sizeof photo);
    EXPECT_EQ(photo.fileType, kFileTypeJpeg);
    EXPECT_EQ(photo.width, 24);
    EXPECT_EQ(photo.bitsPerPixel, 8);
    EXPECT_EQ(photo.pagesInFile, 1);
    // A list entry only describes a page. The tag that marks a usable image is missing until a
    // load has produced one.
    EXPECT_FALSE(DibIsTagged(&photo));
    ScopedRecord shown;
    ASSERT_EQ(engine.LoadPage(GdiScreenDevice(), jpg.c_str(), &photo, shown.get(), -1, -1, 0), 0);
    EXPECT_EQ(shown->fileType, 0) << "the decoded image; the file type stays with the list entry";
    // JPEG is lossy, so the grey may come back a little off 77.
    EXPECT_NEAR(IndexAt(shown.rec, 10, 10), 77, 2);
    EXPECT_EQ(shown->dibSection, nullptr);  // owns a copy of the pixels, not a second section
}

TEST_F(PageImagerTest, ListedTiffPagesLoadOneByOne) {
    const std::string two = Write({Fax(0, COMPRESSION_CCITTFAX4), Grey(8, 4, 5)}, "two.tif");
    CItemList pages;
    ASSERT_EQ(engine.ListImagePages(two.c_str(), &pages), 0);
    ASSERT_EQ(pages.Count(), 2);
    // Positions count from 0, so this is the grey page. Its record, as the list made it, must be
    // enough to lead the load to the second directory.
    pages.Seek(1);
    PageRecord second;
    std::memcpy(&second, pages.pItem, sizeof second);
    EXPECT_EQ(second.pagesInFile, 2);
    ScopedRecord out;
    ASSERT_EQ(engine.LoadPage(GdiScreenDevice(), two.c_str(), &second, out.get(), -1, -1, 0), 0);
    EXPECT_EQ(out->bitsPerPixel, 8);
    EXPECT_EQ(IndexAt(out.rec, 1, 0), (7 + 5) % 256);

    const std::string one = Write({Grey(8, 4, 5)}, "one.tif");
    CItemList single;
    ASSERT_EQ(engine.ListImagePages(one.c_str(), &single), 0);
    ASSERT_EQ(single.Count(), 1);
    single.Seek(0);
    EXPECT_EQ(reinterpret_cast<PageRecord*>(single.pItem)->pagesInFile, 1);
}

TEST_F(PageImagerTest, ScaledLoadFitsTheBox) {
    const std::string path = Write({Fax(0, COMPRESSION_CCITTFAX4, 64, 32)});
    PageRecord page = Listed(64, 32, 1, 4, 0);
    ScopedRecord out;
    // The box is 32 x 32 and the page 64 x 32: the width decides, both sides are halved and the
    // height becomes 16, not 32. The other loads pass -1, -1 and get the page at its own size.
    ASSERT_EQ(engine.LoadPage(GdiScreenDevice(), path.c_str(), &page, out.get(), 32, 32, 0), 0);
    EXPECT_EQ(out->width, 32);
    EXPECT_EQ(out->height, 16);
    EXPECT_EQ(out->bitsPerPixel, 8);
}

// An old-style JPEG page: the JPEG header block and the one strip are the same whole stream.
std::string WriteOldJpegTiff(const std::string& path, const std::vector<uint8_t>& jpeg, int w, int h,
                             uint16_t version = 42) {
    // The version argument goes into the TIFF header, where 42 is the normal value; other values
    // make a file that is right in everything but its header.
    TiffBuilder b;
    b.SetMagic(version);
    const int ifd = b.AddIfd();
    // One blob serves both the strip and the header block, so their offsets and lengths must
    // agree.
    const int blob = b.AddBlob(jpeg);
    b.Long(ifd, kTagImageWidth, {uint32_t(w)});
    b.Long(ifd, kTagImageLength, {uint32_t(h)});
    b.Short(ifd, kTagBitsPerSample, {8, 8, 8});
    b.Short(ifd, kTagCompression, {6});
    b.Short(ifd, kTagPhotometric, {6});
    b.BlobOffsets(ifd, kTagStripOffsets, {blob});
    b.Short(ifd, kTagSamplesPerPixel, {3});
    // As many rows per strip as the page has: the one strip offset and byte count cover the whole
    // page.
    b.Long(ifd, kTagRowsPerStrip, {uint32_t(h)});
    b.Long(ifd, kTagStripByteCounts, {uint32_t(jpeg.size())});
    b.RawToBlob(ifd, kTagJpegInterchangeFormat, kTifLong, 1, blob);
    b.Long(ifd, kTagJpegInterchangeFormatLength, {uint32_t(jpeg.size())});
    EXPECT_TRUE(b.WriteTo(path));
    return path;
}

// Pixels are laid down in red, green, blue order, while the tests read them back as Bgr. A single
// colour keeps the compression error small enough for a check with a tolerance.
std::vector<uint8_t> SolidJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t bl) {
    JpegImage s;
    s.width = w;
    s.height = h;
    for (int i = 0; i < w * h; ++i) s.pixels.insert(s.pixels.end(), {r, g, bl});
    return EncodeJpeg(s);
}

TEST_F(PageImagerTest, OldStyleJpegPageDecodesThroughItsWorkFileWhichIsRemoved) {
    const std::string path = WriteOldJpegTiff(dir.File("ojpeg.tif"), SolidJpeg(24, 16, 200, 30, 30), 24, 16);
    // A file of an earlier page of the same number must not be what gets decoded.
    const std::string work = home.path() + "/dir/jpeg6_1.jpg";
    // The work file's name carries the page index plus one, so index 0 uses jpeg6_1.jpg. The
    // folder is made here because the decoy has to be in place before the load.
    std::filesystem::create_directories(home.path() + "/dir");
    // The decoy is blue where the page is red. Had it been decoded, the pixel checked below would
    // be Bgr 200, 30, 30 and not 30, 30, 200.
    ASSERT_TRUE(WriteFileBytes(work, SolidJpeg(24, 16, 30, 30, 200)));
    PageRecord page = Listed(24, 16, 24, 6, 6);
    ScopedRecord out;
    ASSERT_EQ(engine.LoadPage(GdiScreenDevice(), path.c_str(), &page, out.get(), -1, -1, 0), 0);
    // Here the JPEG type is set on the image itself, unlike a JPEG file loaded directly, whose
    // image has type 0.
    EXPECT_EQ(out->fileType, kFileTypeJpeg);
    EXPECT_EQ(out->width, 24);
    EXPECT_EQ(out->height, 16);
    EXPECT_TRUE(Near(ColourAt(out.rec, 5, 5), (Bgr{30, 30, 200}), 16));  // red, the page's own colour
    EXPECT_EQ(engine.WorkFolder(), home.path() + "/dir/");
    EXPECT_FALSE(std::filesystem::exists(work));
}

// An old-style JPEG page as scanners wrote them: the tables and the scan header in the
// JPEGInterchangeFormat block, the entropy-coded data cut into strips of one MCU row each with
// the restart markers between them left out. Listed by the TIFF reader and loaded by the
// engine, it must come back whole: extraction puts the markers back.
TEST_F(PageImagerTest, OldStyleJpegPageInStripsIsListedAndDecodedEndToEnd) {
    constexpr int kWidth = 16, kHeight = 32;  // grey: 8 x 8 MCUs, 2 per MCU row, 4 rows
    JpegImage s;
    s.width = kWidth;
    s.height = kHeight;
    s.components = 1;
    // The decoder starts its DC prediction anew at each restart marker. With a marker after each
    // MCU row, each strip can be coded without reference to the one before, which is what lets the
    // data be cut there.
    s.restartInterval = 2;  // one MCU row between markers: one strip of 8 image rows each
    // Each MCU row has its own grey, so a strip that is lost, out of order or decoded with the
    // prediction of its neighbour gives a wrong shade in its band.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            s.pixels.push_back(uint8_t(y < 8 ? 30 : y < 16 ? 90 : y < 24 ? 150 : 210));
    const std::vector<uint8_t> jpeg = EncodeJpeg(s);
    ASSERT_FALSE(jpeg.empty());
    // The header block ends with the SOS segment; the rest splits at FF D0..D7 up to FF D9.
    size_t sos = 0;
    while (sos + 1 < jpeg.size() && !(jpeg[sos] == 0xFF && jpeg[sos + 1] == 0xDA)) ++sos;
    ASSERT_LT(sos + 3, jpeg.size());
    // The two bytes after the marker are the segment's length, high byte first, and count
    // themselves but not the marker. A scan of one component has length 8, so the header ends 10
    // bytes after the marker begins.
    const size_t headerEnd = sos + 2 + (size_t(jpeg[sos + 2]) << 8 | jpeg[sos + 3]);
    std::vector<std::vector<uint8_t>> strips(1);
    for (size_t i = headerEnd; i < jpeg.size(); ++i) {
        // Only restart markers and the end marker match. A data byte FF is followed by a stuffed
        // 00, which is out of the range, so it stays in the strip together with its 00.
        if (jpeg[i] == 0xFF && i + 1 < jpeg.size() && jpeg[i + 1] >= 0xD0 && jpeg[i + 1] <= 0xD9) {
            if (jpeg[i + 1] == 0xD9) break;
            strips.emplace_back();
            // With the loop's own step this passes over both bytes of the marker, so neither ends
            // up in a strip.
            ++i;
            continue;
        }
        strips.back().push_back(jpeg[i]);
    }
    // Four MCU rows have three markers between them and so make four strips. Another count would
    // mean that the encoder did not honour the interval, and the tags below would not fit the
    // data.
    ASSERT_EQ(strips.size(), 4u);
    for (const auto& strip : strips) ASSERT_NE(strip.front(), 0xFF);  // a leading FF is read as a marker

    TiffBuilder b;
    const int ifd = b.AddIfd();
    const int header =
        b.AddBlob(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(headerEnd)));
    std::vector<int> blobs;
    std::vector<uint32_t> counts;
    for (const auto& strip : strips) {
        blobs.push_back(b.AddBlob(strip));
        counts.push_back(uint32_t(strip.size()));
    }
    b.Long(ifd, kTagImageWidth, {uint32_t(kWidth)});
    b.Long(ifd, kTagImageLength, {uint32_t(kHeight)});
    b.Short(ifd, kTagBitsPerSample, {8});
    b.Short(ifd, kTagCompression, {6});
    b.Short(ifd, kTagPhotometric, {1});
    b.BlobOffsets(ifd, kTagStripOffsets, blobs);
    b.Short(ifd, kTagSamplesPerPixel, {1});
    // Eight image rows to a strip is one MCU row, the same as the restart interval. From this the
    // page's 32 rows make the four strips whose offsets and counts are given here.
    b.Long(ifd, kTagRowsPerStrip, {8});
    b.Long(ifd, kTagStripByteCounts, counts);
    b.Short(ifd, kTagJpegProc, {1});  // JPEGProc: baseline
    b.RawToBlob(ifd, kTagJpegInterchangeFormat, kTifLong, 1, header);
    b.Long(ifd, kTagJpegInterchangeFormatLength, {uint32_t(headerEnd)});
    const std::string path = dir.File("ojpeg_strips.tif");
    ASSERT_TRUE(b.WriteTo(path));

    CItemList pages;
    ASSERT_EQ(engine.ListImagePages(path.c_str(), &pages), 0);
    ASSERT_EQ(pages.Count(), 1);
    pages.Seek(0);
    PageRecord listed;
    std::memcpy(&listed, pages.pItem, sizeof listed);
    EXPECT_EQ(listed.compression, 6);
    listed.colorCountBeforeReduction = 1;  // the file list's colour flag: the loaded image has its own
    ScopedRecord out;
    ASSERT_EQ(engine.LoadPage(GdiScreenDevice(), path.c_str(), &listed, out.get(), -1, -1, 0), 0);
    EXPECT_EQ(out->fileType, kFileTypeJpeg);
    EXPECT_EQ(out->width, kWidth);
    EXPECT_EQ(out->height, kHeight);
    EXPECT_EQ(out->bitsPerPixel, 8);
    EXPECT_EQ(out->bitsPerPixelBeforeReduction, 8);
    EXPECT_EQ(out->colorCountBeforeReduction, 256);
    const struct {
        int x, y, grey;
    } probes[] = {{0, 0, 30}, {15, 7, 30}, {3, 9, 90}, {8, 20, 150}, {15, 31, 210}};
    // At least one probe falls in each band, among them the first pixel, the last pixel of the
    // first strip and the last pixel of the page.
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
        EXPECT_TRUE(Near(ColourAt(out.rec, p.x, p.y), (Bgr{p.grey, p.grey, p.grey}), 4));
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.path() + "/dir"));
}

// An old-style JPEG page is drawn without libtiff, from the reader's own extraction; a header
// version other than 42 is refused there too, as the lists refuse the file: never a page shown
// that the lists mark unreadable.
TEST_F(PageImagerTest, OldStyleJpegPageOfAnotherHeaderVersionIsRefusedAsTheListsRefuseIt) {
    // is_empty throws for a folder that does not exist, and a refused load need not get as far as
    // creating it.
    std::filesystem::create_directories(home.path() + "/dir");
    // 0 is no TIFF version and 43 is that of BigTIFF; the rest of the file is good, so only the
    // version can be the reason for the refusal.
    for (const uint16_t version : {uint16_t(0), uint16_t(43)}) {
        SCOPED_TRACE(version);
        const std::string path =
            WriteOldJpegTiff(dir.File("ojpeg.tif"), SolidJpeg(24, 16, 200, 30, 30), 24, 16, version);
        PageRecord page = Listed(24, 16, 24, 6, 6);
        ScopedRecord out;
        EXPECT_EQ(engine.LoadPage(GdiScreenDevice(), path.c_str(), &page, out.get(), -1, -1, 0),
                  kTifErrVersion);
        EXPECT_FALSE(DibIsTagged(out.get()));
        EXPECT_TRUE(std::filesystem::is_empty(home.path() + "/dir")) << "no work file left";
        CItemList pages;
        EXPECT_EQ(engine.ListImagePages(path.c_str(), &pages), kTifErrVersion);
        EXPECT_EQ(pages.Count(), 0);
    }
    // The control case: rewritten with the default version under the same name, the page loads, so
    // the helper's file is sound apart from the version.
    const std::string classic =
        WriteOldJpegTiff(dir.File("ojpeg.tif"), SolidJpeg(24, 16, 200, 30, 30), 24, 16);
    PageRecord page = Listed(24, 16, 24, 6, 6);
    ScopedRecord out;
    EXPECT_EQ(engine.LoadPage(GdiScreenDevice(), classic.c_str(), &page, out.get(), -1, -1, 0), 0)
        << "the same page of version 42";
}

TEST_F(PageImagerTest, OldStyleJpegPageWhoseExtractionFailsNeverShowsAStaleFile) {
    const std::string path = WriteOldJpegTiff(dir.File("ojpeg.tif"), SolidJpeg(24, 16, 200, 30, 30), 24, 16);
    // Page index 3 gives the work file number 4, so this is the name the load would use.
    const std::string work = home.path() + "/dir/jpeg6_4.jpg";
    std::filesystem::create_directories(home.path() + "/dir");
    ASSERT_TRUE(WriteFileBytes(work, SolidJpeg(24, 16, 30, 30, 200)));
    PageRecord page = Listed(24, 16, 24, 6, 6, 3);  // page index 3: there is no such page
    ScopedRecord out;
    EXPECT_NE(engine.LoadPage(GdiScreenDevice(), path.c_str(), &page, out.get(), -1, -1, 0), 0);
    EXPECT_FALSE(DibIsTagged(out.get()));
    // The old file is gone although nothing was extracted to replace it: a failed load must not
    // leave it for a later one to pick up.
    EXPECT_FALSE(std::filesystem::exists(work));
}

// Something put where an image was listed that is not a regular file: each reader gives its
// code at once (opening a FIFO for reading would wait for a writer for ever).
TEST_F(PageImagerTest, FifoOrFolderInPlaceOfAnImageGivesACodeWithoutWaiting) {
    const std::string fifoJpg = dir.File("pipe.jpg"), fifoTif = dir.File("pipe.tif");
    ASSERT_EQ(mkfifo(fifoJpg.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(fifoTif.c_str(), 0600), 0);
    const std::string folderJpg = dir.File("folder.jpg"), folderTif = dir.File("folder.tif");
    std::filesystem::create_directory(folderJpg);
    std::filesystem::create_directory(folderTif);
    const int before = OpenFileCount();
    for (const std::string* jpg : {&fifoJpg, &folderJpg}) {
        SCOPED_TRACE(*jpg);
        PageRecord rec;
        // The two JPEG readers answer differently for the same path: loading reports that it
        // cannot open the file, while reading its description reports a decode error, which is
        // also what listing returns.
        EXPECT_EQ(JpegLoadFile(GdiScreenDevice(), &rec, jpg->c_str()), kJpegErrOpen);
        EXPECT_EQ(JpegReadInfo(&rec, jpg->c_str()), kJpegErrDecode);
        CItemList list;
        EXPECT_EQ(engine.ListImagePages(jpg->c_str(), &list), kJpegErrDecode);
    }
    for (const std::string* tif : {&fifoTif, &folderTif}) {
        SCOPED_TRACE(*tif);
        PageRecord page = Listed(16, 8, 1);
        ScopedRecord out;
        EXPECT_EQ(engine.LoadPage(GdiScreenDevice(), tif->c_str(), &page, out.get(), -1, -1, 0),
                  kTifLoadErrOpen);
    }
    // Refusing a path must not leave its descriptor open either.
    EXPECT_EQ(OpenFileCount(), before);
}

TEST_F(PageImagerTest, NoFileHandleOutlivesALoad) {
    const std::string good = Write({Fax(0, COMPRESSION_CCITTFAX4)}, "good.tif");
    const std::string ojpeg = WriteOldJpegTiff(dir.File("ojpeg.tif"), SolidJpeg(24, 16, 9, 9, 9), 24, 16);
    const std::string cut = dir.Write("cut.tif", "II*\0\x08\0\0\0");
    const int before = OpenFileCount();
    // Good, old-style JPEG, damaged and missing files take different ways out of the load. Three
    // rounds of the four make a leak in any of them grow the count.
    for (int round = 0; round < 3; ++round) {
        PageRecord a = Listed(16, 8, 1, 4), b = Listed(24, 16, 24, 6, 6), c = Listed(16, 8, 1),
                   d = Listed(16, 8, 1);
        // These records end with each round, so what an image itself holds is released before the
        // descriptors are counted.
        ScopedRecord o1, o2, o3, o4;
        EXPECT_EQ(engine.LoadPage(GdiScreenDevice(), good.c_str(), &a, o1.get(), -1, -1, 0), 0);
        EXPECT_EQ(engine.LoadPage(GdiScreenDevice(), ojpeg.c_str(), &b, o2.get(), -1, -1, 0), 0);
        EXPECT_NE(engine.LoadPage(GdiScreenDevice(), cut.c_str(), &c, o3.get(), -1, -1, 0), 0);
        EXPECT_NE(engine.LoadPage(GdiScreenDevice(), dir.File("gone.tif").c_str(), &d, o4.get(), -1, -1, 0),
                  0);
    }
    EXPECT_EQ(OpenFileCount(), before);
    EXPECT_TRUE(std::filesystem::is_empty(home.path() + "/dir"));
}

}  // namespace
