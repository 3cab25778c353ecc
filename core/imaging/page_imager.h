// The page image engine: turns a page description (a PageRecord of a page list) into a loaded
// page image. It picks the decoder by file type, decodes into one reusable page buffer,
// converts 32-bit pages to 24 bits, applies the bilevel polarity option, and scales and
// rotates page images. One engine per window; single-threaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi_types.h"

struct PageRecord;
class CItemList;
class CPageScaler;

class CPageImager {
public:
    CPageImager();
    virtual ~CPageImager();
    CPageImager(const CPageImager&) = delete;
    CPageImager& operator=(const CPageImager&) = delete;

    // Loads the page; with width >= 0 and height >= 0 scales it into that box. `out` owns its
    // pixels (heap block or DIB section) and stays valid after later loads; release it with
    // DibFree. `page` comes back with its row bytes and data bytes rewritten. 0 or a code.
    int LoadPage(DcHandle hdc, const char* path, PageRecord* page, PageRecord* out, int width, int height,
                 int flags);
    // Decodes the page into the page buffer; `target` describes it and BORROWS the buffer
    // (ownership 0) until the next load of this engine, except 32-bit pages, which come back
    // as 24-bit records with a DIB section of their own.
    int LoadPageData(const char* path, PageRecord* page, PageRecord* target);
    int LoadTiffPage(PageRecord* page, PageRecord* target, const char* path, uint8_t* buffer);
    int LoadOldJpegPage(PageRecord* page, PageRecord* target, const char* path, uint8_t* buffer);
    int LoadJpegFile(PageRecord* target, const char* path, uint8_t* buffer);
    // Inverts the bits of a CCITT page with photometric 1 when the option is set.
    int InvertG34(PageRecord* rec, uint8_t* bits);
    // Creates the work folder "dir" in the program folder. 0 or -1.
    int MakeWorkFolder();
    void SetG34BlackIs0(int option) { m_g34BlackIs0 = option; }
    int G34BlackIs0() const { return m_g34BlackIs0; }

    // Scaling into a box keeping proportions (through the engine's own scaler, whose row
    // buffers are reused between calls) and rotation by quarter turns.
    int Scale(PageRecord* src, PageRecord* dst, int width, int height, int flags);
    int Rotate(PageRecord* src, PageRecord* dst, int degrees);

    // The page records of one image file (JPEG: one record; TIFF: every page, of a header
    // version 42 alone, as the lists read it; other: one record of file type 0). 0 or a code.
    int ListImagePages(const char* path, CItemList* pages);

    // 8 bytes per byte value v: byte j is 255 when bit 7-j of v is set, else 0.
    const uint8_t* BitToByteTable() const { return m_bitToByte; }
    // Entry v is v with its bit order reversed.
    const uint8_t* BitReverseTable() const { return m_bitReverse; }

    int64_t PageBufferCapacity() const { return m_pageCapacity; }
    const uint8_t* PageBuffer() const { return m_pageBuffer; }
    // The work folder path ending in '/', empty until made.
    const std::string& WorkFolder() const { return m_workFolder; }

private:
    int GrowPageBuffer(int64_t bytes);
    // Gives the page buffer, which `out` borrows, to `out` to own.
    void HandOverPageBuffer(PageRecord* out);
    // Replaces a decoded 32-bit page by a 24-bit record with its own section; the code of a
    // failed conversion, with the target released.
    int ConvertTo24(PageRecord* target);

    std::unique_ptr<CPageScaler> m_scaler;
    uint8_t m_bitToByte[2048];
    uint8_t m_bitReverse[256];
    int64_t m_pageCapacity = 0;
    uint8_t* m_pageBuffer = nullptr;
    std::string m_workFolder;
    int m_g34BlackIs0 = 0;
};

// One record for a JPEG file / for any other file, appended to the list.
int ImgAddJpegEntry(const char* path, CItemList* pages);
int ImgAddFileEntry(const char* path, CItemList* pages);
