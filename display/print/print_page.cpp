/*
 * Gives each page copy its own path text: construction from a record, assignment and redescription
 * all aim the record's path pointer at the copy's string again.
 */
#include "display/print/print_page.h"

CPrintPage::CPrintPage(const PageRecord& rec) : m_rec(rec), m_path(rec.path != nullptr ? rec.path : "") {
    m_rec.path = m_path.c_str();
}

CPrintPage& CPrintPage::operator=(const CPrintPage& other) {
    if (this == &other) return *this;
    m_rec = other.m_rec;
    m_path = other.m_path;
    // The record just assigned still points into the other object's string.
    m_rec.path = m_path.c_str();
    return *this;
}

void CPrintPage::Redescribe(const PageRecord& now) {
    m_rec = now;
    m_rec.path = m_path.c_str();
}

std::vector<CPrintPage> PrnCopyPages(PageRecord* const* pages, int count) {
    std::vector<CPrintPage> out;
    for (int i = 0; pages != nullptr && i < count; ++i) {
        if (pages[i] != nullptr) out.emplace_back(*pages[i]);
    }
    return out;
}
