// The pages a job checks before it starts: those its files no longer have are left out, in
// order, and the box names each file and page, then says what the job does.
#include "display/print/unread_pages.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/imaging/tif_load.h"
#include "core/util/file_types.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

class UnreadPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        imaging_test::TiffPage page;
        page.pixels.assign(8, 0);
        ASSERT_TRUE(imaging_test::WriteTiff(dir.File("a.tif"), {page, page, page}));
        // b.tif was listed with three pages and has been replaced by a file of one.
        ASSERT_TRUE(imaging_test::WriteTiff(dir.File("b.tif"), {page}));
    }

    CPrintPage Page(const std::string& name, int index) {
        paths.push_back(dir.File(name));
        PageRecord r;
        r.path = paths.back().c_str();
        r.fileType = kFileTypeTiff;
        r.width = 8;
        r.height = 8;
        r.bitsPerPixel = 1;
        r.compression = 1;
        r.pageIndex = index;
        r.pageNumber = index;
        return CPrintPage(r);
    }

    static PrnUnreadPage Unread(const std::string& path, int pageNumber) {
        PrnUnreadPage p;
        p.path = path;
        p.pageNumber = pageNumber;
        return p;
    }

    TempDir dir{"folvio-unread-"};
    std::deque<std::string> paths;
};

TEST_F(UnreadPagesTest, PagesTheFilesNoLongerHaveAreLeftOutInOrder) {
    std::vector<CPrintPage> pages = {Page("a.tif", 0), Page("b.tif", 2), Page("a.tif", 2),
                                     Page("gone.tif", 0), Page("b.tif", 0)};
    const std::vector<PrnUnreadPage> unread = PrnDropUnreadable(pages);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].Record().pageIndex, 0);
    EXPECT_EQ(pages[1].Record().pageIndex, 2) << "a.tif's third page stays in its place";
    EXPECT_EQ(std::string(pages[2].Record().path), dir.File("b.tif"));
    EXPECT_EQ(std::string(pages[1].Record().path), dir.File("a.tif")) << "each copy keeps its own path";
    ASSERT_EQ(unread.size(), 2u);
    EXPECT_EQ(unread[0].path, dir.File("b.tif"));
    EXPECT_EQ(unread[0].pageNumber, 2);
    EXPECT_EQ(unread[0].code, kTifLoadErrNoPage);
    EXPECT_EQ(unread[1].path, dir.File("gone.tif"));
    EXPECT_EQ(unread[1].code, kTifLoadErrOpen);

    std::vector<CPrintPage> readable = {Page("a.tif", 1)};
    EXPECT_TRUE(PrnDropUnreadable(readable).empty());
    EXPECT_EQ(readable.size(), 1u);
}

// The pages a job keeps are laid out as their files hold them when it starts, not as they
// were listed: c.tif was listed as a portrait page and is now a landscape one, so the job
// (its paper turned for its first page, each sheet turned for its page) takes that shape.
TEST_F(UnreadPagesTest, ThePagesKeptAreDescribedAsTheirFilesHoldThemNow) {
    imaging_test::TiffPage landscape;
    landscape.width = 24;
    landscape.height = 16;
    landscape.xDpi = landscape.yDpi = 100;
    landscape.pixels.assign(size_t(3) * 16, 0);
    ASSERT_TRUE(imaging_test::WriteTiff(dir.File("c.tif"), {landscape}));
    CPrintPage listed = Page("c.tif", 0);
    PageRecord portrait = listed.Record();
    portrait.width = 16;
    portrait.height = 24;
    portrait.rotation = 180;
    listed = CPrintPage(portrait);
    std::vector<CPrintPage> pages = {listed, Page("a.tif", 1)};
    EXPECT_TRUE(PrnDropUnreadable(pages).empty());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Record().width, 24);
    EXPECT_EQ(pages[0].Record().height, 16);
    EXPECT_DOUBLE_EQ(pages[0].Record().xRes, 100);
    EXPECT_EQ(pages[0].Record().rotation, 180) << "turned as it was shown";
    EXPECT_EQ(std::string(pages[0].Record().path), dir.File("c.tif"));
    EXPECT_EQ(pages[1].Record().width, 8) << "a page as listed stays so";
}

TEST_F(UnreadPagesTest, TheBoxNamesEachFileAndPageThenWhatTheJobDoes) {
    const std::vector<PrnUnreadPage> two = {Unread("/scan/b.tif", 2), Unread("/scan/c.tif", 0)};
    const std::string lines =
        "/scan/b.tif の 3 ページを読み込めません。\n/scan/c.tif の 1 ページを読み込めません。\n";
    struct Case {
        PrnUnreadWhen when;
        std::string expected;
        const char* why;
    };
    const Case cases[] = {
        {PrnUnreadWhen::LeftOut, lines + "読み込めないページは印刷しません。", "the other pages print"},
        {PrnUnreadWhen::NothingLeft, lines + "印刷できるページがありません。", "nothing prints"},
        {PrnUnreadWhen::WhilePrinting,
         lines + "印刷中に読み込めなくなったため、その箇所には画像の代わりにこの旨を印刷しました。",
         "told after the job"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PrnUnreadMessage(two, c.when), c.expected);
    }
    EXPECT_EQ(PrnUnreadMessage({}, PrnUnreadWhen::LeftOut), "");
    EXPECT_EQ(PrnUnreadNotice(Unread("/scan/b.tif", 2)), "/scan/b.tif の 3 ページを読み込めません。");
    // A name from a Windows archive (CP932) shows as the lists show it.
    EXPECT_EQ(PrnUnreadNotice(Unread("/scan/\x83\x65\x83\x58\x83\x67.tif", 0)),
              "/scan/テスト.tif の 1 ページを読み込めません。");
}

TEST_F(UnreadPagesTest, AFileReplacedByAShortOneIsNamedForTenPagesAndCountedForTheRest) {
    std::vector<PrnUnreadPage> many;
    for (int i = 1; i <= 12; ++i) many.push_back(Unread("/scan/b.tif", i));
    const std::string text = PrnUnreadMessage(many, PrnUnreadWhen::NothingLeft);
    std::vector<std::string> lines;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 12u) << text;
    EXPECT_EQ(lines[0], "/scan/b.tif の 2 ページを読み込めません。");
    EXPECT_EQ(lines[9], "/scan/b.tif の 11 ページを読み込めません。");
    EXPECT_EQ(lines[10], "ほかに 2 ページを読み込めません。");
    EXPECT_EQ(lines[11], "印刷できるページがありません。");
}

}  // namespace
