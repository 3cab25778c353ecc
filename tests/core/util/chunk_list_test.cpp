/*
 * Exercises the Bufc list, a chain of separately allocated elements behind a header that the
 * caller owns. Elements are appended with BufcAdd or the allocation calls, then reached through
 * BufcRewind, BufcNext and BufcSeek, which publish the element in the header's curData. The tests
 * fix the order of walking, the size limits, the zero bytes after each element and the stability
 * of addresses. The last groups cover the life of the header itself: created, freed, initialised
 * again, or holding a nested list that its parent frees.
 */
#include "core/util/chunk_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A header that is initialised for the test and freed afterwards.
struct ChunkListTest : ::testing::Test {
    BufcHeader h;
    void SetUp() override { ASSERT_EQ(BufcInit(&h), 0); }
    void TearDown() override { BufcFree(&h); }

    // Stores 0 to n-1, so on a fresh list the value of an element equals its index, which the seek
    // tests rely on. A failed ASSERT here leaves only this helper; the calling test carries on.
    void AddInts(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(BufcAdd(&h, sizeof i, &i), 0);
    }
    // Needs curData to point at an element holding an int. Copying the bytes out avoids any
    // assumption about the type stored there.
    int CurrentInt() const {
        int v;
        std::memcpy(&v, h.curData, sizeof v);
        return v;
    }
};

// Rewinding an empty list succeeds, but it creates no element to step to. A negative index, which
// otherwise means the first element, finds nothing here either.
TEST_F(ChunkListTest, EmptyListHasNoElements) {
    EXPECT_EQ(BufcCount(&h), 0);
    EXPECT_EQ(BufcNext(&h), kBufcErrEnd);
    EXPECT_EQ(BufcSeek(&h, 0), kBufcErrEnd);
    EXPECT_EQ(BufcSeek(&h, -1), kBufcErrEnd);
    EXPECT_EQ(BufcRewind(&h), 0);
    EXPECT_EQ(BufcNext(&h), kBufcErrEnd);
}

// A rewind puts the cursor before the first element, so it takes one BufcNext to reach element 0.
// The end is a lasting state: asking again gives the same code and doesn't start over.
TEST_F(ChunkListTest, NextWalksInOrderThenReportsEndRepeatedly) {
    AddInts(3);
    BufcRewind(&h);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(BufcNext(&h), 0);
        EXPECT_EQ(CurrentInt(), i);
        EXPECT_EQ(h.curSize, int32_t(sizeof(int)));
    }
    EXPECT_EQ(BufcNext(&h), kBufcErrEnd);
    EXPECT_EQ(BufcNext(&h), kBufcErrEnd);
}

TEST_F(ChunkListTest, AddDuringWalkDoesNotMoveTheCursorButIsReachedLater) {
    AddInts(2);
    BufcRewind(&h);
    ASSERT_EQ(BufcNext(&h), 0);
    ASSERT_EQ(BufcNext(&h), 0);
    ASSERT_EQ(BufcNext(&h), kBufcErrEnd);
    int seven = 7;
    // Reaching the end leaves the walk just after the last element, so the appended one becomes
    // the next. If the add moved the walk position as well, the following BufcNext would skip it
    // and report the end.
    ASSERT_EQ(BufcAdd(&h, sizeof seven, &seven), 0);
    ASSERT_EQ(BufcNext(&h), 0);
    EXPECT_EQ(CurrentInt(), 7);
}

TEST_F(ChunkListTest, SeekPositionsAndNextContinuesAfterIt) {
    AddInts(5);
    struct Case {
        int32_t index;
        int32_t rc;
        int expected;  // value at the sought element
        const char* why;
    };
    const Case cases[] = {
        {0, 0, 0, "index 0 is the first element"},
        {-1, 0, 0, "a negative index means the first"},
        {INT32_MIN, 0, 0, "the most negative index too"},
        {3, 0, 3, "a middle element"},
        {4, 0, 4, "the last element"},
        {5, kBufcErrEnd, 0, "one past the end"},
        {INT32_MAX, kBufcErrEnd, 0, "far past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A made-up size that no element has, so any write to curSize by the seek is noticed.
        h.curSize = 1234;
        ASSERT_EQ(BufcSeek(&h, c.index), c.rc);
        if (c.rc != 0) continue;
        EXPECT_EQ(CurrentInt(), c.expected);
        EXPECT_EQ(h.curSize, 1234) << "a seek leaves the current size alone";
        int rc = BufcNext(&h);
        // Value and index are equal, so 4 is the last of the five elements and nothing follows it.
        if (c.expected == 4) {
            EXPECT_EQ(rc, kBufcErrEnd);
        } else {
            ASSERT_EQ(rc, 0);
            EXPECT_EQ(CurrentInt(), c.expected + 1);
        }
    }
}

// A seek starts from the nearest known point (first, last, or where the cursor stands), so
// the cursor's position must be known right whatever moved it last.
TEST_F(ChunkListTest, SeekFindsEveryElementFromWhereverTheCursorStands) {
    constexpr int kCount = 9;
    AddInts(kCount);
    struct Start {
        const char* why;
        // Five ways of moving the cursor, nine positions and thirteen targets from -2 to 10 are
        // combined, 585 seeks in all.
        std::function<void(BufcHeader*, int)> place;  // leaves the cursor on or near element s
    };
    const Start starts[] = {
        {"after a rewind", [](BufcHeader* hh, int) { BufcRewind(hh); }},
        {"after a seek", [](BufcHeader* hh, int s) { BufcSeek(hh, s); }},
        {"after stepping",
         [](BufcHeader* hh, int s) {
             BufcRewind(hh);
             // One step more than s, because the first BufcNext after a rewind lands on element 0.
             for (int i = 0; i <= s; ++i) BufcNext(hh);
         }},
        {"after a seek then stepping past the end",
         [](BufcHeader* hh, int s) {
             BufcSeek(hh, s);
             while (BufcNext(hh) == 0) {
             }
         }},
        {"after a failed seek",
         [](BufcHeader* hh, int s) {
             BufcSeek(hh, s);
             // kCount + s is at least 9, so this seek fails for every s. The one after it must
             // still find its target.
             BufcSeek(hh, kCount + s);
         }},
    };
    for (const Start& start : starts) {
        for (int s = 0; s < kCount; ++s) {
            for (int target = -2; target <= kCount + 1; ++target) {
                SCOPED_TRACE(std::string(start.why) + " at " + std::to_string(s) + ", seek " +
                             std::to_string(target));
                start.place(&h, s);
                const int rc = BufcSeek(&h, target);
                if (target >= kCount) {
                    EXPECT_EQ(rc, kBufcErrEnd);
                    continue;
                }
                ASSERT_EQ(rc, 0);
                // Negative targets are expected to land on the first element.
                const int want = target < 0 ? 0 : target;
                EXPECT_EQ(CurrentInt(), want);
                if (want + 1 < kCount) {
                    ASSERT_EQ(BufcNext(&h), 0);
                    EXPECT_EQ(CurrentInt(), want + 1) << "Next goes on after the sought element";
                } else {
                    EXPECT_EQ(BufcNext(&h), kBufcErrEnd);
                }
            }
        }
    }
}

TEST_F(ChunkListTest, SeekAfterAddsDuringAWalkReachesTheNewElements) {
    AddInts(3);
    // The cursor stands on what is then the last element; the three adds move the end on to index
    // 5. A seek that used a stale end or count would miss elements 3 to 5.
    ASSERT_EQ(BufcSeek(&h, 2), 0);
    for (int i = 3; i < 6; ++i) ASSERT_EQ(BufcAdd(&h, sizeof i, &i), 0);
    // The order mixes the new last element, short steps back, the first element and a jump from
    // first to last.
    for (int target : {5, 4, 3, 1, 0, 5}) {
        SCOPED_TRACE(target);
        ASSERT_EQ(BufcSeek(&h, target), 0);
        EXPECT_EQ(CurrentInt(), target);
    }
}

TEST_F(ChunkListTest, BadSizesAreRefusedAndAddNothing) {
    struct Case {
        int32_t size;
        const char* why;
    } cases[] = {
        {0, "zero"},
        {-1, "negative"},
        {-4, "size + 4 is 0"},
        {-5, "size + 4 is negative"},
        {INT32_MIN, "most negative"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const char data[8] = {};
        EXPECT_EQ(BufcAdd(&h, c.size, data), kBufcErrBadSize);
        EXPECT_EQ(BufcAdd(&h, c.size, nullptr), kBufcErrBadSize);
        // Starts as a non-null pointer, so the check below proves that a refused allocation resets
        // it and leaves no stale address.
        void* block = &h;
        EXPECT_EQ(BufcAlloc(&h, c.size, &block), kBufcErrBadSize);
        EXPECT_EQ(block, nullptr);
    }
    EXPECT_EQ(BufcCount(&h), 0);
}

// Sizes here may go down to -3, lower than BufcAdd and BufcAlloc accept, because only the sum with
// the four extra bytes is tested: -4 + 4 = 0 is refused, -3 + 4 = 1 passes.
TEST_F(ChunkListTest, NewNodeChecksSizePlusFourWithoutWrapping) {
    // The node layer only refuses a block whose size + 4 is below 1; the check is made in
    // 64 bits so that no size near the 32-bit limit can wrap it.
    EXPECT_EQ(BufcNewNode(&h, -4), kBufcErrBadSize);
    int32_t rc = BufcNewNode(&h, -3);  // size + 4 = 1: the smallest block the node layer allows
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(BufcCount(&h), 1);
}

TEST_F(ChunkListTest, NewNodeEndsItsDataWithZeros) {
    // A node made without BufcAdd is still read as a C string: whatever the caller writes into
    // its data, the terminator after it must already be there.
    ASSERT_EQ(BufcNewNode(&h, 6), 0);
    auto* data = static_cast<char*>(h.curData);
    std::memcpy(data, "abcdef", 6);
    EXPECT_EQ(std::string(data), "abcdef");
    // The four bytes after the requested six, indexes 6 to 9, belong to the element and must
    // already be zero.
    for (int i = 6; i < 10; ++i) EXPECT_EQ(data[i], 0) << "byte " << i;
}

TEST_F(ChunkListTest, ElementsCarryATerminatingNulOrZeroFill) {
    const char text[] = {'a', 'b', 'c'};  // no NUL of its own
    ASSERT_EQ(BufcAdd(&h, 3, text), 0);
    const char* stored = static_cast<const char*>(h.curData);
    EXPECT_STREQ(stored, "abc");

    ASSERT_EQ(BufcAdd(&h, 13, nullptr), 0);
    const auto* zero = static_cast<const unsigned char*>(h.curData);
    // A null source means zero fill, so the 13 data bytes and the four after them are all readable
    // and zero.
    for (int i = 0; i < 13 + 4; ++i) EXPECT_EQ(zero[i], 0) << "byte " << i;
    // The size is looked up from the data pointer alone and leaves out the four extra bytes.
    EXPECT_EQ(BufcElementSize(zero), 13);
}

// Odd sizes such as 3 and 17 would upset the alignment of a following block if blocks were packed
// end to end. Each must suit any ordinary type.
TEST_F(ChunkListTest, AllocGivesAlignedZeroedBlocks) {
    for (int32_t size : {1, 3, 8, 17, 1000}) {
        void* block = nullptr;
        ASSERT_EQ(BufcAlloc(&h, size, &block), 0);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
        const auto* b = static_cast<const unsigned char*>(block);
        for (int32_t i = 0; i < size; ++i) ASSERT_EQ(b[i], 0);
        std::memset(block, 0xAB, size_t(size));  // the caller may use all of it
    }
    EXPECT_EQ(BufcCount(&h), 5);
}

// The table and its rows are elements of the list, so freeing the list releases them all. A row
// size of 0 is refused, while a row count of 0 is allowed.
TEST_F(ChunkListTest, AllocArrayMakesARowTable) {
    void** table = nullptr;
    ASSERT_EQ(BufcAllocArray(&h, 10, 4, &table), 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(BufcCount(&h), 5) << "one pointer block and four rows";
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(table[i], nullptr);
        for (int j = 0; j < i; ++j) EXPECT_NE(table[i], table[j]);
        const auto* row = static_cast<const unsigned char*>(table[i]);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(row[k], 0);
        std::memset(table[i], i, 10);
    }

    void** empty = nullptr;
    ASSERT_EQ(BufcAllocArray(&h, 10, 0, &empty), 0);
    EXPECT_NE(empty, nullptr) << "n < 1 still yields the (empty) pointer block";
    // Five from the first call plus the pointer block of the empty table.
    EXPECT_EQ(BufcCount(&h), 6);

    void** bad = nullptr;
    EXPECT_EQ(BufcAllocArray(&h, 0, 3, &bad), kBufcErrBadSize);
    // INT32_MAX pointers need far more bytes than a 32-bit size can express, so the product must
    // be checked before it is narrowed.
    EXPECT_EQ(BufcAllocArray(&h, 4, INT32_MAX, &bad), kBufcErrBadSize) << "pointer block over 2 GiB";
    EXPECT_EQ(bad, nullptr);
}

// Callers may keep element pointers while they go on adding, which rules out storing elements in a
// buffer that is reallocated as it grows.
TEST_F(ChunkListTest, ElementsNeverMoveWhileTheListGrows) {
    std::vector<const int*> addresses;
    constexpr int kCount = 100000;
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(BufcAdd(&h, sizeof i, &i), 0);
        // BufcAdd leaves curData on the element it has just made, although the walk position stays
        // where it was.
        addresses.push_back(static_cast<const int*>(h.curData));
    }
    EXPECT_EQ(BufcCount(&h), kCount);
    BufcRewind(&h);
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(BufcNext(&h), 0);
        ASSERT_EQ(h.curData, addresses[i]);
        ASSERT_EQ(*addresses[i], i);
    }
    EXPECT_EQ(BufcNext(&h), kBufcErrEnd);
}

// BufcFree releases the elements but not the header, which stays the caller's and is marked so
// that later calls can recognise it. Each call listed here must refuse before touching the
// released elements.
TEST(ChunkListStateTest, EveryCallOnAFreedHeaderAnswersBadMagic) {
    BufcHeader h;
    ASSERT_EQ(BufcInit(&h), 0);
    int v = 1;
    ASSERT_EQ(BufcAdd(&h, sizeof v, &v), 0);
    ASSERT_EQ(BufcFree(&h), 0);

    void* block = nullptr;
    void** table = nullptr;
    EXPECT_EQ(BufcCheck(&h), kBufcErrFreed);
    EXPECT_EQ(BufcAdd(&h, sizeof v, &v), kBufcErrFreed);
    EXPECT_EQ(BufcNewNode(&h, 4), kBufcErrFreed);
    EXPECT_EQ(BufcAlloc(&h, 4, &block), kBufcErrFreed);
    EXPECT_EQ(BufcAllocArray(&h, 4, 2, &table), kBufcErrFreed);
    EXPECT_EQ(BufcCount(&h), kBufcErrFreed);
    EXPECT_EQ(BufcRewind(&h), kBufcErrFreed);
    EXPECT_EQ(BufcSeek(&h, 0), kBufcErrFreed);
    EXPECT_EQ(BufcNext(&h), kBufcErrFreed);
    EXPECT_EQ(BufcFree(&h), kBufcErrFreed) << "a second free is refused, not a double free";

    ASSERT_EQ(BufcInit(&h), 0) << "initialising again makes it usable";
    EXPECT_EQ(BufcCount(&h), 0);
    BufcFree(&h);
}

TEST(ChunkListStateTest, NullAndNeverInitialisedHeadersAnswerNotInitialised) {
    BufcHeader zeroed{};
    // Clears the raw bytes even if the type gives its members other starting values; the cast says
    // that this is meant.
    std::memset(static_cast<void*>(&zeroed), 0, sizeof zeroed);
    int v = 1;
    for (BufcHeader* h : {static_cast<BufcHeader*>(nullptr), &zeroed}) {
        SCOPED_TRACE(h == nullptr ? "null header" : "zeroed header");
        EXPECT_EQ(BufcCheck(h), kBufcErrNotInit);
        EXPECT_EQ(BufcAdd(h, sizeof v, &v), kBufcErrNotInit);
        EXPECT_EQ(BufcCount(h), kBufcErrNotInit);
        EXPECT_EQ(BufcNext(h), kBufcErrNotInit);
        EXPECT_EQ(BufcSeek(h, 0), kBufcErrNotInit);
        EXPECT_EQ(BufcRewind(h), kBufcErrNotInit);
        EXPECT_EQ(BufcFree(h), kBufcErrNotInit);
    }
    EXPECT_EQ(BufcInit(nullptr), kBufcErrNotInit);
}

// A wrong magic is told apart from an all-zero header: the first answers freed, the second not
// initialised.
TEST(ChunkListStateTest, WrongMagicOnAnInitialisedHeaderIsBadMagic) {
    BufcHeader h;
    ASSERT_EQ(BufcInit(&h), 0);
    h.magic ^= 0xFF;
    EXPECT_EQ(BufcCheck(&h), kBufcErrFreed);
    // The same XOR a second time restores the original value, without which BufcFree would refuse
    // the header and keep its memory.
    h.magic ^= 0xFF;
    EXPECT_EQ(BufcCheck(&h), 0);
    BufcFree(&h);
}

TEST(ChunkListCreateTest, ModesAndTag) {
    BufcHeader h;
    ASSERT_EQ(BufcCreate(&h, kBufcPlain, 42), 0);
    EXPECT_EQ(h.mode, kBufcPlain);
    EXPECT_EQ(h.tag, 42);
    BufcFree(&h);

    ASSERT_EQ(BufcCreate(&h, kBufcOwning, 7), 0);
    EXPECT_EQ(h.mode, kBufcOwning);
    EXPECT_EQ(h.tag, 7);
    BufcFree(&h);

    // The header was freed just before, yet the answer is the bad size code: the mode is judged
    // without needing a live header.
    for (int32_t bad : {-1, 3, 100}) EXPECT_EQ(BufcCreate(&h, bad, 0), kBufcErrBadSize) << bad;
    EXPECT_EQ(BufcCreate(nullptr, kBufcPlain, 0), kBufcErrNotInit);
}

// For kBufcNested the first argument is the parent and not the header to fill in. The new header
// is placed in an element that is added to the parent, so a parent of another mode is refused and
// stays empty.
TEST(ChunkListCreateTest, NestedListLivesInAnElementOfAnOwningList) {
    BufcHeader plain;
    ASSERT_EQ(BufcCreate(&plain, kBufcPlain, 0), 0);
    EXPECT_EQ(BufcCreate(&plain, kBufcNested, 0), kBufcErrNotInit) << "parent must be an owning list";
    EXPECT_EQ(BufcCount(&plain), 0);
    BufcFree(&plain);

    BufcHeader parent;
    ASSERT_EQ(BufcCreate(&parent, kBufcOwning, 0), 0);
    ASSERT_EQ(BufcCreate(&parent, kBufcNested, 9), 0);
    EXPECT_EQ(BufcCount(&parent), 1);
    // The new header is reached through the parent's curData, so it has to be fetched before
    // another call on the parent moves that pointer. It is valid only until the parent is freed.
    auto* nested = static_cast<BufcHeader*>(parent.curData);
    EXPECT_EQ(BufcCheck(nested), 0);
    EXPECT_EQ(nested->mode, kBufcNested);
    EXPECT_EQ(nested->tag, 9);
    // The nested list holds data of its own; freeing the parent frees it too (ASan checks).
    for (int i = 0; i < 10; ++i) ASSERT_EQ(BufcAdd(nested, 100, nullptr), 0);
    EXPECT_EQ(BufcCount(nested), 10);
    EXPECT_EQ(BufcFree(&parent), 0);
}

}  // namespace
