/*
 * Fills, searches and checks list-like controls and builds button bars, converting between the
 * program's UTF-8 texts and wxString on the way.
 */
#include "platform/wx/ctrl_ops.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/ctrlsub.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "platform/text.h"

int FillCombo(wxItemContainer* combo, const std::vector<std::string>& texts) {
    if (combo == nullptr) return -1;
    for (const std::string& text : texts) combo->Append(wxString::FromUTF8(text));
    return 0;
}

int SelectComboString(wxItemContainer* combo, std::string_view text) {
    if (combo == nullptr || combo->IsEmpty()) return -1;
    // Stays 0 without a match, so a returned 0 does not prove that the text was found.
    int found = 0;
    for (unsigned i = 0; i < combo->GetCount(); ++i) {
        if (EqualIgnoringAsciiCase(combo->GetString(i).utf8_string(), text)) {
            found = static_cast<int>(i);
            break;
        }
    }
    combo->SetSelection(found);
    return found;
}

int FirstSelectedRow(wxListCtrl* list) {
    if (list == nullptr) return -1;
    // Starting from -1 includes row 0 in the search; wx's own "none" is also -1, so it becomes -9
    // to stay distinct from a null list.
    const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row < 0 ? -9 : static_cast<int>(row);
}

int CheckAllItems(wxCheckListBox* list, int state) {
    if (list == nullptr) return -1;
    for (unsigned i = 0; i < list->GetCount(); ++i) list->Check(i, state != 0);
    return 0;
}

wxBoxSizer* ButtonBar(wxWindow* parent, int orient, std::initializer_list<BarButton> buttons) {
    auto* bar = new wxBoxSizer(orient);
    const bool row = (orient == wxHORIZONTAL);
    for (const BarButton& b : buttons) {
        if (b.label == nullptr) {
            bar->AddStretchSpacer();
            continue;
        }
        auto* button = new wxButton(parent, b.id, wxString::FromUTF8(b.label));
        // The 4-pixel gap follows each button, the last included; in a column wxEXPAND also gives
        // the buttons one width.
        bar->Add(button, 0, row ? wxRIGHT : (wxEXPAND | wxBOTTOM), 4);
    }
    return bar;
}
