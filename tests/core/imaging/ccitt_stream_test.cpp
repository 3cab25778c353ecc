// A fax page's CCITT strips as stored, with the parameters a CCITT decoder needs to give back
// what the page engine shows; every page a decoder could not read so is refused.
#include "core/imaging/ccitt_stream.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <string>
#include <vector>

#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kW = 64;
constexpr uint32_t kH = 40;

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
    if (f.compression == COMPRESSION_CCITTFAX3) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, f.options);
    if (f.compression == COMPRESSION_CCITTFAX4) TIFFSetField(t, TIFFTAG_GROUP4OPTIONS, f.options);
    std::vector<uint8_t> row(kW * f.bits / 8);
    bool ok = true;
    for (uint32_t y = 0; y < kH && ok; ++y) {
        std::fill(row.begin(), row.end(), 0);
        if (y < kH / 2) std::fill(row.begin(), row.begin() + long(row.size() / 2), 0xFF);
        ok = TIFFWriteScanline(t, row.data(), y, 0) == 1;
    }
    TIFFClose(t);
    return ok;
}

TEST(CcittPageStrips, FaxPagesGoAsStoredWithTheirParameters) {
    struct Case {
        FaxFile file;
        int option;
        int k;
        bool byteAlign, blackIs1;
        std::vector<int> rows;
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
        ASSERT_EQ(page.strips.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(page.strips[i].rows, c.rows[i]);
            EXPECT_FALSE(page.strips[i].data.empty());
        }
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
    EXPECT_EQ(lsbPage.strips[0].data, msbPage.strips[0].data);
}

TEST(CcittPageStrips, PagesADecoderCouldNotReadAsStoredAreRefused) {
    FaxFile uncompressed, lzw;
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
        page.width = 5;
        EXPECT_EQ(CcittPageStrips(path.c_str(), c.index, 0, &page), -1);
        EXPECT_TRUE(page.strips.empty());
        EXPECT_EQ(page.width, 0);
    }
    CcittPage page;
    EXPECT_EQ(CcittPageStrips(dir.File("gone.tif").c_str(), 0, 0, &page), -1);
    EXPECT_EQ(CcittPageStrips(nullptr, 0, 0, &page), -1);
}

}  // namespace
