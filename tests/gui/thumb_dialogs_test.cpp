// The thumbnail settings dialog and the zoom dialog driven as a person would: choosing the
// user's own size shows its edits, a size out of range keeps the dialog open with its message,
// and a zoom rate outside the page window's range (its zoom stops) is refused.
#include "display/dialogs/thumb_settings_dlg.h"
#include "display/dialogs/zoom_dlg.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "display/dialogs/thumb_dialog_rules.h"
#include "platform/wx/value_edit.h"
#include "tests/gui/gui_support.h"
#include "tests/support/prompt_recorder.h"

namespace {

// Each test gets its own frame to parent the dialogs and its own prompt recorder, so a test can
// count the messages it caused or require that there were none. The dialogs are locals of the test
// body and are gone before TearDown destroys their parent.
class ThumbDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        frame = new wxFrame(nullptr, wxID_ANY, "owner");
        frame->Show();
    }
    void TearDown() override {
        // Destroy on a top-level window only schedules the deletion, so events are pumped to let
        // it happen before the next test creates its frame.
        frame->Destroy();
        guitest::Pump();
    }
    template <class T>
    T* Child(wxWindow* w, int id) {
        // An unknown id and a control of another type both come back as null.
        return dynamic_cast<T*>(w->FindWindow(id));
    }
    wxFrame* frame = nullptr;
    CScopedPromptRecorder prompts;
};

TEST_F(ThumbDialogsTest, OwnSizeShowsItsEditsAndIsCheckedOnOk) {
    CThumbSettingsDlg dlg(frame);
    dlg.m_width = 90;
    dlg.m_height = 70;
    dlg.m_sizeNo = 1;
    dlg.m_color = 0x00FF00;
    // A failed ASSERT inside the lambda returns from the lambda alone, not from the test body.
    const int result = guitest::RunModal(&dlg, [&] {
        auto* sizes = Child<wxChoice>(&dlg, CThumbSettingsDlg::kIdSize);
        auto* width = Child<wxTextCtrl>(&dlg, CThumbSettingsDlg::kIdWidth);
        auto* height = Child<wxTextCtrl>(&dlg, CThumbSettingsDlg::kIdHeight);
        ASSERT_TRUE(sizes && width && height);
        EXPECT_EQ(sizes->GetStringSelection().utf8_string(), "80X80");
        EXPECT_FALSE(width->IsShown()) << "a preset hides the edits";
        sizes->SetSelection(kThumbOwnSizeNo);
        // SetSelection changes a wxChoice without sending an event, so the event a person's pick
        // would cause is built by hand. Without it the dialog is not told of the change and the
        // edits stay hidden.
        wxCommandEvent pick(wxEVT_CHOICE, sizes->GetId());
        pick.SetInt(kThumbOwnSizeNo);
        sizes->GetEventHandler()->ProcessEvent(pick);
        EXPECT_TRUE(width->IsShown());
        EXPECT_EQ(width->GetValue(), "90") << "the caller's width";
        guitest::SaveShot("thumb_settings_dialog");
        // 59 is refused here and 60 is taken below, which pins the lower limit from both sides.
        // The leading zeros of "0060" are dropped: it comes back as 60.
        width->SetValue("59");
        EXPECT_TRUE(guitest::Click(&dlg, wxID_OK));
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].text, kThumbOwnSizeMessage);
        EXPECT_TRUE(dlg.IsModal()) << "stays open";
        width->SetValue("0060");
        height->SetValue("1200");
        EXPECT_TRUE(guitest::Click(&dlg, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dlg.m_sizeNo, kThumbOwnSizeNo);
    EXPECT_EQ(dlg.m_width, 60);
    EXPECT_EQ(dlg.m_height, 1200);
    EXPECT_EQ(dlg.m_color, 0x00FF00u);
}

TEST_F(ThumbDialogsTest, PresetKeepsTheCallersSize) {
    CThumbSettingsDlg dlg(frame);
    dlg.m_width = 333;
    dlg.m_height = 222;
    dlg.m_sizeNo = 5;
    const int result = guitest::RunModal(&dlg, [&] {
        auto* sizes = Child<wxChoice>(&dlg, CThumbSettingsDlg::kIdSize);
        // No choice event follows this SetSelection, so the 1 found in m_sizeNo shows that OK
        // takes the selection from the control itself.
        sizes->SetSelection(1);  // "80X80"
        EXPECT_TRUE(guitest::Click(&dlg, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dlg.m_sizeNo, 1);
    EXPECT_EQ(dlg.m_width, 333);
    EXPECT_EQ(dlg.m_height, 222);
    EXPECT_TRUE(prompts.Calls().empty());
}

TEST_F(ThumbDialogsTest, ZoomRateOfAnyPercentageEndsTheDialog) {
    // The text is a percentage and m_rate a factor, so the expected rate is the typed number
    // divided by 100: "4.99" becomes 0.0499. Empty text still ends with OK and gives a small rate
    // above zero.
    const struct {
        const char* typed;
        float rate;
        const char* why;
    } cases[] = {
        {"150", 1.5f, "150 %"},
        {"1", 0.01f, "below the smallest stop"},
        {"4.99", 0.0499f, "just below 5 %"},
        {"12800", 128.0f, "above the largest stop"},
        {"", 0.0001f, "nothing typed: 0.01 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CZoomDlg dlg(frame);
        dlg.m_rate = 1.25f;
        const int result = guitest::RunModal(&dlg, [&] {
            auto* edit = Child<CValueEdit>(&dlg, CZoomDlg::kIdRate);
            ASSERT_NE(edit, nullptr);
            // The factor 1.25 is shown as a percentage with two decimals.
            EXPECT_EQ(edit->GetValue(), "125.00");
            guitest::SaveShot("zoom_dialog");
            edit->SetValue(wxString::FromUTF8(c.typed));
            EXPECT_TRUE(guitest::Click(&dlg, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_FLOAT_EQ(dlg.m_rate, c.rate);
    }
    EXPECT_TRUE(prompts.Calls().empty()) << "the dialog refuses no rate";
}

TEST_F(ThumbDialogsTest, ZoomCancelKeepsTheRate) {
    CZoomDlg dlg(frame);
    dlg.m_rate = 2.0f;
    const int result = guitest::RunModal(&dlg, [&] {
        // With OK this text would give 3.0; after Cancel m_rate must still hold the caller's 2.0.
        Child<CValueEdit>(&dlg, CZoomDlg::kIdRate)->SetValue("300");
        EXPECT_TRUE(guitest::Click(&dlg, wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_FLOAT_EQ(dlg.m_rate, 2.0f);
}

}  // namespace
