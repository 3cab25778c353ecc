// TiffBuilder: writes TIFF files byte by byte for tests, so that each test shows the
// structure it depends on - including structures no library would write (bad offsets,
// wrong counts, truncated files, IFD chains that loop).
//
// Layout of Build(): the 8-byte header, then each IFD in the order added (entries sorted by
// tag as TIFF 6.0 requires; KeepEntryOrder(true) writes them as added), each followed by its
// out-of-line values (word-aligned), then the data blobs (word-aligned). With DataFirst(true)
// the blobs come right after the header instead, as in files from most scanners.
// The IFDs are chained in the order added; the last one ends the chain with 0, unless
// Link / SetNextRaw say otherwise.
//
//   TiffBuilder b(TiffBuilder::kBigEndian);
//   int page = b.AddPage({.width = 16, .height = 8});            // minimal valid bilevel page
//   int second = b.AddIfd();
//   b.Short(second, 256, {100}).Long(second, 257, {50});         // any entries, any values
//   b.Raw(second, 273, kTifLong, 3, 0xFFFFFF00);       // value/offset field verbatim
//   b.Link(second, page);                                        // a loop back to the first IFD
//   std::vector<uint8_t> bytes = b.Build();
//   b.WriteTo(path);                      // or WriteBytes(path, TiffBuilder::Truncate(bytes, 100))
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/tiff/tif_tags.h"  // tags and field types by name (kTagImageWidth, kTifShort ...)

class TiffBuilder {
public:
    enum ByteOrder { kLittleEndian, kBigEndian };

    // Field types are the core's (kTifShort ...); this one is the IFD type of later TIFF
    // extensions, which the readers do not take.
    static constexpr uint16_t kIfdType = 13;

    explicit TiffBuilder(ByteOrder order = kLittleEndian);

    // Size in bytes of one value of a field type; 0 for an unknown type.
    static uint32_t TypeSize(uint16_t type);

    // ---- header ----
    TiffBuilder& SetByteOrderMark(char a, char b);  // default "II" or "MM" by the order
    TiffBuilder& SetMagic(uint16_t magic);          // default 42
    TiffBuilder& SetFirstIfdRaw(uint32_t offset);   // default: offset of IFD 0 (0 when there is none)

    // ---- IFDs ----
    // Adds an empty IFD and returns its index.
    int AddIfd();
    int IfdCount() const { return int(m_ifds.size()); }
    // IFD `from` points to IFD `to` (to == from: a loop to itself; an earlier one: a longer loop).
    TiffBuilder& Link(int from, int to);
    // The next-IFD field of `ifd` verbatim (0 ends the chain; anything else may point anywhere).
    TiffBuilder& SetNextRaw(int ifd, uint32_t value);
    // Overrides the entry count written at the start of the IFD (the entries written stay).
    TiffBuilder& SetEntryCountRaw(int ifd, uint16_t count);

    // ---- entries (count = number of values given) ----
    TiffBuilder& Byte(int ifd, uint16_t tag, std::vector<uint8_t> values, uint16_t type = kTifByte);
    TiffBuilder& Short(int ifd, uint16_t tag, std::vector<uint16_t> values);
    TiffBuilder& Long(int ifd, uint16_t tag, std::vector<uint32_t> values);
    TiffBuilder& SShort(int ifd, uint16_t tag, std::vector<int16_t> values);
    TiffBuilder& SLong(int ifd, uint16_t tag, std::vector<int32_t> values);
    TiffBuilder& Rational(int ifd, uint16_t tag, std::vector<std::pair<uint32_t, uint32_t>> values);
    TiffBuilder& SRational(int ifd, uint16_t tag, std::vector<std::pair<int32_t, int32_t>> values);
    TiffBuilder& Float(int ifd, uint16_t tag, std::vector<float> values);
    TiffBuilder& Double(int ifd, uint16_t tag, std::vector<double> values);
    // ASCII with its terminating NUL added (count = text length + 1).
    TiffBuilder& Ascii(int ifd, uint16_t tag, std::string_view text);
    // Any type and count with the value bytes given exactly as they go in the file (already
    // in the file's byte order; see Put16/Put32). Up to 4 bytes go in the entry itself.
    TiffBuilder& Bytes(int ifd, uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> fileBytes);
    // Any type and count with the 4-byte value/offset field verbatim (nothing out of line):
    // bad offsets, counts that do not fit the file, values of unknown types.
    TiffBuilder& Raw(int ifd, uint16_t tag, uint16_t type, uint32_t count, uint32_t valueField);
    // An entry of SHORT or LONG values that are the file offsets of data blobs (strip offsets).
    TiffBuilder& BlobOffsets(int ifd, uint16_t tag, std::vector<int> blobs, uint16_t type = kTifLong);
    // An entry whose value/offset field is the offset of a blob (e.g. a long value stored by hand).
    TiffBuilder& RawToBlob(int ifd, uint16_t tag, uint16_t type, uint32_t count, int blob);

    // ---- data ----
    // Adds bytes placed in the file (image strips, JPEG streams ...); returns the blob id.
    int AddBlob(std::vector<uint8_t> bytes);
    TiffBuilder& DataFirst(bool on);
    // Write entries in the order added instead of ascending tag order (for unsorted-IFD tests).
    TiffBuilder& KeepEntryOrder(bool on);

    // ---- a minimal valid uncompressed page ----
    struct Page {
        uint32_t width = 8;
        uint32_t height = 8;
        uint16_t bitsPerSample = 1;
        uint16_t samplesPerPixel = 1;
        uint16_t photometric = 0;     // 0 white is zero (bilevel), 1 black is zero, 2 RGB, 3 palette
        uint16_t compression = 1;     // the value written; the pixel bytes are stored as given
        uint32_t rowsPerStrip = 0;    // 0: one strip of all rows
        uint16_t resolutionUnit = 2;  // 0 leaves resolution tags out
        std::pair<uint32_t, uint32_t> xResolution{200, 1};
        std::pair<uint32_t, uint32_t> yResolution{200, 1};
        std::vector<uint8_t> pixels = {};  // empty: zero bytes of the right size; else stored as is
        bool colorMap = false;             // photometric 3: add a grey ColorMap of 2^bps entries
    };
    // Adds an IFD with ImageWidth, ImageLength, BitsPerSample, Compression, Photometric,
    // StripOffsets, SamplesPerPixel, RowsPerStrip, StripByteCounts, X/YResolution,
    // ResolutionUnit (and ColorMap) in ascending tag order, and the strips as blobs.
    // Returns the IFD index; more entries may be added to it afterwards.
    int AddPage(const Page& page);
    // Bytes per row of a page: (width x bits per sample x samples + 7) / 8.
    static uint32_t RowBytes(const Page& page);
    // A BigTIFF file of one page, laid out as libtiff writes one: the 16-byte header (version
    // 43, offsets of 8 bytes, the first IFD's 8-byte offset), the page's one strip, then the
    // IFD (an 8-byte entry count, 20-byte entries, an 8-byte next offset of 0). The page's
    // pixels, sizes, resolution and compression as AddPage writes them; no ColorMap.
    static std::vector<uint8_t> BigTiff(const Page& page, ByteOrder order = kLittleEndian);

    // ---- output ----
    std::vector<uint8_t> Build();
    // Offsets known after Build().
    uint32_t IfdOffset(int ifd) const;
    uint32_t BlobOffset(int blob) const;
    // Builds and writes the file; false when it cannot be written.
    bool WriteTo(const std::string& path);

    static std::vector<uint8_t> Truncate(std::vector<uint8_t> bytes, size_t size);
    static bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

    // Encoding in this builder's byte order, for Bytes() and hand-made blobs.
    void Put16(std::vector<uint8_t>& out, uint16_t v) const;
    void Put32(std::vector<uint8_t>& out, uint32_t v) const;
    void Put64(std::vector<uint8_t>& out, uint64_t v) const;

private:
    struct Entry {
        uint16_t tag = 0;
        uint16_t type = 0;
        uint32_t count = 0;
        std::vector<uint8_t> bytes;  // value bytes in file order (unless raw or blob refs)
        bool raw = false;
        uint32_t rawField = 0;
        std::vector<int> blobRefs;  // values that are blob offsets
        int rawBlob = -1;           // value field = offset of this blob
        uint32_t dataOffset = 0;    // where out-of-line bytes go (layout)
    };
    struct Ifd {
        std::vector<Entry> entries;
        bool nextSet = false;
        bool nextIsIfd = false;
        int nextIfd = -1;
        uint32_t nextRaw = 0;
        bool countSet = false;
        uint16_t countRaw = 0;
        uint32_t offset = 0;
    };

    Entry& AddEntry(int ifd, uint16_t tag, uint16_t type, uint32_t count);
    void Layout();
    void Write16At(std::vector<uint8_t>& out, size_t at, uint16_t v) const;
    void Write32At(std::vector<uint8_t>& out, size_t at, uint32_t v) const;
    std::vector<uint8_t> EntryBytes(const Entry& e) const;

    ByteOrder m_order;
    char m_bom[2];
    uint16_t m_magic = 42;
    bool m_firstSet = false;
    uint32_t m_firstRaw = 0;
    bool m_dataFirst = false;
    bool m_keepOrder = false;
    std::vector<Ifd> m_ifds;
    std::vector<std::vector<uint8_t>> m_blobs;
    std::vector<uint32_t> m_blobOffsets;
    uint32_t m_size = 0;
};
