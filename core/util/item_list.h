// CItemList: the program's list of strings and fixed-size records, on one chunk list.
// Items are copied in by value and stay at a fixed address until the list is cleared or
// destroyed, so pointers to them (e.g. PageRecord*) can be handed out freely.
//
// After each call, read the current item through the public fields:
//   Add:  pItem = the stored copy, nLen = nSize = len (failure: pItem null, nLen 0)
//   Next: pItem = element data (owning list: the object), nSize = element size, nLen = strlen
//   Seek: pItem and nLen as Next; nSize unchanged; the following Next yields index + 1
// Typical walk:  list.Rewind(); for (int i = 0, n = list.Count(); i < n; ++i) { list.Next(); ... }
//   or:          list.Rewind(); while (list.Next() == 0) { ... }
// Result codes are those of chunk_list.h (0 success, -1000..-1004).
#pragma once

#include <cstdint>
#include <memory>

#include "core/util/chunk_list.h"

class CItemList {
public:
    CItemList();
    virtual ~CItemList();
    CItemList(const CItemList&) = delete;
    CItemList& operator=(const CItemList&) = delete;

    // Free every item (an owning list destroys its objects) and start empty in mode 0, tag 0.
    int32_t Clear();
    // Append a copy of len bytes of data (a NUL is stored after them). Without data, len zero bytes.
    // An owning list refuses plain adds (kBufcErrBadSize): use AddOwned.
    int32_t Add(const void* data, int32_t len);
    int32_t Next();
    int32_t Seek(int32_t index);
    // Clear, then make this an owning list (mode 1): pItem = the header, nLen = its size.
    int32_t InitOwning();
    // Owning list: take ownership of obj (null is allowed and stored as null); the list deletes
    // it on Clear, DeleteOwned and destruction. Deletes obj at once when the add fails.
    template <class T>
    int32_t AddOwned(T* obj) {
        return AddOwnedRaw(obj, obj ? &DeleteAs<T> : nullptr);
    }
    // Destroy every owned object (nested lists are freed, never deleted as objects), then free.
    int32_t DeleteOwned();
    // Append one item per text line (LF or CR LF; any length). keepEol < 1 drops the line end
    // (CR LF, LF or a trailing Ctrl-Z); an empty line becomes "" (length 1). -1 when the file
    // cannot be opened, is larger than kTextFileMaxBytes (platform/text.h; nothing is added) or
    // a line starts with a NUL byte (the items read so far stay).
    int32_t LoadLines(const char* path, int32_t keepEol);
    // Write each non-empty item (text up to its first NUL) followed by CR LF, replacing the
    // file whole (platform/file_replace.h; a link to a regular file is written through). -1
    // when the path is neither a new name nor a regular file (a link that leads to no file
    // included, which stays), or the file cannot be written; an older file of that name then
    // stays.
    int32_t SaveLines(const char* path, int32_t unused = 0);
    // Clear dst, then append a copy of each item, len bytes each (zero-padded past the item's
    // end), or each item's own size when len < 1. -1 when this list is empty or dst is this.
    int32_t CopyTo(CItemList* dst, int32_t len);
    int32_t SetTag(int32_t tag);

    // Helpers over the embedded header.
    int32_t Rewind() { return BufcRewind(&m_header); }
    int32_t Count() const { return BufcCount(&m_header); }
    BufcHeader* Header() { return &m_header; }
    const BufcHeader* Header() const { return &m_header; }
    template <class T>
    T* ItemAs() const {
        return reinterpret_cast<T*>(pItem);
    }

private:
    using Deleter = void (*)(void*);
    template <class T>
    static void DeleteAs(void* p) {
        delete static_cast<T*>(p);
    }
    int32_t AddOwnedRaw(void* obj, Deleter del);
    void SetCurrentFromData(void* data, bool stepped);

    BufcHeader m_header;

public:
    int32_t nLen = 0;       // see the table above
    char* pItem = nullptr;  // the current item's stored copy (owning list after Next/Seek: the object)
    int32_t nSize = 0;      // see the table above
};
