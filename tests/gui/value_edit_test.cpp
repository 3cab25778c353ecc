// The value edit control typed into as a person types, and the colour swatch as the screen
// shows it.
#include "platform/wx/value_edit.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "platform/wx/color_swatch.h"
#include "tests/gui/gui_support.h"

namespace {

// Drives a real CValueEdit and CColorSwatch in a small shown frame. Keys go in through
// wxUIActionSimulator and colours are read back from the screen. SetUp makes fresh controls for
// each test. The box tests set a start state, type with Type() and then compare the text or
// Value(). Events have to be pumped between steps, since typing and painting take effect only as
// the event loop runs.
class ControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(100, 100), wxSize(300, 200));
        edit = new CValueEdit(frame, 1003);
        swatch = new CColorSwatch(frame, 1004, wxSize(60, 40));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(edit, 0, wxALL, 8);
        sizer->Add(swatch, 0, wxALL, 8);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(guitest::PumpUntil([&] { return frame->IsShownOnScreen(); }));
        // The condition never holds, so this pumps events until the limit runs out and lets the
        // new frame settle.
        guitest::PumpUntil([] { return false; }, 300);
    }
    void TearDown() override {
        // Destroying a top-level window only queues its deletion; the pump lets that run before
        // the next test. The box and the swatch go with the frame as its children.
        frame->Destroy();
        guitest::Pump();
    }
    // Types the keys into the box with the keyboard.
    void Type(const std::string& keys) {
        edit->SetFocus();
        // The simulator sends keys to whatever window has the focus, so the box needs it before
        // the first key.
        guitest::PumpUntil([&] { return edit->HasFocus(); }, 2000);
        wxUIActionSimulator sim;
        for (char key : keys) {
            sim.Char(key);
            // Each key is handled before the next is sent, because whether a key is taken depends
            // on the text so far.
            guitest::Pump();
        }
        guitest::PumpUntil([] { return false; }, 200);
    }

    wxFrame* frame = nullptr;
    CValueEdit* edit = nullptr;
    CColorSwatch* swatch = nullptr;
};

TEST_F(ControlsTest, TypedKeysBecomeTheNumberAndASecondPointIsRefused) {
    edit->SetFloat(0.0F, 1, 0);
    // With all selected, the first key replaces the text SetFloat left. "1", "." and "2" go in,
    // the second point is dropped and "3" follows: 1.23. The one decimal asked of SetFloat does
    // not cut typed text.
    edit->SelectAll();
    Type("1.2.3");
    EXPECT_EQ(edit->GetValue().utf8_string(), "1.23");
    EXPECT_FLOAT_EQ(edit->Value(), 1.23F);
}

TEST_F(ControlsTest, AMinusSignGoesOnlyIntoAnEmptyBox) {
    edit->SetFloat(0.0F, 1, 0);
    edit->Clear();
    Type("-4-");
    EXPECT_EQ(edit->GetValue().utf8_string(), "-4") << "a sign is taken first, not after a digit";
    EXPECT_FLOAT_EQ(edit->Value(), -4.0F);
}

// A box for a length (a paper size or tolerance) takes no sign, typed or pasted: "-2" would
// have been listed as "--2.0" and moved the tolerance to the other side of the size.
TEST_F(ControlsTest, ABoxForALengthTakesNoSign) {
    edit->SetFloat(-3.0F, 1, kValueEditNoSign);
    EXPECT_EQ(edit->GetValue().utf8_string(), "3.0") << "shown without a sign";
    edit->Clear();
    Type("-2+.5");
    EXPECT_EQ(edit->GetValue().utf8_string(), "2.5");
    EXPECT_FLOAT_EQ(edit->Value(), 2.5F);
    // SetValue goes past the key filter, so Value() itself has to drop the sign.
    edit->SetValue("-7");  // as a paste brings it
    EXPECT_FLOAT_EQ(edit->Value(), 7.0F) << "read as its distance";
}

TEST_F(ControlsTest, SetFloatShowsTheValueAndLimitsTheText) {
    edit->SetFloat(-12.25F, 2, 0);
    EXPECT_EQ(edit->GetValue().utf8_string(), "12.25");
    EXPECT_FLOAT_EQ(edit->Value(), 12.25F) << "the box holds what it shows";
    edit->SelectAll();
    // Twenty digits are typed; the box stops at 16 characters.
    Type("12345678901234567890");
    EXPECT_EQ(edit->GetValue().size(), 16U);
}

TEST_F(ControlsTest, TheSwatchShowsButtonFaceThenItsColour) {
    const wxRect area = swatch->GetScreenRect();
    const wxPoint middle(area.width / 2, area.height / 2);
    EXPECT_EQ(swatch->GetColor(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).GetRGB());
    // Red is in the low byte: 0x204080 is red 0x80, green 0x40, blue 0x20. Green comes twice, so
    // setting the colour already shown must paint too.
    for (uint32_t color : {0x0000FFU, 0x00FF00U, 0x00FF00U, 0x204080U}) {
        SCOPED_TRACE(color);
        // The watch starts before SetColor, or a quick paint could be missed.
        guitest::PaintWatch painted(swatch);
        swatch->SetColor(color);
        ASSERT_TRUE(painted.WaitForPaint()) << "the swatch paints its colour";
        const wxImage seen = guitest::ScreenImage(area);
        EXPECT_EQ(seen.GetRed(middle.x, middle.y), color & 0xFF);
        EXPECT_EQ(seen.GetGreen(middle.x, middle.y), (color >> 8) & 0xFF);
        EXPECT_EQ(seen.GetBlue(middle.x, middle.y), (color >> 16) & 0xFF);
    }
}

}  // namespace
