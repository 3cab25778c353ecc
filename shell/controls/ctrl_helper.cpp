/*
 * Keeps combo box histories and list selections behind calls that mostly answer 0 when done and -1
 * for a null control or a failed step. Stored lines become shown text on loading and go back to
 * bytes on saving, through the address names when the caller passes them. Both savers share one
 * helper and differ only in whether the edit text goes along. Adding an entry and moving one to
 * the top use the same search, so they agree on what counts as a duplicate.
 */
#include "shell/controls/ctrl_helper.h"

#include <wx/arrstr.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>

#include <vector>

#include "platform/text.h"
#include "platform/wx/ctrl_ops.h"
#include "shell/address/address_history.h"
#include "shell/address/address_names.h"

namespace {

std::string Utf8(const wxString& s) {
    return s.utf8_string();
}

// Index of the first entry equal to text (exact: byte-for-byte; else ignoring ASCII case).
int FindComboEntry(wxComboBox* combo, const std::string& text, int exact) {
    std::vector<std::string> entries;
    const unsigned count = combo->GetCount();
    // Copied in the combo's own order, so the index found here is valid for the combo too.
    entries.reserve(count);
    for (unsigned i = 0; i < count; ++i) entries.push_back(Utf8(combo->GetString(i)));
    return FindHistoryEntry(entries, text, exact);
}

// The combo's entries, and its edit text first when withEditText, into the history file.
int SaveHistory(wxComboBox* combo, const std::string& path, const CAddressNames* names, bool withEditText) {
    if (combo == nullptr) return -1;
    const auto bytesOf = [names](const wxString& text) {
        return names != nullptr ? names->BytesOf(Utf8(text)) : Utf8(text);
    };
    std::vector<std::string> entries;
    // Collected before the trimming below, so the writer is handed the full list.
    for (unsigned i = 0; i < combo->GetCount(); ++i) entries.push_back(bytesOf(combo->GetString(i)));
    // The list keeps no more than the file does: the oldest entries go from both.
    const auto kept = static_cast<unsigned>(kAddressHistoryMaxEntries);
    while (combo->GetCount() > kept) combo->Delete(combo->GetCount() - 1);
    // The list is already trimmed here: a write that fails still leaves it shortened.
    return WriteHistoryLines(path, withEditText ? bytesOf(combo->GetValue()) : std::string(), entries);
}

}  // namespace

int CCtrlHelper::SaveComboHistory(wxComboBox* combo, const std::string& path, const CAddressNames* names) {
    return SaveHistory(combo, path, names, true);
}

int CCtrlHelper::SaveComboEntries(wxComboBox* combo, const std::string& path, const CAddressNames* names) {
    return SaveHistory(combo, path, names, false);
}

int CCtrlHelper::LoadComboHistory(wxComboBox* combo, const std::string& path, CAddressNames* names) {
    if (combo == nullptr) return -1;
    std::vector<std::string> entries;
    if (ReadHistoryLines(path, entries) != 0) return -1;
    // Handed over in one call: the control takes the whole list at once.
    wxArrayString texts;
    texts.reserve(entries.size());
    for (const std::string& e : entries) {
        texts.push_back(wxString::FromUTF8(names != nullptr ? names->Shown(e) : DisplayName(e)));
    }
    // Appended without clearing: a second load into the same combo would list the entries twice.
    combo->Append(texts);
    return 0;
}

int CCtrlHelper::AddComboString(wxComboBox* combo, const std::string& text, int exact, int select) {
    if (combo == nullptr) return -1;
    int at = FindComboEntry(combo, text, exact);
    // An entry that is found keeps its spelling: with exact 0, adding "/Data" beside "/data"
    // changes nothing.
    if (at < 0) at = combo->Append(wxString::FromUTF8(text));
    if (select != 0 && at >= 0) combo->SetSelection(at);
    return 0;
}

int CCtrlHelper::MoveComboStringToTop(wxComboBox* combo, const std::string& text, int exact, int select) {
    if (combo == nullptr) return -1;
    const int found = FindComboEntry(combo, text, exact);
    // Deleted before the insertion, while the index still fits: moving C in A, B, C removes index
    // 2, then gives C, A, B.
    if (found >= 0) combo->Delete(static_cast<unsigned>(found));
    // A sorted combo cannot take an entry at a position (wx asserts); it places it itself.
    const int at = combo->HasFlag(wxCB_SORT) ? combo->Append(wxString::FromUTF8(text))
                                             : combo->Insert(wxString::FromUTF8(text), 0);
    if (select != 0 && at >= 0) combo->SetSelection(at);
    return 0;
}

int CCtrlHelper::GetFirstSelected(wxListCtrl* list) {
    return FirstSelectedRow(list);
}

int CCtrlHelper::DeselectAll(wxListCtrl* list) {
    if (list == nullptr) return -1;
    if (list->GetSelectedItemCount() < 1) return 0;
    long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    while (row >= 0) {
        // The mask names only the selected state, so the focused row keeps its focus.
        list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }
    return 0;
}

int CCtrlHelper::SelectRow(wxListCtrl* list, int row) {
    if (list == nullptr) return -1;
    list->SetFocus();
    // Comes before the range check: row -1 clears the selection, then returns -1.
    DeselectAll(list);
    if (row < 0 || row >= list->GetItemCount()) return -1;
    const long both = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    list->SetItemState(row, both, both);
    list->Update();
    return 0;
}

int CCtrlHelper::SetAllChecks(wxCheckListBox* list, int state) {
    return CheckAllItems(list, state);
}
