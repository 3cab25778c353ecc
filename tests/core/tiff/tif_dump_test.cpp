// The tag dump's text and CSV forms, byte for byte, for small files whose layout is worked
// out by hand: header 8 bytes, IFD 0 at offset 8 (2 + 12 x entries + 4 bytes), its
// out-of-line values behind it in tag order, each at an even offset.
#include "core/tiff/tif_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/core/tiff/tif_test_util.h"

namespace {

// Nine entries: IFD 0 ends at 8 + 2 + 108 + 4 = 122; BitsPerSample's six bytes go to 122,
// XResolution's eight to 128, Software's nine ("Folvio,1" and NUL) to 136.
std::vector<uint8_t> NineEntries(TiffBuilder::ByteOrder order = TiffBuilder::kLittleEndian) {
    // The tags go in by rising number, the order TIFF asks of a directory and the order of the
    // expected dumps. Values of up to four bytes stay inside their entry; the three longer ones
    // take the offsets worked out above.
    TiffBuilder b(order);
    const int i = b.AddIfd();
    b.Long(i, kTagImageWidth, {16});
    b.Short(i, kTagBitsPerSample, {8, 8, 8});
    b.Short(i, kTagCompression, {4});
    b.Short(i, kTagPhotometric, {2});
    b.Rational(i, kTagXResolution, {{200, 1}});
    b.Short(i, kTagResolutionUnit, {2});
    // Two SHORTs fill the four-byte value field as 00 00 02 00 in a little-endian file. Read as
    // one number that is 0x20000 = 131072, which is what the data column shows for this entry.
    b.Short(i, kTagPageNumber, {0, 2});
    b.Ascii(i, kTagSoftware, "Folvio,1");
    // Tag 700 is one the dump has no name for: its name column reads "?", and the text dump
    // returns -1 because of it.
    b.Short(i, 700, {7});
    return b.Build();
}

// The dump of IFD `page` as the bytes written to a stream.
std::string Dump(TifReader& r, int32_t page, int32_t csv, int32_t* result = nullptr) {
    char* buffer = nullptr;
    size_t size = 0;
    // open_memstream may move its buffer while the text grows, so pointer and size count only
    // after a flush or close. The close therefore comes before the copy below, and the buffer is
    // then ours to free.
    std::FILE* out = open_memstream(&buffer, &size);
    const int32_t rc = TifDumpIfd(&r, page, out, csv);
    std::fclose(out);
    // Built from pointer and size, so a NUL byte that slipped into the dump would stay in the
    // string and fail the comparison instead of cutting the text short.
    std::string text(buffer, size);
    std::free(buffer);
    if (result != nullptr) *result = rc;
    return text;
}

class TifDumpIfdTest : public ::testing::Test {
protected:
    TempDir dir{"folvio-dump-"};
};

TEST_F(TifDumpIfdTest, TextFormOfAPage) {
    tiftest::OpenFile f(dir, NineEntries());
    ASSERT_EQ(f.rc, 0);
    // TifDumpIfd picks its page by an index into the IFD chain, so the chain has to be read before
    // the first dump.
    ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
    int32_t result = 0;
    const std::string text = Dump(f.reader, 0, 0, &result);
    // The data column holds the entry's value field, decimal and then hex. For BitsPerSample that
    // is the offset 122 (7A), for Compression the value 4 itself. A decoded value follows on an
    // arrow line; width, page number and tag 700 have none.
    EXPECT_EQ(text,
              "Byte Order : II\n"
              "Version    : 2Ah\n"
              "IFD offset : 8( 8h )\n"
              "タグ数 : 9\n"
              "ﾀｸﾞ番号       データ型   　データ数 データ           ﾀｸﾞ名称\n"
              "------------- ------------ -------- ---------------- ----------------------\n"
              "  256( 100h )  4:LONG             1       16(   10 ) x方向のピクセル数\n"
              "  258( 102h )  3:SHORT            3      122(   7A ) サンプル当りのビット数\n"
              "---->(Dec)\n"
              " 8 8 8\n"
              "  259( 103h )  3:SHORT            1        4(    4 ) 圧縮方式\n"
              "---->CCITT G4 : MMR\n"
              "  262( 106h )  3:SHORT            1        2(    2 ) 白/黒/rgbの別\n"
              "---->RGB\n"
              "  282( 11Ah )  5:RATIONAL         1      128(   80 ) x方向解像度\n"
              "---->(Dec)  200 1\n"
              "  296( 128h )  3:SHORT            1        2(    2 ) 解像度単位\n"
              "---->Inch\n"
              "  297( 129h )  3:SHORT            2   131072( 20000 ) ページ番号\n"
              "  305( 131h )  2:ASCII            9      136(   88 ) 作成ソフト名\n"
              "---->Folvio,1/\n"
              "  700( 2BCh )  3:SHORT            1        7(    7 ) ?\n");
    // The nameless tag does not suppress its own line, which ends the text above; it shows in the
    // return value as well.
    EXPECT_EQ(result, -1) << "the last entry has no name";
    EXPECT_EQ(f.reader.dumpMode, 0) << "the reader's dump mode is put back";
    EXPECT_EQ(f.reader.dumpStream, nullptr);
}

TEST_F(TifDumpIfdTest, CsvFormOfAPage) {
    tiftest::OpenFile f(dir, NineEntries());
    ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
    // One row per entry, without the heading of the text form. Values are also worded differently:
    // 200/1 is "200.0" here and "200 1" there, and the page number {0, 2} becomes "1 / 2",
    // counting pages from 1.
    EXPECT_EQ(Dump(f.reader, 0, 1),
              "256, 4,LONG     ,1,16,x方向のピクセル数,\n"
              "258, 3,SHORT    ,3,122,サンプル当りのビット数,8 8 8 \n"
              "259, 3,SHORT    ,1,4,圧縮方式,CCITT G4 : MMR\n"
              "262, 3,SHORT    ,1,2,白/黒/rgbの別,RGB\n"
              "282, 5,RATIONAL ,1,128,x方向解像度,200.0\n"
              "296, 3,SHORT    ,1,2,解像度単位,Inch\n"
              "297, 3,SHORT    ,2,131072,ページ番号,1 / 2\n"
              "305, 2,ASCII    ,9,136,作成ソフト名,Folvio,1\n"
              "700, 3,SHORT    ,1,7,?,\n");
}

TEST_F(TifDumpIfdTest, LaterPagesShowTheFirstIfdOffsetAndAMotorolaFileSaysMM) {
    TiffBuilder b(TiffBuilder::kBigEndian);
    b.AddIfd();
    b.Short(0, kTagImageWidth, {1});
    const int second = b.AddIfd();
    b.Short(second, kTagImageLength, {2});
    b.Short(second, kTagResolutionUnit, {3});
    tiftest::OpenFile f(dir, b.Build());
    ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
    // IFD 0: 2 + 12 + 4 bytes from 8; IFD 1 at 26.
    const std::string text = Dump(f.reader, 1, 0);
    // IFD 1 starts at 26, so the 8 proves that the header names the first IFD and not the dumped
    // one. Cutting at the tag count leaves the three header lines.
    EXPECT_EQ(text.substr(0, text.find("タグ数")),
              "Byte Order : MM\n"
              "Version    : 2Ah\n"
              "IFD offset : 8( 8h )\n");
    EXPECT_NE(text.find("タグ数 : 2\n"), std::string::npos);
    // A big-endian SHORT sits in the first two bytes of the value field, 00 03 00 00. Taken as a
    // 32-bit number that would be 196608, so the 3 shows that the entry's type is respected.
    EXPECT_NE(text.find("  296( 128h )  3:SHORT            1        3(    3 ) 解像度単位\n---->Centimeter\n"),
              std::string::npos)
        << text;
}

TEST_F(TifDumpIfdTest, AnIfdBeyondTheChainWritesNothing) {
    tiftest::OpenFile f(dir, NineEntries());
    ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
    // Starts at 0 so that the -1 below must come from the call. The file has a single IFD, which
    // makes index 1 the first one out of range.
    int32_t result = 0;
    EXPECT_EQ(Dump(f.reader, 1, 0, &result), "");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Dump(f.reader, -1, 1), "");
}

TEST_F(TifDumpIfdTest, CsvDescriptions) {
    // A case adds one entry to one IFD, so its whole CSV output is a single row and can be
    // compared in full.
    struct Case {
        std::function<void(TiffBuilder&, int)> fill;
        std::string line;
        const char* why;
    };
    const Case cases[] = {
        {[](TiffBuilder& b, int i) {
             b.Short(i, kTagBitsPerSample, {16, 16, 16});
         },
         "258, 3,SHORT    ,3,26,サンプル当りのビット数,16 16 16 \n", "each depth followed by one blank"},
        {[](TiffBuilder& b, int i) {
             // Nine SHORTs take 18 bytes. The count column still says 9 while the description
             // stops after the eighth depth.
             b.Short(i, kTagBitsPerSample, {1, 2, 3, 4, 5, 6, 7, 8, 9});
         },
         "258, 3,SHORT    ,9,26,サンプル当りのビット数,1 2 3 4 5 6 7 8 \n", "at most eight depths"},
        {[](TiffBuilder& b, int i) { b.Short(i, kTagPhotometric, {32844}); },
         "262, 3,SHORT    ,1,32844,白/黒/rgbの別,CIE Log2(L)\n",
         "a photometric value only the CSV form names"},
        {[](TiffBuilder& b, int i) { b.Short(i, kTagPhotometric, {7}); },
         "262, 3,SHORT    ,1,7,白/黒/rgbの別,\n", "no name"},
        {[](TiffBuilder& b, int i) { b.Short(i, kTagCompression, {34712}); },
         "259, 3,SHORT    ,1,34712,圧縮方式,\n", "an unknown compression"},
        {[](TiffBuilder& b, int i) {
             // The SHORTs lie in the value field as 02 00 01 00, which is 0x10002 = 65538 in the
             // data column; the description shows them apart again.
             b.Short(i, kTagYCbCrSubSampling, {2, 1});
         },
         "530, 3,SHORT    ,2,65538,YCbCrSubSampling,Horiz:2 Vert:1\n", "subsampling"},
        {[](TiffBuilder& b, int i) {
             b.Rational(i, kTagYResolution, {{1, 3}});
         },
         "283, 5,RATIONAL ,1,26,y方向解像度,0.3\n", "one decimal"},
        {[](TiffBuilder& b, int i) {
             b.Rational(i, kTagYResolution, {{300, 0}});
         },
         "283, 5,RATIONAL ,1,26,y方向解像度,0.0\n", "a zero denominator"},
        {[](TiffBuilder& b, int i) { b.Ascii(i, kTagImageDescription, "two\nlines"); },
         "270, 2,ASCII    ,10,26,画像説明,two lines\n", "a line break would start another row"},
        {[](TiffBuilder& b, int i) {
             // Four characters exactly fill the value field, so the text is inline and the data
             // column shows its bytes as one number, 0x64636261 = 1684234849.
             b.Bytes(i, kTagSoftware, kTifAscii, 4, {'a', 'b', 'c', 'd'});
         },
         "305, 2,ASCII    ,4,1684234849,作成ソフト名,abcd\n",
         "four bytes without a NUL: still one terminated text"},
        {[](TiffBuilder& b, int i) {
             b.Bytes(i, kTagSoftware, kTifAscii, 5, {0x8A, 0xBF, 0x8E, 0x9A, 0});
         },
         "305, 2,ASCII    ,5,26,作成ソフト名,漢字\n", "a CP932 text from a Windows scanner"},
        {[](TiffBuilder& b, int i) { b.Raw(i, kTagSoftware, kTifAscii, 40, 0x7FFFFF00); },
         "305, 2,ASCII    ,40,2147483392,作成ソフト名,\n", "a text that cannot be read"},
        {[](TiffBuilder& b, int i) {
             b.Rational(i, kTagXPosition, {{5, 1}});
         },
         "286, 5,RATIONAL ,1,26,読込範囲の左角の位置,\n", "a position is not decoded, so nothing is claimed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TiffBuilder b;
        c.fill(b, b.AddIfd());
        tiftest::OpenFile f(dir, b.Build());
        ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
        // One entry: the IFD ends at 8 + 2 + 12 + 4 = 26, where a value out of line goes.
        EXPECT_EQ(TifDumpToUtf8(Dump(f.reader, 0, 1)), c.line);
    }
}

TEST_F(TifDumpIfdTest, TextValuesAreTerminatedAndTheWorkTextIsUtf8) {
    TiffBuilder b;
    const int i = b.AddIfd();
    b.Bytes(i, kTagMake, kTifAscii, 4, {'S', 'c', 'a', 'n'});             // inline, no NUL
    b.Bytes(i, kTagSoftware, kTifAscii, 5, {0x8A, 0xBF, 0x8E, 0x9A, 0});  // CP932 "漢字"
    tiftest::OpenFile f(dir, b.Build());
    ASSERT_EQ(TifReadIfdChain(&f.reader), 0);
    const std::string text = TifDumpToUtf8(Dump(f.reader, 0, 0));
    // The slash closes a text value in this form, so "Scan/" shows that four characters were
    // printed and nothing from the bytes behind the field.
    EXPECT_NE(text.find("スキャナのメーカ名\n---->Scan/\n"), std::string::npos) << text;
    EXPECT_NE(text.find("作成ソフト名\n---->漢字/\n"), std::string::npos) << text;
}

}  // namespace
