// The folder summary against the plain way of making it: every entry of the folder listed
// with its status, each TIFF file read whole with the full page reader, counted, and the
// size and date asked of the file system when the CSV is written. Over a generated folder of
// all sorts of files the two CSV files must be the same bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/forms/form_table.h"
#include "core/tiff/tif_pages.h"
#include "core/util/file_types.h"
#include "core/util/item_list.h"
#include "platform/listing.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"
#include "veltif10.h"

namespace {

// The summary as the slow path makes it.
int PlainSummary(const std::string& folder, const std::string& out, const char* forms, int onlySummed) {
    CFormTable table;
    if (table.SumInit(forms, onlySummed, 0, 0, 0) != 0) return -1;
    std::vector<std::string> names;
    CFileFind find;
    FindData data{};
    for (bool more = find.First(PathJoin(folder, "*.*"), data); more; more = find.Next(data)) {
        if (!data.IsDirectory() && !data.IsDots()) names.emplace_back(data.cFileName);
    }
    std::sort(names.begin(), names.end());
    int counted = 0;
    for (const std::string& name : names) {
        const std::string path = PathJoin(folder, name);
        if (FileTypeFromPath(path.c_str()) != kFileTypeTiff) continue;
        CItemList pages;
        TifReadPages(path.c_str(), &pages);
        if (pages.Count() > 0 && table.SumAddFile(path.c_str(), &pages) == 0) ++counted;
    }
    if (counted == 0) return -1;
    return table.WriteSum(out.c_str(), 1);
}

// Pages of many kinds: sizes of real forms at several resolutions and units, in both byte
// orders, with page numbers in and out of order, resolutions as odd rationals.
void AddRandomPage(TiffBuilder& b, std::mt19937& rng, int index, int count) {
    struct Size {
        uint32_t w10, h10;  // 0.1 mm
    };
    static const Size kSizes[] = {{2100, 2970}, {2970, 4200}, {1820, 2570}, {2159, 2794}, {1000, 1480},
                                  {2540, 794},  {1234, 567},  {2970, 2100}, {3000, 9000}};
    const Size s = kSizes[rng() % std::size(kSizes)];
    static const uint32_t kDpi[] = {72, 96, 100, 200, 204, 300, 400};
    const uint32_t xdpi = kDpi[rng() % std::size(kDpi)];
    const uint32_t ydpi = rng() % 4 == 0 ? 98 : xdpi;
    TiffBuilder::Page p;
    p.width = uint32_t(s.w10 / 254.0 * xdpi + 0.5);
    p.height = uint32_t(s.h10 / 254.0 * ydpi + 0.5);
    p.xResolution = {xdpi * 3, 3};
    p.yResolution = {ydpi, 1};
    p.resolutionUnit = uint16_t(rng() % 8 == 0 ? rng() % 4 : 2);
    p.compression = 4;
    p.pixels = std::vector<uint8_t>(64 + rng() % 5000, 0x5A);  // stands in for G4 data
    p.rowsPerStrip = 64;
    const int ifd = b.AddPage(p);
    if (rng() % 2 == 0) {
        const uint16_t number = uint16_t(rng() % 3 == 0 ? count - 1 - index : index);
        b.Short(ifd, kTagPageNumber, {number, uint16_t(count)});
    }
    b.Ascii(ifd, kTagSoftware, "scanner");
}

class SummaryDifferentialTest : public ProgramFolderTest {};

TEST_F(SummaryDifferentialTest, SameCsvBytesAsThePlainPathOverAGeneratedFolder) {
    ScopedEnv tz("TZ", "Asia/Tokyo");
    const std::string folder = home.MakeFolder("scans");
    std::mt19937 rng(20240401);
    for (int f = 0; f < 60; ++f) {
        TiffBuilder b(f % 3 == 0 ? TiffBuilder::kBigEndian : TiffBuilder::kLittleEndian);
        const int pages = 1 + int(rng() % 9);
        for (int p = 0; p < pages; ++p) AddRandomPage(b, rng, p, pages);
        b.DataFirst(f % 2 == 0);  // IFDs after the image data, as scanners write them, or before
        if (f % 10 == 7 && pages > 2) b.SetNextRaw(1, 0x7FFFFFF0);  // the chain breaks after page 2
        if (f % 10 == 8 && pages > 1) b.Link(pages - 1, 0);         // the chain loops back
        static const char* kExt[] = {".tif", ".TIF", ".tiff"};
        const std::string name = "f" + std::to_string(f) + kExt[f % 3];
        ASSERT_TRUE(b.WriteTo(folder + "/" + name));
    }
    // A long chain: more IFDs than the reader remembers in place.
    TiffBuilder many;
    for (int p = 0; p < 80; ++p) AddRandomPage(many, rng, p, 80);
    ASSERT_TRUE(many.WriteTo(folder + "/many.tif"));
    home.Write("scans/not-a-tiff.tif", "II*\0 but nothing after");
    home.Write("scans/empty.tif", "");
    home.Write("scans/notes.txt", "not counted");
    ASSERT_TRUE(many.WriteTo(folder + "/.hidden.tif"));
    home.MakeFolder("scans/folder.tif");
    ASSERT_EQ(::symlink((folder + "/f1.TIF").c_str(), (folder + "/link.tif").c_str()), 0);
    ASSERT_EQ(::symlink((folder + "/folder.tif").c_str(), (folder + "/folder-link.tif").c_str()), 0);
    ASSERT_EQ(::mkfifo((folder + "/pipe.tif").c_str(), 0600), 0);

    std::string forms =
        "[USERFORM]\nwide=\n[wide]\nfx=3000\nfy=9000\nnLonger=2\n[A4]\nnSum=0\n[B5]\nnCheck=0\n";
    const std::string formsPath = home.Write("forms.ini", forms);
    ASSERT_EQ(vTif10Init(), 0);
    for (int only : {0, 1}) {
        for (const char* formsFile : {static_cast<const char*>(nullptr), formsPath.c_str()}) {
            SCOPED_TRACE(std::string("only-summed ") + std::to_string(only) +
                         (formsFile ? " with forms" : ""));
            const std::string expected = home.File("plain.csv"), actual = home.File("sum.csv");
            ASSERT_EQ(PlainSummary(folder, expected, formsFile, only), 0);
            ASSERT_EQ(vTif10GetSum(folder.c_str(), actual.c_str(), formsFile, only), 0);
            const std::string bytes = ReadFileBytes(actual);
            EXPECT_EQ(bytes, ReadFileBytes(expected));
            EXPECT_GT(std::count(bytes.begin(), bytes.end(), '\n'), 60) << "every TIFF file has its line";
        }
    }
}

}  // namespace
