#include "platform/prompt.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/text.h"

namespace {

// A prompt with nobody to answer: the text goes to standard error and answer(flags) is taken.
class CStderrPrompt : public IPrompt {
public:
    explicit CStderrPrompt(int (*answer)(unsigned)) : m_answer(answer) {}
    int Show(const std::string& text, const std::string& caption, unsigned flags) override {
        if (caption.empty())
            std::fprintf(stderr, "%s\n", text.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return m_answer(flags);
    }

private:
    int (*m_answer)(unsigned);
};

// Without a display the default button is taken, as a batch run would want.
CStderrPrompt g_stderrPrompt(&PromptDefaultAnswer);
// While the program ends for the session the box counts as closed unanswered, so no
// question is taken as a yes.
CStderrPrompt g_unattendedPrompt(&PromptDismissedAnswer);

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // "…"

// The code point of the well-formed UTF-8 character of len bytes at s[i]; a stray byte
// stands for itself.
char32_t CodePointAt(std::string_view s, std::size_t i, std::size_t len) {
    const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (len) {
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        case 4:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
        default:
            return b(0);
    }
}

// Columns of one character: two for the wide scripts (kana, kanji, full-width forms), one
// for the rest, half-width katakana included.
int Columns(char32_t c) {
    const bool halfWidthKana = c >= 0xFF61 && c <= 0xFF9F;
    return (c >= 0x1100 && !halfWidthKana) ? 2 : 1;
}

struct Char {
    std::size_t at;
    std::size_t len;
    int columns;
};

std::vector<Char> CharsOf(std::string_view line) {
    std::vector<Char> chars;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t len = Utf8CharLen(line, i);
        chars.push_back({i, len, Columns(CodePointAt(line, i, len))});
        i += len;
    }
    return chars;
}

int ColumnsOf(const std::vector<Char>& chars) {
    int total = 0;
    for (const Char& c : chars) total += c.columns;
    return total;
}

// The line's first and last characters with "…" between, at most `columns` wide in all.
std::string ElideMiddle(std::string_view line, const std::vector<Char>& chars, int columns) {
    const int room = columns - 1;
    const int headRoom = room / 2;
    std::size_t head = 0;
    int used = 0;
    while (head < chars.size() && used + chars[head].columns <= headRoom) used += chars[head++].columns;
    std::size_t tail = chars.size();
    while (tail > head && used + chars[tail - 1].columns <= room) used += chars[--tail].columns;
    std::string out(line.substr(0, head < chars.size() ? chars[head].at : line.size()));
    out.append(kEllipsis);
    if (tail < chars.size()) out.append(line.substr(chars[tail].at));
    return out;
}

// Breaks one line into pieces of at most kPromptLineColumns columns; with atSeparators, after
// a '/' or a blank in a piece's last quarter where there is one.
void AppendBroken(std::string_view line, std::string& out, bool atSeparators) {
    const std::vector<Char> chars = CharsOf(line);
    std::size_t start = 0;
    while (start < chars.size()) {
        std::size_t end = start;
        int used = 0;
        while (end < chars.size() && used + chars[end].columns <= kPromptLineColumns)
            used += chars[end++].columns;
        if (atSeparators && end < chars.size()) {
            // A break after a '/' or a blank in the last quarter reads better than one in a name.
            for (std::size_t k = end; k > start + (end - start) * 3 / 4; --k) {
                const char c = line[chars[k - 1].at];
                if (c == '/' || c == ' ') {
                    end = k;
                    break;
                }
            }
        }
        const std::size_t from = chars[start].at;
        const std::size_t to = end < chars.size() ? chars[end].at : line.size();
        if (start > 0) out.push_back('\n');
        out.append(line.substr(from, to - from));
        start = end;
    }
}
std::atomic<IPrompt*> g_prompt{nullptr};

}  // namespace

int PromptDefaultAnswer(unsigned flags) {
    const unsigned which = (flags & kPromptDefaultMask) >> 8;  // 0 first, 1 second, 2 third
    switch (flags & kPromptButtonMask) {
        case kPromptOkCancel:
            return which == 0 ? kAnswerOk : kAnswerCancel;
        case kPromptYesNo:
            return which == 0 ? kAnswerYes : kAnswerNo;
        case kPromptYesNoCancel:
            return which == 0 ? kAnswerYes : which == 1 ? kAnswerNo : kAnswerCancel;
        default:
            return kAnswerOk;
    }
}

int PromptDismissedAnswer(unsigned flags) {
    switch (flags & kPromptButtonMask) {
        case kPromptOkCancel:
        case kPromptYesNoCancel:
            return kAnswerCancel;
        case kPromptYesNo:
            return kAnswerNo;
        default:
            return kAnswerOk;
    }
}

IPrompt& PromptUnattended() {
    return g_unattendedPrompt;
}

IPrompt* PromptInstall(IPrompt* prompt) {
    return g_prompt.exchange(prompt);
}

IPrompt& PromptGet() {
    IPrompt* p = g_prompt.load();
    return p != nullptr ? *p : g_stderrPrompt;
}

int PromptShow(const std::string& text, const std::string& caption, unsigned flags) {
    return PromptGet().Show(text, caption, flags);
}

std::string PromptFitText(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = text.find('\n', pos);
        const std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        const std::vector<Char> chars = CharsOf(line);
        constexpr int kMost = kPromptLineColumns * kPromptPiecesPerLine;
        if (ColumnsOf(chars) <= kPromptLineColumns) {
            out.append(line);
        } else if (ColumnsOf(chars) <= kMost) {
            AppendBroken(line, out, true);
        } else {
            // Cut to the pieces allowed, breaking nowhere but at their ends: a piece may still
            // end a column early where a full-width character does not fit.
            AppendBroken(ElideMiddle(line, chars, kMost - kPromptPiecesPerLine), out, false);
        }
        if (end == std::string_view::npos) break;
        out.push_back('\n');
        pos = end + 1;
    }
    return out;
}

std::string PromptFormat(std::string_view format, std::initializer_list<std::string_view> values) {
    std::string out(format);
    std::size_t at = 0;
    for (const std::string_view value : values) {
        at = out.find("%s", at);
        if (at == std::string::npos) break;
        const std::string shown = DisplayName(value);
        out.replace(at, 2, shown);
        at += shown.size();
    }
    return out;
}

std::string PromptBoxText(std::string_view text) {
    return PromptFitText(Utf8WithStrayBytesMarked(text));
}
