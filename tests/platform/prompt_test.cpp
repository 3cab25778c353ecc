/*
 * Checks the layer that shows message boxes: which answer the flags give by default and on
 * dismissal, how PromptShow hands a call to the installed IPrompt, and how text is made ready for
 * a box. The installed prompt is state the tests share, so a test that replaces it puts the
 * earlier one back before it ends. For text, PromptFormat fills names into a message first;
 * PromptBoxText then marks stray bytes and breaks lines as PromptFitText does.
 */
#include "platform/prompt.h"

#include <gtest/gtest.h>

#include "tests/support/prompt_recorder.h"

#include <string>
#include <vector>

namespace {

// The default bits pick a position, and the button set turns it into an answer: kPromptDefault2
// gives Cancel for OK/Cancel but No for Yes/No and Yes/No/Cancel. Without default bits the first
// button counts.
TEST(PromptDefaultAnswer, FollowsButtonsAndDefaultButton) {
    struct Case {
        unsigned flags;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {kPromptOk | kPromptIconStop, kAnswerOk, "OK only"},
        {kPromptOkCancel, kAnswerOk, "first button"},
        {kPromptOkCancel | kPromptDefault2, kAnswerCancel, "second button of OK/Cancel"},
        {kPromptYesNo | kPromptIconQuestion, kAnswerYes, "Yes first"},
        {kPromptYesNo | kPromptDefault2, kAnswerNo, "No as default"},
        {kPromptYesNoCancel | kPromptDefault2, kAnswerNo, "second of three"},
        {kPromptYesNoCancel | kPromptDefault3, kAnswerCancel, "third of three"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PromptDefaultAnswer(c.flags), c.expected);
    }
    // The values callers compare against are the Windows ones.
    EXPECT_EQ(kAnswerOk, 1);
    EXPECT_EQ(kAnswerCancel, 2);
    EXPECT_EQ(kAnswerYes, 6);
    EXPECT_EQ(kAnswerNo, 7);
}

// A box nobody answers (the session ends) must never come back as a yes: a question after a
// cancelled dialog would otherwise go ahead with whatever its default button does.
TEST(PromptUnattended, WritesToStandardErrorAndAnswersAsAClosedBox) {
    struct Case {
        unsigned flags;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {kPromptOk | kPromptIconStop, kAnswerOk, "OK alone"},
        {kPromptOkCancel, kAnswerCancel, "OK is the default, Cancel is the way out"},
        {kPromptYesNo | kPromptIconQuestion, kAnswerNo, "Yes is the default, but no answer is no"},
        {kPromptYesNo | kPromptDefault2, kAnswerNo, "No as default"},
        {kPromptYesNoCancel, kAnswerCancel, "three buttons: Cancel"},
        {kPromptYesNoCancel | kPromptDefault1 | kPromptIconExclamation, kAnswerCancel,
         "icon bits are no buttons"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PromptDismissedAnswer(c.flags), c.expected);
        // GoogleTest allows one stderr capture at a time, so this one must be collected before the
        // loop comes round again.
        testing::internal::CaptureStderr();
        const int answer = PromptUnattended().Show("\xE4\xBF\x9D\xE5\xAD\x98 /x/Folvio.ini", "", c.flags);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(err, "\xE4\xBF\x9D\xE5\xAD\x98 /x/Folvio.ini\n") << "the whole text, on a line";
    }
    testing::internal::CaptureStderr();
    PromptUnattended().Show("text", "Folvio", kPromptOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Folvio: text\n");
}

// The answer follows from the button set: Cancel if there is one, else No, else the lone OK.
// Default bits do not enter into it, as the two Yes/No rows show.
TEST(PromptDismissedAnswer, BackingOutNeverAgrees) {
    struct Case {
        unsigned flags;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {kPromptYesNo | kPromptIconQuestion, kAnswerNo, "Yes/No with Yes as default: No, not the default"},
        {kPromptYesNo | kPromptDefault2, kAnswerNo, "Yes/No with No as default"},
        {kPromptYesNoCancel, kAnswerCancel, "Cancel where the box has one"},
        {kPromptOkCancel, kAnswerCancel, "OK/Cancel"},
        {kPromptOk | kPromptIconStop, kAnswerOk, "a message has only OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PromptDismissedAnswer(c.flags), c.expected);
    }
}

TEST(PromptRecorder, RecordsAnswersAndRestores) {
    IPrompt* before = &PromptGet();
    {
        CScopedPromptRecorder rec;
        EXPECT_EQ(&PromptGet(), &rec);
        // One queued answer serves one call. The first PromptShow takes kAnswerNo although Yes is
        // the default; the second finds the queue empty and gets kAnswerYes.
        rec.QueueAnswer(kAnswerNo);
        EXPECT_EQ(PromptShow("\xE5\x89\x8A\xE9\x99\xA4?", "Folvio", kPromptYesNo | kPromptIconQuestion),
                  kAnswerNo);
        EXPECT_EQ(PromptShow("again", "", kPromptYesNo), kAnswerYes) << "empty queue: the default button";
        // ASSERT, not EXPECT: the lines below index Calls()[0], which must exist.
        ASSERT_EQ(rec.Calls().size(), 2u);
        EXPECT_EQ(rec.Calls()[0].text, "\xE5\x89\x8A\xE9\x99\xA4?");
        EXPECT_EQ(rec.Calls()[0].caption, "Folvio");
        EXPECT_EQ(rec.Calls()[0].flags, kPromptYesNo | kPromptIconQuestion);
        {
            // While inner lives it takes the calls, so rec still holds two afterwards. Recorders
            // must end in reverse order of their creation, which nested scopes ensure.
            CScopedPromptRecorder inner;
            PromptShow("inner", "", kPromptOk);
            EXPECT_EQ(inner.Calls().size(), 1u);
        }
        EXPECT_EQ(&PromptGet(), &rec) << "a nested recorder puts the outer one back";
        EXPECT_EQ(rec.Calls().size(), 2u);
    }
    EXPECT_EQ(&PromptGet(), before);
}

TEST(PromptDefault, AnswersTheDefaultButtonWithoutBlocking) {
    // Installing null leaves PromptShow with its fallback, which answers at once and writes to
    // stderr. The return value is the prompt that was in place, needed to restore it.
    IPrompt* old = PromptInstall(nullptr);
    testing::internal::CaptureStderr();
    const int answer = PromptShow("text", "caption", kPromptYesNo | kPromptDefault2);
    const std::string err = testing::internal::GetCapturedStderr();
    // Put back before the checks, so nothing after this point runs against the fallback.
    PromptInstall(old);
    EXPECT_EQ(answer, kAnswerNo);
    EXPECT_NE(err.find("text"), std::string::npos);
}

// Columns as a box shows them: one for ASCII and half-width katakana, two for the rest.
int Columns(const std::string& line) {
    int n = 0;
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        // The lead byte alone gives the length: 0x41 is one byte, 0xC3 two, 0xE8 three, 0xF0 four.
        // Continuation bytes are not checked, so the line must be valid UTF-8 and not cut inside a
        // character.
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // Only the first two bytes are compared: ｱ (EF BD B1) takes one column, 資 (E8 B3 87) two.
        // The ellipsis of a shortened path (E2 80 A6) also counts two.
        const bool halfKana =
            len == 3 && (line.compare(i, 2, "\xEF\xBD") == 0 || line.compare(i, 2, "\xEF\xBE") == 0);
        n += (len == 1 || halfKana) ? 1 : 2;
        i += len;
    }
    return n;
}

// Newlines separate lines here, they do not end them: "a\nb" gives two entries, "a\n" gives "a"
// and an empty one, and an empty text gives one empty entry.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (std::size_t nl; (nl = text.find('\n', pos)) != std::string::npos; pos = nl + 1)
        out.push_back(text.substr(pos, nl - pos));
    out.push_back(text.substr(pos));
    return out;
}

TEST(PromptFitText, LongLinesAreBrokenOrShortenedInTheMiddle) {
    const std::string seg = "/scans/" + std::string(33, 'd');  // 40 columns
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += seg;             // 4,000 columns
    const std::string kanji = "\xE8\xB3\x87\xE6\x96\x99";  // 資料: four columns
    std::string wide;
    for (int i = 0; i < 30; ++i) wide += kanji;  // 120 columns
    struct Case {
        std::string text;
        std::size_t lines;
        const char* why;
    };
    const Case cases[] = {
        {"/data/x は存在しません。", 1, "a short message stays as it is"},
        {"保存が失敗しました。\n/p/Folvio.ini: Permission denied", 2, "its lines stay as they are"},
        {seg + seg + seg, 2, "a path of 120 columns: two lines, broken after a '/'"},
        {wide, 2, "full-width characters count two columns"},
        {deep + " は存在しません。", 4, "a path of 4,000 columns: shortened in the middle to four lines"},
        {"保存が失敗しました。\n" + deep + ": Permission denied", 5, "the long line only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string fitted = PromptFitText(c.text);
        const std::vector<std::string> lines = LinesOf(fitted);
        EXPECT_LE(lines.size(), c.lines);
        for (const std::string& line : lines) EXPECT_LE(Columns(line), kPromptLineColumns) << line;
        std::string joined;
        for (const std::string& line : lines) joined += line;
        // Text up to this width must come through whole, with breaks added only; wider text may
        // lose its middle. Columns counts a newline as one column too, so a message of several
        // lines measures a little wider than it shows.
        if (Columns(c.text) <= kPromptLineColumns * kPromptPiecesPerLine) {
            std::string plain = c.text;
            // LinesOf has already dropped the newlines from joined, both the message's own and
            // those put in, so the original must lose its own before the two can match.
            std::erase(plain, '\n');
            EXPECT_EQ(joined, plain) << "broken only: nothing left out";
        }
    }
    std::string shortened = PromptFitText(deep + " は存在しません。");
    // A break may fall inside the stretches looked for below, so all newlines go first.
    std::erase(shortened, '\n');
    EXPECT_TRUE(shortened.starts_with("/scans/ddd")) << "the path's beginning stays";
    EXPECT_TRUE(shortened.ends_with("d は存在しません。")) << "and its end, with the message";
    EXPECT_NE(shortened.find("\xE2\x80\xA6"), std::string::npos) << "joined by an ellipsis";
    EXPECT_EQ(PromptFitText(""), "");
}

// A name that is not UTF-8 (a Shift-JIS name from a Windows archive) goes into a message as the
// lists show it; before, the whole message was taken for Shift-JIS and its Japanese garbled.
TEST(PromptFormat, NamesShowAsTheListsShowThemAndTheMessageStaysWhole) {
    const std::string sjisName = "/scans/\x95\x5C.tif";  // 表.tif in Shift-JIS: its second byte is '\\'
    struct Case {
        const char* format;
        std::vector<std::string> values;
        std::string expected;
        const char* why;
    };
    // Values fill the %s marks from left to right in one pass. With {"%s", "x"} the text put in
    // for the only mark is not scanned again, so "x" goes unused. A Shift-JIS value is decoded by
    // itself, which keeps it from affecting the UTF-8 around it.
    const std::vector<Case> cases = {
        {"%s をコピーできませんでした。\n%s",
         {sjisName, "No such file or directory"},
         "/scans/表.tif をコピーできませんでした。\nNo such file or directory",
         "a paste failure"},
        {"切り取った %s の元の場所には別のファイルがあるため、%s として戻しました。",
         {sjisName, "/scans/\x95\x5C (2).tif"},
         "切り取った /scans/表.tif の元の場所には別のファイルがあるため、/scans/表 (2).tif "
         "として戻しました。",
         "a return note names two files"},
        {"%s を読み込めません。\n%s",
         {"/data/資料", "Permission denied"},
         "/data/資料 を読み込めません。\nPermission denied",
         "a UTF-8 name stays as it is"},
        {"%s は共有違反です。",
         {"/x/\xFF.tif"},
         "/x/\xEF\xBF\xBD.tif は共有違反です。",
         "a byte of no encoding is marked, never an empty text"},
        {"%s %s", {"only one"}, "only one %s", "a missing value leaves its %s"},
        {"ほか %s 件", {"%s", "x"}, "ほか %s 件", "a value that holds %s is not filled again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string text;
        // Each count of values needs its own braced list; a case with none or with three would
        // leave text empty.
        if (c.values.size() == 1) text = PromptFormat(c.format, {c.values[0]});
        if (c.values.size() == 2) text = PromptFormat(c.format, {c.values[0], c.values[1]});
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(PromptBoxText(text), PromptFitText(text)) << "the box marks nothing in it";
    }
}

// A name that slipped into a message raw costs the box that name's bytes, never the rest.
TEST(PromptBoxText, AStrayByteIsMarkedAloneAndTheJapaneseStays) {
    // Once a raw name is inside a message, 0x95 0x5C is no longer decoded as 表, as PromptFormat
    // does. 0x95 starts no UTF-8 character and becomes U+FFFD, while 0x5C is a plain backslash and
    // stays.
    EXPECT_EQ(PromptBoxText("/scans/\x95\x5C.tif をコピーできませんでした。"),
              "/scans/\xEF\xBF\xBD\\.tif をコピーできませんでした。");
    EXPECT_EQ(PromptBoxText("保存が失敗しました。"), "保存が失敗しました。");
}

}  // namespace
