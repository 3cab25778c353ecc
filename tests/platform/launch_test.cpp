/*
 * Pins down how a parameter string is split into arguments and how programs and documents are
 * started from them. The tests run real programs, mostly /bin/sh, and judge by the return value,
 * the exit status handed back through a pointer and the bytes a script leaves in a temporary
 * folder. For documents a script named xdg-open is found first in PATH and records what it was
 * given.
 */
#include "platform/launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using Args = std::vector<std::string>;

TEST(SplitParameters, CommandLineRules) {
    struct Case {
        const char* text;
        Args expected;
        const char* why;
    };
    const Case cases[] = {
        {"", {}, "nothing"},
        {"a b  c", {"a", "b", "c"}, "blanks separate, runs of them once"},
        {"\"/path with blank/a b.tif\"", {"/path with blank/a b.tif"}, "quotes group and go"},
        {"-x \"a b\"c d", {"-x", "a bc", "d"}, "a quoted part joins its neighbour"},
        {"\"\"", {""}, "an empty quoted argument stays"},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}, "a doubled quote inside quotes is one quote"},
        {"a;rm -rf x", {"a;rm", "-rf", "x"}, "shell characters mean nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SplitParameters(c.text), c.expected);
    }
}

TEST(LaunchProgram, PassesArgumentsUninterpreted) {
    TempDir dir{"folvio-launch-"};
    const std::string out = dir.File("out.txt");
    // A shell that parsed this would create bad at the redirection and run id and x. As "$1" it is
    // only expanded, not parsed again, so it must come out byte for byte.
    const std::string tricky = "a; echo injected > " + dir.File("bad") + " $(id) `x` \"q\"";
    int status = -1;
    // The script writes its first argument as it received it.
    ASSERT_EQ(LaunchProgram({"/bin/sh", "-c", "printf %s \"$1\" > \"$2\"", "sh", tricky, out}, true, &status),
              0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFileBytes(out), tricky);
    EXPECT_TRUE(ReadFileBytes(dir.File("bad")).empty());
}

TEST(LaunchProgram, Results) {
    int status = -1;
    // The return value tells about the start, status about the program: 0 and 3 here.
    EXPECT_EQ(LaunchProgram({"/bin/sh", "-c", "exit 3"}, true, &status), 0);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(LaunchProgram({"sh", "-c", "exit 0"}, true, &status), 0) << "a name is looked up in PATH";
    EXPECT_EQ(LaunchProgram({}, true), -1);
    EXPECT_EQ(LaunchProgram({""}, false), -1);
    EXPECT_EQ(LaunchProgram({"/no/such/program"}, true), -1);
    // $$ is the shell's own process id, so it kills itself and leaves no exit code.
    EXPECT_EQ(LaunchProgram({"/bin/sh", "-c", "kill -9 $$"}, true), -2) << "killed, did not end normally";
    EXPECT_EQ(LaunchProgram({"/bin/true"}, false), 0);
    EXPECT_EQ(LaunchOpenDocument("", false), -1);
}

TEST(LaunchOpenDocument, NameLikeAnOptionStaysAFile) {
    TempDir dir{"folvio-launch-"};
    const std::string out = dir.File("args.txt");
    const std::string bin = dir.MakeFolder("bin");
    // Brackets around every argument show the splits: one argument gives [a b.tif], two would give
    // [a][b.tif].
    const std::string fake = dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '[%s]' \"$@\" > \"" + out + "\"\n");
    ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
    ScopedEnv path("PATH", (bin + ":/usr/bin:/bin").c_str());
    struct Case {
        const char* path;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"--help", "[./--help]", "a relative name that starts with '-' gets ./"},
        {"-x.tif", "[./-x.tif]", "a single dash as well"},
        {"/data/-x.tif", "[/data/-x.tif]", "an absolute path stays as it is"},
        {"a b.tif", "[a b.tif]", "one argument, blanks and all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The output is read right after the call, so the script must have ended by then. Its >
        // empties the file first, so nothing of the previous case remains.
        EXPECT_EQ(LaunchOpenDocument(c.path, true), 0);
        EXPECT_EQ(ReadFileBytes(out), c.expected);
    }
}

}  // namespace
