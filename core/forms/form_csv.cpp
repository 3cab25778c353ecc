// The library's CSV files: page information of one file, and the summary of a set of files.
// Other programs parse these texts, so they stay exactly as they have always been written,
// odd ones included ("1667M", "Defalte", the KB rule). Names of files are written as the
// program's lists show them, so that every byte of these files is UTF-8.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "core/forms/form_table.h"
#include "core/tiff/page_record.h"
#include "core/util/item_list.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr const char* kPageInfoHeader =
    "頁番号,圧縮ﾀｲﾌﾟ,色数,ｻｲｽﾞ,X,Y,xUnit,yUnit,xRes,yRes,幅(mm),高さ(mm),用紙ｻｲｽﾞ,長尺,向き";
constexpr const char* kEol = "\r\n";

struct CodeText {
    int32_t code;
    const char* text;
};

constexpr CodeText kCompressionNames[] = {
    {1, "圧縮なし"},     {2, "CCITT RLE"},   {3, "CCITT G3"},    {4, "CCITT G4"}, {5, "LZW"},
    {6, "JPEG-6"},       {7, "JPEG-7"},      {32661, "JBIG"},    {32766, "NEXT"}, {32771, "RLEW"},
    {32773, "PackBits"}, {32809, "Thunder"}, {32946, "Defalte"},
};

// Colours by bits per pixel; 32 bits gives "1667" without the M. These are codes that callers
// compare, not counts for people: the program's own lists show true colour as "1677M".
constexpr CodeText kColourTexts[] = {
    {0, "256"}, {1, "2"}, {4, "16"}, {8, "256"}, {16, "32767"}, {24, "1667M"}, {32, "1667"},
};

constexpr CodeText kUnitNames[] = {{2, "dpi"}, {3, "dpcm"}, {4, "dpmm"}, {5, "dpM"}};

template <size_t N>
const char* Lookup(const CodeText (&table)[N], int32_t code, const char* otherwise) {
    for (const CodeText& row : table) {
        if (row.code == code) {
            return row.text;
        }
    }
    return otherwise;
}

// A field with ',' or '"' is quoted with its quotes doubled, so that a form name such as
// "A4,横" stays one field; any other text is written as it is.
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"") == std::string_view::npos) {
        return std::string(text);
    }
    return CsvQuoted(text);
}

}  // namespace

std::string CsvQuoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
    return out;
}

std::string PageInfoCsvLine(const PageRecord& page, int32_t number) {
    std::string line = FormatInt(number);
    line += ',';
    line += Lookup(kCompressionNames, page.compression, "???");
    line += ',';
    line += Lookup(kColourTexts, page.bitsPerPixel, "-1");
    line += ',';
    if (page.dataBytes != 0) {
        // Whole KB, plus one from 1024 bytes on (so 1023 bytes read "0 KB", 1024 "2 KB").
        line += FormatInt(page.dataBytes / 1024 + (page.dataBytes >= 1024 ? 1 : 0)) + " KB";
    }
    line += ',' + FormatInt(page.width) + ',' + FormatInt(page.height) + ',';
    const char* unit = Lookup(kUnitNames, page.resUnit, "");
    line += std::string(unit) + ',' + unit + ',';
    const bool absolute = unit[0] != '\0';
    line += (absolute ? FormatFixed(page.xRes, 1) : std::string()) + ',';
    line += (absolute ? FormatFixed(page.yRes, 1) : std::string()) + ',';
    double mm = 0.0;
    line += (CFormTable::PageSizeMm(page, &mm, 0) == 0 ? FormatFixed(mm, 1) : std::string()) + ',';
    line += (CFormTable::PageSizeMm(page, &mm, 1) == 0 ? FormatFixed(mm, 1) : std::string()) + ',';
    const PaperForm* form = page.paperForm;
    line += (form != nullptr && form->name != nullptr) ? CsvField(form->name) : std::string();
    line += ',';
    line += (form != nullptr) ? FormatInt(form->nLonger) : std::string();
    line += ',';
    line += (page.landscape != 0) ? "横" : "縦";
    return line;
}

namespace {

// Size and last-write time of a summary row's file as the summary shows them: as the reader
// found them, else as the file is now; both empty when the file is gone.
void FileSizeAndDate(const CFormTable::SumRow& row, std::string* size, std::string* date) {
    size->clear();
    date->clear();
    long long bytes = 0;
    std::time_t t = 0;
    if (row.stamped) {
        bytes = static_cast<long long>(row.stamp.size);
        t = static_cast<std::time_t>(row.stamp.mtimeSec);
    } else {
        struct stat st {};
        if (::stat(row.path.c_str(), &st) != 0) {
            return;
        }
        bytes = st.st_size;
        t = st.st_mtime;
    }
    // Whole KB, a remainder counting as one more: 1 to 1024 bytes are 1 KB.
    *size = FormatInt((bytes + 1023) / 1024) + " KB";
    // The file time as it is stored, not moved into the local zone: callers compare these
    // dates between machines, and a date that moved with TZ would differ for one file.
    std::tm tm{};
    if (::gmtime_r(&t, &tm) == nullptr) {
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min);
    *date = buf;
}

}  // namespace

int32_t CFormTable::WritePageInfoCsv(CItemList* pages, const char* path, int32_t withHeader) {
    if (path == nullptr || path[0] == '\0') {
        return -1;
    }
    std::string text;
    if (withHeader != 0) {
        text = std::string(kPageInfoHeader) + kEol;
    }
    if (pages != nullptr) {
        pages->Rewind();
        int32_t number = 0;
        while (pages->Next() == 0) {
            text += PageInfoCsvLine(*pages->ItemAs<PageRecord>(), ++number) + kEol;
        }
    }
    return ReplaceFileWhole(path, text) ? 0 : -1;
}

std::vector<std::string> CFormTable::SumCsvHeader() const {
    std::vector<std::string> titles{kSumColName, kSumColSize, kSumColDate, kSumColPages};
    for (const PaperForm& form : m_forms) {
        if (form.nSum > 0) {
            titles.emplace_back(form.name != nullptr ? form.name : "");
        }
    }
    titles.emplace_back(kSumColOther);
    return titles;
}

// The count cells of a row in the header's order: all pages, each form with nSum > 0, else.
std::vector<int32_t> CFormTable::SumCsvCounts(const std::vector<int32_t>& cells) const {
    const auto f = static_cast<size_t>(m_sumF);
    std::vector<int32_t> counts;
    if (cells.size() < f + 3) {
        return counts;
    }
    counts.push_back(cells[f + 2]);
    for (const PaperForm& form : m_forms) {
        if (form.nSum > 0 && form.ordinal >= 0 && form.ordinal < m_sumF) {
            counts.push_back(cells[static_cast<size_t>(form.ordinal)]);
        }
    }
    counts.push_back(cells[f]);
    return counts;
}

int32_t CFormTable::WriteSum(const char* path, int32_t withHeader) {
    if (path == nullptr || path[0] == '\0') {
        return WriteSumToConsole();
    }
    std::string text;
    if (withHeader != 0) {
        std::string header;
        for (const std::string& title : SumCsvHeader()) {
            if (!header.empty()) {
                header += ',';
            }
            header += CsvField(title);
        }
        text = header + kEol;
    }
    auto countFields = [](const std::vector<int32_t>& counts) {
        std::string fields;
        for (int32_t v : counts) {
            fields += ',';
            if (v > 0) {
                fields += FormatInt(v);
            }
        }
        return fields;
    };
    for (const SumRow& row : m_sumRows) {
        std::string size;
        std::string date;
        FileSizeAndDate(row, &size, &date);
        text += CsvQuoted(DisplayName(PathFileName(row.path))) + ',' + size + ',' + date;
        text += countFields(SumCsvCounts(row.cells)) + kEol;
    }
    text += CsvQuoted(kSumTotal) + ", , " + countFields(SumCsvCounts(m_sumTotals)) + kEol;
    return ReplaceFileWhole(path, text) ? 0 : -1;
}

int32_t CFormTable::WriteSumToConsole() {
    auto countFields = [](const std::vector<int32_t>& counts) {
        std::string text;
        for (int32_t v : counts) {
            text += (v > 0 ? FormatInt(v) : std::string(" ")) + ' ';
        }
        return text;
    };
    std::string out;
    for (const SumRow& row : m_sumRows) {
        std::string size;
        std::string date;
        FileSizeAndDate(row, &size, &date);
        out += date + ' ' + size + ' ' + countFields(SumCsvCounts(row.cells)) +
               DisplayName(PathFileName(row.path)) + '\n';
    }
    out += std::string("  ") + countFields(SumCsvCounts(m_sumTotals)) + kSumTotal + '\n';
    const bool ok = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    std::fflush(stdout);
    return ok ? 0 : -1;
}
