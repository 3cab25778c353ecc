// The thumbnail index of one thumbnail window: a record per item shown (its name, its
// position in the caller's list, its state and, once made, its thumbnail bitmap) and the
// display index that puts the records in the order the window shows them, with each item's
// selected flag. Everything lives in memory while the window shows one list. The frame reads
// the index that a thumbnail window passes with its messages (ThumbDb: page mode, entries).
// No window code here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/tiff/page_record.h"
#include "platform/gdi_types.h"

class CPageImager;

// Record states.
inline constexpr int32_t kThumbMade = 0;
inline constexpr int32_t kThumbToMake = 2;
// Codes of making a thumbnail besides those of loading, scaling and conversion.
inline constexpr int32_t kThumbNoSlot = -2;         // no memory for the thumbnail's record
inline constexpr int32_t kThumbKindRefused = -923;  // a file kind the thumbnails do not decode
inline constexpr int32_t kThumbDbNoIndex = -1;      // no index open (also: no records)
inline constexpr int32_t kThumbDbBadItem = -2;      // an item outside the display index
inline constexpr int32_t kThumbDbNoMemory = -3;     // no memory for the display index
inline constexpr int32_t kThumbDbUnknownKey = -4;   // a listed item that the index never compared

// One item of the list shown.
struct ThumbRecord {
    int32_t state = kThumbToMake;        // kThumbToMake, kThumbMade, or the code that making gave
    int32_t pageNumber = 0;              // the item's page number (from 0)
    int32_t scaled = 0;                  // 1 when the thumbnail was reduced to fit the box
    int32_t key = 0;                     // the item's position in the caller's list when compared
    int32_t rotation = 0;                // display rotation applied when made, degrees
    int32_t readCode = 0;                // the item's read code: a negative value is drawn as failed
    std::string name;                    // the item's path
    PageRecord item;                     // the item's description, copied when compared (path = name)
    std::unique_ptr<PageRecord> bitmap;  // the thumbnail (tagged, owned), or null
    uint32_t serial = 0;                 // counts renderings, so that a window can tell a new bitmap
};

struct ThumbIndexEntry {
    int32_t selected = 0;  // 1 = selected
    int32_t key = 0;       // copied from the record
    ThumbRecord* record = nullptr;
};

// The open index.
struct ThumbDb {
    std::string folder;    // the folder (pages of one file: the file) the index was opened for
    int32_t pageMode = 0;  // 1: the items are the pages of one file; 0: the files of a folder
    int32_t thumbWidth = 0;
    int32_t thumbHeight = 0;
    std::vector<std::unique_ptr<ThumbRecord>> records;  // in the order the items were compared
    std::vector<ThumbIndexEntry> entries;               // the display index
    std::unique_ptr<PageRecord> blank;                  // made on first use

    int32_t EntryCount() const { return int32_t(entries.size()); }
};

class CThumbnailDb {
public:
    CThumbnailDb() = default;
    virtual ~CThumbnailDb();
    CThumbnailDb(const CThumbnailDb&) = delete;
    CThumbnailDb& operator=(const CThumbnailDb&) = delete;

    // The engine every load, scale and rotation goes through (the owner's).
    void SetEngine(CPageImager* engine) { m_engine = engine; }

    // A fresh, empty index for the folder; any open index is closed first. 0.
    int OpenFolderDb(const std::string& folder, ThumbDb** out);
    // Releases every thumbnail and the index. -1 when none is open, else 0.
    int CloseDb();
    ThumbDb* Db() { return m_db.get(); }
    const ThumbDb* Db() const { return m_db.get(); }

    // A new record for the item (state to make, key = position). The item's description is
    // copied; the caller's record is never read again. 0, or NewRecord's code.
    int CompareItem(const PageRecord& item, int32_t position, const std::string& name);
    // -1 without index, -2 for an empty name, -3 for a path the system cannot open (PATH_MAX
    // bytes or more).
    int NewRecord(const PageRecord& item, int32_t position, const std::string& name);
    // The display index in record order for n items. -2 without index, -1 without records.
    int BuildIndex(int32_t n);
    // The display index in the order of `items` (each found by the key, thumbPos, that it
    // got when compared); selected flags cleared. -2 without index, -1 without records, -4
    // when an item carries a key the index does not have (the index is left as it was).
    int BuildIndexForList(int32_t n, const PageRecord* const* items);

    // The state of item i (display position); -1 without index, -2 for i outside it.
    int GetItemState(int32_t i) const;
    ThumbRecord* Record(int32_t i);
    // Makes item i's thumbnail from its working record `w` (released afterwards); a record
    // not waiting to be made returns its state. The blank thumbnail is made first if needed.
    int MakeThumbnail(DcHandle hdc, int32_t i, PageRecord* w);
    // A copy of item i's bitmap record (path = the record's name): 0; without a bitmap, a
    // copy of the blank thumbnail: 1. The copy borrows: never release it. -1 / -2 as above.
    int GetItemBitmap(DcHandle hdc, PageRecord* out, int32_t i);
    int SetThumbSize(int32_t width, int32_t height);
    // Stores the rotation and puts the record back to be made. -1 / -2 as above.
    int SetItemRotation(int32_t i, int32_t degrees);
    // Releases item i's thumbnail and puts it back to be made; returns the bytes freed.
    int64_t FreeThumbnail(int32_t i);
    const PageRecord* GetBlankThumbnail(DcHandle hdc);

    // Makes the thumbnail of a record in state 2 from the working record w.
    int RenderThumbnail(DcHandle hdc, ThumbRecord* rec, PageRecord* w);

private:
    int RenderPlain(DcHandle hdc, ThumbRecord* rec, PageRecord* w, PageRecord* out);
    int RenderRotated(DcHandle hdc, ThumbRecord* rec, PageRecord* w, PageRecord* out);
    int FitToBox(PageRecord* loaded, PageRecord* scaled, int pageWidth, int pageHeight);

    std::unique_ptr<ThumbDb> m_db;
    CPageImager* m_engine = nullptr;
};

// 0 when the record's compression is one the program shows (1-7, 32773), else -1.
int IsDisplayableCompression(const PageRecord* rec);

// Bytes a thumbnail takes (row bytes x height), 0 for none.
int64_t ThumbBitmapBytes(const PageRecord* bitmap);
