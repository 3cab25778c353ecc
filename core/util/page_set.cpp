/*
 * Carves a pointer array, header and items together, out of a single block of an item list, so
 * that the list owns all of it.
 */
#include "core/util/page_set.h"

#include <cstddef>
#include <limits>

#include "core/util/chunk_list.h"
#include "core/util/item_list.h"

int32_t PtrArrayAlloc(int32_t count, CItemList* list, PtrArray** out) {
    if (list == nullptr || out == nullptr) {
        return kBufcErrNotInit;
    }
    constexpr int64_t kMaxBytes = std::numeric_limits<int32_t>::max() - 64;
    // Computed in 64 bits so that a huge count reaches the limit test instead of wrapping to a
    // small size.
    const int64_t bytes = static_cast<int64_t>(sizeof(PtrArray)) +
                          static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(void*));
    if (count < 0 || bytes > kMaxBytes) {
        return kBufcErrBadSize;
    }
    const int32_t rc = list->Add(nullptr, static_cast<int32_t>(bytes));
    if (rc != 0) {
        return rc;
    }
    auto* array = reinterpret_cast<PtrArray*>(list->pItem);
    array->count = count;
    array->items = reinterpret_cast<void**>(reinterpret_cast<char*>(array) + sizeof(PtrArray));
    *out = array;
    return 0;
}
