// The tag table: the dump's names in their order, and the decoders keeping to each row.
#include "core/tiff/tif_tags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/core/tiff/tif_test_util.h"

namespace {

TEST(TifTagTableTest, DumpNamesInTableOrder) {
    ASSERT_EQ(kTifTagTableRows, 80);
    for (int32_t i = 1; i < kTifTagTableRows; ++i) {
        EXPECT_LT(TifTagTable[i - 1].tag, TifTagTable[i].tag) << "row " << i;
    }
    struct Case {
        uint32_t tag;
        const char* name;  // nullptr: no row
    };
    const Case cases[] = {
        {254, "ファイルの構成(1)"},
        {262, "白/黒/rgbの別"},
        {291, "グレイレスポンスカ-ブ"},
        {318, "WhitPoint"},
        {513, "JPEG 交換形式"},
        {529, "RGB→YCbCr"},
        {559, "Strip Rows"},
        {32934, "WangT4"},
        {33432, "Copyright"},
        {700, nullptr},
        {294, nullptr},
        {65535, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const TifTagInfo* row = TifFindTagInfo(c.tag);
        if (c.name == nullptr) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->tag, c.tag);
        EXPECT_EQ(std::string(row->name), c.name);
    }
}

// No decoded tag takes UNDEFINED values: every row that names its types must make the
// decoder refuse such a field and keep the defaults.
TEST(TifTagTableTest, DecodersRefuseTypesTheirRowDoesNotName) {
    TempDir dir;
    TiffBuilder b;
    b.AddPage({});
    tiftest::OpenFile f(dir, b.Build());
    ASSERT_EQ(f.rc, 0);
    for (const TifTagInfo& row : TifTagTable) {
        if (row.types == kTifTypesNone || row.types == kTifTypesAny) {
            continue;
        }
        SCOPED_TRACE(row.tag);
        TifResetDir(&f.reader);
        const TifDir before = f.reader.dir;
        TifField field{kTifUndefined, row.count != 0 ? row.count : 1u, 0};
        EXPECT_EQ(TifDecodeTag(row.tag, &f.reader, &field), kTifErrType);
        EXPECT_EQ(std::memcmp(&before, &f.reader.dir, sizeof before), 0);
    }
}

}  // namespace
