// Small operations on wx controls that dialogs of both the program and the library need.
// The library links nothing of the program's windows, so these live here. Each returns an
// int code; a null control gives -1.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class wxBoxSizer;
class wxCheckListBox;
class wxWindow;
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

// One button of a bar: its id and label (UTF-8); a null label puts the stretching space there.
struct BarButton {
    int id;
    const char* label;
};
// A row (wxHORIZONTAL) or column (wxVERTICAL) of buttons of `parent`, in the order given.
wxBoxSizer* ButtonBar(wxWindow* parent, int orient, std::initializer_list<BarButton> buttons);
