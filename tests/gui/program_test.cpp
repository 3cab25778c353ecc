// Starts the real program under the virtual screen, each run with its own program folder, home
// and runtime folder, and checks what a person would see: the window, a second start, the
// automation switch, and the window's placement across a restart.
#include "platform/ini.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kTitle = "Folvio Standard";
// Upper bounds only: a sanitizer build starting GTK on a busy two-core machine can take many
// seconds, and a test must not fail for that.
constexpr int kSlowStartMs = 60000;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime = program.MakeFolder("runtime");
        home = program.MakeFolder("home");
        ini = program.File("Folvio.ini");
        folvioHome = program.path();
    }

    void TearDown() override {
        for (pid_t pid : started) {
            if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }

    std::vector<std::string> Environment() const {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("HOME=", 0) == 0 || entry.rfind("FOLVIO_HOME=", 0) == 0 ||
                entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("ASAN_OPTIONS=", 0) == 0) {
                continue;
            }
            env.push_back(entry);
        }
        env.push_back("HOME=" + home);
        env.push_back("FOLVIO_HOME=" + folvioHome);
        env.push_back("XDG_RUNTIME_DIR=" + runtime);
        // The GTK stack's own allocations at exit are not ours to report here.
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
        return env;
    }

    // errPath: where the program's standard error goes (empty: this process's).
    static pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       bool searchPath, const std::string& errPath = "") {
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env) {
            envp.push_back(const_cast<char*>(e.c_str()));
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!errPath.empty()) {
            posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
        }
        pid_t pid = -1;
        const int rc = searchPath ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data())
                                  : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    pid_t Start(const std::vector<std::string>& extra = {}, const std::string& errPath = "") {
        std::vector<std::string> args = {FOLVIO_EXE};
        args.insert(args.end(), extra.begin(), extra.end());
        const pid_t pid = Spawn(args, Environment(), false, errPath);
        started.push_back(pid);
        return pid;
    }

    // The exit status, or -1 when the process did not end in time.
    static int WaitExit(pid_t pid, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    // Runs a helper tool to its end; its exit status (-1 when it could not start).
    static int Tool(const std::vector<std::string>& args, int timeoutMs = 20000) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            env.emplace_back(*e);
        }
        const pid_t pid = Spawn(args, env, true);
        if (pid < 0) {
            return -1;
        }
        const int status = WaitExit(pid, timeoutMs);
        if (status < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return status;
    }

    // openbox for placement as on a desktop, given a moment to take over; -1 when there is none.
    pid_t StartWindowManager() {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            env.emplace_back(*e);
        }
        const pid_t wm = Spawn({"openbox", "--sm-disable"}, env, true);
        if (wm >= 0) {
            started.push_back(wm);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        }
        return wm;
    }

    static bool WindowVisible(pid_t pid) {
        return Tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", kTitle},
                    5000) == 0;
    }

    static bool WaitForWindow(pid_t pid, int timeoutMs = kSlowStartMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (WindowVisible(pid)) {
                // Let the program reach its event loop before it is asked anything.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    static int Stop(pid_t pid) {
        kill(pid, SIGTERM);
        return WaitExit(pid, kSlowStartMs);
    }

    // Waits for the program's message box (its caption is the program's name, the main
    // window's is longer) and answers it with Enter, as a person would. False when none came.
    static bool AnswerMessageBox(pid_t pid) {
        const std::string box =
            "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^Folvio$'";
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlowStartMs);
        while (std::chrono::steady_clock::now() < end) {
            if (Tool({"sh", "-c", box + " >/dev/null"}, 5000) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                return Tool({"sh", "-c", box + " windowfocus --sync %1 key --clearmodifiers Return"}) == 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Starts the program, closes it politely and answers the one message that the close
    // shows: the settings could not be saved. The program must then end at once.
    void StartAndCloseTellingOnce() {
        const pid_t pid = Start();
        ASSERT_TRUE(WaitForWindow(pid));
        kill(pid, SIGTERM);
        EXPECT_TRUE(AnswerMessageBox(pid)) << "the user is told at close";
        EXPECT_EQ(WaitExit(pid, kSlowStartMs), 0) << "and told once: no second message holds the program";
    }

    TempDir program{"folvio-prog-"};
    std::string runtime;
    std::string home;
    std::string ini;
    std::string folvioHome;  // the program's folder
    std::vector<pid_t> started;
};

TEST_F(ProgramTest, AutomationSwitchEndsAtOnceAndFreesTheLock) {
    for (const char* sw : {"-Embedding", "/Automation"}) {
        SCOPED_TRACE(sw);
        const pid_t pid = Start({sw});
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitExit(pid, kSlowStartMs), 0) << "ends without a window";
    }
    // The lock went with it: an ordinary start opens its window, with no folder listed (a
    // listed folder would be in the address history).
    const pid_t pid = Start();
    ASSERT_TRUE(WaitForWindow(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(ReadFileBytes(program.File("ComboAddr.txt")), "");
    EXPECT_EQ(Stop(pid), 0);
}

TEST_F(ProgramTest, SecondStartBringsTheFirstForwardAndEnds) {
    const pid_t first = Start();
    ASSERT_TRUE(WaitForWindow(first));
    // Hidden from the screen, as a minimised window is.
    ASSERT_EQ(Tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(first), "--name", kTitle,
                    "windowunmap", "--sync"}),
              0);
    ASSERT_FALSE(WindowVisible(first));

    const pid_t second = Start();
    EXPECT_EQ(WaitExit(second, kSlowStartMs), 0) << "the second copy ends";
    EXPECT_TRUE(WaitForWindow(first, kSlowStartMs)) << "the first copy's window is back on the screen";
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first copy runs on";
    EXPECT_EQ(Stop(first), 0);
}

TEST_F(ProgramTest, WindowPlacementSurvivesARestart) {
    struct Placement {
        int left, top, right, bottom, pane;
    };
    for (const Placement& p : {Placement{150, 120, 850, 620, 210}, Placement{40, 300, 1000, 900, 333}}) {
        SCOPED_TRACE(p.left);
        program.Write("Folvio.ini",
                      "[WINDOW]\nnLeft=" + std::to_string(p.left) + "\nnTop=" + std::to_string(p.top) +
                          "\nnRight=" + std::to_string(p.right) + "\nnBottom=" + std::to_string(p.bottom) +
                          "\nnPaneLeft=" + std::to_string(p.pane) + "\n");
        const pid_t pid = Start();
        ASSERT_TRUE(WaitForWindow(pid));
        std::string geometry;
        ASSERT_EQ(Tool({"sh", "-c",
                        "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '" + kTitle +
                            "' getwindowgeometry --shell > " + program.File("geometry")}),
                  0);
        geometry = ReadFileBytes(program.File("geometry"));
        EXPECT_NE(geometry.find("X=" + std::to_string(p.left) + "\n"), std::string::npos) << geometry;
        EXPECT_NE(geometry.find("Y=" + std::to_string(p.top) + "\n"), std::string::npos) << geometry;
        EXPECT_NE(geometry.find("WIDTH=" + std::to_string(p.right - p.left) + "\n"), std::string::npos)
            << geometry;
        ASSERT_EQ(Stop(pid), 0) << "a polite end closes the window normally";

        IniForget(ini);
        EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -1, ini), p.left);
        EXPECT_EQ(IniGetInt("WINDOW", "nTop", -1, ini), p.top);
        EXPECT_EQ(IniGetInt("WINDOW", "nRight", -1, ini), p.right);
        EXPECT_EQ(IniGetInt("WINDOW", "nBottom", -1, ini), p.bottom);
        EXPECT_EQ(IniGetInt("WINDOW", "nPaneLeft", -1, ini), p.pane);
        EXPECT_EQ(IniGetInt("WINDOW", "nShowMax", -1, ini), 0);
        EXPECT_EQ(IniGetInt("IMAGEOPT", "nViewWin", -1, ini), 4);
    }
}

TEST_F(ProgramTest, StartUnderAWindowManagerPrintsNoGtkWarning) {
    const pid_t wm = StartWindowManager();
    if (wm < 0) {
        GTEST_SKIP() << "no window manager";
    }
    // Both ways a window starts: at its stored size, and maximised.
    for (const char* window : {"", "[WINDOW]\nnShowMax=1\n"}) {
        SCOPED_TRACE(window);
        program.Write("Folvio.ini", window);
        const std::string errors = program.File("stderr.txt");
        const pid_t pid = Start({}, errors);
        ASSERT_TRUE(WaitForWindow(pid));
        // The menu bar joins once the window is on the screen; give it the time to.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(Stop(pid), 0);
        // The toolbar, the menu bar, the status bar's gauge and the lists' scroll bars while the
        // window manager maps the window: GTK reports each one laid out below its size.
        const std::string text = ReadFileBytes(errors);
        EXPECT_EQ(text.find("Gtk-"), std::string::npos) << text;
    }
    kill(wm, SIGTERM);
    WaitExit(wm, 5000);
}

TEST_F(ProgramTest, WindowBroughtForwardStaysWhereTheUserMovesIt) {
    // Placement by a window manager, as on a desktop.
    const pid_t wm = StartWindowManager();
    if (wm < 0) {
        GTEST_SKIP() << "no window manager";
    }

    program.Write("Folvio.ini", "[WINDOW]\nnLeft=150\nnTop=120\nnRight=750\nnBottom=620\n");
    const pid_t first = Start();
    ASSERT_TRUE(WaitForWindow(first));
    const pid_t second = Start();
    EXPECT_EQ(WaitExit(second, kSlowStartMs), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const std::string window =
        "xdotool search --onlyvisible --pid " + std::to_string(first) + " --name '" + kTitle + "'";
    ASSERT_EQ(Tool({"sh", "-c", window + " windowmove %@ 400 300"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(Tool({"sh", "-c", window + " getwindowgeometry --shell > " + program.File("geometry")}), 0);
    const std::string geometry = ReadFileBytes(program.File("geometry"));
    const size_t at = geometry.find("X=");
    ASSERT_NE(at, std::string::npos) << geometry;
    EXPECT_GE(std::stoi(geometry.substr(at + 2)), 390) << "not taken back to the stored place: " << geometry;
    ASSERT_EQ(Stop(first), 0);

    IniForget(ini);
    EXPECT_GE(IniGetInt("WINDOW", "nLeft", -1, ini), 390) << "the place the user chose is saved";
    kill(wm, SIGTERM);
    WaitExit(wm, 5000);
}

TEST_F(ProgramTest, MaximisedWindowStartsMaximisedAndKeepsItsNormalPlacement) {
    // Maximising is the window manager's work: run one for this test.
    const pid_t wm = StartWindowManager();
    if (wm < 0) {
        GTEST_SKIP() << "no window manager to maximise with";
    }

    program.Write("Folvio.ini", "[WINDOW]\nnShowMax=1\nnLeft=200\nnTop=100\nnRight=800\nnBottom=600\n");
    const pid_t pid = Start();
    ASSERT_TRUE(WaitForWindow(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(Tool({"sh", "-c",
                    "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '" + kTitle +
                        "' getwindowgeometry --shell > " + program.File("geometry")}),
              0);
    const std::string geometry = ReadFileBytes(program.File("geometry"));
    const size_t at = geometry.find("WIDTH=");
    ASSERT_NE(at, std::string::npos) << geometry;
    EXPECT_GT(std::stoi(geometry.substr(at + 6)), 900) << "wider than the stored 600 pixels: maximised";
    ASSERT_EQ(Stop(pid), 0);

    IniForget(ini);
    EXPECT_EQ(IniGetInt("WINDOW", "nShowMax", -1, ini), 1);
    EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -1, ini), 200)
        << "the normal rectangle is kept for the next restore";
    EXPECT_EQ(IniGetInt("WINDOW", "nTop", -1, ini), 100);
    EXPECT_EQ(IniGetInt("WINDOW", "nRight", -1, ini), 800);
    EXPECT_EQ(IniGetInt("WINDOW", "nBottom", -1, ini), 600);
    kill(wm, SIGTERM);
    WaitExit(wm, 5000);
}

TEST_F(ProgramTest, PlacementValuesThatCannotBeAWindowGiveTheDefaultWindow) {
    // Sums and differences of such values overflow; the program must still come up, at the
    // default place and size, and must not save what it could not use.
    struct Case {
        const char* window;
        const char* why;
    };
    const Case cases[] = {
        {"nLeft=-2147483648\nnTop=-2147483648\nnRight=2147483647\nnBottom=2147483647\n",
         "the extremes of 32 bits"},
        {"nLeft=2147483600\nnTop=2147483600\nnRight=2147483647\nnBottom=2147483647\n", "near INT_MAX"},
        {"nLeft=900\nnTop=660\nnRight=132\nnBottom=132\n", "inverted"},
        {"nLeft=x\nnTop=abc\nnRight=99999999999999999999\nnBottom=-\n", "junk"},
        {"nLeft=5000\nnTop=5000\nnRight=5600\nnBottom=5500\n", "off every screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        program.Write("Folvio.ini", std::string("[WINDOW]\n") + c.window + "nPaneLeft=2147483647\n");
        const pid_t pid = Start();
        ASSERT_TRUE(WaitForWindow(pid));
        ASSERT_EQ(Tool({"sh", "-c",
                        "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '" + kTitle +
                            "' getwindowgeometry --shell > " + program.File("geometry")}),
                  0);
        const std::string geometry = ReadFileBytes(program.File("geometry"));
        EXPECT_NE(geometry.find("X=132\n"), std::string::npos) << geometry;
        EXPECT_NE(geometry.find("Y=132\n"), std::string::npos) << geometry;
        EXPECT_NE(geometry.find("WIDTH=768\n"), std::string::npos) << geometry;
        EXPECT_NE(geometry.find("HEIGHT=528\n"), std::string::npos) << geometry;
        ASSERT_EQ(Stop(pid), 0);

        IniForget(ini);
        EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -1, ini), 132);
        EXPECT_EQ(IniGetInt("WINDOW", "nTop", -1, ini), 132);
        EXPECT_EQ(IniGetInt("WINDOW", "nRight", -1, ini), 900);
        EXPECT_EQ(IniGetInt("WINDOW", "nBottom", -1, ini), 660);
        EXPECT_EQ(IniGetInt("WINDOW", "nPaneLeft", -1, ini), 160);
    }
}

TEST_F(ProgramTest, SettingsFileThatMayNotBeWrittenSurvivesAStartAndAClose) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        mode_t mode;
        const char* why;
    };
    const Case cases[] = {
        {"[WINDOW]\nnLeft=150\nnTop=120\nnRight=750\nnBottom=620\n; the user's own note\n"s, 0444,
         "a read-only file (its mode decides, also for root)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        program.Write("Folvio.ini", c.bytes);
        ASSERT_EQ(chmod(ini.c_str(), c.mode), 0);
        StartAndCloseTellingOnce();
        EXPECT_EQ(ReadFileBytes(ini), c.bytes) << "byte for byte";
        struct stat st {};
        ASSERT_EQ(stat(ini.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        ASSERT_EQ(chmod(ini.c_str(), 0644), 0);
    }
}

// A settings file of junk holds no settings: the program starts in its usual time with the
// defaults, and its close replaces the junk with a clean file, telling nothing.
TEST_F(ProgramTest, SettingsFileOfJunkIsReplacedAtTheClose) {
    using namespace std::string_literals;
    std::string random(1 << 20, '\0');
    std::uint32_t x = 2463534242u;
    for (char& b : random) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x);
    }
    struct Case {
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02\x80\0\0\x01\xE0\x08\x06\0\0\0\x35\xD1\xDC\xE4"s,
         "a file that is neither UTF-8 nor CP932"},
        {random, "a megabyte of random bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        program.Write("Folvio.ini", c.bytes);
        const pid_t pid = Start();
        ASSERT_TRUE(WaitForWindow(pid));
        kill(pid, SIGTERM);
        EXPECT_EQ(WaitExit(pid, kSlowStartMs), 0) << "no message holds the close";
        const std::string saved = ReadFileBytes(ini);
        EXPECT_TRUE(saved.starts_with("[")) << "a clean settings file";
        EXPECT_EQ(saved.find('\0'), std::string::npos);
        IniForget(ini);
        EXPECT_NE(IniGetInt("WINDOW", "nRight", -1, ini), -1) << "the window's place was saved";
    }
}

// A logout while the close is telling that the settings could not be saved: the second
// SIGTERM starts no second close; it takes the box away and the first close ends the program.
TEST_F(ProgramTest, SecondTermWhileTheCloseTellsItsFailureEndsTheProgramCleanly) {
    program.Write("Folvio.ini", "[WINDOW]\nnLeft=150\n");
    ASSERT_EQ(chmod(ini.c_str(), 0444), 0);
    const pid_t pid = Start();
    ASSERT_TRUE(WaitForWindow(pid));
    kill(pid, SIGTERM);
    // The box is the program's second window on the screen.
    const std::string windows =
        "xdotool search --onlyvisible --pid " + std::to_string(pid) + " > " + program.File("windows");
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Tool({"sh", "-c", windows});
        const std::string list = ReadFileBytes(program.File("windows"));
        shown = std::count(list.begin(), list.end(), '\n') >= 2;
    }
    ASSERT_TRUE(shown) << "the close tells its failure";
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitExit(pid, kSlowStartMs), 0) << "ended by itself, not by a signal or a crash";
    ASSERT_EQ(chmod(ini.c_str(), 0644), 0);
}

TEST_F(ProgramTest, ProgramFolderWhereNothingCanBeSavedIsToldAtClose) {
    folvioHome = program.MakeFolder("locked");
    bool mounted = false;
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(folvioHome.c_str(), 0555), 0);
    } else if (Tool({"mount", "-t", "tmpfs", "-o", "ro,size=64k", "folvio-test", folvioHome}) == 0) {
        mounted = true;  // root may write any folder: only a read-only file system stops it
    } else {
        GTEST_SKIP() << "running as root without a way to make a read-only folder";
    }
    StartAndCloseTellingOnce();
    if (mounted) {
        EXPECT_EQ(Tool({"umount", folvioHome}), 0);
    } else {
        chmod(folvioHome.c_str(), 0755);
    }
    EXPECT_FALSE(std::filesystem::exists(folvioHome + "/Folvio.ini"));
}

TEST_F(ProgramTest, EndedWhileADialogIsOpenTheDialogIsCancelledAndTheWindowClosesNormally) {
    const pid_t wm = StartWindowManager();
    if (wm < 0) {
        GTEST_SKIP() << "no window manager to give the window the keys";
    }
    const std::string errors = program.File("stderr.txt");
    const pid_t pid = Start({}, errors);
    ASSERT_TRUE(WaitForWindow(pid));
    const std::string windows = "xdotool search --onlyvisible --pid " + std::to_string(pid);
    // The version box, from the Help menu by its keys, as a person opens it.
    ASSERT_EQ(Tool({"sh", "-c", windows + " --name '" + kTitle + "' windowactivate --sync %1"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(Tool({"xdotool", "key", "--clearmodifiers", "alt+h"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(Tool({"xdotool", "key", "--clearmodifiers", "a"}), 0);
    const auto count = [&] { ASSERT_EQ(Tool({"sh", "-c", windows + " > " + program.File("windows")}), 0); };
    bool dialogShown = false;
    for (int i = 0; i < 100 && !dialogShown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        count();
        const std::string list = ReadFileBytes(program.File("windows"));
        dialogShown = std::count(list.begin(), list.end(), '\n') >= 2;
    }
    ASSERT_TRUE(dialogShown) << "the version box did not come up";

    EXPECT_EQ(Stop(pid), 0) << ReadFileBytes(errors);
    const std::string text = ReadFileBytes(errors);
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    IniForget(ini);
    EXPECT_EQ(IniGetInt("WINDOW", "nShowMax", -1, ini), 0) << "the window saved its placement as it closed";
    kill(wm, SIGTERM);
    WaitExit(wm, 5000);
}

}  // namespace
