#include "core/util/item_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_replace.h"
#include "platform/text.h"

namespace {

// What an owning list stores per element: the object and how to destroy it.
struct OwnedSlot {
    void* object;
    void (*deleter)(void*);
};

constexpr char kLf = '\n';
constexpr char kCr = '\r';
constexpr char kCtrlZ = 26;  // DOS end-of-file mark, still found at the end of old text files

// Length of the line's text once its end is dropped: the LF or Ctrl-Z, then a CR before it
// (files written on Windows end lines with CR LF).
size_t StripLineEnd(const char* line, size_t len) {
    if (len > 0 && (line[len - 1] == kLf || line[len - 1] == kCtrlZ)) --len;
    if (len > 0 && line[len - 1] == kCr) --len;
    return len;
}

// Keeping the line end: a CR LF pair is kept as LF, the way text-mode reading gave it.
size_t NormaliseLineEnd(char* line, size_t len) {
    if (len >= 2 && line[len - 1] == kLf && line[len - 2] == kCr) {
        line[len - 2] = kLf;
        return len - 1;
    }
    return len;
}

// CSV exports and line files are read by programs that expect CR LF line ends: every line
// feed is written as CR LF (a CR LF already in the text is kept as it is).
void AppendCrLfText(std::string& out, const char* text, size_t len) {
    size_t start = 0;
    for (size_t i = 0; i < len; ++i) {
        if (text[i] != kLf || (i > 0 && text[i - 1] == kCr)) continue;
        out.append(text + start, i - start);
        out += kCr;
        start = i;
    }
    out.append(text + start, len - start);
}

// The whole file, at most maxBytes of it: a line file of ours is small, and a huge file put
// in its place must not take all memory.
bool ReadAllBytes(const char* path, std::string& out, size_t maxBytes) {
    // A regular file's size is known at once; anything else is bounded while it is read.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > maxBytes && !ec)
        return false;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    char buf[65536];
    size_t got;
    bool ok = true;
    while (ok && (got = std::fread(buf, 1, sizeof buf, f)) > 0) {
        ok = out.size() + got <= maxBytes;
        if (ok) out.append(buf, got);
    }
    ok = ok && std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

}  // namespace

CItemList::CItemList() {
    BufcInit(&m_header);
}

CItemList::~CItemList() {
    if (m_header.mode == kBufcOwning)
        DeleteOwned();
    else
        BufcFree(&m_header);
}

int32_t CItemList::Clear() {
    if (BufcCheck(&m_header) == 0) {
        if (m_header.mode == kBufcOwning)
            DeleteOwned();
        else
            BufcFree(&m_header);
    }
    pItem = nullptr;
    nLen = 0;
    nSize = 0;
    return BufcInit(&m_header);
}

int32_t CItemList::Add(const void* data, int32_t len) {
    int32_t rc = m_header.mode == kBufcOwning ? kBufcErrBadSize : BufcAdd(&m_header, len, data);
    if (rc != 0) {
        pItem = nullptr;
        nLen = 0;
        return rc;
    }
    pItem = static_cast<char*>(m_header.curData);
    nLen = len;
    nSize = len;
    return 0;
}

int32_t CItemList::AddOwnedRaw(void* obj, Deleter del) {
    int32_t rc = m_header.mode == kBufcOwning ? 0 : kBufcErrBadSize;
    OwnedSlot slot{obj, del};
    if (rc == 0) rc = BufcAdd(&m_header, int32_t(sizeof slot), &slot);
    if (rc != 0) {
        if (obj != nullptr && del != nullptr) del(obj);
        pItem = nullptr;
        nLen = 0;
        return rc;
    }
    BufcSetElementKind(m_header.curData, kBufcKindOwnedSlot);
    pItem = static_cast<char*>(obj);
    nLen = int32_t(sizeof slot);
    nSize = int32_t(sizeof slot);
    return 0;
}

void CItemList::SetCurrentFromData(void* data, bool stepped) {
    auto* bytes = static_cast<char*>(data);
    int32_t size = BufcElementSize(data);
    // Every element has a NUL at data[size], so the length never runs past the element.
    nLen = int32_t(strnlen(bytes, size_t(size)));
    if (stepped) nSize = size;
    pItem = bytes;
    if (m_header.mode == kBufcOwning && BufcElementKind(data) == kBufcKindOwnedSlot) {
        OwnedSlot slot;
        std::memcpy(&slot, data, sizeof slot);
        pItem = static_cast<char*>(slot.object);
    }
}

int32_t CItemList::Next() {
    int32_t rc = BufcNext(&m_header);
    if (rc != 0) return rc;
    SetCurrentFromData(m_header.curData, true);
    return 0;
}

int32_t CItemList::Seek(int32_t index) {
    int32_t rc = BufcSeek(&m_header, index);
    if (rc != 0) return rc;
    SetCurrentFromData(m_header.curData, false);
    return 0;
}

int32_t CItemList::InitOwning() {
    Clear();
    int32_t rc = BufcCreate(&m_header, kBufcOwning, 0);
    if (rc != 0) return rc;
    pItem = reinterpret_cast<char*>(&m_header);
    nLen = int32_t(sizeof m_header);
    return 0;
}

int32_t CItemList::DeleteOwned() {
    if (BufcCheck(&m_header) != 0) return 0;
    BufcRewind(&m_header);
    while (BufcNext(&m_header) == 0) {
        void* data = m_header.curData;
        // Only slots made by AddOwned hold objects; a nested list is storage, freed with the list.
        if (BufcElementKind(data) != kBufcKindOwnedSlot) continue;
        OwnedSlot slot;
        std::memcpy(&slot, data, sizeof slot);
        if (slot.object != nullptr && slot.deleter != nullptr) slot.deleter(slot.object);
        std::memset(data, 0, sizeof slot);
    }
    BufcFree(&m_header);
    pItem = nullptr;
    nLen = 0;
    return 0;
}

int32_t CItemList::LoadLines(const char* path, int32_t keepEol) {
    if (path == nullptr) return -1;
    std::string bytes;
    if (!ReadAllBytes(path, bytes, kTextFileMaxBytes)) return -1;
    // Line files written in Shift-JIS or saved as UTF-16 with a byte-order mark are read too;
    // ours are UTF-8.
    std::string text = TextOfFileBytes(bytes);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find(kLf, pos);
        size_t end = eol == std::string::npos ? text.size() : eol + 1;
        char* line = text.data() + pos;
        size_t len = strnlen(line, end - pos);  // a NUL byte ends the line's text
        pos = end;
        if (len < 1) return -1;
        len = keepEol < 1 ? StripLineEnd(line, len) : NormaliseLineEnd(line, len);
        if (len > size_t(INT32_MAX) - 8) return -1;
        // An empty line is stored as one NUL byte: an empty string of length 1.
        if (len == 0) line[0] = '\0';
        if (Add(line, len == 0 ? 1 : int32_t(len)) != 0) return -1;
    }
    return 0;
}

int32_t CItemList::SaveLines(const char* path, int32_t) {
    if (path == nullptr || CheckOutputPath(path, {}) != OutputPathCheck::kUsable) return -1;
    std::string text;
    BufcLink* saved = m_header.cursor;
    const int32_t savedIndex = m_header.cursorIndex;
    BufcRewind(&m_header);
    while (BufcNext(&m_header) == 0) {
        const char* item = static_cast<const char*>(m_header.curData);
        size_t len = strnlen(item, size_t(m_header.curSize));
        if (len == 0) continue;
        AppendCrLfText(text, item, len);
        text += "\r\n";
    }
    m_header.cursor = saved;
    m_header.cursorIndex = savedIndex;
    return ReplaceFileWhole(path, text) ? 0 : -1;
}

int32_t CItemList::CopyTo(CItemList* dst, int32_t len) {
    if (dst == nullptr || dst == this) return -1;
    dst->Clear();
    if (BufcCount(&m_header) < 1) return -1;
    // Copying the object pointers of an owning list would make two owners.
    if (m_header.mode == kBufcOwning) return kBufcErrBadSize;
    std::vector<unsigned char> padded;
    BufcRewind(&m_header);
    for (;;) {
        int32_t rc = BufcNext(&m_header);
        if (rc == kBufcErrEnd) break;
        if (rc != 0) return rc;
        SetCurrentFromData(m_header.curData, true);
        const void* src = m_header.curData;
        int32_t size = m_header.curSize;
        int32_t want = len < 1 ? size : len;
        if (want > size) {
            // The item is shorter than the asked length: copy what it has, then zeros.
            padded.assign(size_t(want), 0);
            std::memcpy(padded.data(), src, size_t(size));
            src = padded.data();
        }
        rc = dst->Add(src, want);
        if (rc != 0) return rc;
    }
    return 0;
}

int32_t CItemList::SetTag(int32_t tag) {
    int32_t rc = BufcCheck(&m_header);
    if (rc != 0) return rc;
    m_header.tag = tag;
    return 0;
}
