// The general settings sheet driven as a person would, over a settings block.
#include "shell/dialogs/settings_sheet.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "tests/gui/gui_support.h"

namespace {

// Opens the settings sheet on a block of known values, works its controls while it runs modally,
// and checks what comes out. Each sheet test builds a CPsSets from the block, drives it in the
// callback given to RunModal, and closes it with OK or Cancel. After OK the result is read by
// GetSettings into a copy of the block; after Cancel the block itself is compared. The last test
// calls the count rule SheetMruCount directly, with neither sheet nor fixture.
class SettingsSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        block.nZoom = 2;
        block.nDibViewEx = 0;
        // Inside the accepted range of 4 to 1000, so it comes back as 40 when nobody edits it.
        block.nDibViewMRU = 40;
        block.nG34BlackIs0 = 0;
        block.nFListDbk = 0;
        block.szPathViewer = "/usr/bin/old-viewer";
        block.nNameSort = 7;  // not the sheet's: must come back unchanged
        block.szLayout = "scan";
    }

    // Looks the id up below the given page, so the caller must name the page that holds the box.
    static wxTextCtrl* Edit(wxWindow* page, int id) { return wxStaticCast(page->FindWindow(id), wxTextCtrl); }

    SettingsBlock block;
};

TEST_F(SettingsSheetTest, TwoPagesAndTheMruBoxShownOnlyWhenViewsAreKept) {
    CPsSets sheet(nullptr, block);
    const int rc = guitest::RunModal(&sheet, [&] {
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        // A failed ASSERT leaves just this callback; the test body still goes on after RunModal
        // returns.
        ASSERT_EQ(book->GetPageCount(), 2U);
        EXPECT_EQ(book->GetPageText(0).utf8_string(), "イメージ");
        EXPECT_EQ(book->GetPageText(1).utf8_string(), "ビューア");
        EXPECT_EQ(sheet.GetTitle().utf8_string(), "一般設定");
        EXPECT_EQ(sheet.FindWindow(wxID_APPLY), nullptr);
        EXPECT_EQ(sheet.FindWindow(wxID_HELP), nullptr);
        CPgZoom* zoom = sheet.ZoomPage();
        EXPECT_FALSE(zoom->FindWindow(CPgZoom::kIdMru)->IsShown());
        EXPECT_FALSE(zoom->FindWindow(CPgZoom::kIdZoom)->IsShown()) << "the start-up zoom is not offered";
        // The block starts with nDibViewEx 0, which hides the count and its arrows. This pick
        // shows both at once, before OK, and is what later gives nDibViewEx 1.
        guitest::Pick(zoom, CPgZoom::kIdSave);
        EXPECT_TRUE(zoom->FindWindow(CPgZoom::kIdMru)->IsShown());
        EXPECT_TRUE(zoom->FindWindow(CPgZoom::kIdMruSpin)->IsShown());
        EXPECT_EQ(Edit(zoom, CPgZoom::kIdMru)->GetValue().utf8_string(), "40");
        guitest::SaveShot("settings-sheet");
        EXPECT_TRUE(guitest::Click(&sheet, wxID_OK));
    });
    ASSERT_EQ(rc, wxID_OK);
    // Starting from a copy of the block gives the fields foreign to the sheet their values 7 and
    // "scan", so the checks below notice if GetSettings puts something else there.
    SettingsBlock out = block;
    EXPECT_EQ(sheet.GetSettings(&out), 0);
    EXPECT_EQ(out.nDibViewEx, 1);
    EXPECT_EQ(out.nDibViewMRU, 40);
    EXPECT_EQ(out.nZoom, 2);
    EXPECT_EQ(out.nNameSort, 7);
    EXPECT_EQ(out.szLayout, "scan");
}

TEST_F(SettingsSheetTest, TypedMruCounts) {
    struct Case {
        const char* typed;
        int stored;
        const char* why;
    };
    const Case cases[] = {
        {"3", 5, "below 4 becomes 5"},       {"4", 4, "4 stays, though the arrows start at 5"},
        {"1000", 1000, "the largest"},       {"1001", 5, "above 1000 becomes 5"},
        {"12abc", 12, "the leading number"}, {"", 5, "nothing typed reads as 0"},
    };
    // Opens each sheet with views kept, the state in which the count box is on show, so no button
    // has to be picked first.
    block.nDibViewEx = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new sheet for each row keeps one typed text from reaching the next. No row expects 40,
        // the block's own count, so a sheet that ignored the typing would fail them all.
        CPsSets sheet(nullptr, block);
        guitest::RunModal(&sheet, [&] {
            Edit(sheet.ZoomPage(), CPgZoom::kIdMru)->SetValue(c.typed);
            guitest::Click(&sheet, wxID_OK);
        });
        SettingsBlock out = block;
        sheet.GetSettings(&out);
        EXPECT_EQ(out.nDibViewMRU, c.stored);
    }
}

TEST_F(SettingsSheetTest, TheArrowsStepTheTypedNumber) {
    block.nDibViewEx = 1;
    CPsSets sheet(nullptr, block);
    guitest::RunModal(&sheet, [&] {
        CPgZoom* zoom = sheet.ZoomPage();
        Edit(zoom, CPgZoom::kIdMru)->SetValue("20");
        auto* spin = wxStaticCast(zoom->FindWindow(CPgZoom::kIdMruSpin), wxSpinButton);
        EXPECT_EQ(spin->GetValue(), 20);
        wxSpinEvent up(wxEVT_SPIN, CPgZoom::kIdMruSpin);
        up.SetEventObject(spin);
        // Filling in the event does not move the button, which still stands at 20. The handler has
        // to use the event's position: copying the button's value would write 20 again.
        up.SetPosition(21);
        spin->GetEventHandler()->ProcessEvent(up);
        EXPECT_EQ(Edit(zoom, CPgZoom::kIdMru)->GetValue().utf8_string(), "21");
        guitest::Click(&sheet, wxID_OK);
    });
    SettingsBlock out = block;
    sheet.GetSettings(&out);
    EXPECT_EQ(out.nDibViewMRU, 21);
}

TEST_F(SettingsSheetTest, TheViewerIsChosenOnlyWithItsButton) {
    CPsSets sheet(nullptr, block);
    int asked = 0;
    // Stands in for the program chooser and has to be set before RunModal, since Browse is clicked
    // while the sheet runs. The counter shows that one click asks once.
    sheet.ViewerPage()->SetProgramAsker([&](wxWindow*) {
        ++asked;
        return std::string("/opt/viewer/bin/view");
    });
    guitest::RunModal(&sheet, [&] {
        CPgPglist* viewer = sheet.ViewerPage();
        wxTextCtrl* path = Edit(viewer, CPgPglist::kIdViewerPath);
        EXPECT_EQ(path->GetValue().utf8_string(), "/usr/bin/old-viewer");
        EXPECT_FALSE(path->IsEnabled());
        EXPECT_FALSE(viewer->FindWindow(CPgPglist::kIdBrowse)->IsEnabled());
        guitest::Pick(viewer, CPgPglist::kIdViewer);
        EXPECT_TRUE(path->IsEnabled());
        EXPECT_FALSE(path->IsEditable()) << "typing would change nothing, so the box takes none";
        EXPECT_TRUE(guitest::Click(viewer, CPgPglist::kIdBrowse));
        EXPECT_EQ(path->GetValue().utf8_string(), "/opt/viewer/bin/view");
        // A change on the other page, so that one OK is seen to collect the values of both pages.
        guitest::Tick(sheet.ZoomPage(), CPgZoom::kIdBlackIs0, true);
        guitest::Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(asked, 1);
    SettingsBlock out = block;
    sheet.GetSettings(&out);
    EXPECT_EQ(out.nFListDbk, 1);
    EXPECT_EQ(out.szPathViewer, "/opt/viewer/bin/view");
    EXPECT_EQ(out.nG34BlackIs0, 1);
}

TEST_F(SettingsSheetTest, CancelLeavesTheBlockAsItWas) {
    CPsSets sheet(nullptr, block);
    sheet.ViewerPage()->SetProgramAsker([](wxWindow*) { return std::string("/opt/other"); });
    const int rc = guitest::RunModal(&sheet, [&] {
        // Changes settings on both pages first; with nothing changed, Cancel would have nothing to
        // discard.
        guitest::Pick(sheet.ZoomPage(), CPgZoom::kIdSave);
        guitest::Pick(sheet.ViewerPage(), CPgPglist::kIdViewer);
        guitest::Click(sheet.ViewerPage(), CPgPglist::kIdBrowse);
        guitest::Click(&sheet, wxID_CANCEL);
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(block.nDibViewEx, 0);
    EXPECT_EQ(block.nFListDbk, 0);
    EXPECT_EQ(block.szPathViewer, "/usr/bin/old-viewer");
}

// Tests both edges from each side. A count outside 4 to 1000 becomes 5 and is not moved to the
// nearest limit: 1001 gives 5, not 1000.
TEST(SheetMruCountTest, Range) {
    EXPECT_EQ(SheetMruCount(3), 5);
    EXPECT_EQ(SheetMruCount(4), 4);
    EXPECT_EQ(SheetMruCount(1000), 1000);
    EXPECT_EQ(SheetMruCount(1001), 5);
    EXPECT_EQ(SheetMruCount(-7), 5);
}

}  // namespace
