#include "core/util/chunk_list.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t MakeWord(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// "BUFC" in memory order while a header is usable.
constexpr uint32_t kMagic = MakeWord('B', 'U', 'F', 'C');
// Left behind by BufcFree: a zeroed header could not be told from one never initialised,
// but a freed one must answer "bad magic".
constexpr uint32_t kFreedMark = MakeWord('b', 'u', 'f', 'x');

// Room after the data: a NUL terminator plus three spare bytes, as every element has.
constexpr int64_t kTail = 4;

// One element: its head, then the data. The head is padded to max_align_t so that arena
// blocks can hold any type.
struct alignas(std::max_align_t) BufcNode {
    BufcLink link;
    int32_t size;
    int32_t kind;
};

BufcNode* NodeOf(const void* data) {
    return reinterpret_cast<BufcNode*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(data)) -
                                       sizeof(BufcNode));
}

unsigned char* DataOf(BufcLink* link) {
    return reinterpret_cast<unsigned char*>(link) + sizeof(BufcNode);
}

void FreeNodes(BufcHeader* h) {
    BufcLink* link = h->sentinel.next;
    while (link != nullptr && link != &h->sentinel) {
        BufcLink* next = link->next;
        auto* node = reinterpret_cast<BufcNode*>(link);
        if (node->kind == kBufcKindNestedHeader && node->size >= int32_t(sizeof(BufcHeader))) {
            auto* nested = reinterpret_cast<BufcHeader*>(DataOf(link));
            if (BufcCheck(nested) == 0) BufcFree(nested);
        }
        std::free(node);
        link = next;
    }
}

}  // namespace

int32_t BufcInit(BufcHeader* h) {
    if (h == nullptr) return kBufcErrNotInit;
    *h = BufcHeader{};
    h->magic = kMagic;
    h->sentinelPtr = &h->sentinel;
    h->sentinel.prev = &h->sentinel;
    h->sentinel.next = nullptr;
    h->cursor = &h->sentinel;
    return 0;
}

int32_t BufcCheck(const BufcHeader* h) {
    if (h == nullptr) return kBufcErrNotInit;
    if (h->magic == kFreedMark) return kBufcErrFreed;
    // A header copied elsewhere would point at someone else's sentinel: treat it as uninitialised.
    if (h->sentinelPtr == nullptr || h->sentinelPtr != &h->sentinel) return kBufcErrNotInit;
    if (h->magic != kMagic) return kBufcErrFreed;
    return 0;
}

int32_t BufcCreate(BufcHeader* h, int32_t mode, int32_t tag) {
    if (mode == kBufcPlain || mode == kBufcOwning) {
        int32_t rc = BufcInit(h);
        if (rc != 0) return rc;
        h->mode = mode;
        h->tag = tag;
        return 0;
    }
    if (mode != kBufcNested) return kBufcErrBadSize;
    if (BufcCheck(h) != 0 || h->mode != kBufcOwning) return kBufcErrNotInit;
    int32_t rc = BufcAdd(h, int32_t(sizeof(BufcHeader)), nullptr);
    if (rc != 0) return rc;
    BufcSetElementKind(h->curData, kBufcKindNestedHeader);
    auto* nested = new (h->curData) BufcHeader{};
    BufcInit(nested);
    nested->mode = kBufcNested;
    nested->tag = tag;
    return 0;
}

int32_t BufcNewNode(BufcHeader* h, int32_t size) {
    int32_t rc = BufcCheck(h);
    if (rc != 0) return rc;
    // In 64 bits: "size + 4" must not wrap for sizes near the 32-bit limit.
    int64_t room = int64_t(size) + kTail;
    if (room < 1) return kBufcErrBadSize;
    if (h->count == INT32_MAX) return kBufcErrNoMemory;
    auto* node = static_cast<BufcNode*>(std::malloc(sizeof(BufcNode) + size_t(room)));
    if (node == nullptr) return kBufcErrNoMemory;
    node->size = size;
    node->kind = kBufcKindData;
    // Readers take every element's data as a C string, so the bytes after the data are zero
    // from the start (a block smaller than 4 bytes is zeroed whole).
    int64_t dataEnd = size < 0 ? 0 : size;
    std::memset(reinterpret_cast<unsigned char*>(node) + sizeof(BufcNode) + dataEnd, 0,
                size_t(room - dataEnd));
    BufcLink* last = h->sentinel.prev;
    node->link.prev = last;
    node->link.next = nullptr;
    last->next = &node->link;  // for an empty list, last is the sentinel: this sets the first node
    h->sentinel.prev = &node->link;
    h->count += 1;
    h->curData = DataOf(&node->link);
    return 0;
}

int32_t BufcAdd(BufcHeader* h, int32_t size, const void* data) {
    int32_t rc = BufcCheck(h);
    if (rc != 0) return rc;
    if (size < 1) return kBufcErrBadSize;
    rc = BufcNewNode(h, size);
    if (rc != 0) return rc;
    auto* dst = static_cast<unsigned char*>(h->curData);
    if (data != nullptr) {
        std::memcpy(dst, data, size_t(size));
        std::memset(dst + size, 0, size_t(kTail));
    } else {
        std::memset(dst, 0, size_t(size) + size_t(kTail));
    }
    return 0;
}

int32_t BufcAlloc(BufcHeader* h, int32_t size, void** out) {
    if (out != nullptr) *out = nullptr;
    int32_t rc = BufcAdd(h, size, nullptr);
    if (rc != 0) return rc;
    if (out != nullptr) *out = h->curData;
    return 0;
}

int32_t BufcAllocArray(BufcHeader* h, int32_t elemSize, int32_t n, void*** out) {
    if (out != nullptr) *out = nullptr;
    int32_t rc = BufcCheck(h);
    if (rc != 0) return rc;
    if (n > 0 && elemSize < 1) return kBufcErrBadSize;
    int64_t count = n < 1 ? 0 : n;
    int64_t bytes = count * int64_t(sizeof(void*));
    if (bytes > INT32_MAX) return kBufcErrBadSize;
    void* block = nullptr;
    // An empty table still gets a block of its own, so the caller has an address to hold.
    rc = BufcAlloc(h, bytes < 1 ? int32_t(sizeof(void*)) : int32_t(bytes), &block);
    if (rc != 0) return rc;
    auto** table = static_cast<void**>(block);
    if (out != nullptr) *out = table;
    for (int64_t i = 0; i < count; ++i) {
        rc = BufcAlloc(h, elemSize, &table[i]);
        if (rc != 0) return rc;
    }
    h->curData = table;
    return 0;
}

int32_t BufcCount(const BufcHeader* h) {
    int32_t rc = BufcCheck(h);
    if (rc != 0) return rc;
    return h->count;
}

int32_t BufcRewind(BufcHeader* h) {
    int32_t rc = BufcCheck(h);
    if (rc != 0) return rc;
    h->cursor = &h->sentinel;
    h->cursorIndex = -1;
    return 0;
}

int32_t BufcSeek(BufcHeader* h, int32_t index) {
    int32_t rc = BufcCheck(h);
    if (rc != 0) return rc;
    if (h->count < 1 || index >= h->count) return kBufcErrEnd;
    if (index < 0) index = 0;
    // The nearest known point: the first node, the last node, or the cursor when it stands
    // on a node. The links run both ways, so a walk from the last or the cursor may go back.
    BufcLink* link = h->sentinel.next;
    int32_t at = 0;
    const int32_t last = h->count - 1;
    if (last - index < index - at) {
        link = h->sentinel.prev;
        at = last;
    }
    const int32_t cur = h->cursorIndex;
    if (h->cursor != &h->sentinel && cur >= 0 && cur <= last) {
        const int64_t fromCursor = cur > index ? int64_t(cur) - index : int64_t(index) - cur;
        const int64_t fromHere = at > index ? int64_t(at) - index : int64_t(index) - at;
        if (fromCursor < fromHere) {
            link = h->cursor;
            at = cur;
        }
    }
    for (; at < index && link != nullptr; ++at) link = link->next;
    for (; at > index && link != nullptr; --at) link = link->prev;
    if (link == nullptr || link == &h->sentinel) return kBufcErrEnd;
    h->cursor = link;
    h->cursorIndex = index;
    h->curData = DataOf(link);
    return 0;
}

int32_t BufcNext(BufcHeader* h) {
    int32_t rc = BufcCheck(h);
    if (rc != 0) return rc;
    BufcLink* next = h->cursor->next;
    if (next == nullptr) return kBufcErrEnd;
    h->cursor = next;
    h->cursorIndex += 1;
    h->curData = DataOf(next);
    h->curSize = reinterpret_cast<BufcNode*>(next)->size;
    return 0;
}

int32_t BufcFree(BufcHeader* h) {
    int32_t rc = BufcCheck(h);
    if (rc != 0) return rc;
    FreeNodes(h);
    *h = BufcHeader{};
    h->magic = kFreedMark;
    return 0;
}

int32_t BufcElementSize(const void* data) {
    return data == nullptr ? 0 : NodeOf(data)->size;
}

int32_t BufcElementKind(const void* data) {
    return data == nullptr ? kBufcKindData : NodeOf(data)->kind;
}

void BufcSetElementKind(void* data, int32_t kind) {
    if (data != nullptr) NodeOf(data)->kind = kind;
}
