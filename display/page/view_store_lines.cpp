// The two line formats of the view-state store.
#include <cmath>

#include "core/forms/form_table.h"
#include "display/page/view_store.h"
#include "display/page/zoom_math.h"
#include "platform/text.h"

namespace {

constexpr size_t kIndexFields = 5;
constexpr size_t kPageFields = 10;

// Takes codes 0 to 5 and fixed ones such as 1125. The step codes -1 and -2 are commands, not a
// state to restore, and fail here.
bool KnownZoomCode(int code) {
    return (code >= kZoomFitHeight && code <= kZoomFactor) || FixedZoomFactor(code) > 0.0f;
}

bool KnownAlign(int mode) {
    return mode >= kAlignStart && mode <= kAlignRatio;
}

bool KnownRotation(int angle) {
    return angle == 0 || angle == 90 || angle == 180 || angle == 270;
}

}  // namespace

// Gives at least one field, even for an empty line. For example "a,""b""",7 splits into a,"b" and
// 7. A quote left open swallows the commas after it, so the field count comes out short and the
// parsers refuse the line.
std::vector<std::string> SplitViewCsvLine(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string ViewIndexLine(const ViewIndexEntry& e) {
    // The key goes in without quotes: NewKey builds it from digits, '_' and '-', so it holds no
    // comma.
    return CsvQuoted(e.file) + ',' + CsvQuoted(e.pageName) + ',' + FormatInt(e.pageNumber) + ',' +
           FormatInt(e.byName) + ',' + e.key;
}

bool ParseViewIndexLine(const std::string& line, ViewIndexEntry* e) {
    const std::vector<std::string> f = SplitViewCsvLine(line);
    // An entry without a file could not be looked up and one without a key names no page file. The
    // caller's entry is untouched on refusal.
    if (f.size() != kIndexFields || f[0].empty() || f[4].empty()) return false;
    e->file = f[0];
    e->pageName = f[1];
    e->pageNumber = ParseIntPrefix(f[2]);
    e->byName = ParseIntPrefix(f[3]) != 0 ? 1 : 0;
    e->key = f[4];
    return true;
}

std::string ViewPageLine(const PageViewRecord& r) {
    // The field order must match ParseViewPageLine. Six decimals are enough for the least factor,
    // 0.0001, while a third comes back as 0.333333. updateCount is not stored.
    std::string line = FormatInt(r.valid) + ',' + CsvQuoted(r.name) + ',' + FormatInt(r.pageNumber) + ',';
    line +=
        FormatInt(r.rotation) + ',' + FormatInt(r.zoom.zoomCode) + ',' + FormatFixed(r.zoom.zoomFactor, 6);
    line += ',' + FormatInt(r.scroll.hMode) + ',' + FormatFixed(r.scroll.hRatio, 6);
    line += ',' + FormatInt(r.scroll.vMode) + ',' + FormatFixed(r.scroll.vRatio, 6);
    return line;
}

int ParseViewPageLine(const std::string& line, PageViewRecord* r) {
    const std::vector<std::string> f = SplitViewCsvLine(line);
    if (f.size() != kPageFields) return -1;
    // Filled apart from the caller's record, which changes only when the whole line is accepted.
    PageViewRecord rec;
    rec.valid = ParseIntPrefix(f[0]);
    rec.name = f[1];
    rec.pageNumber = ParseIntPrefix(f[2]);
    rec.rotation = ParseIntPrefix(f[3]);
    rec.zoom.zoomCode = ParseIntPrefix(f[4]);
    rec.zoom.zoomFactor = float(ParseDoublePrefix(f[5]));
    rec.scroll.hMode = ParseIntPrefix(f[6]);
    rec.scroll.hRatio = float(ParseDoublePrefix(f[7]));
    rec.scroll.vMode = ParseIntPrefix(f[8]);
    rec.scroll.vRatio = float(ParseDoublePrefix(f[9]));
    // A damaged line must not leave a page unshowable: values no window could have written
    // are not taken.
    if (rec.pageNumber < 0 || !KnownRotation(rec.rotation) || !KnownZoomCode(rec.zoom.zoomCode) ||
        !KnownAlign(rec.scroll.hMode) || !KnownAlign(rec.scroll.vMode) || !std::isfinite(rec.scroll.hRatio) ||
        !std::isfinite(rec.scroll.vRatio))
        return 1;
    // A zoom factor out of range is corrected rather than refused: 0 becomes 0.0001 and a value
    // that is not a number becomes 1.
    rec.zoom.zoomFactor = BoundZoomFactor(rec.zoom.zoomFactor);
    *r = rec;
    return 0;
}
