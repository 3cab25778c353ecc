#include "core/imaging/page_imager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/imaging/dib.h"
#include "core/imaging/dib_convert.h"
#include "core/imaging/jpeg_decode.h"
#include "core/imaging/page_buffer.h"
#include "core/imaging/page_rotate.h"
#include "core/imaging/page_scale.h"
#include "core/imaging/tif_load.h"
#include "core/tiff/page_record.h"
#include "core/tiff/tif_extract.h"
#include "core/tiff/tif_pages.h"
#include "core/tiff/tif_tags.h"
#include "core/util/file_types.h"
#include "core/util/item_list.h"
#include "platform/gdi.h"
#include "platform/paths.h"

namespace {

constexpr int kErrNoDecoder = -998;

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Removes a work file; false only when it exists and cannot be removed.
bool RemoveFile(const std::string& path) {
    return std::remove(path.c_str()) == 0 || errno == ENOENT;
}

DcHandle DeviceOf(const PageRecord* rec) {
    return rec->hdcOwner != nullptr ? rec->hdcOwner : GdiScreenDevice();
}

// A record whose pixels are (or will be) in the imager's page buffer: it borrows the buffer
// like every loaded page and owns no section of its own.
void LendBuffer(PageRecord* target, uint8_t* buffer) {
    target->dibSection = nullptr;
    target->bits = buffer;
    target->bitsOwner = kDibBorrowsBits;
}

}  // namespace

CPageImager::CPageImager() : m_scaler(std::make_unique<CPageScaler>()) {
    for (int v = 0; v < 256; ++v) {
        for (int j = 0; j < 8; ++j) m_bitToByte[v * 8 + j] = (v >> (7 - j)) & 1 ? 255 : 0;
        int r = 0;
        for (int b = 0; b < 8; ++b)
            if (v & (1 << b)) r |= 0x80 >> b;
        m_bitReverse[v] = uint8_t(r);
    }
}

CPageImager::~CPageImager() {
    std::free(m_pageBuffer);
}

int CPageImager::GrowPageBuffer(int64_t bytes) {
    if (bytes < 1 || bytes > kDibMaxImageBytes) return -1;
    if (m_pageBuffer != nullptr && m_pageCapacity >= bytes) return 0;
    std::free(m_pageBuffer);
    m_pageBuffer = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
    m_pageCapacity = m_pageBuffer != nullptr ? bytes : 0;
    return m_pageBuffer != nullptr ? 0 : -1;
}

int CPageImager::LoadPage(DcHandle hdc, const char* path, PageRecord* page, PageRecord* out, int width,
                          int height, int flags) {
    if (page == nullptr || out == nullptr) return -1;
    const bool toSize = width >= 0 && height >= 0;
    DibInit(hdc, out);
    PageRecord temp;
    DibInit(hdc, &temp);
    int r;
    if (!toSize) {
        r = LoadPageData(path, page, out);
        // The page buffer is overwritten by the next load, and the page window and printing
        // share an engine: what is handed out owns its pixels. The decoded buffer itself goes
        // with the record (no copy); the next load takes a new one.
        if (r == 0 && out->bitsOwner == 0 && out->dibSection == nullptr && out->bits == m_pageBuffer &&
            m_pageBuffer != nullptr)
            HandOverPageBuffer(out);
    } else {
        r = LoadPageData(path, page, &temp);
        if (r == 0) {
            temp.hdcOwner = hdc;
            r = Scale(&temp, out, width, height, flags);
        }
    }
    DibFree(&temp);
    if (r != 0) DibFree(out);
    return r;
}

void CPageImager::HandOverPageBuffer(PageRecord* out) {
    const int64_t bytes = int64_t{out->rowBytes} * out->height;
    uint8_t* bits = m_pageBuffer;
    // A buffer grown for a larger page earlier keeps only what this page needs.
    if (bytes > 0 && bytes < m_pageCapacity) {
        if (auto* fitted = static_cast<uint8_t*>(std::realloc(bits, size_t(bytes)))) bits = fitted;
    }
    out->bits = bits;
    out->bitsOwner = kBitsOwned;
    m_pageBuffer = nullptr;
    m_pageCapacity = 0;
}

int CPageImager::LoadPageData(const char* path, PageRecord* page, PageRecord* target) {
    if (page == nullptr || target == nullptr) return -1;
    // A file type without a decoder says so, whatever size its (empty) record has.
    if (page->fileType != kFileTypeJpeg && page->fileType != kFileTypeTiff &&
        page->fileType != kFileTypeTiffLike)
        return kErrNoDecoder;
    // 16-bit pages get room for 24 bits, 2- to 7-bit pages for 8: the widest a decoder writes.
    PageRecord widened;
    PageRecord* sizing = page;
    if (page->bitsPerPixel == 16) {
        widened = *page;
        widened.bitsPerPixel = 24;
        sizing = &widened;
    }
    if (sizing->width < 1 || sizing->height < 1 || sizing->bitsPerPixel < 0) return -1;
    const int64_t rowBytes = DibRowBytes(sizing->bitsPerPixel, sizing->width);
    const int64_t data = rowBytes * sizing->height;
    if (data <= 0) return -1;
    if (data > kDibMaxImageBytes) return kDibErrTooLarge;
    sizing->rowBytes = int32_t(rowBytes);
    sizing->dataBytes = uint32_t(data);
    int64_t size = data;
    if (page->bitsPerPixel >= 2 && page->bitsPerPixel <= 7) size = DibRowBytes(8, page->width) * page->height;

    DibInit(target->hdcOwner, target);
    target->pageIndex = page->pageIndex;
    target->pageNumber = page->pageNumber;
    target->fileType = page->fileType;
    target->bitsPerPixel = page->bitsPerPixel;
    if (GrowPageBuffer(size) != 0) return -1;
    target->bits = m_pageBuffer;
    target->bitsOwner = kDibBorrowsBits;

    int r;
    switch (page->fileType) {
        case kFileTypeJpeg:
            r = LoadJpegFile(target, path, m_pageBuffer);
            break;
        case kFileTypeTiff:
        case kFileTypeTiffLike:
            r = LoadTiffPage(page, target, path, m_pageBuffer);
            break;
        default:
            r = kErrNoDecoder;
            break;
    }
    if (r != 0) {
        DibFree(target);
        return r;
    }
    target->bits = m_pageBuffer;  // a decoder may have grown the buffer
    target->bitsOwner = kDibBorrowsBits;
    return target->bitsPerPixel == 32 ? ConvertTo24(target) : 0;
}

// The 24-bit record is what the conversion makes (size, depth, resolution) and nothing of the
// page it came from: with compression 0 it is a new image, which a 256-colour display reduces.
int CPageImager::ConvertTo24(PageRecord* target) {
    // 32-bit pages are CMYK (Separated) or RGB with an extra sample, which is dropped.
    PageRecord converted;
    const int r = target->photometric == kTifPhotometricCmyk
                      ? DibExpand32To24(DeviceOf(target), target, &converted)
                      : DibExpandRgba32To24(DeviceOf(target), target, &converted);
    if (r != 0) {
        DibFree(&converted);
        DibFree(target);
        return r;
    }
    DibFree(target);
    DibMove(nullptr, &converted, target);
    return 0;
}

int CPageImager::LoadTiffPage(PageRecord* page, PageRecord* target, const char* path, uint8_t* buffer) {
    if (page == nullptr || target == nullptr || buffer != m_pageBuffer) return -1;
    int r;
    if (page->compression == kTifCompressionOldJpeg) {
        r = LoadOldJpegPage(page, target, path, buffer);
    } else {
        ::PageBuffer pb;
        pb.data = m_pageBuffer;
        pb.capacity = m_pageCapacity;
        pb.grow = [this](::PageBuffer& b, int64_t bytes) {
            if (GrowPageBuffer(bytes) != 0) return false;
            b.data = m_pageBuffer;
            b.capacity = m_pageCapacity;
            return true;
        };
        r = TifLoadPage(target, path, pb);
    }
    if (r == 0) InvertG34(target, m_pageBuffer);
    return r;
}

int CPageImager::InvertG34(PageRecord* rec, uint8_t* bits) {
    if (rec == nullptr || bits == nullptr) return -1;
    // Fax pages get the palette white-black whatever their photometric (many fax programs
    // write BlackIsZero by mistake); the option shows those marked BlackIsZero as such.
    const bool fax = rec->compression == kTifCompressionG3 || rec->compression == kTifCompressionG4;
    if (rec->photometric != kTifPhotometricBlackIsZero || m_g34BlackIs0 < 1 || !fax || rec->bitsPerPixel != 1)
        return 0;
    const int64_t bytes = int64_t{rec->rowBytes} * rec->height;
    for (int64_t i = 0; i < bytes; ++i) bits[i] = uint8_t(~bits[i]);
    return 0;
}

int CPageImager::MakeWorkFolder() {
    std::string folder = ProgramFolder();
    if (folder.empty()) return -1;
    folder = PathJoin(folder, "dir");
    if (!PathMakeFolders(folder)) return -1;
    m_workFolder = folder + "/";
    return 0;
}

int CPageImager::LoadOldJpegPage(PageRecord* page, PageRecord* target, const char* path, uint8_t* buffer) {
    if (page == nullptr || target == nullptr || buffer != m_pageBuffer) return -1;
    if (page->compression != kTifCompressionOldJpeg) return kTifLoadErrNotJpeg;
    const DcHandle hdc = target->hdcOwner;
    // The target takes the page's description but none of what a loaded record would own.
    *target = *page;
    target->tag = kPageRecordTag;
    target->hdcOwner = hdc;
    target->fileStream = nullptr;
    target->info = nullptr;
    target->palette = nullptr;
    target->paletteHandle = nullptr;
    target->fileType = kFileTypeJpeg;
    target->path = path;
    LendBuffer(target, m_pageBuffer);
    if (MakeWorkFolder() != 0) return -1;
    char name[32];
    std::snprintf(name, sizeof name, "jpeg6_%lld.jpg", static_cast<long long>(page->pageNumber) + 1);
    const std::string file = m_workFolder + name;
    // A file left from an earlier page of that number must never be decoded as this one.
    if (!RemoveFile(file)) return -1;
    // The program's lists refuse a version other than 42; drawing refuses it as they do.
    int r = TifExtractPageFile(path, file.c_str(), page->pageIndex, TifVersionRule::kClassicOnly);
    if (r == 0 && !FileExists(file)) r = -1;  // nothing was written for this page
    PageRecord local;
    DibInit(DeviceOf(target), &local);
    if (r == 0) r = JpegLoadFile(DeviceOf(target), &local, file.c_str());
    if (r == 0) {
        // Described from the decoded stream, so rows and palette always match the pixels.
        // The list's values describe the page as listed (the colour flag, in a file list):
        // the loaded image's own depth and colours take their place.
        r = DibDescribeAs(&local, target);
    }
    const int64_t bytes = int64_t{local.rowBytes} * local.height;
    if (r == 0 && (GrowPageBuffer(bytes) != 0 || bytes > int64_t{target->rowBytes} * target->height))
        r = kDibErrNoRoom;
    if (r == 0) {
        std::memcpy(m_pageBuffer, local.bits, size_t(bytes));
        target->bits = m_pageBuffer;
        if (local.paletteEntries != 0 && local.paletteEntries == target->paletteEntries)
            std::memcpy(target->palette, local.palette, size_t(local.paletteBytes));
    }
    DibFree(&local);
    RemoveFile(file);
    return r;
}

// The record is the decoded image as JpegLoadFile made it: the list entry's file type and
// numbers stay with the entry.
int CPageImager::LoadJpegFile(PageRecord* target, const char* path, uint8_t* buffer) {
    if (target == nullptr || buffer != m_pageBuffer) return -1;
    int r = JpegLoadFile(DeviceOf(target), target, path);
    if (r != 0) return r;
    const int64_t bytes = int64_t{target->rowBytes} * target->height;
    if (GrowPageBuffer(bytes) != 0) return kDibErrNoRoom;
    std::memcpy(m_pageBuffer, target->bits, size_t(bytes));
    // The record borrows the page buffer like every loaded page; its section goes.
    GdiDeleteObject(target->dibSection);
    LendBuffer(target, m_pageBuffer);
    return 0;
}

int CPageImager::Scale(PageRecord* src, PageRecord* dst, int width, int height, int flags) {
    return m_scaler->Scale(src, dst, width, height, flags);
}

int CPageImager::Rotate(PageRecord* src, PageRecord* dst, int degrees) {
    return PageRotate(src, dst, degrees);
}

int CPageImager::ListImagePages(const char* path, CItemList* pages) {
    if (path == nullptr || pages == nullptr) return -1;
    int r;
    switch (FileTypeFromPath(path)) {
        case kFileTypeJpeg:
            r = ImgAddJpegEntry(path, pages);
            break;
        case kFileTypeTiff:
        case kFileTypeTiffLike:
            r = TifReadPages(path, pages, TifVersionRule::kClassicOnly);
            break;
        default:
            r = ImgAddFileEntry(path, pages);
            break;
    }
    if (r != 0) return r;
    if (pages->Count() == 1 && pages->Seek(0) == 0 && pages->pItem != nullptr)
        reinterpret_cast<PageRecord*>(pages->pItem)->pagesInFile = 1;
    return 0;
}

namespace {

int AddEntry(const char* path, CItemList* pages, PageRecord& rec, int32_t fileType) {
    struct stat st {};
    if (::stat(path, &st) == 0) rec.dataBytes = uint32_t(uint64_t(st.st_size) & 0xFFFFFFFFu);
    rec.fileType = fileType;
    rec.path = path;
    // A list entry is a description: it owns nothing and is never released.
    rec.tag = 0;
    return pages->Add(&rec, int32_t(sizeof rec));
}

}  // namespace

int ImgAddJpegEntry(const char* path, CItemList* pages) {
    if (path == nullptr || pages == nullptr) return -1;
    PageRecord rec;
    const int r = JpegReadInfo(&rec, path);
    if (r != 0) return r;
    return AddEntry(path, pages, rec, kFileTypeJpeg);
}

int ImgAddFileEntry(const char* path, CItemList* pages) {
    if (path == nullptr || pages == nullptr) return -1;
    PageRecord rec;
    DibInit(nullptr, &rec);
    return AddEntry(path, pages, rec, 0);
}
