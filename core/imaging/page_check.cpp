#include "core/imaging/page_check.h"

#include <cstdint>

#include "core/imaging/dib.h"
#include "core/imaging/jpeg_decode.h"
#include "core/imaging/tif_load.h"
#include "core/tiff/page_record.h"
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

int ImgCheckPage(const PageRecord& page) {
    return CPageCheck().Check(page);
}
