// CLayoutEditor: what the print layout dialog does to the layout list, without a window.
// It holds the list of "velLayout.ini", the record being edited and its working copy, the
// chosen name, and the printer settings the layouts are printed with; and the paper forms
// of "velForm.ini" beside the layout file, read with the layouts and written back with
// them. Every change that the dialog saves goes through here; a save that fails is
// reported through the prompt interface and leaves the file (and, after a reload, the
// list) as it was.
#pragma once

#include <string>
#include <vector>

#include "core/forms/form_table.h"
#include "core/util/item_list.h"
#include "display/print/layout_names.h"
#include "display/print/layout_store.h"
#include "display/print/print_layout.h"
#include "platform/printers.h"

class CLayoutEditor {
public:
    explicit CLayoutEditor(std::string iniPath = CLayoutStore::DefaultPath());
    virtual ~CLayoutEditor() = default;

    // Loads the list and chooses the record named exactly `name` (the first, the common
    // layout, when the name is empty; the first without a combo selection when no record
    // has that name). 0, or the load's code.
    int Open(const std::string& name);
    // Takes the default printer and its settings (none: empty names) as the dialog opens.
    void UseDefaultPrinter();
    // The printer the dialog opens with. The layout keeps its own orientation (what the
    // dialog shows and OK asks of the printer); only the printer setup changes it.
    void OpenPrinter(const std::string& printer, const PrnDevMode& mode);
    void SetPrinter(const std::string& printer, const PrnDevMode& mode);

    // The combo's entries: each record's name once, later names equal without ASCII case
    // left out; and the selected entry (-1 none).
    const std::vector<std::string>& ComboNames() const { return m_comboNames; }
    int ComboSelection() const { return m_comboSel; }
    std::vector<std::string> ListNames();

    PrintLayout& Working() { return m_working; }
    const std::string& ChosenName() const { return m_name; }
    const std::string& PrinterName() const { return m_printer; }
    const PrnDevMode& DevMode() const { return m_devMode; }
    const std::string& FormsPath() const { return m_formsPath; }

    // Another combo entry: the working copy goes back into its record, the chosen record
    // becomes the working copy. 0; -1 no such entry.
    int Choose(int comboIndex);
    // The rename dialog is refused for the common layout.
    bool CanRename() const;
    // Delete is refused for the common layout or without a selection.
    bool CanDelete() const;

    // The name check of the new-layout (rename false) and rename dialogs, on the trimmed
    // name; the dialogs show LayoutNameMessage for a refusal.
    LayoutNameCheck CheckName(const std::string& typed, bool rename);
    // New, rename and delete save the list and reload it. 0; -1 refused (a name that
    // fails the check, the common layout, no selection); -2 the save failed (reported; the
    // file and the list are as before). New adds the working copy under the new name and
    // leaves the record shown as it was: edits not yet confirmed stay out of it.
    int AddLayout(const std::string& typed);
    int RenameLayout(const std::string& typed);
    int DeleteLayout();
    // OK: merges the printer settings the layout asks for (orientation, one copy, collate,
    // the paper) with the printer's own, then saves. A printer that refuses keeps the old
    // settings and is reported ("プリンタドライバを設定できません"); 0 even then. -2 the
    // save failed.
    int Commit();

private:
    int Reload(const std::string& select);
    int Save();
    void FillCombo(const std::string& select);
    PrintLayout* Record(int listIndex);

    void LoadForms();

    std::string m_iniPath;
    std::string m_formsPath;
    CLayoutStore m_store;
    CFormTable m_forms;
    CItemList m_list;
    std::vector<std::string> m_comboNames;
    std::vector<int> m_comboToList;  // list index of each combo entry
    int m_comboSel = -1;
    int m_workingIndex = 0;  // list index of the record the working copy came from
    PrintLayout m_working;
    std::string m_name;
    std::string m_printer;
    PrnDevMode m_devMode;
};
