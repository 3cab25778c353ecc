#include "core/forms/form_table.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "core/forms/forms_file.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr const char* kUserFormSection = "USERFORM";
constexpr const char* kFormsFileName = "velForm.ini";

}  // namespace

CFormTable::CFormTable() {
    m_programFolder = ::ProgramFolder();
    std::string folder;
    std::string name;
    std::string ext;
    PathSplit(ModulePath(), folder, name, ext);
    m_settingsPath = m_programFolder + name + ".ini";
    m_defaultFormsPath = m_programFolder + kFormsFileName;
}

CFormTable::~CFormTable() = default;

const char* CFormTable::StoreText(const std::string& text) {
    m_strings.push_back(text);
    return m_strings.back().c_str();
}

PaperForm* CFormTable::GetForm(int32_t ordinal) {
    if (ordinal < 0 || ordinal >= GetFormCount()) {
        return nullptr;
    }
    return &m_forms[static_cast<size_t>(ordinal)];
}

int32_t CFormTable::GetBuiltinForms(const BuiltinFormRow** out) {
    if (out != nullptr) {
        *out = kBuiltinForms;
    }
    return kBuiltinFormCount;
}

int32_t CFormTable::LoadForms(const char* path) {
    m_formsPath = (path != nullptr) ? std::string(path) : m_defaultFormsPath;
    m_strings.clear();
    // The summary keeps copies of forms that point into the texts: they go with them.
    SumReset();
    m_file = FormsFileLoad(m_formsPath);
    m_forms = m_file->forms;
    return 0;
}

int32_t CFormTable::FindForm(const char* name, PaperForm** out) {
    if (name == nullptr) {
        return kFormNotFound;
    }
    for (PaperForm& form : m_forms) {
        if (form.name != nullptr && std::strcmp(form.name, name) == 0) {
            if (out != nullptr) {
                *out = &form;
            }
            return 0;
        }
    }
    return kFormNotFound;
}

int32_t CFormTable::SetFormLayout(const char* name, const char* layout) {
    PaperForm* form = nullptr;
    const int32_t rc = FindForm(name, &form);
    if (rc != 0) {
        return rc;
    }
    // The caller's text may be a temporary: keep a copy of our own.
    const bool empty = (layout == nullptr || layout[0] == '\0');
    form->layout = empty ? nullptr : StoreText(layout);
    form->noLayout = empty ? 1 : 0;
    return WriteFormSection(*form);
}

int32_t CFormTable::SaveForms(const std::vector<PaperForm>& forms, const char* path) {
    m_formsPath = (path != nullptr) ? std::string(path) : m_defaultFormsPath;
    // One rewrite of the file for all sections and the list: a reader never sees a list
    // that names forms whose sections are not written yet, and thirty forms cost one write.
    CIniBatch batch(m_formsPath);
    const int32_t rcSections = WriteFormSections(forms);
    const int32_t rcList = WriteUserFormList(forms);
    const bool written = batch.Commit();
    if (rcSections != 0 || rcList != 0 || !written) {
        return kFormWriteFailed;
    }
    return 0;
}

bool CFormTable::FormNameStorable(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    const std::string_view text(name);
    // The name is a key of [USERFORM] and a section name: the profile rules trim blanks,
    // end a key at '=', end a section name at ']', and take ';' or '[' in front for a
    // comment or a section. Such a name would come back as another form, or none.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (blank(text.front()) || blank(text.back()) || text.front() == ';' || text.front() == '[') {
        return false;
    }
    return text.find_first_of("=]\r\n") == std::string_view::npos;
}

int32_t CFormTable::WriteFormSections(const std::vector<PaperForm>& forms) {
    int32_t result = 0;
    for (const PaperForm& form : forms) {
        if (WriteFormSection(form) != 0) {
            result = kFormWriteFailed;
        }
    }
    return result;
}

namespace {

// The nearest integer of value x factor, kept inside int.
int ScaledInt(double value, int32_t factor) {
    double scaled = std::round(value * factor);
    if (!std::isfinite(scaled)) {
        scaled = 0.0;
    }
    scaled = std::fmax(scaled, static_cast<double>(std::numeric_limits<int>::min()));
    scaled = std::fmin(scaled, static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(scaled);
}

// Sets the keys of one section in a single rewrite of the file (a form has ten keys, and
// the table some thirty forms); keys of the section that are not ours stay.
bool WriteSectionKeys(const std::string& section,
                      const std::vector<std::pair<std::string, std::string>>& values,
                      const std::string& path) {
    std::vector<std::string> lines = IniGetSectionLines(section, path);
    for (const auto& [key, value] : values) {
        bool replaced = false;
        for (std::string& line : lines) {
            const size_t eq = line.find('=');
            if (EqualIgnoringAsciiCase(std::string_view(line).substr(0, eq), key)) {
                line = key + "=" + value;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            lines.push_back(key + "=" + value);
        }
    }
    return IniWriteSection(section, lines, path);
}

}  // namespace

int32_t CFormTable::WriteScaledInt(const char* section, const char* key, double value, int32_t factor) {
    if (section == nullptr || key == nullptr) {
        return kFormWriteFailed;
    }
    return IniWriteInt(section, key, ScaledInt(value, factor), m_formsPath) ? 0 : kFormWriteFailed;
}

int32_t CFormTable::WriteFormSection(const PaperForm& form) {
    if (!FormNameStorable(form.name)) {
        return kFormWriteFailed;
    }
    std::vector<std::pair<std::string, std::string>> values = {
        {"szPrinter", form.printer ? form.printer : ""},
        {"szLayout", form.layout ? form.layout : ""},
        {"nCheck", FormatInt(form.nCheck)},
        {"nSum", FormatInt(form.nSum)},
    };
    if (form.userForm != 0) {
        values.emplace_back("fx", FormatInt(ScaledInt(form.widthMm, 10)));
        values.emplace_back("fy", FormatInt(ScaledInt(form.heightMm, 10)));
        values.emplace_back("nLonger", FormatInt(form.nLonger));
    }
    values.emplace_back("fx1", FormatInt(ScaledInt(form.fx1, 10)));
    values.emplace_back("fy1", FormatInt(ScaledInt(form.fy1, 10)));
    values.emplace_back("fx2", FormatInt(ScaledInt(form.fx2, 10)));
    values.emplace_back("fy2", FormatInt(ScaledInt(form.fy2, 10)));
    return WriteSectionKeys(form.name, values, m_formsPath) ? 0 : kFormWriteFailed;
}

int32_t CFormTable::WriteUserFormList(const std::vector<PaperForm>& forms) {
    std::vector<std::string> lines;
    bool allNamed = true;
    for (const PaperForm& form : forms) {
        // Built-in forms (0) have no key, and a user form deleted in the paper-size dialog
        // (-1) loses its key, so that it is gone after the next load.
        if (form.userForm <= 0) {
            continue;
        }
        if (!FormNameStorable(form.name)) {
            allNamed = false;  // left out, and said so; the other forms are kept
            continue;
        }
        lines.push_back(std::string(form.name) + "=");
    }
    if (lines.empty()) {
        lines.emplace_back(";");  // the section stays in the file, holding only a comment
    }
    const bool written = IniWriteSection(kUserFormSection, lines, m_formsPath);
    return (written && allNamed) ? 0 : kFormWriteFailed;
}
