// A counted array of pointers held in a CItemList: the form in which a set of pages (a
// PageSet, whose items are PageRecord pointers) is handed between the lists, the imaging
// code and the library.
#pragma once

#include <cstdint>

class CItemList;
struct PageRecord;

// One block of the item list: the count, a pointer to the first item (just behind this
// header, inside the same block), then `count` pointers. The array lives as long as the
// item list that holds it; nobody frees one array alone.
// The library's public header (veltif10.h) declares the same record for its C clients;
// whichever header comes first defines it.
#ifndef FOLVIO_PTR_ARRAY_DEFINED
#define FOLVIO_PTR_ARRAY_DEFINED
struct PtrArray {
    int32_t count;
    void** items;
};
#endif
using PageSet = PtrArray;

// Append to `list` one zero-filled block holding the header and `count` item pointers, set
// count and items, and return it through *out. 0, or the item list's code (kBufcErrBadSize
// for a negative count or one too large for a block); *out is then left as it was.
int32_t PtrArrayAlloc(int32_t count, CItemList* list, PtrArray** out);

// The page at `index` of a page set, or null when the set is null or index is outside it.
inline PageRecord* PageSetAt(const PageSet* set, int32_t index) {
    if (set == nullptr || set->items == nullptr || index < 0 || index >= set->count) {
        return nullptr;
    }
    return static_cast<PageRecord*>(set->items[index]);
}
