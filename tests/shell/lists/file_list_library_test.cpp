// The file list and the library's folder summary look at one folder alike: the files the
// window lists are the files the summary counts.
#include "tests/shell/lists/file_list_test_support.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#ifdef VELTIF10_FILE

namespace {

using Texts = std::vector<std::string>;
using Pages = std::vector<TiffBuilder::Page>;

constexpr long kMarch5 = 1709600550;

class FileListLibraryTest : public FileListFixture {
protected:
    void SetUp() override {
        FileListFixture::SetUp();
        // A private copy: the library keeps process-wide state that no other test should share.
        const std::string copy = libDir.File("libVELTIF10.so");
        std::filesystem::copy_file(VELTIF10_FILE, copy);
        handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        init = reinterpret_cast<int (*)()>(dlsym(handle, "vTif10Init"));
        getSum = reinterpret_cast<int (*)(const char*, const char*, const char*, int)>(
            dlsym(handle, "vTif10GetSum"));
        ASSERT_NE(init, nullptr);
        ASSERT_NE(getSum, nullptr);
    }
    void TearDown() override {
        if (handle != nullptr) dlclose(handle);
    }
    // The file names of the summary's lines (between the header and the totals line).
    Texts SummaryNames(const std::string& csvPath) {
        std::istringstream in(ReadFileBytes(csvPath));
        std::string line;
        Texts names;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            if (line.size() < 2 || line[0] != '"') continue;
            const std::string name = line.substr(1, line.find('"', 1) - 1);
            if (name != "合計") names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir libDir{"folvio-lib-copy-"};
    void* handle = nullptr;
    int (*init)() = nullptr;
    int (*getSum)(const char*, const char*, const char*, int) = nullptr;
};

TEST_F(FileListLibraryTest, TheWindowListsTheFilesTheSummaryCounts) {
    for (const char* name : {"NOTE.TIF", "scan.tiff", "b.Tiff", "c.tif", "d.tif.bak", "e.tiffx", "f.jpg"}) {
        WriteFile(name, Pages{PaperPage(210, 297)}, 0, kMarch5);
    }
    folder.MakeFolder("folder.tiff");
    folder.MakeFolder("sub");
    WriteFile("sub/deeper.tif", Pages{PaperPage(210, 297)}, 0, kMarch5);  // not the folder's own

    ASSERT_EQ(List(), 0);
    Texts listed = Names();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (Texts{"NOTE.TIF", "b.Tiff", "c.tif", "scan.tiff"}));

    ASSERT_EQ(init(), 0);
    const std::string csv = home.File("sum.csv");
    ASSERT_EQ(getSum(canonical.c_str(), csv.c_str(), nullptr, 0), 0);
    EXPECT_EQ(SummaryNames(csv), listed);
    EXPECT_EQ(model.GetFileCount(), static_cast<int>(SummaryNames(csv).size()));
}

}  // namespace

#endif
