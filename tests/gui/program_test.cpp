// Starts the real program under the virtual screen, each run with its own program folder, home
// and runtime folder, and checks what a person would see: the window, a second start, the
// automation switch, and the window's placement across a restart.
#include "platform/file_uri.h"
#include "platform/ini.h"
#include "shell/files/cut_watch.h"
#include "shell/frame/window_settings.h"
#include "tests/support/file_tree.h"
#include "tests/support/junk_bytes.h"
#include "tests/support/open_hold.h"
#include "tests/support/print_queue.h"
#include "tests/support/scratch_mount.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_folder.h"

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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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
        // The window manager is asked to leave as at a session's end, whatever the test left
        // behind; what still runs after that is killed.
        if (windowManager > 0) {
            kill(windowManager, SIGTERM);
            WaitExit(windowManager, 5000);
        }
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
                entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("ASAN_OPTIONS=", 0) == 0 ||
                SetByTest(entry)) {
                continue;
            }
            env.push_back(entry);
        }
        env.push_back("HOME=" + home);
        if (!folvioHome.empty()) {
            env.push_back("FOLVIO_HOME=" + folvioHome);
        }
        env.push_back("XDG_RUNTIME_DIR=" + runtime);
        // The GTK stack's own allocations at exit are not ours to report here.
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return env;
    }

    // Whether extraEnv sets the variable of this inherited entry.
    bool SetByTest(const std::string& entry) const {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        return std::any_of(extraEnv.begin(), extraEnv.end(),
                           [&name](const std::string& e) { return e.rfind(name, 0) == 0; });
    }

    // errPath: where the program's standard error goes (empty: this process's).
    static pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                       bool searchPath, const std::string& errPath = "", const std::string& dir = "") {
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
        if (!dir.empty()) {
            posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        }
        pid_t pid = -1;
        const int rc = searchPath ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data())
                                  : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    pid_t Start(const std::vector<std::string>& extra = {}, const std::string& errPath = "") {
        std::vector<std::string> args = {exe};
        args.insert(args.end(), extra.begin(), extra.end());
        const pid_t pid = Spawn(args, Environment(), false, errPath, startDir);
        started.push_back(pid);
        return pid;
    }

    // The exit status (128 + the signal for one killed), or -1 while the process runs.
    static int Ended(pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) {
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The exit status, or -1 when the process did not end in time.
    static int WaitExit(pid_t pid, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            const int status = Ended(pid);
            if (status >= 0) {
                return status;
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
            windowManager = wm;
            started.push_back(wm);
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        }
        return wm;
    }

    // The search for the program's windows on the screen whose name matches `name` (a regular
    // expression), for xdotool commands that follow. --all: by default xdotool takes a window
    // that meets any one condition, and every window of the process would match whatever its
    // name (a search for the close's box found the main window, so a close whose keys came too
    // early looked told and was never pressed again).
    static std::string ShownWindows(pid_t pid, const std::string& name) {
        return "xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" + name + "'";
    }

    static bool WindowVisible(pid_t pid) {
        return Tool({"sh", "-c", ShownWindows(pid, kTitle) + " >/dev/null"}, 5000) == 0;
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
    // window's is longer) and answers it with Enter, as a person would. An Enter that the box
    // missed while it was coming up (a loaded machine) is pressed again on the same box, never
    // on another one. False when none came or it stayed.
    bool AnswerMessageBox(pid_t pid) {
        if (!WaitForMessageBox(pid)) {
            return false;
        }
        const std::string boxes = program.File("boxes");
        const std::string search = ShownWindows(pid, "^Folvio$") + " > " + boxes + " 2>/dev/null";
        Tool({"sh", "-c", search});
        const std::string found = ReadFileBytes(boxes);
        const std::string id = found.substr(0, found.find('\n'));
        if (id.empty()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (Tool({"xdotool", "windowfocus", "--sync", id, "key", "--clearmodifiers", "Return"}) != 0) {
                return attempt > 0;  // gone under the second key
            }
            for (int i = 0; i < 30; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                Tool({"sh", "-c", search});
                if (ReadFileBytes(boxes).find(id + "\n") == std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    }

    // Waits for the program's message box (its caption is the program's name). False when
    // none came.
    static bool WaitForMessageBox(pid_t pid, int timeoutMs = kSlowStartMs) {
        const std::string box = ShownWindows(pid, "^Folvio$") + " >/dev/null";
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (Tool({"sh", "-c", box}, 5000) == 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Keys to the program's main window, given the keyboard first, as a person types them.
    static bool KeysToWindow(pid_t pid, const std::vector<std::string>& keys) {
        if (Tool({"sh", "-c", MainWindow(pid) + " windowfocus --sync %1"}) != 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return PressKeys(keys);
    }

    // Keys to whatever window has the keyboard, each given the time a person leaves.
    static bool PressKeys(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            if (Tool({"xdotool", "key", "--clearmodifiers", key}) != 0) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        return true;
    }

    // Closes the window as a person does, "ｱﾌﾟﾘｹｰｼｮﾝの終了" from the File menu by its keys,
    // where the close has something to tell: true once its box is up. Keys that came before
    // the menu bar had joined the window are pressed again (a second close only waits for
    // the first).
    static bool CloseAsAPersonUntilTold(pid_t pid) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!KeysToWindow(pid, {"alt+f", "x"})) {
                return false;
            }
            if (WaitForMessageBox(pid, kSlowStartMs / 3)) {
                return true;
            }
        }
        return false;
    }

    // Starts the program, closes it as a person does and answers the one message that the
    // close shows: the settings could not be saved. The program must then end at once.
    void StartAndCloseTellingOnce() {
        const pid_t pid = Start();
        ASSERT_TRUE(WaitForWindow(pid));
        ASSERT_TRUE(CloseAsAPersonUntilTold(pid)) << "the user is told at close";
        EXPECT_TRUE(AnswerMessageBox(pid));
        EXPECT_EQ(WaitExit(pid, kSlowStartMs), 0) << "and told once: no second message holds the program";
    }

    // The search for the program's main window, for xdotool commands that follow.
    static std::string MainWindow(pid_t pid) { return ShownWindows(pid, kTitle); }

    // The program's windows on the screen, one "id name" a line.
    std::string WindowNames(pid_t pid) {
        const std::string list = program.File("names");
        Tool({"sh", "-c",
              "for w in $(xdotool search --onlyvisible --pid " + std::to_string(pid) +
                  " 2>/dev/null); do echo \"$w $(xdotool getwindowname $w)\"; done > " + list});
        return ReadFileBytes(list);
    }

    // The ids of the program's dialogs on the screen: its windows but the main window and its
    // message boxes (named as the program).
    std::vector<std::string> Dialogs(pid_t pid) {
        std::vector<std::string> ids;
        const std::string names = WindowNames(pid);
        size_t at = 0;
        while (at < names.size()) {
            size_t eol = names.find('\n', at);
            if (eol == std::string::npos) {
                eol = names.size();
            }
            const std::string line = names.substr(at, eol - at);
            at = eol + 1;
            const size_t blank = line.find(' ');
            const std::string name = blank == std::string::npos ? std::string() : line.substr(blank + 1);
            if (name != kTitle && name != "Folvio") {
                ids.push_back(line.substr(0, blank));
            }
        }
        return ids;
    }

    // The program's one dialog on the screen ("0" when there is none).
    std::string OnlyDialog(pid_t pid) {
        const std::vector<std::string> ids = Dialogs(pid);
        return ids.size() == 1 ? ids.front() : std::string("0");
    }

    // Waits until the file has left its folder: a cut takes it away as soon as the program
    // has the key, which on a loaded machine may be seconds after it was sent.
    static bool WaitUntilGone(const std::string& path) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlowStartMs);
        while (std::filesystem::exists(path)) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    // Waits until a window of the program besides the main window is on the screen: a pop-up
    // menu bears the program's name.
    bool WaitForPopup(pid_t pid) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlowStartMs);
        while (std::chrono::steady_clock::now() < end) {
            const std::string names = WindowNames(pid);
            if (std::count(names.begin(), names.end(), '\n') >= 2) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    // Waits until at least count dialogs of the program are on the screen.
    bool WaitForDialogs(pid_t pid, size_t count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlowStartMs);
        while (std::chrono::steady_clock::now() < end) {
            if (Dialogs(pid).size() >= count) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    // Moves the main window as a person drags it, again while the program still places it
    // where its settings say (it does so once shown, later on a loaded machine); true once it
    // stays there.
    bool MoveWindowTo(pid_t pid, int left, int top) {
        const std::string geometry = program.File("geometry");
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (Tool({"sh", "-c",
                      MainWindow(pid) + " windowmove %1 " + std::to_string(left) + " " +
                          std::to_string(top)}) != 0) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            Tool({"sh", "-c", MainWindow(pid) + " getwindowgeometry --shell %1 > " + geometry});
            const std::string text = ReadFileBytes(geometry);
            const size_t at = text.find("X=");
            // The reported place is the client area's, inside the window manager's frame.
            if (at != std::string::npos && std::abs(std::atoi(text.c_str() + at + 2) - left) <= 10) {
                return true;
            }
        }
        return false;
    }

    // Types the folder into the address bar (clicked first) and presses Enter, as a person
    // does; then gives the listing its time.
    bool TypeFolder(pid_t pid, const std::string& folder) {
        const std::string window = MainWindow(pid);
        if (Tool({"sh", "-c", window + " windowactivate --sync %1 mousemove --window %1 400 85 click 1"}) !=
            0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!PressKeys({"ctrl+a"}) || Tool({"xdotool", "type", "--delay", "5", folder}) != 0 ||
            !PressKeys({"Return"})) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        return true;
    }

    // Clicks the file list's first row.
    bool ClickFirstRow(pid_t pid) {
        const std::string window = MainWindow(pid);
        const bool clicked =
            Tool({"sh", "-c",
                  window + " mousemove --window %1 " + kFirstRowX + " " + kFirstRowY + " click 1"}) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return clicked;
    }
    // Inside the file list's first row of a window of the default layout.
    static constexpr const char* kFirstRowX = "400";
    static constexpr const char* kFirstRowY = "160";

    // The names in a folder, sorted; hidden ones (a paste's parts) too.
    static std::vector<std::string> EntriesOf(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Presses Ctrl+V in the program's window (its file list clicked first) and kills the
    // program with -9 at the moment of its paste into `folder` that a test wants: held there by
    // `hold`, or, where the hold could not be had, once reached() is seen, watched as closely as
    // it can be. A watch from outside alone is a race a loaded machine loses: the paste runs
    // past the moment, or a slow disk keeps it short of it for longer than a fixed wait. So the
    // paste is waited for as long as the folder changes; a Ctrl+V after which nothing at all
    // shows there is pressed again, as a person presses a key the window missed (one that was
    // only late waits behind the paste, which never gets past the hold). False when the moment
    // never came; the program is killed either way.
    bool PasteKilledAt(pid_t pid, const std::string& folder, COpenHold& hold,
                       const std::function<bool()>& reached) {
        const bool holding = hold.ok();
        const auto met = [&] {
            if (holding) return hold.WaitForOpen(pid, 500);
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (std::chrono::steady_clock::now() < end) {
                if (reached()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return false;
        };
        const bool pressed = ClickFirstRow(pid) && KeysToWindow(pid, {"ctrl+v"});
        bool came = pressed && met();
        int presses = 1;
        std::vector<std::string> seen = EntriesOf(folder);
        auto moved = std::chrono::steady_clock::now();
        while (pressed && !came && Ended(pid) < 0) {
            const auto now = std::chrono::steady_clock::now();
            if (auto entries = EntriesOf(folder); entries != seen) {
                seen = std::move(entries);
                moved = now;
            } else if (seen.empty() && presses < 3 &&
                       now - moved > std::chrono::milliseconds(kSlowStartMs / 3)) {
                ClickFirstRow(pid);
                KeysToWindow(pid, {"ctrl+v"});
                ++presses;
                moved = std::chrono::steady_clock::now();
            } else if (now - moved > std::chrono::milliseconds(kSlowStartMs)) {
                break;
            }
            came = met();
        }
        // What the screen showed is told before the kill takes the program's windows away.
        if (!came) {
            ADD_FAILURE() << "Ctrl+V pressed " << presses << " times; in the folder pasted into: "
                          << ::testing::PrintToString(EntriesOf(folder)) << "; the program's windows:\n"
                          << WindowNames(pid);
        }
        kill(pid, SIGKILL);
        hold.Release();
        return came;
    }

    TempDir program{"folvio-prog-"};
    std::string runtime;
    std::string home;
    std::string ini;
    std::string folvioHome;        // the program's folder (empty: FOLVIO_HOME unset)
    std::string exe = FOLVIO_EXE;  // the program file started
    std::vector<pid_t> started;
    pid_t windowManager = -1;
    std::vector<std::string> extraEnv;  // for the next start
    std::string startDir;               // the program's working folder (empty: this one's)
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
    ASSERT_EQ(Tool({"sh", "-c", MainWindow(first) + " windowunmap --sync"}), 0);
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
        ASSERT_EQ(
            Tool({"sh", "-c", MainWindow(pid) + " getwindowgeometry --shell > " + program.File("geometry")}),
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
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager";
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
}

TEST_F(ProgramTest, WindowBroughtForwardStaysWhereTheUserMovesIt) {
    // Placement by a window manager, as on a desktop.
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager";

    program.Write("Folvio.ini", "[WINDOW]\nnLeft=150\nnTop=120\nnRight=750\nnBottom=620\n");
    const pid_t first = Start();
    ASSERT_TRUE(WaitForWindow(first));
    const pid_t second = Start();
    EXPECT_EQ(WaitExit(second, kSlowStartMs), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const std::string window = MainWindow(first);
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
}

TEST_F(ProgramTest, MaximisedWindowStartsMaximisedAndKeepsItsNormalPlacement) {
    // Maximising is the window manager's work: run one for this test.
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to maximise with";

    program.Write("Folvio.ini", "[WINDOW]\nnShowMax=1\nnLeft=200\nnTop=100\nnRight=800\nnBottom=600\n");
    const pid_t pid = Start();
    ASSERT_TRUE(WaitForWindow(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(
        Tool({"sh", "-c", MainWindow(pid) + " getwindowgeometry --shell > " + program.File("geometry")}), 0);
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
        ASSERT_EQ(
            Tool({"sh", "-c", MainWindow(pid) + " getwindowgeometry --shell > " + program.File("geometry")}),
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
    const std::string random = JunkBytes(1 << 20);
    struct Case {
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02\x80\0\0\x01\xE0\x08\x06\0\0\0\x35\xD1\xDC\xE4"s,
         "a file that is neither UTF-8 nor CP932"},
        {random, "a megabyte of random bytes"},
        {JunkBytes(3 << 20), "three megabytes of random bytes, too large to be settings"},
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

// A settings file with a stray byte (a Latin-1 path) is the person's settings all the same: the
// program starts with them and its close keeps every one, the stray byte too. What a save that
// was killed left beside it is gone after the start.
TEST_F(ProgramTest, SettingsFileWithAStrayByteKeepsEverySettingAcrossAStartAndAClose) {
    const std::string stray = "szPathViewer=/opt/caf\xE9/view\n";
    program.Write("Folvio.ini",
                  "[COMMON]\nszLayout=scan\n[sets]\n" + stray +
                      "nFListDbk=1\nnDibViewEx=1\nnDibViewMRU=40\n[WINDOW]\nnLeft=150\nnTop=100\n"
                      "nRight=850\nnBottom=640\n");
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string left =
        program.Write(".Folvio.ini." + std::to_string(child) + ".1.tmp", "[WINDOW]\nnLe");
    const pid_t pid = Start();
    ASSERT_TRUE(WaitForWindow(pid));
    EXPECT_FALSE(std::filesystem::exists(left)) << "removed at the start";
    ASSERT_EQ(Stop(pid), 0);
    const std::string saved = ReadFileBytes(ini);
    EXPECT_NE(saved.find(stray), std::string::npos) << "the stray byte's line as it was";
    IniForget(ini);
    EXPECT_EQ(IniGetString("COMMON", "szLayout", "", ini), "scan");
    EXPECT_EQ(IniGetInt("sets", "nFListDbk", -1, ini), 1);
    EXPECT_EQ(IniGetInt("sets", "nDibViewEx", -1, ini), 1);
    EXPECT_EQ(IniGetInt("sets", "nDibViewMRU", -1, ini), 40);
    EXPECT_NE(IniGetInt("WINDOW", "nRight", -1, ini), -1);
}

// A logout while the close a person asked for is telling that the settings could not be
// saved: SIGTERM starts no second close; it takes the box away and the first close ends the
// program. A second SIGTERM on the heels of the first, or SIGTERMs that keep coming until the
// program is gone, change nothing: none of them meets the program without its handler, not
// even in the last moments of its end.
TEST_F(ProgramTest, SecondTermWhileTheCloseTellsItsFailureEndsTheProgramCleanly) {
    struct Case {
        int signals;  // 0: one every few milliseconds until the program has ended
        int gapMs;
        const char* why;
    };
    const Case cases[] = {
        {1, 30, "one"},
        {2, 30, "a second on the heels of the first"},
        {0, 1, "one after another until it has ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        program.Write("Folvio.ini", "[WINDOW]\nnLeft=150\n");
        ASSERT_EQ(chmod(ini.c_str(), 0444), 0);
        const std::string errors = program.File("stderr.txt");
        const pid_t pid = Start({}, errors);
        ASSERT_TRUE(WaitForWindow(pid));
        ASSERT_TRUE(CloseAsAPersonUntilTold(pid)) << "the close tells its failure";
        int status = -1;
        if (c.signals > 0) {
            for (int i = 0; i < c.signals; ++i) {
                kill(pid, SIGTERM);
                std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
            }
            status = WaitExit(pid, kSlowStartMs);
        } else {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlowStartMs);
            while (status < 0 && std::chrono::steady_clock::now() < end) {
                kill(pid, SIGTERM);
                std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
                status = Ended(pid);
            }
        }
        EXPECT_EQ(status, 0) << "ended by itself, not by a signal or a crash\n" << ReadFileBytes(errors);
        ASSERT_EQ(chmod(ini.c_str(), 0644), 0);
        EXPECT_EQ(ReadFileBytes(ini), "[WINDOW]\nnLeft=150\n");
    }
}

// The session ends while the settings cannot be saved (the settings file's name is taken by
// a folder): nobody is there to answer a box, so the program tells the failure on standard
// error and ends by itself, at one SIGTERM or two.
TEST_F(ProgramTest, TermWhenTheSettingsCannotBeSavedTellsItOnStandardErrorAndEnds) {
    for (const int signals : {1, 2}) {
        SCOPED_TRACE(signals);
        std::filesystem::remove_all(ini);
        ASSERT_TRUE(std::filesystem::create_directory(ini));
        const std::string errors = program.File("stderr.txt");
        const pid_t pid = Start({}, errors);
        ASSERT_TRUE(WaitForWindow(pid));
        for (int i = 0; i < signals; ++i) {
            kill(pid, SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        // A box would wait for an answer that never comes.
        EXPECT_EQ(WaitExit(pid, kSlowStartMs), 0) << "ended by itself, no box waiting";
        const std::string text = ReadFileBytes(errors);
        EXPECT_NE(text.find(std::string(kMsgSaveFailed) + "\n" + ini + ": "), std::string::npos)
            << "the failure and the file: " << text;
        EXPECT_EQ(text.find("AddressSanitizer"), std::string::npos) << text;
        EXPECT_TRUE(std::filesystem::is_directory(ini));
    }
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
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the window the keys";
    const std::string errors = program.File("stderr.txt");
    const pid_t pid = Start({}, errors);
    ASSERT_TRUE(WaitForWindow(pid));
    const std::string windows = "xdotool search --onlyvisible --pid " + std::to_string(pid);
    // The version box, from the Help menu by its keys, as a person opens it.
    ASSERT_EQ(Tool({"sh", "-c", MainWindow(pid) + " windowactivate --sync %1"}), 0);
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
}

// GTK runs its own dialogs in a loop of its own, under the handler that opened them, and a
// dialog opened from a dialog runs its loop above the first one's: the session's end must take
// each one away, the innermost first, and close the window only once every loop has returned,
// not destroy the window under one. Each dialog is opened as a person opens it, after the
// window was moved and a file cut; the program must end by itself as a close by a person
// ends it: its placement saved, the cut file back in its folder.
TEST_F(ProgramTest, EndedWhileADialogOrMenuRunsItsOwnLoopTheProgramEndsCleanlyAndSavesItsSettings) {
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the window the keys";
    const std::string folder = program.MakeFolder("scans");
    // The file chooser starts in the listed folder and proposes the list's file name there.
    const std::string csv = program.File("scans/fllist_scans.csv");
    // Steps once the first dialog is up: keys to it, and "click X Y" clicks that dialog there.
    struct Case {
        bool needsPrinter;
        std::vector<std::string> keys;  // to the main window, a file of the list chosen
        std::vector<std::string> then;
        size_t dialogs;  // on the screen before the end; 0: a pop-up menu instead
        const char* why;
    };
    const Case cases[] = {
        {true, {"alt+f", "Down", "Return"}, {}, 1, "GTK's print dialog of 選択ﾌｧｲﾙ印刷"},
        {false, {"alt+f", "m"}, {}, 1, "the file chooser of ﾌｧｲﾙﾘｽﾄを保存"},
        {false, {"alt+f", "m"}, {"Return"}, 2, "the chooser asking whether to replace the proposed file"},
        {false, {"ctrl+o"}, {}, 1, "the file chooser of Ctrl+O"},
        {false, {"alt+t", "t"}, {"shift+Tab", "space"}, 2, "the colour chooser over 縮小設定"},
        {true, {"alt+f", "l"}, {"click 72 167"}, 2, "ﾌﾟﾘﾝﾀの設定 over 印刷ﾚｲｱｳﾄ, both wx's own"},
        {false, {"shift+F10"}, {}, 0, "the file list's pop-up menu, which wx waits for in a loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.needsPrinter) {
            std::string why;
            if (!TestQueueReady(&why)) {
                EXPECT_FALSE(TestQueueRequired()) << why;
                continue;
            }
            // The default printer, as a desktop has one.
            extraEnv = {std::string("PRINTER=") + kTestQueue};
        }
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        ASSERT_TRUE(WriteTiffPages(folder + "/a.tif", {PaperPage(210, 297)}));
        ASSERT_TRUE(WriteTiffPages(folder + "/b.tif", {PaperPage(210, 297)}));
        program.Write("scans/fllist_scans.csv", "old\n");
        program.Write("Folvio.ini", "[WINDOW]\nnLeft=100\nnTop=80\nnRight=1000\nnBottom=780\n");
        const std::string errors = program.File("stderr.txt");
        const pid_t pid = Start({}, errors);
        extraEnv.clear();
        ASSERT_TRUE(WaitForWindow(pid));
        ASSERT_TRUE(MoveWindowTo(pid, 160, 120));
        ASSERT_TRUE(TypeFolder(pid, folder));
        ASSERT_TRUE(ClickFirstRow(pid));
        ASSERT_TRUE(KeysToWindow(pid, {"ctrl+x"}));
        ASSERT_TRUE(WaitUntilGone(folder + "/a.tif")) << "cut";
        ASSERT_TRUE(ClickFirstRow(pid));
        ASSERT_TRUE(KeysToWindow(pid, c.keys));
        if (c.dialogs == 0) {
            ASSERT_TRUE(WaitForPopup(pid)) << WindowNames(pid);
        } else {
            ASSERT_TRUE(WaitForDialogs(pid, 1)) << WindowNames(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (const std::string& step : c.then) {
            if (step.rfind("click ", 0) == 0) {
                ASSERT_EQ(Tool({"sh", "-c",
                                "xdotool mousemove --window " + OnlyDialog(pid) + " " + step.substr(6) +
                                    " click 1"}),
                          0);
            } else {
                ASSERT_TRUE(PressKeys({step}));
            }
        }
        ASSERT_TRUE(WaitForDialogs(pid, c.dialogs)) << WindowNames(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));

        EXPECT_EQ(Stop(pid), 0) << ReadFileBytes(errors);
        const std::string text = ReadFileBytes(errors);
        EXPECT_EQ(text.find("AddressSanitizer"), std::string::npos) << text;
        EXPECT_EQ(text.find("Gtk-"), std::string::npos) << text;
        IniForget(ini);
        EXPECT_EQ(IniGetInt("WINDOW", "nLeft", -1, ini), 160) << "the place the window was moved to is saved";
        EXPECT_TRUE(std::filesystem::exists(folder + "/a.tif")) << "the cut file is back in its folder";
        EXPECT_EQ(ReadFileBytes(csv), "old\n") << "the end replaced nothing";
    }
}

// Two copies of the program, each with its own program folder and session, as a second login
// runs one: a.tif cut in the first and pasted in the second is moved out of the first's work
// folder, a second Ctrl+V makes nothing, and the first owes nothing when it ends.
TEST_F(ProgramTest, ACutInOneCopyPastedInAnotherArrivesOnceAndTheFirstOwesNothing) {
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the windows the keys";
    const std::string scans = program.MakeFolder("scans");
    const std::string archive = program.MakeFolder("archive");
    ASSERT_TRUE(WriteTiffPages(scans + "/a.tif", {PaperPage(210, 297)}));
    ASSERT_TRUE(WriteTiffPages(scans + "/b.tif", {PaperPage(182, 257)}));
    const std::string bytesA = ReadFileBytes(scans + "/a.tif");
    program.Write("Folvio.ini", "[WINDOW]\nnLeft=0\nnTop=0\nnRight=900\nnBottom=700\n");
    const pid_t first = Start();
    ASSERT_TRUE(WaitForWindow(first));
    ASSERT_TRUE(TypeFolder(first, scans));
    ASSERT_TRUE(ClickFirstRow(first));
    ASSERT_TRUE(KeysToWindow(first, {"ctrl+x"}));
    ASSERT_TRUE(WaitUntilGone(scans + "/a.tif")) << "cut";
    // The second copy: its own program folder and session.
    const std::string firstFolder = folvioHome;
    folvioHome = program.MakeFolder("second");
    runtime = program.MakeFolder("second-runtime");
    program.Write("second/Folvio.ini", "[WINDOW]\nnLeft=300\nnTop=250\nnRight=1200\nnBottom=950\n");
    const pid_t second = Start();
    ASSERT_TRUE(WaitForWindow(second)) << "its own session: not sent to the first";
    ASSERT_TRUE(TypeFolder(second, archive));
    ASSERT_TRUE(ClickFirstRow(second));
    ASSERT_TRUE(KeysToWindow(second, {"ctrl+v"}));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlowStartMs);
    while (!std::filesystem::exists(archive + "/a.tif") && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(std::filesystem::exists(archive + "/a.tif")) << "pasted";
    ASSERT_TRUE(KeysToWindow(second, {"ctrl+v"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(std::filesystem::exists(archive + "/a (2).tif")) << "a second Ctrl+V makes nothing";

    EXPECT_EQ(Stop(first), 0);
    EXPECT_EQ(Stop(second), 0);
    EXPECT_EQ(PlacesOf(program.path(), bytesA), std::vector<std::string>{"archive/a.tif"});
    EXPECT_EQ(NamesBelow(firstFolder + "/velcut"), std::vector<std::string>{});
    EXPECT_EQ(NamesBelow(folvioHome + "/velcut"), std::vector<std::string>{});
}

// The program is killed while it pastes a cut into another file system, the file still being
// written; its next start leaves the file in exactly one place (back where it was cut from),
// no hidden part in the folder pasted into, and nothing in the work folder.
TEST_F(ProgramTest, KilledWhileItPastesACutItsNextStartLeavesTheFileOnce) {
    TmpfsMount mount(1024 * 1024);
    std::unique_ptr<TempDir> shm;
    std::string target;
    if (mount.ok()) {
        target = mount.path();
    } else if (std::filesystem::is_directory("/dev/shm")) {
        ScopedEnv inShm("TMPDIR", "/dev/shm");
        shm = std::make_unique<TempDir>("folvio-target-");
        target = shm->path();
    }
    struct stat targetSt {};
    struct stat programSt {};
    if (target.empty() || stat(target.c_str(), &targetSt) != 0 ||
        stat(program.path().c_str(), &programSt) != 0 || targetSt.st_dev == programSt.st_dev) {
        GTEST_SKIP() << "no second file system to paste into";
    }
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the window the keys";
    const std::string scans = program.MakeFolder("scans");
    ASSERT_TRUE(WriteTiffPages(scans + "/a.tif", {PaperPage(210, 297)}));
    // Large enough that its copy takes a while: bytes after a TIFF's last structure are never
    // read.
    std::ofstream(scans + "/a.tif", std::ios::binary | std::ios::app) << std::string(64 << 20, 'a');
    const std::string bytes = ReadFileBytes(scans + "/a.tif");
    pid_t pid = Start();
    ASSERT_TRUE(WaitForWindow(pid));
    ASSERT_TRUE(TypeFolder(pid, scans));
    ASSERT_TRUE(ClickFirstRow(pid));
    ASSERT_TRUE(KeysToWindow(pid, {"ctrl+x"}));
    ASSERT_TRUE(WaitUntilGone(scans + "/a.tif")) << "cut";
    // The cut's copy waits in the program's work folder: its paste is held at its first read,
    // once its part is begun in the target.
    std::vector<std::string> copies;
    for (const auto& cut : std::filesystem::directory_iterator(program.File("velcut"))) {
        if (!cut.is_directory()) continue;
        for (const auto& copy : std::filesystem::directory_iterator(cut.path()))
            copies.push_back(copy.path());
    }
    ASSERT_EQ(copies.size(), 1u);
    COpenHold hold(copies, COpenHold::HoldAt::kRead);
    const bool holding = hold.ok();
    const auto PartBegun = [&] {
        for (const auto& name : EntriesOf(target))
            if (name.rfind(".a.tif.", 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(TypeFolder(pid, target));
    ASSERT_TRUE(PasteKilledAt(pid, target, hold, PartBegun)) << "the paste was met under way";
    EXPECT_EQ(WaitExit(pid, kSlowStartMs), 128 + SIGKILL);
    if (holding) {
        EXPECT_TRUE(PartBegun()) << ::testing::PrintToString(EntriesOf(target));
    }

    pid = Start();
    ASSERT_TRUE(WaitForWindow(pid));
    // The start settles what the kill left once its window shows.
    const auto back = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlowStartMs);
    while (!std::filesystem::exists(scans + "/a.tif") && std::chrono::steady_clock::now() < back) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(Stop(pid), 0);
    EXPECT_EQ(PlacesOf(program.path(), bytes), std::vector<std::string>{"scans/a.tif"});
    EXPECT_EQ(PlacesOf(target, bytes), std::vector<std::string>{});
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_empty(target, ec)) << "no hidden part left";
    EXPECT_EQ(NamesBelow(program.path() + "/velcut"), std::vector<std::string>{});
}

// A file manager's cut of many files on one file system pasted here by Ctrl+V onto another
// (onto a disk, where each arrival is synced before its source goes), the program killed with
// -9 once a number of them have arrived that moves from round to round, then started again:
// after every program has ended each file lies in exactly one place, known by its bytes, and
// nothing is left half written.
TEST_F(ProgramTest, KilledWhileItPastesAFileManagersCutItsNextStartLeavesEachFileOnce) {
    TmpfsMount mount(1024 * 1024);
    std::unique_ptr<TempDir> shm;
    std::string desk;
    if (mount.ok()) {
        desk = mount.path();
    } else if (std::filesystem::is_directory("/dev/shm")) {
        ScopedEnv inShm("TMPDIR", "/dev/shm");
        shm = std::make_unique<TempDir>("folvio-desk-");
        desk = shm->path();
    }
    struct stat deskSt {};
    struct stat programSt {};
    if (desk.empty() || stat(desk.c_str(), &deskSt) != 0 || stat(program.path().c_str(), &programSt) != 0 ||
        deskSt.st_dev == programSt.st_dev) {
        GTEST_SKIP() << "no second file system to cut from";
    }
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the window the keys";
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    const auto WaitUntil = [](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlowStartMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    };
    constexpr int kFiles = 30;
    for (const std::size_t killAt : {1u, 9u, 22u}) {
        SCOPED_TRACE("killed once " + std::to_string(killAt) + " had arrived");
        const std::string pasted = program.MakeFolder("pasted-" + std::to_string(killAt));
        std::vector<std::string> paths;
        std::vector<std::string> bytes;
        for (int i = 0; i < kFiles; ++i) {
            bytes.push_back(std::to_string(killAt) + " pages " + std::to_string(i) +
                            std::string(256 << 10, static_cast<char>('a' + i % 26)));
            paths.push_back(desk + "/f" + std::to_string(i) + ".tif");
            std::ofstream(paths.back(), std::ios::binary) << bytes.back();
        }
        // The file manager: its cut on the clipboard, as GNOME's offers it.
        const std::string ready = program.File("offer-ready-" + std::to_string(killAt));
        const std::string offered =
            program.Write("offer-" + std::to_string(killAt), GnomeCopiedFilesOf(paths, true));
        const pid_t fileManager =
            Spawn({FOLVIO_CLIP_OFFER, "-r", ready, "x-special/gnome-copied-files", offered}, env, false);
        started.push_back(fileManager);
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(ready); }))
            << "the cut is on the clipboard";

        // Held at its first read of the file after the killAt-th: the files before it have
        // arrived and that one's part is begun, however slow the machine.
        COpenHold hold({paths[killAt]}, COpenHold::HoldAt::kRead);
        const bool holding = hold.ok();
        const auto Arrived = [](const std::vector<std::string>& names) {
            return static_cast<std::size_t>(
                std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] != '.'; }));
        };
        pid_t pid = Start();
        ASSERT_TRUE(WaitForWindow(pid));
        ASSERT_TRUE(TypeFolder(pid, pasted));
        ASSERT_TRUE(PasteKilledAt(pid, pasted, hold, [&] { return Arrived(EntriesOf(pasted)) >= killAt; }))
            << "the paste was met part-way";
        EXPECT_EQ(WaitExit(pid, kSlowStartMs), 128 + SIGKILL);
        if (holding) {
            const auto entries = EntriesOf(pasted);
            EXPECT_EQ(Arrived(entries), killAt) << ::testing::PrintToString(entries);
            EXPECT_EQ(entries.size(), killAt + 1)
                << "and the next one's part begun: " << ::testing::PrintToString(entries);
        }

        pid = Start();
        ASSERT_TRUE(WaitForWindow(pid));
        // The start settles what the kill left once its window shows: its journal goes last.
        EXPECT_TRUE(WaitUntil([&] {
            for (const auto& name : NamesBelow(folvioHome + "/velcut")) {
                if (name.rfind("parts-", 0) == 0) return false;
            }
            return true;
        }));
        EXPECT_EQ(Stop(pid), 0);
        kill(fileManager, SIGTERM);
        WaitExit(fileManager, 5000);

        std::map<std::string, std::vector<std::string>> places;  // bytes -> where they lie
        for (const auto& [place, b] : FilesBelow(program.path())) places[b].push_back(place);
        for (const auto& [place, b] : FilesBelow(desk)) places[b].push_back("desk/" + place);
        for (int i = 0; i < kFiles; ++i) {
            EXPECT_EQ(places[bytes[i]].size(), 1u)
                << "f" << i << ".tif: " << ::testing::PrintToString(places[bytes[i]]);
        }
        for (const auto& name : NamesBelow(pasted)) EXPECT_NE(name[0], '.') << "half written: " << name;
        for (const auto& path : paths) std::filesystem::remove(path);
        std::filesystem::remove_all(pasted);
    }
}

// Two sessions of one person on one program folder (another login, a second machine that
// shares the home folder): each program has a runtime folder of its own, so each runs as the
// only copy of its session, and both share the program folder with its work folder "velcut".
class CutSessionsProgramTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        scans = program.MakeFolder("scans");
        for (const char* name : {"a.tif", "b.tif", "c.tif"}) {
            ASSERT_TRUE(WriteTiffPages(scans + "/" + name, {PaperPage(210, 297)}));
        }
        // Each file different, so that each is found by its bytes wherever it lies.
        ASSERT_EQ(truncate((scans + "/b.tif").c_str(), 2000), 0);
        ASSERT_EQ(truncate((scans + "/c.tif").c_str(), 3000), 0);
    }

    // Starts a program as another session does: a runtime folder of its own.
    pid_t StartSession(const std::string& name) {
        runtime = program.MakeFolder(name);
        return Start();
    }

    static bool WaitFor(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlowStartMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    // Lists the folder, chooses its first file (and with "shift+Down" the next) and presses
    // keys in the list, as a person does.
    bool KeysOnFirstFile(pid_t pid, const std::string& folder, const std::vector<std::string>& keys) {
        return TypeFolder(pid, folder) && ClickFirstRow(pid) && KeysToWindow(pid, keys);
    }

    // What a program killed with its cut in the work folder left: c.tif's copy and the record
    // that owes it home. The next start brings it home, which shows that start has settled the
    // work folder.
    void LeaveKilledCut() {
        const std::string cut = program.MakeFolder("velcut/cut-Killed");
        ASSERT_EQ(rename((scans + "/c.tif").c_str(), (cut + "/c.tif").c_str()), 0);
        program.Write("velcut/cut-Killed.origin",
                      std::string("folvio cut record 1\no\0c.tif\0", 28) + scans + "/c.tif" + '\0');
    }

    // Every file in the folders, known by its bytes (their size and digest), with how many
    // times each lies there.
    static std::map<std::string, int> Copies(const std::vector<std::string>& folders) {
        std::map<std::string, int> count;
        for (const auto& folder : folders) {
            for (const auto& e : std::filesystem::directory_iterator(folder)) {
                if (!e.is_regular_file()) continue;
                const std::string bytes = ReadFileBytes(e.path().string());
                ++count[std::to_string(bytes.size()) + " bytes, " +
                        std::to_string(std::hash<std::string>{}(bytes))];
            }
        }
        return count;
    }

    std::string scans;
};

TEST_F(CutSessionsProgramTest, ASecondSessionLeavesTheFirstOnesCutToItsPaste) {
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the windows the keys";
    const std::string archive = program.MakeFolder("archive");
    ASSERT_TRUE(WriteTiffPages(archive + "/z.tif", {PaperPage(182, 257)}));
    const auto before = Copies({scans, archive});
    const std::string errors = program.File("stderr.txt");
    const pid_t first = Start({}, errors);
    ASSERT_TRUE(WaitForWindow(first));
    ASSERT_TRUE(KeysOnFirstFile(first, scans, {"ctrl+x"}));
    ASSERT_TRUE(WaitUntilGone(scans + "/a.tif")) << "cut";
    LeaveKilledCut();

    const pid_t second = StartSession("runtime2");
    ASSERT_TRUE(WaitForWindow(second));
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(scans + "/c.tif"); }))
        << "the second one's start settled the cut a killed program left";
    EXPECT_EQ(Stop(second), 0);
    EXPECT_FALSE(std::filesystem::exists(scans + "/a.tif"))
        << "its start and its end left the first one's cut";

    ASSERT_TRUE(KeysOnFirstFile(first, archive, {"ctrl+v"}));
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(archive + "/a.tif"); })) << "pasted";
    EXPECT_EQ(Stop(first), 0) << ReadFileBytes(errors);
    EXPECT_EQ(Copies({scans, archive}), before) << "each file once";
    EXPECT_FALSE(std::filesystem::exists(scans + "/a.tif"));
}

// The second session starts while the first one pastes a cut onto another file system: held
// as its paste opens the first file, so the start surely meets it part-way.
TEST_F(CutSessionsProgramTest, ASecondSessionStartedDuringAPasteLeavesNothingDoubled) {
    OtherFileSystemDir other;
    if (!other.ok()) GTEST_SKIP() << "no second file system here";
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the windows the keys";
    const std::string archive = other.path();
    ASSERT_TRUE(WriteTiffPages(archive + "/z.tif", {PaperPage(182, 257)}));
    const auto before = Copies({scans, archive});
    const std::string errors = program.File("stderr.txt");
    const pid_t first = Start({}, errors);
    ASSERT_TRUE(WaitForWindow(first));
    ASSERT_TRUE(KeysOnFirstFile(first, scans, {"shift+Down", "ctrl+x"}));
    ASSERT_TRUE(WaitUntilGone(scans + "/a.tif") && WaitUntilGone(scans + "/b.tif")) << "cut";
    std::vector<std::string> copies;
    for (const auto& cut : std::filesystem::directory_iterator(program.File("velcut"))) {
        if (!cut.is_directory()) continue;
        for (const auto& copy : std::filesystem::directory_iterator(cut.path()))
            copies.push_back(copy.path());
    }
    ASSERT_EQ(copies.size(), 2u);
    LeaveKilledCut();

    ASSERT_TRUE(TypeFolder(first, archive) && ClickFirstRow(first));
    COpenHold hold(copies);
    if (!hold.ok()) GTEST_SKIP() << "this test may not hold another process's opens";
    ASSERT_TRUE(KeysToWindow(first, {"ctrl+v"}));
    ASSERT_TRUE(hold.WaitForOpen(first, kSlowStartMs)) << "the paste was met as it opened its first file";

    const pid_t second = StartSession("runtime2");
    const bool settled =
        WaitForWindow(second) && WaitFor([&] { return std::filesystem::exists(scans + "/c.tif"); });
    hold.Release();
    ASSERT_TRUE(settled) << "the second one's start settled the cut a killed program left";
    EXPECT_TRUE(WaitFor([&] {
        return std::filesystem::exists(archive + "/a.tif") && std::filesystem::exists(archive + "/b.tif");
    })) << "the first one's paste went on";
    EXPECT_EQ(Stop(second), 0);
    EXPECT_EQ(Stop(first), 0) << ReadFileBytes(errors);
    EXPECT_EQ(Copies({scans, archive}), before) << "each file once";
    EXPECT_FALSE(std::filesystem::exists(scans + "/a.tif"));
    EXPECT_FALSE(std::filesystem::exists(scans + "/b.tif"));
}

// A session killed with its cut in the work folder: the next start, of any session, brings
// the cut home and leaves nothing of it in the work folder.
TEST_F(CutSessionsProgramTest, ACutOfAProgramKilledIsBackAfterTheNextStart) {
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the window the keys";
    const auto before = Copies({scans});
    const pid_t killed = Start();
    ASSERT_TRUE(WaitForWindow(killed));
    ASSERT_TRUE(KeysOnFirstFile(killed, scans, {"ctrl+x"}));
    ASSERT_TRUE(WaitUntilGone(scans + "/a.tif")) << "cut";
    kill(killed, SIGKILL);
    ASSERT_EQ(WaitExit(killed, kSlowStartMs), 128 + SIGKILL);

    const pid_t next = StartSession("runtime2");
    ASSERT_TRUE(WaitForWindow(next));
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(scans + "/a.tif"); })) << "back at the start";
    EXPECT_EQ(Stop(next), 0);
    EXPECT_EQ(Copies({scans}), before);
    EXPECT_TRUE(std::filesystem::is_empty(program.File("velcut"))) << "no copy, record or lock left";
}

// Other programs on the clipboard beside the real program: xclip holding text, a file manager
// played by the offering program, a second session of the program. Each is started and waited
// for until it owns the clipboard, and ends by itself once another program takes it.
class ClipboardOwnersProgramTest : public CutSessionsProgramTest {
protected:
    void SetUp() override {
        CutSessionsProgramTest::SetUp();
        if (Tool({"sh", "-c", "command -v xclip >/dev/null"}) != 0) {
            GTEST_SKIP() << "xclip is not installed (scripts/deps.sh installs it)";
        }
        desk = program.MakeFolder("desk");
        ASSERT_TRUE(WriteTiffPages(desk + "/d.tif", {PaperPage(148, 210)}));
        archive = program.MakeFolder("archive");
    }

    pid_t StartOther(const std::vector<std::string>& args) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        const pid_t pid = Spawn(args, env, true);
        started.push_back(pid);
        return pid;
    }

    // What the clipboard offers in target, as another program reads it ("" for nothing).
    std::string Offered(const std::string& target) {
        const std::string out = program.File("offered");
        std::remove(out.c_str());
        Tool({"sh", "-c", "xclip -selection clipboard -o -t " + target + " > '" + out + "' 2>/dev/null"});
        return ReadFileBytes(out);
    }

    // Text copied in another program.
    pid_t CopyTextElsewhere() {
        const pid_t pid =
            StartOther({"xclip", "-quiet", "-selection", "clipboard", "-i", program.Write("text", kText)});
        EXPECT_TRUE(WaitFor([&] { return Offered("UTF8_STRING") == kText; })) << "xclip took the clipboard";
        return pid;
    }

    // A file manager's cut of path, offered as GNOME's file managers offer it.
    pid_t FileManagersCut(const std::string& path) {
        const std::string uri = FileUriOf(path);
        const std::string ready = program.File("ready-" + std::to_string(++m_offers));
        const pid_t pid = StartOther({FOLVIO_CLIP_OFFER, "-r", ready, "text/uri-list",
                                      program.Write("uris-" + std::to_string(m_offers), uri + "\r\n"), kGnome,
                                      program.Write("gnome-" + std::to_string(m_offers), "cut\n" + uri)});
        EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(ready); })) << "it took the clipboard";
        return pid;
    }

    static void End(pid_t pid) {
        kill(pid, SIGTERM);
        WaitExit(pid, 5000);
    }

    enum class Taker { kText, kFileManagersCut, kSecondSessionsCut };

    // The program that took the clipboard from this one, and what the clipboard offered then.
    struct Taken {
        pid_t other = -1;   // xclip or the file manager
        pid_t second = -1;  // a second session of this program
        std::string text;
        std::string files;
    };

    // taker takes the clipboard now. A file manager cuts file; a second session cuts the first
    // file of its folder, which file must be.
    void TakeClipboard(Taker taker, const std::string& file, Taken& taken) {
        if (taker == Taker::kText) {
            taken.other = CopyTextElsewhere();
        } else if (taker == Taker::kFileManagersCut) {
            taken.other = FileManagersCut(file);
        } else {
            taken.second = StartSession("runtime-second");
            ASSERT_TRUE(WaitForWindow(taken.second));
            ASSERT_TRUE(KeysOnFirstFile(taken.second, std::filesystem::path(file).parent_path().string(),
                                        {"ctrl+x"}));
            ASSERT_TRUE(WaitUntilGone(file)) << "cut in the second session";
        }
        taken.text = Offered("UTF8_STRING");
        taken.files = Offered(kGnome);
    }

    // The clipboard still offers what taken offered and its program still owns it; a second
    // session's cut of file stays cut past the grace and then pastes once into archive.
    void ExpectStillTaken(const Taken& taken, const std::string& file, const std::string& why) {
        EXPECT_EQ(Offered("UTF8_STRING"), taken.text) << why;
        EXPECT_EQ(Offered(kGnome), taken.files);
        if (taken.other > 0) {
            const int status = Ended(taken.other);
            EXPECT_EQ(status, -1) << "it still owns the clipboard";
            if (status < 0) End(taken.other);
        }
        if (taken.second > 0) {
            // Past the grace after which a cut that no program offers goes home.
            std::this_thread::sleep_for(kCutGrace + 3 * kCutLookEvery);
            EXPECT_FALSE(std::filesystem::exists(file)) << "the second session's cut is still cut";
            ASSERT_TRUE(KeysOnFirstFile(taken.second, archive, {"ctrl+v"}));
            const std::string pasted = archive + "/" + std::filesystem::path(file).filename().string();
            EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(pasted); })) << "pasted";
            EXPECT_EQ(Stop(taken.second), 0);
        }
    }

    static constexpr const char* kText = "text copied elsewhere";
    static constexpr const char* kGnome = "x-special/gnome-copied-files";
    std::string desk;
    std::string archive;

private:
    int m_offers = 0;
};

// This program copied a.tif; another program took the clipboard since. Closing this program
// leaves the clipboard with that owner: the text, the file manager's cut, the second session's
// cut, which stays cut past the grace and then pastes once.
TEST_F(ClipboardOwnersProgramTest, ClosingLeavesTheClipboardWithWhoeverOwnsIt) {
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the windows the keys";
    const std::string bytesD = ReadFileBytes(desk + "/d.tif");
    const auto before = Copies({scans, desk, archive});
    int round = 0;
    const std::pair<Taker, const char*> owners[] = {{Taker::kText, "text copied elsewhere"},
                                                    {Taker::kFileManagersCut, "a file manager's cut"},
                                                    {Taker::kSecondSessionsCut, "a second session's cut"}};
    for (const auto& [taker, owner] : owners) {
        SCOPED_TRACE(owner);
        ++round;
        const pid_t first = StartSession("runtime-first-" + std::to_string(round));
        ASSERT_TRUE(WaitForWindow(first));
        ASSERT_TRUE(KeysOnFirstFile(first, scans, {"ctrl+c"}));
        ASSERT_TRUE(WaitFor([&] { return Offered(kGnome).rfind("copy\n", 0) == 0; })) << "copied here";
        Taken taken;
        ASSERT_NO_FATAL_FAILURE(TakeClipboard(taker, desk + "/d.tif", taken));
        ASSERT_TRUE(!taken.text.empty() || taken.files.rfind("cut\n", 0) == 0)
            << "the other program owns the clipboard";

        EXPECT_EQ(Stop(first), 0);
        ASSERT_NO_FATAL_FAILURE(
            ExpectStillTaken(taken, desk + "/d.tif", "the close left the clipboard with its owner"));
    }
    EXPECT_EQ(Copies({scans, desk, archive}), before) << "each file once";
    EXPECT_EQ(PlacesOf(program.path(), bytesD), std::vector<std::string>{"archive/d.tif"});
}

// A file manager's cut of d.tif pasted here onto another file system; while its bytes move,
// another program takes the clipboard (text copied there, a file manager's cut of another file,
// a second session's cut). The paste, and then the close, leave the clipboard with that program;
// the second session's cut stays cut past the grace and then pastes once.
TEST_F(ClipboardOwnersProgramTest, APasteLeavesTheClipboardAnotherProgramTookDuringIt) {
    OtherFileSystemDir other;
    if (!other.ok()) GTEST_SKIP() << "no second file system here";
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the window the keys";
    const std::string target = other.path();
    const std::string bytesD = ReadFileBytes(desk + "/d.tif");
    const auto before = Copies({scans});
    const std::pair<Taker, const char*> takers[] = {
        {Taker::kText, "text copied elsewhere"},
        {Taker::kFileManagersCut, "a file manager's cut of another file"},
        {Taker::kSecondSessionsCut, "a second session's cut"}};
    for (const auto& [taker, how] : takers) {
        SCOPED_TRACE(how);
        if (!std::filesystem::exists(desk + "/d.tif")) {
            std::filesystem::copy_file(target + "/d.tif", desk + "/d.tif");
            std::filesystem::remove(target + "/d.tif");
        }
        const pid_t fileManager = FileManagersCut(desk + "/d.tif");
        const pid_t pid = Start();
        ASSERT_TRUE(WaitForWindow(pid));
        ASSERT_TRUE(TypeFolder(pid, target));
        ASSERT_TRUE(ClickFirstRow(pid));
        COpenHold hold({desk + "/d.tif"});
        if (!hold.ok()) GTEST_SKIP() << "this test may not hold another process's opens";
        ASSERT_TRUE(KeysToWindow(pid, {"ctrl+v"}));
        ASSERT_TRUE(hold.WaitForOpen(pid, kSlowStartMs)) << "the paste was met as it opened the file";
        Taken taken;
        ASSERT_NO_FATAL_FAILURE(TakeClipboard(taker, scans + "/a.tif", taken));
        hold.Release();
        EXPECT_TRUE(WaitFor([&] {
            return std::filesystem::exists(target + "/d.tif") && !std::filesystem::exists(desk + "/d.tif");
        })) << "pasted";
        EXPECT_EQ(Stop(pid), 0);
        ASSERT_NO_FATAL_FAILURE(
            ExpectStillTaken(taken, scans + "/a.tif", "the paste and the close left the clipboard"));
        End(fileManager);
        EXPECT_EQ(PlacesOf(target, bytesD), std::vector<std::string>{"d.tif"});
        EXPECT_EQ(PlacesOf(program.path(), bytesD), std::vector<std::string>{});
    }
    EXPECT_EQ(Copies({scans, archive}), before) << "each file once";
}

// The program file and the libraries beside it, copied into folder: a program kept in a
// folder of its own that can be written, as a build folder is.
static void CopyProgramInto(const std::string& folder) {
    const std::filesystem::path built = std::filesystem::path(FOLVIO_EXE).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        if (name == "Folvio" || name.rfind("libVELTIF10", 0) == 0) {
            std::filesystem::copy(entry.path(), folder + "/" + name,
                                  std::filesystem::copy_options::copy_symlinks);
        }
    }
}

// Started from a folder of its own that can be written (a build folder), the program keeps the
// person's settings and its cut work folder in the desktop's configuration folder: a clean
// rebuild that removes the program's folder while a cut is pending takes neither the settings
// nor the cut file, which the close brings home.
TEST_F(ProgramTest, StartedFromAFolderOfItsOwnItKeepsSettingsAndCutsOutsideIt) {
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the window the keys";
    const std::string bin = program.MakeFolder("bin");
    CopyProgramInto(bin);
    exe = bin + "/Folvio";
    folvioHome.clear();
    const std::string config = program.MakeFolder("config");
    extraEnv = {"XDG_CONFIG_HOME=" + config};
    const std::string scans = program.MakeFolder("scans");
    ASSERT_TRUE(WriteTiffPages(scans + "/a.tif", {PaperPage(210, 297)}));
    const std::string bytes = ReadFileBytes(scans + "/a.tif");
    const pid_t pid = Start();
    ASSERT_TRUE(WaitForWindow(pid));
    ASSERT_TRUE(TypeFolder(pid, scans));
    ASSERT_TRUE(ClickFirstRow(pid));
    ASSERT_TRUE(KeysToWindow(pid, {"ctrl+x"}));
    ASSERT_TRUE(WaitUntilGone(scans + "/a.tif")) << "cut";
    // A clean rebuild while the program runs.
    std::filesystem::remove_all(bin);
    EXPECT_EQ(Stop(pid), 0);
    EXPECT_EQ(PlacesOf(program.path(), bytes), std::vector<std::string>{"scans/a.tif"})
        << "the cut came home";
    const std::string kept = config + "/folvio/";
    EXPECT_TRUE(std::filesystem::is_regular_file(kept + "Folvio.ini")) << "settings saved at the close";
    EXPECT_NE(ReadFileBytes(kept + "ComboAddr.txt").find(scans), std::string::npos) << "the address history";
    EXPECT_EQ(NamesBelow(kept + "velcut"), std::vector<std::string>{}) << "no copy left in the work folder";
}

// What an earlier build kept beside the program (it chose that folder while it could be written)
// is carried over: its settings, forms and address history are copied once into the
// configuration folder and the old files stay; the cut it left pending beside the program goes
// home at the next start. Removing the program's folder afterwards loses nothing.
TEST_F(ProgramTest, SettingsAndACutThatAnEarlierBuildKeptBesideTheProgramAreCarriedOver) {
    if (StartWindowManager() < 0) GTEST_SKIP() << "no window manager to give the window the keys";
    const std::string bin = program.MakeFolder("bin");
    CopyProgramInto(bin);
    exe = bin + "/Folvio";
    const std::string scans = program.MakeFolder("scans");
    ASSERT_TRUE(WriteTiffPages(scans + "/a.tif", {PaperPage(210, 297)}));
    const std::string bytes = ReadFileBytes(scans + "/a.tif");
    const std::string forms = "[USERFORM]\nmine=\n[mine]\nfx=1000\nfy=2000\n";
    program.Write("bin/velForm.ini", forms);
    program.Write("bin/ComboAddr.txt", "/old/history/folder\n");
    program.Write("bin/Folvio.ini", "[CARRIED]\nnMark=7\n");
    // The earlier build: its program folder was its own. It ends with a cut pending there.
    folvioHome = bin;
    pid_t pid = Start();
    ASSERT_TRUE(WaitForWindow(pid));
    ASSERT_TRUE(TypeFolder(pid, scans));
    ASSERT_TRUE(ClickFirstRow(pid));
    ASSERT_TRUE(KeysToWindow(pid, {"ctrl+x"}));
    ASSERT_TRUE(WaitUntilGone(scans + "/a.tif")) << "cut";
    kill(pid, SIGKILL);
    EXPECT_EQ(WaitExit(pid, kSlowStartMs), 128 + SIGKILL);
    ASSERT_EQ(PlacesOf(program.path(), bytes).size(), 1u);
    ASSERT_EQ(PlacesOf(program.path(), bytes).front().rfind("bin/velcut/cut-", 0), 0u) << "pending beside it";

    folvioHome.clear();
    const std::string config = program.MakeFolder("config");
    extraEnv = {"XDG_CONFIG_HOME=" + config};
    pid = Start();
    ASSERT_TRUE(WaitForWindow(pid));
    // The start settles the cut once its window shows.
    const auto back = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSlowStartMs);
    while (!std::filesystem::exists(scans + "/a.tif") && std::chrono::steady_clock::now() < back) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(std::filesystem::exists(scans + "/a.tif")) << "the cut went home";
    EXPECT_EQ(Stop(pid), 0);
    EXPECT_EQ(ReadFileBytes(bin + "/velForm.ini"), forms) << "the old files stay";
    std::filesystem::remove_all(bin);
    EXPECT_EQ(PlacesOf(program.path(), bytes), std::vector<std::string>{"scans/a.tif"});
    const std::string kept = config + "/folvio/";
    EXPECT_EQ(ReadFileBytes(kept + "velForm.ini"), forms);
    EXPECT_NE(ReadFileBytes(kept + "ComboAddr.txt").find("/old/history/folder"), std::string::npos);
    IniForget(kept + "Folvio.ini");
    EXPECT_EQ(IniGetInt("CARRIED", "nMark", -1, kept + "Folvio.ini"), 7);
}

}  // namespace
