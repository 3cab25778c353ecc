// Counted pointer arrays held in an item list.
#include "core/util/page_set.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/tiff/page_record.h"
#include "core/util/chunk_list.h"
#include "core/util/item_list.h"

namespace {

// A caller gets one allocation, so the pointer slots start right behind the header and must fall
// on a pointer boundary. Fresh slots read as null before being filled.
TEST(PtrArrayTest, HeaderCountAndItemsLiveInOneZeroedBlock) {
    CItemList list;
    PtrArray* array = nullptr;
    ASSERT_EQ(PtrArrayAlloc(3, &list, &array), 0);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count, 3);
    EXPECT_EQ(reinterpret_cast<char*>(array->items), reinterpret_cast<char*>(array) + sizeof(PtrArray));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array->items) % alignof(void*), 0U);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(array->items[i], nullptr);
    }
    EXPECT_EQ(list.Count(), 1);
}

// PageSetAt returns the stored pointer itself, and null for an index outside 0..count-1 or for a
// null set.
TEST(PtrArrayTest, PageSetHandsOutThePagesItPointsTo) {
    CItemList pages;
    PageRecord a;
    a.width = 10;
    PageRecord b;
    b.width = 20;
    CItemList sets;
    PageSet* set = nullptr;
    ASSERT_EQ(PtrArrayAlloc(2, &sets, &set), 0);
    set->items[0] = &a;
    set->items[1] = &b;
    struct Case {
        int32_t index;
        PageRecord* expected;
        const char* why;
    };
    const Case cases[] = {
        {0, &a, "first"},
        {1, &b, "last"},
        {2, nullptr, "past the end"},
        {-1, nullptr, "negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PageSetAt(set, c.index), c.expected);
    }
    EXPECT_EQ(PageSetAt(nullptr, 0), nullptr);
}

TEST(PtrArrayTest, EmptyArrayAndRefusedCounts) {
    CItemList list;
    PtrArray* array = nullptr;
    // A count of zero is valid: it yields a real array and takes a place in the list.
    ASSERT_EQ(PtrArrayAlloc(0, &list, &array), 0);
    EXPECT_EQ(array->count, 0);
    PtrArray* untouched = array;
    struct Case {
        int32_t count;
        const char* why;
    };
    // With 8-byte pointers, INT32_MAX / 8 is 268435455 slots, or 2147483640 bytes. That alone
    // still fits an int; adding the header takes it past 2147483647.
    const Case cases[] = {
        {-1, "negative"}, {INT32_MAX, "larger than a block"}, {INT32_MAX / 8, "bytes overflow int"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PtrArrayAlloc(c.count, &list, &array), kBufcErrBadSize);
        EXPECT_EQ(array, untouched);
    }
    EXPECT_EQ(PtrArrayAlloc(1, nullptr, &array), kBufcErrNotInit);
    EXPECT_EQ(PtrArrayAlloc(1, &list, nullptr), kBufcErrNotInit);
    // The refused calls added nothing, so the one item is the empty array.
    EXPECT_EQ(list.Count(), 1);
}

TEST(PtrArrayTest, ArraysStayWhereTheyAreWhileMoreAreAdded) {
    CItemList list;
    PtrArray* first = nullptr;
    ASSERT_EQ(PtrArrayAlloc(2, &list, &first), 0);
    // The array's own address serves as a marker: it stays right only if neither block nor
    // contents move.
    first->items[1] = first;
    for (int i = 0; i < 100; ++i) {
        PtrArray* more = nullptr;
        ASSERT_EQ(PtrArrayAlloc(i, &list, &more), 0);
    }
    EXPECT_EQ(first->count, 2);
    EXPECT_EQ(first->items[1], first);
    // The first array plus 100 more, the empty one for i = 0 included.
    EXPECT_EQ(list.Count(), 101);
}

}  // namespace
