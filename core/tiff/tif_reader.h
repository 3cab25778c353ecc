// The byte-level TIFF reader: header, byte order, the chain of image file directories
// (IFDs), positioned reads, and the tag decoders that turn one IFD's entries into the
// decoded values of `TifReader::dir`.
//
// Use: TifOpenChain (or TifOpen and single TifReadIfd calls) -> per IFD TifResetDir,
// TifDecodeTag for each entry, TifFinishDir -> TifClose. IFD blocks live in the IFD pool
// until TifClose; value arrays and texts live in the value pool until the next TifResetDir
// (which releases the previous IFD's values) or TifClose.
//
// Reads go through a window: one read fetches the bytes from the place asked for onwards,
// so that an IFD and the values written beside it usually cost one system call, and a small
// file is read whole at once. Nothing is ever read beyond the file's size at TifOpen.
//
// Outside input is bounded: every offset and length is checked against the file's size
// before anything is allocated, IFD chains end at the first offset seen twice, and the
// memory a reader takes for IFDs and values stays in proportion to the file's size.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/util/chunk_list.h"

// Result codes of the reader family (0 = success).
inline constexpr int32_t kTifErrType = -1;           // decoder: field type refused, or value out of range
inline constexpr int32_t kTifErrString = -2;         // decoder: a text block read short
inline constexpr int32_t kTifErrTooManyStrips = -3;  // decoder: more than kTifMaxStrips strips or tiles
inline constexpr int32_t kTifErrCompression =
    -4;                                       // decoder: compression outside the known list (still stored)
inline constexpr int32_t kTifErrOpen = -300;  // no path, empty path, or the file cannot be opened
inline constexpr int32_t kTifErrRead = -301;  // short read (header, IFD, value array, strip data)
inline constexpr int32_t kTifErrSeek = -302;  // seek failed; a colour map or byte block read short
inline constexpr int32_t kTifErrByteOrder = -303;   // first two bytes neither "II" nor "MM"
inline constexpr int32_t kTifErrIfdPool = -304;     // IFD pool cannot be set up or yields no block
inline constexpr int32_t kTifErrValuePool = -305;   // value pool cannot be set up
inline constexpr int32_t kTifErrNoIfd = -306;       // no IFD could be read (also: no IFD at a page index)
inline constexpr int32_t kTifErrEmptyIfd = -307;    // an IFD whose entry count is below 1
inline constexpr int32_t kTifErrValueBlock = -309;  // decoder: no block from the value pool
// The header's version is not 42 where only 42 was asked for (TifVersionRule::kClassicOnly).
inline constexpr int32_t kTifErrVersion = -308;
inline constexpr int32_t kTifVersionClassic = 42;

// Which header versions an open takes. The reader reads the classic layout (32-bit offsets)
// whatever the version word says; what differs is whether another version is refused.
enum class TifVersionRule : int32_t {
    // Any version, read as classic: the library's answers, which its callers compare, have
    // always been given this way (a classic file marked 0 or 43 is one page like any other).
    kAnyVersion = 0,
    // 42 alone, else kTifErrVersion: the program draws its pages through libtiff, which opens
    // no other version, and BigTIFF (43) has 64-bit offsets that this reader does not read.
    // The program's lists, page loader and extraction ask for this, so that a file they
    // list as good pages is one that can be shown.
    kClassicOnly = 1,
};

// The most strips or tiles a page may have (a limit of the tag table, tif_tags.h).
inline constexpr int32_t kTifMaxStrips = 16384;

// The read window: one read fetches at least kTifWindowMinBytes from the place asked for,
// on to the end of that 4 KB page of the file (at most kTifWindowBytes). An IFD of some
// twenty entries and the arrays and texts that writers put right after it fit; files up to
// kTifWholeFileBytes are read whole by the first read.
inline constexpr uint32_t kTifWindowMinBytes = 1024;
inline constexpr uint32_t kTifPageBytes = 4096;
inline constexpr uint32_t kTifWindowBytes = kTifWindowMinBytes + kTifPageBytes;
inline constexpr uint32_t kTifWholeFileBytes = 16384;

// TIFF 6.0 field types.
enum TifType : uint32_t {
    kTifByte = 1,
    kTifAscii = 2,
    kTifShort = 3,
    kTifLong = 4,
    kTifRational = 5,
    kTifSByte = 6,
    kTifUndefined = 7,
    kTifSShort = 8,
    kTifSLong = 9,
    kTifSRational = 10,
    kTifFloat = 11,
    kTifDouble = 12
};

// One 12-byte IFD entry, host byte order (see TifReadIfd for the Motorola conversion).
struct TifEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;  // value or offset
};

// One directory as held in the IFD pool: the header fields, then `count` entries.
struct TifIfd {
    uint16_t count;   // entries
    uint32_t next;    // next-IFD offset, host order (0 = last)
    uint32_t offset;  // where this IFD starts in the file
    TifEntry* Entries() { return reinterpret_cast<TifEntry*>(this + 1); }
    const TifEntry* Entries() const { return reinterpret_cast<const TifEntry*>(this + 1); }
};

// What a decoder is handed for one entry.
struct TifField {
    uint32_t type;
    uint32_t count;
    uint32_t value;  // value or offset, host order as converted by TifReadIfd
};

struct TifRational {
    uint32_t num;
    uint32_t den;
};

// Position of a text tag in kTifTextTags (tif_tags.h), or -1.
int32_t TifTextIndex(uint32_t tag);

// The PageNumber low half that the page readers set before an IFD's entries: still there
// afterwards (with a high half of 0), it says the IFD had no PageNumber tag.
inline constexpr uint16_t kTifPageNumberAbsent = 65535;

// Decoded values of the current IFD (host order). Arrays and texts are pool blocks.
struct TifDir {
    uint32_t imageWidth;
    uint32_t imageLength;
    uint16_t bitsPerSample;  // the value when one is given, else 8 (default 1)
    uint16_t bitsCount;      // values in bitsArray
    uint16_t* bitsArray;
    uint16_t compression;  // 0 when absent
    uint16_t photometric;
    uint16_t fillOrder;
    const char* texts[12];  // NUL-terminated; indexed as kTifTextTags
    uint32_t* stripOffsets;
    int32_t stripCount;         // count of StripOffsets (default 1)
    int32_t stripOffsetsBytes;  // its field bytes (count x type size)
    uint16_t samplesPerPixel;
    uint32_t rowsPerStrip;  // default 4294967295
    uint32_t* stripByteCounts;
    uint32_t stripByteCountsLen;  // values in stripByteCounts
    int32_t stripByteCountsBytes;
    uint32_t stripBytesTotal;
    TifRational xResolution;
    TifRational yResolution;
    uint16_t grayResponseUnit;
    uint32_t t4Options;
    uint32_t t6Options;
    uint16_t resolutionUnit;  // default 2
    uint16_t pageNumberLo;    // low and high 16 bits of the PageNumber value word
    uint16_t pageNumberHi;
    TifRational whitePoint[2];
    TifRational primaryChromaticities[6];
    uint16_t colorMapBytes;  // count x 2 held in 16 bits
    uint16_t* colorMap;      // colorMapBytes / 2 values
    uint32_t colorMapCount;  // the field's count
    uint32_t tileWidth;
    uint32_t tileLength;
    uint32_t* tileOffsets;
    int32_t tileCount;
    int32_t tileOffsetsBytes;
    uint32_t* tileByteCounts;
    uint32_t tileByteCountsLen;
    int32_t tileByteCountsBytes;
    uint16_t numberOfInks;
    uint32_t jpegTablesOffset;
    uint32_t jpegTablesCount;
    uint32_t jpegIfOffset;  // JPEGInterchangeFormat, 0 = absent
    uint32_t jpegIfLength;
    uint32_t* jpegQTables;
    uint32_t jpegQTablesCount;
    uint32_t* jpegDcTables;
    uint32_t jpegDcTablesCount;
    uint32_t* jpegAcTables;
    uint32_t jpegAcTablesCount;
    uint16_t ycbcrSubH;  // default 2
    uint16_t ycbcrSubV;  // default 2
    int32_t annotationBytes;
    uint8_t* annotation;
    uint16_t bitsPerPixel;          // derived by TifFinishDir
    uint32_t rowBytes;              // derived by TifFinishDir
    int32_t stripByteCountsSeen;    // 1 once a StripByteCounts field was stored
    int32_t stripByteCountsMadeUp;  // 1 when TifFinishDir supplied the counts (no tag in the IFD)
};

// Storage of the read window, inside the reader so that reading a file allocates nothing
// for it. Never cleared and never copied (a reader reset by assignment keeps the bytes it
// had): only bytes that a read fetched are ever used.
struct TifWindowBytes {
    TifWindowBytes() {}  // NOLINT: left uninitialised on purpose
    TifWindowBytes(const TifWindowBytes&) {}
    TifWindowBytes& operator=(const TifWindowBytes&) { return *this; }
    uint8_t bytes[kTifWholeFileBytes];
};

// Which file TifOpen opened, its size and last modification (known: it was opened).
struct TifFileStamp {
    bool known = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeSec = 0;  // seconds since 1970 UTC
    int64_t mtimeNsec = 0;
};

// Byte orders of TifReader::order, from the header's first two bytes ("II" or "MM"); any
// other pair is no TIFF file.
inline constexpr int32_t kTifOrderIntel = 0;     // little-endian
inline constexpr int32_t kTifOrderMotorola = 1;  // big-endian
inline constexpr int32_t kTifOrderUnknown = 2;

// The state of one open file. Zero-filled by TifOpen; one per call, usually on the stack.
struct TifReader {
    int32_t dumpMode = 0;  // 0 off; < 0 the decoders write text dump lines; > 0 CSV (decoders silent)
    int32_t fd = -1;       // file handle; -1 when closed
    std::FILE* dumpStream = nullptr;
    char byteOrder[4] = {};  // "II" or "MM", NUL-terminated
    int32_t order = kTifOrderIntel;
    int32_t version = 0;  // the header's second word, host order (any value unless 42 was asked for)
    uint32_t firstIfdOffset = 0;
    int32_t ifdCount = 0;  // IFDs read by TifReadIfdChain
    BufcHeader ifdPool;    // one TifIfd block per IFD, in the order read
    BufcHeader valuePool;  // value arrays and texts of the decoders
    TifDir dir = {};
    uint64_t fileSize = 0;        // length of the file at TifOpen
    uint64_t ifdBytes = 0;        // bytes taken for IFDs so far (bounded by the file size)
    uint64_t valueBytes = 0;      // bytes taken or read for values so far (bounded, see TifValueBudget)
    uint64_t copiedBytes = 0;     // strip bytes copied by extraction (bounded, see tif_extract.cpp)
    TifFileStamp stamp;           // size and modification time at TifOpen
    int32_t chainError = 0;       // what ended TifReadIfdChain: 0 (a 0 offset or a repeat) or a read code
    TifWindowBytes window;        // the read window
    uint32_t windowCapacity = 0;  // bytes of the window in use for this file
    uint32_t windowLength = 0;    // bytes of the file held, from windowOffset
    uint64_t windowOffset = 0;
};

// Open, read and check the header, set up the pools. Only regular files are opened; a FIFO
// or device never blocks the call (kTifErrOpen). With kClassicOnly a version other than 42
// gives kTifErrVersion. Closes the file on its own failures.
int32_t TifOpen(TifReader* r, const char* path, TifVersionRule versions = TifVersionRule::kAnyVersion);
// Called with each IFD of a chain as soon as it is read, while the values written beside it
// are still in the read window: 0 goes on, kTifVisitStop ends the walk there, a negative
// code ends it as a failure.
using TifIfdVisit = int32_t (*)(void* ctx, TifReader* r, const TifIfd* ifd, int32_t index);
inline constexpr int32_t kTifVisitStop = 1;
// TifOpen, then the IFD chain as TifReadIfdChain reads it, each IFD handed to `visit` (may
// be null). 0 with the file open; on a failure the file is closed again and the code
// returned: TifOpen's, the visitor's, or kTifErrNoIfd when not one IFD was read
// (r->chainError says why). Every reader of a whole file opens it this way: the page
// reader, the fast scanner and extraction.
int32_t TifOpenChain(TifReader* r, const char* path, TifIfdVisit visit = nullptr, void* ctx = nullptr,
                     TifVersionRule versions = TifVersionRule::kAnyVersion);
// Close the file when open and free both pools. Always 0.
int32_t TifClose(TifReader* r);
// Read every IFD of the chain into the IFD pool; ends at a read error, an empty IFD or the
// first offset seen twice. 0 when at least one IFD was read, else kTifErrNoIfd.
int32_t TifReadIfdChain(TifReader* r);
// Read one IFD at `offset` into a new pool block and hand out its address.
int32_t TifReadIfd(TifReader* r, uint32_t offset, TifIfd** out);
// The IFD at chain position `index` (from 0) of the pool, or null.
TifIfd* TifIfdAt(TifReader* r, int32_t index);

// `count` bytes at `offset` of the open file through the reader's window. 0, kTifErrSeek
// (the position cannot be reached), or kTifErrRead when the bytes do not all lie in the
// file as TifOpen found it.
int32_t TifReadAt(TifReader* r, void* dst, uint64_t offset, uint64_t count);
// Positioned reads on a bare handle without byte swapping (values as the bytes lie,
// little-endian host). 0, kTifErrSeek, or kTifErrRead when fewer than all bytes arrived.
int32_t TifReadLongs(int32_t fd, uint32_t* dst, uint32_t offset, uint32_t count);
int32_t TifReadShorts(int32_t fd, uint16_t* dst, uint32_t offset, uint32_t count);
// count when every byte arrived, kTifErrSeek when the position cannot be reached,
// kTifErrRead for a short or empty read.
int32_t TifReadBytes(int32_t fd, void* dst, uint32_t offset, uint32_t count);

uint32_t TifSwap16(uint16_t v);
uint32_t TifSwap32(uint32_t v);
uint32_t TifTypeSize(const TifField* f);
// count x type size; saturates at INT32_MAX so that huge counts never wrap.
int32_t TifFieldSize(const TifField* f);

// Decoders (see tif_decode.cpp).
// Reset the decoded values to the TIFF defaults and release the previous IFD's arrays.
int32_t TifResetDir(TifReader* r);
// Start a new bound for value reads. The bound (TifValueBudget) covers a reader's whole
// life so that a damaged file cannot make one call read without end; a reader kept open
// across user actions (the tag dump) calls this once per page it shows.
void TifResetBudget(TifReader* r);
// Decode one entry into r->dir; tags without a decoder return 0 and change nothing.
int32_t TifDecodeTag(uint32_t tag, TifReader* r, const TifField* f);
int32_t TifFinishDir(TifReader* r);
double TifRationalToDouble(TifRational v);
// Decode every entry of `ifd` the way the page readers and extraction do (reset, PageNumber
// marked absent when markPageNumber, each entry, finish).
void TifDecodeIfd(TifReader* r, const TifIfd* ifd, bool markPageNumber);
// The two PageNumber SHORTs in file order (page, total as TIFF writes them), undoing the
// byte-order placement of pageNumberLo/Hi; (kTifPageNumberAbsent, 0) when the tag was marked absent.
void TifPageNumberValues(const TifReader* r, uint16_t* first, uint16_t* second);
// Known names, or null for a value outside the list.
const char* TifCompressionText(uint32_t compression);
const char* TifPhotometricText(uint32_t photometric);
const char* TifResUnitText(uint32_t unit);

// Internal helpers shared by the reader's files.
// The entry's four value bytes in file order (undoing the Motorola conversion of TifReadIfd).
void TifInlineBytes(const TifReader* r, const TifField* f, uint8_t out[4]);
// Whether `bytes` more may be taken or read for values (refuses beyond a bound in
// proportion to the file size); counts them when accepted.
bool TifValueBudget(TifReader* r, uint64_t bytes);
// Whether [offset, offset + bytes) lies inside the file.
bool TifInFile(const TifReader* r, uint64_t offset, uint64_t bytes);
