// A TIFF file's pages as a page list holds them: records read by the fast scanner, kept in
// an item list, handed to a page window as an array of pointers. Scan again to get new
// records for the same file (the old ones are freed, as a page list frees them).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tiff/page_record.h"
#include "core/tiff/tif_scan.h"
#include "core/util/item_list.h"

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
