// The page list and the subfolder list as windows: what they show of their models, and what
// they report when a person clicks a header, drags a column border, selects a row or opens
// the context menu.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "shell/lists/dir_list_ctrl.h"
#include "shell/lists/page_list_ctrl.h"
#include "tests/gui/gui_support.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_folder.h"

namespace {

using Texts = std::vector<std::string>;

// Puts the page list and the subfolder list into a real frame and checks both the text in their
// cells and the calls they send out. One panel plays the parent view and the frame at once: apart
// from the scan status, it turns the calls into lines of text in a single vector, so one
// comparison covers their order, number and arguments. Each test creates its list as a child of
// that panel, connects it before filling it, and then sends events or changes row states. The
// vector is cleared between steps, because a comparison takes in all that was recorded since the
// last clear.
class Recorder : public wxPanel, public IChildEventSink, public IPageListFrame, public IDirListFrame {
public:
    explicit Recorder(wxWindow* parent) : wxPanel(parent) {}
    int OnChildEvent(int code, std::intptr_t lParam) override {
        events.push_back("child " + std::to_string(code) + " " + std::to_string(lParam));
        return 0;
    }
    void OnPageListSorted(int column, int direction) override {
        events.push_back("sorted " + std::to_string(column) + " " + std::to_string(direction));
    }
    void OnPageListColumnWidth(const ListViewSettings& lv) override {
        events.push_back("page widths " + std::to_string(lv.anColWidth[1]));
    }
    void OnPageListContextMenu(const ScreenPoint&) override { events.push_back("page menu"); }
    bool OnScanStatus(int, const char*) override { return false; }
    void OnScanProgress(int step, const char*) override {
        events.push_back("progress " + std::to_string(step));
    }
    void OnSubfolderListColumnWidth(int kind, const ListViewSettings& lv) override {
        events.push_back("dir widths " + std::to_string(kind) + " " + std::to_string(lv.anColWidth[0]));
    }
    void OnSubfolderListSelect(int row) override { events.push_back("dir select " + std::to_string(row)); }
    void OnSubfolderListContextMenu(const ScreenPoint&) override { events.push_back("dir menu"); }
    Texts events;
};

// Reads the cells back from the control and not from the model. Empty cells are kept, so the index
// in the result is the column number.
Texts RowOf(const wxListCtrl& list, long row) {
    Texts out;
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        out.push_back(list.GetItemText(row, c).utf8_string());
    }
    return out;
}

// What the control sends when a person clicks a header or ends dragging a column border.
void SendHeaderEvent(wxListCtrl* list, wxEventType type, int column) {
    wxListEvent event(type, list->GetId());
    // Handlers see the list as the sender, as they would for a native event, and ProcessEvent runs
    // them before it returns.
    event.SetEventObject(list);
    event.m_col = column;
    list->GetEventHandler()->ProcessEvent(event);
}

// The mask limits the change to the selected bit and leaves the focus alone. The pump delivers
// what is still queued, so a select followed by a deselect gives two separate reports.
void Select(wxListCtrl* list, long row, bool on) {
    list->SetItemState(row, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    guitest::Pump();
}

class ListCtrlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        frame = new wxFrame(nullptr, wxID_ANY, "lists", wxPoint(0, 0), wxSize(900, 420));
        recorder = new Recorder(frame);
        frame->Show();
    }
    // The frame owns the recorder and the recorder owns the list, so destroying the frame is
    // enough. A top-level window is deleted later, from the event loop, hence the pump.
    void TearDown() override {
        frame->Destroy();
        guitest::Pump();
    }

    TempProgramFolder home;
    TempDir folder{"folvio-listctrl-"};
    CScopedPromptRecorder prompts;
    wxFrame* frame = nullptr;
    Recorder* recorder = nullptr;
};

TEST_F(ListCtrlsTest, ThePageListShowsAFileAndReportsWhatAPersonDoes) {
    const std::string file = folder.File("three.tif");
    // The widths of 210, 297 and 182 mm all differ, so a sort by width has just one right order in
    // each direction.
    ASSERT_TRUE(WriteTiffPages(file, {PaperPage(210, 297), PaperPage(297, 210, true), PaperPage(182, 257)}));
    auto* list = new CPageListCtrl(recorder);
    list->SetSize(0, 0, 880, 380);
    list->SetFrame(recorder);
    list->SetChildSink(recorder);
    ASSERT_EQ(list->InitControl(), 0);
    EXPECT_EQ(list->GetColumnCount(), 13);
    EXPECT_EQ(list->GetItemCount(), 0);

    // As the main view starts it: by the first column, ascending.
    list->Model().SetSortState(0, 1);
    ASSERT_EQ(list->OpenDocument(file.c_str()), 0);
    guitest::Pump();
    ASSERT_EQ(list->GetItemCount(), 3);
    // At 2 pixels per centimetre 297 mm gives 59.4 pixels, stored as 59, which reads back as 29.5
    // cm or 295.0 mm; 42 pixels give exactly 210.0. The page is still named A4, so the size match
    // has to tolerate those 2 mm.
    EXPECT_EQ(RowOf(*list, 1), (Texts{"2", "圧縮なし", "1677M", "8 KB", "59", "42", "2.0 cm ", "2.0 cm ",
                                      "295.0", "210.0", "A4", "", "横"}));
    EXPECT_EQ(list->GetItemText(2, 10).utf8_string(), "B5");
    EXPECT_EQ(list->GetSortIndicator(), 0);
    recorder->events.clear();

    // A click on the X header sorts by it: the arrow moves there, the list tells the frame.
    SendHeaderEvent(list, wxEVT_LIST_COL_CLICK, 4);
    EXPECT_EQ(list->GetSortIndicator(), 4);
    EXPECT_TRUE(list->IsAscendingSortIndicator());
    EXPECT_EQ(list->GetItemText(0, 4).utf8_string(), "36") << "B5 is the narrowest";
    // A second click on the same header reverses the direction: the widths now run 59, 42, 36,
    // which puts pages 2, 1 and 3 in rows 0, 1 and 2.
    SendHeaderEvent(list, wxEVT_LIST_COL_CLICK, 4);
    EXPECT_FALSE(list->IsAscendingSortIndicator());
    EXPECT_EQ(list->GetItemText(0, 4).utf8_string(), "59");
    EXPECT_EQ(recorder->events, (Texts{"sorted 4 1", "sorted 4 -1"}));
    recorder->events.clear();

    // Selecting a row reports it to the parent view; losing it reports no row.
    Select(list, 1, true);
    Select(list, 1, false);
    EXPECT_EQ(recorder->events, (Texts{"child 138 1", "child 138 -1"}));
    Select(list, 2, true);
    PageSet* set = nullptr;
    ASSERT_EQ(list->GetSelectedPages(&set), 0);
    ASSERT_EQ(set->count, 1);
    // pageNumber counts from 0, while the first column shows it from 1.
    EXPECT_EQ(PageSetAt(set, 0)->pageNumber, 2) << "row 2 after the sort is the B5 page (page 3)";
    recorder->events.clear();

    // A dragged column border is stored and reported; a right click goes to the frame.
    list->SetColumnWidth(1, 150);
    // The event names only the column, so the width must already be set on the control when it is
    // sent.
    SendHeaderEvent(list, wxEVT_LIST_COL_END_DRAG, 1);
    guitest::Pump();
    EXPECT_EQ(list->Model().ListSettings().anColWidth[1], 150);
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, list->GetId(), wxGetMousePosition());
    menu.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(menu);
    EXPECT_EQ(recorder->events, (Texts{"page widths 150", "page menu"}));
    guitest::SaveShot("page_list_ctrl");

    // Opening a document again forgets the selection and the rows before they go.
    ASSERT_EQ(list->OpenDocument(file.c_str()), 0);
    // Row 2 was still selected when the document was opened again. Three rows below, not six, show
    // that the old ones were replaced.
    EXPECT_EQ(list->GetSelectedItemCount(), 0);
    EXPECT_EQ(list->GetItemCount(), 3);
}

TEST_F(ListCtrlsTest, TheSubfolderListShowsATreeWithItsTotals) {
    // One file of each of three kinds in three folders: every file total becomes 1, and 2048 bytes
    // show as exactly 2 KB.
    folder.Write("a/x.tif", std::string(2048, 'x'));
    folder.Write("b/y.jpg", "y");
    folder.Write("b/c/z.pdf", "z");
    auto* list = new CDirListCtrl(recorder);
    list->SetSize(0, 0, 880, 380);
    list->SetFrame(recorder);
    DirListSettings settings;
    // All levels are needed for b/c to get a row of its own. With a, b and the totals row that
    // makes four.
    settings.options = SubDirOptions{1, kScanAllLevels, 0, 0};
    list->Model().ApplySettings(settings);
    EXPECT_EQ(list->GetColumnCount(), 8);
    FolderRecord record;
    record.valid = 1;
    record.path = CanonicalPath(folder.path());
    ASSERT_EQ(list->FillFolder(&record), 0);
    guitest::Pump();
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(RowOf(*list, 0)[0], "a");
    EXPECT_EQ(RowOf(*list, 0)[1], "2 KB");
    EXPECT_EQ(RowOf(*list, 2)[0], "b/c");
    EXPECT_EQ(RowOf(*list, 3), (Texts{"合計", "", "", "", "1", "1", "1", ""}));
    EXPECT_EQ(list->GetSortIndicator(), 0);
    recorder->events.clear();

    Select(list, 2, true);
    Select(list, 2, false);
    // Column 0 is already the ascending sort column, so this single click reverses it.
    SendHeaderEvent(list, wxEVT_LIST_COL_CLICK, 0);
    EXPECT_EQ(list->GetItemText(0, 0).utf8_string(), "b/c");
    EXPECT_FALSE(list->IsAscendingSortIndicator());
    list->SetColumnWidth(0, 200);
    SendHeaderEvent(list, wxEVT_LIST_COL_END_DRAG, 0);
    guitest::Pump();
    // A lost selection is reported here as -9, where the page list gives -1. The sort leaves no
    // line between the selection and the width.
    EXPECT_EQ(recorder->events, (Texts{"dir select 2", "dir select -9", "dir widths 26 200"}));
    guitest::SaveShot("dir_list_ctrl");
}

}  // namespace
