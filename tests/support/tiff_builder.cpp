/*
 * Collects IFDs, entries and data blobs in memory and turns them into the bytes of a TIFF file.
 * The adding methods encode values in the file's byte order straight away, but refer to other IFDs
 * and blobs by index, since offsets are not known yet. Build() runs Layout() to give everything an
 * offset, then writes into a zero-filled buffer of the final size, turning indexes into offsets.
 * Overrides are kept beside the computed values and win only when set. BigTiff() bypasses this
 * model and appends its one-page file from front to back.
 */
#include "tests/support/tiff_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Rounds up to an even offset, as TIFF wants for word alignment: 13 becomes 14, 14 stays 14.
uint32_t Even(uint32_t v) {
    return (v + 1) & ~1u;
}

}  // namespace

TiffBuilder::TiffBuilder(ByteOrder order) : m_order(order) {
    m_bom[0] = m_bom[1] = order == kBigEndian ? 'M' : 'I';
}

uint32_t TiffBuilder::TypeSize(uint16_t type) {
    switch (type) {
        case kTifByte:
        case kTifAscii:
        case kTifSByte:
        case kTifUndefined:
            return 1;
        case kTifShort:
        case kTifSShort:
            return 2;
        case kTifLong:
        case kTifSLong:
        case kTifFloat:
        case kIfdType:
            return 4;
        case kTifRational:
        case kTifSRational:
        case kTifDouble:
            return 8;
        default:
            return 0;
    }
}

// Changes only the two marker bytes; numbers are still written in m_order, so the marker can
// contradict the rest of the file.
TiffBuilder& TiffBuilder::SetByteOrderMark(char a, char b) {
    m_bom[0] = a;
    m_bom[1] = b;
    return *this;
}

TiffBuilder& TiffBuilder::SetMagic(uint16_t magic) {
    m_magic = magic;
    return *this;
}

TiffBuilder& TiffBuilder::SetFirstIfdRaw(uint32_t offset) {
    // The flag lets an explicit offset of 0 be told apart from no override.
    m_firstSet = true;
    m_firstRaw = offset;
    return *this;
}

int TiffBuilder::AddIfd() {
    m_ifds.emplace_back();
    return int(m_ifds.size()) - 1;
}

// Stores the index, which Build() turns into an offset. Both IFDs must exist already: at() throws
// std::out_of_range for an index that AddIfd() has not returned yet.
TiffBuilder& TiffBuilder::Link(int from, int to) {
    Ifd& ifd = m_ifds.at(size_t(from));
    ifd.nextSet = true;
    ifd.nextIsIfd = true;
    ifd.nextIfd = to;
    (void)m_ifds.at(size_t(to));
    return *this;
}

TiffBuilder& TiffBuilder::SetNextRaw(int ifd, uint32_t value) {
    Ifd& d = m_ifds.at(size_t(ifd));
    d.nextSet = true;
    // Cleared so that a raw value replaces an earlier Link(); the last of the two calls wins.
    d.nextIsIfd = false;
    d.nextRaw = value;
    return *this;
}

// The next-IFD field still follows the entries really written. With 2 entries and a count of 5, a
// reader looks for that field 62 bytes into the IFD, while it lies at 26.
TiffBuilder& TiffBuilder::SetEntryCountRaw(int ifd, uint16_t count) {
    Ifd& d = m_ifds.at(size_t(ifd));
    d.countSet = true;
    d.countRaw = count;
    return *this;
}

// The reference is good only until another entry is added to the same IFD, as the vector may then
// move; callers fill the entry in at once.
TiffBuilder::Entry& TiffBuilder::AddEntry(int ifd, uint16_t tag, uint16_t type, uint32_t count) {
    Entry e;
    e.tag = tag;
    e.type = type;
    e.count = count;
    auto& entries = m_ifds.at(size_t(ifd)).entries;
    entries.push_back(std::move(e));
    return entries.back();
}

void TiffBuilder::Put16(std::vector<uint8_t>& out, uint16_t v) const {
    if (m_order == kBigEndian) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    } else {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
}

// Built from two Put16 calls, high half first for big-endian. 0x11223344 gives 11 22 33 44 in a
// big-endian file and 44 33 22 11 in a little-endian one.
void TiffBuilder::Put32(std::vector<uint8_t>& out, uint32_t v) const {
    if (m_order == kBigEndian) {
        Put16(out, uint16_t(v >> 16));
        Put16(out, uint16_t(v));
    } else {
        Put16(out, uint16_t(v));
        Put16(out, uint16_t(v >> 16));
    }
}

void TiffBuilder::Put64(std::vector<uint8_t>& out, uint64_t v) const {
    if (m_order == kBigEndian) {
        Put32(out, uint32_t(v >> 32));
        Put32(out, uint32_t(v));
    } else {
        Put32(out, uint32_t(v));
        Put32(out, uint32_t(v >> 32));
    }
}

TiffBuilder& TiffBuilder::Byte(int ifd, uint16_t tag, std::vector<uint8_t> values, uint16_t type) {
    Entry& e = AddEntry(ifd, tag, type, uint32_t(values.size()));
    e.bytes = std::move(values);
    return *this;
}

TiffBuilder& TiffBuilder::Short(int ifd, uint16_t tag, std::vector<uint16_t> values) {
    Entry& e = AddEntry(ifd, tag, kTifShort, uint32_t(values.size()));
    for (uint16_t v : values) Put16(e.bytes, v);
    return *this;
}

TiffBuilder& TiffBuilder::Long(int ifd, uint16_t tag, std::vector<uint32_t> values) {
    Entry& e = AddEntry(ifd, tag, kTifLong, uint32_t(values.size()));
    for (uint32_t v : values) Put32(e.bytes, v);
    return *this;
}

TiffBuilder& TiffBuilder::SShort(int ifd, uint16_t tag, std::vector<int16_t> values) {
    Entry& e = AddEntry(ifd, tag, kTifSShort, uint32_t(values.size()));
    // The cast keeps the two's complement bits: -2 is stored as 0xFFFE.
    for (int16_t v : values) Put16(e.bytes, uint16_t(v));
    return *this;
}

TiffBuilder& TiffBuilder::SLong(int ifd, uint16_t tag, std::vector<int32_t> values) {
    Entry& e = AddEntry(ifd, tag, kTifSLong, uint32_t(values.size()));
    for (int32_t v : values) Put32(e.bytes, uint32_t(v));
    return *this;
}

TiffBuilder& TiffBuilder::Rational(int ifd, uint16_t tag, std::vector<std::pair<uint32_t, uint32_t>> values) {
    Entry& e = AddEntry(ifd, tag, kTifRational, uint32_t(values.size()));
    // The count is in pairs, so each counted value adds 8 bytes, numerator first. Even a single
    // one is too long for the entry and goes out of line.
    for (auto [num, den] : values) {
        Put32(e.bytes, num);
        Put32(e.bytes, den);
    }
    return *this;
}

TiffBuilder& TiffBuilder::SRational(int ifd, uint16_t tag, std::vector<std::pair<int32_t, int32_t>> values) {
    Entry& e = AddEntry(ifd, tag, kTifSRational, uint32_t(values.size()));
    for (auto [num, den] : values) {
        Put32(e.bytes, uint32_t(num));
        Put32(e.bytes, uint32_t(den));
    }
    return *this;
}

TiffBuilder& TiffBuilder::Float(int ifd, uint16_t tag, std::vector<float> values) {
    Entry& e = AddEntry(ifd, tag, kTifFloat, uint32_t(values.size()));
    for (float v : values) {
        uint32_t bits;
        // Copies the IEEE bit pattern; a plain conversion would store the number instead. 1.0f
        // must become 0x3F800000, not 1.
        std::memcpy(&bits, &v, sizeof bits);
        Put32(e.bytes, bits);
    }
    return *this;
}

TiffBuilder& TiffBuilder::Double(int ifd, uint16_t tag, std::vector<double> values) {
    Entry& e = AddEntry(ifd, tag, kTifDouble, uint32_t(values.size()));
    for (double v : values) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Put64(e.bytes, bits);
    }
    return *this;
}

TiffBuilder& TiffBuilder::Ascii(int ifd, uint16_t tag, std::string_view text) {
    Entry& e = AddEntry(ifd, tag, kTifAscii, uint32_t(text.size() + 1));
    e.bytes.assign(text.begin(), text.end());
    e.bytes.push_back(0);
    return *this;
}

// The count is not compared with the number of bytes. Layout goes by the bytes, so the two may
// disagree on purpose.
TiffBuilder& TiffBuilder::Bytes(int ifd, uint16_t tag, uint16_t type, uint32_t count,
                                std::vector<uint8_t> fileBytes) {
    Entry& e = AddEntry(ifd, tag, type, count);
    e.bytes = std::move(fileBytes);
    return *this;
}

TiffBuilder& TiffBuilder::Raw(int ifd, uint16_t tag, uint16_t type, uint32_t count, uint32_t valueField) {
    Entry& e = AddEntry(ifd, tag, type, count);
    // Makes Layout() reserve no space and Build() write the field as one 32-bit number in file
    // order. A SHORT of 5 in a big-endian file therefore has to be passed as 0x00050000 to be
    // left-justified.
    e.raw = true;
    e.rawField = valueField;
    return *this;
}

TiffBuilder& TiffBuilder::BlobOffsets(int ifd, uint16_t tag, std::vector<int> blobs, uint16_t type) {
    Entry& e = AddEntry(ifd, tag, type, uint32_t(blobs.size()));
    // The count was taken above, before the move empties `blobs`.
    e.blobRefs = std::move(blobs);
    // Placeholder bytes of the final size, so the layout knows where they go.
    e.bytes.assign(size_t(e.count) * (type == kTifShort ? 2 : 4), 0);
    return *this;
}

TiffBuilder& TiffBuilder::RawToBlob(int ifd, uint16_t tag, uint16_t type, uint32_t count, int blob) {
    Entry& e = AddEntry(ifd, tag, type, count);
    e.raw = true;
    // An id of 0 or more takes precedence over rawField in Build(); the blob may be added after
    // this call, but must exist by then.
    e.rawBlob = blob;
    return *this;
}

int TiffBuilder::AddBlob(std::vector<uint8_t> bytes) {
    m_blobs.push_back(std::move(bytes));
    return int(m_blobs.size()) - 1;
}

TiffBuilder& TiffBuilder::DataFirst(bool on) {
    m_dataFirst = on;
    return *this;
}

uint32_t TiffBuilder::RowBytes(const Page& page) {
    // Multiplied in 64 bits so that huge test widths do not wrap before the division. 10 pixels of
    // 1 bit give (10 + 7) / 8 = 2 bytes.
    uint64_t bits = uint64_t(page.width) * page.bitsPerSample * page.samplesPerPixel;
    return uint32_t((bits + 7) / 8);
}

int TiffBuilder::AddPage(const Page& page) {
    const uint32_t rowBytes = RowBytes(page);
    // Zero or too many rows per strip means one strip of the whole height; `rows` is then 0 only
    // for a page of height 0.
    const uint32_t rows =
        page.rowsPerStrip == 0 || page.rowsPerStrip > page.height ? page.height : page.rowsPerStrip;
    std::vector<uint8_t> pixels = page.pixels;
    if (pixels.empty()) pixels.assign(size_t(rowBytes) * page.height, 0);

    // Strips of `rows` rows; the last strip takes whatever bytes are left, so pixels of a
    // deliberately wrong size still end up in the file.
    std::vector<int> strips;
    std::vector<uint32_t> counts;
    // Rounds up: 8 rows in strips of 3 give (8 + 2) / 3 = 3 strips. A page of height 0 still gets
    // one strip, so the strip tags have a value.
    const uint32_t stripCount = rows == 0 ? 1 : (page.height + rows - 1) / rows;
    size_t pos = 0;
    for (uint32_t s = 0; s < stripCount; ++s) {
        size_t want = size_t(rowBytes) * (rows == 0 ? 0 : std::min(rows, page.height - s * rows));
        // Never reads past the pixels given. At 2 bytes a row, 8 rows in strips of 3 take 6, 6 and
        // 4 bytes; with only 8 bytes given they take 6, 2 and 0.
        if (s + 1 == stripCount || pos + want > pixels.size()) want = pixels.size() - pos;
        strips.push_back(
            AddBlob(std::vector<uint8_t>(pixels.begin() + long(pos), pixels.begin() + long(pos + want))));
        counts.push_back(uint32_t(want));
        pos += want;
    }

    int ifd = AddIfd();
    Long(ifd, kTagImageWidth, {page.width});
    Long(ifd, kTagImageLength, {page.height});
    // One value per sample, and at least one even when samplesPerPixel is 0. Three samples make 6
    // bytes, which go out of line.
    Short(ifd, kTagBitsPerSample,
          std::vector<uint16_t>(page.samplesPerPixel == 0 ? 1 : page.samplesPerPixel, page.bitsPerSample));
    Short(ifd, kTagCompression, {page.compression});
    Short(ifd, kTagPhotometric, {page.photometric});
    BlobOffsets(ifd, kTagStripOffsets, strips);
    Short(ifd, kTagSamplesPerPixel, {page.samplesPerPixel});
    Long(ifd, kTagRowsPerStrip, {rows == 0 ? 1 : rows});
    Long(ifd, kTagStripByteCounts, counts);
    if (page.resolutionUnit != 0) {
        Rational(ifd, kTagXResolution, {page.xResolution});
        Rational(ifd, kTagYResolution, {page.yResolution});
        Short(ifd, kTagResolutionUnit, {page.resolutionUnit});
    }
    if (page.colorMap && page.photometric == 3 && page.bitsPerSample <= 8) {
        const uint32_t n = 1u << page.bitsPerSample;
        std::vector<uint16_t> map;
        // TIFF stores the map as all reds, then all greens, then all blues; the same ramp three
        // times makes grey. With 4 bits, n is 16 and entry 1 is 65535 / 15 = 4369. A depth of 0
        // has one entry, where n - 1 would divide by zero.
        for (int channel = 0; channel < 3; ++channel)
            for (uint32_t i = 0; i < n; ++i) map.push_back(uint16_t(n == 1 ? 0 : i * 65535u / (n - 1)));
        Short(ifd, kTagColorMap, map);
    }
    return ifd;
}

TiffBuilder& TiffBuilder::KeepEntryOrder(bool on) {
    m_keepOrder = on;
    return *this;
}

// Gives each IFD, out-of-line value and blob its offset, without writing anything. A one-strip 16
// x 8 bilevel page from AddPage has 12 entries: its IFD takes 8 to 158, the two resolutions 158 to
// 174 and the 16 pixel bytes 174 to 190, the file size.
void TiffBuilder::Layout() {
    if (!m_keepOrder) {
        // Stable, so entries with the same tag keep the order they were added in. This reorders
        // the stored entries, so KeepEntryOrder(true) must come before the first Build() to have
        // its effect.
        for (Ifd& ifd : m_ifds)
            std::stable_sort(ifd.entries.begin(), ifd.entries.end(),
                             [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    }
    uint32_t offset = 8;
    auto placeBlobs = [&] {
        m_blobOffsets.assign(m_blobs.size(), 0);
        for (size_t i = 0; i < m_blobs.size(); ++i) {
            offset = Even(offset);
            m_blobOffsets[i] = offset;
            offset += uint32_t(m_blobs[i].size());
        }
    };
    if (m_dataFirst) placeBlobs();
    for (Ifd& ifd : m_ifds) {
        offset = Even(offset);
        ifd.offset = offset;
        // 2 bytes of entry count, 12 for each entry, 4 for the next-IFD offset.
        offset += 2 + 12 * uint32_t(ifd.entries.size()) + 4;
        for (Entry& e : ifd.entries) {
            // These values live in the entry's own 4-byte field; Build() must use the same limit
            // when it writes them.
            if (e.raw || e.bytes.size() <= 4) continue;
            offset = Even(offset);
            e.dataOffset = offset;
            offset += uint32_t(e.bytes.size());
        }
    }
    if (!m_dataFirst) placeBlobs();
    m_size = offset;
}

// Overwrites bytes in place and does not grow `out`, which must already reach past `at`.
void TiffBuilder::Write16At(std::vector<uint8_t>& out, size_t at, uint16_t v) const {
    std::vector<uint8_t> b;
    Put16(b, v);
    std::memcpy(out.data() + at, b.data(), 2);
}

void TiffBuilder::Write32At(std::vector<uint8_t>& out, size_t at, uint32_t v) const {
    std::vector<uint8_t> b;
    Put32(b, v);
    std::memcpy(out.data() + at, b.data(), 4);
}

// Must return as many bytes as the placeholder from BlobOffsets, because Layout() reserved space
// by that size. It needs the blob offsets, so it runs only after Layout().
std::vector<uint8_t> TiffBuilder::EntryBytes(const Entry& e) const {
    if (e.blobRefs.empty()) return e.bytes;
    std::vector<uint8_t> out;
    for (int blob : e.blobRefs) {
        uint32_t off = m_blobOffsets.at(size_t(blob));
        if (e.type == kTifShort)
            Put16(out, uint16_t(off));
        else
            Put32(out, off);
    }
    return out;
}

std::vector<uint8_t> TiffBuilder::Build() {
    // Run on every call, so IFDs and blobs may be added between builds; offsets from an earlier
    // build may then change.
    Layout();
    // The zero fill supplies the alignment padding and the unused end of value fields shorter than
    // 4 bytes.
    std::vector<uint8_t> out(m_size, 0);
    out[0] = uint8_t(m_bom[0]);
    out[1] = uint8_t(m_bom[1]);
    Write16At(out, 2, m_magic);
    Write32At(out, 4, m_firstSet ? m_firstRaw : (m_ifds.empty() ? 0 : m_ifds[0].offset));

    for (size_t i = 0; i < m_ifds.size(); ++i) {
        const Ifd& ifd = m_ifds[i];
        size_t at = ifd.offset;
        Write16At(out, at, ifd.countSet ? ifd.countRaw : uint16_t(ifd.entries.size()));
        at += 2;
        for (const Entry& e : ifd.entries) {
            Write16At(out, at, e.tag);
            Write16At(out, at + 2, e.type);
            Write32At(out, at + 4, e.count);
            if (e.raw) {
                Write32At(out, at + 8, e.rawBlob >= 0 ? m_blobOffsets.at(size_t(e.rawBlob)) : e.rawField);
            } else {
                std::vector<uint8_t> bytes = EntryBytes(e);
                if (bytes.size() <= 4) {
                    // Left-justified; an entry of no values has no bytes (and data() may be null).
                    if (!bytes.empty()) std::memcpy(out.data() + at + 8, bytes.data(), bytes.size());
                } else {
                    Write32At(out, at + 8, e.dataOffset);
                    std::memcpy(out.data() + e.dataOffset, bytes.data(), bytes.size());
                }
            }
            at += 12;
        }
        // An override wins, then the IFD added next; the last IFD keeps the 0 that ends the chain.
        uint32_t next = 0;
        if (ifd.nextSet)
            next = ifd.nextIsIfd ? m_ifds.at(size_t(ifd.nextIfd)).offset : ifd.nextRaw;
        else if (i + 1 < m_ifds.size())
            next = m_ifds[i + 1].offset;
        Write32At(out, at, next);
    }
    for (size_t i = 0; i < m_blobs.size(); ++i)
        if (!m_blobs[i].empty())
            std::memcpy(out.data() + m_blobOffsets[i], m_blobs[i].data(), m_blobs[i].size());
    return out;
}

// Gives 0 for an IFD that has not been through Build(); BlobOffset() throws for such a blob
// instead, as its table is filled only by Layout().
uint32_t TiffBuilder::IfdOffset(int ifd) const {
    return m_ifds.at(size_t(ifd)).offset;
}

uint32_t TiffBuilder::BlobOffset(int blob) const {
    return m_blobOffsets.at(size_t(blob));
}

std::vector<uint8_t> TiffBuilder::BigTiff(const Page& page, ByteOrder order) {
    // Holds no IFDs; it only lends its Put methods for the byte order.
    const TiffBuilder w(order);
    std::vector<uint8_t> pixels = page.pixels;
    if (pixels.empty()) pixels.assign(size_t(RowBytes(page)) * page.height, 0);
    constexpr uint64_t kHeaderBytes = 16;
    // Rounds the end of the pixels up to a multiple of 8: 10 pixel bytes end at 26, so the IFD
    // starts at 32. The resize below pads the gap.
    const uint64_t ifdAt = (kHeaderBytes + pixels.size() + 7) / 8 * 8;
    std::vector<uint8_t> out = {uint8_t(order == kBigEndian ? 'M' : 'I'),
                                uint8_t(order == kBigEndian ? 'M' : 'I')};
    w.Put16(out, 43);
    w.Put16(out, 8);
    w.Put16(out, 0);
    w.Put64(out, ifdAt);
    out.insert(out.end(), pixels.begin(), pixels.end());
    out.resize(size_t(ifdAt), 0);
    struct Field {
        uint16_t tag;
        uint16_t type;
        uint64_t count;
        std::vector<uint8_t> value;  // up to 8 bytes, in the file's order
    };
    auto shortValue = [&](uint16_t v) {
        std::vector<uint8_t> b;
        w.Put16(b, v);
        return b;
    };
    auto longValue = [&](uint32_t v) {
        std::vector<uint8_t> b;
        w.Put32(b, v);
        return b;
    };
    auto rationalValue = [&](std::pair<uint32_t, uint32_t> v) {
        std::vector<uint8_t> b;
        w.Put32(b, v.first);
        w.Put32(b, v.second);
        return b;
    };
    // Must be listed in ascending tag order, since nothing sorts these fields; the resolution tags
    // pushed below come last for that reason.
    std::vector<Field> fields = {
        {kTagImageWidth, kTifLong, 1, longValue(page.width)},
        {kTagImageLength, kTifLong, 1, longValue(page.height)},
        {kTagBitsPerSample, kTifShort, 1, shortValue(page.bitsPerSample)},
        {kTagCompression, kTifShort, 1, shortValue(page.compression)},
        {kTagPhotometric, kTifShort, 1, shortValue(page.photometric)},
        {kTagStripOffsets, kTifLong, 1, longValue(uint32_t(kHeaderBytes))},
        {kTagSamplesPerPixel, kTifShort, 1, shortValue(page.samplesPerPixel)},
        {kTagRowsPerStrip, kTifLong, 1, longValue(page.height)},
        {kTagStripByteCounts, kTifLong, 1, longValue(uint32_t(pixels.size()))},
    };
    if (page.resolutionUnit != 0) {
        fields.push_back({kTagXResolution, kTifRational, 1, rationalValue(page.xResolution)});
        fields.push_back({kTagYResolution, kTifRational, 1, rationalValue(page.yResolution)});
        fields.push_back({kTagResolutionUnit, kTifShort, 1, shortValue(page.resolutionUnit)});
    }
    w.Put64(out, fields.size());
    for (const Field& f : fields) {
        w.Put16(out, f.tag);
        w.Put16(out, f.type);
        w.Put64(out, f.count);
        std::vector<uint8_t> value = f.value;
        // Left-justified in the 8-byte value field. A RATIONAL fills it exactly, so unlike in
        // Build() nothing goes out of line.
        value.resize(8, 0);
        out.insert(out.end(), value.begin(), value.end());
    }
    w.Put64(out, 0);
    return out;
}

bool TiffBuilder::WriteTo(const std::string& path) {
    return WriteBytes(path, Build());
}

std::vector<uint8_t> TiffBuilder::Truncate(std::vector<uint8_t> bytes, size_t size) {
    // Only ever shortens; a size beyond the end leaves the bytes as they are.
    if (bytes.size() > size) bytes.resize(size);
    return bytes;
}

bool TiffBuilder::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    // An empty vector's data() may be null, which fwrite must not be given.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a failed write.
    // Its result counts too, because buffered bytes may reach the disk only now.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}
