/*
 * Drives the control helper against real wx controls and compares what the controls and the
 * history file hold afterwards. The fixture gives a test a fresh frame, temporary folder and
 * helper, and the controls are built as children of that frame. The combo box tests send entries
 * from control to file and back, with a name table carrying the bytes of names that are not UTF-8.
 * The list tests change the selection through the helper and read it back through both the helper
 * and the control, for ordinary and virtual lists. Return values are part of what is checked: 0
 * for success, -1 for a refused call, -9 for no selected row.
 */
#include "shell/controls/ctrl_helper.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <string>
#include <vector>

#include "shell/address/address_history.h"
#include "shell/address/address_names.h"
#include "tests/gui/gui_support.h"
#include "tests/support/temp_dir.h"

namespace {

// A report list that holds only a row count, as the program's lists do.
class VirtualList : public wxListCtrl {
public:
    explicit VirtualList(wxWindow* parent)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxLC_REPORT | wxLC_VIRTUAL) {
        AppendColumn("name");
    }
    // A virtual list stores no item text, so the control asks for a row's text here when it needs
    // it.
    wxString OnGetItemText(long item, long) const override { return wxString::Format("row %ld", item); }
};

class CtrlHelperTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first SetUp, because wx windows need an application object before
    // they can be created.
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        // Installed before the first window is made, so a wx assert raised by a control counts
        // against the test.
        guitest::InstallFailingAssertHandler();
        frame = new wxFrame(nullptr, wxID_ANY, "ctrl helper", wxDefaultPosition, wxSize(400, 300));
    }
    // Deleting the frame deletes its child windows too, so tests never free the controls they
    // create with new.
    void TearDown() override { delete frame; }

    // Entries are appended after construction, so a style such as wxCB_SORT already governs where
    // they land. The strings must be UTF-8.
    wxComboBox* NewCombo(const std::vector<const char*>& items, long style = 0) {
        auto* combo =
            new wxComboBox(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, style);
        for (const char* s : items) combo->Append(wxString::FromUTF8(s));
        return combo;
    }
    wxListCtrl* NewReportList(int rows) {
        auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxLC_REPORT);
        list->AppendColumn("name");
        for (int i = 0; i < rows; ++i) list->InsertItem(i, wxString::Format("row %d", i));
        return list;
    }
    static int SelectedCount(wxListCtrl* list) { return list->GetSelectedItemCount(); }

    wxFrame* frame = nullptr;
    TempDir dir{"folvio-ctrl-"};
    CCtrlHelper helper;
};

TEST_F(CtrlHelperTest, HistorySavedFromAComboLoadsBackInOrder) {
    const std::string path = dir.File("ComboAddr.txt");
    wxComboBox* combo = NewCombo({"/a", "/\xe8\xb3\x87\xe6\x96\x99", "/c"});  // /資料
    // The edit text repeats the third entry, so the save must put "/c" first and skip it later:
    // three lines, not four.
    combo->SetValue("/c");
    ASSERT_EQ(helper.SaveComboHistory(combo, path), 0);
    EXPECT_EQ(ReadFileBytes(path), "/c\r\n/a\r\n/\xe8\xb3\x87\xe6\x96\x99\r\n")
        << "the edit text first, once";

    wxComboBox* fresh = NewCombo({});
    ASSERT_EQ(helper.LoadComboHistory(fresh, path), 0);
    EXPECT_EQ(guitest::ItemTexts(fresh), (std::vector<std::string>{"/c", "/a", "/\xe8\xb3\x87\xe6\x96\x99"}));

    wxComboBox* empty = NewCombo({});
    // Saving over the file written above also shows that the old lines are replaced, not added to.
    ASSERT_EQ(helper.SaveComboHistory(empty, path), 0);
    EXPECT_EQ(ReadFileBytes(path), "") << "no text and no entries: an empty file";

    // The blank line must produce no entry, and "/y" ends in a bare LF, so both line endings have
    // to be accepted.
    dir.Write("gaps.txt", "/x\r\n\r\n/y\n");
    wxComboBox* gaps = NewCombo({"/kept"});
    ASSERT_EQ(helper.LoadComboHistory(gaps, dir.File("gaps.txt")), 0);
    EXPECT_EQ(guitest::ItemTexts(gaps), (std::vector<std::string>{"/kept", "/x", "/y"}))
        << "entries are appended";
    // A file that cannot be found gives -1 and leaves the three entries alone.
    EXPECT_EQ(helper.LoadComboHistory(gaps, dir.File("missing.txt")), -1);
    EXPECT_EQ(gaps->GetCount(), 3u);
}

// Folders whose names are not UTF-8 (a Latin-1 "é", Shift-JIS): the combo shows them as the lists
// show names, and the file keeps the bytes that name them, across a load and a save.
TEST_F(CtrlHelperTest, HistoryShowsNamesDecodedAndKeepsTheirBytes) {
    // In UTF-8, 0xE9 opens a three-byte sequence; nothing follows it here, so the name is invalid.
    const std::string latin1 = "/scans/caf\xe9";
    const std::string sjis = "/data/\x8e\x91\x97\xbf";  // /data/資料
    const std::string path = dir.Write("ComboAddr.txt", "/a\r\n" + latin1 + "\r\n" + sjis + "\r\n");
    // The same table must serve the load and the later saves: the load fills it, and the saves use
    // it to turn shown text back into bytes.
    CAddressNames names;
    wxComboBox* combo = NewCombo({});
    ASSERT_EQ(helper.LoadComboHistory(combo, path, &names), 0);
    // The stray byte shows as U+FFFD, which alone could not be turned back into 0xE9. The
    // Shift-JIS name decodes to readable text.
    const std::vector<std::string> shown = {"/a", "/scans/caf\xef\xbf\xbd", "/data/\xe8\xb3\x87\xe6\x96\x99"};
    EXPECT_EQ(guitest::ItemTexts(combo), shown);
    EXPECT_EQ(names.PathOf(shown[1]), latin1) << "the text leads back to the folder's bytes";

    // A folder visited moves to the top and the history is saved, as the frame does.
    ASSERT_EQ(helper.MoveComboStringToTop(combo, "/b", 1, 1), 0);
    ASSERT_EQ(helper.SaveComboHistory(combo, path, &names), 0);
    EXPECT_TRUE(ReadFileBytes(path) == "/b\r\n/a\r\n" + latin1 + "\r\n" + sjis + "\r\n")
        << ReadFileBytes(path);
    // The stray-byte folder as the edit text: written once, as its bytes.
    combo->SetValue(wxString::FromUTF8(shown[1]));
    // Setting the edit text does not reorder the list, where this folder is third. The save writes
    // it first and omits the later entry.
    ASSERT_EQ(helper.SaveComboHistory(combo, path, &names), 0);
    EXPECT_TRUE(ReadFileBytes(path) == latin1 + "\r\n/b\r\n/a\r\n" + sjis + "\r\n") << ReadFileBytes(path);
}

// Years of folders typed: the combo gets the newest entries up to the history's bound, and
// a save keeps the list and the file to that bound.
TEST_F(CtrlHelperTest, LongHistoryFillsTheComboUpToTheBound) {
    const std::string path = dir.File("ComboAddr.txt");
    const unsigned bound = kAddressHistoryMaxEntries;
    std::string bytes;
    // Line n holds "/scans/n", so an entry's number equals its index after loading. The 20000
    // lines must exceed the bound for the test to mean anything.
    for (int n = 0; n < 20000; ++n) bytes += "/scans/" + std::to_string(n) + "\r\n";
    dir.Write("ComboAddr.txt", bytes);
    wxComboBox* combo = NewCombo({});
    ASSERT_EQ(helper.LoadComboHistory(combo, path), 0);
    ASSERT_EQ(combo->GetCount(), bound);
    EXPECT_EQ(combo->GetString(0).utf8_string(), "/scans/0");
    EXPECT_EQ(combo->GetString(bound - 1).utf8_string(), "/scans/" + std::to_string(bound - 1));

    // A folder visited moves to the top; the oldest entry leaves the list and the file.
    ASSERT_EQ(helper.MoveComboStringToTop(combo, "/new", 1, 1), 0);
    // The move leaves one entry too many, and the save trims the combo as well as the file.
    ASSERT_EQ(helper.SaveComboHistory(combo, path), 0);
    ASSERT_EQ(combo->GetCount(), bound);
    // "/new" at index 0 pushes "/scans/n" to index n + 1, so the last index, bound - 1, now holds
    // number bound - 2.
    EXPECT_EQ(combo->GetString(bound - 1).utf8_string(), "/scans/" + std::to_string(bound - 2));
    const std::string saved = ReadFileBytes(path);
    EXPECT_TRUE(saved.starts_with("/new\r\n/scans/0\r\n"));
    EXPECT_TRUE(saved.ends_with("\r\n/scans/" + std::to_string(bound - 2) + "\r\n"));
}

TEST_F(CtrlHelperTest, AddComboStringOnce) {
    wxComboBox* combo = NewCombo({"/Data"});
    // The third argument picks exact matching (1) or ignoring case (0), the fourth whether to
    // select the entry. Finding an existing entry also returns 0.
    EXPECT_EQ(helper.AddComboString(combo, "/data", 0, 1), 0);
    EXPECT_EQ(guitest::ItemTexts(combo), std::vector<std::string>{"/Data"}) << "ignoring case finds /Data";
    EXPECT_EQ(combo->GetSelection(), 0);

    EXPECT_EQ(helper.AddComboString(combo, "/data", 1, 1), 0);
    EXPECT_EQ(guitest::ItemTexts(combo), (std::vector<std::string>{"/Data", "/data"}))
        << "exact: a second entry";
    EXPECT_EQ(combo->GetSelection(), 1);

    EXPECT_EQ(helper.AddComboString(combo, "/e", 1, 0), 0);
    EXPECT_EQ(combo->GetSelection(), 1) << "without select the selection stays";
    EXPECT_EQ(helper.AddComboString(nullptr, "/e", 1, 0), -1);
}

TEST_F(CtrlHelperTest, MoveComboStringToTop) {
    wxComboBox* combo = NewCombo({"/a", "/b", "/c"});
    EXPECT_EQ(helper.MoveComboStringToTop(combo, "/c", 1, 1), 0);
    EXPECT_EQ(guitest::ItemTexts(combo), (std::vector<std::string>{"/c", "/a", "/b"}));
    EXPECT_EQ(combo->GetSelection(), 0);
    EXPECT_EQ(combo->GetValue().utf8_string(), "/c");

    EXPECT_EQ(helper.MoveComboStringToTop(combo, "/new", 1, 0), 0);
    EXPECT_EQ(guitest::ItemTexts(combo), (std::vector<std::string>{"/new", "/c", "/a", "/b"}))
        << "a new text is only inserted";

    EXPECT_EQ(helper.MoveComboStringToTop(combo, "/A", 1, 0), 0);
    EXPECT_EQ(guitest::ItemTexts(combo), (std::vector<std::string>{"/A", "/new", "/c", "/a", "/b"}))
        << "exact: /a is another folder";

    // wx asserts when an item is inserted at a chosen position in a sorted control, so the helper
    // must avoid that here. The order is left unchecked; the count and the shown text matter.
    wxComboBox* sorted = NewCombo({"/m", "/z"}, wxCB_SORT);
    EXPECT_EQ(helper.MoveComboStringToTop(sorted, "/z", 1, 1), 0);
    EXPECT_EQ(sorted->GetCount(), 2u) << "a sorted combo keeps each entry once, without an assert";
    EXPECT_EQ(sorted->GetValue().utf8_string(), "/z");
}

TEST_F(CtrlHelperTest, SelectionOfReportLists) {
    wxListCtrl* list = NewReportList(5);
    // -9 covers both a filled list with nothing selected and, next, a list without rows.
    EXPECT_EQ(helper.GetFirstSelected(list), -9);
    EXPECT_EQ(helper.GetFirstSelected(NewReportList(0)), -9);

    EXPECT_EQ(helper.SelectRow(list, 2), 0);
    EXPECT_EQ(helper.GetFirstSelected(list), 2);
    EXPECT_EQ(SelectedCount(list), 1);
    EXPECT_EQ(list->GetItemState(2, wxLIST_STATE_FOCUSED), wxLIST_STATE_FOCUSED);

    // Selects row 4 beside row 2, since this list allows several selections. SelectRow must then
    // clear both.
    list->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(helper.SelectRow(list, 3), 0);
    EXPECT_EQ(SelectedCount(list), 1) << "selecting a row clears the others";
    EXPECT_EQ(helper.GetFirstSelected(list), 3);

    struct Case {
        int row;
        const char* why;
    };
    for (const Case& c : {Case{-1, "before the first row"}, Case{5, "past the last row"}}) {
        SCOPED_TRACE(c.why);
        // Starting from a selected row proves that a refused call still clears: the count drops
        // from 1 to 0 although -1 is returned.
        helper.SelectRow(list, 1);
        EXPECT_EQ(helper.SelectRow(list, c.row), -1);
        EXPECT_EQ(SelectedCount(list), 0) << "the selection stays cleared";
        EXPECT_EQ(helper.GetFirstSelected(list), -9);
    }

    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(helper.DeselectAll(list), 0);
    EXPECT_EQ(SelectedCount(list), 0);
}

TEST_F(CtrlHelperTest, SelectionOfAVirtualList) {
    auto* list = new VirtualList(frame);
    // Valid rows are 0 to 999, so the call with 1000 below is the first one out of range.
    list->SetItemCount(1000);
    EXPECT_EQ(helper.GetFirstSelected(list), -9);
    EXPECT_EQ(helper.SelectRow(list, 750), 0);
    EXPECT_EQ(helper.GetFirstSelected(list), 750);
    EXPECT_EQ(helper.SelectRow(list, 12), 0);
    EXPECT_EQ(helper.GetFirstSelected(list), 12);
    // Row 12 lies above 750, so a search from the top would find it even if 750 were still
    // selected. The count rules that out.
    EXPECT_EQ(SelectedCount(list), 1);
    EXPECT_EQ(helper.SelectRow(list, 1000), -1);
    EXPECT_EQ(SelectedCount(list), 0);
}

TEST_F(CtrlHelperTest, SetAllChecks) {
    const wxString items[] = {"A4", "B5", "A3"};
    auto* list = new wxCheckListBox(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, items);
    // One box is checked beforehand, so a helper that toggled boxes instead of setting them would
    // fail.
    list->Check(1, true);
    EXPECT_EQ(helper.SetAllChecks(list, 1), 0);
    for (unsigned i = 0; i < 3; ++i) EXPECT_TRUE(list->IsChecked(i)) << i;
    EXPECT_EQ(helper.SetAllChecks(list, 0), 0);
    for (unsigned i = 0; i < 3; ++i) EXPECT_FALSE(list->IsChecked(i)) << i;
    EXPECT_EQ(helper.SetAllChecks(nullptr, 1), -1);
}

}  // namespace
