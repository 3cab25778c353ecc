// A folder whose name is not UTF-8 (a Shift-JIS name from a Windows archive) through the
// address bar: shown decoded, and the text leads back to the folder when Enter is pressed on
// it or it is chosen from the history, in this session and the next.
#include "shell/lists/file_list_ctrl.h"
#include "shell/tree/folder_tree_ctrl.h"
#include "shell/views/left_view.h"
#include "tests/gui/main_window_fixture.h"

#include <wx/uiaction.h>

namespace {

using Pages = std::vector<TiffBuilder::Page>;

// "資料" as Shift-JIS writes it.
constexpr const char* kSjisName = "\x8e\x91\x97\xbf";

class AddressNamesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        sjis = CanonicalPath(home.MakeFolder(kSjisName));
        other = CanonicalPath(home.MakeFolder("other"));
        shown = CanonicalPath(home.path()) + "/資料";
        ASSERT_TRUE(WriteTiffPages(sjis + "/in sjis.tif", Pages{PaperPage(210, 297)}));
        ASSERT_TRUE(WriteTiffPages(other + "/other.tif", Pages{PaperPage(182, 257)}));
    }

    std::string BarText() const { return frame->AddressCombo()->GetValue().utf8_string(); }
    std::string FirstRow() const { return frame->MainView()->FileList()->GetItemText(0, 0).utf8_string(); }

    // Enter pressed in the address bar as a person presses it, with the text in the bar.
    void EnterInBar(const std::string& text) {
        wxComboBox* bar = frame->AddressCombo();
        bar->SetFocus();
        bar->SetValue(wxString::FromUTF8(text));
        guitest::Pump();
        const int loads = frame->MainView()->FolderLoads();
        wxUIActionSimulator().Char(WXK_RETURN);
        EXPECT_TRUE(guitest::PumpUntil([&] { return frame->MainView()->FolderLoads() > loads; }, 5000));
    }

    std::string sjis, other, shown;
};

TEST_F(AddressNamesTest, AShiftJisFolderShowsDecodedAndEnterListsIt) {
    Open();
    ASSERT_EQ(frame->LeftView()->Tree()->SelectPath(sjis), 0);
    guitest::Pump();
    EXPECT_EQ(frame->CurrentFolder(), sjis);
    EXPECT_EQ(BarText(), shown) << "never an empty bar";
    EXPECT_EQ(ReadFileBytes(program.File("ComboAddr.txt")), sjis + "\r\n")
        << "the history keeps the bytes that name the folder";

    GoTo(other);
    ASSERT_EQ(FirstRow(), "other.tif");

    // The decoded text, Enter: the folder of its own bytes is listed.
    EnterInBar(shown);
    EXPECT_EQ(frame->MainView()->CurrentFolder(), sjis);
    EXPECT_EQ(FirstRow(), "in sjis.tif");
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_EQ(BarText(), shown);

    // Chosen from the history: the same.
    GoTo(other);
    wxComboBox* bar = frame->AddressCombo();
    ASSERT_EQ(bar->GetString(1).utf8_string(), shown);
    bar->SetSelection(1);
    EXPECT_EQ(frame->GoToAddress(1), 0);
    guitest::Pump();
    EXPECT_EQ(frame->MainView()->CurrentFolder(), sjis);
    EXPECT_EQ(FirstRow(), "in sjis.tif");
}

// A history line naming a folder with a Latin-1 byte: shown decoded, kept as its bytes when the
// history is saved again, and chosen from the bar it lists its folder.
TEST_F(AddressNamesTest, AHistoryLineWithALatin1ByteKeepsNamingItsFolder) {
    const std::string latin1 = CanonicalPath(home.MakeFolder("caf\xe9"));
    ASSERT_TRUE(WriteTiffPages(latin1 + "/latin.tif", Pages{PaperPage(148, 210)}));
    program.Write("ComboAddr.txt", latin1 + "\r\n" + other + "\r\n");
    Open();
    wxComboBox* bar = frame->AddressCombo();
    ASSERT_EQ(bar->GetCount(), 2u);
    const std::string latin1Shown = bar->GetString(0).utf8_string();
    EXPECT_EQ(latin1Shown, CanonicalPath(home.path()) + "/caf\xef\xbf\xbd") << "shown as the lists show it";

    GoTo(other);
    ASSERT_EQ(FirstRow(), "other.tif");
    EXPECT_TRUE(ReadFileBytes(program.File("ComboAddr.txt")) == other + "\r\n" + latin1 + "\r\n")
        << "the line keeps its bytes";

    ASSERT_EQ(bar->GetString(1).utf8_string(), latin1Shown);
    bar->SetSelection(1);
    EXPECT_EQ(frame->GoToAddress(1), 0);
    guitest::Pump();
    EXPECT_EQ(frame->MainView()->CurrentFolder(), latin1);
    EXPECT_EQ(FirstRow(), "latin.tif");
    EXPECT_TRUE(prompts.Calls().empty());
    EXPECT_TRUE(ReadFileBytes(program.File("ComboAddr.txt")) == latin1 + "\r\n" + other + "\r\n");
}

TEST_F(AddressNamesTest, TheNextSessionsHistoryLeadsBackToTheFolder) {
    // Only the text is stored: its Shift-JIS form is the folder that exists.
    program.Write("ComboAddr.txt", shown + "\r\n" + other + "\r\n");
    Open();
    GoTo(other);
    EnterInBar(shown);
    EXPECT_EQ(frame->MainView()->CurrentFolder(), sjis);
    EXPECT_EQ(FirstRow(), "in sjis.tif");
    EXPECT_TRUE(prompts.Calls().empty());
}

}  // namespace
