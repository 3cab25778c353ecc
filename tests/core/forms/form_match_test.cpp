// Page sizes in mm, matching pages to paper forms, and the square-pixel correction.
#include <gtest/gtest.h>

#include <string>

#include "core/forms/form_table.h"
#include "core/tiff/page_record.h"
#include "core/util/item_list.h"
#include "tests/support/page_records.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs CFormTable on hand-made page records and checks each step from pixels to paper. Pixels and
// resolution give millimetres, the millimetres pick the first form whose tolerance box holds them,
// and a page with unequal resolutions is scaled to square pixels. Most tests are tables of cases
// walked in a loop, with the reason of a case traced into its failures. Tests that match forms
// share a fixture, whose Load has to run before the table is asked for a form.
constexpr auto* Page = &SizedPage;

class FormMatchTest : public ProgramFolderTest {
protected:
    // Loads the table, with a forms file when text is given.
    void Load(const std::string& text = "") {
        // An empty text writes nothing, so such a test sees only the built-in forms. The file has
        // to be in place before LoadForms runs. A test may call Load again with other text: the
        // later load replaces the earlier tolerances, as ToleranceLimitsBelongToTheForm relies on.
        if (!text.empty()) {
            home.Write("velForm.ini", text);
        }
        table.LoadForms(nullptr);
    }
    // Google Test builds a new fixture object for every test, so forms loaded in one test do not
    // reach the next.
    CFormTable table;
};

TEST(PageSizeMmTest, EveryResolutionUnit) {
    struct Case {
        PageRecord page;
        double widthMm;
        double heightMm;
        int32_t rc;
        const char* why;
    };
    // The page arguments are width, height, resolution unit, then the x and y resolutions. In
    // inches a side is pixels / resolution x 25.4: 2480 / 300 x 25.4 = 209.973. Each side depends
    // on its own resolution, so a bad x resolution gives 0 mm across while 1000 / 200 x 25.4 = 127
    // mm still comes out down the page, with return code 0. Only an unusable unit gives an error
    // code.
    const Case cases[] = {
        {Page(2480, 3508, 2, 300, 300), 209.973, 297.011, 0, "A4 scan at 300 dpi"},
        {Page(1728, 1143, 1, 0, 0), 183.830, 243.191, 0, "no unit: 10/94 across, 20/94 down"},
        {Page(2100, 2970, 3, 100, 100), 210.0, 297.0, 0, "100 pixels per cm"},
        {Page(2100, 2970, 4, 10, 10), 210.0, 297.0, 0, "10 pixels per mm"},
        {Page(2100, 2970, 5, 10000, 10000), 210.0, 297.0, 0, "10000 pixels per metre"},
        {Page(1000, 1000, 2, 0.5, 200), 0.0, 127.0, 0, "resolution below 1 gives 0 mm"},
        {Page(1000, 1000, 2, 0, 0), 0.0, 0.0, 0, "no resolution at all"},
        {Page(1000, 1000, 0, 300, 300), 0.0, 0.0, kFormSizeNoUnit, "unit 0"},
        {Page(1000, 1000, 6, 300, 300), 0.0, 0.0, kFormSizeBadUnit, "unit beyond metre"},
        {Page(1000, 1000, -1, 300, 300), 0.0, 0.0, kFormSizeBadUnit, "negative unit"},
        {Page(1000, 1000, 2, -300, 300), 0.0, 84.667, 0, "negative resolution: no size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Starting at -1 proves that the function writes its result: the cases expecting 0.0, the
        // ones with an error code included, would fail if the output were left alone.
        double w = -1;
        double h = -1;
        // The last argument picks the side: 0 for the width, 1 for the height. The unit is judged
        // the same way for both, so one expected code serves the two calls.
        EXPECT_EQ(CFormTable::PageSizeMm(c.page, &w, 0), c.rc);
        EXPECT_EQ(CFormTable::PageSizeMm(c.page, &h, 1), c.rc);
        EXPECT_NEAR(w, c.widthMm, 0.001);
        EXPECT_NEAR(h, c.heightMm, 0.001);
    }
}

TEST(PageSizeMmTest, NoUnitUsesTheFixedFactorsExactly) {
    // 21 pixels: 21 x 10 / 94 and 21 x (10/94) differ in the last bit; the factors are the
    // constants 10/94 and 20/94.
    double w = 0;
    double h = 0;
    const PageRecord page = Page(21, 21, 1, 0, 0);
    ASSERT_EQ(CFormTable::PageSizeMm(page, &w, 0), 0);
    ASSERT_EQ(CFormTable::PageSizeMm(page, &h, 1), 0);
    // Compared with EXPECT_EQ and not EXPECT_NEAR, because a tolerance would hide the last-bit
    // difference this test is about.
    EXPECT_EQ(w, 21 * 0.10638297872340426);
    EXPECT_EQ(h, 21 * 0.2127659574468085);
}

// One page and all that MatchForm should report about it: the return code, the name, and the
// fields it sets in the record.
struct MatchCase {
    PageRecord page;
    const char* form;  // expected form name, "" for none
    // 0 when a form was found, 1 when the page has a size but no form takes it.
    int32_t rc;
    // 1 for a page wider than high, 0 otherwise. It is expected even when no form matches, as for
    // the 400 x 100 mm page in LongerZeroDoesNotStretch.
    int32_t landscape;
    const char* why;
};

// Matches each case by itself and checks the name and the record against one another, so that the
// two ways of reporting a form cannot drift apart.
void ExpectMatches(CFormTable& table, const MatchCase* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const MatchCase& c = cases[i];
        SCOPED_TRACE(c.why);
        // MatchForm writes into the page, so it gets a copy and the table of cases stays const.
        PageRecord page = c.page;
        // A page without a form must come back with an empty name. The leftover text shows that
        // MatchForm clears it instead of leaving it as it was.
        std::string name = "stale";
        const int32_t rc = table.MatchForm(&page, &name);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(name, c.form);
        if (c.form[0] == '\0') {
            EXPECT_EQ(page.paperForm, nullptr);
        } else {
            // The name is read through this pointer next, so a null has to stop here. ASSERT
            // leaves only this helper: the remaining cases are dropped, but the calling test goes
            // on.
            ASSERT_NE(page.paperForm, nullptr);
            EXPECT_STREQ(page.paperForm->name, c.form);
        }
        EXPECT_EQ(page.landscape, c.landscape);
    }
}

TEST_F(FormMatchTest, BuiltinFormsByPageSize) {
    Load();
    // At 254 dpi one pixel is 25.4 / 254 = 0.1 mm, so the pixel counts read as tenths of a
    // millimetre: 2159 x 2794 is 215.9 x 279.4 mm. Both ways round are tried, and landscape tells
    // which one the page had.
    const MatchCase cases[] = {
        {Page(2480, 3508, 2, 300, 300), "A4", 0, 0, "A4 portrait at 300 dpi"},
        {Page(3508, 2480, 2, 300, 300), "A4", 0, 1, "A4 turned on its side"},
        {Page(2159, 2794, 2, 254, 254), "レター", 0, 0, "letter's long side is below A4's 287 mm"},
        {Page(2050, 2920, 2, 254, 254), "A4", 0, 0, "205 x 292 mm is within A4's 10 mm"},
        {Page(1820, 2570, 2, 254, 254), "B5", 0, 0, "B5"},
        {Page(1000, 1480, 2, 254, 254), "A6", 0, 0, "post card size: A6 (105 x 148) comes first"},
        {Page(2540, 794, 2, 254, 254), "10インチ", 0, 1, "continuous paper entered wider than tall"},
        {Page(794, 2540, 2, 254, 254), "10インチ", 0, 0, "the same page turned"},
        {Page(3810, 2794, 2, 254, 254), "15インチ", 0, 1, "15 inch continuous paper"},
        {Page(1000, 1000, 2, 254, 254), "", 1, 0, "100 mm square is no paper"},
        {Page(1000, 1000, 2, 0.5, 0.5), "", 1, 0, "resolution below 1: 0 x 0 mm"},
        {Page(2100, 2970, 1, 0, 0), "", 1, 0, "no unit: 223.4 x 631.9 mm"},
    };
    ExpectMatches(table, cases, std::size(cases));
}

TEST_F(FormMatchTest, RealPaperAtCommonResolutions) {
    // Pixel sizes a scanner gives for real paper; mm = px / dpi x 25.4 worked out by hand.
    Load();
    // Scanned sizes are rarely whole millimetres, so the match has to rest on the tolerance: 1654
    // / 200 x 25.4 = 210.06 mm for A4's 210. The tabloid page, 279.4 x 431.8 mm, would become A3
    // if A3's width began any lower than 279.4 mm. The last three cases give the same 210 x 297 mm
    // through the metric units.
    const MatchCase cases[] = {
        {Page(1654, 2339, 2, 200, 200), "A4", 0, 0, "A4 at 200 dpi: 210.06 x 297.05"},
        {Page(3307, 4677, 2, 400, 400), "A4", 0, 0, "A4 at 400 dpi: 209.99 x 296.99"},
        {Page(4677, 3307, 2, 400, 400), "A4", 0, 1, "A4 at 400 dpi on its side"},
        {Page(2339, 3307, 2, 200, 200), "A3", 0, 0, "A3 at 200 dpi: 297.05 x 419.99"},
        {Page(3035, 4299, 2, 300, 300), "B4", 0, 0, "B4 at 300 dpi: 256.96 x 363.98"},
        {Page(2866, 2024, 2, 200, 200), "B4", 0, 1, "B4 at 200 dpi on its side"},
        {Page(2866, 4047, 2, 400, 400), "B5", 0, 0, "B5 at 400 dpi: 181.99 x 256.98"},
        {Page(1700, 2200, 2, 200, 200), "レター", 0, 0, "letter at 200 dpi: 215.9 x 279.4"},
        {Page(3400, 4400, 2, 400, 400), "レター", 0, 0, "letter at 400 dpi"},
        {Page(2550, 4200, 2, 300, 300), "リーガル", 0, 0, "legal at 300 dpi: 215.9 x 355.6"},
        {Page(2200, 3400, 2, 200, 200), "タブロイド", 0, 0, "tabloid: 279.4 is below A3's 287"},
        {Page(1181, 1748, 2, 300, 300), "A6", 0, 0, "a post card at 300 dpi falls in A6 first"},
        {Page(3000, 2200, 2, 200, 200), "15インチ", 0, 1, "15 x 11 inch continuous paper"},
        {Page(2200, 3000, 2, 200, 200), "15インチ", 0, 0, "the same fed the other way"},
        {Page(1680, 2376, 3, 80, 80), "A4", 0, 0, "80 pixels per cm: 210 x 297"},
        {Page(1680, 2376, 4, 8, 8), "A4", 0, 0, "8 pixels per mm"},
        {Page(1680, 2376, 5, 8000, 8000), "A4", 0, 0, "8000 pixels per metre"},
    };
    ExpectMatches(table, cases, std::size(cases));
}

TEST_F(FormMatchTest, ToleranceLimitsBelongToTheForm) {
    // A4 with its default 10 mm: 200 .. 220 x 287 .. 307 mm, both ends included.
    Load();
    // The corners lie exactly on the limits, so a strict comparison would lose them. The pages
    // just outside also miss the letter form, 215.9 x 279.4 mm with the same 10 mm: 199.9 mm is
    // too narrow for it and 307 mm too high.
    const MatchCase cases[] = {
        {Page(2000, 2870, 2, 254, 254), "A4", 0, 0, "200.0 x 287.0: the lower corner"},
        {Page(2200, 3070, 2, 254, 254), "A4", 0, 0, "220.0 x 307.0: the upper corner"},
        {Page(1999, 2870, 2, 254, 254), "", 1, 0, "199.9 mm wide"},
        {Page(2000, 2869, 2, 254, 254), "", 1, 0, "286.9 mm high"},
        {Page(2201, 3070, 2, 254, 254), "", 1, 0, "220.1 mm wide"},
    };
    ExpectMatches(table, cases, std::size(cases));
    // Tolerances of their own: fx1=5 and fy2=0 (0.5 mm and none) for A4.
    Load("[A4]\nfx1=5\nfy2=0\n");
    // Each of the four tolerances stands alone, in 0.1 mm. fx1 is the room below the width: 210 -
    // 0.5 = 209.5 mm still fits. fy2 is the room above the height, so with 0 even 297.1 mm is
    // refused. The room below the height was not set and stays at 10 mm, which lets 287.0 mm in.
    const MatchCase own[] = {
        {Page(2095, 2970, 2, 254, 254), "A4", 0, 0, "209.5 mm: 0.5 mm below"},
        {Page(2094, 2970, 2, 254, 254), "", 1, 0, "209.4 mm: more than 0.5 mm below"},
        {Page(2100, 2971, 2, 254, 254), "", 1, 0, "297.1 mm: nothing above"},
        {Page(2100, 2870, 2, 254, 254), "A4", 0, 0, "287.0 mm: 10 mm below still"},
    };
    ExpectMatches(table, own, std::size(own));
}

TEST_F(FormMatchTest, FirstFormOfTheListWinsBetweenOverlappingForms) {
    // A6 (105 x 148) and the post card (100 x 148) overlap from 95 to 110 mm: the earlier
    // A6 takes those pages, the post card only narrower ones.
    Load();
    // Order decides, not the nearest size: a 102 mm page is 2 mm from the post card and 3 mm from
    // A6, and still becomes A6. Reordering the built-in forms would therefore change results.
    const MatchCase cases[] = {
        {Page(1020, 1480, 2, 254, 254), "A6", 0, 0, "A6 comes before the post card"},
        {Page(920, 1480, 2, 254, 254), "官製はがき", 0, 0, "92 mm is below A6's 95 mm"},
    };
    ExpectMatches(table, cases, std::size(cases));
}

TEST_F(FormMatchTest, UnitZeroKeepsThePreviousFormAndLandscapeComesFromPixels) {
    Load();
    // Unit 0 gives no size in millimetres, so only the pixels are left to tell the direction: 300
    // across against 200 down is landscape.
    PageRecord page = Page(300, 200, 0, 0, 0);
    PaperForm* a4 = nullptr;
    // This has to succeed first: with a4 still null, the later check that the page kept its form
    // would prove nothing.
    ASSERT_EQ(table.FindForm("A4", &a4), 0);
    page.paperForm = a4;
    std::string name = "old";
    // Unlike a sized page that fits no form, a page without a size leaves both the record's form
    // and the caller's name untouched. Callers that reuse records must clear the old form
    // themselves, as MatchPages does.
    EXPECT_EQ(table.MatchForm(&page, &name), kFormNoSize);
    EXPECT_EQ(page.paperForm, a4);
    EXPECT_EQ(name, "old");
    EXPECT_EQ(page.landscape, 1);
}

TEST_F(FormMatchTest, UserFormsAndMatchingVariants) {
    // fx/fy in 0.1 mm; default tolerance 10 mm.
    Load(
        "[USERFORM]\nSq1=\nSq0=\nTall2=\nOdd=\n"
        "[Sq1]\nfx=1000\nfy=1000\nnLonger=1\n"
        "[Sq0]\nfx=1000\nfy=1000\nnLonger=0\n"
        "[Tall2]\nfx=500\nfy=600\nnLonger=2\n"
        "[Odd]\nfx=6000\nfy=6000\nnLonger=3\n");
    // Sq1 and Sq0 have the same size, so the 100 mm square shows that the earlier entry in the
    // USERFORM list wins. With nLonger 1 the 400 mm side passes while the other side must stay
    // within 90 .. 110 mm. Tall2 needs 40 .. 60 mm across and at least 50 mm down, so 50 x 300 mm
    // fits. The last page has exactly Odd's size, so only its nLonger can be what refuses it.
    const MatchCase cases[] = {
        {Page(4000, 1000, 2, 254, 254), "Sq1", 0, 1, "nLonger 1: the width side has no upper limit"},
        {Page(1000, 4000, 2, 254, 254), "Sq1", 0, 0, "nLonger 1 either way round"},
        {Page(1000, 1000, 2, 254, 254), "Sq1", 0, 0, "a square page fits both"},
        {Page(850, 1000, 2, 254, 254), "", 1, 0, "85 mm is below 90 mm"},
        {Page(500, 3000, 2, 254, 254), "Tall2", 0, 0, "nLonger 2: height has no upper limit"},
        {Page(3000, 500, 2, 254, 254), "Tall2", 0, 1, "nLonger 2 turned"},
        {Page(6000, 6000, 2, 254, 254), "", 1, 0, "nLonger 3 never matches"},
    };
    ExpectMatches(table, cases, std::size(cases));
}

TEST_F(FormMatchTest, LongerZeroDoesNotStretch) {
    // The section leaves nLonger out, so this also checks that the default puts an upper limit on
    // both sides.
    Load("[USERFORM]\nSq0=\n[Sq0]\nfx=1000\nfy=1000\n");
    // Both sides must lie within 90 .. 110 mm. 105 x 95 mm does, and counts as landscape because
    // it is the wider way round; 400 x 100 mm fails on its long side alone.
    const MatchCase cases[] = {
        {Page(4000, 1000, 2, 254, 254), "", 1, 1, "400 x 100 mm is not a 100 mm square"},
        {Page(1050, 950, 2, 254, 254), "Sq0", 0, 1, "within 10 mm on both sides"},
    };
    ExpectMatches(table, cases, std::size(cases));
}

TEST_F(FormMatchTest, ZeroSizedPageNeverMatchesAZeroSizedUserForm) {
    // A user form left at 0 x 0 mm has a box of -10 .. 10 mm.
    Load("[USERFORM]\nEmpty=\n");
    // 0 x 0 mm lies inside that box, so the tolerances alone would accept a page without a size
    // and give it this form. The 5 x 5 mm page proves that the form itself is loaded and can
    // match.
    const MatchCase cases[] = {
        {Page(1000, 1000, 2, 0.5, 0.5), "", 1, 0, "0 x 0 mm"},
        {Page(1000, 1000, 2, 0.5, 254), "", 1, 0, "0 x 100 mm"},
        {Page(0, 0, 2, 254, 254), "", 1, 0, "no pixels"},
        {Page(50, 50, 2, 254, 254), "Empty", 0, 0, "5 x 5 mm is within 10 mm of 0 x 0"},
    };
    ExpectMatches(table, cases, std::size(cases));
}

TEST_F(FormMatchTest, UncheckedFormsTakeNoPages) {
    Load("[A4]\nnCheck=0\n");
    // The A4 page must end up with no form at all: at 297 mm it is above the letter form's upper
    // limit of 279.4 + 10 = 289.4 mm, so nothing else picks it up.
    const MatchCase cases[] = {
        {Page(2100, 2970, 2, 254, 254), "", 1, 0, "A4 switched off"},
        {Page(2159, 2794, 2, 254, 254), "レター", 0, 0, "letter still matches"},
    };
    ExpectMatches(table, cases, std::size(cases));
}

TEST_F(FormMatchTest, LibraryMatchesBySizeAndReportsLandscapeByPixels) {
    Load();
    // A fax page of 1728 x 1100 pixels at 204 x 98 dpi is 215.2 x 285.1 mm: a portrait
    // letter page, though wider than high in pixels.
    CItemList pages;
    // 1728 / 204 x 25.4 = 215.2 mm and 1100 / 98 x 25.4 = 285.1 mm. The height is below A4's lower
    // limit of 287 mm, which leaves the letter form. The form is found by millimetres and the
    // direction by 1728 > 1100, so the two disagree on purpose.
    PageRecord fax = Page(1728, 1100, 2, 204, 98);
    PaperForm* a4 = nullptr;
    ASSERT_EQ(table.FindForm("A4", &a4), 0);
    fax.paperForm = a4;  // an earlier match is forgotten
    fax.formMatched = 1;
    PageRecord a4page = Page(2480, 3508, 2, 300, 300);
    // Set wrong beforehand: the portrait page has to come back with 0, so the function must write
    // the flag for upright pages too and not only raise it for wide ones.
    a4page.landscape = 1;
    PageRecord turned = Page(3508, 2480, 2, 300, 300);
    pages.Add(&fax, sizeof fax);
    pages.Add(&a4page, sizeof a4page);
    pages.Add(&turned, sizeof turned);
    ASSERT_EQ(table.MatchPagesByPixels(&pages), 0);
    struct Expected {
        const char* form;
        int32_t landscape;
        const char* why;
    };
    const Expected expected[] = {
        {"レター", 1, "fax page: letter by size, landscape by pixels"},
        {"A4", 0, "A4 portrait"},
        {"A4", 1, "A4 on its side"},
    };
    // The results are read from the list and not from the local records, since the list is what
    // the function was given. Seek makes an entry the current one, and ItemAs then reads that
    // entry.
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].why);
        ASSERT_EQ(pages.Seek(i), 0);
        const PageRecord& page = *pages.ItemAs<PageRecord>();
        ASSERT_NE(page.paperForm, nullptr);
        EXPECT_STREQ(page.paperForm->name, expected[i].form);
        EXPECT_EQ(page.landscape, expected[i].landscape);
    }
}

TEST_F(FormMatchTest, MatchPagesClearsTheOldResultFirst) {
    Load();
    CItemList pages;
    // MatchForm keeps an old form on just such a page, so the result can only be empty if
    // MatchPages resets the record before matching it.
    PageRecord page = Page(1000, 1000, 0, 0, 0);  // no unit: cannot be matched
    PaperForm* a4 = nullptr;
    ASSERT_EQ(table.FindForm("A4", &a4), 0);
    page.paperForm = a4;
    page.formMatched = 1;
    pages.Add(&page, sizeof page);
    // A page that cannot be matched is no error for the whole list: the call still returns 0, and
    // the caller has to look at each record.
    ASSERT_EQ(table.MatchPages(&pages), 0);
    ASSERT_EQ(pages.Seek(0), 0);
    EXPECT_EQ(pages.ItemAs<PageRecord>()->paperForm, nullptr);
    EXPECT_EQ(pages.ItemAs<PageRecord>()->formMatched, 0);
}

TEST(NormalizePageTest, CorrectsToSquarePixels) {
    struct Case {
        PageRecord page;
        // The value handed to NormalizePage for the copy to carry. It varies between cases to show
        // that it is passed on as given.
        int32_t flag;
        int32_t width;
        int32_t height;
        // The same value when the page was corrected, 0 when it was left as it is. The slivers
        // show that this does not mean the size changed: 1 x 1000 stays 1 x 1000 and still keeps
        // its 5.
        int32_t flagOut;
        const char* why;
    };
    // Only the finer direction shrinks and the other keeps its pixels, so nothing is enlarged:
    // 1700 x 1100 at 200 x 100 dpi is 8.5 x 11 inches and becomes 850 x 1100. For the fax without
    // a unit, 1100 x (1728 / 204) / (1100 / 98) = 830.1 gives 830. For the first sliver the same
    // sum gives 0.001 pixel, which is raised to 1 so that the page keeps a width.
    const Case cases[] = {
        {Page(1700, 1100, 2, 200, 100), 7, 850, 1100, 7, "x finer: width = 1100 x 215.9 / 279.4"},
        {Page(850, 2200, 2, 100, 200), 3, 850, 1100, 3, "y finer: height = 850 / (215.9 / 279.4)"},
        {Page(1000, 1000, 2, 200.005, 200), 5, 1000, 1000, 0, "resolutions within 0.01"},
        {Page(1000, 1000, 0, 200, 100), 5, 1000, 1000, 0, "no unit: no size in mm"},
        {Page(1000, 1000, 2, 0.5, 200), 5, 1000, 1000, 0, "0 mm wide: no ratio to divide by"},
        {Page(1000, 1000, 2, 200, 0.5), 5, 1000, 1000, 0, "0 mm high: an infinite ratio"},
        {Page(0, 1000, 2, 200, 100), 5, 0, 1000, 0, "no pixels across"},
        {Page(1, 1000, 2, 1000, 1), 5, 1, 1000, 5, "a sliver still keeps one pixel"},
        {Page(1000, 1, 2, 1, 1000), 5, 1000, 1, 5, "a sliver the other way"},
        {Page(1728, 1100, 1, 204, 98), 5, 830, 1100, 5,
         "no unit, x finer: by its resolutions, width = 1100 x (1728 / 204) / (1100 / 98)"},
        {Page(1728, 2200, 1, 204, 196), 5, 1660, 2200, 5,
         "no unit, a fine fax: not the 2:1 of the lists' mm"},
        {Page(850, 2200, 1, 100, 200), 3, 850, 1100, 3, "no unit, y finer"},
        {Page(1500, 1000, 1, 72, 72), 5, 1500, 1000, 0, "no unit, equal resolutions: as it is"},
        {Page(1728, 1100, 1, 0.5, 98), 5, 1728, 1100, 0, "no unit, a resolution below 1: no shape to go by"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PageRecord dst;
        dst.compression = 99;  // cleared by the copy
        EXPECT_EQ(CFormTable::NormalizePage(c.page, &dst, c.flag), 0);
        EXPECT_EQ(dst.width, c.width);
        EXPECT_EQ(dst.height, c.height);
        EXPECT_EQ(dst.squareFlagOrReadCode, c.flagOut);
        // The source size is recorded even when nothing was corrected, so these two fields can be
        // read without looking at the flag first.
        EXPECT_EQ(dst.widthBeforeCorrection, c.page.width);
        EXPECT_EQ(dst.heightBeforeCorrection, c.page.height);
        EXPECT_EQ(dst.resUnit, c.page.resUnit);
        EXPECT_EQ(dst.compression, 0);
    }
}

// The shape of a page on paper: the lists' mm where they have a size, a page without an
// absolute unit by its resolutions read as per inch, else its pixels.
TEST(PageShapeOfTest, ThePageOnPaper) {
    struct Case {
        PageRecord page;
        double width;
        double height;
        // True when width and height are millimetres, false when they are plain pixel counts.
        // Without it the caller could not tell the two scales apart.
        bool sized;
        const char* why;
    };
    // A page without a unit is read as per inch: 1500 / 72 x 25.4 = 529.167 mm. Both resolutions
    // have to be at least 1; with 72 and 0.9 both sides fall back to pixels, because millimetres
    // one way and pixels the other would give a false shape.
    const Case cases[] = {
        {Page(2480, 3508, 2, 300, 300), 209.973, 297.011, true, "A4 scan at 300 dpi"},
        {Page(1728, 1100, 2, 204, 98), 215.153, 285.102, true,
         "standard fax: portrait, though wider in pixels"},
        {Page(1500, 1000, 1, 72, 72), 529.167, 352.778, true, "no unit: 72 per inch, wider than tall"},
        {Page(1728, 1100, 1, 204, 98), 215.153, 285.102, true, "a standard fax without a unit: its paper"},
        {Page(1728, 2200, 1, 204, 196), 215.153, 285.102, true, "a fine fax without a unit"},
        {Page(1500, 1000, 1, 0, 0), 1500, 1000, false, "no unit and no resolution: its pixels"},
        {Page(1500, 1000, 1, 0.5, 0.5), 1500, 1000, false, "no unit, resolutions below 1: its pixels"},
        {Page(1500, 1000, 1, 72, 0.9), 1500, 1000, false, "no unit, one resolution below 1: its pixels"},
        {Page(1500, 1000, 0, 72, 72), 1500, 1000, false, "resolution unit 0: its pixels"},
        {Page(1500, 1000, 2, 0.5, 0.5), 1500, 1000, false, "a resolution below 1 gives no mm"},
        {Page(1500, 1000, 7, 72, 72), 1500, 1000, false, "an unknown unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const PageShape shape = CFormTable::PageShapeOf(c.page);
        EXPECT_NEAR(shape.width, c.width, 0.001);
        EXPECT_NEAR(shape.height, c.height, 0.001);
        EXPECT_EQ(shape.sized, c.sized);
    }
    // The lists keep their mm for a page without a unit: 10/94 across, 20/94 down.
    double xMm = 0;
    double yMm = 0;
    // The same page comes out as 159.6 x 212.8 mm here, upright, while PageShapeOf finds it wider
    // than tall. The two functions differ for such pages, so one cannot stand in for the other.
    EXPECT_EQ(CFormTable::PageSizeMm(Page(1500, 1000, 1, 72, 72), &xMm, 0), 0);
    EXPECT_EQ(CFormTable::PageSizeMm(Page(1500, 1000, 1, 72, 72), &yMm, 1), 0);
    EXPECT_DOUBLE_EQ(xMm, 1500 * (10.0 / 94));
    EXPECT_DOUBLE_EQ(yMm, 1000 * (20.0 / 94));
}

}  // namespace
