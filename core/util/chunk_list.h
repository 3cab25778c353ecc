// Chunk list: a doubly linked list of heap blocks, one element of any size per block,
// with a cursor for walking. Elements are only appended and never move until the whole
// list is freed, so pointers to element data stay valid. It doubles as an arena: take
// zero-filled blocks with BufcAlloc / BufcAllocArray and release them all with BufcFree.
//
// Every function returns 0 on success or one of the codes below.
#pragma once

#include <cstdint>

inline constexpr int32_t kBufcErrNotInit = -1000;   // null or never-initialised header; bad parent for mode 2
inline constexpr int32_t kBufcErrFreed = -1001;     // magic is not "BUFC" (e.g. the header was freed)
inline constexpr int32_t kBufcErrBadSize = -1002;   // size < 1 (or too large), or bad mode
inline constexpr int32_t kBufcErrNoMemory = -1003;  // allocation failed
inline constexpr int32_t kBufcErrEnd = -1004;       // end of the list, or index past the end

// List modes.
inline constexpr int32_t kBufcPlain = 0;   // elements are plain data
inline constexpr int32_t kBufcOwning = 1;  // elements hold owned objects (see CItemList::AddOwned)
inline constexpr int32_t kBufcNested = 2;  // a header living inside an element of an owning list

// A node head; the list's sentinel has the same shape (prev = last node, next = first node).
struct BufcLink {
    BufcLink* prev = nullptr;
    BufcLink* next = nullptr;
};

// The chunk-list header. Treat the fields as read-only outside chunk_list.cpp; it must not
// be copied or moved while initialised (the first node points back at the sentinel inside it).
struct BufcHeader {
    uint32_t magic = 0;               // "BUFC" while initialised; a freed mark after BufcFree
    int32_t mode = 0;                 // kBufcPlain, kBufcOwning or kBufcNested
    int32_t tag = 0;                  // the caller's word, never read by the list
    int32_t count = 0;                // number of elements
    void* curData = nullptr;          // data of the element last added, sought or stepped to
    int32_t curSize = 0;              // size of the element reached by BufcNext (not set by add or seek)
    BufcLink* sentinelPtr = nullptr;  // &sentinel while initialised
    BufcLink sentinel;                // prev = last node (the sentinel itself when empty), next = first node
    BufcLink* cursor = nullptr;       // node last stepped to; the sentinel after a rewind
    int32_t cursorIndex = -1;         // index of the cursor's element; -1 on the sentinel
};

int32_t BufcInit(BufcHeader* h);
// Mode 0/1: (re)initialise h with that mode and tag. Mode 2: h must be an initialised owning
// list; a zero-filled header-sized element is appended to it and initialised as a nested list
// (reach it through h->curData). Other modes: kBufcErrBadSize.
int32_t BufcCreate(BufcHeader* h, int32_t mode, int32_t tag);
int32_t BufcCheck(const BufcHeader* h);
// Append one element of `size` bytes: the data is uninitialised, the 4 bytes after it are zero
// (so data[size] is a NUL). kBufcErrBadSize only when size + 4 < 1.
int32_t BufcNewNode(BufcHeader* h, int32_t size);
// Append a copy of `size` bytes of data followed by a NUL; without data, size + 4 zero bytes.
int32_t BufcAdd(BufcHeader* h, int32_t size, const void* data);
// Append a zero-filled block of `size` bytes (+4 zero bytes) and return its address.
int32_t BufcAlloc(BufcHeader* h, int32_t size, void** out);
// One block of n pointers, each to its own zero-filled block of elemSize bytes (n < 1: an
// empty pointer block). On a failure part-way, the blocks made so far stay in the list.
int32_t BufcAllocArray(BufcHeader* h, int32_t elemSize, int32_t n, void*** out);
// The element count, or the (negative) BufcCheck code.
int32_t BufcCount(const BufcHeader* h);
int32_t BufcRewind(BufcHeader* h);
// Cursor and current data on element `index` (from 0; below 0 means the first). curSize unchanged.
// Walks from the nearest of the first element, the last one and the cursor, so that seeking
// element after element, forward or backward, costs one step each.
int32_t BufcSeek(BufcHeader* h, int32_t index);
// Step to the next element: curData and curSize of it; kBufcErrEnd when there is none.
int32_t BufcNext(BufcHeader* h);
// Free every element (nested lists included) and leave the freed mark: later calls give
// kBufcErrFreed until BufcInit. Owned objects are not destroyed here (CItemList does that).
int32_t BufcFree(BufcHeader* h);

// What an element holds; the item list marks owned-object slots so that only they are
// ever destroyed as objects.
inline constexpr int32_t kBufcKindData = 0;
inline constexpr int32_t kBufcKindOwnedSlot = 1;
inline constexpr int32_t kBufcKindNestedHeader = 2;

// Size in bytes and kind of the element whose data starts at `data` (an address that
// curData or BufcAlloc gave).
int32_t BufcElementSize(const void* data);
int32_t BufcElementKind(const void* data);
void BufcSetElementKind(void* data, int32_t kind);
