/*
 * Checks the table that ties file extensions to numeric type ids, and the two lookups over it:
 * FileTypeFromPath goes from a path's extension to an id, FileTypeGetRow from an id back to a row.
 * Both report an unknown input as -1, but -1 is also the id of the filler rows, so the two meet
 * there: the id of an unlisted path leads back to row 0. The row order matters, because several
 * rows can share one id and the first one is found.
 */
#include "core/util/file_types.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(FileTypesTest, TypeFromPath) {
    struct Case {
        const char* path;
        int32_t type;
        const char* why;
    };
    // No file is created for these cases, so the id comes from the text of the path alone.
    const Case cases[] = {
        {"/scans/page.tif", 12, "plain TIFF"},
        {"/scans/X.TIF", 12, "upper case"},
        {"x.Tiff", 12, "four-letter TIFF extension, mixed case"},
        {"a.jpg", 11, "JPEG"},
        {"a.jpeg", -1, "only .jpg is listed"},
        {"doc.nsk", 14, "TIFF-type document"},
        {"plot.hp", 28, "one of three HP-GL extensions"},
        {"plot.PLT", 28, "another"},
        {"binder.xbd", 29, "DocuWorks binder"},
        {"doc.xdw", 30, "DocuWorks"},
        {"a.pdf", 17, "PDF"},
        {"/scans/noext", -1, "no extension"},
        {"name.", -1, "a trailing dot gives \".\", which matches the first filler row (id -1)"},
        {"archive.tif.gz", -1, "only the last dot counts"},
        {"/data.tif/readme", -1, "a dot in a folder name is not the file's extension"},
        {"/data.tif/", -1, "a path ending in '/' has no file name"},
        {"x.tif", 12, "a folder called x.tif is typed like a file: callers test the kind first"},
        {".tif", 12, "a name that is only an extension"},
        {"", -1, "empty path"},
        {"a.tiffx", -1, "no prefix matching"},
        {"a.ti", -1, "no partial matching"},
        {"\xe6\x96\x87\xe6\x9b\xb8.TIF", 12, "a Japanese file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FileTypeFromPath(c.path), c.type) << c.path;
    }
    EXPECT_EQ(FileTypeFromPath(nullptr), -1);
}

TEST(FileTypesTest, GetRowFindsTheFirstRowOfAType) {
    const FileTypeRow* row = nullptr;
    ASSERT_EQ(FileTypeGetRow(28, &row), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->szExt, ".hp");
    // An id is not an index: type 28 starts at row 27. Later rows repeat the id, such as the one
    // for .plt, so a search that kept the last match would return another row.
    EXPECT_EQ(row, &kFileTypeRows[27]);

    ASSERT_EQ(FileTypeGetRow(12, &row), 0);
    EXPECT_STREQ(row->szExt, ".tif");

    ASSERT_EQ(FileTypeGetRow(-1, &row), 0) << "the filler rows have id -1";
    EXPECT_EQ(row, &kFileTypeRows[0]);

    for (int32_t unused : {0, 26, 27, 31, 1000}) {
        // Start from a valid pointer, so that the null checked below must have been written by the
        // failed call.
        row = &kFileTypeRows[1];
        EXPECT_EQ(FileTypeGetRow(unused, &row), -1) << unused;
        EXPECT_EQ(row, nullptr);
    }
}

TEST(FileTypesTest, TableKeepsTheStoredRowsAndTexts) {
    // One filler row at index 0, real rows at 1 to 31 and three fillers at 32 to 34 make 35.
    EXPECT_EQ(kFileTypeRowCount, 35);
    struct Row {
        int index;
        int32_t group, type;
        const char* ext;
        const char* name;
    };
    // Names exactly as stored settings and other programs know them, misspellings included.
    const Row rows[] = {
        {1, 3, 1, ".bmp",
         "Windows "
         "\xef\xbe\x8b\xef\xbe\x9e\xef\xbd\xaf\xef\xbe\x84\xef\xbe\x8f\xef\xbd\xaf\xef\xbe\x8c\xef\xbe\x9f"},
        {7, 3, 11, ".jpg", "JPEG-JFIF \xe6\xba\x96\xe6\x8b\xa0"},
        {8, 3, 14, ".nsk",
         "\xe6\x97\xa5\xe6\x9c\xac\xe6\x96\xb0\xe8\x81\x9e\xe5\x8d\x94\xe4\xbc\x9a \xe6\x96\x87\xe6\x9b\xb8"},
        {12, 3, 10, ".ppm", "Potable Pixelmap"},
        {14, 3, 9, ".pnm", "aNy Map"},
        {16, 3, 12, ".tiff", "Tagged Image File Format"},
        {17, 3, 16, ".rle", "CompuServe / Windows \xe5\x9c\xa7\xe7\xb8\xae"},
        {20, 3, 19, ".dcx", "ZSoft Paintbrush mulitipage"},
        {30, 3, 29, ".xbd",
         "DocuWorks\xef\xbe\x8a\xef\xbe\x9e\xef\xbd\xb2\xef\xbe\x9d\xef\xbe\x80\xef\xbe\x9e\xef\xbd\xb0"},
        {31, 3, 30, ".xdw", "DocuWorks"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ext);
        const FileTypeRow& t = kFileTypeRows[r.index];
        EXPECT_EQ(t.nGroup, r.group);
        EXPECT_EQ(t.nType, r.type);
        EXPECT_STREQ(t.szExt, r.ext);
        EXPECT_STREQ(t.pszName, r.name);
    }
    for (int filler : {0, 32, 33, 34}) {
        SCOPED_TRACE(filler);
        EXPECT_EQ(kFileTypeRows[filler].nGroup, -1);
        EXPECT_EQ(kFileTypeRows[filler].nType, -1);
        EXPECT_STREQ(kFileTypeRows[filler].szExt, ".");
        EXPECT_STREQ(kFileTypeRows[filler].pszName, "");
    }
    // Types may repeat across rows, but an extension may not: a path lookup could reach just the
    // first of two equal ones. insert().second is false for an extension already in the set.
    std::set<std::string> exts;
    for (int i = 1; i <= 31; ++i) {
        EXPECT_EQ(kFileTypeRows[i].nGroup, 3) << i;
        EXPECT_TRUE(exts.insert(kFileTypeRows[i].szExt).second) << "duplicate " << kFileTypeRows[i].szExt;
    }
}

}  // namespace
