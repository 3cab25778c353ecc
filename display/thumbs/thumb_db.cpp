#include "display/thumbs/thumb_db.h"

#include <new>
#include <utility>

#include "core/imaging/dib.h"
#include "platform/paths.h"

namespace {

// What of an item the thumbnails need later, so that the caller's record (a list row that a
// refill may free) is read only while it is being compared.
PageRecord DescribeItem(const PageRecord& item) {
    PageRecord d;
    d.squareFlagOrReadCode = item.squareFlagOrReadCode;
    d.fileType = item.fileType;
    d.width = item.width;
    d.height = item.height;
    d.rowBytes = item.rowBytes;
    d.bitsPerPixel = item.bitsPerPixel;
    d.compression = item.compression;
    d.dataBytes = item.dataBytes;
    d.storedSize = item.storedSize;
    d.resUnit = item.resUnit;
    d.xRes = item.xRes;
    d.yRes = item.yRes;
    d.rawResUnit = item.rawResUnit;
    d.rawCompression = item.rawCompression;
    d.photometric = item.photometric;
    d.pageIndex = item.pageIndex;
    d.pagesInFile = item.pagesInFile;
    d.pageNumber = item.pageNumber;
    d.landscape = item.landscape;
    d.stripCount = item.stripCount;
    d.rotation = item.rotation;
    d.tiled = item.tiled;
    return d;
}

void ReleaseBitmap(std::unique_ptr<PageRecord>& bitmap) {
    if (bitmap) DibFree(bitmap.get());
    bitmap.reset();
}

}  // namespace

int64_t ThumbBitmapBytes(const PageRecord* bitmap) {
    if (bitmap == nullptr || bitmap->bits == nullptr) return 0;
    return int64_t{bitmap->rowBytes} * bitmap->height;
}

int IsDisplayableCompression(const PageRecord* rec) {
    if (rec == nullptr) return -1;
    const int32_t c = rec->compression;
    return (c >= 1 && c <= 7) || c == 32773 ? 0 : -1;
}

CThumbnailDb::~CThumbnailDb() {
    CloseDb();
}

int CThumbnailDb::OpenFolderDb(const std::string& folder, ThumbDb** out) {
    CloseDb();
    m_db = std::make_unique<ThumbDb>();
    m_db->folder = folder;
    if (out != nullptr) *out = m_db.get();
    return 0;
}

int CThumbnailDb::CloseDb() {
    if (!m_db) return kThumbDbNoIndex;
    for (auto& rec : m_db->records) ReleaseBitmap(rec->bitmap);
    ReleaseBitmap(m_db->blank);
    m_db.reset();
    return 0;
}

int CThumbnailDb::CompareItem(const PageRecord& item, int32_t position, const std::string& name) {
    return NewRecord(item, position, name);
}

int CThumbnailDb::NewRecord(const PageRecord& item, int32_t position, const std::string& name) {
    if (!m_db) return kThumbDbNoIndex;
    if (name.empty()) return -2;
    if (!PathFits(name)) return -3;
    auto rec = std::make_unique<ThumbRecord>();
    rec->pageNumber = item.pageNumber;
    rec->key = position;
    rec->readCode = item.squareFlagOrReadCode < 0 ? item.squareFlagOrReadCode : 0;
    rec->name = name;
    rec->item = DescribeItem(item);
    rec->item.path = rec->name.c_str();
    m_db->records.push_back(std::move(rec));
    return 0;
}

int CThumbnailDb::BuildIndex(int32_t n) {
    if (!m_db) return -2;
    if (m_db->records.empty()) return -1;
    if (n < 0) n = 0;
    std::vector<ThumbIndexEntry> entries(static_cast<size_t>(n));
    // Entries beyond the records (a count larger than what was compared) stay empty.
    for (int32_t i = 0; i < n && size_t(i) < m_db->records.size(); ++i) {
        entries[size_t(i)].key = m_db->records[size_t(i)]->key;
        entries[size_t(i)].record = m_db->records[size_t(i)].get();
    }
    m_db->entries = std::move(entries);
    return 0;
}

int CThumbnailDb::BuildIndexForList(int32_t n, const PageRecord* const* items) {
    if (!m_db) return -2;
    if (m_db->records.empty() || items == nullptr) return -1;
    if (n < 0) n = 0;
    // Records were compared in list order, so a key is also the record's place; a key that
    // is no record's (another window's numbering, a list the index never saw) is refused
    // rather than shown with some other item's thumbnail.
    std::vector<ThumbIndexEntry> entries(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const PageRecord* item = items[i];
        if (item == nullptr) return kThumbDbUnknownKey;
        const int32_t key = item->thumbPos;
        if (key < 0 || size_t(key) >= m_db->records.size() || m_db->records[size_t(key)]->key != key)
            return kThumbDbUnknownKey;
        entries[size_t(i)].key = key;
        entries[size_t(i)].record = m_db->records[size_t(key)].get();
    }
    m_db->entries = std::move(entries);
    return 0;
}

int CThumbnailDb::GetItemState(int32_t i) const {
    if (!m_db || m_db->entries.empty()) return kThumbDbNoIndex;
    if (i < 0 || i >= m_db->EntryCount()) return kThumbDbBadItem;
    const ThumbRecord* rec = m_db->entries[size_t(i)].record;
    return rec == nullptr ? kThumbDbBadItem : rec->state;
}

ThumbRecord* CThumbnailDb::Record(int32_t i) {
    if (!m_db || i < 0 || i >= m_db->EntryCount()) return nullptr;
    return m_db->entries[size_t(i)].record;
}

int CThumbnailDb::MakeThumbnail(DcHandle hdc, int32_t i, PageRecord* w) {
    if (GetBlankThumbnail(hdc) == nullptr) return kThumbNoSlot;
    const int state = GetItemState(i);
    if (state != kThumbToMake) return state;
    return RenderThumbnail(hdc, Record(i), w);
}

int CThumbnailDb::GetItemBitmap(DcHandle hdc, PageRecord* out, int32_t i) {
    const int state = GetItemState(i);
    if (state == kThumbDbNoIndex || state == kThumbDbBadItem) return state;
    if (out == nullptr) return kThumbDbBadItem;
    ThumbRecord* rec = Record(i);
    if (rec->bitmap) {
        *out = *rec->bitmap;
        out->tag = 0;  // a view: releasing it must never free the thumbnail
        out->path = rec->name.c_str();
        return 0;
    }
    const PageRecord* blank = GetBlankThumbnail(hdc);
    *out = blank != nullptr ? *blank : PageRecord{};
    out->tag = 0;
    out->path = rec->name.c_str();
    return 1;
}

int CThumbnailDb::SetThumbSize(int32_t width, int32_t height) {
    if (!m_db) return kThumbDbNoIndex;
    m_db->thumbWidth = width;
    m_db->thumbHeight = height;
    return 0;
}

int CThumbnailDb::SetItemRotation(int32_t i, int32_t degrees) {
    const int state = GetItemState(i);
    if (state == kThumbDbNoIndex || state == kThumbDbBadItem) return state;
    ThumbRecord* rec = Record(i);
    rec->rotation = degrees;
    rec->state = kThumbToMake;
    return 0;
}

int64_t CThumbnailDb::FreeThumbnail(int32_t i) {
    ThumbRecord* rec = Record(i);
    if (rec == nullptr || !rec->bitmap) return 0;
    const int64_t bytes = ThumbBitmapBytes(rec->bitmap.get());
    ReleaseBitmap(rec->bitmap);
    rec->state = kThumbToMake;
    rec->scaled = 0;
    return bytes;
}
