// Small operations on wx controls that dialogs of both the program and the library need.
// The library links nothing of the program's windows, so these live here. Each returns an
// int code; a null control gives -1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class wxCheckListBox;
class wxItemContainer;
class wxListCtrl;

// Appends every text as an entry. 0.
int FillCombo(wxItemContainer* combo, const std::vector<std::string>& texts);
// Selects the first entry equal to text but for ASCII case, else entry 0 (when there is
// one). The selected index, or -1 when the combo is empty.
int SelectComboString(wxItemContainer* combo, std::string_view text);
// Index of the first selected row; -9 when the list is empty or nothing is selected.
int FirstSelectedRow(wxListCtrl* list);
// Checks (state != 0) or clears every item. 0.
int CheckAllItems(wxCheckListBox* list, int state);
