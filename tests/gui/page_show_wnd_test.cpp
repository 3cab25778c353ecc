/*
 * Drives a real page window on the display and judges it by the colours of screen pixels as well
 * as by its return values, scroll bars and status messages. The tests that show a page write a
 * TIFF, scan it, hand the result to OpenFile, enable showing and then call GoToPage. A page
 * carries one black quarter, so a few sampled points tell where zooming, turning or scrolling has
 * put it. Screenshots wait for a newly counted paint, so that they do not catch the picture from
 * before the last call.
 */
#include "display/page/page_show_wnd.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/scrolbar.h>

#include <memory>
#include <vector>

#include "display/page/page_rules.h"
#include "display/window_messages.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/display/page/page_fixtures.h"
#include "tests/gui/gui_support.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

using namespace imaging_test;

namespace {

// Keeps the page number from each status message in order of arrival; other messages are answered
// with 0 and leave no trace.
class StatusSink : public IMessageSink {
public:
    intptr_t SendMessage(int32_t msg, intptr_t wParam, intptr_t) override {
        if (msg == UM_UPDATE_STATUS) pages.push_back(int(wParam));
        return 0;
    }
    std::vector<int> pages;
};

// A bilevel page with a black block over the quarter (qx, qy) of 0 or 1: (0, 0) top left.
TiffPage Page(int w, int h, int qx, int qy) {
    // Multiplies before halving, so odd sizes round down only once. Page(400, 300, 0, 1) gets its
    // block from (0, 150) to (200, 300), the bottom left quarter.
    return BlockPage(w, h, qx * w / 2, qy * h / 2, (qx + 1) * w / 2, (qy + 1) * h / 2);
}

class PageShowWndTest : public ProgramFolderTest {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }

    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        frame = new wxFrame(nullptr, wxID_ANY, "page", wxPoint(0, 0), wxSize(500, 400));
        wnd = new CPageShowWnd(frame, 7);
        // The client area, not the outer frame, must be 400 x 300: the sampled points below assume
        // it.
        frame->SetClientSize(400, 300);
        frame->Show();
        wnd->SetSize(0, 0, 400, 300);
        wnd->SetMessageSink(&sink);
        // Runs ahead of the window's own paint handler. Without Skip the event would end here and
        // nothing would be drawn.
        wnd->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++paints;
            e.Skip();
        });
        guitest::PumpUntil([&] { return wnd->IsShownOnScreen(); });
    }

    void TearDown() override {
        // Destroying a top-level window is deferred, so events are pumped while sink and paints,
        // which the window still refers to, exist.
        frame->Destroy();
        guitest::Pump();
    }

    // The window as the screen shows it now.
    wxImage Screenshot() {
        // GTK draws on its frame clock: wait for the window's paint, then for it to reach X.
        const int before = paints;
        wnd->Refresh();
        EXPECT_TRUE(guitest::PumpUntil([&] { return paints > before; }));
        guitest::Pump();
        return guitest::ScreenImage(wxRect(wnd->ClientToScreen(wxPoint(0, 0)), wnd->GetClientSize()));
    }

    static bool Black(const wxImage& img, int x, int y) {
        return img.GetRed(x, y) < 40 && img.GetGreen(x, y) < 40 && img.GetBlue(x, y) < 40;
    }
    static bool White(const wxImage& img, int x, int y) {
        return img.GetRed(x, y) > 215 && img.GetGreen(x, y) > 215 && img.GetBlue(x, y) > 215;
    }
    static bool Grey(const wxImage& img, int x, int y) {
        // Exact, unlike the black and white checks: the surround is a flat colour, while page
        // pixels are given some tolerance.
        return img.GetRed(x, y) == 192 && img.GetGreen(x, y) == 192 && img.GetBlue(x, y) == 192;
    }

    // Finds a hidden bar too, so callers can ask whether it is shown; null when no child has that
    // orientation.
    wxScrollBar* Bar(long style) {
        for (wxWindow* child : wnd->GetChildren())
            if (auto* bar = dynamic_cast<wxScrollBar*>(child); bar != nullptr && bar->HasFlag(style))
                return bar;
        return nullptr;
    }

    wxFrame* frame = nullptr;
    CPageShowWnd* wnd = nullptr;
    StatusSink sink;
    CScopedPromptRecorder prompt;
    int paints = 0;
};

TEST_F(PageShowWndTest, ShowsZoomsTurnsAndPagesAsAPersonSeesIt) {
    const std::string path = home.File("two.tif");
    ASSERT_TRUE(WriteTiff(path, {Page(400, 300, 0, 0), Page(400, 300, 0, 1)}));
    ScannedFile file(path);
    ASSERT_EQ(file.Count(), 2);
    ASSERT_EQ(wnd->OpenFile(file.CPath(), file.Count(), file.Pages()), 0);
    wnd->SetShowEnabled(true);
    ASSERT_EQ(wnd->GoToPage(0), 0);
    ASSERT_EQ(wnd->HasImage(), 1);
    // Compares the whole list, so a second notice for the same page would fail as well.
    ASSERT_EQ(sink.pages, std::vector<int>{0}) << "the frame hears of the page shown";

    // Fit height: the 400 x 300 page fills the 400 x 300 window at 100 %, black on white.
    wxImage shot = Screenshot();
    // The block covers x 0 to 199 and y 0 to 149; the middle two points lie just inside and just
    // outside its corner.
    EXPECT_TRUE(Black(shot, 20, 20));
    EXPECT_TRUE(Black(shot, 190, 140));
    EXPECT_TRUE(White(shot, 210, 160));
    EXPECT_TRUE(White(shot, 390, 290));
    EXPECT_FALSE(Bar(wxSB_HORIZONTAL)->IsShown());
    EXPECT_FALSE(Bar(wxSB_VERTICAL)->IsShown());

    // 200 %: 800 x 600 behind both bars; the top left shows the block, twice as large.
    ASSERT_EQ(wnd->SetZoom(1200, 0.0f), 0);
    wxScrollBar* h = Bar(wxSB_HORIZONTAL);
    wxScrollBar* v = Bar(wxSB_VERTICAL);
    ASSERT_TRUE(h->IsShown());
    ASSERT_TRUE(v->IsShown());
    // Expected positions are derived from this area because the thickness of the bars depends on
    // the theme.
    const wxRect area = wnd->ImageArea();
    EXPECT_EQ(v->GetPosition().x, area.width) << "the bar takes its own space beside the image";
    EXPECT_EQ(h->GetPosition().y, area.height);
    EXPECT_EQ(v->GetRange(), 600);
    EXPECT_EQ(v->GetThumbSize(), area.height);
    shot = Screenshot();
    EXPECT_TRUE(Black(shot, 20, 20));
    EXPECT_TRUE(Black(shot, area.width - 20, area.height - 20)) << "the block is 400 x 300 now";

    // A half turn puts the block at the bottom right; the view's end shows it.
    EXPECT_EQ(wnd->Rotate(180), 180);
    shot = Screenshot();
    EXPECT_TRUE(White(shot, 20, 20));
    ASSERT_EQ(wnd->SetScrollAlign(2, 2), 0);
    shot = Screenshot();
    EXPECT_TRUE(Black(shot, area.width - 20, area.height - 20));
    // The furthest position is the range less the thumb: 600 minus the visible height.
    EXPECT_EQ(v->GetThumbPosition(), 600 - area.height);

    // The next page: without a zoom choice of its own it takes the default, fit height. Its
    // block is at the bottom left.
    ASSERT_EQ(wnd->StepPage(1), 0);
    EXPECT_EQ(sink.pages.back(), 1);
    EXPECT_EQ(wnd->CanNavigate(kNavNext), 0);
    shot = Screenshot();
    EXPECT_FALSE(h->IsShown());
    // Also shows that the half turn stayed with the first page: turned, this block would be at the
    // top right.
    EXPECT_TRUE(Black(shot, 20, 290));
    EXPECT_TRUE(White(shot, 20, 20));
    EXPECT_TRUE(White(shot, 390, 290));
}

TEST_F(PageShowWndTest, ANarrowPageIsCentredOnGrey) {
    const std::string path = home.File("narrow.tif");
    ASSERT_TRUE(WriteTiff(path, {Page(100, 300, 0, 0)}));
    ScannedFile file(path);
    ASSERT_EQ(wnd->OpenFile(file.CPath(), file.Count(), file.Pages()), 0);
    wnd->SetShowEnabled(true);
    ASSERT_EQ(wnd->GoToPage(0), 0);
    const wxImage shot = Screenshot();
    // 100 wide at 100 %, centred: columns 150 to 249.
    EXPECT_TRUE(Grey(shot, 20, 150));
    EXPECT_TRUE(Grey(shot, 380, 150));
    // The block is 50 wide, so it covers columns 150 to 199 on screen; column 240 is page column
    // 90, plain paper.
    EXPECT_TRUE(Black(shot, 160, 20));
    EXPECT_TRUE(White(shot, 240, 280));
    EXPECT_FALSE(Bar(wxSB_HORIZONTAL)->IsShown());
}

TEST_F(PageShowWndTest, WithoutAFileTheWindowIsGrey) {
    const wxImage shot = Screenshot();
    EXPECT_TRUE(Grey(shot, 10, 10));
    EXPECT_TRUE(Grey(shot, 390, 290));
}

TEST_F(PageShowWndTest, AnEnlargedPageScrollsWithTheWheel) {
    const std::string path = home.File("big.tif");
    ASSERT_TRUE(WriteTiff(path, {Page(400, 300, 0, 0)}));
    ScannedFile file(path);
    ASSERT_EQ(wnd->OpenFile(file.CPath(), file.Count(), file.Pages()), 0);
    wnd->SetShowEnabled(true);
    ASSERT_EQ(wnd->GoToPage(0), 0);
    ASSERT_EQ(wnd->SetZoom(6400, 0.0f), 0);  // 25600 x 19200: far beyond one X pixmap
    wxImage shot = Screenshot();
    EXPECT_TRUE(Black(shot, 100, 100));
    for (int i = 0; i < 200; ++i) wnd->ScrollByWheel(-120);
    // 200 steps of 80 pixels. The end of the scroll range, 19200 less a view of at most 300, is
    // not reached, so no clamping hides a wrong step.
    EXPECT_EQ(wnd->Model().Layout().vPos, 16000);
    ASSERT_EQ(wnd->SetScrollAlign(2, 2), 0);
    shot = Screenshot();
    EXPECT_TRUE(White(shot, 100, 100)) << "the bottom right of the page is paper";
}

}  // namespace
