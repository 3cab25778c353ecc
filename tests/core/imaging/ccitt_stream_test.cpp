// A fax page's CCITT strips as stored, with the parameters a CCITT decoder needs to give back
// what the page engine shows; every page a decoder could not read so is refused. Rows the
// program made itself coded as Group 4, which a decoder gives back bit for bit.
#include "core/imaging/ccitt_stream.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// 64 pixels make exactly 8 bytes at one bit each, so the rows of these files have no padding bits.
constexpr uint32_t kW = 64;
constexpr uint32_t kH = 40;

// The defaults describe a plain Group 4 page in one strip, high bit first, with 0 as white. A test
// changes only the fields its case is about, so FaxFile() serves as the reference page.
struct FaxFile {
    uint16_t compression = COMPRESSION_CCITTFAX4;
    uint32_t options = 0;  // Group3Options or Group4Options
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    uint32_t rowsPerStrip = kH;
    uint16_t bits = 1;
};

// The upper left quarter black (1 bits).
bool WriteFax(const std::string& path, const FaxFile& f) {
    TIFF* t = imaging_test::OpenQuiet(path, "w");
    if (t == nullptr) return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kW);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kH);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, f.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, f.photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, f.compression);
    TIFFSetField(t, TIFFTAG_FILLORDER, f.fillOrder);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, f.rowsPerStrip);
    // The options tags belong to the CCITT codecs, and libtiff knows them only once the matching
    // compression is set. They therefore come after TIFFTAG_COMPRESSION, and each is set only for
    // its own codec.
    if (f.compression == COMPRESSION_CCITTFAX3) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, f.options);
    if (f.compression == COMPRESSION_CCITTFAX4) TIFFSetField(t, TIFFTAG_GROUP4OPTIONS, f.options);
    std::vector<uint8_t> row(kW * f.bits / 8);
    bool ok = true;
    for (uint32_t y = 0; y < kH && ok; ++y) {
        std::fill(row.begin(), row.end(), 0);
        // The first 20 of the 40 rows get their left half filled: at one bit per pixel, 4 bytes of
        // 0xFF out of 8, which is pixels 0 to 31.
        if (y < kH / 2) std::fill(row.begin(), row.begin() + long(row.size() / 2), 0xFF);
        ok = TIFFWriteScanline(t, row.data(), y, 0) == 1;
    }
    // The file is closed even when a row failed, so the handle does not leak; the caller learns of
    // the failure from the result.
    TIFFClose(t);
    return ok;
}

TEST(CcittPageStrips, FaxPagesGoAsStoredWithTheirParameters) {
    struct Case {
        FaxFile file;
        // Passed on as the third argument of CcittPageStrips. With 1, a BlackIsZero page reports
        // blackIs1 as false; with 0 it is treated like any other fax page.
        int option;
        // The K parameter of a CCITT decoder: -1 for Group 4, 0 for one-dimensional Group 3, and 1
        // here for two-dimensional Group 3.
        int k;
        bool byteAlign, blackIs1;
        // The expected row count of each strip, in order; its size is also the expected number of
        // strips.
        std::vector<int> rows;
        // The expected parameter text of the last strip only, which matters when that strip is
        // shorter than the others.
        const char* params;
        const char* why;
    };
    FaxFile g3, g3TwoD, g3Fill, lsb, blackIsZero, strips;
    g3.compression = g3TwoD.compression = g3Fill.compression = COMPRESSION_CCITTFAX3;
    g3TwoD.options = GROUP3OPT_2DENCODING;
    g3Fill.options = GROUP3OPT_FILLBITS;
    lsb.fillOrder = FILLORDER_LSB2MSB;
    blackIsZero.photometric = PHOTOMETRIC_MINISBLACK;
    strips.rowsPerStrip = 16;
    const Case cases[] = {
        {FaxFile(), 0, -1, false, true, {40}, "Columns=64 Rows=40 K=-1 BlackIs1=true", "Group 4, one strip"},
        {g3, 0, 0, false, true, {40}, "Columns=64 Rows=40 K=0 BlackIs1=true", "Group 3 one-dimensional"},
        {g3TwoD, 0, 1, false, true, {40}, "Columns=64 Rows=40 K=1 BlackIs1=true", "Group 3 two-dimensional"},
        {g3Fill,
         0,
         0,
         true,
         true,
         {40},
         "Columns=64 Rows=40 K=0 BlackIs1=true EncodedByteAlign=true",
         "Group 3 with fill bits: byte-aligned lines"},
        {lsb, 0, -1, false, true, {40}, "Columns=64 Rows=40 K=-1 BlackIs1=true", "low bit first"},
        {blackIsZero,
         0,
         -1,
         false,
         true,
         {40},
         "Columns=64 Rows=40 K=-1 BlackIs1=true",
         "BlackIsZero shows its black runs black like any fax page"},
        {blackIsZero,
         1,
         -1,
         false,
         false,
         {40},
         "Columns=64 Rows=40 K=-1 BlackIs1=false",
         "unless the option takes BlackIsZero as meant"},
        {strips,
         0,
         -1,
         false,
         true,
         {16, 16, 8},
         "Columns=64 Rows=8 K=-1 BlackIs1=true",
         "strips of 16 rows, the last of 8"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.File("fax.tif");
        ASSERT_TRUE(WriteFax(path, c.file));
        CcittPage page;
        ASSERT_EQ(CcittPageStrips(path.c_str(), 0, c.option, &page), 0);
        EXPECT_EQ(page.width, int(kW));
        EXPECT_EQ(page.height, int(kH));
        EXPECT_EQ(page.k, c.k);
        EXPECT_EQ(page.byteAlign, c.byteAlign);
        EXPECT_EQ(page.blackIs1, c.blackIs1);
        // This must stop the test on a mismatch, because the loop below indexes page.strips by the
        // expected count, and back() further down needs at least one strip.
        ASSERT_EQ(page.strips.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(page.strips[i].rows, c.rows[i]);
            EXPECT_FALSE(page.strips[i].data.empty());
        }
        // Rows comes from the strip and not from the page: 40 rows in strips of 16 leave 8 for the
        // last one, so the text says Rows=8 while page.height stays 40.
        EXPECT_EQ(CcittStripParams(page, page.strips.back()), c.params);
    }
}

// Low-bit-first data comes back as the same code a high-bit-first file holds.
TEST(CcittPageStrips, LowBitFirstDataIsTurnedToHighBitFirst) {
    TempDir dir;
    FaxFile lsb;
    lsb.fillOrder = FILLORDER_LSB2MSB;
    ASSERT_TRUE(WriteFax(dir.File("msb.tif"), FaxFile()));
    ASSERT_TRUE(WriteFax(dir.File("lsb.tif"), lsb));
    CcittPage msbPage, lsbPage;
    ASSERT_EQ(CcittPageStrips(dir.File("msb.tif").c_str(), 0, 0, &msbPage), 0);
    ASSERT_EQ(CcittPageStrips(dir.File("lsb.tif").c_str(), 0, 0, &lsbPage), 0);
    ASSERT_EQ(lsbPage.strips.size(), 1u);
    // In the low-bit-first file each byte of the code is stored mirrored, 0x26 as 0x64 for
    // example. The two strips can be equal only if the reader turned the bits back.
    EXPECT_EQ(lsbPage.strips[0].data, msbPage.strips[0].data);
}

TEST(CcittPageStrips, PagesADecoderCouldNotReadAsStoredAreRefused) {
    FaxFile uncompressed, lzw;
    // The compression is Group 3 here because the uncompressed-mode flag being tested is a Group 3
    // option.
    uncompressed.compression = COMPRESSION_CCITTFAX3;
    uncompressed.options = GROUP3OPT_UNCOMPRESSED;
    lzw.compression = COMPRESSION_LZW;
    struct Case {
        FaxFile file;
        int index;
        const char* why;
    };
    const Case cases[] = {
        {uncompressed, 0, "Group 3 with uncompressed mode"},
        {lzw, 0, "not a fax page"},
        {FaxFile(), 1, "no such page"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.File("fax.tif");
        ASSERT_TRUE(WriteFax(path, c.file));
        CcittPage page;
        // A value planted beforehand: finding 0 after the refusal shows that the call cleared the
        // page, and did not just leave it untouched.
        page.width = 5;
        EXPECT_EQ(CcittPageStrips(path.c_str(), c.index, 0, &page), -1);
        EXPECT_TRUE(page.strips.empty());
        EXPECT_EQ(page.width, 0);
    }
    CcittPage page;
    // A path that was never written and a null path give the same code as a page that cannot be
    // used.
    EXPECT_EQ(CcittPageStrips(dir.File("gone.tif").c_str(), 0, 0, &page), -1);
    EXPECT_EQ(CcittPageStrips(nullptr, 0, 0, &page), -1);
}

// Rows of width pixels, rowBytes apart, top-down: a one-pixel rule, a one-pixel column, a
// block reaching the last pixel, and junk in the padding after each row's last pixel.
struct Rows {
    int width = 0, height = 0, rowBytes = 0;
    std::vector<uint8_t> bits;

    // The stride is in bytes and must hold at least w bits, or Set would write into the next row.
    Rows(int w, int h, int stride) : width(w), height(h), rowBytes(stride), bits(size_t(stride) * h, 0) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                if (y == 3 || x == 5 || (y >= h / 2 && x >= w - 9)) Set(x, y);
            // At width 100 and a stride of 16 this sets bits 100 to 127 of each row. The padding
            // differs from white paper, so a coder that took it for pixels would not be working on
            // the same picture.
            for (int x = w; x < stride * 8; ++x) Set(x, y);
        }
    }
    // The highest bit is the leftmost pixel: x = 10 sets mask 0x20 in byte 1. The vector starts at
    // zero and bits are only ever added.
    void Set(int x, int y) { bits[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8)); }
    // Reads with the same bit order as Set: x = 10 shifts byte 1 right by 5. This is the reference
    // the decoded pixels are compared with.
    bool At(int x, int y) const { return (bits[size_t(y) * rowBytes + x / 8] >> (7 - x % 8)) & 1; }
    // Gives a copy with whole rows in reverse order, padding included; the bytes within a row keep
    // their order. The object itself stays top-down, so At still answers for the original picture.
    std::vector<uint8_t> BottomUp() const {
        std::vector<uint8_t> out(bits.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(bits.begin() + long(y) * rowBytes, rowBytes,
                        out.begin() + long(height - 1 - y) * rowBytes);
        return out;
    }
};

// The strip decoded by libtiff as a Group 4 page of its own: 1 bits where the code has black.
bool Decode(const std::string& path, const CcittPage& page, std::vector<std::vector<bool>>* out) {
    TIFF* t = imaging_test::OpenQuiet(path, "w");
    if (t == nullptr) return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(page.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(page.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    // With 0 as white, the black runs of the code are 1 bits. TIFFReadScanline hands them over as
    // decoded, so page.blackIs1 plays no part in this check.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(page.height));
    const auto& data = page.strips[0].data;
    // The raw write stores the bytes without running libtiff's encoder, so what is read back later
    // is the code under test. The cast is there because the function takes a non-const pointer,
    // though it is only given data to store.
    const bool written = TIFFWriteRawStrip(t, 0, const_cast<uint8_t*>(data.data()), tmsize_t(data.size())) ==
                         tmsize_t(data.size());
    // Closing writes the directory that makes the file readable, so it has to come before the file
    // is opened again.
    TIFFClose(t);
    if (!written) return false;
    t = imaging_test::OpenQuiet(path, "r");
    if (t == nullptr) return false;
    // The scanline size is rounded up to whole bytes: 100 pixels need 13.
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(t)));
    // Sized in full before reading, so the caller can index every pixel whatever the rows hold.
    out->assign(size_t(page.height), std::vector<bool>(size_t(page.width)));
    bool ok = true;
    for (int y = 0; y < page.height && ok; ++y) {
        ok = TIFFReadScanline(t, row.data(), uint32_t(y), 0) == 1;
        for (int x = 0; x < page.width; ++x)
            (*out)[size_t(y)][size_t(x)] = (row[size_t(x) / 8] >> (7 - x % 8)) & 1;
    }
    TIFFClose(t);
    return ok;
}

TEST(CcittEncodeG4, RowsComeBackBitForBitWhicheverWayTheyRun) {
    struct Case {
        int width, height, rowBytes;
        bool bottomUp, oneIsBlack;
        const char* why;
    };
    // 100 pixels need 13 bytes, so a stride of 13 leaves 4 padding bits in each row and a stride
    // of 16 leaves 28.
    const Case cases[] = {
        {64, 40, 8, false, true, "top-down, 1 bits black"},
        {100, 37, 16, true, true, "bottom-up rows padded to four bytes, a width no byte ends on"},
        {100, 37, 13, false, false,
         "0 bits black: the code keeps the bits, the parameters say which is black"},
        {1, 40, 1, true, true, "one pixel wide"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Rows rows(c.width, c.height, c.rowBytes);
        // Only the order handed to the encoder changes. The comparison below uses the top-down
        // picture in both cases, so a page coded upside down would show.
        const std::vector<uint8_t> given = c.bottomUp ? rows.BottomUp() : rows.bits;
        CcittPage page;
        ASSERT_EQ(CcittEncodeG4(given.data(), c.width, c.height, c.rowBytes, c.bottomUp, c.oneIsBlack, &page),
                  0);
        EXPECT_EQ(page.width, c.width);
        EXPECT_EQ(page.height, c.height);
        EXPECT_EQ(page.k, -1);
        EXPECT_FALSE(page.byteAlign);
        EXPECT_EQ(page.blackIs1, c.oneIsBlack);
        // Decode reads strips[0] and gives it the height of the whole page, so there must be
        // exactly one strip before it is called.
        ASSERT_EQ(page.strips.size(), 1u);
        EXPECT_EQ(page.strips[0].rows, c.height);
        std::vector<std::vector<bool>> decoded;
        ASSERT_TRUE(Decode(dir.File("g4.tif"), page, &decoded));
        // Differences are counted so that a broken page gives one message and not one for each of
        // up to 3700 pixels. The bits are compared directly even where 0 is black, since only
        // blackIs1 tells the two cases apart.
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) wrong += decoded[size_t(y)][size_t(x)] != rows.At(x, y);
        EXPECT_EQ(wrong, 0) << "pixels that differ";
    }
}

TEST(CcittEncodeG4, RowsThatCodeLargerThanTheyAreOrCannotBeCodedAreRefused) {
    // Every pixel unlike its neighbours: three bits of code for each one bit of the rows.
    constexpr int kSide = 64;
    // The rows take 512 bytes for 4096 pixels. At three bits of code a pixel they would need about
    // 1536 bytes, three times as much.
    std::vector<uint8_t> checks(kSide / 8 * kSide);
    for (int y = 0; y < kSide; ++y)
        std::fill_n(checks.begin() + y * kSide / 8, kSide / 8, uint8_t(y % 2 == 0 ? 0xAA : 0x55));
    // 16 pixels fill the 2-byte stride exactly, so the case with a width of 17 is one pixel too
    // wide for its rows.
    const Rows rows(16, 4, 2);
    struct Case {
        const uint8_t* bits;
        int width, height, rowBytes;
        const char* why;
    };
    const Case cases[] = {
        {checks.data(), kSide, kSide, kSide / 8, "a checkerboard codes larger than its rows"},
        {nullptr, 16, 4, 2, "no rows"},
        {rows.bits.data(), 0, 4, 2, "no width"},
        {rows.bits.data(), 16, 0, 2, "no height"},
        {rows.bits.data(), 17, 4, 2, "rows shorter than the width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CcittPage page;
        // Planted so that the check for 0 below shows the refusal cleared the page.
        page.width = 5;
        EXPECT_EQ(CcittEncodeG4(c.bits, c.width, c.height, c.rowBytes, false, true, &page), -1);
        EXPECT_TRUE(page.strips.empty());
        EXPECT_EQ(page.width, 0);
    }
    // Stands outside the table because there is no page to look at afterwards. The rows are valid,
    // so only the null output can be the cause.
    EXPECT_EQ(CcittEncodeG4(rows.bits.data(), 16, 4, 2, false, true, nullptr), -1);
}

}  // namespace
