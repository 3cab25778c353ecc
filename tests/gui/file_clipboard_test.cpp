#include "shell/files/wx_file_clipboard.h"

#include "platform/paths.h"
#include "shell/command_ids.h"
#include "shell/menus/popup_menu_wx.h"
#include "tests/gui/gui_support.h"
#include "tests/support/print_queue.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/menu.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

using guitest::OtherProgram;

class FileClipboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        if (!ProgramOnPath("xclip")) GTEST_SKIP() << "xclip is not installed (scripts/deps.sh installs it)";
        // What an earlier test left must not be taken for what another program offers.
        wxTheClipboard->Clear();
        guitest::Pump();
    }

    // What another program reads from the clipboard in a format, while this one serves it.
    std::string ReadOutside(const char* format) {
        const std::string out = dir.File("read-" + std::to_string(++m_reads));
        OtherProgram reader(
            {"sh", "-c", std::string("xclip -selection clipboard -o -t ") + format + " > '" + out + "'"});
        EXPECT_TRUE(reader.Started());
        EXPECT_TRUE(guitest::PumpUntil([&] { return reader.Ended(); }, 10000));
        return ReadFileBytes(out);
    }

    TempDir dir{"folvio-clip-"};
    CWxFileClipboard clipboard;

    int m_offers = 0;

private:
    int m_reads = 0;
};

TEST_F(FileClipboardTest, FilesPutOnTheClipboardAreReadByOtherPrograms) {
    const Paths paths = {dir.Write("plan 1.tif", "a"), dir.Write("\xE8\xA1\xA8.tif", "b")};
    ASSERT_EQ(clipboard.PutFiles(paths, false), 0);
    const std::string base = "file://" + dir.path();
    EXPECT_EQ(ReadOutside("text/uri-list"), base + "/plan%201.tif\r\n" + base + "/%E8%A1%A8.tif\r\n");
    EXPECT_EQ(ReadOutside("x-special/gnome-copied-files"),
              "copy\n" + base + "/plan%201.tif\n" + base + "/%E8%A1%A8.tif");
    // And by the program itself.
    EXPECT_TRUE(clipboard.HasFiles());
    Paths back;
    EXPECT_EQ(clipboard.GetFiles(back, nullptr), 0);
    EXPECT_EQ(back, paths);
}

// A cut goes out as a cut, so that a file manager's paste moves the files out of the work
// folder instead of copying them (and the cut then brings them back a second time).
TEST_F(FileClipboardTest, ACutIsOfferedAsACutToOtherPrograms) {
    const Paths paths = {dir.Write("plan 1.tif", "a"), dir.Write("b.tif", "b")};
    ASSERT_EQ(clipboard.PutFiles(paths, true), 0);
    const std::string base = "file://" + dir.path();
    EXPECT_EQ(ReadOutside("x-special/gnome-copied-files"),
              "cut\n" + base + "/plan%201.tif\n" + base + "/b.tif");
    EXPECT_EQ(ReadOutside("text/uri-list"), base + "/plan%201.tif\r\n" + base + "/b.tif\r\n");
    EXPECT_EQ(ReadOutside("application/x-kde-cutselection"), "1");
    EXPECT_NE(ReadOutside("TARGETS").find("application/x-kde-cutselection"), std::string::npos);
    Paths back;
    EXPECT_EQ(clipboard.GetFiles(back, nullptr), 0);
    EXPECT_EQ(back, paths);

    // A copy afterwards is a copy again, without the cut's mark.
    ASSERT_EQ(clipboard.PutFiles(paths, false), 0);
    EXPECT_EQ(ReadOutside("x-special/gnome-copied-files").rfind("copy\n", 0), 0u);
    EXPECT_EQ(ReadOutside("TARGETS").find("application/x-kde-cutselection"), std::string::npos);
}

TEST_F(FileClipboardTest, AUriListFromAnotherProgramIsPasted) {
    const std::string a = dir.Write("scan a.tif", "a");
    const std::string b = dir.Write("100%.tif", "b");
    const std::string list =
        dir.Write("list", "# from a file manager\r\nfile://" + dir.path() + "/scan%20a.tif\r\nfile://" +
                              dir.path() + "/100%25.tif\r\n");
    OtherProgram owner({"xclip", "-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i", list});
    ASSERT_TRUE(owner.Started());
    ASSERT_TRUE(guitest::PumpUntil([&] { return clipboard.HasFiles(); }, 10000));
    Paths got;
    EXPECT_EQ(clipboard.GetFiles(got, nullptr), 0);
    EXPECT_EQ(got, (Paths{a, b}));
}

TEST_F(FileClipboardTest, GnomeCopiedFilesFromAnotherProgramArePasted) {
    const std::string a = dir.Write("a.tif", "a");
    const std::string list = dir.Write("gnome", "copy\nfile://" + dir.path() + "/a.tif");
    OtherProgram owner(
        {"xclip", "-quiet", "-selection", "clipboard", "-t", "x-special/gnome-copied-files", "-i", list});
    ASSERT_TRUE(owner.Started());
    ASSERT_TRUE(guitest::PumpUntil([&] { return clipboard.HasFiles(); }, 10000));
    Paths got;
    EXPECT_EQ(clipboard.GetFiles(got, nullptr), 0);
    EXPECT_EQ(got, Paths{a});
}

// Whoever put them there, files offered as a cut are read as a cut (a paste moves them):
// GNOME's list whose first line is "cut", KDE's mark "1" beside the URI list. Files offered as
// a copy in so many words are read as a copy; a URI list alone says neither.
TEST_F(FileClipboardTest, FilesAnotherProgramOffersAsACutAreReadAsACut) {
    const std::string a = dir.Write("a.tif", "a");
    const std::string uri = "file://" + dir.path() + "/a.tif";
    const struct {
        const char* why;
        std::vector<std::string> formats;  // format, bytes, format, bytes ...
        FileMark mark;
    } cases[] = {
        {"GNOME's cut", {"x-special/gnome-copied-files", "cut\n" + uri}, FileMark::kCut},
        {"GNOME's copy", {"x-special/gnome-copied-files", "copy\n" + uri}, FileMark::kCopy},
        {"KDE's cut", {"text/uri-list", uri + "\r\n", "application/x-kde-cutselection", "1"}, FileMark::kCut},
        {"KDE's mark saying no cut",
         {"text/uri-list", uri + "\r\n", "application/x-kde-cutselection", "0"},
         FileMark::kCopy},
        {"a URI list alone", {"text/uri-list", uri + "\r\n"}, FileMark::kNone},
        {"GNOME's cut beside a URI list",
         {"text/uri-list", uri + "\r\n", "x-special/gnome-copied-files", "cut\n" + uri},
         FileMark::kCut},
        {"GNOME's copy beside a URI list",
         {"text/uri-list", uri + "\r\n", "x-special/gnome-copied-files", "copy\n" + uri},
         FileMark::kCopy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string ready = dir.File("ready-" + std::to_string(++m_offers));
        std::vector<std::string> argv = {FOLVIO_CLIP_OFFER, "-r", ready};
        for (std::size_t i = 0; i + 1 < c.formats.size(); i += 2) {
            argv.push_back(c.formats[i]);
            argv.push_back(dir.Write("offer-" + std::to_string(++m_offers), c.formats[i + 1]));
        }
        OtherProgram owner(argv);
        ASSERT_TRUE(owner.Started());
        ASSERT_TRUE(guitest::PumpUntil([&] { return PathExists(ready); }, 10000));
        Paths got;
        FileMark mark = c.mark == FileMark::kCut ? FileMark::kNone : FileMark::kCut;
        EXPECT_EQ(clipboard.GetFiles(got, &mark), 0);
        EXPECT_EQ(got, Paths{a});
        EXPECT_EQ(mark, c.mark);
    }
}

// A paste of a cut empties the clipboard as file managers do, also when another program
// holds it.
TEST_F(FileClipboardTest, ClearEmptiesTheClipboardAnotherProgramHolds) {
    const std::string list = dir.Write("list", "file://" + dir.Write("a.tif", "a") + "\r\n");
    OtherProgram owner({"xclip", "-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i", list});
    ASSERT_TRUE(owner.Started());
    ASSERT_TRUE(guitest::PumpUntil([&] { return clipboard.HasFiles(); }, 10000));
    clipboard.Clear();
    EXPECT_TRUE(guitest::PumpUntil([&] { return owner.Ended(); }, 10000)) << "it lost the clipboard";
    EXPECT_FALSE(clipboard.HasFiles());
    EXPECT_EQ(ReadOutside("TARGETS"), "") << "nobody offers anything";
}

// Another program takes the clipboard from this one's cut, and this one reads it before it has
// handled the notice (a paste or a menu can, the moment a clipboard manager takes it): the read
// sees what the other program offers, and wx keeps no late answer for a later read.
TEST_F(FileClipboardTest, AReadJustAfterAnotherProgramTookTheClipboardSeesWhatItOffers) {
    const std::string a = dir.Write("a.tif", "a");
    const std::string b = dir.Write("b.tif", "b");
    ASSERT_EQ(clipboard.PutFiles({a}, true), 0);
    guitest::Pump();
    ASSERT_TRUE(CWxFileClipboard::ProgramOwnsClipboard());
    const std::string list = dir.Write("list", "file://" + b + "\r\n");
    OtherProgram owner({"xclip", "-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i", list});
    ASSERT_TRUE(owner.Started());
    // No event of this program is handled meanwhile, so the notice waits.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CWxFileClipboard::ProgramOwnsClipboard() && std::chrono::steady_clock::now() < until)
        usleep(10000);
    ASSERT_FALSE(CWxFileClipboard::ProgramOwnsClipboard()) << "xclip did not take the clipboard";
    Paths got;
    FileMark mark = FileMark::kCut;
    EXPECT_EQ(clipboard.GetFiles(got, &mark), 0);
    EXPECT_EQ(got, Paths{b});
    EXPECT_EQ(mark, FileMark::kNone);
    // A late answer would be taken by the next read, or make wx assert once it comes.
    EXPECT_TRUE(clipboard.HasFiles());
    Paths again;
    EXPECT_EQ(clipboard.GetFiles(again, nullptr), 0);
    EXPECT_EQ(again, Paths{b});
    guitest::Pump();
}

TEST_F(FileClipboardTest, TextOnTheClipboardIsNoFiles) {
    const std::string text = dir.Write("text", "/etc/passwd\n");
    OtherProgram owner({"xclip", "-quiet", "-selection", "clipboard", "-i", text});
    ASSERT_TRUE(owner.Started());
    ASSERT_TRUE(guitest::PumpUntil(
        [] {
            wxClipboardLocker locker;
            return wxTheClipboard->IsSupported(wxDF_UNICODETEXT);
        },
        10000));
    EXPECT_FALSE(clipboard.HasFiles());
    Paths got{"left over"};
    EXPECT_EQ(clipboard.GetFiles(got, nullptr), 1);
    EXPECT_TRUE(got.empty());
}

TEST(PopupMenuWx, BuildsTheTableUnderTheCommandsWxIds) {
    guitest::EnsureWxApp();
    std::unique_ptr<wxMenu> menu(BuildPopupMenu(FilePopupItems(true)));
    ASSERT_EQ(menu->GetMenuItemCount(), 9u);
    const wxMenuItem* cut = menu->FindItemByPosition(0);
    EXPECT_EQ(cut->GetId(), WxCommandId(ID_EDIT_CUT));
    EXPECT_EQ(cut->GetItemLabel().utf8_string(), "切り取り(&T)");
    EXPECT_TRUE(menu->FindItemByPosition(4)->IsSeparator());
    const wxMenuItem* view = menu->FindItemByPosition(8);
    ASSERT_NE(view->GetSubMenu(), nullptr);
    EXPECT_EQ(view->GetItemLabel().utf8_string(), "表示(&V)");
    EXPECT_EQ(view->GetSubMenu()->GetMenuItemCount(), 6u);
    EXPECT_NE(menu->FindItem(WxCommandId(ID_VIEW_WHOLEPAGE)), nullptr);

    std::unique_ptr<wxMenu> image(BuildPopupMenu(ImagePopupItems(PopupKind::kWholePage, true)));
    EXPECT_NE(image->FindItem(WxCommandId(ID_ZOOM_6400)), nullptr);
    EXPECT_NE(image->FindItem(WxCommandId(ID_ROTATE_NONE)), nullptr);
    std::unique_ptr<wxMenu> empty(BuildPopupMenu(PagePopupItems(false)));
    EXPECT_EQ(empty->GetMenuItemCount(), 0u);
}

}  // namespace
