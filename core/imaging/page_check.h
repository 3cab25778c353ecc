// Whether a page is still where its record says, for a job about to draw it: its file opens
// as the page image engine opens it and holds the page. Only headers and directories are
// read, no pixels, so a job of hundreds of pages is checked in moments; data that cannot be
// decoded shows only when the page itself is loaded.
#pragma once

struct PageRecord;

// 0 the page is there. Otherwise the code its load would give: kTifLoadErrOpen (or the TIFF
// reader's code, for an old-style JPEG page) when the file cannot be opened (gone, or no
// TIFF now), kTifLoadErrNoPage when it has fewer pages than the page's position, -1 for a
// JPEG file whose header cannot be read, -998 for a file type without a decoder.
int ImgCheckPage(const PageRecord& page);
