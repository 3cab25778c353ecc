// The fast page scanner used while folders are listed.
#include "core/tiff/tif_scan.h"

#include <cstdlib>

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

// Works in the reader's own directory: reset, decode the listed entries, then let TifFinishDir
// complete it. The result of each decode is dropped on purpose of the loop, so one bad tag leaves
// its field as it was and the remaining entries are still read.
void ScanOneIfd(ScanBuffer* b, TifReader* r, const TifIfd* ifd) {
    TifResetDir(r);
    // Must follow the reset. The mark stays unless a PageNumber entry is decoded over it.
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

// What ScanIfd needs from TifScanPages, passed through the reader as a void pointer. It owns
// nothing; the targets belong to TifScanPages or its caller.
struct ScanContext {
    ScanBuffer* buffer;
    const char* path;
    CItemList* pages;
    const std::function<bool()>* stop;
};

// One record per IFD, appended as the chain is read. 0, a chunk-list code, or kTifErrStopped
// when the caller asked to stop before this page.
int32_t ScanIfd(void* ctx, TifReader* r, const TifIfd* ifd, int32_t index) {
    auto* c = static_cast<ScanContext*>(ctx);
    // An empty std::function throws when called, so it is tested first.
    if (index > 0 && *c->stop && (*c->stop)()) {
        return kTifErrStopped;
    }
    ScanOneIfd(c->buffer, r, ifd);
    PageRecord rec;
    TifFillPageRecord(r, c->path, index, &rec);
    // These three are set after TifFillPageRecord so that the scanner's values are the ones that
    // stand.
    rec.photometric = r->dir.photometric;
    rec.dataBytes = r->dir.stripBytesTotal;
    rec.stripCount = 1;
    return c->pages->Add(&rec, int32_t(sizeof rec));
}

}  // namespace

// The old pointer is overwritten without being freed, so a buffer already in use must go through
// ScanBufferFree first.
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
    if (kind != kScanBufferBytes || b == nullptr) {
        return -1;
    }
    // The comparison is strict: with capacity 1024, a request for 1023 reuses the block, while one
    // for 1024 replaces it.
    if (size < b->capacity && b->data != nullptr) {
        *out = b->data;
        return 0;
    }
    // Contents are not carried over, and pointers handed out earlier, such as dir.stripByteCounts,
    // end here.
    std::free(b->data);
    // malloc(0) may return null, so asking for at least one byte keeps null meaning failure only.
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
    // TifCheckField let only SHORT and LONG through, so anything but SHORT is 4 bytes wide.
    const uint32_t width = f->type == kTifShort ? 2 : 4;
    const uint64_t fileBytes = uint64_t(count) * width;
    // Up to 4 bytes sit in the entry itself: two SHORTs or one LONG. Three SHORTs take 6 bytes,
    // and value is then a file offset.
    const bool fromEntry = fileBytes <= 4;
    if (!fromEntry && !TifInFile(r, f->value, fileBytes)) {
        return kTifErrRead;
    }
    if (!fromEntry && !TifValueBudget(r, fileBytes)) {
        return kTifErrValueBlock;
    }
    void* block = nullptr;
    // Sized for the widened values whatever the field type: 300 SHORTs take 600 bytes in the file
    // but 1200 here.
    if (ScanBufferReserve(b, kScanBufferBytes, int32_t(count * 4), &block) != 0) {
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
        const int32_t rc = TifReadAt(r, raw, f->value, fileBytes);
        if (rc != 0) {
            return rc;
        }
    }
    // Widen in place: SHORTs were placed in the upper half, and value i is read before
    // its 4-byte slot is written, which never reaches a later SHORT.
    uint32_t sum = 0;
    // With three SHORTs the block has 12 bytes and raw starts at byte 6. Value 1 is read from
    // bytes 8-9 and written to 4-7, over value 0's source, which is already used; value 2 is read
    // from 10-11 and written to 8-11.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t v;
        if (width == 2) {
            uint16_t s = uint16_t(raw[2 * i] | (raw[2 * i + 1] << 8));
            v = r->order == kTifOrderMotorola ? TifSwap16(s) : s;
        } else {
            v = uint32_t(raw[4 * i]) | (uint32_t(raw[4 * i + 1]) << 8) | (uint32_t(raw[4 * i + 2]) << 16) |
                (uint32_t(raw[4 * i + 3]) << 24);
            v = r->order == kTifOrderMotorola ? TifSwap32(v) : v;
        }
        values[i] = v;
        sum += v;
    }
    TifDir& d = r->dir;
    // The directory borrows the scan buffer, so the array holds only until the next reserve. A
    // repeated tag replaces the total rather than adding to it.
    d.stripByteCounts = values;
    d.stripByteCountsLen = count;
    d.stripByteCountsBytes = TifFieldSize(f);
    d.stripBytesTotal = sum;
    d.stripByteCountsSeen = 1;
    return 0;
}

// Only the first pair is read, even if count is larger. With count 0 or on an error dst keeps its
// former value.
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
    int32_t rc = TifReadAt(r, w, f->value, 8);
    if (rc != 0) {
        return rc;
    }
    // The Motorola bytes 00 00 01 2C load as 0x2C010000 and swap to 300.
    if (r->order == kTifOrderMotorola) {
        w[0] = TifSwap32(w[0]);
        w[1] = TifSwap32(w[1]);
    }
    *dst = TifRational{w[0], w[1]};
    return 0;
}

// Must cover the same tags as kScanTagList: a tag missing there never gets here from the scan, and
// one missing here returns 0 undecoded.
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

int32_t TifScanPages(ScanBuffer* b, const char* path, CItemList* pages, TifFileStamp* stamp,
                     const std::function<bool()>& stop, TifVersionRule versions) {
    if (pages == nullptr) {
        return kBufcErrNotInit;
    }
    TifReader r;
    ScanContext ctx{b, path, pages, &stop};
    int32_t rc = TifOpenChain(&r, path, ScanIfd, &ctx, versions);
    if (stamp != nullptr) {
        *stamp = r.stamp;  // kept by a close; not known when the open failed
    }
    if (rc == kTifErrNoIfd) {
        // A file whose chain is empty from the start (first offset 0) has no page and is
        // no failure; a damaged first IFD gives the code that IFD's read gave.
        return r.chainError;
    }
    // This return comes before the page count and the sort, so records left by a stopped read have
    // had neither.
    if (rc != 0) {
        return rc;
    }
    TifClose(&r);
    BufcHeader* h = pages->Header();
    // Counts the whole list, which is why it must come in empty: two older records plus three new
    // pages would give every record 5.
    const int32_t n = BufcCount(h);
    if (n <= 0) {
        return n;
    }
    // The page total is known only once the chain has ended, hence a second pass over the records.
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
