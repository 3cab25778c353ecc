#include "library/dialogs/paper_forms_edit.h"

#include <sys/stat.h>

#include <cstring>

#include "core/forms/form_table.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/printers.h"
#include "platform/text.h"

std::vector<PaperColumn> PaperListColumns(int mode) {
    const bool printer = (mode % 2) != 0;
    const int nameWidth = printer ? 96 : 148;
    const int sizeWidth = printer ? 48 : 64;
    std::vector<PaperColumn> columns = {{"用紙サイズ名", nameWidth, false}};
    for (const char* title : {"X(mm)", "Y(mm)", "-X", "+X", "-Y", "+Y"}) {
        columns.push_back({title, sizeWidth, true});
    }
    if (printer) {
        columns.push_back({"プリンタ名", 256, false});
    }
    return columns;
}

namespace {

// A tolerance with the side it lies on, or "0.0" for one that shows as zero.
std::string ToleranceText(const char* side, float value) {
    const std::string number = FormatFixed(value, 1);
    return number == "0.0" ? number : side + number;
}

}  // namespace

std::string PaperCellText(const PaperForm& form, int column) {
    switch (column) {
        case 0:
            return form.name != nullptr ? form.name : "";
        case 1:
            return FormatFixed(form.widthMm, 1);
        case 2:
            return FormatFixed(form.heightMm, 1);
        case 3:
            return ToleranceText("-", form.fx1);
        case 4:
            return ToleranceText("+", form.fx2);
        case 5:
            return ToleranceText("-", form.fy1);
        case 6:
            return ToleranceText("+", form.fy2);
        case 7:
            if (form.printer == nullptr || form.printer[0] == '\0' || form.noPrinter != 0) {
                return kDefaultPrinterText;
            }
            return form.printer;
        default:
            return "";
    }
}

namespace {

// Whether two paths name one file: the same text, or the same device and inode.
bool SameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

int PaperSessionOpen(PaperFormsSession& session, CFormTable& table, const char* formsPath, int mode) {
    table.LoadForms(formsPath);
    session.table = &table;
    session.mode = mode;
    session.formsPath = table.FormsPath();
    session.callersFile = formsPath != nullptr && !SameFile(table.FormsPath(), table.DefaultFormsPath());
    session.printers.clear();
    std::vector<std::string> printers;
    if (PrnEnumNames(printers) == 0) {
        session.printers.assign(printers.begin(), printers.end());
    }
    return PaperSessionCopyForms(session);
}

int PaperSessionCopyForms(PaperFormsSession& session) {
    session.work = (session.table != nullptr) ? session.table->Forms() : std::vector<PaperForm>{};
    return 0;
}

namespace {

bool SameForm(const PaperForm& a, const PaperForm& b) {
    return a.ordinal == b.ordinal && a.nCheck == b.nCheck && a.userForm == b.userForm && a.id == b.id &&
           a.nLonger == b.nLonger && a.nSum == b.nSum && a.noPrinter == b.noPrinter &&
           a.noLayout == b.noLayout && a.name == b.name && a.printer == b.printer && a.layout == b.layout &&
           a.widthMm == b.widthMm && a.heightMm == b.heightMm && a.fx1 == b.fx1 && a.fx2 == b.fx2 &&
           a.fy1 == b.fy1 && a.fy2 == b.fy2;
}

}  // namespace

bool PaperFormsModified(const PaperFormsSession& session) {
    if (session.table == nullptr) {
        return !session.work.empty();
    }
    const std::vector<PaperForm>& loaded = session.table->Forms();
    if (loaded.size() != session.work.size()) {
        return true;
    }
    for (size_t i = 0; i < loaded.size(); ++i) {
        if (!SameForm(loaded[i], session.work[i])) {
            return true;
        }
    }
    return false;
}

NewNameVerdict CheckNewFormName(std::string_view name, const std::vector<PaperForm>& forms) {
    if (name.empty()) {
        return NewNameVerdict::kEmpty;
    }
    // ',' and '"' would split or open a field of the CSV lists; the others are refused by
    // the forms file itself (FormNameStorable).
    const std::string text(name);
    if (name.find_first_of(",\"[") != std::string_view::npos || !CFormTable::FormNameStorable(text.c_str())) {
        return NewNameVerdict::kBadCharacter;
    }
    // Section and key names of the forms file compare without ASCII case: "a4" would read
    // back as the built-in A4.
    for (const PaperForm& form : forms) {
        if (form.userForm >= 0 && form.name != nullptr && EqualIgnoringAsciiCase(form.name, name)) {
            return NewNameVerdict::kTaken;
        }
    }
    return NewNameVerdict::kNameOk;
}

std::string NewNameMessage(NewNameVerdict verdict, std::string_view name) {
    switch (verdict) {
        case NewNameVerdict::kEmpty:
            return "用紙サイズ名を入力してください。";
        case NewNameVerdict::kTaken:
            return std::string(name) + " は登録済みです";
        case NewNameVerdict::kBadCharacter:
            return "用紙サイズ名に , \" [ ] = は使えません。また、先頭の ; と前後の空白も使えません。";
        case NewNameVerdict::kNameOk:
            break;
    }
    return "";
}

MeasureVerdict CheckFormMeasure(std::string_view text, bool isSize) {
    if (text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) {
        return MeasureVerdict::kEmpty;
    }
    if (isSize && ParseDoublePrefix(text) == 0.0) {
        return MeasureVerdict::kZero;
    }
    return MeasureVerdict::kMeasureOk;
}

std::string MeasureMessage(MeasureVerdict verdict, std::string_view label) {
    switch (verdict) {
        case MeasureVerdict::kEmpty:
            return std::string(label) + "を入力してください。";
        case MeasureVerdict::kZero:
            return std::string(label) + "に0より大きい値を入力してください。";
        case MeasureVerdict::kMeasureOk:
            break;
    }
    return "";
}

namespace {

bool Installed(const PaperFormsSession& session, std::string_view name, const std::string** found) {
    for (const std::string& printer : session.printers) {
        if (printer == name) {
            *found = &printer;
            return true;
        }
    }
    return false;
}

bool HasOwnPrinter(const PaperForm& form) {
    return form.noPrinter == 0 && form.printer != nullptr && form.printer[0] != '\0';
}

}  // namespace

int ApplyPrinterChoice(PaperFormsSession& session, PaperForm& form, int choice, std::string_view text) {
    if (choice <= 0) {
        form.printer = nullptr;
        form.noPrinter = 1;
        return 0;
    }
    const std::string* installed = nullptr;
    if (Installed(session, text, &installed)) {
        form.printer = installed->c_str();
    } else if (!HasOwnPrinter(form) || text != form.printer) {
        return -1;
    }
    // A stored printer that is not installed now keeps its text: the form may be used on
    // another machine, or the printer may be back tomorrow.
    form.noPrinter = 0;
    return 0;
}

std::vector<std::string> PrinterChoices(const PaperFormsSession& session, const PaperForm& form,
                                        int* select) {
    std::vector<std::string> choices = {kDefaultPrinterText};
    choices.insert(choices.end(), session.printers.begin(), session.printers.end());
    int at = 0;
    if (HasOwnPrinter(form)) {
        // The first entry equal but for ASCII case, as the combo's own search selects.
        for (size_t i = 1; i < choices.size() && at == 0; ++i) {
            if (EqualIgnoringAsciiCase(choices[i], form.printer)) at = static_cast<int>(i);
        }
        if (at == 0) {
            choices.emplace_back(form.printer);
            at = static_cast<int>(choices.size() - 1);
        }
    }
    if (select != nullptr) *select = at;
    return choices;
}

int DeletePaperForm(PaperFormsSession& session, size_t index) {
    if (index >= session.work.size()) {
        return -1;
    }
    PaperForm& form = session.work[index];
    if (form.userForm != 0) {
        form.userForm = -1;
        return 0;
    }
    form.nCheck = 0;
    return 1;
}

size_t AddNewPaperForm(PaperFormsSession& session, PaperForm form, const std::string& name) {
    session.newNames.push_back(name);
    form.name = session.newNames.back().c_str();
    form.userForm = 1;
    form.nCheck = 0;
    form.nSum = 0;
    session.work.push_back(form);
    return session.work.size() - 1;
}

int32_t SavePaperForms(const std::vector<PaperForm>& forms, const std::string& path, bool callersFile) {
    // A name the file cannot hold would be left out while the rest is written: refuse the
    // whole save instead, so that the old file stays as it was.
    for (const PaperForm& form : forms) {
        if (!CFormTable::FormNameStorable(form.name)) {
            return kFormWriteFailed;
        }
    }
    // The table's own rewrite runs inside this batch, so the file is judged once, as the
    // rewrite replaces it.
    CIniBatch batch(path, callersFile ? IniOwner::kCallers : IniOwner::kOwn);
    CFormTable table;
    const int32_t rc = table.SaveForms(forms, path.c_str());
    const bool written = batch.Commit();
    return (rc != 0 || !written) ? kFormWriteFailed : 0;
}

int32_t LoadPaperForms(PaperFormsSession& session, const std::string& path) {
    // A file the INI layer cannot read (missing, not a regular file, over its 1 MB) would
    // load as the built-in forms alone: say that it failed instead.
    std::string text;
    if (session.table == nullptr || !ReadTextFile(path, text, 1u << 20)) {
        return -1;
    }
    session.table->LoadForms(path.c_str());
    session.loaded = 1;
    return PaperSessionCopyForms(session);
}

std::string WithIniExtension(const std::string& path) {
    std::string folder;
    std::string name;
    std::string ext;
    PathSplit(path, folder, name, ext);
    return ext.empty() ? path + ".ini" : path;
}
