/*
 * Opens the help file through a callback and checks that it is asked only for an existing regular
 * file whose type has a registered program. A private desktop configuration in a temporary folder
 * decides which program that is, so the machine's own settings play no part. The callback merely
 * records the path and returns a chosen result, so no help viewer is started.
 */
#include "shell/frame/help_file.h"

#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One test: the desktop's dirs are read once per process, so the desktop of our own is set
// before the first look-up and holds for every case.
TEST(HelpFileTest, OpensOnlyAnExistingFileWithTheProgramRegisteredForItsType) {
    TempDir desktop("folvio-help-");
    desktop.Write("data/applications/folvio-test-chm.desktop",
                  "[Desktop Entry]\nType=Application\nName=Help viewer\nExec=/bin/true %f\n"
                  "MimeType=application/vnd.ms-htmlhelp;\n");
    // The default names the desktop entry by its file name under applications, so this text and
    // the name written above have to stay the same.
    desktop.Write("config/mimeapps.list",
                  "[Default Applications]\napplication/vnd.ms-htmlhelp=folvio-test-chm.desktop\n");
    ScopedEnv data("XDG_DATA_HOME", (desktop.path() + "/data").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (desktop.path() + "/config").c_str());

    TempDir program("folvio-help-program-");
    const std::string help = program.Write(kHelpFileName, "ITSF");
    // A type that the MIME database knows but no program is registered for.
    const std::string noProgram = program.Write("FolvioStd.xcf", "gimp");
    program.MakeFolder("folder.chm");

    struct Case {
        std::string path;
        // What the callback returns if it is called; -1 plays a program that fails to start.
        int openResult;
        bool opened;
        const char* why;
    };
    const Case cases[] = {
        {help, 0, true, "the file and a program for it"},
        {help, -1, false, "the program could not be started"},
        {program.File("missing/FolvioStd.chm"), 0, false, "no help file"},
        {program.File("folder.chm"), 0, false, "a folder of that name"},
        {noProgram, 0, false, "no program for the type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new recorder for each case keeps the message count at one per failure.
        CScopedPromptRecorder prompts;
        std::vector<std::string> asked;
        const int rc = OpenHelpFile(c.path, [&](const std::string& path) {
            asked.push_back(path);
            return c.openResult;
        });
        EXPECT_EQ(rc, c.opened ? 0 : -1);
        if (c.opened) {
            EXPECT_TRUE(prompts.Calls().empty());
            EXPECT_EQ(asked, std::vector<std::string>{c.path});
        } else {
            ASSERT_EQ(prompts.Calls().size(), 1u);
            // The text names FolvioStd.chm in each failing case, even where the path passed in has
            // another name, such as folder.chm.
            EXPECT_EQ(prompts.Calls()[0].text, "HTML HELP(FolvioStd.chm)を開くことができません。");
        }
    }
}

}  // namespace
