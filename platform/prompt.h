// One interface for every message box. Core defaults to standard error; the program
// installs its wx prompt; tests install a recorder (tests/support/prompt_recorder.h).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Flags keep the Windows message-box values: buttons | icon | default button.
enum : unsigned {
    kPromptOk = 0x0,
    kPromptOkCancel = 0x1,
    kPromptYesNoCancel = 0x3,
    kPromptYesNo = 0x4,
    kPromptButtonMask = 0xF,
    kPromptIconStop = 0x10,
    kPromptIconQuestion = 0x20,
    kPromptIconExclamation = 0x30,
    kPromptIconInformation = 0x40,
    kPromptIconMask = 0xF0,
    kPromptDefault1 = 0x000,
    kPromptDefault2 = 0x100,
    kPromptDefault3 = 0x200,
    kPromptDefaultMask = 0xF00,
};

// Answers keep the Windows values.
enum : int {
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

class IPrompt {
public:
    virtual ~IPrompt() = default;
    // Shows text with caption (empty: the program's name) and returns the answer.
    virtual int Show(const std::string& text, const std::string& caption, unsigned flags) = 0;
};

// The answer of the default button of flags (Ok, Yes, No, Cancel as the buttons and the
// default-button bits say).
int PromptDefaultAnswer(unsigned flags);
// The answer of a box closed without an answer (Escape, the close button of its window, or
// nobody there to answer): Cancel where it has one, No for Yes/No (backing out of a question
// never agrees to it), OK for OK alone. Never a yes, whatever the default button.
int PromptDismissedAnswer(unsigned flags);

// For a program that ends with nobody to answer (the session is going away): the text goes
// to standard error and the answer is PromptDismissedAnswer. Lives as long as the process.
IPrompt& PromptUnattended();

// Installs a prompt for the whole process (nullptr: back to standard error); returns
// the one installed before. The caller keeps the object alive while installed.
IPrompt* PromptInstall(IPrompt* prompt);
IPrompt& PromptGet();
// PromptGet().Show(...)
int PromptShow(const std::string& text, const std::string& caption, unsigned flags);

// A message with its "%s" filled in order, each value (a path, a file name, a reason) as the
// lists show it (DisplayName): a Shift-JIS name is decoded here, alone, so the message's own
// Japanese stays whole. Every message that names a file or folder is made with it.
std::string PromptFormat(std::string_view format, std::initializer_list<std::string_view> values);

// A message box may be no wider than this many columns (a full-width character takes two),
// and one line of the text takes about kPromptPiecesPerLine lines at most: 80 columns fit any
// screen in the system font, and four lines show a long path whole more often than not.
inline constexpr int kPromptLineColumns = 80;
inline constexpr int kPromptPiecesPerLine = 4;
// The text as a box shows it: each line that is wider than kPromptLineColumns is broken into
// pieces of at most that width (after a '/' or a blank where one is near the end of a piece);
// one that would need more than kPromptPiecesPerLine pieces keeps its beginning and its end,
// joined by "…", before it is broken. A path of thousands of characters would otherwise make
// a box far wider than the screen, its buttons out of reach.
std::string PromptFitText(std::string_view text);
// The text a box shows: PromptFitText of the text, with a byte that is no UTF-8 (a name put in
// raw) marked by U+FFFD on its own, never taking the rest of the text with it.
std::string PromptBoxText(std::string_view text);
