// A cut and the other programs on the same clipboard, by real keys, other programs played by
// small stand-ins (a clipboard owner that offers several formats, xclip, a shell). Each case
// ends both programs and then looks where every file's bytes are: each file in one place.
//
// Receivers: a file manager's cut (GNOME's or KDE's mark) and another copy of the program's
// cut, pasted here by Ctrl+V, are moved and the clipboard emptied; a file manager's copy is
// copied. Takers of this program's cut: a clipboard manager offering the same files keeps the
// cut pasteable; a program that opens the file, takes the clipboard, copies and removes it
// never finds it pulled home under it; a plain copy elsewhere leaves the cut to come home at
// the end; a file manager's paste (xclip and mv) takes it once.
#include "platform/file_uri.h"
#include "platform/paths.h"
#include "shell/files/cut_watch.h"
#include "shell/files/file_operations.h"
#include "shell/files/wx_file_clipboard.h"
#include "shell/lists/file_list_ctrl.h"
#include "tests/gui/main_window_fixture.h"
#include "tests/shell/files/fake_clipboard.h"
#include "tests/support/file_tree.h"
#include "tests/support/held_open.h"
#include "tests/support/immutable_file.h"
#include "tests/support/print_queue.h"
#include "tests/support/scratch_mount.h"

#include <wx/clipbrd.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

namespace {

using Pages = std::vector<TiffBuilder::Page>;
using Paths = std::vector<std::string>;
using guitest::OtherProgram;

// The formats a cut of files is offered in, as this program and the GNOME and KDE file
// managers put them on the clipboard.
constexpr const char* kUriList = "text/uri-list";
constexpr const char* kGnome = "x-special/gnome-copied-files";
constexpr const char* kKdeCut = "application/x-kde-cutselection";

class CutProgramsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (!ProgramOnPath("xclip")) GTEST_SKIP() << "xclip is not installed (scripts/deps.sh installs it)";
        scans = CanonicalPath(home.MakeFolder("scans"));
        archive = CanonicalPath(home.MakeFolder("archive"));
        desk = CanonicalPath(home.MakeFolder("desk"));
        ASSERT_TRUE(WriteTiffPages(scans + "/a.tif", Pages{PaperPage(210, 297)}));
        ASSERT_TRUE(WriteTiffPages(scans + "/b.tif", Pages{PaperPage(182, 257)}));
        ASSERT_TRUE(WriteTiffPages(desk + "/c.tif", Pages{PaperPage(148, 210)}));
        bytesA = ReadFileBytes(scans + "/a.tif");
        bytesB = ReadFileBytes(scans + "/b.tif");
        bytesC = ReadFileBytes(desk + "/c.tif");
        // What an earlier test left must not be taken for what another program offers.
        wxTheClipboard->Clear();
        guitest::Pump();
    }

    CFileListCtrl* List() const { return frame->MainView()->FileList(); }

    Paths Names() const { return guitest::RowNames(List()); }

    void Select(long row) { guitest::ChooseOnly(List(), row); }

    // Ctrl+<key> pressed in the file list, as a person does.
    void PressInList(char key) {
        List()->SetFocus();
        guitest::Pump();
        wxUIActionSimulator().Char(key, wxMOD_CONTROL);
    }

    bool PasteEnabled() {
        wxUpdateUIEvent update(WxCommandId(ID_EDIT_PASTE));
        update.SetEventObject(frame);
        frame->ProcessWindowEvent(update);
        return update.GetEnabled();
    }

    // Opens the window on the scans and cuts a.tif by Ctrl+X; its copy in the work folder.
    std::string CutA() {
        Open();
        GoTo(scans);
        Select(0);
        PressInList('x');
        EXPECT_TRUE(guitest::PumpUntil([this] { return Names() == Paths{"b.tif", "合計"}; }, 5000));
        Paths offered;
        CWxFileClipboard().GetFiles(offered, nullptr);
        return offered.size() == 1 ? offered[0] : std::string();
    }

    // Another program that takes the clipboard and offers each format with its bytes; started
    // and waited for until it holds the clipboard.
    std::unique_ptr<OtherProgram> Offer(const std::vector<std::pair<std::string, std::string>>& formats) {
        const std::string ready = home.File("offer-ready-" + std::to_string(++m_files));
        std::vector<std::string> argv = {FOLVIO_CLIP_OFFER, "-r", ready};
        for (const auto& [format, bytes] : formats) {
            argv.push_back(format);
            argv.push_back(home.Write("offer-" + std::to_string(++m_files), bytes));
        }
        auto owner = std::make_unique<OtherProgram>(argv);
        EXPECT_TRUE(owner->Started());
        EXPECT_TRUE(guitest::PumpUntil([&] { return PathExists(ready); }, 10000)) << "took the clipboard";
        return owner;
    }

    // What another program reads from the clipboard in a format, while this one serves it.
    std::string ReadOutside(const char* format) {
        const std::string out = home.File("read-" + std::to_string(++m_files));
        OtherProgram reader(
            {"sh", "-c", std::string("xclip -selection clipboard -o -t ") + format + " > '" + out + "'"});
        EXPECT_TRUE(reader.Started());
        EXPECT_TRUE(guitest::PumpUntil([&] { return reader.Ended(); }, 10000));
        return ReadFileBytes(out);
    }

    // Runs another program to its end while this one keeps handling its events.
    static void RunToItsEnd(const std::vector<std::string>& argv, int timeoutMs = 60000) {
        OtherProgram other(argv);
        ASSERT_TRUE(other.Started());
        EXPECT_TRUE(guitest::PumpUntil([&] { return other.Ended(); }, timeoutMs)) << argv[2];
    }

    // Ends this program as a person closes it.
    void EndProgram() {
        if (frame != nullptr) {
            ASSERT_TRUE(CloseAndWait());
        }
    }

    // Every place below the home and the program folder holding exactly these bytes, as
    // "home/..." or "program/...".
    Paths PlacesOf(const std::string& bytes) const {
        Paths places;
        for (const auto& [root, prefix] :
             {std::pair{home.path(), "home/"}, std::pair{program.path(), "program/"}}) {
            for (const auto& place : ::PlacesOf(root, bytes)) places.push_back(prefix + place);
        }
        return places;
    }

    std::string scans;
    std::string archive;
    std::string desk;
    std::string bytesA;
    std::string bytesB;
    std::string bytesC;

private:
    int m_files = 0;
};

TEST_F(CutProgramsTest, AFileManagersCutPastedHereIsMovedAndAFileManagersCopyCopied) {
    const std::string uri = FileUriOf(desk + "/c.tif");
    const struct {
        const char* why;
        std::vector<std::pair<std::string, std::string>> formats;
        bool cut;
    } cases[] = {
        {"GNOME's cut", {{kGnome, "cut\n" + uri}}, true},
        {"KDE's cut: its mark beside the URI list", {{kUriList, uri + "\r\n"}, {kKdeCut, "1"}}, true},
        {"GNOME's copy", {{kGnome, "copy\n" + uri}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (!PathExists(desk + "/c.tif")) {
            ASSERT_EQ(rename((archive + "/c.tif").c_str(), (desk + "/c.tif").c_str()), 0);
        }
        std::remove((archive + "/c.tif").c_str());
        Open();
        GoTo(archive);
        auto fileManager = Offer(c.formats);
        ASSERT_TRUE(guitest::PumpUntil([this] { return PasteEnabled(); }, 10000));
        PressInList('v');
        ASSERT_TRUE(guitest::PumpUntil([this] { return Names() == Paths{"c.tif", "合計"}; }, 10000));
        if (c.cut) {
            EXPECT_TRUE(guitest::PumpUntil([&] { return fileManager->Ended(); }, 10000))
                << "the clipboard was taken and emptied";
            EXPECT_FALSE(CWxFileClipboard().HasFiles());
            EXPECT_FALSE(PasteEnabled());
        } else {
            EXPECT_FALSE(fileManager->Ended()) << "a copy leaves the clipboard as it is";
        }
        EndProgram();
        fileManager.reset();
        EXPECT_EQ(PlacesOf(bytesC),
                  c.cut ? Paths{"home/archive/c.tif"} : (Paths{"home/archive/c.tif", "home/desk/c.tif"}));
        EXPECT_TRUE(prompts.Calls().empty());
    }
}

// Another copy of the program, with its own program folder, cut c.tif: the clipboard offers
// the copy in its work folder as it offers every cut. Pasted here it moves out of there once.
TEST_F(CutProgramsTest, AnotherCopysCutPastedHereMovesOutOfItsWorkFolderOnce) {
    TempDir otherProgram{"folvio-other-program-"};
    CFileOperations other(otherProgram.path());
    files_test::FakeClipboard otherClipboard;
    ASSERT_EQ(other.CutFiles({desk + "/c.tif"}, otherClipboard), 0);
    const Paths copies = otherClipboard.files;
    Open();
    GoTo(archive);
    auto otherCopy =
        Offer({{kUriList, UriListOf(copies)}, {kGnome, GnomeCopiedFilesOf(copies, true)}, {kKdeCut, "1"}});
    PressInList('v');
    ASSERT_TRUE(guitest::PumpUntil([this] { return Names() == Paths{"c.tif", "合計"}; }, 10000));
    EXPECT_TRUE(guitest::PumpUntil([&] { return otherCopy->Ended(); }, 10000)) << "the clipboard was emptied";

    // A second Ctrl+V makes nothing.
    PressInList('v');
    guitest::PumpUntil([] { return false; }, 500);
    EXPECT_EQ(Names(), (Paths{"c.tif", "合計"}));
    EndProgram();
    // The other program ends: it finds its copy gone and owes nothing.
    EXPECT_EQ(other.ReturnCutFiles(), 0);
    EXPECT_EQ(PlacesOf(bytesC), Paths{"home/archive/c.tif"});
    EXPECT_TRUE(prompts.Calls().empty());
}

// This program's cut of a.tif, and another program that takes it, keeps it or copies it.
TEST_F(CutProgramsTest, ACutHereIsInOnePlaceWhateverAnotherProgramDoesWithIt) {
    const std::string dest = CanonicalPath(home.MakeFolder("elsewhere"));
    // A mover that opens the file first, then takes the clipboard (as newer file managers do
    // as they start a paste), copies slowly (longer than the program's grace), and removes it.
    const std::string mover =
        "copy=$1; dest=$2; ready=$3; offer=$4\n"
        "exec 3<\"$copy\" || exit 1\n"
        "\"$offer\" -r \"$ready\" text/plain /dev/null & taker=$!\n"
        "trap 'kill $taker 2>/dev/null' EXIT\n"
        "while [ ! -e \"$ready\" ]; do sleep 0.05; done\n"
        "sleep " +
        std::to_string(2 * kCutGrace.count() / 1000) +
        "\n"
        "cat <&3 > \"$dest/a.tif\" || exit 1\n"
        "exec 3<&-\n"
        "rm \"$copy\"\n";
    const struct {
        const char* why;
        std::function<void(const std::string& copy)> act;
        Paths places;
    } cases[] = {
        {"a clipboard manager takes it with the same content: Ctrl+V here still pastes it, once",
         [&](const std::string&) {
             const std::vector<std::pair<std::string, std::string>> same = {{kUriList, ReadOutside(kUriList)},
                                                                            {kGnome, ReadOutside(kGnome)},
                                                                            {kKdeCut, ReadOutside(kKdeCut)}};
             auto manager = Offer(same);
             // Looks of the program come and go meanwhile; the cut stays.
             guitest::PumpUntil([] { return false; },
                                static_cast<int>((kCutGrace + 3 * kCutLookEvery).count()));
             EXPECT_FALSE(PathExists(scans + "/a.tif")) << "not pulled home while offered";
             GoTo(archive);
             PressInList('v');
             ASSERT_TRUE(guitest::PumpUntil([&] { return Names() == Paths{"a.tif", "合計"}; }, 10000));
             EXPECT_TRUE(guitest::PumpUntil([&] { return manager->Ended(); }, 10000));
         },
         {"home/archive/a.tif"}},
        {"a mover opens it, takes the clipboard, copies and removes it",
         [&](const std::string& copy) {
             RunToItsEnd(
                 {"sh", "-c", mover, "mover", copy, dest, home.File("mover-ready"), FOLVIO_CLIP_OFFER});
         },
         {"home/elsewhere/a.tif"}},
        {"a plain copy elsewhere, the clipboard left alone: the cut comes home at the end",
         [&](const std::string& copy) {
             RunToItsEnd({"sh", "-c", "cat \"$1\" > \"$2/a.tif\"", "copier", copy, dest});
         },
         {"home/elsewhere/a.tif", "home/scans/a.tif"}},
        {"a file manager pastes it as a cut: xclip reads the list, mv moves it",
         [&](const std::string&) {
             RunToItsEnd({"sh", "-c",
                          "uri=$(xclip -selection clipboard -o -t text/uri-list | head -n 1 | tr -d '\\r'); "
                          "mv \"${uri#file://}\" \"$1/\"",
                          "filemanager", dest});
         },
         {"home/elsewhere/a.tif"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (const std::string& place : {scans, dest, archive}) std::remove((place + "/a.tif").c_str());
        ASSERT_TRUE(WriteTiffPages(scans + "/a.tif", Pages{PaperPage(210, 297)}));
        const std::string copy = CutA();
        ASSERT_FALSE(copy.empty());
        c.act(copy);
        EndProgram();
        EXPECT_EQ(PlacesOf(bytesA), c.places);
        EXPECT_EQ(PlacesOf(bytesB), Paths{"home/scans/b.tif"});
        EXPECT_TRUE(prompts.Calls().empty());
    }
}

// Many files cut by Ctrl+X, and another program that moves them out across file systems one by
// one, slower than the program's grace in all: every file ends in one place, and each that the
// mover took is where it put it.
TEST_F(CutProgramsTest, AMoverOfTheCutsFilesOneByOneGetsEveryFileItMoves) {
    OtherFileSystemDir elsewhere;
    if (!elsewhere.ok()) GTEST_SKIP() << "no second file system here";
    constexpr int kFiles = 30;
    // A mover that takes the clipboard first, then copies each file out and removes it, 0.2 s
    // apart; one that copies each and removes it at once, as a file manager's paste does, while
    // the program closes.
    const std::string takesClipboard =
        "ready=$1; offer=$2; dest=$3; shift 3\n"
        "\"$offer\" -r \"$ready\" text/plain /dev/null & taker=$!\n"
        "trap 'kill $taker 2>/dev/null' EXIT\n"
        "while [ ! -e \"$ready\" ]; do sleep 0.05; done\n"
        "for copy in \"$@\"; do cat \"$copy\" > \"$dest/${copy##*/}\" && rm \"$copy\"; sleep 0.2; done\n";
    const std::string pastes =
        "dest=$1; shift 1\n"
        "for copy in \"$@\"; do cat \"$copy\" > \"$dest/${copy##*/}\" 2>/dev/null && rm \"$copy\"; sleep "
        "0.05; done\n";
    const struct {
        const char* why;
        bool closeWhileMoving;
    } cases[] = {
        {"the mover takes the clipboard, then the files one by one", false},
        {"the program closes while a paste elsewhere moves them", true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string dest = elsewhere.path() + "/" + std::to_string(++round);
        ASSERT_EQ(mkdir(dest.c_str(), 0700), 0);
        std::vector<std::string> bytes;
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = scans + "/m" + std::to_string(100 + i) + ".tif";
            ASSERT_TRUE(WriteTiffPages(path, Pages{PaperPage(100 + i, 150)}));
            // Bytes of its own after the image, which readers pass over: each file is told apart.
            std::ofstream(path, std::ios::binary | std::ios::app) << "file " << i;
            bytes.push_back(ReadFileBytes(path));
        }
        Open();
        GoTo(scans);
        ASSERT_TRUE(guitest::PumpUntil([&] { return Names().size() == kFiles + 3u; }, 10000));
        List()->SetFocus();
        for (long row = 0; row < kFiles + 2; ++row) {
            List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
        PressInList('x');
        ASSERT_TRUE(guitest::PumpUntil([this] { return Names().size() <= 1; }, 20000))
            << ::testing::PrintToString(Names());
        Paths copies;
        CWxFileClipboard().GetFiles(copies, nullptr);
        ASSERT_EQ(copies.size(), kFiles + 2u);

        std::vector<std::string> argv =
            c.closeWhileMoving
                ? std::vector<std::string>{"sh", "-c", pastes, "pastes", dest}
                : std::vector<std::string>{
                      "sh", "-c", takesClipboard, "mover", home.File("mover-ready"), FOLVIO_CLIP_OFFER, dest};
        // The mover leaves a.tif and b.tif to the program.
        for (const auto& copy : copies) {
            if (PathFileName(copy).starts_with("m")) argv.push_back(copy);
        }
        OtherProgram mover(argv);
        ASSERT_TRUE(mover.Started());
        if (c.closeWhileMoving) {
            EXPECT_TRUE(guitest::PumpUntil([&] { return NamesBelow(dest).size() >= kFiles / 3u; }, 60000));
            EndProgram();
        }
        EXPECT_TRUE(guitest::PumpUntil([&] { return mover.Ended(); }, 120000));
        EndProgram();
        std::remove(home.File("mover-ready").c_str());

        for (int i = 0; i < kFiles; ++i) {
            SCOPED_TRACE(i);
            const std::string name = "m" + std::to_string(100 + i) + ".tif";
            if (c.closeWhileMoving) {
                // A file the close took home before it saw the paste under way is not the
                // paste's any more: each file in one place, none left in the work folder.
                Paths places = PlacesOf(bytes[i]);
                for (const auto& place : ::PlacesOf(dest, bytes[i])) places.push_back("dest/" + place);
                EXPECT_TRUE(places == Paths{"home/scans/" + name} || places == Paths{"dest/" + name})
                    << ::testing::PrintToString(places);
            } else {
                EXPECT_TRUE(PlacesOf(bytes[i]).empty()) << "neither home nor left in the work folder";
                EXPECT_EQ(::PlacesOf(dest, bytes[i]), Paths{name});
            }
        }
        EXPECT_EQ(PlacesOf(bytesA), Paths{"home/scans/a.tif"});
        EXPECT_EQ(PlacesOf(bytesB), Paths{"home/scans/b.tif"});
        prompts.Clear();
        for (int i = 0; i < kFiles; ++i)
            std::remove((dest + "/m" + std::to_string(100 + i) + ".tif").c_str());
    }
}

// A viewer holds the cut copy open and a copy of text elsewhere takes the clipboard: the copy
// cannot go home as the program closes. The close names the file and where it waits, so does
// the next start while the viewer still holds it, and once the viewer lets go the file is home.
TEST_F(CutProgramsTest, ACopyAnotherProgramHoldsIsNamedWithWhereItWaitsAtTheCloseAndTheStartUntilHome) {
    const std::string copy = CutA();
    ASSERT_FALSE(copy.empty());
    auto viewer = std::make_unique<HeldOpen>(copy);
    ASSERT_TRUE(viewer->ok());
    auto textElsewhere = Offer({{"text/plain", "some text"}});
    const std::vector<std::string> told{"切り取った " + scans + "/a.tif" +
                                        " はほかのプログラムが開いているため、元のフォルダへ戻せず " + copy +
                                        " に残しています。"};
    EndProgram();
    EXPECT_EQ(prompts.Texts(), told) << "at the close";
    EXPECT_EQ(PlacesOf(bytesA), Paths{"program/" + copy.substr(program.path().size() + 1)});

    prompts.Clear();
    Open();
    EXPECT_TRUE(guitest::PumpUntil([&] { return !prompts.Calls().empty(); }, 10000));
    EXPECT_EQ(prompts.Texts(), told) << "at the start";
    viewer.reset();
    EXPECT_TRUE(guitest::PumpUntil([&] { return PathExists(scans + "/a.tif"); },
                                   static_cast<int>((kCutGrace + 10 * kCutLookEvery).count())))
        << "home once let go";
    EndProgram();
    textElsewhere.reset();
    EXPECT_EQ(PlacesOf(bytesA), Paths{"home/scans/a.tif"});
    EXPECT_EQ(prompts.Texts(), told) << "nothing more";
}

// A file lying in a folder shaped like a cut's (velcut/cut-XXXXXX with its record beside it:
// another program folder, a backup of one), copied in a file manager and pasted here by
// Ctrl+V: the clipboard says "copy", and the file is copied.
TEST_F(CutProgramsTest, AFileManagersCopyOfAFileInACutShapedFolderIsCopied) {
    const std::string kept = home.MakeFolder("backup/velcut/cut-Keep12");
    ASSERT_EQ(rename((desk + "/c.tif").c_str(), (kept + "/c.tif").c_str()), 0);
    using namespace std::string_literals;
    home.Write("backup/velcut/cut-Keep12.origin", "folvio cut record 1\no\0c.tif\0"s + desk + "/c.tif\0"s);
    const std::string uri = FileUriOf(kept + "/c.tif");
    Open();
    GoTo(archive);
    auto fileManager = Offer({{kUriList, uri + "\r\n"}, {kGnome, "copy\n" + uri}});
    ASSERT_TRUE(guitest::PumpUntil([this] { return PasteEnabled(); }, 10000));
    PressInList('v');
    ASSERT_TRUE(guitest::PumpUntil([this] { return Names() == Paths{"c.tif", "合計"}; }, 10000));
    EXPECT_FALSE(fileManager->Ended()) << "a copy leaves the clipboard as it is";
    EndProgram();
    fileManager.reset();
    EXPECT_EQ(PlacesOf(bytesC), (Paths{"home/archive/c.tif", "home/backup/velcut/cut-Keep12/c.tif"}));
    EXPECT_TRUE(prompts.Calls().empty());
}

// a, b and e cut by Ctrl+X where b cannot leave its folder (immutable): the box names b, b
// stays out of the cut, and Ctrl+V elsewhere brings a and e, each once.
TEST_F(CutProgramsTest, ACutWhoseFileCannotLeaveItsFolderPastesEachOtherFileOnce) {
    ASSERT_TRUE(WriteTiffPages(scans + "/e.tif", Pages{PaperPage(105, 148)}));
    const std::string bytesE = ReadFileBytes(scans + "/e.tif");
    ImmutableFile stuck(scans + "/b.tif");
    if (!stuck.ok()) GTEST_SKIP() << "no immutable files here";
    Open();
    GoTo(scans);
    ASSERT_EQ(Names(), (Paths{"a.tif", "b.tif", "e.tif", "合計"}));
    for (long row = 0; row < 3; ++row) {
        List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    guitest::Pump();
    PressInList('x');
    ASSERT_TRUE(guitest::PumpUntil([this] { return Names() == Paths{"b.tif", "合計"}; }, 5000));
    EXPECT_EQ(prompts.Texts(), Paths{scans + "/b.tif を削除できませんでした。\n" + std::strerror(EPERM)});
    GoTo(archive);
    PressInList('v');
    ASSERT_TRUE(guitest::PumpUntil([this] { return Names() == Paths{"a.tif", "e.tif", "合計"}; }, 10000));
    EndProgram();
    EXPECT_EQ(PlacesOf(bytesA), Paths{"home/archive/a.tif"});
    EXPECT_EQ(PlacesOf(bytesB), Paths{"home/scans/b.tif"});
    EXPECT_EQ(PlacesOf(bytesE), Paths{"home/archive/e.tif"});
    EXPECT_EQ(prompts.Calls().size(), 1u);
}

// Another program appends to a.tif once its copy has reached the work folder, while the cut
// still copies the large files chosen with it: a.tif stays with every byte and is named, its
// copy of the older state is gone, and Ctrl+V elsewhere brings the others, each once.
TEST_F(CutProgramsTest, AnOriginalAppendedToWhileTheCutCopiesStaysWithItsBytesAndTheOthersPasteOnce) {
    constexpr int kLarge = 6;
    Paths large;
    for (int i = 1; i <= kLarge; ++i) {
        large.push_back("f" + std::to_string(i) + ".tif");
        // A TIFF file with a long tail after its page: the list shows it, the cut copies long.
        const std::string path = scans + "/" + large.back();
        ASSERT_TRUE(WriteTiffPages(path, Pages{PaperPage(210, 297)}));
        std::ofstream(path, std::ios::binary | std::ios::app)
            << std::string(24 << 20, static_cast<char>('0' + i));
    }
    // The other program: once a.tif's copy is whole in a cut's folder, five bytes onto the
    // original (never making one where it is gone); the mark says it wrote in time.
    const std::string appended = home.File("appended");
    const std::string writer =
        "i=0\n"
        "while [ $i -lt 6000 ]; do\n"
        "  if [ -n \"$(find \"$1\" \"$2\" -path '*/velcut/cut-*/a.tif' -print -quit 2>/dev/null)\" ]; then\n"
        "    printf 'added' | dd of=\"$3\" oflag=append conv=notrunc,nocreat status=none && : > \"$4\"\n"
        "    exit 0\n"
        "  fi\n"
        "  sleep 0.01; i=$((i+1))\n"
        "done\n";
    Open();
    GoTo(scans);
    Paths all = {"a.tif", "b.tif"};
    all.insert(all.end(), large.begin(), large.end());
    all.push_back("合計");
    ASSERT_EQ(Names(), all);
    for (long row = 0; row < kLarge + 2; ++row) {
        List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    guitest::Pump();
    OtherProgram other(
        {"sh", "-c", writer, "writer", home.path(), program.path(), scans + "/a.tif", appended});
    ASSERT_TRUE(other.Started());
    PressInList('x');
    ASSERT_TRUE(guitest::PumpUntil([this] { return Names().size() < 4u; }, 60000));
    ASSERT_TRUE(guitest::PumpUntil([&] { return other.Ended(); }, 60000));
    if (!PathExists(appended)) GTEST_SKIP() << "the other program wrote only after the cut had ended";
    EXPECT_EQ(Names(), (Paths{"a.tif", "合計"}));
    EXPECT_EQ(prompts.Texts(),
              Paths{scans + "/a.tif はコピーの後に変更されたため、切り取らずに元の場所に残しています。"});
    GoTo(archive);
    PressInList('v');
    Paths pasted = {"b.tif"};
    pasted.insert(pasted.end(), large.begin(), large.end());
    pasted.push_back("合計");
    EXPECT_TRUE(guitest::PumpUntil([&] { return Names() == pasted; }, 60000));
    EndProgram();
    EXPECT_EQ(PlacesOf(bytesA + "added"), Paths{"home/scans/a.tif"});
    EXPECT_EQ(PlacesOf(bytesA), Paths{}) << "the copy of its older state is gone";
    EXPECT_EQ(PlacesOf(bytesB), Paths{"home/archive/b.tif"});
    Paths archived = {"b.tif"};
    archived.insert(archived.end(), large.begin(), large.end());
    EXPECT_EQ(NamesBelow(archive), archived);
    EXPECT_EQ(NamesBelow(scans), Paths{"a.tif"});
    EXPECT_EQ(prompts.Calls().size(), 1u);
}

}  // namespace
