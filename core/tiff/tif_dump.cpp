/*
 * Prints one IFD entry by entry, either as aligned text or as comma-separated rows. TifDumpIfd
 * drives the work: it points the reader's dump mode and stream at the output, walks the entries in
 * file order and hands the ones with a known tag to TifDecodeTag. The decoders leave their results
 * in r->dir, and the CSV path reads its description column back from there, so in that form
 * decoding has to come before writing. TifDumpToUtf8 works apart from the reader, on dump text
 * that already exists.
 */
#include "core/tiff/tif_dump.h"

#include <cinttypes>

#include "core/tiff/tif_tags.h"
#include "platform/text.h"

namespace {

// Indexed directly by field type, so the order must not change; slot 0 serves every code outside 1
// to 12. The names share one width to keep the text columns aligned.
constexpr const char* kTypeNames[13] = {
    "???????",   "BYTE     ", "ASCII    ", "SHORT    ", "LONG     ", "RATIONAL ", "BYTE     ",
    "UnDef    ", "SSHORT   ", "SLONG    ", "SRATIONAL", "FLOAT    ", "DOUBLE   ",
};

// Photometric values that only the CSV form names, besides those of TifPhotometricText.
struct PhotometricRow {
    uint32_t value;
    const char* name;
};
constexpr PhotometricRow kMorePhotometric[] = {
    {9, "ICC L*a*b* (Adobe TIFF Technote 4)"},
    {10, "ITU L*a*b*"},
    {32844, "CIE Log2(L)"},
    {32845, "CIE Log2(L) (u',v')"},
};

// A tag without a row yields "?", so the %s in both writers does not receive a null pointer for
// it.
const char* NameOf(uint32_t tag) {
    const TifTagInfo* row = TifFindTagInfo(tag);
    return row != nullptr ? row->name : "?";
}

void WriteHeader(const TifReader* r, const TifIfd* ifd, std::FILE* out) {
    std::fprintf(out, "Byte Order : %s\n", r->byteOrder);
    std::fprintf(out, "Version    : %Xh\n", unsigned(r->version));
    std::fprintf(out, "IFD offset : %" PRIu32 "( %" PRIX32 "h )\n", r->firstIfdOffset, r->firstIfdOffset);
    std::fprintf(out, "タグ数 : %d\n", int(ifd->count));
    std::fprintf(out, "ﾀｸﾞ番号       データ型   　データ数 データ           ﾀｸﾞ名称\n");
    std::fprintf(out, "------------- ------------ -------- ---------------- ----------------------\n");
}

// One entry of the text form; the tag's decoder then adds its value lines.
void WriteEntry(const TifEntry& e, std::FILE* out) {
    // Tag 256 of type 3 starts the line as "  256( 100h )  3:SHORT". The widths are minimums: a
    // value of more than eight digits is printed whole and pushes the rest of its line to the
    // right.
    std::fprintf(out, "%5u(%4Xh ) %2u:%s %8" PRIu32 " %8" PRIu32 "( %4" PRIX32 " ) %s\n", unsigned(e.tag),
                 unsigned(e.tag), unsigned(e.type), TifTypeName(e.type), e.count, e.value, e.value,
                 NameOf(e.tag));
}

void WriteCsvEntry(const TifReader* r, const TifEntry& e, std::FILE* out) {
    std::fprintf(out, "%3u,%2u,%s,%" PRIu32 ",%" PRIu32 ",%s", unsigned(e.tag), unsigned(e.type),
                 TifTypeName(e.type), e.count, e.value, NameOf(e.tag));
    std::fprintf(out, ",%s\n", TifDumpCsvValue(r, e.tag).c_str());
}

// Lists at most eight depths, each followed by a blank, so three samples of 8 bits give "8 8 8 "
// with the blank at the end.
std::string BitsList(const TifDir& d) {
    std::string out;
    for (uint32_t i = 0; i < d.bitsCount && i < 8 && d.bitsArray != nullptr; ++i) {
        out += FormatInt(d.bitsArray[i]) + " ";
    }
    return out;
}

std::string Resolution(TifRational v) {
    // Dividing as double keeps the fraction: 601/2 gives 300.5, where integer division would give
    // 300. A zero denominator prints as 0.0.
    const float value = v.den == 0 ? 0.0F : static_cast<float>(static_cast<double>(v.num) / v.den);
    return FormatFixed(value, 1);
}

std::string PhotometricName(uint32_t value) {
    if (const char* name = TifPhotometricText(value)) return name;
    for (const PhotometricRow& row : kMorePhotometric) {
        if (row.value == value) return row.name;
    }
    return "";
}

// A text value on one CSV line: line breaks and tabs inside it would start another row.
std::string OneLine(const char* text) {
    std::string out = TextFromFileBytes(text != nullptr ? text : "");
    // Runs after the conversion to UTF-8. Bytes of a multi-byte character are all 80h or above, so
    // replacing these control characters cannot split one.
    for (char& c : out) {
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    }
    return out;
}

}  // namespace

const char* TifTypeName(uint32_t type) {
    return type >= 1 && type <= 12 ? kTypeNames[type] : kTypeNames[0];
}

std::string TifDumpCsvValue(const TifReader* r, uint32_t tag) {
    const TifDir& d = r->dir;
    // Building a std::string from a null pointer is undefined, so a value without a name becomes
    // an empty string here.
    const auto orEmpty = [](const char* name) { return std::string(name != nullptr ? name : ""); };
    switch (tag) {
        case kTagBitsPerSample:
            return BitsList(d);
        case kTagCompression:
            return orEmpty(TifCompressionText(d.compression));
        case kTagPhotometric:
            return PhotometricName(d.photometric);
        case kTagResolutionUnit:
            return orEmpty(TifResUnitText(d.resolutionUnit));
        case kTagPageNumber: {
            uint16_t first = 0;
            uint16_t second = 0;
            TifPageNumberValues(r, &first, &second);
            // The tag counts pages from 0 while people count from 1: values 0 and 3 print as "1 /
            // 3". Adding in int keeps 65535 from wrapping to 0.
            return FormatInt(int(first) + 1) + " / " + FormatInt(second);
        }
        case kTagYCbCrSubSampling:
            return "Horiz:" + FormatInt(d.ycbcrSubH) + " Vert:" + FormatInt(d.ycbcrSubV);
        case kTagXResolution:
            return Resolution(d.xResolution);
        case kTagYResolution:
            return Resolution(d.yResolution);
        default:
            break;
    }
    const int32_t text = TifTextIndex(tag);
    return text >= 0 ? OneLine(d.texts[text]) : std::string();
}

int32_t TifDumpIfd(TifReader* r, int32_t pageIndex, std::FILE* out, int32_t csv) {
    const TifIfd* ifd = TifIfdAt(r, pageIndex);
    if (ifd == nullptr || out == nullptr) {
        return -1;
    }
    // The reader's own settings are restored only at the bottom of the function. An early return
    // added between here and there would leave the reader dumping to this stream.
    const int32_t savedMode = r->dumpMode;
    std::FILE* savedStream = r->dumpStream;
    r->dumpMode = csv != 0 ? 1 : -1;
    r->dumpStream = out;
    TifResetBudget(r);
    TifResetDir(r);
    if (csv == 0) WriteHeader(r, ifd, out);
    int32_t result = -1;
    const TifEntry* entries = ifd->Entries();
    for (uint32_t i = 0; i < ifd->count; ++i) {
        const TifEntry& e = entries[i];
        const bool known = TifFindTagInfo(e.tag) != nullptr;
        // The text line goes out before decoding because the decoder prints its value lines
        // beneath it. The CSV row waits until after decoding because its last column is read from
        // r->dir.
        if (csv == 0) WriteEntry(e, out);
        // Only tags with a row are decoded: an unknown tag's value means nothing to us.
        if (known) {
            TifField f{e.type, e.count, e.value};
            TifDecodeTag(e.tag, r, &f);
        }
        if (csv != 0) WriteCsvEntry(r, e, out);
        // Overwritten on each pass, so the last entry alone decides. An IFD with no entries keeps
        // the initial -1, although the text header has been written by then.
        result = known ? 0 : -1;
    }
    r->dumpMode = savedMode;
    r->dumpStream = savedStream;
    return result;
}

std::string TifDumpToUtf8(std::string_view dump) {
    std::string out;
    out.reserve(dump.size());
    size_t start = 0;
    while (start < dump.size()) {
        // The slice keeps its newline: "ab\ncd" is handled as "ab\n" and then "cd". Judging each
        // line by itself means that one text in another encoding does not cause the valid lines
        // around it to be converted too.
        size_t end = dump.find('\n', start);
        end = (end == std::string_view::npos) ? dump.size() : end + 1;
        const std::string_view line = dump.substr(start, end - start);
        out += Utf8IsValid(line) ? std::string(line) : TextFromFileBytes(line);
        start = end;
    }
    return out;
}
