/*
 * Checks, without a window, which page moves are open for a given page and page count, and how
 * quarter turns add up.
 */
#include "display/page/page_rules.h"

#include <gtest/gtest.h>

namespace {

// Pages count from 0, and a current page of -1 means none is chosen.
struct NavCase {
    const char* why;
    int code, current, count;
    bool want;
};

TEST(PageRules, Navigation) {
    // The kNavAny rows look only at the page count, which is why -1 with two pages is accepted.
    const NavCase cases[] = {
        {"previous from page 1", kNavPrevious, 1, 3, true},
        {"no previous on page 0", kNavPrevious, 0, 3, false},
        {"no previous without a page", kNavPrevious, -1, 3, false},
        {"next from page 0 of 2", kNavNext, 0, 2, true},
        {"no next on the last page", kNavNext, 1, 2, false},
        {"no next in a one-page file", kNavNext, 0, 1, false},
        {"last from page 0", kNavLast, 0, 3, true},
        {"first from page 2", kNavFirst, 2, 3, true},
        {"no first on page 0", kNavFirst, 0, 3, false},
        {"no first in a one-page file", kNavFirst, 0, 1, false},
        {"any: more than one page", kNavAny, -1, 2, true},
        {"any: one page", kNavAny, 0, 1, false},
        {"an unknown code", 4, 0, 5, false},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CanNavigatePage(c.code, c.current, c.count), c.want);
    }
}

TEST(PageRules, RotationsAddUpWithinAFullTurn) {
    int angle = 0;
    const int steps[] = {90, 180, 270, 0};
    for (int want : steps) {
        // Each result feeds the next turn, so 270 + 90 has to wrap to 0, not reach 360.
        angle = AddRotation(angle, 90);
        EXPECT_EQ(angle, want) << "four quarter turns come back to 0";
    }
    EXPECT_EQ(AddRotation(270, 0), 0) << "0 resets the rotation";
    EXPECT_EQ(AddRotation(270, 180), 90);
    EXPECT_EQ(AddRotation(90, 270), 0);
    // 45 is no quarter turn, so it is dropped before adding: 0 + 90 = 90, not 135.
    EXPECT_EQ(AddRotation(45, 90), 90) << "a damaged angle counts as 0";
}

}  // namespace
