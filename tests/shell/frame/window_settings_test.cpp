#include "shell/frame/window_settings.h"

#include "platform/ini.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSettingsTest, DefaultsWithoutAFile) {
    TempDir dir("folvio-win-");
    const WindowSettings ws = LoadWindowSettings(dir.File("Folvio.ini"));
    EXPECT_EQ(ws.nShowMax, 0);
    EXPECT_EQ(ws.nLeft, 132);
    EXPECT_EQ(ws.nTop, 132);
    EXPECT_EQ(ws.nRight, 900);
    EXPECT_EQ(ws.nBottom, 660);
    EXPECT_EQ(ws.nPaneLeft, 160);
    EXPECT_EQ(ws.nShowLeft, 1);
    const ImageOptions io = LoadImageOptions(dir.File("Folvio.ini"));
    EXPECT_EQ(io.nViewNo, 0);
    EXPECT_EQ(io.nViewWin, 4);
    EXPECT_EQ(io.nPageSize, 0);
    EXPECT_FALSE(ReadShowMaximised(dir.File("Folvio.ini")));
}

TEST(WindowSettingsTest, NarrowLeftPaneStartsAt160) {
    TempDir dir("folvio-win-");
    struct Case {
        const char* stored;
        int expected;
    };
    const Case cases[] = {{"19", 160}, {"20", 20}, {"0", 160}, {"-5", 160}, {"400", 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string ini = dir.Write("Folvio.ini", std::string("[WINDOW]\nnPaneLeft=") + c.stored + "\n");
        IniForget(ini);
        EXPECT_EQ(LoadWindowSettings(ini).nPaneLeft, c.expected);
    }
}

TEST(WindowSettingsTest, WrittenAndReadBackEqual) {
    TempDir dir("folvio-win-");
    const std::string ini = dir.File("Folvio.ini");
    WindowSettings ws;
    ws.nShowMax = 1;
    ws.nLeft = -20;  // a window partly left of the screen
    ws.nTop = 40;
    ws.nRight = 1300;
    ws.nBottom = 1000;
    ws.nPaneLeft = 333;
    ws.nShowLeft = 7;
    ASSERT_TRUE(SaveWindowSettings(ws, ini));
    ImageOptions io{3, 9, 1};
    ASSERT_TRUE(SaveImageOptions(io, ini));
    const WindowSettings back = LoadWindowSettings(ini);
    EXPECT_EQ(back.nShowMax, 1);
    EXPECT_EQ(back.nLeft, -20);
    EXPECT_EQ(back.nTop, 40);
    EXPECT_EQ(back.nRight, 1300);
    EXPECT_EQ(back.nBottom, 1000);
    EXPECT_EQ(back.nPaneLeft, 333);
    EXPECT_EQ(back.nShowLeft, 7);
    EXPECT_TRUE(ReadShowMaximised(ini));
    const ImageOptions ioBack = LoadImageOptions(ini);
    EXPECT_EQ(ioBack.nViewNo, 3);
    EXPECT_EQ(ioBack.nViewWin, 9);
    EXPECT_EQ(ioBack.nPageSize, 1);
    EXPECT_EQ(IniGetString("WINDOW", "nLeft", "", ini), "-20");
}

}  // namespace
