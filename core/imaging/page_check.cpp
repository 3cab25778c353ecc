#include "core/imaging/page_check.h"

#include <cstdint>
#include <new>

#include "core/imaging/dib.h"
#include "core/imaging/jpeg_decode.h"
#include "core/imaging/tif_load.h"
#include "core/tiff/tif_extract.h"
#include "core/tiff/tif_pages.h"
#include "core/tiff/tif_reader.h"
#include "core/tiff/tif_tags.h"
#include "core/util/file_types.h"

namespace {

constexpr int kErrNoDecoder = -998;

int CheckJpegFile(const char* path) {
    PageRecord header;
    const int rc = JpegReadInfo(&header, path);
    DibFree(&header);
    return rc;
}

// The directories of a chain described as the lists describe them: every one, or (wanted
// from 0) the one at that position alone, the walk ending there.
struct DescribeWalk {
    int32_t wanted = -1;
    std::vector<PageRecord>* out = nullptr;
};

// An old-style JPEG page decodes to the size of its JPEG stream's frame, and the window shows
// it at that size: the page is laid out for it, whatever the file's ImageWidth and
// ImageLength say.
void TakeOldJpegFrame(TifReader* r, PageRecord* page) {
    if (page->compression != kTifCompressionOldJpeg) return;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!TifOldJpegFrameSize(r, &width, &height)) return;
    page->width = int32_t(width);
    page->height = int32_t(height);
    page->rowBytes = int32_t(PageRowBytes(page->bitsPerPixel, page->width));
}

int32_t DescribeIfd(void* ctx, TifReader* r, const TifIfd* ifd, int32_t index) {
    auto* w = static_cast<DescribeWalk*>(ctx);
    if (w->wanted >= 0 && index != w->wanted) return 0;
    try {
        w->out->push_back(TifReadPageRecord(r, ifd, nullptr, index));
    } catch (const std::bad_alloc&) {
        return kTifErrIfdPool;
    }
    TakeOldJpegFrame(r, &w->out->back());
    return w->wanted >= 0 ? kTifVisitStop : 0;
}

// The program draws version 42 alone, as its lists read files.
int DescribeChain(const char* path, int32_t wanted, std::vector<PageRecord>* out) {
    TifReader r;
    DescribeWalk walk{wanted, out};
    const int32_t rc = TifOpenChain(&r, path, DescribeIfd, &walk, TifVersionRule::kClassicOnly);
    if (rc != 0) return rc;
    TifClose(&r);
    return 0;
}

// What the file says of the page's image now goes over what the list said; the rest (path,
// position, number, rotation, the list's own fields) stays the record's. A directory without
// a size describes nothing: its load says what it is.
void TakeImage(const PageRecord& file, PageRecord* now) {
    if (file.width < 1 || file.height < 1) return;
    now->width = file.width;
    now->height = file.height;
    now->rowBytes = file.rowBytes;
    now->bitsPerPixel = file.bitsPerPixel;
    now->resUnit = file.resUnit;
    now->xRes = file.xRes;
    now->yRes = file.yRes;
    now->landscape = file.width > file.height ? 1 : 0;
    if (now->fileType == kFileTypeJpeg) return;
    now->compression = file.compression;
    now->dataBytes = file.dataBytes;
    now->stripCount = file.stripCount;
    now->tiled = file.tiled;
}

int DescribeJpegFile(const PageRecord& page, PageRecord* now) {
    PageRecord header;
    const int rc = JpegReadInfo(&header, page.path);
    if (rc == 0) TakeImage(header, now);
    DibFree(&header);
    return rc;
}

}  // namespace

CPageCheck::Found& CPageCheck::Tiff(const std::string& path) {
    auto [at, added] = m_tiff.try_emplace(path);
    if (added) at->second.code = TifCountPages(path.c_str(), &at->second.pages);
    return at->second;
}

// An old-style JPEG page is cut out of its file by the TIFF reader, not libtiff: its chain
// is the one that counts.
CPageCheck::Found& CPageCheck::Chain(const std::string& path) {
    auto [at, added] = m_chain.try_emplace(path);
    if (!added) return at->second;
    TifReader r;
    at->second.code = TifOpenChain(&r, path.c_str());
    if (at->second.code == 0) {
        at->second.pages = r.ifdCount;
        TifClose(&r);
    }
    return at->second;
}

const std::vector<PageRecord>& CPageCheck::Pages(const std::string& path) {
    auto [at, added] = m_pages.try_emplace(path);
    // A file the reader cannot walk leaves its pages as listed.
    if (added && DescribeChain(path.c_str(), -1, &at->second) != 0) at->second.clear();
    return at->second;
}

int CPageCheck::Check(const PageRecord& page) {
    if (page.path == nullptr) return kTifLoadErrOpen;
    switch (page.fileType) {
        case kFileTypeJpeg:
            return CheckJpegFile(page.path);
        case kFileTypeTiff:
        case kFileTypeTiffLike: {
            const Found& file =
                page.compression == kTifCompressionOldJpeg ? Chain(page.path) : Tiff(page.path);
            if (file.code != 0) return file.code;
            return page.pageIndex >= 0 && page.pageIndex < file.pages ? 0 : kTifLoadErrNoPage;
        }
        default:
            return kErrNoDecoder;
    }
}

int CPageCheck::Describe(const PageRecord& page, PageRecord* now) {
    const int rc = Check(page);
    if (rc != 0 || now == nullptr) return rc;
    *now = page;
    if (page.fileType == kFileTypeJpeg) {
        DescribeJpegFile(page, now);
        return 0;
    }
    const std::vector<PageRecord>& pages = Pages(page.path);
    if (size_t(page.pageIndex) < pages.size()) TakeImage(pages[size_t(page.pageIndex)], now);
    return 0;
}

int ImgCheckPage(const PageRecord& page) {
    return CPageCheck().Check(page);
}

int ImgDescribePage(const PageRecord& page, PageRecord* now) {
    if (now == nullptr) return -1;
    *now = page;
    if (page.path == nullptr) return kTifLoadErrOpen;
    switch (page.fileType) {
        case kFileTypeJpeg:
            return DescribeJpegFile(page, now);
        case kFileTypeTiff:
        case kFileTypeTiffLike: {
            if (page.pageIndex < 0) return kTifLoadErrNoPage;
            std::vector<PageRecord> found;
            const int rc = DescribeChain(page.path, page.pageIndex, &found);
            if (rc != 0) return rc;
            if (found.empty()) return kTifLoadErrNoPage;
            TakeImage(found.front(), now);
            return 0;
        }
        default:
            return kErrNoDecoder;
    }
}
