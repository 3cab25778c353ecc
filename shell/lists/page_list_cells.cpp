// The texts of the page list's cells, produced on every request from the rows' records, and
// the list as a CSV file.
#include "core/forms/paper_form.h"
#include "core/imaging/dib.h"
#include "platform/text.h"
#include "shell/lists/list_order.h"
#include "shell/lists/list_text.h"
#include "shell/lists/page_list_model.h"

namespace {

// File kinds a page record can carry besides a TIFF page.
constexpr int kKindUnread = -1;
constexpr int kKindUnsupported = 0;
constexpr int kKindGif = 4;
constexpr int kKindJpeg = 11;
constexpr int kKindTiff = 12;

struct CompressionName {
    int code;
    const char* name;
};

// TIFF Compression values; 32661 is JBIG as the page records carry it.
constexpr CompressionName kCompressionNames[] = {
    {1, "圧縮なし"},     {2, "CCITT RLE"},   {3, "CCITT G3"},    {4, "CCITT G4"}, {5, "LZW"},
    {6, "JPEG-6"},       {7, "JPEG-7"},      {32661, "JBIG"},    {32766, "NEXT"}, {32771, "RLEW"},
    {32773, "PackBits"}, {32809, "Thunder"}, {32946, "Deflate"},
};

constexpr const char* kNoCompressionName = "N/A";

// Resolution units and the format behind the number (the blanks belong to the texts).
const char* ResolutionSuffix(int unit) {
    switch (unit) {
        case 2:
            return " dpi";
        case 3:
            return " cm ";
        case 4:
            return " mm ";
        case 5:
            return " M  ";
        default:
            return nullptr;
    }
}

const char* LongerText(int nLonger) {
    switch (nLonger) {
        case 0:
            return "";
        case 1:
            return "横長";
        case 2:
            return "縦長";
        default:
            return "???";
    }
}

// The part of a kind's cell that is the same for every size column: "-" for a record that
// was not read, "未対応" for a kind the program does not read. Null for every other kind.
const char* KindMark(const PageRecord& page) {
    if (page.fileType == kKindUnread) {
        return "-";
    }
    return page.fileType == kKindUnsupported ? "未対応" : nullptr;
}

// Bytes as the list shows them: whole KB, plus one from 1024 bytes on.
void AppendPageKb(std::string& out, uint32_t bytes) {
    AppendInt(out, bytes / 1024 + (bytes >= 1024 ? 1 : 0));
    out += " KB";
}

}  // namespace

// The compression text a page is shown (and, without the GIF name, sorted) by.
std::string PageCompressionText(const PageRecord& page, bool gifName) {
    if (page.fileType == kKindGif && gifName) {
        return "Gif";
    }
    if (page.fileType == kKindJpeg) {
        return "Jpeg";
    }
    if (page.fileType != kKindTiff) {
        return kNoCompressionName;
    }
    for (const CompressionName& c : kCompressionNames) {
        if (c.code == page.compression) {
            return c.name;
        }
    }
    return FormatInt(page.compression);
}

void CPageListModel::CellText(int row, int column, std::string& out) const {
    out.clear();
    const PageRecord* page = PageSetAt(m_shownSet, row);
    const int item = ItemOfColumn(column);
    if (page == nullptr || item < 0) {
        return;
    }
    ItemText(*page, item, out);
}

void CPageListModel::ItemText(const PageRecord& page, int item, std::string& out) const {
    const std::string_view path = page.path != nullptr ? page.path : "";
    const char* mark = KindMark(page);
    switch (item) {
        case kPageItemFolder: {
            std::string_view folder = FolderPartOf(path);
            if (!folder.empty()) {
                folder.remove_suffix(1);
            }
            out = FolderBelowRoot(folder, m_rootFolder);
            break;
        }
        case kPageItemName:
            out = DisplayName(path.substr(FolderPartOf(path).size()));
            break;
        case kPageItemNo:
            AppendInt(out, int64_t{page.pageNumber} + 1);
            break;
        case kPageItemComp:
            out = PageCompressionText(page, true);
            break;
        case kPageItemColors:
            if (mark != nullptr) {
                out = mark;
            } else if (page.bitsPerPixel == 24) {
                out = "1677M";
            } else {
                AppendInt(out, DibColorCount(page.bitsPerPixel));
            }
            break;
        case kPageItemSize:
            if (mark != nullptr) {
                out = mark;
            } else if (page.dataBytes != 0) {
                AppendPageKb(out, page.dataBytes);
            }
            break;
        case kPageItemDotX:
        case kPageItemDotY:
            if (mark != nullptr) {
                out = mark;
            } else {
                AppendInt(out, item == kPageItemDotX ? page.width : page.height);
            }
            break;
        case kPageItemResX:
        case kPageItemResY:
            if (const char* suffix = ResolutionSuffix(page.resUnit)) {
                out = FormatFixed(item == kPageItemResX ? page.xRes : page.yRes, 1) + suffix;
            }
            break;
        case kPageItemWidth:
        case kPageItemHeight: {
            double mm = 0.0;
            if (CFormTable::PageSizeMm(page, &mm, item == kPageItemWidth ? 0 : 1) == 0) {
                out = FormatFixed(mm, 1);
            }
            break;
        }
        case kPageItemForm:
            if (page.paperForm != nullptr && page.paperForm->name != nullptr) {
                out = page.paperForm->name;
            }
            break;
        case kPageItemLonger:
            if (page.paperForm != nullptr) {
                out = LongerText(page.paperForm->nLonger);
            }
            break;
        case kPageItemOrient:
            if (page.landscape != 0) {
                out = "横";
            }
            break;
        default:
            break;
    }
}

std::vector<std::string> CPageListModel::CsvLines() const {
    const int columns = static_cast<int>(m_columns.size());
    return CsvListLines(
        m_columns, GetRowCount(),
        [this](int row, int column, std::string& out) { CellText(row, column, out); }, columns, columns,
        nullptr);
}

int CPageListModel::SaveCsv(const char* path) const {
    const std::vector<std::string> lines = CsvLines();
    return lines.empty() ? -2 : WriteCsvLines(lines, path);
}
