// The full page reader: every IFD of a TIFF file becomes one PageRecord appended to a
// CItemList, then the pages are put in the order their PageNumber tags give.
#pragma once

#include <cstdint>

#include "core/tiff/page_record.h"
#include "core/tiff/tif_reader.h"
#include "core/util/item_list.h"

// Read every page of `path` into `pages` (pass an empty list). Each record's path is the
// caller's pointer, not a copy: keep the string alive as long as the records. `versions`
// says which header versions are read (TifOpen).
// 0, a reader code (-300..-309, no record appended), or a chunk-list code.
int32_t TifReadPages(const char* path, CItemList* pages,
                     TifVersionRule versions = TifVersionRule::kAnyVersion);
// As TifReadPages; `first` (may be null) receives the list's first record after ordering.
int32_t TifReadPagesEx(const char* path, CItemList* pages, PageRecord** first,
                       TifVersionRule versions = TifVersionRule::kAnyVersion);

// Put a list of PageRecords in page-number order: unchanged when every page number equals
// its position; sorted when the numbers are a permutation of 0..n-1; else renumbered
// 0..n-1 in list order. Records keep their addresses (the list is rewritten in place), and
// an allocation failure leaves the list untouched. 0 or a chunk-list code.
int32_t TifSortPages(CItemList* pages);

// Plain 32-bit sum of the first strip-count StripByteCounts values (as many as there are).
uint32_t TifStripBytesSum(const TifReader* r);
// a's page number minus b's (arguments are PageRecord pointers or pointers to them, as qsort gives).
int TifComparePageNo(const void* a, const void* b);

// The page number a PageNumber tag gives: the smaller half, except that a 0 high half is
// not taken; `fallback` when the tag was absent (low half 65535 or any value >= 32768).
int32_t TifPageNumberFromTag(uint16_t lo, uint16_t hi, int32_t fallback);
// Fill a zeroed record from the decoded values of the current IFD (fields both readers share).
void TifFillPageRecord(const TifReader* r, const char* path, int32_t pageIndex, PageRecord* rec);
// The full reader's record of the IFD at index in a chain being walked: the IFD decoded (its
// page number marked), then TifFillPageRecord with its data bytes and whether it is tiled.
PageRecord TifReadPageRecord(TifReader* r, const TifIfd* ifd, const char* path, int32_t index);
