#include "display/print/header_footer.h"

#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr const char* kSamplePath = "/ﾃﾞｨﾚｸﾄﾘ名/ﾌｧｲﾙ名";
constexpr const char* kSamplePage = "ﾍﾟｰｼﾞ番号";

// The eras of the Japanese calendar, newest first, from their first day.
struct Era {
    int year;
    int month;
    int day;
    const char* name;
};
constexpr Era kEras[] = {
    {2019, 5, 1, "令和"},  {1989, 1, 8, "平成"},  {1926, 12, 25, "昭和"},
    {1912, 7, 30, "大正"}, {1868, 1, 25, "明治"},
};

// A local date and time; valid false when it is not known.
struct When {
    bool valid = false;
    std::tm tm{};
};

When LocalTime(std::time_t t) {
    When w;
    w.valid = localtime_r(&t, &w.tm) != nullptr;
    return w;
}

// The file time in local time; not known before 1900 (a zero file time too).
When FileLocalTime(FileTime ft) {
    constexpr int64_t kSecondsFrom1601To1900 = 9435484800LL;
    const int64_t seconds = static_cast<int64_t>(ft / 10'000'000u);
    if (seconds < kSecondsFrom1601To1900) return {};
    When w = LocalTime(static_cast<std::time_t>(FileTimeToUnixSeconds(ft)));
    if (w.valid && w.tm.tm_year < 0) w.valid = false;
    return w;
}

std::string TwoDigits(int v) {
    std::string s = FormatInt(v);
    return s.size() < 2 ? "0" + s : s;
}

// The text of a time code (Y y g m D h t s); empty for another code or an unknown time.
std::string TimeCode(char code, const When& w) {
    if (!w.valid) return {};
    const std::tm& t = w.tm;
    switch (code) {
        case 'Y':
            return FormatInt(t.tm_year + 1900);
        case 'y':
            return TwoDigits((t.tm_year + 1900) % 100);
        case 'g':
            return PrnEraYear(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        case 'm':
            return TwoDigits(t.tm_mon + 1);
        case 'D':
            return TwoDigits(t.tm_mday);
        case 'h':
            return TwoDigits(t.tm_hour);
        case 't':
            return TwoDigits(t.tm_min);
        case 's':
            return TwoDigits(t.tm_sec);
        default:
            return {};
    }
}

// What the & codes read.
struct FileFacts {
    std::string folder;
    std::string name;
    std::string page;
    When time;
};

FileFacts FactsOf(const PrintLayout& layout, bool sample, std::time_t now) {
    FileFacts f;
    const std::string_view path = sample ? std::string_view(kSamplePath) : std::string_view(layout.filePath);
    if (!path.empty()) {
        std::string name, ext;
        PathSplit(path, f.folder, name, ext);
        // Printed as the window shows them: a Shift-JIS folder or name decoded, since the
        // sheet's text takes UTF-8 alone and would drop the whole header for one such byte.
        f.folder = DisplayName(f.folder);
        f.name = DisplayName(name + ext);
    }
    if (sample) {
        f.page = kSamplePage;
    } else if (layout.pageNumberKnown != 0) {
        f.page = FormatInt(layout.pageNumber);
    }
    f.time = FileLocalTime(layout.fileTime);
    // A preview shows what a date looks like even without a file; a sheet without a file
    // time (a folder's thumbnails) gives the zero time, 1970-01-01 00:00 UTC in local time.
    if (!f.time.valid) f.time = LocalTime(sample ? now : 0);
    return f;
}

std::string AmpersandCode(char code, const FileFacts& f) {
    switch (code) {
        case '&':
            return "&";
        case 'd':
            return f.folder;
        case 'f':
            return f.name;
        case 'p':
            return f.page;
        default:
            return TimeCode(code, f.time);
    }
}

}  // namespace

std::string PrnEraYear(int year, int month, int day) {
    for (const Era& e : kEras) {
        const bool after = year != e.year ? year > e.year : month != e.month ? month > e.month : day >= e.day;
        if (after) return std::string(e.name) + FormatInt(year - e.year + 1);
    }
    return FormatInt(year);
}

std::string PrnExpandMacrosAt(const PrintLayout& layout, std::string_view text, bool sample,
                              std::time_t now) {
    const FileFacts facts = FactsOf(layout, sample, now);
    const When printed = LocalTime(now);
    enum class State { kNormal, kAmpersand, kPercent } state = State::kNormal;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = Utf8CharLen(text, i);
        const char c = text[i];
        if (len > 1) {
            out.append(text.substr(i, len));
            state = State::kNormal;
        } else if (state == State::kAmpersand) {
            out += AmpersandCode(c, facts);
            state = State::kNormal;
        } else if (state == State::kPercent) {
            out += c == '%' ? std::string("%") : TimeCode(c, printed);
            state = State::kNormal;
        } else if (c == '&') {
            state = State::kAmpersand;
        } else if (c == '%') {
            state = State::kPercent;
        } else {
            out += c;
        }
        i += len;
    }
    return out;
}

std::string PrnExpandMacros(const PrintLayout& layout, std::string_view text, bool sample) {
    return PrnExpandMacrosAt(layout, text, sample, std::time(nullptr));
}

const char* PrnHeaderFooterText(const PrintLayout& layout, int header, int part) {
    const char* const headers[] = {layout.szMetaH_L, layout.szMetaH_M, layout.szMetaH_R};
    const char* const footers[] = {layout.szMetaF_L, layout.szMetaF_M, layout.szMetaF_R};
    if (part < 0 || part > 2) return nullptr;
    return header != 0 ? headers[part] : footers[part];
}

int32_t PrnHeaderFooterX(const PrintLayout& layout, int part, int32_t textWidthPx) {
    switch (part) {
        case 0:
            return layout.originXPx;
        case 1:
            return layout.originXPx + (layout.printableWidthPx - textWidthPx) / 2;
        case 2:
            return layout.originXPx + layout.printableWidthPx - textWidthPx;
        default:
            return -1;
    }
}

int32_t PrnHeaderFooterY(const PrintLayout& layout, int header) {
    if (header != 0) return layout.headerBandPx;
    return layout.deviceCaps[kCapVertRes] - layout.lineHeightPx - layout.footerBandPx;
}

int32_t PrnHeaderRuleY(const PrintLayout& layout) {
    return layout.lineHeightPx + layout.headerBandPx + 1;
}

int32_t PrnFooterRuleY(const PrintLayout& layout) {
    return layout.deviceCaps[kCapVertRes] - layout.lineHeightPx - layout.footerBandPx - 1;
}
