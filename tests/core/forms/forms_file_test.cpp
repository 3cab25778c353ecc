// The forms file as the tables load it: read in one pass by the profile rules, and used
// again only while the file is the one that was read.
#include "core/forms/forms_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/forms/form_table.h"
#include "platform/file_replace.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int64_t kSecond = 1000 * 1000 * 1000;

// A moment long after any time the test's files carry: what was read then is settled.
int64_t Later() {
    return int64_t{4000000000} * kSecond;  // the year 2096
}

// Rewrites the file in place (same inode), as an editor that saves over the file does.
void OverwriteInPlace(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
    ::close(fd);
}

// The width of user form "U" (the first user form), in mm.
float UserWidth(const FormsFileData& data) {
    return data.forms.size() > 28 ? data.forms[28].widthMm : -1.0F;
}

std::string FormsText(int fx) {
    return "[USERFORM]\nU=\n[U]\nfx=" + std::to_string(fx) + "\nfy=2970\n";
}

class FormsFileTest : public ProgramFolderTest {
protected:
    std::string path = home.File("velForm.ini");
};

TEST_F(FormsFileTest, UnchangedFileIsReadOnce) {
    home.Write("velForm.ini", FormsText(1000));
    const auto first = FormsFileLoadAt(path, Later());
    const auto second = FormsFileLoadAt(path, Later());
    EXPECT_EQ(first.get(), second.get()) << "the same file, settled: its forms are used again";
    EXPECT_FLOAT_EQ(UserWidth(*second), 100.0F);
}

// Every way a file can change between two loads gives the new forms, however small the change.
TEST_F(FormsFileTest, ChangedFileIsReadAgain) {
    struct Case {
        const char* why;
        void (*change)(const std::string& path);
    };
    const Case cases[] = {
        {"saved over in place, same size, its modification time put back",
         [](const std::string& p) {
             struct stat st {};
             ASSERT_EQ(::stat(p.c_str(), &st), 0);
             OverwriteInPlace(p, FormsText(2000));
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
         }},
        {"replaced by another file of the same size",
         [](const std::string& p) { ASSERT_TRUE(ReplaceFileWhole(p, FormsText(2000))); }},
        {"grown", [](const std::string& p) { OverwriteInPlace(p, FormsText(20000)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        home.Write("velForm.ini", FormsText(1000));
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001: long settled
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        ASSERT_FLOAT_EQ(UserWidth(*FormsFileLoadAt(path, Later())), 100.0F);
        c.change(path);
        const float width = UserWidth(*FormsFileLoadAt(path, Later()));
        EXPECT_TRUE(width == 200.0F || width == 2000.0F) << width;
    }
}

TEST_F(FormsFileTest, FileReadSoonAfterAChangeIsReadAgain) {
    // Two saves a moment apart may carry the same times (they are kept at the file system's
    // granularity): what was read within two seconds of the file's last change is read again
    // next time, whatever the file's status says.
    home.Write("velForm.ini", FormsText(1000));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const int64_t changed = int64_t(st.st_ctim.tv_sec) * kSecond + st.st_ctim.tv_nsec;
    const auto soon = FormsFileLoadAt(path, changed + kSecond);
    const auto next = FormsFileLoadAt(path, changed + kSecond);
    EXPECT_NE(soon.get(), next.get()) << "read one second after the change: not to be trusted";
    const auto settled = FormsFileLoadAt(path, changed + 3 * kSecond);
    EXPECT_EQ(FormsFileLoadAt(path, changed + 3 * kSecond).get(), settled.get());
}

TEST_F(FormsFileTest, SavesInQuickSuccessionAreEachSeen) {
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        home.Write("velForm.ini", FormsText(1000));
        ASSERT_FLOAT_EQ(UserWidth(*FormsFileLoad(path)), 100.0F);
        OverwriteInPlace(path, FormsText(2000));
        ASSERT_FLOAT_EQ(UserWidth(*FormsFileLoad(path)), 200.0F);
    }
}

TEST_F(FormsFileTest, RemovedFileGivesTheBuiltinForms) {
    home.Write("velForm.ini", FormsText(1000));
    ASSERT_EQ(FormsFileLoadAt(path, Later())->forms.size(), 29u);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_EQ(FormsFileLoadAt(path, Later())->forms.size(), 28u);
}

TEST_F(FormsFileTest, TablesOfOneFileShareItsForms) {
    home.Write("velForm.ini", FormsText(1000));
    CFormTable a, b;
    a.LoadForms(path.c_str());
    b.LoadForms(path.c_str());
    ASSERT_EQ(a.GetFormCount(), 29);
    ASSERT_EQ(b.GetFormCount(), 29);
    // A layout set on one table is that table's own: the shared forms stay as read.
    ASSERT_EQ(a.SetFormLayout("U", "layout"), 0);
    EXPECT_STREQ(a.Forms()[28].layout, "layout");
    EXPECT_EQ(b.Forms()[28].layout, nullptr);
}

TEST_F(FormsFileTest, ManyUserFormsInOnePassByTheProfileRules) {
    // Thousands of user forms; names repeated in another case count once (first spelling),
    // and of two sections of one name the first is read.
    std::string text = "[USERFORM]\nAbc=\nabc=\n";
    constexpr int kForms = 20000;
    for (int i = 0; i < kForms; ++i) text += "u" + std::to_string(i) + "=\n";
    text += "[abc]\nfx=1000\n[ABC]\nfx=2000\n";
    for (int i = 0; i < kForms; ++i) text += "[U" + std::to_string(i) + "]\nfx=" + std::to_string(i) + "\n";
    home.Write("velForm.ini", text);
    CFormTable table;
    table.LoadForms(path.c_str());
    ASSERT_EQ(table.GetFormCount(), 28 + 1 + kForms);
    const PaperForm& abc = table.Forms()[28];
    EXPECT_STREQ(abc.name, "Abc");
    EXPECT_FLOAT_EQ(abc.widthMm, 100.0F);
    const PaperForm& last = table.Forms()[28 + kForms];
    EXPECT_STREQ(last.name, ("u" + std::to_string(kForms - 1)).c_str());
    EXPECT_EQ(last.id, 100 + kForms);
    EXPECT_EQ(last.ordinal, 28 + kForms);
    EXPECT_FLOAT_EQ(last.widthMm, (kForms - 1) / 10.0F);
}

}  // namespace
