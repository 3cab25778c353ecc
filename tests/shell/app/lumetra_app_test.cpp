#include "shell/app/lumetra_app.h"

#include <gtest/gtest.h>

namespace {

TEST(LumetraAppTest, AutomationSwitches) {
    struct Case {
        const char* arg;
        bool expected;
    };
    const Case cases[] = {{"-Embedding", true},        {"/Automation", true}, {"-embedding", true},
                          {"--Embedding", false},      {"Embedding", false},  {"-Embed", false},
                          {"/scans/Embedding", false}, {"-", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(IsAutomationSwitch(c.arg), c.expected);
    }
    EXPECT_TRUE(HasAutomationSwitch({"/scans", "-Automation"}));
    EXPECT_FALSE(HasAutomationSwitch({}));
}

}  // namespace
