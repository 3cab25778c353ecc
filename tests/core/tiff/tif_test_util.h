// Helpers shared by the TIFF reader tests: writing builder output to a temporary file and
// reading pages back as plain vectors.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/tiff/page_record.h"
#include "core/tiff/tif_pages.h"
#include "core/tiff/tif_reader.h"
#include "core/tiff/tif_scan.h"
#include "core/util/item_list.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

namespace tiftest {

// Gives the two-letter mark a TIFF file opens with for that byte order; any value other than
// kBigEndian yields "II".
inline const char* OrderName(TiffBuilder::ByteOrder o) {
    return o == TiffBuilder::kBigEndian ? "MM" : "II";
}

// Reads byte for byte through stream iterators. A file that can't be opened gives an empty vector,
// the same result as an empty file, so a test that must tell the two apart has to check for the
// file itself.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records of a list, in list order.
inline std::vector<PageRecord> Records(CItemList& list) {
    std::vector<PageRecord> out;
    // The rewind makes the result independent of where the list's cursor stood; afterwards the
    // cursor is at the end.
    list.Rewind();
    while (list.Next() == 0) {
        // Copying each record lets the vector outlive the list, which both readers below destroy
        // on return.
        out.push_back(*list.ItemAs<PageRecord>());
    }
    return out;
}

struct ReadResult {
    int32_t rc = 0;
    std::vector<PageRecord> pages;
};

// The pages are collected whatever rc says, so a test can also check which records a failing read
// left in the list.
inline ReadResult ReadFull(const std::string& path) {
    CItemList list;
    ReadResult r;
    r.rc = TifReadPages(path.c_str(), &list);
    r.pages = Records(list);
    return r;
}

inline ReadResult Scan(const std::string& path) {
    ScanBuffer b;
    // EXPECT is used because ASSERT can only return from a void function, and this one returns a
    // value.
    EXPECT_EQ(ScanBufferInit(&b), 0);
    CItemList list;
    ReadResult r;
    r.rc = TifScanPages(&b, path.c_str(), &list);
    r.pages = Records(list);
    ScanBufferFree(&b);
    return r;
}

// An open reader over builder bytes, closed with the fixture.
class OpenFile {
public:
    // The constructor keeps the open result in rc and doesn't check it, so tests can examine
    // failing opens as well. Two readers in one folder need different names, or the second write
    // lands on the first one's path.
    OpenFile(TempDir& dir, const std::vector<uint8_t>& bytes, const char* name = "t.tif") {
        path = dir.Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        rc = TifOpen(&reader, path.c_str());
    }
    ~OpenFile() { TifClose(&reader); }
    std::string path;
    TifReader reader;
    int32_t rc;
};

// An old-style JPEG page from a header block and strips; returns the TIFF path.
struct OldJpegPage {
    std::vector<uint8_t> header;
    std::vector<std::vector<uint8_t>> strips;
    uint32_t width = 1728, length = 64, rps = 16;
    // An empty vector leaves the subsampling tag out of the page.
    std::vector<uint16_t> subsampling = {2, 2};
    // When set, the interchange offset points at strip 0 instead of the header's own blob, so at
    // least one strip is needed. The length tag still holds header.size().
    bool headerInFirstStrip = false;

    std::string Write(TempDir& dir) const {
        TiffBuilder b;
        int i = b.AddIfd();
        int h = b.AddBlob(header);
        std::vector<int> blobs;
        std::vector<uint32_t> counts;
        for (const std::vector<uint8_t>& s : strips) {
            blobs.push_back(b.AddBlob(s));
            counts.push_back(uint32_t(s.size()));
        }
        b.Long(i, kTagImageWidth, {width})
            .Long(i, kTagImageLength, {length})
            .Short(i, kTagBitsPerSample, {8, 8, 8})
            .Short(i, kTagCompression, {6});
        b.Short(i, kTagPhotometric, {6})
            .BlobOffsets(i, kTagStripOffsets, blobs)
            .Short(i, kTagSamplesPerPixel, {3})
            .Long(i, kTagRowsPerStrip, {rps});
        b.Long(i, kTagStripByteCounts, counts);
        b.RawToBlob(i, kTagJpegInterchangeFormat, kTifLong, 1, headerInFirstStrip ? blobs[0] : h);
        b.Long(i, kTagJpegInterchangeFormatLength, {uint32_t(header.size())});
        if (!subsampling.empty()) b.Short(i, kTagYCbCrSubSampling, subsampling);
        const std::string path = dir.File("old.tif");
        EXPECT_TRUE(b.WriteTo(path));
        return path;
    }
};

}  // namespace tiftest
