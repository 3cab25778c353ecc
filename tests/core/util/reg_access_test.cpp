/*
 * Checks how a file type or extension is turned into the command that opens it. One test covers
 * the fallbacks when nothing is found; the other registers a viewer in a temporary folder and
 * looks it up by extension and by MIME type.
 */
#include "core/util/reg_access.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(RegAccessTest, UnknownTypeGivesTheDefaultText) {
    CRegAccess reg;
    std::string out = "stale";
    EXPECT_EQ(reg.GetString(out, "なし"), 0) << "no key set";
    EXPECT_EQ(out, "なし");
    reg.SetKey(".no-such-extension-folvio");
    EXPECT_EQ(reg.GetString(out, nullptr), 0);
    EXPECT_EQ(out, "");
    std::string command = "stale";
    // A failed lookup returns -1 and also clears the caller's old text.
    EXPECT_EQ(CRegAccess::FindOpenCommand(".no-such-extension-folvio", command), -1);
    EXPECT_EQ(command, "");
}

TEST(RegAccessTest, DefaultApplicationOfAFileType) {
    // A desktop of our own: one viewer registered as the default for TIFF images.
    TempDir dir("folvio-mime-");
    dir.Write("data/applications/folvio-test-viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Test viewer\nExec=/bin/cat %f\n"
              "MimeType=image/tiff;\n");
    dir.Write("config/mimeapps.list", "[Default Applications]\nimage/tiff=folvio-test-viewer.desktop\n");
    // Both variables must be set before the first lookup below, which depends on the entries just
    // written.
    ScopedEnv data("XDG_DATA_HOME", (dir.path() + "/data").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (dir.path() + "/config").c_str());

    EXPECT_EQ(CRegAccess::ContentTypeOf(".tif"), "image/tiff");
    EXPECT_EQ(CRegAccess::ContentTypeOf("tiff"), "image/tiff");
    std::string command;
    ASSERT_EQ(CRegAccess::FindOpenCommand(".tif", command), 0);
    // The %f placeholder stays in the command for the caller to fill in.
    EXPECT_EQ(command, "/bin/cat %f");

    CRegAccess reg;
    reg.SetKey("image/tiff");
    std::string out;
    reg.GetString(out, "none");
    EXPECT_EQ(out, "/bin/cat %f");
}

}  // namespace
