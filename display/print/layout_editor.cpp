/*
 * Keeps the layout list in memory and lets the dialog edit one record at a time through a working
 * copy. Open loads the list and FillCombo picks the record for m_working; edits stay there until
 * Choose, RenameLayout, DeleteLayout or Commit puts them back into the record at m_workingIndex.
 * Adding, renaming and deleting then save and reload, which rebuilds the combo and the working
 * copy from the file, whereas Commit saves without a reload.
 */
#include "display/print/layout_editor.h"

#include <cstring>

#include "platform/prompt.h"
#include "platform/text.h"

namespace {

constexpr const char* kFormsFileName = "velForm.ini";

// The forms file lies beside the layout file: both in the program folder.
std::string FormsPathBeside(const std::string& iniPath) {
    // "/a/velLayout.ini" gives "/a/velForm.ini"; a bare file name has no slash and gives just
    // "velForm.ini".
    const size_t slash = iniPath.rfind('/');
    return (slash == std::string::npos ? std::string() : iniPath.substr(0, slash + 1)) + kFormsFileName;
}

}  // namespace

// The forms path is computed from m_iniPath and not from the parameter, which has been moved from
// by then. This needs m_iniPath to stay declared before m_formsPath.
CLayoutEditor::CLayoutEditor(std::string iniPath)
    : m_iniPath(std::move(iniPath)), m_formsPath(FormsPathBeside(m_iniPath)) {}

void CLayoutEditor::LoadForms() {
    m_forms.LoadForms(m_formsPath.c_str());
}

// Seek moves the list's current item, and the size and the pointer are then those of that item.
// The size test must come before the cast; an item of another size gives null, as does an index
// that cannot be reached, so callers test the result.
PrintLayout* CLayoutEditor::Record(int listIndex) {
    if (listIndex < 0 || m_list.Seek(listIndex) != 0 ||
        m_list.nSize != static_cast<int32_t>(sizeof(PrintLayout)))
        return nullptr;
    return m_list.ItemAs<PrintLayout>();
}

std::vector<std::string> CLayoutEditor::ListNames() {
    std::vector<std::string> names;
    for (int i = 0, n = m_list.Count(); i < n; ++i) {
        if (const PrintLayout* p = Record(i)) names.emplace_back(p->name);
    }
    return names;
}

void CLayoutEditor::FillCombo(const std::string& select) {
    m_comboNames.clear();
    m_comboToList.clear();
    m_comboSel = -1;
    const std::vector<std::string> names = ListNames();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        bool seen = false;
        for (const std::string& n : m_comboNames) seen = seen || EqualIgnoringAsciiCase(n, names[i]);
        if (seen) continue;
        // The match is exact although duplicates are found without case: with "A4" before "a4" in
        // the list, asking for "a4" selects nothing.
        if (m_comboSel < 0 && names[i] == select) m_comboSel = static_cast<int>(m_comboNames.size());
        m_comboNames.push_back(names[i]);
        m_comboToList.push_back(i);
    }
    if (select.empty() && !m_comboNames.empty()) m_comboSel = 0;
    // Without a selection the working copy still comes from record 0, but m_name stays empty. If
    // that record cannot be read, m_working keeps its former content.
    m_workingIndex = m_comboSel >= 0 ? m_comboToList[m_comboSel] : 0;
    if (const PrintLayout* p = Record(m_workingIndex)) m_working = *p;
    m_name = m_comboSel >= 0 ? select : std::string();
}

int CLayoutEditor::Open(const std::string& name) {
    const int rc = m_store.Load(m_iniPath, m_list);
    LoadForms();
    FillCombo(name);
    return rc;
}

void CLayoutEditor::UseDefaultPrinter() {
    std::string printer;
    PrnDevMode mode;
    // If either call fails both values are reset, so a name is not paired with another printer's
    // mode. Commit skips the merge when the name is empty.
    if (PrnGetDefaultName(printer) != 0 || PrnGetDevMode(printer, mode) != 0) {
        printer.clear();
        mode = PrnDevMode{};
    }
    OpenPrinter(printer, mode);
}

void CLayoutEditor::OpenPrinter(const std::string& printer, const PrnDevMode& mode) {
    // The orientation shown is the layout's own: the printer's mode only says what the
    // printer was last set to, and taking it would lose the layout's at every OK.
    SetPrinter(printer, mode);
}

void CLayoutEditor::SetPrinter(const std::string& printer, const PrnDevMode& mode) {
    m_printer = printer;
    m_devMode = mode;
}

int CLayoutEditor::Choose(int comboIndex) {
    if (comboIndex < 0 || comboIndex >= static_cast<int>(m_comboNames.size())) return -1;
    // The edits must go back before m_workingIndex changes, or they would be lost. This touches
    // the list in memory only; the file follows at the next Save.
    if (PrintLayout* p = Record(m_workingIndex)) *p = m_working;
    m_comboSel = comboIndex;
    m_workingIndex = m_comboToList[comboIndex];
    m_name = m_comboNames[comboIndex];
    if (const PrintLayout* p = Record(m_workingIndex)) m_working = *p;
    return 0;
}

bool CLayoutEditor::CanRename() const {
    return std::strcmp(m_working.name, kLayoutCommonName) != 0;
}

bool CLayoutEditor::CanDelete() const {
    // Entry 0 cannot be deleted, and without a selection the value is -1, so one comparison
    // refuses both.
    return m_comboSel >= 1;
}

LayoutNameCheck CLayoutEditor::CheckName(const std::string& typed, bool rename) {
    return CheckLayoutName(LayoutNameTrim(typed), ListNames(),
                           rename ? std::string(m_working.name) : std::string());
}

// The layouts go first, and -2 speaks of them alone: if they fail, the forms are not written, and
// a failure of the forms is shown but still returns 0.
int CLayoutEditor::Save() {
    if (m_store.Save(m_iniPath, m_list) != 0) {
        PromptShow(PromptFormat("%s を保存できません", {m_iniPath}), "", kPromptOk | kPromptIconStop);
        return -2;
    }
    // The forms go back as they were read: a failed write leaves that file whole, and the
    // layouts are saved all the same.
    if (m_forms.SaveForms(m_forms.Forms(), m_formsPath.c_str()) != 0)
        PromptShow(PromptFormat("%s を保存できません", {m_formsPath}), "", kPromptOk | kPromptIconStop);
    return 0;
}

// Reading the file again also undoes what a failed save left changed in the list.
int CLayoutEditor::Reload(const std::string& select) {
    m_store.Load(m_iniPath, m_list);
    LoadForms();
    FillCombo(select);
    return 0;
}

int CLayoutEditor::AddLayout(const std::string& typed) {
    const std::string name = LayoutNameTrim(typed);
    if (CheckName(name, false) != LayoutNameCheck::kOk) return -1;
    // The new layout takes the edits still pending in m_working, while the record they were made
    // on is not written.
    PrintLayout added = m_working;
    PrintLayoutSetText(added.name, name);
    added.deleted = 0;
    m_list.Add(&added, static_cast<int32_t>(sizeof added));
    const int rc = Save();
    Reload(rc == 0 ? name : m_name);
    return rc;
}

int CLayoutEditor::RenameLayout(const std::string& typed) {
    const std::string name = LayoutNameTrim(typed);
    if (!CanRename() || CheckName(name, true) != LayoutNameCheck::kOk) return -1;
    // The old name is kept because m_working is overwritten next; after a failed save the file
    // still has the record under it.
    const std::string old = m_working.name;
    PrintLayoutSetText(m_working.name, name);
    if (PrintLayout* p = Record(m_workingIndex)) *p = m_working;
    const int rc = Save();
    Reload(rc == 0 ? name : old);
    return rc;
}

int CLayoutEditor::DeleteLayout() {
    if (!CanDelete()) return -1;
    const std::string kept = m_name;
    // The record is marked, not taken out of the list here. After a good save the empty name makes
    // FillCombo choose the first entry.
    m_working.deleted = 1;
    if (PrintLayout* p = Record(m_workingIndex)) *p = m_working;
    const int rc = Save();
    Reload(rc == 0 ? std::string() : kept);
    return rc;
}

int CLayoutEditor::Commit() {
    if (!m_printer.empty()) {
        PrnDevMode wanted = m_devMode;
        // The request starts from the current mode; the layout decides orientation and collation,
        // and the copies are fixed at 1.
        wanted.fields = kDmMergeFields;
        wanted.orientation = m_working.nDmOrientation != 0 ? kDmOrientLandscape : kDmOrientPortrait;
        wanted.copies = 1;
        wanted.collate = m_working.nDmCollate;
        PrnDevMode merged;
        if (PrnMergeDevMode(m_printer, wanted, merged) == 0) {
            m_devMode = merged;
        } else {
            PromptShow("プリンタドライバを設定できません", "", kPromptOk | kPromptIconStop);
        }
    }
    // The mode is stored even when the merge was skipped or refused; it is then the one set
    // before.
    m_working.devMode = m_devMode;
    if (PrintLayout* p = Record(m_workingIndex)) *p = m_working;
    return Save();
}
