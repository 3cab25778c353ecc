// Whether a page is still where its record says, for a job about to draw it: its file opens
// as the page image engine opens it and has as many pages as the page's position needs; and
// the page as its file holds it now, for a file replaced since it was listed may hold a page
// of another size or shape at that position. Only headers and the chain of directories are
// read, no pixels, and each file once however many of its pages a job holds, so a job of
// thousands of pages is checked in moments. What shows only when a page is loaded (data that
// cannot be decoded, a directory whose entries are damaged) passes the check.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/tiff/page_record.h"

class CPageCheck {
public:
    // 0 the page is there. Otherwise the code its load would give: kTifLoadErrOpen (or the
    // TIFF reader's code, for an old-style JPEG page) when the file cannot be opened (gone,
    // or no TIFF now), kTifLoadErrNoPage when it has fewer pages than the page's position,
    // -1 for a JPEG file whose header cannot be read, -998 for a file type without a decoder.
    // A file is read at its first page asked for; a file changed after that is not read again.
    int Check(const PageRecord& page);
    // Check, and with 0 *now is the page as its file holds it now: the record with the size,
    // depth, compression and resolution its directory (or JPEG header) gives today, an
    // old-style JPEG page at the size its JPEG stream decodes to; its path,
    // position, number and display rotation are the record's. A directory that cannot be
    // described leaves the record as it is.
    int Describe(const PageRecord& page, PageRecord* now);

private:
    struct Found {
        int code = 0;   // of opening the file
        int pages = 0;  // directories it has
    };
    Found& Tiff(const std::string& path);
    Found& Chain(const std::string& path);
    const std::vector<PageRecord>& Pages(const std::string& path);

    std::map<std::string, Found> m_tiff;                     // as libtiff walks the files
    std::map<std::string, Found> m_chain;                    // as the TIFF reader does
    std::map<std::string, std::vector<PageRecord>> m_pages;  // each directory described, in chain order
};

// One page checked on its own (CPageCheck::Check).
int ImgCheckPage(const PageRecord& page);
// One page described on its own, for a sheet about to be drawn: the chain is read up to the
// page's directory only. 0 with *now as Describe gives it; otherwise the code of what could
// not be read (the file, or a directory at the page's position), *now the record as it is.
int ImgDescribePage(const PageRecord& page, PageRecord* now);
