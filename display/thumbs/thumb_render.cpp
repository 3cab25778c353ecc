// Making one thumbnail: the page loaded through the window's page engine, turned by the
// item's display rotation, reduced into the thumbnail box, brought to 24 bits (a 1-bit page
// that fits the box stays 1-bit) and matched to the display's palette.
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/forms/form_table.h"
#include "core/imaging/bilevel_shrink.h"
#include "core/imaging/color_reduce.h"
#include "core/imaging/dib.h"
#include "core/imaging/dib_convert.h"
#include "core/imaging/dib_palette.h"
#include "core/imaging/page_imager.h"
#include "core/imaging/page_scale.h"
#include "display/thumbs/thumb_db.h"

namespace {

// File kinds listed beside images that no thumbnail is made of: PDF, DocuWorks binders and
// documents.
constexpr int32_t kKindPdf = 17;
constexpr int32_t kKindXbd = 29;
constexpr int32_t kKindXdw = 30;

// The loaded image brought to the depth a thumbnail keeps: 2-, 4- and 8-bit images become
// 24-bit; 1-bit, 16-bit and 24-bit images are moved as they are. `from` is released.
int ConvertForThumbnail(DcHandle hdc, PageRecord* from, PageRecord* to) {
    int rc;
    switch (from->bitsPerPixel) {
        case 2:
            rc = DibExpand2To24(hdc, from, to);
            break;
        case 4:
            rc = DibExpand4To24(hdc, from, to);
            break;
        case 8:
            rc = DibExpand8To24(hdc, from, to);
            break;
        default:
            return DibMove(hdc, from, to);
    }
    DibFree(from);
    return rc;
}

// The page decoded into the engine's buffer, which `loaded` borrows until the next load:
// reducing it needs no copy of the whole page.
int LoadIntoBuffer(CPageImager* engine, DcHandle hdc, PageRecord* w, PageRecord* loaded) {
    DibInit(hdc, loaded);
    const int rc = engine->LoadPageData(w->path, w, loaded);
    if (rc == 0) loaded->hdcOwner = hdc;
    return rc;
}

// A thumbnail keeps its own pixels: a borrowed buffer is copied.
int OwnBits(PageRecord* rec) {
    if (rec->bitsOwner != 0 || rec->dibSection != nullptr || rec->bits == nullptr) return 0;
    const int64_t bytes = int64_t{rec->rowBytes} * rec->height;
    auto* own = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
    if (own == nullptr) return kDibErrBitsMemory;
    std::memcpy(own, rec->bits, size_t(bytes));
    rec->bits = own;
    rec->bitsOwner = kBitsOwned;
    return 0;
}

}  // namespace

const PageRecord* CThumbnailDb::GetBlankThumbnail(DcHandle hdc) {
    if (!m_db) return nullptr;
    if (m_db->blank) return m_db->blank.get();
    auto blank = std::unique_ptr<PageRecord>(new (std::nothrow) PageRecord);
    if (!blank) return nullptr;
    DibInit(hdc, blank.get());
    blank->width = m_db->thumbWidth;
    blank->height = m_db->thumbHeight;
    blank->bitsPerPixel = 24;
    int rc = DibAllocInfo(blank.get(), kDibBitsSection);
    if (rc == 0) rc = DibReduceForDisplay(hdc, blank.get(), 1);
    if (rc == 0) {
        blank->paletteMatched = 0;
        rc = DibMapToSystemPalette(hdc, blank.get());
    }
    if (rc != 0) {
        DibFree(blank.get());
        return nullptr;
    }
    m_db->blank = std::move(blank);
    return m_db->blank.get();
}

int CThumbnailDb::RenderThumbnail(DcHandle hdc, ThumbRecord* rec, PageRecord* w) {
    if (rec == nullptr || w == nullptr || !m_db || m_engine == nullptr) return kThumbNoSlot;
    if (rec->bitmap) {
        DibFree(rec->bitmap.get());
        rec->bitmap.reset();
    }
    auto out = std::unique_ptr<PageRecord>(new (std::nothrow) PageRecord);
    if (!out) {
        rec->state = kThumbNoSlot;
        return kThumbNoSlot;
    }
    int rc;
    if (w->fileType == kKindPdf) {
        rc = kThumbKindRefused;
    } else if (rec->rotation != 0) {
        rc = RenderRotated(hdc, rec, w, out.get());
        if (rc != 0) {
            // A depth the rotation cannot turn is shown unturned, and stays so.
            DibFree(out.get());
            *out = PageRecord{};
            rec->rotation = 0;
            rc = RenderPlain(hdc, rec, w, out.get());
        }
    } else {
        rc = RenderPlain(hdc, rec, w, out.get());
    }
    const int32_t rawCompression = w->rawCompression;
    const int32_t photometric = w->photometric;
    DibFree(w);
    const char* path = rec->item.path;
    rec->item = *w;
    rec->item.path = path;
    if (rc != 0) {
        DibFree(out.get());
        rec->state = rc;
        return rc;
    }
    out->rawCompression = rawCompression;
    out->photometric = photometric;
    out->path = rec->name.c_str();
    rec->bitmap = std::move(out);
    rec->state = kThumbMade;
    ++rec->serial;
    return 0;
}

// Reduces `loaded` (released) into the box when the page (pageWidth x pageHeight, square
// pixels) is larger than it: a 1-bit page keeps its strokes (BilevelShrink), every other
// depth goes through the engine's scaler. 1 when reduced, 0 when `loaded` fits and is
// handed over as it is, negative on failure.
int CThumbnailDb::FitToBox(PageRecord* loaded, PageRecord* scaled, int pageWidth, int pageHeight) {
    const int boxW = m_db->thumbWidth;
    const int boxH = m_db->thumbHeight;
    if (boxW >= pageWidth && boxH >= pageHeight) {
        const int rc = OwnBits(loaded);
        if (rc != 0) return rc;
        DibMove(loaded->hdcOwner, loaded, scaled);
        return 0;
    }
    ScaleGeometry g;
    int rc = ScaleFitBox(pageWidth, pageHeight, boxW, boxH, &g);
    if (rc == 0) {
        rc = loaded->bitsPerPixel == 1 ? BilevelShrink(loaded, scaled, g.width, g.height)
                                       : m_engine->Scale(loaded, scaled, g.width, g.height, 0);
    }
    DibFree(loaded);
    return rc == 0 ? 1 : rc;
}

int CThumbnailDb::RenderPlain(DcHandle hdc, ThumbRecord* rec, PageRecord* w, PageRecord* out) {
    if (w->fileType == kKindXbd || w->fileType == kKindXdw) return kThumbKindRefused;
    // Pages of unequal resolutions (fax pages) are judged by their shape on paper.
    PageRecord square;
    CFormTable::NormalizePage(*w, &square, 2);
    const int pageW = square.width;
    const int pageH = square.height;
    PageRecord loaded;
    int rc = LoadIntoBuffer(m_engine, hdc, w, &loaded);
    PageRecord fitted;
    if (rc == 0) {
        rc = FitToBox(&loaded, &fitted, pageW, pageH);
        if (rc >= 0) {
            rec->scaled = rc;
            rc = ConvertForThumbnail(hdc, &fitted, out);
        }
    }
    DibFree(&loaded);
    DibFree(&fitted);
    if (rc != 0) return rc;
    out->paletteMatched = 0;
    return DibMapToSystemPalette(hdc, out);
}

int CThumbnailDb::RenderRotated(DcHandle hdc, ThumbRecord* rec, PageRecord* w, PageRecord* out) {
    if (w->fileType == kKindXbd || w->fileType == kKindXdw) return kThumbKindRefused;
    PageRecord loaded;
    PageRecord turned;
    PageRecord fitted;
    int rc = LoadIntoBuffer(m_engine, hdc, w, &loaded);
    if (rc == 0) rc = m_engine->Rotate(&loaded, &turned, rec->rotation);
    if (rc == 0) {
        rc = FitToBox(&turned, &fitted, turned.width, turned.height);
        if (rc >= 0) {
            rec->scaled = rc;
            rc = ConvertForThumbnail(hdc, &fitted, out);
        }
    }
    DibFree(&loaded);
    DibFree(&turned);
    DibFree(&fitted);
    if (rc != 0) return rc;
    out->paletteMatched = 0;
    return DibMapToSystemPalette(hdc, out);
}
