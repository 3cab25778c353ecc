// A listed file deleted outside the program and then double-clicked, as a person does it.
#include <unistd.h>
#include <wx/uiaction.h>

#include "shell/lists/file_list_ctrl.h"
#include "tests/gui/main_window_fixture.h"

namespace {

class ListedFileGoneTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = CanonicalPath(home.MakeFolder("scans"));
        ASSERT_TRUE(WriteTiffPages(folder + "/a.tif", {PaperPage(210, 297)}));
        ASSERT_TRUE(WriteTiffPages(folder + "/b.tif", {PaperPage(182, 257)}));
    }
    CFileListCtrl* List() const { return frame->MainView()->FileList(); }

    std::string folder;
};

// The double click reaches the row's file through the list's own events; the file is gone,
// so no program is started and the message says so rather than blaming the association.
TEST_F(ListedFileGoneTest, ADoubleClickOnAFileDeletedOutsideSaysItIsGone) {
    guitest::WindowManager wm;
    ASSERT_TRUE(wm.Running());
    OpenActive();
    GoTo(folder);
    ASSERT_EQ(List()->GetItemText(0, 0).utf8_string(), "a.tif");
    ASSERT_EQ(::unlink((folder + "/a.tif").c_str()), 0);
    prompts.Clear();

    wxRect rect;
    ASSERT_TRUE(List()->GetItemRect(0, rect));
    wxUIActionSimulator sim;
    sim.MouseMove(List()->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
    guitest::Pump();
    sim.MouseDblClick();
    ASSERT_TRUE(guitest::PumpUntil([&] { return !prompts.Calls().empty(); }, 5000));
    guitest::PumpUntil([] { return false; }, 200);
    ASSERT_EQ(prompts.Calls().size(), 1U);
    EXPECT_EQ(prompts.Calls()[0].text, folder + "/a.tif は存在しません。");
}

}  // namespace
