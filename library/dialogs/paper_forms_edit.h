// The paper-size dialogs' decisions without windows: the working copy of the forms that
// the dialogs edit, cell texts, the rules for a new form's name and a form's printer,
// deleting a form, "changed", and saving the working copy to a forms file.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/paper_form.h"

class CFormTable;

// What the list dialog edits, owned by vTif10DlgForm for one run. Forms point at texts
// held by `table` (loaded forms), `newNames` (forms created in the dialog) or `printers`.
struct PaperFormsSession {
    CFormTable* table = nullptr;       // the forms as loaded: the reference for "changed"
    std::vector<PaperForm> work;       // the working copy, saved only by OK
    std::deque<std::string> newNames;  // names of forms created in the dialog
    std::deque<std::string> printers;  // installed printers
    int mode = 0;                      // odd: printer column and row; > 0: "集計設定"
    std::string formsPath;             // the caller's forms file
    // formsPath is a file the caller named, not the program's own "velForm.ini": OK writes it
    // only when it is missing, empty or holds sections (SavePaperForms).
    bool callersFile = false;
    int loaded = 0;  // 1 after "外部から読込み"
};

inline constexpr const char* kDefaultPrinterText = "(通常使うプリンタ)";

// One column of the form list.
struct PaperColumn {
    const char* title;
    int width;
    bool right;  // right-aligned
};
// The list's columns for a mode: with the printer column when the mode is odd.
std::vector<PaperColumn> PaperListColumns(int mode);
// Text of a cell: name, width, height, "-fx1", "+fx2", "-fy1", "+fy2" (one decimal), printer.
// A tolerance that shows as zero shows "0.0": a zero lies on neither side of the size.
std::string PaperCellText(const PaperForm& form, int column);

// Sets up a session over `table`: the forms of formsPath (null: the default forms file),
// whether that is a caller's file (any file but the default one, however spelled), the
// installed printers (none when the spooler cannot be asked), the mode, the working copy. 0.
int PaperSessionOpen(PaperFormsSession& session, CFormTable& table, const char* formsPath, int mode);
// Fills the session's working copy from its table. 0.
int PaperSessionCopyForms(PaperFormsSession& session);
// True when the working copy differs from the table's forms: another count, or any field
// of any form (text pointers compared as pointers).
bool PaperFormsModified(const PaperFormsSession& session);

// Why a typed name cannot become a new form; kNameOk when it can.
enum class NewNameVerdict { kNameOk, kEmpty, kTaken, kBadCharacter };
// A new form's name: not empty; not equal, even but for ASCII case, to the name of a form
// that has a row (forms deleted in this dialog have none); nothing that would break the
// forms file or a CSV line: no ',' '"' '[' ']' '=' or line break, no blank at either end,
// no ';' in front.
NewNameVerdict CheckNewFormName(std::string_view name, const std::vector<PaperForm>& forms);
// The message for a refused name (caption "新規"); empty for kNameOk.
std::string NewNameMessage(NewNameVerdict verdict, std::string_view name);

// Why a measure typed into the detail dialog cannot be taken; kMeasureOk when it can.
enum class MeasureVerdict { kMeasureOk, kEmpty, kZero };
// A measure's text as its box holds it (a number in mm, read as the box reads it): nothing
// but blanks is kEmpty; a size (width or height) that reads as 0, as text without a number
// does, is kZero: such a form would take no page. A tolerance may be 0.
MeasureVerdict CheckFormMeasure(std::string_view text, bool isSize);
// The message for a refused measure (caption "新規"), naming its box by `label` ("X(mm)");
// empty for kMeasureOk.
std::string MeasureMessage(MeasureVerdict verdict, std::string_view label);

// The printer a form gets from the detail dialog's combo: `choice` 0 is the default
// printer (no printer of its own); otherwise `text` must be an installed printer or the
// form's stored printer (kept when it is not installed now). 0 with printer and noPrinter
// set on form; -1 when the text is neither.
int ApplyPrinterChoice(PaperFormsSession& session, PaperForm& form, int choice, std::string_view text);
// The combo's entries for a form: the default-printer text, the installed printers, and the
// form's stored printer when it is not installed; with the index to select.
std::vector<std::string> PrinterChoices(const PaperFormsSession& session, const PaperForm& form, int* select);

// Deletes working form `index`: a user form is marked deleted (userForm -1, it stays in the
// working copy so that saving drops it from [USERFORM]); a built-in form is only unchecked.
// 1 for a built-in form, 0 for a user form, -1 for a bad index.
int DeletePaperForm(PaperFormsSession& session, size_t index);

// Takes a new form created in the detail dialog: its name is kept in newNames, the form
// points at it and is a user form, appended unchecked. The new form's index.
size_t AddNewPaperForm(PaperFormsSession& session, PaperForm form, const std::string& name);

// Writes the working copy to path through a fresh form table. A caller's file (callersFile)
// is written only when it is missing, holds nothing but blanks and line ends, or holds
// sections: a caller may name any file, and a picture or a text of its own there is not ours
// to replace. 0, or the table's error (the file is then left as it was).
int32_t SavePaperForms(const std::vector<PaperForm>& forms, const std::string& path,
                       bool callersFile = false);
// Loads path into the session's table and makes the working copy a copy of it. 0.
int32_t LoadPaperForms(PaperFormsSession& session, const std::string& path);

// path with ".ini" added when its file name has no extension.
std::string WithIniExtension(const std::string& path);
