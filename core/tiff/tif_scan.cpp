// The fast page scanner used while folders are listed.
#include "core/tiff/tif_scan.h"

#include <cstdlib>
#include <new>
#include <unordered_set>

#include "core/tiff/tif_pages.h"
#include "core/tiff/tif_tags.h"

namespace {

// The tags the lists need; every other entry is skipped, strip and tile offsets included.
constexpr uint16_t kScanTagList[] = {
    kTagImageWidth,  kTagImageLength,     kTagBitsPerSample,  kTagCompression,
    kTagPhotometric, kTagSamplesPerPixel, kTagRowsPerStrip,   kTagStripByteCounts,
    kTagXResolution, kTagYResolution,     kTagResolutionUnit, kTagPageNumber,
};

bool InScanTagList(uint32_t tag) {
    for (uint16_t t : kScanTagList) {
        if (t == tag) {
            return true;
        }
    }
    return false;
}

void ScanOneIfd(ScanBuffer* b, TifReader* r, const TifIfd* ifd) {
    TifResetDir(r);
    r->dir.pageNumberLo = kTifPageNumberAbsent;
    const TifEntry* e = ifd->Entries();
    for (uint32_t i = 0; i < ifd->count; ++i) {
        if (InScanTagList(e[i].tag)) {
            TifField f{e[i].type, e[i].count, e[i].value};
            TifScanDecodeTag(b, e[i].tag, r, &f);
        }
    }
    TifFinishDir(r);
}

// Walk the chain, appending one record per IFD. Returns the first reader failure (the
// pages before it stay) or a chunk-list code from the list.
int32_t ScanChain(ScanBuffer* b, TifReader* r, const char* path, CItemList* pages, bool* listFailed) {
    std::unordered_set<uint32_t> seen;
    uint32_t offset = r->firstIfdOffset;
    for (int32_t i = 0; offset != 0; ++i) {
        if (!seen.insert(offset).second) {
            return 0;  // the chain loops back: keep what was read
        }
        TifIfd* ifd = nullptr;
        int32_t rc = TifReadIfd(r, offset, &ifd);
        if (rc != 0) {
            return rc;
        }
        ScanOneIfd(b, r, ifd);
        PageRecord rec;
        TifFillPageRecord(r, path, i, &rec);
        rec.photometric = r->dir.photometric;
        rec.dataBytes = r->dir.stripBytesTotal;
        rec.stripCount = 1;
        rc = pages->Add(&rec, int32_t(sizeof rec));
        if (rc != 0) {
            *listFailed = true;
            return rc;
        }
        offset = ifd->next;
    }
    return 0;
}

}  // namespace

int32_t ScanBufferInit(ScanBuffer* b) {
    b->data = static_cast<uint8_t*>(std::malloc(kScanBufferInitial));
    if (b->data == nullptr) {
        b->capacity = 0;
        return -2;
    }
    b->capacity = kScanBufferInitial;
    return 0;
}

int32_t ScanBufferFree(ScanBuffer* b) {
    std::free(b->data);
    b->data = nullptr;
    b->capacity = 0;
    return 0;
}

int32_t ScanBufferReserve(ScanBuffer* b, int32_t kind, int32_t size, void** out) {
    *out = nullptr;
    if (kind != 1 || b == nullptr) {
        return -1;
    }
    if (size < b->capacity && b->data != nullptr) {
        *out = b->data;
        return 0;
    }
    std::free(b->data);
    b->data = static_cast<uint8_t*>(std::malloc(size_t(size > 0 ? size : 1)));
    if (b->data == nullptr) {
        b->capacity = 0;  // nothing left to free twice
        return -2;
    }
    b->capacity = size;
    *out = b->data;
    return 0;
}

int32_t TifScanStripBytes(ScanBuffer* b, TifReader* r, const TifField* f) {
    if (const int32_t rc = TifCheckField(kTifTagRow<kTagStripByteCounts>, f); rc != 0) {
        return rc;
    }
    const uint32_t count = f->count;
    const uint32_t width = f->type == kTifShort ? 2 : 4;
    const uint64_t fileBytes = uint64_t(count) * width;
    const bool fromEntry = fileBytes <= 4;
    if (!fromEntry && !TifInFile(r, f->value, fileBytes)) {
        return kTifErrRead;
    }
    if (!fromEntry && !TifValueBudget(r, fileBytes)) {
        return kTifErrValueBlock;
    }
    void* block = nullptr;
    if (ScanBufferReserve(b, 1, int32_t(count * 4), &block) != 0) {
        return kTifErrValueBlock;
    }
    auto* values = static_cast<uint32_t*>(block);
    uint8_t* raw = static_cast<uint8_t*>(block) + (width == 2 ? 2 * count : 0);
    if (fromEntry) {
        uint8_t e[4];
        TifInlineBytes(r, f, e);
        for (uint32_t i = 0; i < fileBytes; ++i) {
            raw[i] = e[i];
        }
    } else {
        int32_t rc = TifReadBytes(r->fd, raw, f->value, uint32_t(fileBytes));
        if (rc != int32_t(fileBytes)) {
            return rc == kTifErrSeek ? kTifErrSeek : kTifErrRead;
        }
    }
    // Widen in place: SHORTs were placed in the upper half, and value i is read before
    // its 4-byte slot is written, which never reaches a later SHORT.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t v;
        if (width == 2) {
            uint16_t s = uint16_t(raw[2 * i] | (raw[2 * i + 1] << 8));
            v = r->order == 1 ? TifSwap16(s) : s;
        } else {
            v = uint32_t(raw[4 * i]) | (uint32_t(raw[4 * i + 1]) << 8) | (uint32_t(raw[4 * i + 2]) << 16) |
                (uint32_t(raw[4 * i + 3]) << 24);
            v = r->order == 1 ? TifSwap32(v) : v;
        }
        values[i] = v;
        sum += v;
    }
    TifDir& d = r->dir;
    d.stripByteCounts = values;
    d.stripByteCountsLen = count;
    d.stripByteCountsBytes = TifFieldSize(f);
    d.stripBytesTotal = sum;
    d.stripByteCountsSeen = 1;
    return 0;
}

int32_t TifScanRational(TifReader* r, const TifField* f, TifRational* dst) {
    if (f->type != kTifRational) {
        return kTifErrType;
    }
    if (f->count == 0) {
        return 0;
    }
    if (!TifInFile(r, f->value, 8)) {
        return kTifErrRead;
    }
    uint32_t w[2];
    int32_t rc = TifReadLongs(r->fd, w, f->value, 2);
    if (rc != 0) {
        return rc;
    }
    if (r->order == 1) {
        w[0] = TifSwap32(w[0]);
        w[1] = TifSwap32(w[1]);
    }
    *dst = TifRational{w[0], w[1]};
    return 0;
}

int32_t TifScanDecodeTag(ScanBuffer* b, uint32_t tag, TifReader* r, const TifField* f) {
    switch (tag) {
        case kTagImageWidth:
        case kTagImageLength:
        case kTagBitsPerSample:
        case kTagCompression:
        case kTagPhotometric:
        case kTagSamplesPerPixel:
        case kTagRowsPerStrip:
        case kTagResolutionUnit:
        case kTagPageNumber:
            return TifDecodeTag(tag, r, f);
        case kTagStripByteCounts:
            return TifScanStripBytes(b, r, f);
        case kTagXResolution:
            return TifScanRational(r, f, &r->dir.xResolution);
        case kTagYResolution:
            return TifScanRational(r, f, &r->dir.yResolution);
        default:
            return 0;
    }
}

int32_t TifScanPages(ScanBuffer* b, const char* path, CItemList* pages) {
    if (pages == nullptr) {
        return kBufcErrNotInit;
    }
    TifReader r;
    int32_t rc = TifOpen(&r, path);
    if (rc != 0) {
        return rc;
    }
    bool listFailed = false;
    int32_t chainRc = 0;
    try {
        chainRc = ScanChain(b, &r, path, pages, &listFailed);
    } catch (const std::bad_alloc&) {
        chainRc = kBufcErrNoMemory;
        listFailed = true;
    }
    TifClose(&r);
    if (listFailed) {
        return chainRc;
    }
    BufcHeader* h = pages->Header();
    const int32_t n = BufcCount(h);
    if (n <= 0) {
        return n < 0 ? n : chainRc;
    }
    BufcRewind(h);
    while (BufcNext(h) == 0) {
        static_cast<PageRecord*>(h->curData)->pagesInFile = n;
    }
    rc = TifSortPages(pages);
    if (rc != 0) {
        return rc;
    }
    pages->Rewind();
    pages->Next();
    return 0;
}
