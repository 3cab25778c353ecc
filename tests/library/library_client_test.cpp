// The library as a foreign program sees it: each test loads a private copy of the built
// libVELTIF10.so with dlopen (so every test starts before vTif10Init, with fresh state),
// resolves the exports by name and calls them through plain C function pointers.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/forms/paper_form.h"
#include "platform/text.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"
#include "tests/support/utf16_bytes.h"
#include "veltif10.h"

namespace {

// The members stand in exactly the order of kExports: SetUp walks over this struct as an array of
// pointers and fills one slot for each name. A pointer added, removed or moved here needs the same
// change at the same place in that list, or a call would reach another export through the wrong
// signature.
struct Api {
    // Answers 0, also when it is called a second time. Until it has run, the other thirteen answer
    // VTIF10_ERR_NOT_READY.
    int (*Init)();
    // Takes the TIFF and the forms file, where null means the default velForm.ini. The answer is
    // the number of pages or a negative code, and the pages read stay in the library for
    // GetPageInfoOf.
    int (*GetPageInfos)(const char*, const char*);
    // Page numbers count from 1. A number of 0 or less gives page 1, and one past the end gives
    // VTIF10_ERR_NO_ITEM with a zeroed record.
    int (*GetPageInfoOf)(int, PageInfo*);
    // Starts a new summary and drops the rows of the one before it.
    int (*SumInit)(const char*, int);
    // Adds one file as a row and answers 0. It answers -1 for the .jpg name in these tests and -2
    // for a .tif that cannot be read, and neither of them adds a row.
    int (*SumPutFile)(const char*);
    int (*SumGetFileCount)();
    int (*SumGetSumCount)();
    // Takes the column, the buffer and its size in bytes with room for the terminator. A name that
    // does not fit is refused, not cut.
    int (*SumGetName)(int, char*, int);
    // Takes the file first and the column second, both counted from 0. A file out of range is
    // VTIF10_ERR_NO_ITEM, while a column out of range is simply 0 sheets.
    int (*SumGetSheets)(int, int);
    int (*SumGetSum)(int);
    int (*SumGetElseFile)(int);
    int (*SumGetElseSum)();
    // Takes the TIFF, the CSV to write and the forms file. Unlike GetSum, it refuses a null CSV
    // path.
    int (*GetBasicInfo)(const char*, const char*, const char*);
    // Takes the folder, the CSV, the forms file and the only-summed switch. A null CSV path sends
    // the summary to standard output.
    int (*GetSum)(const char*, const char*, const char*, int);
};

// Fourteen names in the order of Api's members. The two dialog exports are left out, and the tests
// that need them look them up by name, because their signatures use types that Api does not carry.
constexpr const char* kExports[] = {
    "vTif10Init",         "vTif10GetPageInfos",    "vTif10GetPageInfoOf",  "vTif10SumInit",
    "vTif10SumPutFile",   "vTif10SumGetFileCount", "vTif10SumGetSumCount", "vTif10SumGetName",
    "vTif10SumGetSheets", "vTif10SumGetSum",       "vTif10SumGetElseFile", "vTif10SumGetElseSum",
    "vTif10GetBasicInfo", "vTif10GetSum",
};

// Each test runs against a library loaded for it alone. The folder "home" comes from the base
// class and is where the library looks for the default velForm.ini, so a test sets the default
// forms just by writing that file there.
class LibraryClientTest : public ProgramFolderTest {
protected:
    // The order matters: the copy and the module link have to be in place before dlopen, and the
    // exports can be resolved only after it. A fatal failure here skips the test body, but
    // TearDown still runs.
    void SetUp() override {
        // A copy of its own: dlopen of the same file would share the state of an earlier load.
        libPath = libDir.File("libVELTIF10.so");
        // This overload throws when the copy fails, so a library that was not built ends the test
        // here and not as an unclear dlopen error.
        std::filesystem::copy_file(VELTIF10_FILE, libPath);
        // The dialog module beside it, as the build puts it beside the library.
        modulePath = libDir.File(std::filesystem::path(VELTIF10_DIALOGS_FILE).filename().string());
        // A link is enough for the module, since the library looks for it beside itself by file
        // name. A test can then take the module away by removing the link, without touching the
        // built file.
        std::filesystem::create_symlink(VELTIF10_DIALOGS_FILE, modulePath);
        // RTLD_NOW resolves the undefined functions at load time, so a missing one fails here and
        // not in the middle of a later call. RTLD_LOCAL keeps this copy's symbols from serving
        // libraries loaded after it.
        handle = dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        // The struct is treated as a plain array of pointers. This holds because its members are
        // all function pointers, which have the size of a void* on this platform, so the struct
        // has no padding between them.
        void** slot = reinterpret_cast<void**>(&api);
        for (const char* name : kExports) {
            *slot = dlsym(handle, name);
            // A missing export stops SetUp by name. The test bodies can therefore call through api
            // without checking for null.
            ASSERT_NE(*slot, nullptr) << name;
            ++slot;
        }
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that failed, and then the handle may still be null.
        if (handle != nullptr) {
            dlclose(handle);
        }
    }

    // A page of the builder: bilevel, uncompressed unless said, resolution in dpi.
    static TiffBuilder::Page Page(uint32_t w, uint32_t h, uint32_t xdpi, uint32_t ydpi) {
        TiffBuilder::Page p;
        p.width = w;
        p.height = h;
        // The resolution is a rational in the TIFF, so whole dpi values are written as dpi/1.
        p.xResolution = {xdpi, 1};
        p.yResolution = {ydpi, 1};
        return p;
    }
    // 827 pixels / 100 dpi x 25.4 = 210.058 mm, and 1169 pixels give 296.926 mm. That is A4 to
    // within a tenth of a millimetre, so the match has to allow a small tolerance.
    static TiffBuilder::Page A4At100() { return Page(827, 1169, 100, 100); }
    static TiffBuilder::Page FaxPage() {  // 215.2 x 285.1 mm, wider than high in pixels
        TiffBuilder::Page p = Page(1728, 1100, 204, 98);
        // Compression 4 is CCITT Group 4 in the TIFF standard, and the CSV shows it by that name.
        // The data calls report the page from its tags.
        p.compression = 4;
        return p;
    }
    // The name is relative to home and may hold a folder, which the test has to make first. The
    // result is the full path, and an existing file of that name is written again.
    std::string WriteTiff(const std::string& name, const std::vector<TiffBuilder::Page>& pages) {
        TiffBuilder b;
        for (const TiffBuilder::Page& p : pages) {
            b.AddPage(p);
        }
        const std::string path = home.File(name);
        // EXPECT and not ASSERT, because a fatal gtest assertion can be used only in a function
        // that returns void.
        EXPECT_TRUE(b.WriteTo(path));
        return path;
    }
    // Last write 2026-03-04 05:06 UTC (14:06 in Tokyo, the zone the summary tests run in: the
    // summary must show the file time, not the local one).
    static void SetTime(const std::string& path) {
        // The first entry is the access time and the second the modification time. Both are set to
        // the same second, so it does not matter which of them a reader takes.
        struct timeval times[2] = {{1772600760, 0}, {1772600760, 0}};
        ASSERT_EQ(::utimes(path.c_str(), times), 0);
    }

    // TearDown runs before the members are destroyed, so the library is closed while its folder
    // still exists.
    TempDir libDir{"veltif10-copy-"};
    std::string libPath;
    std::string modulePath;
    void* handle = nullptr;
    // Value-initialised, so the slots are null until SetUp fills them.
    Api api{};
};

// SetUp has already resolved the fourteen data exports, so only the two dialog exports are left to
// find, which makes sixteen. The second list holds names that must not be visible from outside.
TEST_F(LibraryClientTest, ExportsItsSixteenFunctionsAndNothingOfTheCore) {
    for (const char* name : {"vTif10DlgForm", "vTif10DlgTagDump"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(dlsym(handle, name), nullptr);
    }
    for (const char* name : {"TifReadPages", "BufcAdd", "PromptShow", "IniGetInt", "Lib", "TifDumpIfd",
                             "_ZN17wxCriticalSection5EnterEv"}) {
        SCOPED_TRACE(name);
        // dlsym on a handle searches the libraries it depends on as well. The mangled name of
        // wxCriticalSection::Enter therefore resolves to null only if the library neither exports
        // wx code nor pulls wx in as a dependency.
        EXPECT_EQ(dlsym(handle, name), nullptr);
    }
}

// Each refusal is checked by its answer and by the exact text on standard error. The arguments are
// wrong in one way at a time, so each message belongs to one cause.
TEST_F(LibraryClientTest, DialogsRefuseWhatTheyCannotShowWithoutStartingWx) {
    // Without wx in the caller the messages go to standard error: no display is needed.
    auto dlgForm = reinterpret_cast<int (*)(void*, const char*, int)>(dlsym(handle, "vTif10DlgForm"));
    auto dlgTagDump =
        reinterpret_cast<int (*)(void*, const char*, const PageSet*)>(dlsym(handle, "vTif10DlgTagDump"));
    ASSERT_NE(dlgForm, nullptr);
    ASSERT_NE(dlgTagDump, nullptr);
    const std::string work = home.File("vTifDump.txt");
    VTif10PageRecord page{};
    page.path = "/no/such.tif";
    // A PageSet holds a count and an array of untyped pointers to page records. The records, the
    // array and the path text belong to the caller and live here until the end of the test.
    void* items[1] = {&page};
    const PageSet one{1, items};
    const PageSet none{0, items};
    // The call is kept as a function and run inside the loop. Called while the table is built, it
    // would print before the capture starts and its message would be lost.
    struct Case {
        std::function<int()> call;
        int result;
        const char* message;
        const char* why;
    };
    const Case cases[] = {
        {[&] { return dlgForm(nullptr, nullptr, 2); }, -1, "veltif10: ダイアログ作成失敗", "no owner window"},
        {[&] { return dlgTagDump(nullptr, work.c_str(), &one); }, 0, "veltif10: ダイアログを表示できません。",
         "no owner window"},
        {[&] { return dlgTagDump(VTIF10_DESKTOP_WINDOW, work.c_str(), nullptr); }, 0,
         "veltif10: 表示するページがありません。", "no page set"},
        {[&] { return dlgTagDump(VTIF10_DESKTOP_WINDOW, work.c_str(), &none); }, 0,
         "veltif10: 表示するページがありません。", "an empty page set"},
        {[&] { return dlgTagDump(VTIF10_DESKTOP_WINDOW, nullptr, &one); }, 0,
         "veltif10: 作業ファイルが開けません", "no work file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.call(), c.result);
        const std::string err = testing::internal::GetCapturedStderr();
        // The whole text is compared, so a warning printed by a toolkit that was started up would
        // fail the test as well as a wrong message.
        EXPECT_EQ(err, std::string(c.message) + "\n");
    }
    // 5000 bytes is more than PATH_MAX (4096 on Linux). The path is refused by its length, with a
    // code that differs from the -1 of a missing owner.
    const std::string tooLong(5000, 'a');
    EXPECT_EQ(dlgForm(VTIF10_DESKTOP_WINDOW, tooLong.c_str(), 2), VTIF10_ERR_BAD_PATH);
    // A refused dump must not create its work file, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(work));
}

// The data exports and the dialogs live in separate files, and the library may be installed
// without the dialog module. The dialog functions must then answer with their own code and
// message.
TEST_F(LibraryClientTest, DialogsAnswerNoDialogsWithoutTheModule) {
    // remove takes away the symbolic link and not what it points to, so the built module stays for
    // the other tests and for the second half of this one.
    ASSERT_TRUE(std::filesystem::remove(modulePath));
    auto dlgForm = reinterpret_cast<int (*)(void*, const char*, int)>(dlsym(handle, "vTif10DlgForm"));
    auto dlgTagDump =
        reinterpret_cast<int (*)(void*, const char*, const PageSet*)>(dlsym(handle, "vTif10DlgTagDump"));
    ASSERT_NE(dlgForm, nullptr);
    ASSERT_NE(dlgTagDump, nullptr);
    VTif10PageRecord page{};
    page.path = "/no/such.tif";
    void* items[1] = {&page};
    const PageSet one{1, items};
    const std::string work = home.File("vTifDump.txt");
    struct Case {
        std::function<int()> call;
        int result;
        const char* message;
        const char* why;
    };
    // The last row shows the order of the checks: a forms path that is too long is refused first,
    // with its own code and no message, although the module is missing as well. Its temporary
    // string lives until the call has returned.
    const Case cases[] = {
        {[&] { return dlgForm(VTIF10_DESKTOP_WINDOW, nullptr, 2); }, VTIF10_ERR_NO_DIALOGS,
         "veltif10: ダイアログ作成失敗", "paper sizes"},
        {[&] { return dlgTagDump(VTIF10_DESKTOP_WINDOW, work.c_str(), &one); }, VTIF10_ERR_NO_DIALOGS,
         "veltif10: ダイアログを表示できません。", "tag dump"},
        {[&] { return dlgForm(nullptr, nullptr, 2); }, VTIF10_ERR_NO_DIALOGS, "veltif10: ダイアログ作成失敗",
         "paper sizes without an owner"},
        {[&] { return dlgForm(VTIF10_DESKTOP_WINDOW, std::string(5000, 'a').c_str(), 2); },
         VTIF10_ERR_BAD_PATH, "", "a forms path too long is refused before the module is needed"},
    };
    for (int round = 0; round < 2; ++round) {  // a failed load is not kept: the second round tries again
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            testing::internal::CaptureStderr();
            EXPECT_EQ(c.call(), c.result);
            const std::string err = testing::internal::GetCapturedStderr();
            // An empty message in the table means that nothing at all may be printed, not even the
            // line end.
            EXPECT_EQ(err, c.message[0] != '\0' ? std::string(c.message) + "\n" : std::string());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(work));
    // A module that appears later is found at the next call: here it refuses a null owner itself.
    std::filesystem::create_symlink(VELTIF10_DIALOGS_FILE, modulePath);
    testing::internal::CaptureStderr();
    // The same arguments gave VTIF10_ERR_NO_DIALOGS while the module was missing. Now -1 comes
    // back, which shows that the module was loaded and made the decision.
    EXPECT_EQ(dlgForm(nullptr, nullptr, 2), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "veltif10: ダイアログ作成失敗\n");
}

// The tag dump replaces its work file page by page: a work file that is one of the pages' files,
// however it is spelled, is refused before anything is read, and the TIFF keeps its bytes.
TEST_F(LibraryClientTest, TagDumpRefusesAWorkFileThatIsOneOfItsPages) {
    auto dlgTagDump =
        reinterpret_cast<int (*)(void*, const char*, const PageSet*)>(dlsym(handle, "vTif10DlgTagDump"));
    ASSERT_NE(dlgTagDump, nullptr);
    const std::string folder = home.MakeFolder("scans");
    const std::string first = WriteTiff("scans/a.tif", {A4At100()});
    const std::string second = WriteTiff("scans/b.tif", {A4At100(), FaxPage()});
    // The bytes are taken before the first call and compared after each one, so a file that was
    // emptied or partly overwritten shows in the round that did it.
    const std::string firstBytes = ReadFileBytes(first);
    const std::string secondBytes = ReadFileBytes(second);
    const std::string link = home.File("link.txt");
    ASSERT_EQ(::symlink(second.c_str(), link.c_str()), 0);
    const std::string hard = home.File("hard.txt");
    // A hard link is a second name of the same file and has no target to follow. Comparing
    // resolved paths would not recognise it, so the files themselves have to be compared.
    ASSERT_EQ(::link(second.c_str(), hard.c_str()), 0);
    const std::string fifo = home.File("pipe.txt");
    // Opening a FIFO waits until the other end is opened as well, and nobody opens it here. A call
    // that tried would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    VTif10PageRecord pages[3]{};
    pages[0].path = first.c_str();
    pages[1].path = second.c_str();
    pages[2].path = second.c_str();
    // The third record is page 2 of the second file, since pageIndex counts from 0. The set
    // therefore names two files in three records, and a check of the first record alone would miss
    // b.tif.
    pages[2].pageIndex = 1;
    void* items[3] = {&pages[0], &pages[1], &pages[2]};
    const PageSet set{3, items};
    struct Case {
        std::string work;
        const char* why;
    };
    // Only the first two rows can be found by comparing text. The others reach the same file by a
    // detour through "..", a symbolic link or a hard link, and the last is refused for what kind
    // of file it is.
    const Case cases[] = {
        {first, "the first page's file itself"},
        {second, "a later page's file"},
        {folder + "/./../scans/b.tif", "another spelling of a page's file"},
        {link, "a link to a page's file"},
        {hard, "a hard link to a page's file"},
        {fifo, "a FIFO: refused at once, never opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testing::internal::CaptureStderr();
        // Refused with its message, and so answered 0, as every refusal of the dump that is told.
        EXPECT_EQ(dlgTagDump(VTIF10_DESKTOP_WINDOW, c.work.c_str(), &set), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "veltif10: 作業ファイルが開けません\n");
        EXPECT_EQ(ReadFileBytes(first), firstBytes);
        EXPECT_EQ(ReadFileBytes(second), secondBytes);
    }
    // lstat looks at the link itself. If the work file had been put in place by a rename, the link
    // would now be a regular file although both TIFFs still had their bytes.
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Without a display no dialog can be shown, whatever the owner: the dialog functions say so
// with the code that means it, before they look at the owner.
TEST_F(LibraryClientTest, DialogsWithoutADisplayAnswerNoDialogsAlsoWithoutAnOwner) {
    auto dlgForm = reinterpret_cast<int (*)(void*, const char*, int)>(dlsym(handle, "vTif10DlgForm"));
    auto dlgTagDump =
        reinterpret_cast<int (*)(void*, const char*, const PageSet*)>(dlsym(handle, "vTif10DlgTagDump"));
    ASSERT_NE(dlgForm, nullptr);
    ASSERT_NE(dlgTagDump, nullptr);
    // Both variables are taken away, because a desktop session may offer X11, Wayland or both, and
    // one left over would still be a display.
    ScopedEnv x11("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    VTif10PageRecord page{};
    page.path = "/no/such.tif";
    void* items[1] = {&page};
    const PageSet one{1, items};
    const std::string work = home.File("vTifDump.txt");
    testing::internal::CaptureStderr();
    // The same call with a null owner answers -1 when a display is there. The missing display must
    // win here, so that a caller can tell "no desktop" from a wrong argument.
    EXPECT_EQ(dlgForm(nullptr, nullptr, 2), VTIF10_ERR_NO_DIALOGS);
    EXPECT_EQ(dlgTagDump(nullptr, work.c_str(), &one), VTIF10_ERR_NO_DIALOGS);
    // One capture covers both calls, so the two messages must come in the order of the calls and
    // with nothing between them.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "veltif10: ダイアログ作成失敗\nveltif10: ダイアログを表示できません。\n");
    EXPECT_FALSE(std::filesystem::exists(work));
}

// A program on a machine without the desktop: the library copied alone into a folder and
// loaded by a process of its own that links nothing of wx, GTK or CUPS.
TEST_F(LibraryClientTest, DataExportsWorkInAProcessWithoutTheDesktop) {
    // This folder holds the library but not the dialog module, unlike libDir. A process of its own
    // is needed because this test program has already loaded libraries that could hide a missing
    // dependency.
    TempDir alone{"veltif10-alone-"};
    const std::string lib = alone.File("libVELTIF10.so");
    std::filesystem::copy_file(VELTIF10_FILE, lib);
    const std::string tif = WriteTiff("three.tif", {A4At100(), FaxPage(), A4At100()});
    const std::string out = alone.File("probe.out");
    // The probe gets the library, the TIFF, the number of pages to expect and the program folder.
    // The first string is both the file to run and the program's argv[0].
    std::vector<std::string> args = {LIBRARY_ALONE_PROBE, lib, tif, "3", home.path()};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not grow or change between here and the
    // spawn.
    for (std::string& a : args) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by a null pointer, not by a count.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they were added. Standard output comes first
    // because it creates and empties the file; the second one opens the same file without O_CREAT
    // and relies on it being there.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_APPEND, 0600);
    pid_t pid = 0;
    // The path is used as it is, without a search in PATH. On failure the error number is the
    // return value, which is why rc is compared with 0 and errno is not read.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(rc, 0);
    int status = 0;
    // Waiting comes before reading, so that the probe has finished writing its output.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream text(out);
    const std::string printed((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    // WEXITSTATUS has a meaning only if the process ended by itself. A crash by a signal stops
    // here and shows what was printed so far.
    ASSERT_TRUE(WIFEXITED(status)) << printed;
    EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
    // Each dialog export said why it showed nothing.
    EXPECT_NE(printed.find("veltif10: ダイアログ作成失敗\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("veltif10: ダイアログを表示できません。\n"), std::string::npos) << printed;
}

// The thirteen functions other than Init are called on a fresh library. Each must refuse by its
// code, write nothing through its pointers and leave no state that shows up after Init.
TEST_F(LibraryClientTest, EveryExportAnswersNotReadyBeforeInitAndTouchesNothing) {
    const std::string tif = WriteTiff("a.tif", {A4At100()});
    const std::string csv = home.File("out.csv");
    PageInfo info;
    // The record is filled with a pattern that no real answer has, so a write into it can be seen
    // afterwards. Zeros would not do, because a failed lookup after Init clears the record to
    // zeros.
    std::memset(&info, 0x5A, sizeof info);
    char name[8] = "keep";
    struct Case {
        int got;
        const char* why;
    };
    // The initialisers of the table run in order from top to bottom, so all the calls have been
    // made before the loop starts, and before Init further down.
    const Case cases[] = {
        {api.GetPageInfos(tif.c_str(), nullptr), "GetPageInfos"},
        {api.GetPageInfoOf(1, &info), "GetPageInfoOf"},
        {api.SumInit(nullptr, 0), "SumInit"},
        {api.SumPutFile(tif.c_str()), "SumPutFile"},
        {api.SumGetFileCount(), "SumGetFileCount"},
        {api.SumGetSumCount(), "SumGetSumCount"},
        {api.SumGetName(0, name, sizeof name), "SumGetName"},
        {api.SumGetSheets(0, 0), "SumGetSheets"},
        {api.SumGetSum(0), "SumGetSum"},
        {api.SumGetElseFile(0), "SumGetElseFile"},
        {api.SumGetElseSum(), "SumGetElseSum"},
        {api.GetBasicInfo(tif.c_str(), csv.c_str(), nullptr), "GetBasicInfo"},
        {api.GetSum(home.path().c_str(), csv.c_str(), nullptr, 0), "GetSum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.got, VTIF10_ERR_NOT_READY);
    }
    EXPECT_EQ(info.nPage, 0x5A5A5A5A);
    EXPECT_STREQ(name, "keep");
    EXPECT_FALSE(std::filesystem::exists(csv));
    // After init the earlier calls have left nothing behind.
    ASSERT_EQ(api.Init(), 0);
    // A second Init answers 0 too, so a caller need not remember whether it has called it.
    EXPECT_EQ(api.Init(), 0);
    // GetPageInfos was given a good file before Init. No page may be found now, or the refused
    // call would have read the file all the same.
    EXPECT_EQ(api.GetPageInfoOf(1, &info), VTIF10_ERR_NO_ITEM);
    EXPECT_EQ(api.SumGetFileCount(), 0);
    EXPECT_EQ(api.SumGetSumCount(), 0);
}

// Three pages that differ in compression, depth, resolution and unit are read back field by field.
// Together they cover a built-in paper, a paper found by size although the pixels are wider than
// high, and a page without a paper.
TEST_F(LibraryClientTest, PageInfosOfEveryPage) {
    TiffBuilder::Page grey = Page(100, 50, 1, 1);
    // Unit 1 in the TIFF standard means that the resolution gives only a ratio and no absolute
    // size. The millimetres then need a rule of their own, which the third row of the table
    // checks.
    grey.resolutionUnit = 1;
    grey.bitsPerSample = 8;
    grey.photometric = 1;
    const std::string tif = WriteTiff("three.tif", {A4At100(), FaxPage(), grey});
    ASSERT_EQ(api.Init(), 0);
    ASSERT_EQ(api.GetPageInfos(tif.c_str(), nullptr), 3);
    struct Expected {
        int compression, bits, dataBytes, width, height, unit;
        float xRes, yRes, widthMm, heightMm;
        const char* paper;
        int landscape;
        const char* why;
    };
    // Data bytes are rows rounded up to whole bytes: 827 bits need 104 bytes, times 1169 rows, and
    // 1728 bits need 216. The third page gives 100 x 10/94 = 10.638 mm and 50 x 20/94 = 10.638 mm.
    // Landscape follows the pixels and not the millimetres: that page is square in mm and the fax
    // page is higher than wide, yet both are landscape.
    const Expected pages[] = {
        {1, 1, 104 * 1169, 827, 1169, 2, 100, 100, 210.058F, 296.926F, "A4", 0, "A4 at 100 dpi"},
        {4, 1, 216 * 1100, 1728, 1100, 2, 204, 98, 215.153F, 285.102F, "レター", 1,
         "fax page: a letter page by its size, wider than high in pixels"},
        {1, 8, 5000, 100, 50, 1, 1, 1, 10.638F, 10.638F, "", 1, "no unit: 10/94 and 20/94 mm"},
    };
    for (int i = 0; i < 3; ++i) {
        const Expected& e = pages[i];
        SCOPED_TRACE(e.why);
        PageInfo info;
        // The table counts from 0 and the library's pages from 1.
        ASSERT_EQ(api.GetPageInfoOf(i + 1, &info), 0);
        EXPECT_EQ(info.nPage, i + 1);
        EXPECT_EQ(info.nCompression, e.compression);
        EXPECT_EQ(info.nBitsPerSample, e.bits);
        EXPECT_EQ(info.nDataBytes, e.dataBytes);
        EXPECT_EQ(info.nWidth, e.width);
        EXPECT_EQ(info.nHeight, e.height);
        EXPECT_EQ(info.nXUnit, e.unit);
        EXPECT_EQ(info.nYUnit, e.unit);
        EXPECT_FLOAT_EQ(info.fXRes, e.xRes);
        EXPECT_FLOAT_EQ(info.fYRes, e.yRes);
        // The expected sizes are written with three decimals, so a tolerance is needed. The
        // resolutions are whole numbers and can be compared more strictly.
        EXPECT_NEAR(info.fWidthMm, e.widthMm, 0.001);
        EXPECT_NEAR(info.fHeightMm, e.heightMm, 0.001);
        EXPECT_STREQ(info.szPaper, e.paper);
        EXPECT_EQ(info.nLonger, 0);
        EXPECT_EQ(info.bLandscape, e.landscape);
    }
}

// Values of a page that an int32 field cannot hold are given as INT32_MAX, never as a
// negative number; a size in pixels that cannot be given has no size in mm either.
TEST_F(LibraryClientTest, PageInfoGivesWhatItsFieldsCannotHoldAsInt32Max) {
    struct Case {
        uint32_t width, height, stripBytes;
        int32_t nWidth, nHeight, nDataBytes;
        bool widthMm, heightMm;  // a size in mm is given
        const char* why;
    };
    // The millimetres tell a real INT32_MAX from a value that did not fit: both give the same
    // nWidth, but only the real one has a width in mm. The two directions are independent, so with
    // a width of 3000000000 the height of 100 pixels still gives 12.7 mm.
    const Case cases[] = {
        {3000000000u, 100, 4, INT32_MAX, 100, 4, false, true, "a width above INT32_MAX"},
        {100, 0x80000000u, 4, 100, INT32_MAX, 4, true, false, "a height of 2^31"},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 4, INT32_MAX, INT32_MAX, 4, false, false, "both at their largest"},
        {0x7FFFFFFFu, 100, 4, INT32_MAX, 100, 4, true, true, "INT32_MAX itself is a real width"},
        {100, 100, 3000000000u, 100, 100, INT32_MAX, true, true, "a strip above 2 GB"},
    };
    TiffBuilder b;
    // One blob of four bytes serves as the strip of all the pages. The sizes exist only as numbers
    // in the tags, so the file stays small although a page claims 3 GB of data.
    const int strip = b.AddBlob({0, 0, 0, 0});
    for (const Case& c : cases) {
        // One page directory for each row of the table, in the same order, so that page i + 1
        // belongs to cases[i].
        const int ifd = b.AddIfd();
        b.Long(ifd, kTagImageWidth, {c.width}).Long(ifd, kTagImageLength, {c.height});
        b.Short(ifd, kTagBitsPerSample, {1})
            .Short(ifd, kTagCompression, {4})
            .Short(ifd, kTagPhotometric, {0});
        // RowsPerStrip equals the height, so the page is a single strip and its one byte count is
        // the data size of the whole page.
        b.BlobOffsets(ifd, kTagStripOffsets, {strip}).Long(ifd, kTagRowsPerStrip, {c.height});
        b.Long(ifd, kTagStripByteCounts, {c.stripBytes});
        b.Rational(ifd, kTagXResolution, {{200, 1}}).Rational(ifd, kTagYResolution, {{200, 1}});
        b.Short(ifd, kTagResolutionUnit, {2});
    }
    const std::string tif = home.File("huge.tif");
    ASSERT_TRUE(b.WriteTo(tif));
    ASSERT_EQ(api.Init(), 0);
    ASSERT_EQ(api.GetPageInfos(tif.c_str(), nullptr), static_cast<int>(std::size(cases)));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.why);
        PageInfo info;
        ASSERT_EQ(api.GetPageInfoOf(i + 1, &info), 0);
        EXPECT_EQ(info.nWidth, c.nWidth);
        EXPECT_EQ(info.nHeight, c.nHeight);
        EXPECT_EQ(info.nDataBytes, c.nDataBytes);
        if (c.widthMm) {
            // The size is computed in double and turned into a float last. 2147483647 has more
            // digits than a float can hold, so rounding the pixels first could give a slightly
            // different result.
            EXPECT_FLOAT_EQ(info.fWidthMm, static_cast<float>(c.width / 200.0 * 25.4));
        } else {
            EXPECT_EQ(info.fWidthMm, 0.0F);
        }
        if (c.heightMm) {
            EXPECT_FLOAT_EQ(info.fHeightMm, static_cast<float>(c.height / 200.0 * 25.4));
        } else {
            EXPECT_EQ(info.fHeightMm, 0.0F);
        }
    }
}

// The two ends behave differently, and callers rely on it: a number below 1 is answered with page
// 1, a number past the end is an error.
TEST_F(LibraryClientTest, PageNumbersOutsideTheFile) {
    const std::string tif = WriteTiff("two.tif", {A4At100(), FaxPage()});
    ASSERT_EQ(api.Init(), 0);
    ASSERT_EQ(api.GetPageInfos(tif.c_str(), nullptr), 2);
    PageInfo info;
    for (int n : {0, -5, INT_MIN}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(api.GetPageInfoOf(n, &info), 0);
        EXPECT_EQ(info.nPage, n);  // the number asked for, describing page 1
        EXPECT_EQ(info.nWidth, 827);
    }
    for (int n : {3, INT_MAX}) {
        SCOPED_TRACE(n);
        // The record is filled with a pattern first, so the zeros found afterwards were written by
        // the failing call. The comparison covers all its bytes, so no field may keep a value from
        // an earlier page.
        std::memset(&info, 0x5A, sizeof info);
        EXPECT_EQ(api.GetPageInfoOf(n, &info), VTIF10_ERR_NO_ITEM);
        const std::vector<char> zeros(sizeof info, 0);
        EXPECT_EQ(std::memcmp(&info, zeros.data(), sizeof info), 0);
    }
    // The page number is valid here, so the answer -1 can come only from the null record.
    EXPECT_EQ(api.GetPageInfoOf(1, nullptr), -1);
}

// Pages read one by one in any order give the same records: each page has a width of its
// own, so a page sought from the wrong place shows at once.
TEST_F(LibraryClientTest, PageInfoOfGivesTheSameRecordsInEveryOrder) {
    // The widths run from 100 to 140 and do not repeat, so the width alone names the page. The
    // heights repeat every 7 pages and serve as a second check.
    constexpr int kPages = 41;
    std::vector<TiffBuilder::Page> pages;
    for (int i = 0; i < kPages; ++i) pages.push_back(Page(uint32_t(100 + i), uint32_t(50 + i % 7), 100, 100));
    const std::string tif = WriteTiff("many.tif", pages);
    ASSERT_EQ(api.Init(), 0);
    ASSERT_EQ(api.GetPageInfos(tif.c_str(), nullptr), kPages);

    // The records of a forward walk right after the read, checked against the file.
    std::vector<PageInfo> records(kPages);
    for (int n = 1; n <= kPages; ++n) {
        ASSERT_EQ(api.GetPageInfoOf(n, &records[size_t(n - 1)]), 0);
        ASSERT_EQ(records[size_t(n - 1)].nWidth, 100 + n - 1) << n;
        ASSERT_EQ(records[size_t(n - 1)].nHeight, 50 + (n - 1) % 7) << n;
    }
    std::vector<int> backward;
    for (int n = kPages; n >= 1; --n) backward.push_back(n);
    std::vector<int> shuffled;
    for (int n = 1; n <= kPages; ++n) shuffled.push_back(n);
    // The seed is fixed, so a failure in the shuffled walk comes back on the next run with the
    // same standard library.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20261217));
    std::vector<int> outward;  // from the middle to both ends, and back
    for (int d = 0; d <= kPages / 2; ++d) {
        // With 41 pages the middle is 21. The first step asks for page 21 twice, and the last asks
        // for 41 and then 1, so the jumps between two calls grow from 0 to 40 pages.
        outward.push_back(kPages / 2 + 1 + d);
        outward.push_back(kPages / 2 + 1 - d);
    }
    // Numbers outside the file in the middle of a walk: past the end fails, 0 or less is page 1.
    const std::vector<int> mixed = {5,  6,  kPages + 1, 7,  0, 2,  -3, kPages,  INT_MAX, kPages - 1,
                                    -1, 40, 1,          41, 3, 42, 39, INT_MIN, 38};
    struct Case {
        std::vector<int> order;
        const char* why;
    };
    const Case cases[] = {
        {backward, "backward"},
        {shuffled, "random order"},
        {outward, "outward from the middle"},
        {mixed, "past the end and below 1 amid the walk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        for (int n : c.order) {
            SCOPED_TRACE(n);
            PageInfo info;
            // Since the whole record is compared, a byte that the call leaves unwritten keeps 0x5A
            // and fails the test. This includes the bytes of szPaper after the terminator.
            std::memset(&info, 0x5A, sizeof info);
            const int rc = api.GetPageInfoOf(n, &info);
            if (n > kPages) {
                EXPECT_EQ(rc, VTIF10_ERR_NO_ITEM);
                const std::vector<char> zeros(sizeof info, 0);
                EXPECT_EQ(std::memcmp(&info, zeros.data(), sizeof info), 0);
                continue;
            }
            ASSERT_EQ(rc, 0);
            // A number below 1 must give the record of page 1, apart from nPage, which repeats the
            // number asked for. For n = -3 the expected record is records[0] with nPage set to -3.
            PageInfo want = records[size_t(n < 1 ? 0 : n - 1)];
            want.nPage = n;
            EXPECT_EQ(std::memcmp(&info, &want, sizeof info), 0) << "width " << info.nWidth;
        }
    }
    // A new file starts afresh wherever the last walk stopped.
    PageInfo info;
    // This leaves the walk at page 30, a place that the next file, with two pages, does not have.
    ASSERT_EQ(api.GetPageInfoOf(30, &info), 0);
    const std::string two = WriteTiff("two.tif", {A4At100(), FaxPage()});
    ASSERT_EQ(api.GetPageInfos(two.c_str(), nullptr), 2);
    ASSERT_EQ(api.GetPageInfoOf(2, &info), 0);
    EXPECT_EQ(info.nWidth, 1728);
    ASSERT_EQ(api.GetPageInfoOf(1, &info), 0);
    EXPECT_EQ(info.nWidth, 827);
    // Page 3 existed in the file before. VTIF10_ERR_NO_ITEM shows that the new file's pages
    // replaced the old ones and did not just overwrite the first two.
    EXPECT_EQ(api.GetPageInfoOf(3, &info), VTIF10_ERR_NO_ITEM);
}

TEST_F(LibraryClientTest, UnreadableFileShowsTheMessageAndKeepsTheReaderCode) {
    const std::string bad = home.Write("bad.tif", "this is not a TIFF file");
    ASSERT_EQ(api.Init(), 0);
    testing::internal::CaptureStderr();
    const int rc = api.GetPageInfos(bad.c_str(), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    // The reader's own codes lie between -330 and -300 and reach the caller unchanged. The test
    // fixes the range and not one code, since the exact reason depends on how far the reader gets.
    EXPECT_LE(rc, -300);
    EXPECT_GE(rc, -330);
    EXPECT_NE(err.find("ｻﾎﾟｰﾄしていないﾄﾞｷｭﾒﾝﾄです。"), std::string::npos) << err;
    testing::internal::CaptureStderr();
    EXPECT_LE(api.GetPageInfos(home.File("missing.tif").c_str(), nullptr), -300);
    // The text is not needed, but the capture has to be ended: gtest allows one capture of
    // standard error at a time, and it would otherwise swallow later messages.
    testing::internal::GetCapturedStderr();
}

// Programs compare the library's answers. A classic file whose header version is not 42
// (0, 41, 43) is read as any other; a BigTIFF, whose 8-byte offsets the reader does not read,
// answers as a file without pages. The program's window refuses both, since it draws through
// libtiff, which opens version 42 alone: the library's answers stay those callers always had.
TEST_F(LibraryClientTest, HeadersOfEveryVersionGetTheAnswersCallersCompare) {
    // The same A4 page is built with another version number in the header and nothing else
    // changed, so a different answer could come only from that number.
    const auto classic = [](uint16_t version, TiffBuilder::ByteOrder order) {
        TiffBuilder b(order);
        b.SetMagic(version);
        b.AddPage(A4At100());
        return b.Build();
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool read;  // one A4 page, as a version-42 file; else no page at all
        const char* why;
    };
    const Case cases[] = {
        {"v42.tif", classic(42, TiffBuilder::kLittleEndian), true, "version 42"},
        {"v0.tif", classic(0, TiffBuilder::kLittleEndian), true, "version 0, read as classic"},
        {"v41.tif", classic(41, TiffBuilder::kLittleEndian), true, "version 41"},
        {"v43.tif", classic(43, TiffBuilder::kLittleEndian), true, "BigTIFF's version over a classic layout"},
        {"v43mm.tif", classic(43, TiffBuilder::kBigEndian), true, "the same in Motorola order"},
        // The 8-byte first offset read as a 4-byte one (8) and its low half as an entry count
        // (32 entries, past the end): no IFD is read.
        {"big.tif", TiffBuilder::BigTiff(Page(16, 8, 100, 100)), false, "a BigTIFF"},
        // The offset size and zeros read as a first offset of 0x80000, past the end.
        {"bigmm.tif", TiffBuilder::BigTiff(Page(16, 8, 100, 100), TiffBuilder::kBigEndian), false,
         "a BigTIFF in Motorola order"},
    };
    const std::string folder = home.MakeFolder("headers");
    ASSERT_EQ(api.Init(), 0);
    // The summary is started once before the loop, so the files add up and the number of its rows
    // can be compared with the files that were read.
    ASSERT_EQ(api.SumInit(nullptr, 0), 0);
    // Version 42 stands first in the table. Its CSV becomes the pattern that the CSVs of the other
    // versions must match byte for byte.
    std::string readCsv;  // the page-information CSV of the version-42 file
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string tif = folder + "/" + c.name;
        ASSERT_TRUE(TiffBuilder::WriteBytes(tif, c.bytes));

        testing::internal::CaptureStderr();
        const int pages = api.GetPageInfos(tif.c_str(), nullptr);
        const std::string err = testing::internal::GetCapturedStderr();
        PageInfo info;
        const int infoRc = api.GetPageInfoOf(1, &info);
        const std::string csv = home.File("info.csv");
        // The file name is used again in each round. Without this removal, the check that a
        // BigTIFF writes no CSV would find the one from the round before.
        std::filesystem::remove(csv);
        const int basic = api.GetBasicInfo(tif.c_str(), csv.c_str(), nullptr);
        const int put = api.SumPutFile(tif.c_str());
        if (!c.read) {
            // The same file gives a different code in each export: the reader's own -306 here, -9
            // from GetBasicInfo and -2 from SumPutFile. Callers compare these numbers, so they
            // must not be made alike.
            EXPECT_EQ(pages, -306) << "no IFD could be read";
            EXPECT_NE(err.find("ｻﾎﾟｰﾄしていないﾄﾞｷｭﾒﾝﾄです。"), std::string::npos) << err;
            // The rows before this one left a readable page 1 in the library. VTIF10_ERR_NO_ITEM
            // shows that a failed read drops it, so the old page cannot be taken for the new
            // file's.
            EXPECT_EQ(infoRc, VTIF10_ERR_NO_ITEM);
            EXPECT_EQ(basic, -9);
            EXPECT_FALSE(std::filesystem::exists(csv));
            EXPECT_EQ(put, -2);
            continue;
        }
        EXPECT_EQ(pages, 1);
        EXPECT_EQ(err, "");
        ASSERT_EQ(infoRc, 0);
        EXPECT_EQ(info.nWidth, 827);
        EXPECT_EQ(info.nHeight, 1169);
        EXPECT_EQ(info.nXUnit, 2);
        EXPECT_FLOAT_EQ(info.fXRes, 100.0F);
        EXPECT_STREQ(info.szPaper, "A4");
        EXPECT_EQ(basic, 0);
        if (readCsv.empty()) readCsv = ReadFileBytes(csv);
        EXPECT_EQ(ReadFileBytes(csv), readCsv);
        EXPECT_EQ(put, 0);
        ++added;
    }
    // The search text starts and ends with a line break, so it has to match a complete row. 121576
    // bytes are 118 whole KB, shown as 119.
    EXPECT_NE(readCsv.find("\r\n1,圧縮なし,2,119 KB,827,1169,dpi,dpi,100.0,100.0,210.1,296.9,A4,0,縦\r\n"),
              std::string::npos)
        << readCsv;
    // Columns count from 0 in the order of the built-in forms, which begins with A0, A1, A2, A3,
    // A4.
    constexpr int kA4 = 4;
    // Fatal, because the loop below uses the number of files as its range and the expected total
    // is built on it.
    ASSERT_EQ(added, 5);
    EXPECT_EQ(api.SumGetFileCount(), added);
    for (int file = 0; file < added; ++file) EXPECT_EQ(api.SumGetSheets(file, kA4), 1) << file;
    EXPECT_EQ(api.SumGetSum(kA4), added);
    EXPECT_EQ(api.SumGetElseSum(), 0);

    // The folder summary has a row for every file read, and none for the two BigTIFFs.
    const std::string out = home.File("sum.csv");
    ASSERT_EQ(api.GetSum(folder.c_str(), out.c_str(), nullptr, 0), 0);
    const std::string sum = ReadFileBytes(out);
    std::vector<std::string> rows;
    std::istringstream lines(sum);
    for (std::string line; std::getline(lines, line);) {
        // Rows with file names and the total begin with a quote, while the header does not. What
        // is kept is the text before the first comma, so sizes and dates do not matter here.
        if (line.rfind("\"", 0) == 0) rows.push_back(line.substr(0, line.find(',')));
    }
    // The order is by name: "v43.tif" comes before "v43mm.tif" because the full stop sorts before
    // the letter m. The total is last and is not sorted in with the files.
    EXPECT_EQ(rows, (std::vector<std::string>{"\"v0.tif\"", "\"v41.tif\"", "\"v42.tif\"", "\"v43.tif\"",
                                              "\"v43mm.tif\"", "\"合計\""}))
        << sum;
    EXPECT_NE(sum.find("\"合計\", , ,5,"), std::string::npos) << sum;

    // A folder that holds only a BigTIFF has no TIFF file with pages.
    const std::string bigOnly = home.MakeFolder("big");
    ASSERT_TRUE(TiffBuilder::WriteBytes(bigOnly + "/big.tif", TiffBuilder::BigTiff(Page(16, 8, 100, 100))));
    const std::string none = home.File("none.csv");
    EXPECT_EQ(api.GetSum(bigOnly.c_str(), none.c_str(), nullptr, 0), -1);
    EXPECT_FALSE(std::filesystem::exists(none));
}

TEST_F(LibraryClientTest, PaperNameIsCutAtACharacterBoundary) {
    // Three user forms of 100 x 100 mm, only one checked at a time.
    const std::string ascii31(31, 'n');
    const std::string ascii40(40, 'm');
    // 31 bytes would hold ten characters and the first byte of the eleventh. The cut has to go
    // back to 30 bytes, or the caller would get broken UTF-8.
    const std::string kanji = "用紙用紙用紙用紙用紙用紙";  // 12 characters of 3 bytes
    struct Case {
        std::string name;
        std::string paper;
        const char* why;
    };
    const Case cases[] = {
        {ascii31, ascii31, "31 bytes fit with the terminator"},
        {ascii40, std::string(31, 'm'), "40 bytes are cut to 31"},
        {kanji, "用紙用紙用紙用紙用紙", "36 bytes: 30 whole, never a split character"},
    };
    // 1000 pixels at 254 dpi are 100 mm. The forms file gives sizes in tenths of a millimetre, so
    // fx=1000 is the same length.
    const std::string tif = WriteTiff("sq.tif", {Page(1000, 1000, 254, 254)});
    ASSERT_EQ(api.Init(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The forms file is written under the same name in each round. The right paper name
        // therefore also shows that GetPageInfos reads the file again and does not keep the forms
        // of the call before.
        const std::string ini =
            home.Write("forms.ini", "[USERFORM]\n" + c.name + "=\n[" + c.name + "]\nfx=1000\nfy=1000\n");
        ASSERT_EQ(api.GetPageInfos(tif.c_str(), ini.c_str()), 1);
        PageInfo info;
        ASSERT_EQ(api.GetPageInfoOf(1, &info), 0);
        EXPECT_EQ(std::string(info.szPaper), c.paper);
        // The last of the 32 bytes must be the terminator, even for a name that fills the other
        // 31.
        EXPECT_EQ(info.szPaper[31], '\0');
    }
}

// The second byte of the first character is 0x5C, a backslash in ASCII. A parser that looked at
// the bytes before converting them could take it for an escape and lose the section. The name must
// come out as UTF-8.
TEST_F(LibraryClientTest, FormsFileInShiftJisIsUsed) {
    // 表紙 (0x95 0x5C 0x8E 0x86) 100 x 100 mm with nLonger 1, in CP932 with CR LF.
    home.Write("velForm.ini",
               "[USERFORM]\r\n\x95\x5c\x8e\x86=\r\n[\x95\x5c\x8e\x86]\r\n"
               "fx=1000\r\nfy=1000\r\nnLonger=1\r\n");
    // The page is 400 x 100 mm and the form 100 x 100 mm. It gets the form's name through
    // nLonger=1, which lets the page be longer than the form, and the record passes this on in its
    // own nLonger.
    const std::string tif = WriteTiff("long.tif", {Page(4000, 1000, 254, 254)});
    ASSERT_EQ(api.Init(), 0);
    ASSERT_EQ(api.GetPageInfos(tif.c_str(), nullptr), 1);
    PageInfo info;
    ASSERT_EQ(api.GetPageInfoOf(1, &info), 0);
    EXPECT_STREQ(info.szPaper, "表紙");
    EXPECT_EQ(info.nLonger, 1);
    EXPECT_EQ(info.bLandscape, 1);
}

// A forms file an editor saved as UTF-16 with a flaw in it: its forms are used all the same.
TEST_F(LibraryClientTest, FormsFileInUtf16WithAFlawIsUsed) {
    // The two characters of the name are the same 表紙 as in the Shift-JIS test, so both encodings
    // must lead to the same answer.
    const std::u16string forms =
        u"[USERFORM]\r\n\u8868\u7D19=\r\n[\u8868\u7D19]\r\nfx=1000\r\nfy=1000\r\nnLonger=1\r\n";
    struct Case {
        std::string bytes;
        const char* why;
    };
    // Each row has one flaw: half a character at the end, NUL characters after the text, or a
    // surrogate without its partner. A strict converter would reject the whole text and the page
    // would lose its paper name.
    const Case cases[] = {
        {Utf16Bytes(forms, true) + "\x0A", "little-endian, an odd byte at the end"},
        {Utf16Bytes(forms + std::u16string(4, u'\0'), false), "big-endian, NUL characters at the end"},
        {Utf16Bytes(u"\xDC00" + forms, true), "a low surrogate alone before the first section"},
    };
    const std::string tif = WriteTiff("long.tif", {Page(4000, 1000, 254, 254)});
    ASSERT_EQ(api.Init(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = home.Write("forms.ini", c.bytes);
        ASSERT_EQ(api.GetPageInfos(tif.c_str(), path.c_str()), 1);
        PageInfo info;
        ASSERT_EQ(api.GetPageInfoOf(1, &info), 0);
        EXPECT_STREQ(info.szPaper, "表紙");
        EXPECT_EQ(info.nLonger, 1);
        // The library reads the file as it is and must not put a repaired version in its place.
        EXPECT_TRUE(ReadFileBytes(path) == c.bytes) << "read, not written";
    }
}

// A forms file in a shared folder: a temporary file beside it whose writer runs on no process
// here may be another machine's save in progress. The data calls read the forms and remove
// nothing, beside a forms file they are given or beside the default one.
TEST_F(LibraryClientTest, DataCallsRemoveNothingBesideTheFormsFile) {
    const pid_t child = fork();
    // _exit ends the child at once. A normal exit would run the test program's own exit handlers a
    // second time and could print buffered output twice.
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // The child has to be waited for. Until then its process number still belongs to a zombie
    // process and would count as in use.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string ended = std::to_string(child);
    home.MakeFolder("shared");
    // Slip is 210 x 297 mm, the size of A4, and A4 itself is switched off. The same page is
    // therefore "Slip" with this file and "A4" with the default one, which shows which of them was
    // read.
    const std::string forms =
        home.Write("shared/forms.ini", "[USERFORM]\nSlip=\n[A4]\nnCheck=0\n[Slip]\nfx=2100\nfy=2970\n");
    home.Write("velForm.ini", "[USERFORM]\n;\n");
    // The text stops in the middle of a section name, as a file does while another program is
    // still writing it.
    const std::string saving = "[USERFORM]\nSlip=\nNote=\n[No";
    // The name of each temporary file holds the number of the process that has just ended. On this
    // machine the writer looks dead, which is exactly when a clean-up would be tempted to remove
    // the file.
    const std::vector<std::string> temporaries = {home.Write("shared/.forms.ini." + ended + ".1.tmp", saving),
                                                  home.Write(".velForm.ini." + ended + ".2.tmp", saving)};
    const std::string tif = WriteTiff("a4.tif", {A4At100()});
    const std::string csv = home.File("info.csv");
    const std::string sum = home.File("sum.csv");
    ASSERT_EQ(api.Init(), 0);
    // The cast gives both elements the same type, which the list in a range-based for needs.
    for (const char* formsPath : {forms.c_str(), static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(formsPath != nullptr ? "the forms file given" : "the default forms file");
        ASSERT_EQ(api.GetPageInfos(tif.c_str(), formsPath), 1);
        PageInfo info;
        ASSERT_EQ(api.GetPageInfoOf(1, &info), 0);
        EXPECT_STREQ(info.szPaper, formsPath != nullptr ? "Slip" : "A4") << "the forms were read";
        EXPECT_EQ(api.SumInit(formsPath, 0), 0);
        EXPECT_EQ(api.SumPutFile(tif.c_str()), 0);
        EXPECT_EQ(api.GetBasicInfo(tif.c_str(), csv.c_str(), formsPath), 0);
        EXPECT_EQ(api.GetSum(home.path().c_str(), sum.c_str(), formsPath, 0), 0);
        for (const std::string& temporary : temporaries) {
            // Checked after the data calls that take a forms file have all run. The content is
            // compared as well as the presence, so a temporary file finished or emptied by a call
            // fails too.
            EXPECT_EQ(ReadFileBytes(temporary), saving) << temporary;
        }
    }
}

TEST_F(LibraryClientTest, SummaryOfFilesAddedOneByOne) {
    // The extension is upper case and four letters long, and the file is accepted like a .tif.
    const std::string two = WriteTiff("two.TIFF", {A4At100(), A4At100()});
    const std::string mixed = WriteTiff("mixed.tif", {A4At100(), FaxPage(), Page(1000, 1000, 254, 254)});
    const std::string notTiff = home.Write("text.tif", "plain text");
    ASSERT_EQ(api.Init(), 0);
    ASSERT_EQ(api.SumInit(nullptr, 0), 0);
    // Without a forms file there are 28 columns, the built-in forms alone. "Else" is not one of
    // them and has functions of its own.
    EXPECT_EQ(api.SumGetSumCount(), 28);
    EXPECT_EQ(api.SumPutFile(two.c_str()), 0);
    EXPECT_EQ(api.SumPutFile(mixed.c_str()), 0);
    // -1 is given for the .jpg name and -2 for the .tif name below, though neither file exists.
    // The name is judged before the file is opened.
    EXPECT_EQ(api.SumPutFile(home.File("missing.jpg").c_str()), -1);
    EXPECT_EQ(api.SumPutFile(notTiff.c_str()), -2);
    EXPECT_EQ(api.SumPutFile(home.File("missing.tif").c_str()), -2);
    // Five files were offered and two accepted. A refused file must not leave an empty row,
    // because that would shift the index of the files after it.
    EXPECT_EQ(api.SumGetFileCount(), 2);
    constexpr int kA4 = 4;
    // A0 to A10 take the columns 0 to 10 and B0 to B10 the columns 11 to 21, so letter is column
    // 22.
    constexpr int kLetter = 22;
    struct Case {
        int got;
        int expected;
        const char* why;
    };
    // The values are fetched while the table is built, before the new summary below drops the
    // rows. A wrong file is an error and a wrong column is 0, so a caller cannot tell a wrong
    // column from an empty one.
    const Case cases[] = {
        {api.SumGetSheets(0, kA4), 2, "two A4 pages"},
        {api.SumGetSheets(1, kA4), 1, "one A4 page in the mixed file"},
        {api.SumGetSheets(1, kLetter), 1, "summaries match by size: the fax page is a letter"},
        {api.SumGetSum(kA4), 3, "A4 over both files"},
        {api.SumGetElseFile(0), 0, "nothing else in the first"},
        {api.SumGetElseFile(1), 1, "the square page"},
        {api.SumGetElseSum(), 1, "else over both"},
        {api.SumGetSheets(2, kA4), VTIF10_ERR_NO_ITEM, "no third file"},
        {api.SumGetElseFile(-1), VTIF10_ERR_NO_ITEM, "negative file"},
        {api.SumGetSheets(0, 28), 0, "column past the end"},
        {api.SumGetSum(-1), 0, "negative column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.got, c.expected);
    }
    // A new summary drops the rows.
    ASSERT_EQ(api.SumInit(nullptr, 0), 0);
    EXPECT_EQ(api.SumGetFileCount(), 0);
    EXPECT_EQ(api.SumGetElseSum(), 0);
}

TEST_F(LibraryClientTest, SummaryColumnNames) {
    // A4 loses its column by nSum=0 and one user form is added, so the count stays at 28 while the
    // columns after A3 move down by one. The form's name holds "%s", which must be copied as text
    // and not used as a format.
    home.Write("velForm.ini", "[A4]\nnSum=0\n[USERFORM]\nMy%s=\n[My%s]\nfx=1000\nfy=1000\n");
    ASSERT_EQ(api.Init(), 0);
    ASSERT_EQ(api.SumInit(nullptr, 1), 0);
    ASSERT_EQ(api.SumGetSumCount(), 28);  // 27 built-ins with nSum and the user form
    char buf[16];
    EXPECT_EQ(api.SumGetName(4, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "A5");
    EXPECT_EQ(api.SumGetName(27, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "My%s");
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(api.SumGetName(27, buf, 4), -3);  // "My%s" needs 5 bytes
    // A buffer that is too small is cleared in full and holds no part of the name, so a caller
    // that ignores the code finds an empty text. The byte after it is checked next and must be
    // left alone.
    EXPECT_EQ(std::string(buf, 4), std::string(4, '\0'));
    EXPECT_EQ(buf[4], 'x');
    // Four characters and the terminator fill the five bytes exactly. This is the smallest buffer
    // that works.
    EXPECT_EQ(api.SumGetName(27, buf, 5), 0);
    EXPECT_STREQ(buf, "My%s");
    // The column is valid in these three calls, so the codes belong to the buffer: -1 for a null
    // one, -2 for a size of 0 or less.
    EXPECT_EQ(api.SumGetName(0, nullptr, 5), -1);
    EXPECT_EQ(api.SumGetName(0, buf, 0), -2);
    EXPECT_EQ(api.SumGetName(0, buf, -1), -2);
    EXPECT_EQ(api.SumGetName(28, buf, sizeof buf), VTIF10_ERR_NO_ITEM);
}

TEST_F(LibraryClientTest, BasicInfoCsvBytes) {
    TiffBuilder::Page grey = Page(100, 50, 1, 1);
    grey.resolutionUnit = 1;
    grey.bitsPerSample = 8;
    grey.photometric = 1;
    const std::string tif = WriteTiff("three.tif", {A4At100(), FaxPage(), grey});
    const std::string csv = home.File("info.csv");
    ASSERT_EQ(api.Init(), 0);
    ASSERT_EQ(api.GetBasicInfo(tif.c_str(), csv.c_str(), nullptr), 0);
    // KB: 121576 bytes = 118 KB + 1; 237600 = 232 + 1; 5000 = 4 + 1.
    const std::string expected =
        "頁番号,圧縮ﾀｲﾌﾟ,色数,ｻｲｽﾞ,X,Y,xUnit,yUnit,xRes,yRes,幅(mm),高さ(mm),用紙ｻｲｽﾞ,長尺,向き\r\n"
        "1,圧縮なし,2,119 KB,827,1169,dpi,dpi,100.0,100.0,210.1,296.9,A4,0,縦\r\n"
        "2,CCITT G4,2,233 KB,1728,1100,dpi,dpi,204.0,98.0,215.2,285.1,レター,0,横\r\n"
        "3,圧縮なし,256,5 KB,100,50,,,,,10.6,10.6,,,横\r\n";
    // The whole file is compared, so the CR LF line ends and the missing byte order mark are fixed
    // too. The page without a unit leaves four fields empty, both units and both resolutions, but
    // still has its size in mm.
    EXPECT_EQ(ReadFileBytes(csv), expected);
}

TEST_F(LibraryClientTest, BasicInfoWritesTheColourCodesCallersCompare) {
    // Programs written against the library compare these codes: true colour is "1667M" and
    // 32 bits "1667", whatever the program's own lists show people.
    struct Case {
        uint16_t samples;
        const char* colours;
    };
    for (const Case& c : {Case{3, "1667M"}, Case{4, "1667"}, Case{1, "256"}}) {
        SCOPED_TRACE(c.colours);
        TiffBuilder::Page page = Page(16, 8, 100, 100);
        page.bitsPerSample = 8;
        page.samplesPerPixel = c.samples;
        // 1 means grey with black as zero and 2 means RGB. The row with four samples is RGB with
        // one more channel.
        page.photometric = c.samples == 1 ? 1 : 2;
        const std::string tif = WriteTiff("colour.tif", {page});
        const std::string csv = home.File("colour.csv");
        ASSERT_EQ(api.Init(), 0);
        ASSERT_EQ(api.GetBasicInfo(tif.c_str(), csv.c_str(), nullptr), 0);
        const std::string bytes = ReadFileBytes(csv);
        const size_t line = bytes.find("\r\n1,");
        ASSERT_NE(line, std::string::npos) << bytes;
        // Cut out what lies between the line break and the page's width and height, which are 16
        // and 8 for each row. The largest of these pages has 16 x 8 x 4 = 512 bytes, so the size
        // column shows 0 KB.
        EXPECT_EQ(bytes.substr(line + 2, bytes.find(",16,8,", line) - line - 2),
                  std::string("1,圧縮なし,") + c.colours + ",0 KB")  // below 1024 bytes
            << bytes;
    }
}

TEST_F(LibraryClientTest, BasicInfoFailures) {
    const std::string tif = WriteTiff("a.tif", {A4At100()});
    const std::string bad = home.Write("bad.tif", "II*\0garbage");
    ASSERT_EQ(api.Init(), 0);
    // An input that cannot be read is found out before the output is created, so no empty CSV is
    // left.
    EXPECT_EQ(api.GetBasicInfo(bad.c_str(), home.File("x.csv").c_str(), nullptr), -9);
    EXPECT_FALSE(std::filesystem::exists(home.File("x.csv")));
    // A missing output folder is a write failure and is not created for the caller.
    EXPECT_EQ(api.GetBasicInfo(tif.c_str(), home.File("no/folder/x.csv").c_str(), nullptr), VTIF10_ERR_WRITE);
}

TEST_F(LibraryClientTest, FolderSummaryCsvBytesInNameOrder) {
    ScopedEnv tz("TZ", "Asia/Tokyo");
    // Only A4 keeps its own column.
    std::string ini;
    for (const char* name :
         {"A0",  "A1", "A2",  "A3",     "A5",       "A6",         "A7",         "A8",       "A9",
          "A10", "B0", "B1",  "B2",     "B3",       "B4",         "B5",         "B6",       "B7",
          "B8",  "B9", "B10", "レター", "リーガル", "タブロイド", "官製はがき", "10インチ", "15インチ"}) {
        // nSum=0 takes away the column of a form. With the other 27 built-in forms gone, the table
        // is narrow enough to be written out in full below.
        ini += "[" + std::string(name) + "]\nnSum=0\n";
    }
    const std::string forms = home.Write("forms.ini", ini);
    const std::string folder = home.MakeFolder("scans");
    // Written out of name order, so that the file system's own order would differ.
    const std::string c = WriteTiff("scans/c.tif", {A4At100()});
    const std::string a = WriteTiff("scans/a.tif", {FaxPage(), A4At100()});
    const std::string d = WriteTiff("scans/d.tif", {A4At100()});
    const std::string b = WriteTiff("scans/b.tif", {A4At100(), A4At100()});
    // A folder whose name ends in .tif, and then a file with another extension. Neither may appear
    // as a row or count as a page.
    home.MakeFolder("scans/folder.tif");
    home.Write("scans/note.txt", "not counted");
    for (const std::string* path : {&a, &b, &c, &d}) {
        SetTime(*path);
    }
    // The size is rounded up: a file of 1025 bytes shows 2 KB. This is the size of the file
    // itself, not of a page's data as in the page information.
    const auto kb = [](const std::string& path) {
        return std::to_string((std::filesystem::file_size(path) + 1023) / 1024) + " KB";
    };
    const std::string out = home.File("sum.csv");
    ASSERT_EQ(api.Init(), 0);
    // The fax page of a.tif matches letter by its size. Without only-summed it is counted on
    // letter, which has no column of its own; with only-summed letter counts nothing and the
    // page goes to "その他".
    struct Case {
        int only;
        const char* aCounts;
        const char* totals;
    };
    // The rows hold 2 + 2 + 1 + 1 = 6 pages, of which 1 + 2 + 1 + 1 = 5 are A4. With the switch
    // off, the fax page is in the page count but in no column; with it on, it makes the 1 at the
    // end. A count of 0 is written as an empty field.
    for (const Case& k : {Case{0, "2,1,", "6,5,"}, Case{1, "2,1,1", "6,5,1"}}) {
        SCOPED_TRACE(k.only);
        ASSERT_EQ(api.GetSum(folder.c_str(), out.c_str(), forms.c_str(), k.only), 0);
        const std::string expected =
            "ファイル名,サイズ,更新日付,頁数,A4,その他\r\n"
            "\"a.tif\"," +
            kb(a) + ",2026/03/04 05:06," + k.aCounts +
            "\r\n"
            "\"b.tif\"," +
            kb(b) +
            ",2026/03/04 05:06,2,2,\r\n"
            "\"c.tif\"," +
            kb(c) +
            ",2026/03/04 05:06,1,1,\r\n"
            "\"d.tif\"," +
            kb(d) +
            ",2026/03/04 05:06,1,1,\r\n"
            "\"合計\", , ," +
            k.totals + "\r\n";
        EXPECT_EQ(ReadFileBytes(out), expected);
    }
    // The summary functions' state is left alone.
    EXPECT_EQ(api.SumGetFileCount(), 0);
}

TEST_F(LibraryClientTest, FolderSummaryReadsTheFolderItselfHoweverItIsSpelled) {
    ScopedEnv tz("TZ", "Asia/Tokyo");
    // No form keeps a column of its own: the counts are "頁数" and "その他" alone.
    std::string ini;
    // The list comes from the program's own table here, so a built-in form added later is switched
    // off as well and the expected text stays right.
    for (const BuiltinFormRow& form : kBuiltinForms) {
        ini += "[" + std::string(form.name) + "]\nnSum=0\n";
    }
    const std::string forms = home.Write("forms.ini", ini);
    const std::string folder = home.MakeFolder("scans");
    const std::string a = WriteTiff("scans/a.tif", {Page(1000, 1000, 254, 254)});  // 100 mm square: no form
    SetTime(a);
    // Beside the folder, names that begin with the folder's own: a search for the folder's
    // path followed by a wildcard, without a separator between them, would take these.
    WriteTiff("scans.tif", {A4At100(), A4At100()});
    WriteTiff("scans-old.tif", {A4At100()});
    const std::string expected = "ファイル名,サイズ,更新日付,頁数,その他\r\n\"a.tif\"," +
                                 std::to_string((std::filesystem::file_size(a) + 1023) / 1024) +
                                 " KB,2026/03/04 05:06,1,1\r\n\"合計\", , ,1,1\r\n";
    const std::string out = home.File("sum.csv");
    ASSERT_EQ(api.Init(), 0);
    // The three spellings must give the same bytes. The neighbours would add their rows if the
    // path were joined to the pattern without a separator, and a doubled separator must do no
    // harm.
    for (const std::string& spelling : {folder, folder + "/", folder + "/."}) {
        SCOPED_TRACE(spelling);
        ASSERT_EQ(api.GetSum(spelling.c_str(), out.c_str(), forms.c_str(), 0), 0);
        EXPECT_EQ(ReadFileBytes(out), expected);
    }
}

TEST_F(LibraryClientTest, FolderSummaryWritesEveryNameAsUtf8) {
    // Names from a Windows archive are Shift-JIS bytes: the CSV shows them as the program's
    // lists do, read as CP932, and a byte that is neither becomes U+FFFD; a UTF-8 name stays.
    ScopedEnv tz("TZ", "UTC");
    const std::string folder = home.MakeFolder("scans");
    struct Case {
        std::string name;
        const char* shown;
    };
    // The third name is a lead byte followed by a full stop, which cannot be the second byte of a
    // pair. Only the lead byte is replaced by U+FFFD, and the ".tif" after it stays whole.
    const Case cases[] = {
        {"\x83\x65\x83\x58\x83\x67.tif", "テスト.tif"},
        {"\xb1\xb2.tif", "ｱｲ.tif"},
        {"\x81.tif", "\xEF\xBF\xBD.tif"},
        {"帳票.tif", "帳票.tif"},
    };
    for (const Case& c : cases) {
        SetTime(WriteTiff("scans/" + c.name, {A4At100()}));
    }
    const std::string out = home.File("sum.csv");
    ASSERT_EQ(api.Init(), 0);
    ASSERT_EQ(api.GetSum(folder.c_str(), out.c_str(), nullptr, 0), 0);
    const std::string csv = ReadFileBytes(out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The search starts at the line break and ends at the comma, so the name must fill its
        // field exactly, without raw bytes before or after it.
        EXPECT_NE(csv.find("\r\n\"" + std::string(c.shown) + "\","), std::string::npos) << csv;
    }
    EXPECT_TRUE(Utf8IsValid(csv)) << csv;

    // The output to the console takes another way than the CSV, so the names are checked there as
    // well.
    testing::internal::CaptureStdout();
    ASSERT_EQ(api.GetSum(folder.c_str(), nullptr, nullptr, 0), 0);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("テスト.tif\n"), std::string::npos) << console;
    EXPECT_TRUE(Utf8IsValid(console)) << console;
}

TEST_F(LibraryClientTest, FolderSummaryToStandardOutput) {
    const std::string folder = home.MakeFolder("scans");
    WriteTiff("scans/a.tif", {A4At100()});
    ASSERT_EQ(api.Init(), 0);
    // Both elements are answered in the same way, on standard output. Here too the cast is needed
    // to give the list one type.
    for (const char* out : {static_cast<const char*>(nullptr), ""}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(api.GetSum(folder.c_str(), out, nullptr, 0), 0);
        const std::string text = testing::internal::GetCapturedStdout();
        // On the console a name ends its line, and so does the word for the total. In the CSV both
        // are followed by a comma.
        EXPECT_NE(text.find("a.tif\n"), std::string::npos) << text;
        EXPECT_NE(text.find("合計\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("ファイル名"), std::string::npos) << "no header on the console";
    }
}

TEST_F(LibraryClientTest, FolderSummaryWithoutTiffFilesWritesNothing) {
    const std::string folder = home.MakeFolder("empty");
    home.MakeFolder("empty/sub.tif");
    home.Write("empty/bad.tif", "not a tiff");
    home.Write("empty/a.jpg", "jpeg");
    const std::string out = home.File("sum.csv");
    ASSERT_EQ(api.Init(), 0);
    // Nothing in the folder counts as a TIFF with pages: a folder, a text file named .tif and a
    // .jpg. The missing folder below gives the same -1, so callers cannot tell the two apart.
    EXPECT_EQ(api.GetSum(folder.c_str(), out.c_str(), nullptr, 0), -1);
    EXPECT_EQ(api.GetSum(home.File("missing").c_str(), out.c_str(), nullptr, 0), -1);
    EXPECT_FALSE(std::filesystem::exists(out));
    // One good file is added first. Without it the next call would answer -1 for the empty folder
    // and never come to the output path.
    WriteTiff("empty/ok.tif", {A4At100()});
    EXPECT_EQ(api.GetSum(folder.c_str(), home.File("no/folder/sum.csv").c_str(), nullptr, 0),
              VTIF10_ERR_WRITE);
}

TEST_F(LibraryClientTest, PipesNamedTifAreNeverOpened) {
    // Opening a FIFO for reading waits for a writer: a pipe that happens to end in ".tif"
    // must give an answer, not hang the caller.
    const std::string folder = home.MakeFolder("scans");
    const std::string a = WriteTiff("scans/a.tif", {A4At100()});
    const std::string pipe = folder + "/pipe.tif";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string out = home.File("sum.csv");
    ASSERT_EQ(api.Init(), 0);
    // The pipe is passed over and the summary goes on. One odd entry must not cost the caller the
    // rows of the other files.
    ASSERT_EQ(api.GetSum(folder.c_str(), out.c_str(), nullptr, 0), 0);
    const std::string csv = ReadFileBytes(out);
    EXPECT_NE(csv.find("\"a.tif\""), std::string::npos) << csv;
    EXPECT_EQ(csv.find("pipe.tif"), std::string::npos) << csv;
    testing::internal::CaptureStderr();
    // Named directly, the pipe is an error in each export, with the code that export has for a
    // file it cannot read: -300, -9 and -2.
    EXPECT_EQ(api.GetPageInfos(pipe.c_str(), nullptr), -300);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(api.GetBasicInfo(pipe.c_str(), home.File("x.csv").c_str(), nullptr), -9);
    ASSERT_EQ(api.SumInit(nullptr, 0), 0);
    EXPECT_EQ(api.SumPutFile(pipe.c_str()), -2);
    EXPECT_EQ(api.SumGetFileCount(), 0);
}

// Both CSV exports against one table of output paths: what may take the CSV, what is
// refused at once (the code says which), and that a refused or failed call leaves every
// file as it was.
TEST_F(LibraryClientTest, OutputPathsOfBothCsvExports) {
    const std::string folder = home.MakeFolder("scans");
    const std::string tif = WriteTiff("scans/a.tif", {A4At100()});
    const std::string tifBytes = ReadFileBytes(tif);
    const std::string forms = home.Write("forms.ini", "[USERFORM]\n");
    const std::string link = home.File("link.tif");
    ASSERT_EQ(::symlink(tif.c_str(), link.c_str()), 0);
    const std::string fifo = home.File("pipe.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string readOnlyFolder = home.MakeFolder("locked");
    // A folder without write permission cannot take a new file. The permission is given back at
    // the end of the test, so that the folder can be cleared away.
    ASSERT_EQ(::chmod(readOnlyFolder.c_str(), 0555), 0);
    ASSERT_EQ(api.Init(), 0);
    struct Export {
        const char* name;
        std::function<int(const char*)> call;
    };
    // Both exports take the output as their only open argument, so one table of paths serves them.
    // Both read the same TIFF and the same forms file, and those are the files that the output
    // must not replace.
    const Export exports[] = {
        {"GetBasicInfo", [&](const char* out) { return api.GetBasicInfo(tif.c_str(), out, forms.c_str()); }},
        {"GetSum", [&](const char* out) { return api.GetSum(folder.c_str(), out, forms.c_str(), 0); }},
    };
    struct Case {
        std::string path;
        int expected;
        const char* why;
    };
    std::vector<Case> cases = {
        {home.File("new.csv"), 0, "a new name"},
        {home.Write("old.csv", "old text"), 0, "an existing file is replaced"},
        {tif, VTIF10_ERR_BAD_OUTPUT, "the input itself (for the summary, one of the folder's files)"},
        {link, VTIF10_ERR_BAD_OUTPUT, "a link to the input"},
        {folder + "/./../scans/a.tif", VTIF10_ERR_BAD_OUTPUT, "another spelling of the input"},
        {forms, VTIF10_ERR_BAD_OUTPUT, "the forms file, which is read too"},
        {fifo, VTIF10_ERR_BAD_OUTPUT, "a FIFO: refused at once, never opened"},
        {folder, VTIF10_ERR_BAD_OUTPUT, "a folder"},
        {"/dev/null", VTIF10_ERR_BAD_OUTPUT, "a device"},
        {home.Write("ro.csv", "read-only"), VTIF10_ERR_WRITE, "a file without write permission (root too)"},
    };
    // The permission is taken away only after the table has been built, because building it writes
    // the file. Replacing a file by a rename needs no write permission on the file itself, so the
    // library has to check this on its own.
    ASSERT_EQ(::chmod(home.File("ro.csv").c_str(), 0444), 0);
    // Root may write into a folder whatever its mode says, so this row would succeed for root and
    // is added only for other users.
    if (::geteuid() != 0) {
        cases.push_back({readOnlyFolder + "/x.csv", VTIF10_ERR_WRITE, "a read-only folder"});
    }
    for (const Export& e : exports) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.why);
            const bool existed = std::filesystem::exists(c.path);
            // The content is not read for the FIFO, which would block, nor for the device or a
            // folder, which have none to compare. For those, "before" stays empty and the
            // comparison further down is skipped.
            const std::string before =
                existed && c.path != fifo && c.path != "/dev/null" && !std::filesystem::is_directory(c.path)
                    ? ReadFileBytes(c.path)
                    : std::string();
            EXPECT_EQ(e.call(c.path.c_str()), c.expected);
            if (c.expected == 0) {
                EXPECT_TRUE(ReadFileBytes(c.path).starts_with(std::string(e.name) == "GetSum" ? "ファイル名"
                                                                                              : "頁番号"));
                // An accepted output has changed the file, so it is put back for the second
                // export: the old text where there was one, no file where there was none. The
                // accepted paths lie directly in home, so the file name alone is enough.
                if (existed) {
                    home.Write(std::filesystem::path(c.path).filename().string(), before);
                } else {
                    std::filesystem::remove(c.path);
                }
            } else if (!before.empty()) {
                EXPECT_EQ(ReadFileBytes(c.path), before);
            }
        }
        EXPECT_EQ(ReadFileBytes(tif), tifBytes);
        EXPECT_EQ(ReadFileBytes(forms), "[USERFORM]\n");
        struct stat st {};
        // The FIFO must still be a FIFO. An output put in place by a rename would have replaced it
        // with a regular file without ever opening it.
        ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_FALSE(std::filesystem::exists(readOnlyFolder + "/x.csv"));
    }
    ::chmod(readOnlyFolder.c_str(), 0755);
}

// An output that is a symbolic link: every export that writes a file writes through a link to
// a regular file and keeps the link (a caller's "latest.csv"), and refuses, before anything is
// read, a link that leads to no file, to a folder, or to a file it reads, leaving the link and
// what it leads to as they were (a dangling one would be replaced by the output).
TEST_F(LibraryClientTest, EveryExportThatWritesTakesALinkOnlyToAFileItDoesNotRead) {
    auto dlgTagDump =
        reinterpret_cast<int (*)(void*, const char*, const PageSet*)>(dlsym(handle, "vTif10DlgTagDump"));
    ASSERT_NE(dlgTagDump, nullptr);
    const std::string folder = home.MakeFolder("scans");
    const std::string tif = WriteTiff("scans/a.tif", {A4At100()});
    const std::string tifBytes = ReadFileBytes(tif);
    const std::string forms = home.Write("forms.ini", "[USERFORM]\n");
    const std::string kept = home.Write("kept.csv", "the person's own file\r\n");
    // This folder stays empty during the test. A file found in it would mean that an export had
    // followed the link and written inside.
    const std::string linkedFolder = home.MakeFolder("out");
    VTif10PageRecord page{};
    page.path = tif.c_str();
    void* items[1] = {&page};
    const PageSet set{1, items};
    ASSERT_EQ(api.Init(), 0);
    struct Export {
        const char* name;
        std::function<int(const char*)> call;
        int refused;
        const char* header;  // what a written output begins with; null: the dump, whose dialog
                             // a work file it takes would show (the dialog tests close it)
    };
    const Export exports[] = {
        {"GetBasicInfo", [&](const char* out) { return api.GetBasicInfo(tif.c_str(), out, forms.c_str()); },
         VTIF10_ERR_BAD_OUTPUT, "頁番号"},
        {"GetSum", [&](const char* out) { return api.GetSum(folder.c_str(), out, forms.c_str(), 0); },
         VTIF10_ERR_BAD_OUTPUT, "ファイル名"},
        // The tag dump tells each refusal by its message and answers 0.
        {"DlgTagDump", [&](const char* out) { return dlgTagDump(VTIF10_DESKTOP_WINDOW, out, &set); }, 0,
         nullptr},
    };
    // Whether an output is taken depends on what its link leads to. The names are those of the
    // links, which lie in home beside the files.
    struct Case {
        std::string name;
        std::string target;
        bool taken;      // written through
        bool dumpReads;  // the file it leads to is one the tag dump reads as well
        const char* why;
    };
    // The loop is a link whose target is its own path, so following it ends in an error and never
    // at a file. The relative target is read from the folder of the link, not from the current
    // folder of the process.
    const Case cases[] = {
        {"dangling.csv", home.File("gone.csv"), false, true, "a link to no file"},
        {"into-nothing.csv", home.File("gone/x.csv"), false, true, "a link into a missing folder"},
        {"loop.csv", home.File("loop.csv"), false, true, "a link to itself"},
        {"to-folder.csv", linkedFolder, false, true, "a link to a folder"},
        {"to-tiff.csv", tif, false, true, "a link to the TIFF file that is read"},
        {"to-forms.csv", forms, false, false, "a link to the forms file that is read"},
        {"to-file.csv", kept, true, false, "a link to a regular file"},
        {"relative.csv", "kept.csv", true, false, "a relative link to a regular file"},
    };
    for (const Case& c : cases) {
        const std::string link = home.File(c.name);
        ASSERT_EQ(::symlink(c.target.c_str(), link.c_str()), 0);
    }
    for (const Export& e : exports) {
        for (const Case& c : cases) {
            // The dump takes no forms file, so a link to it would be an ordinary work file for the
            // dump. That row and the links to a regular file would open a dialog and wait, so they
            // are left out.
            if (e.header == nullptr && !c.dumpReads) continue;
            SCOPED_TRACE(std::string(e.name) + ": " + c.why);
            const std::string link = home.File(c.name);
            testing::internal::CaptureStderr();
            EXPECT_EQ(e.call(link.c_str()), c.taken ? 0 : e.refused);
            const std::string told = testing::internal::GetCapturedStderr();
            if (e.header == nullptr) {
                EXPECT_EQ(told, "veltif10: 作業ファイルが開けません\n");
            }
            // The target's text is compared, so a link replaced by a file and a link pointed
            // somewhere else both fail.
            EXPECT_EQ(ReadLinkText(link), c.target) << "the link as it was";
            if (c.taken) {
                EXPECT_TRUE(ReadFileBytes(kept).starts_with(e.header)) << "written through the link";
                // The file behind the link is put back at once, so that the next row and the check
                // after the loop start from the same content.
                home.Write("kept.csv", "the person's own file\r\n");
            }
        }
        EXPECT_EQ(ReadFileBytes(kept), "the person's own file\r\n");
        EXPECT_EQ(ReadFileBytes(tif), tifBytes);
        EXPECT_EQ(ReadFileBytes(forms), "[USERFORM]\n");
        // Writing through a dangling link would create its target. Neither the missing file nor
        // the missing folder may have come into being.
        EXPECT_FALSE(std::filesystem::exists(home.File("gone.csv")));
        EXPECT_FALSE(std::filesystem::exists(home.File("gone")));
        EXPECT_TRUE(std::filesystem::is_empty(linkedFolder));
        if (e.header == nullptr) {
            continue;
        }
        SCOPED_TRACE(e.name);
        // The refusals above must come from the links. A plain new name in the same folder is
        // still accepted.
        EXPECT_EQ(e.call(home.File("new.csv").c_str()), 0) << "a new name takes the output";
        EXPECT_FALSE(ReadFileBytes(home.File("new.csv")).empty());
        std::filesystem::remove(home.File("new.csv"));
    }
}

TEST_F(LibraryClientTest, CsvWriteThatFailsPartWayLeavesTheOldFile) {
    const std::string folder = home.MakeFolder("scans");
    const std::string tif = WriteTiff("scans/a.tif", {A4At100(), FaxPage(), A4At100()});
    // The output has a folder of its own, so the list of files in it can be compared exactly
    // without the input getting in the way.
    const std::string outFolder = home.MakeFolder("out");
    const std::string old = "an older export the user keeps\r\n";
    const std::string out = home.Write("out/old.csv", old);
    ASSERT_EQ(api.Init(), 0);
    struct Case {
        std::function<int()> call;
        const char* why;
    };
    const Case cases[] = {
        {[&] { return api.GetBasicInfo(tif.c_str(), out.c_str(), nullptr); }, "GetBasicInfo"},
        {[&] { return api.GetSum(folder.c_str(), out.c_str(), nullptr, 0); }, "GetSum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A file-size limit below the CSV's size fails a write part-way.
        EXPECT_EQ(RunWithFileSizeLimit(40, [&] { return c.call() == VTIF10_ERR_WRITE ? 0 : 1; }), 0)
            << "the failure is reported as a write failure";
        // The old file can survive only if the new one is written under another name and takes its
        // place when it is complete. Writing straight into it would have emptied it first.
        EXPECT_EQ(ReadFileBytes(out), old) << "the old file, byte for byte";
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(outFolder)) {
            names.push_back(entry.path().filename().string());
        }
        // The temporary file has to be removed on failure too, or each failed export would leave
        // one behind in the caller's folder.
        EXPECT_EQ(names, std::vector<std::string>{"old.csv"}) << "no temporary file is left";
        // This shows that the limit caused the failure and not the path or the input. It replaces
        // the old file, which is then written again for the next export.
        EXPECT_EQ(c.call(), 0) << "without the limit the same call succeeds";
        home.Write("out/old.csv", old);
    }
}

TEST_F(LibraryClientTest, PathsThatDoNotFitAreRefusedNotCut) {
    const std::string tif = WriteTiff("a.tif", {A4At100()});
    // The real file's path with a run of "/./" in front: PATH_MAX bytes or more.
    std::string longTif = tif;
    // Each "/." in front leaves the path leading to the same file, so only its length is wrong.
    // The loop ends at 4096 or 4097 bytes, and with the terminator neither fits into PATH_MAX.
    while (longTif.size() < 4096) {
        longTif.insert(0, "/.");
    }
    const std::string csv = home.File("x.csv");
    ASSERT_EQ(api.Init(), 0);
    struct Case {
        int got;
        const char* why;
    };
    // A null path counts as one that does not fit. The null output of GetSum is missing from the
    // list, because there it means standard output, while the null CSV of GetBasicInfo is an
    // error.
    const Case cases[] = {
        {api.GetPageInfos(longTif.c_str(), nullptr), "GetPageInfos file"},
        {api.GetPageInfos(tif.c_str(), longTif.c_str()), "GetPageInfos forms"},
        {api.GetPageInfos(nullptr, nullptr), "GetPageInfos null"},
        {api.SumPutFile(longTif.c_str()), "SumPutFile"},
        {api.SumPutFile(nullptr), "SumPutFile null"},
        {api.SumInit(longTif.c_str(), 0), "SumInit forms"},
        {api.GetBasicInfo(longTif.c_str(), csv.c_str(), nullptr), "GetBasicInfo file"},
        {api.GetBasicInfo(tif.c_str(), nullptr, nullptr), "GetBasicInfo null csv"},
        {api.GetSum(longTif.c_str(), csv.c_str(), nullptr, 0), "GetSum folder"},
        {api.GetSum(home.path().c_str(), longTif.c_str(), nullptr, 0), "GetSum output"},
        {api.GetSum(nullptr, csv.c_str(), nullptr, 0), "GetSum null folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.got, VTIF10_ERR_BAD_PATH);
    }
    // The output path is checked together with the input paths, so a refused call has not created
    // a file.
    EXPECT_FALSE(std::filesystem::exists(csv));
}

TEST_F(LibraryClientTest, UnterminatedPathIsReadNoFurtherThanPathMax) {
    // PATH_MAX bytes with no terminator, in a block of exactly that size: reading one byte
    // more is an overflow that the address sanitizer reports.
    const std::vector<char> raw(4096, 'a');
    // A call that used strlen or copied the path as a string would run past the block. The length
    // has to be looked for within PATH_MAX bytes only.
    const char* unterminated = raw.data();
    const std::string tif = WriteTiff("a.tif", {A4At100()});
    const std::string csv = home.File("x.csv");
    ASSERT_EQ(api.Init(), 0);
    struct Case {
        int got;
        const char* why;
    };
    // Both kinds of path are covered, those that are read and those that are written. The other
    // arguments are valid, so the code can come only from the unterminated one.
    const Case cases[] = {
        {api.GetPageInfos(unterminated, nullptr), "GetPageInfos file"},
        {api.GetPageInfos(tif.c_str(), unterminated), "GetPageInfos forms"},
        {api.SumInit(unterminated, 0), "SumInit forms"},
        {api.SumPutFile(unterminated), "SumPutFile"},
        {api.GetBasicInfo(tif.c_str(), unterminated, nullptr), "GetBasicInfo csv"},
        {api.GetSum(unterminated, csv.c_str(), nullptr, 0), "GetSum folder"},
        {api.GetSum(home.path().c_str(), unterminated, nullptr, 0), "GetSum output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.got, VTIF10_ERR_BAD_PATH);
    }
}

// Programs built against the header read the record by these offsets, so a field that moves breaks
// them without an error. This test needs no library and runs without the fixture.
TEST(PageInfoLayoutTest, FieldOffsetsAreFixed) {
    struct Case {
        size_t offset;
        size_t expected;
        const char* field;
    };
    // Twelve fields of 4 bytes fill the bytes 0 to 47, the name takes 48 to 79, and two more
    // fields follow at 80 and 84.
    const Case cases[] = {
        {offsetof(PageInfo, nPage), 0, "nPage"},
        {offsetof(PageInfo, nCompression), 4, "nCompression"},
        {offsetof(PageInfo, nBitsPerSample), 8, "nBitsPerSample"},
        {offsetof(PageInfo, nDataBytes), 12, "nDataBytes"},
        {offsetof(PageInfo, nWidth), 16, "nWidth"},
        {offsetof(PageInfo, nHeight), 20, "nHeight"},
        {offsetof(PageInfo, nXUnit), 24, "nXUnit"},
        {offsetof(PageInfo, nYUnit), 28, "nYUnit"},
        {offsetof(PageInfo, fXRes), 32, "fXRes"},
        {offsetof(PageInfo, fYRes), 36, "fYRes"},
        {offsetof(PageInfo, fWidthMm), 40, "fWidthMm"},
        {offsetof(PageInfo, fHeightMm), 44, "fHeightMm"},
        {offsetof(PageInfo, szPaper), 48, "szPaper"},
        {offsetof(PageInfo, nLonger), 80, "nLonger"},
        {offsetof(PageInfo, bLandscape), 84, "bLandscape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.offset, c.expected);
    }
    // 48 + 32 + 8 = 88, so there is no padding, and the tests that compare whole records with
    // memcmp rely on that. The total also catches a field added at the end, which would move no
    // offset but make the library write past the record of an older caller.
    EXPECT_EQ(sizeof(PageInfo), 88U);
    EXPECT_EQ(sizeof(PageInfo::szPaper), 32U);
}

}  // namespace
