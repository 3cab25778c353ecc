// The pages a print job holds: copies of the list's records with their own paths, so a list
// changed or freed meanwhile is never read.
#pragma once

#include <string>
#include <vector>

#include "core/tiff/page_record.h"

// A page to print: its record with `path` pointing into the copy's own text.
class CPrintPage {
public:
    CPrintPage() = default;
    explicit CPrintPage(const PageRecord& rec);
    CPrintPage(const CPrintPage& other) : CPrintPage(other.m_rec) {}
    CPrintPage& operator=(const CPrintPage& other);
    const PageRecord& Record() const { return m_rec; }
    void SetRotation(int degrees) { m_rec.rotation = degrees; }
    // The record replaced by `now` (the same page described afresh), its path kept the copy's.
    void Redescribe(const PageRecord& now);

private:
    PageRecord m_rec;
    std::string m_path;
};
std::vector<CPrintPage> PrnCopyPages(PageRecord* const* pages, int count);
