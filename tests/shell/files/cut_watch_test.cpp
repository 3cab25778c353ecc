// When the copies of a cut that another program took the clipboard from go home: never while
// the clipboard still offers them or another program holds them open, and only once neither
// was seen for a whole grace. The clock and the answers are the test's own.
#include "shell/files/cut_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace {

using Paths = std::vector<std::string>;
using std::chrono::milliseconds;

constexpr milliseconds kGrace{4000};

TEST(CutWatch, ACopyGoesHomeOnlyOnceNeitherOfferedNorHeldForTheWholeGrace) {
    struct Look {
        int atMs;
        std::unordered_set<std::string> busy;  // offered by the clipboard or held open now
        Paths due;
    };
    struct Case {
        const char* why;
        std::vector<Look> looks;
    };
    const Case cases[] = {
        {"nothing offers or holds it: home once the grace has passed since the clipboard was lost",
         {{1000, {}, {}}, {3999, {}, {}}, {4000, {}, {"/w/cut-1/a.tif"}}, {9000, {}, {}}}},
        {"a clipboard manager offers it all along: it stays",
         {{1000, {"/w/cut-1/a.tif"}, {}},
          {60000, {"/w/cut-1/a.tif"}, {}},
          {63999, {}, {}},
          {64000, {}, {"/w/cut-1/a.tif"}}}},
        {"the manager stops offering it: the grace counts from the last look that saw it offered",
         {{5000, {"/w/cut-1/a.tif"}, {}}, {6000, {}, {}}, {8999, {}, {}}, {9000, {}, {"/w/cut-1/a.tif"}}}},
        {"a mover holds it, lets go a moment between its close and its removal, holds it again",
         {{1000, {"/w/cut-1/a.tif"}, {}},
          {4500, {}, {}},
          {5000, {"/w/cut-1/a.tif"}, {}},
          {8500, {}, {}},
          {9000, {}, {"/w/cut-1/a.tif"}}}},
        {"another file held: this one goes its own way",
         {{2000, {"/w/cut-1/b.tif"}, {}}, {4000, {"/w/cut-1/b.tif"}, {"/w/cut-1/a.tif"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CCutWatch::Clock::time_point start{};
        CCutWatch watch(kGrace);
        watch.Watch({"/w/cut-1/a.tif"}, start);
        for (const Look& look : c.looks) {
            SCOPED_TRACE(look.atMs);
            EXPECT_EQ(watch.Due(start + milliseconds(look.atMs), look.busy), look.due);
        }
        EXPECT_TRUE(watch.Empty()) << "every copy is settled by the last look";
    }
}

TEST(CutWatch, CopiesWatchedAgainOrForgottenStartOver) {
    const CCutWatch::Clock::time_point start{};
    CCutWatch watch(kGrace);
    watch.Watch({"/w/cut-1/a.tif", "/w/cut-1/b.tif", "/w/cut-1/c.tif"}, start);
    EXPECT_EQ(watch.Copies(), (Paths{"/w/cut-1/a.tif", "/w/cut-1/b.tif", "/w/cut-1/c.tif"}));
    // b was found held when it was about to go home: watched afresh from then on.
    watch.Watch({"/w/cut-1/b.tif"}, start + milliseconds(3000));
    // c went home by another way (a copy made here replaced the cut).
    watch.Forget({"/w/cut-1/c.tif"});
    EXPECT_EQ(watch.Due(start + milliseconds(4000), {}), Paths{"/w/cut-1/a.tif"});
    EXPECT_EQ(watch.Due(start + milliseconds(6999), {}), Paths{});
    EXPECT_EQ(watch.Due(start + milliseconds(7000), {}), Paths{"/w/cut-1/b.tif"});
    EXPECT_TRUE(watch.Empty());
    watch.Watch({"/w/cut-2/d.tif"}, start);
    watch.Clear();
    EXPECT_TRUE(watch.Copies().empty());
}

}  // namespace
