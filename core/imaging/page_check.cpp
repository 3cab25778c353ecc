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

// Ends the walk of the chain at the page's directory: nothing after it is needed.
int32_t StopAtIndex(void* ctx, TifReader*, const TifIfd*, int32_t index) {
    return index == *static_cast<const int32_t*>(ctx) ? kTifVisitStop : 0;
}

// An old-style JPEG page is cut out of its file by the TIFF reader, not libtiff: it is
// looked for the same way.
int CheckOldJpegPage(const PageRecord& page) {
    int32_t index = page.pageIndex;
    if (index < 0) return kTifLoadErrNoPage;
    TifReader r;
    const int32_t rc = TifOpenChain(&r, page.path, StopAtIndex, &index);
    if (rc != 0) return rc;
    const bool found = index < r.ifdCount;
    TifClose(&r);
    return found ? 0 : kTifLoadErrNoPage;
}

}  // namespace

int ImgCheckPage(const PageRecord& page) {
    if (page.path == nullptr) return kTifLoadErrOpen;
    switch (page.fileType) {
        case kFileTypeJpeg: {
            PageRecord header;
            const int rc = JpegReadInfo(&header, page.path);
            DibFree(&header);
            return rc;
        }
        case kFileTypeTiff:
        case kFileTypeTiffLike:
            if (page.compression == kTifCompressionOldJpeg) return CheckOldJpegPage(page);
            return TifCheckPage(page.path, page.pageIndex);
        default:
            return kErrNoDecoder;
    }
}
