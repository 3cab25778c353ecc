// The full page reader and the page ordering step both readers end with.
#include "core/tiff/tif_pages.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/util/file_types.h"

namespace {

// The stored records of a list, in list order.
int32_t CollectRecords(CItemList* pages, std::vector<PageRecord*>* out) {
    // Gathers pointers to the stored records, not copies, so what TifSortPages writes through them
    // changes the list itself. A negative count is an error code and is passed on, as is a failed
    // step of the cursor.
    BufcHeader* h = pages->Header();
    int32_t n = BufcCount(h);
    if (n < 0) {
        return n;
    }
    out->reserve(size_t(n));
    BufcRewind(h);
    for (int32_t i = 0; i < n; ++i) {
        int32_t rc = BufcNext(h);
        if (rc != 0) {
            return rc;
        }
        out->push_back(static_cast<PageRecord*>(h->curData));
    }
    return 0;
}

}  // namespace

// Accepts the two halves in either order by taking the smaller one, except that a high half of 0
// counts as not given. So (2, 5) and (5, 2) both give 2, (5, 0) gives 5 and (0, 3) gives 0. The
// result is negative only if the fallback is.
int32_t TifPageNumberFromTag(uint16_t lo, uint16_t hi, int32_t fallback) {
    if (int16_t(lo) < 0) {
        return fallback;  // the tag was absent (marked 65535) or its low half is above 32767
    }
    if (lo <= hi) {
        return lo;
    }
    return hi != 0 ? hi : lo;
}

uint32_t TifStripBytesSum(const TifReader* r) {
    const TifDir& d = r->dir;
    if (d.stripByteCounts == nullptr || d.stripCount < 1) {
        return 0;
    }
    // The strip count and the length of the byte count array may differ; the smaller one keeps the
    // loop inside the array.
    const uint32_t n = std::min<uint32_t>(uint32_t(d.stripCount), d.stripByteCountsLen);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        sum += d.stripByteCounts[i];
    }
    return sum;
}

// Has the form qsort expects for an array of PageRecord pointers: each argument is the address of
// a pointer, hence the double indirection.
int TifComparePageNo(const void* a, const void* b) {
    const auto* pa = *static_cast<const PageRecord* const*>(a);
    const auto* pb = *static_cast<const PageRecord* const*>(b);
    return pa->pageNumber - pb->pageNumber;
}

// Replaces the whole record from r->dir, so the IFD must be decoded first. The fields dataBytes,
// tiled and pagesInFile are left for the callers to set afterwards.
void TifFillPageRecord(const TifReader* r, const char* path, int32_t pageIndex, PageRecord* rec) {
    const TifDir& d = r->dir;
    *rec = PageRecord{};
    rec->path = path;
    rec->fileType = kFileTypeTiff;
    rec->width = int32_t(d.imageWidth);
    rec->height = int32_t(d.imageLength);
    rec->rowBytes = int32_t(d.rowBytes);
    rec->bitsPerPixel = d.bitsPerPixel;
    rec->compression = d.compression;
    rec->resUnit = d.resolutionUnit;
    rec->xRes = TifRationalToDouble(d.xResolution);
    rec->yRes = TifRationalToDouble(d.yResolution);
    rec->stripCount = d.stripCount;
    rec->pageIndex = pageIndex;
    rec->pageNumber = TifPageNumberFromTag(d.pageNumberLo, d.pageNumberHi, pageIndex);
}

// Leaves pageNumber equal to list position in each case that returns 0. Numbers 2, 0, 1 are a
// complete set, so the records are reordered; 1, 2, 3 are not, since 3 is out of range for three
// records, so the order stays and they become 0, 1, 2.
int32_t TifSortPages(CItemList* pages) {
    try {
        std::vector<PageRecord*> recs;
        int32_t rc = CollectRecords(pages, &recs);
        if (rc != 0) {
            return rc;
        }
        const size_t n = recs.size();
        bool inPlace = true;
        for (size_t k = 0; k < n && inPlace; ++k) {
            inPlace = recs[k]->pageNumber == int32_t(k);
        }
        if (inPlace) {
            return 0;
        }
        // With n records, every slot is hit exactly once only if the numbers are 0 to n-1 without
        // repeats. Numbers 0, 0, 1 give the counts 2, 1, 0 and fail; a number out of range leaves
        // some slot at 0.
        std::vector<int32_t> seen(n, 0);
        for (const PageRecord* p : recs) {
            if (p->pageNumber >= 0 && size_t(p->pageNumber) < n) {
                ++seen[size_t(p->pageNumber)];
            }
        }
        const bool permutation = std::all_of(seen.begin(), seen.end(), [](int32_t c) { return c == 1; });
        if (!permutation) {
            for (size_t k = 0; k < n; ++k) {
                recs[k]->pageNumber = int32_t(k);
            }
            return 0;
        }
        // Sorted copies are made first; the stored records are only overwritten once every
        // copy exists, so a failed allocation leaves the list as it was.
        std::vector<PageRecord> sorted;
        sorted.reserve(n);
        for (const PageRecord* p : recs) {
            sorted.push_back(*p);
        }
        std::stable_sort(sorted.begin(), sorted.end(), [](const PageRecord& a, const PageRecord& b) {
            return a.pageNumber < b.pageNumber;
        });
        // The contents move, not the records. A PageRecord pointer taken before the sort still
        // points into the list but may now show a different page, which is why TifReadPagesEx
        // fetches its first record again.
        for (size_t k = 0; k < n; ++k) {
            *recs[k] = sorted[k];
            recs[k]->pageNumber = int32_t(k);
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return kBufcErrNoMemory;
    }
}

// Decoding comes first because everything after it reads r->dir. A page counts as tiled only when
// it has tile offsets and no strip offsets.
PageRecord TifReadPageRecord(TifReader* r, const TifIfd* ifd, const char* path, int32_t index) {
    TifDecodeIfd(r, ifd, true);
    PageRecord rec;
    TifFillPageRecord(r, path, index, &rec);
    rec.dataBytes = TifStripBytesSum(r);
    rec.tiled = (r->dir.stripOffsets == nullptr && r->dir.tileOffsets != nullptr) ? 1 : 0;
    return rec;
}

namespace {

struct ReadContext {
    const char* path;
    CItemList* pages;
    PageRecord** first;
};

// One record per IFD, appended as the chain is read. 0 or a chunk-list code.
int32_t ReadIfd(void* ctx, TifReader* r, const TifIfd* ifd, int32_t index) {
    auto* c = static_cast<ReadContext*>(ctx);
    PageRecord rec = TifReadPageRecord(r, ifd, c->path, index);
    const int32_t rc = c->pages->Add(&rec, int32_t(sizeof rec));
    // Set as soon as the first IFD is stored, so the caller already has this record if a later IFD
    // makes the read fail.
    if (rc == 0 && index == 0 && c->first != nullptr) {
        *c->first = reinterpret_cast<PageRecord*>(c->pages->pItem);
    }
    return rc;
}

}  // namespace

int32_t TifReadPagesEx(const char* path, CItemList* pages, PageRecord** first, TifVersionRule versions) {
    if (first != nullptr) {
        *first = nullptr;
    }
    if (pages == nullptr) {
        return kBufcErrNotInit;
    }
    // The list may already hold pages of other files. Remembering their number keeps their
    // pagesInFile untouched when the count of this file is filled in below.
    const int32_t before = pages->Count();
    TifReader r;
    ReadContext ctx{path, pages, first};
    int32_t rc = TifOpenChain(&r, path, ReadIfd, &ctx, versions);
    if (rc != 0) {
        return rc;
    }
    TifClose(&r);
    // The page count is known once the chain has ended.
    BufcHeader* h = pages->Header();
    BufcRewind(h);
    for (int32_t i = 0; BufcNext(h) == 0; ++i) {
        if (i >= before) {
            static_cast<PageRecord*>(h->curData)->pagesInFile = r.ifdCount;
        }
    }
    // Sorts the whole list, not just the new pages. Two files of two pages each, numbered 0, 1, 0,
    // 1, are not a complete set and so become 0 to 3 in the order they were read.
    rc = TifSortPages(pages);
    if (rc == 0 && first != nullptr && pages->Seek(0) == 0) {
        *first = reinterpret_cast<PageRecord*>(pages->pItem);
    }
    return rc;
}

int32_t TifReadPages(const char* path, CItemList* pages, TifVersionRule versions) {
    return TifReadPagesEx(path, pages, nullptr, versions);
}
