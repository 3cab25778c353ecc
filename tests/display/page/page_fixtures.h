// Pages for the page window's tests: a bilevel page with a black block where a turn or a
// scroll shows, and a TIFF file's pages as a page list holds them (records read by the fast
// scanner, kept in an item list, handed out as an array of pointers; scanning again gives new
// records for the same file and frees the old ones, as a page list does).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tiff/page_record.h"
#include "core/tiff/tif_scan.h"
#include "core/util/item_list.h"
#include "tests/core/imaging/imaging_fixtures.h"

// A white bilevel page at 300 dpi with the block [left, right) x [top, bottom) black.
inline imaging_test::TiffPage BlockPage(int w, int h, int left, int top, int right, int bottom,
                                        uint16_t compression = COMPRESSION_CCITTFAX4) {
    imaging_test::TiffPage p;
    p.width = uint32_t(w);
    p.height = uint32_t(h);
    p.photometric = PHOTOMETRIC_MINISWHITE;
    p.compression = compression;
    const int rowBytes = (w + 7) / 8;
    p.pixels.assign(size_t(rowBytes) * h, 0);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) p.pixels[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    return p;
}

class ScannedFile {
public:
    explicit ScannedFile(std::string path) : m_path(std::move(path)) {
        ScanBufferInit(&m_buf);
        Scan();
    }
    ~ScannedFile() { ScanBufferFree(&m_buf); }
    ScannedFile(const ScannedFile&) = delete;
    ScannedFile& operator=(const ScannedFile&) = delete;

    void Scan() {
        m_pages.clear();
        m_list.Clear();
        EXPECT_EQ(TifScanPages(&m_buf, m_path.c_str(), &m_list), 0) << m_path;
        m_list.Rewind();
        while (m_list.Next() == 0) m_pages.push_back(m_list.ItemAs<PageRecord>());
    }
    const std::string& Path() const { return m_path; }
    const char* CPath() const { return m_path.c_str(); }
    PageRecord** Pages() { return m_pages.data(); }
    PageRecord& Page(int i) { return *m_pages[size_t(i)]; }
    int Count() const { return int(m_pages.size()); }

private:
    std::string m_path;
    ScanBuffer m_buf;
    CItemList m_list;
    std::vector<PageRecord*> m_pages;
};
