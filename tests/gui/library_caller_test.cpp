// A program that runs no wx calls the library's paper-size dialog with a forms file of its own,
// and a person confirms the dialog with Return. The caller is the library's C client in a
// process of its own on this screen; the keys are real X events. The library writes a file
// the caller names only when it can hold forms: a picture there keeps every byte, the person
// is told the save failed and keeps the dialog, and the call answers the cancel that follows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ini.h"
#include "tests/gui/gui_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_folder.h"

extern char** environ;

namespace {

constexpr const char* kDialogTitle = "用紙サイズ設定";
constexpr const char* kBoxTitle = "trace.dll";  // the caption of the library's message boxes
// Upper bound only: a sanitizer build starting GTK on a busy machine takes many seconds.
constexpr int kSlowMs = 60000;

using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& out,
            const std::string& err) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!out.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!err.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The exit status, or -1 when the process has not ended by then.
int WaitExit(pid_t pid, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() >= end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class LibraryCallerTest : public ::testing::Test {
protected:
    // As on a desktop: the window manager gives the dialog that comes up the keyboard.
    void SetUp() override { ASSERT_TRUE(wm.Running()); }
    void TearDown() override {
        if (caller > 0 && !Ended()) {
            kill(caller, SIGKILL);
            waitpid(caller, nullptr, 0);
        }
    }

    std::vector<std::string> Environment() const {
        const auto ours = [](const std::string& entry) {
            for (const char* own :
                 {"HOME=", "FOLVIO_HOME=", "XDG_RUNTIME_DIR=", "ASAN_OPTIONS=", "VTIF10_DIALOG_AUTOCLOSE="}) {
                if (entry.starts_with(own)) return true;
            }
            return false;
        };
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            if (!ours(*e)) env.emplace_back(*e);
        }
        env.push_back("HOME=" + home);
        env.push_back("FOLVIO_HOME=" + program.path());
        env.push_back("XDG_RUNTIME_DIR=" + runtime);
        // The GTK stack's own allocations at exit are not the library's to report.
        env.push_back("ASAN_OPTIONS=detect_leaks=0");
        return env;
    }

    // A helper tool run to its end; its exit status.
    static int Tool(const std::vector<std::string>& args, const std::string& out = "") {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        const pid_t pid = Spawn(args, env, out, "/dev/null");
        if (pid < 0) return -1;
        const int status = WaitExit(pid, 20000);
        if (status < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return status;
    }

    // The caller's windows on the screen by name (xdotool gives each window's name in UTF-8).
    std::vector<std::pair<std::string, std::string>> Windows() const {
        const std::string list = program.File("windows.txt");
        Tool({"sh", "-c",
              "for w in $(xdotool search --onlyvisible --pid " + std::to_string(caller) +
                  " 2>/dev/null); do echo \"$w $(xdotool getwindowname $w)\"; done"},
             list);
        std::vector<std::pair<std::string, std::string>> out;
        const std::string text = ReadFileBytes(list);
        size_t at = 0;
        while (at < text.size()) {
            size_t eol = text.find('\n', at);
            if (eol == std::string::npos) eol = text.size();
            const std::string line = text.substr(at, eol - at);
            at = eol + 1;
            const size_t blank = line.find(' ');
            if (blank != std::string::npos) out.emplace_back(line.substr(0, blank), line.substr(blank + 1));
        }
        return out;
    }

    // The id of the caller's window of that name, or "" when there is none.
    std::string WindowNamed(const std::string& name) const {
        for (const auto& [id, shown] : Windows()) {
            if (shown == name) return id;
        }
        return "";
    }

    std::string WaitForWindow(const std::string& name) const {
        const auto end = Clock::now() + std::chrono::milliseconds(kSlowMs);
        while (Clock::now() < end) {
            const std::string id = WindowNamed(name);
            if (!id.empty()) return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }

    // A key to the window as a person presses it there, pressed again while nothing came of it
    // (a window still coming up can miss it); true once `done` holds.
    template <typename Done>
    bool Press(const std::string& window, const char* key, Done done) const {
        for (int attempt = 0; attempt < 5; ++attempt) {
            Tool({"xdotool", "windowfocus", "--sync", window, "key", "--clearmodifiers", key});
            const auto end = Clock::now() + std::chrono::milliseconds(kSlowMs / 5);
            while (Clock::now() < end) {
                if (done()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        return done();
    }

    // Whether the caller has ended; its exit status is kept.
    bool Ended() {
        if (status < 0) status = WaitExit(caller, 0);
        return status >= 0;
    }

    // Starts the caller on the forms file; false when its dialog did not come up.
    bool Open(const std::string& forms) {
        status = -1;
        caller = Spawn({LIBRARY_C_CLIENT, "form", forms}, Environment(), program.File("answer.txt"),
                       program.File("errors.txt"));
        if (caller < 0) return false;
        dialog = WaitForWindow(kDialogTitle);
        // Let the dialog reach its loop before it is asked anything.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return !dialog.empty();
    }

    // The caller's answer once it has ended, as it printed it; "" when it did not end.
    std::string Answer() {
        if (status < 0) status = WaitExit(caller, kSlowMs);
        if (status < 0) return "";
        EXPECT_EQ(status, 0);
        const std::string errors = ReadFileBytes(program.File("errors.txt"));
        EXPECT_EQ(errors.find("AddressSanitizer"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("Gtk-"), std::string::npos) << errors;
        return ReadFileBytes(program.File("answer.txt"));
    }

    guitest::WindowManager wm;
    TempProgramFolder program;
    std::string home = program.MakeFolder("home");
    std::string runtime = program.MakeFolder("runtime");
    pid_t caller = -1;
    int status = -1;  // the caller's exit status once it has ended
    std::string dialog;
};

// OK by Return writes the forms where the file can hold them, and answers 0.
TEST_F(LibraryCallerTest, ReturnSavesAFileThatCanHoldForms) {
    struct Case {
        std::string file;
        std::optional<std::string> bytes;  // none: no file
        const char* why;
    };
    const Case cases[] = {
        {"missing.ini", std::nullopt, "a missing file"},
        {"empty.ini", "", "an empty file"},
        {"forms.ini", "; the caller's forms\n[USERFORM]\nSlip=\n[Slip]\nfx=1000\nfy=2000\nszNote=mine\n",
         "a forms file with a form and a key of the caller's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = c.bytes ? program.Write(c.file, *c.bytes) : program.File(c.file);
        ASSERT_TRUE(Open(path)) << "the dialog is up";
        ASSERT_TRUE(Press(dialog, "Return", [&] { return Ended(); }));
        EXPECT_EQ(Answer(), "0\n");
        IniForget(path);
        EXPECT_EQ(IniGetInt("A4", "nCheck", -1, path), 1) << "the forms were written";
        if (c.bytes && !c.bytes->empty()) {
            EXPECT_EQ(IniGetKeys("USERFORM", path), std::vector<std::string>{"Slip"});
            EXPECT_EQ(IniGetString("Slip", "szNote", "", path), "mine");
            EXPECT_TRUE(ReadFileBytes(path).starts_with("; the caller's forms\n"));
        }
    }
}

// A picture at the path keeps every byte: Return tells the person the save failed and leaves
// the dialog up; Return answers the box, Escape closes the dialog, and the call answers -1.
TEST_F(LibraryCallerTest, ReturnNeverReplacesAPictureTheCallerNamed) {
    const std::string picture = program.File("scan.tif");
    ASSERT_TRUE(WriteTiffPages(picture, {PaperPage(210, 297, true, 36)}));
    const std::string bytes = ReadFileBytes(picture);
    ASSERT_GT(bytes.size(), 2u << 20) << "a picture of some megabytes";

    ASSERT_TRUE(Open(picture)) << "the dialog is up";
    std::string box;
    ASSERT_TRUE(Press(dialog, "Return", [&] {
        box = WindowNamed(kBoxTitle);
        return !box.empty() || Ended();
    }));
    ASSERT_FALSE(box.empty()) << "the person is told";
    EXPECT_TRUE(ReadFileBytes(picture) == bytes) << "every byte kept";
    ASSERT_TRUE(Press(box, "Return", [&] { return WindowNamed(kBoxTitle).empty(); }));
    EXPECT_EQ(WindowNamed(kDialogTitle), dialog) << "the dialog stays with the person's work";
    ASSERT_TRUE(Press(dialog, "Escape", [&] { return Ended(); }));
    EXPECT_EQ(Answer(), "-1\n");
    EXPECT_TRUE(ReadFileBytes(picture) == bytes) << "every byte kept";
}

// The program's own forms file ("velForm.ini" in its folder) keeps the rule for junk in its
// place: a picture there is no forms of the program's, and OK replaces it.
TEST_F(LibraryCallerTest, ReturnReplacesJunkInTheProgramsOwnFormsFile) {
    const std::string own = program.File("velForm.ini");
    ASSERT_TRUE(WriteTiffPages(own, {PaperPage(210, 297, true, 36)}));
    ASSERT_TRUE(Open(own)) << "the dialog is up";
    ASSERT_TRUE(Press(dialog, "Return", [&] { return Ended(); }));
    EXPECT_EQ(Answer(), "0\n");
    IniForget(own);
    EXPECT_EQ(IniGetInt("A4", "nCheck", -1, own), 1);
    EXPECT_TRUE(ReadFileBytes(own).starts_with("[")) << "a forms file, nothing of the picture";
}

}  // namespace
