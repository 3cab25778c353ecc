#pragma once
// Small operations on wx controls that many windows and dialogs share: a combo box's entries
// kept in a text file (the address history), adding a text once, moving a text to the top,
// and the selection of report lists and check lists. Every operation returns an int code and
// uses no state of the object; a null control gives -1.

#include <string>

class CAddressNames;
class wxCheckListBox;
class wxComboBox;
class wxListCtrl;

class CCtrlHelper {
public:
    virtual ~CCtrlHelper() = default;

    // Writes the combo's edit text (when not empty) and then every entry that differs from it,
    // in list order, as many as the history keeps (shell/address/address_history.h); entries
    // past that bound leave the combo too. With names each text is written as the bytes it
    // stands for (CAddressNames::BytesOf), else as it is. 0; -1 when the file cannot be written.
    int SaveComboHistory(wxComboBox* combo, const std::string& path, const CAddressNames* names = nullptr);
    // The same without the edit text: the entries alone, for a text that is no entry (one the
    // person is still typing).
    int SaveComboEntries(wxComboBox* combo, const std::string& path, const CAddressNames* names = nullptr);
    // Appends the file's entries (at most the history's bound) to the combo, each shown as a
    // name is (CAddressNames::Shown, which remembers the bytes behind a decoded text; without
    // names DisplayName). 0; -1 when the file cannot be opened.
    int LoadComboHistory(wxComboBox* combo, const std::string& path, CAddressNames* names = nullptr);
    // Appends text unless an equal entry exists (exact != 0: byte-for-byte, else ignoring ASCII
    // case); select != 0 selects the found or added entry. 0.
    int AddComboString(wxComboBox* combo, const std::string& text, int exact, int select);
    // Deletes the first entry equal to text (as above), inserts text at index 0 and with
    // select != 0 selects it. 0.
    int MoveComboStringToTop(wxComboBox* combo, const std::string& text, int exact, int select);

    // Index of the first selected row; -9 when the list is empty or nothing is selected.
    int GetFirstSelected(wxListCtrl* list);
    // Clears the selection of every selected row. 0.
    int DeselectAll(wxListCtrl* list);
    // Focuses the list, clears the selection and, for 0 <= row < item count, selects and
    // focuses that row: 0; -1 for a row out of range (the selection stays cleared).
    int SelectRow(wxListCtrl* list, int row);
    // Checks (state != 0) or clears every item. 0.
    int SetAllChecks(wxCheckListBox* list, int state);
};
