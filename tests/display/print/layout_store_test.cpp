/*
 * Checks how a layout store turns a list of layout records into an ini file and back. Most tests
 * fill a list or write a file by hand, call Save or Load, and compare the records or the exact
 * bytes. The first record is the common layout, and the user layouts are named in [USERPRNS],
 * whose order is the order of the list. A failed Save returns -2 and has to leave the earlier file
 * as it was.
 */
#include "display/print/layout_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<PrintLayout> Records(CItemList& list) {
    std::vector<PrintLayout> out;
    // The list keeps its own position, so it is rewound first; Next() then gives 0 until the
    // records run out. The records are copied out, so they stay usable after the list is loaded
    // again.
    list.Rewind();
    while (list.Next() == 0) out.push_back(*list.ItemAs<PrintLayout>());
    return out;
}

// ASSERT_EQ needs a function returning void, and on failure it leaves only this helper: the
// calling test runs on.
void Add(CItemList& list, const PrintLayout& l) {
    ASSERT_EQ(list.Add(&l, static_cast<int32_t>(sizeof l)), 0);
}

// A layout whose every file field differs from the defaults and from the other layouts.
PrintLayout Distinct(const char* name, int seed) {
    PrintLayout l = PrintLayoutDefaults(name);
    // Pointers into l, so that one loop can fill every number. A new numeric file field belongs
    // here and in ExpectSameFileFields as well, or the round trip will not cover it.
    int32_t* numbers[] = {&l.nExpand,    &l.nDifDir,  &l.nAlignHor,      &l.nAlignVer,   &l.nMarginL,
                          &l.nMarginR,   &l.nMarginT, &l.nMarginB,       &l.nMarginH,    &l.nMarginF,
                          &l.nHeader,    &l.nFooter,  &l.nLineHeader,    &l.nLineFooter, &l.nPageStartNo,
                          &l.nPoints,    &l.nStyle,   &l.nDmOrientation, &l.nDmCopies,   &l.nDmCollate,
                          &l.nDmDisOrder};
    // Gives each field seed * 100 + index - 9: the 21 numbers run from 91 to 111 for seed 1 and
    // from 191 to 211 for seed 2. The ranges never meet, so a value that ends up in the wrong
    // field or the wrong layout shows.
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        *numbers[i] = seed * 100 + static_cast<int32_t>(i) - 9;
    const std::string s = FormatInt(seed);
    // The texts mix full-width and half-width characters, inner spaces and the signs & and %, all
    // of which must come back from the file unchanged.
    PrintLayoutSetText(l.szMetaH_L, "左 &p " + s);
    PrintLayoutSetText(l.szMetaH_M, "中 &f " + s);
    PrintLayoutSetText(l.szMetaH_R, "%Y/%m/%D " + s);
    PrintLayoutSetText(l.szMetaF_L, "ﾌｯﾀ " + s);
    PrintLayoutSetText(l.szMetaF_M, "-&p- " + s);
    PrintLayoutSetText(l.szMetaF_R, "&d " + s);
    PrintLayoutSetText(l.szFace, "IPAGothic " + s);
    return l;
}

// Compares field by field rather than as raw memory, because a record also has members that are
// not kept in the file, such as its deleted mark.
void ExpectSameFileFields(const PrintLayout& a, const PrintLayout& b) {
    EXPECT_STREQ(a.name, b.name);
    EXPECT_EQ(a.nExpand, b.nExpand);
    EXPECT_EQ(a.nDifDir, b.nDifDir);
    EXPECT_EQ(a.nAlignHor, b.nAlignHor);
    EXPECT_EQ(a.nAlignVer, b.nAlignVer);
    EXPECT_EQ(a.nMarginL, b.nMarginL);
    EXPECT_EQ(a.nMarginR, b.nMarginR);
    EXPECT_EQ(a.nMarginT, b.nMarginT);
    EXPECT_EQ(a.nMarginB, b.nMarginB);
    EXPECT_EQ(a.nMarginH, b.nMarginH);
    EXPECT_EQ(a.nMarginF, b.nMarginF);
    EXPECT_EQ(a.nHeader, b.nHeader);
    EXPECT_EQ(a.nFooter, b.nFooter);
    EXPECT_EQ(a.nLineHeader, b.nLineHeader);
    EXPECT_EQ(a.nLineFooter, b.nLineFooter);
    EXPECT_EQ(a.nPageStartNo, b.nPageStartNo);
    EXPECT_STREQ(a.szMetaH_L, b.szMetaH_L);
    EXPECT_STREQ(a.szMetaH_M, b.szMetaH_M);
    EXPECT_STREQ(a.szMetaH_R, b.szMetaH_R);
    EXPECT_STREQ(a.szMetaF_L, b.szMetaF_L);
    EXPECT_STREQ(a.szMetaF_M, b.szMetaF_M);
    EXPECT_STREQ(a.szMetaF_R, b.szMetaF_R);
    EXPECT_STREQ(a.szFace, b.szFace);
    EXPECT_EQ(a.nPoints, b.nPoints);
    EXPECT_EQ(a.nStyle, b.nStyle);
    EXPECT_EQ(a.nDmOrientation, b.nDmOrientation);
    EXPECT_EQ(a.nDmCopies, b.nDmCopies);
    EXPECT_EQ(a.nDmCollate, b.nDmCollate);
    EXPECT_EQ(a.nDmDisOrder, b.nDmDisOrder);
}

class LayoutStoreTest : public ::testing::Test {
protected:
    TempDir dir{"folvio-layout-"};
    // Needs dir to be constructed already, so it has to stay below it.
    std::string path = dir.File("velLayout.ini");
    CLayoutStore store;
    CItemList list;
};

TEST_F(LayoutStoreTest, AMissingFileGivesTheCommonLayoutWithDefaults) {
    // A file that does not exist is no error: Load returns 0 and supplies the common layout
    // itself.
    ASSERT_EQ(store.Load(path, list), 0);
    const auto records = Records(list);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].name, "共通");
    EXPECT_EQ(records[0].nPoints, 90);
    EXPECT_EQ(records[0].nDmCopies, 1);
    EXPECT_EQ(records[0].nDmCollate, 1);
    EXPECT_STREQ(records[0].szFace, "ＭＳ ゴシック");
    EXPECT_EQ(records[0].nMarginL, 0);
    EXPECT_STREQ(records[0].szMetaH_L, "");
}

TEST_F(LayoutStoreTest, SavedLayoutsLoadBackEqual) {
    Add(list, Distinct("共通", 1));
    Add(list, Distinct("スキャン用", 2));
    Add(list, Distinct("abc", 3));
    ASSERT_EQ(store.Save(path, list), 0);
    // Loading into a second list keeps the saved records intact for the comparison.
    CItemList again;
    ASSERT_EQ(store.Load(path, again), 0);
    const auto before = Records(list);
    const auto after = Records(again);
    ASSERT_EQ(after.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(before[i].name);
        ExpectSameFileFields(before[i], after[i]);
    }
}

// Two thousand layouts in the file: each comes back with its own values, in list order.
TEST_F(LayoutStoreTest, ThousandsOfLayoutsLoadInListOrder) {
    constexpr int kLayouts = 2000;
    std::string text = "[共通]\nnPoints=120\n";
    std::string names = "[USERPRNS]\n";
    for (int n = 0; n < kLayouts; ++n) {
        const std::string name = "L" + FormatInt(kLayouts - n);  // not the order of the sections
        names += name + "=\n";
        text += "[" + name + "]\nnMarginL=" + FormatInt(n) + "\nszFace=F" + FormatInt(n) + "\n";
    }
    // The name list comes after all the sections it refers to, so Load cannot depend on meeting it
    // first.
    dir.Write("velLayout.ini", text + names);
    ASSERT_EQ(store.Load(path, list), 0);
    const auto records = Records(list);
    ASSERT_EQ(records.size(), size_t(kLayouts) + 1);
    EXPECT_EQ(records[0].nPoints, 120);
    // Names run downwards while the margins run upwards: n = 0 is L2000 with margin 0 in record 1,
    // and n = 1999 is L1 with margin 1999 in record 2000. Record 0 is the common layout.
    for (int n : {0, 1, 999, kLayouts - 1}) {
        SCOPED_TRACE(n);
        const PrintLayout& r = records[size_t(n) + 1];
        EXPECT_EQ(std::string(r.name), "L" + FormatInt(kLayouts - n));
        EXPECT_EQ(r.nMarginL, n);
        EXPECT_EQ(std::string(r.szFace), "F" + FormatInt(n));
        EXPECT_EQ(r.nPoints, 90) << "a key the section lacks takes its default";
    }
}

TEST_F(LayoutStoreTest, TheFileHoldsExactlyTheListInItsOrder) {
    // Earlier contents that the list does not have: the save must drop both the section and its
    // entry, not merge with them.
    dir.Write("velLayout.ini", "[old]\nx=1\n[USERPRNS]\nold=\n");
    // Position decides, not the name: the first record is written as [共通] whatever it is called.
    Add(list, PrintLayoutDefaults("whatever the first is called"));
    Add(list, PrintLayoutDefaults("B"));
    PrintLayout gone = PrintLayoutDefaults("deleted one");
    // A deleted record stays in the list with its mark set, and Save passes over it both as a
    // section and in [USERPRNS].
    gone.deleted = 1;
    Add(list, gone);
    Add(list, PrintLayoutDefaults("A"));
    ASSERT_EQ(store.Save(path, list), 0);
    const std::string keys =
        "nExpand=0\nnDifDir=0\nnAlignHor=0\nnAlignVer=0\nnMarginL=0\nnMarginR=0\nnMarginT=0\nnMarginB=0\n"
        "nMarginH=0\nnMarginF=0\nnHeader=0\nnFooter=0\nnLineHeader=0\nnLineFooter=0\nnPageStartNo=0\n"
        "szMetaH_L=\nszMetaH_M=\nszMetaH_R=\nszMetaF_L=\nszMetaF_M=\nszMetaF_R=\nszFace=ＭＳ ゴシック\n"
        "nPoints=90\nnStyle=0\nnDmOrientation=0\nnDmCopies=1\nnDmCollate=1\nnDmDisOrder=0\n";
    // B stays ahead of A, so nothing is sorted, and the common layout has a section but no entry
    // in the name list.
    EXPECT_EQ(ReadFileBytes(path),
              "[共通]\n" + keys + "[B]\n" + keys + "[A]\n" + keys + "[USERPRNS]\nB=\nA=\n");
}

TEST_F(LayoutStoreTest, WithoutUserLayoutsThereIsNoList) {
    Add(list, PrintLayoutDefaults("共通"));
    PrintLayout gone = PrintLayoutDefaults("last");
    gone.deleted = 1;
    Add(list, gone);
    ASSERT_EQ(store.Save(path, list), 0);
    EXPECT_EQ(ReadFileBytes(path).find("USERPRNS"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path).find("last"), std::string::npos);
    // The list still holds two records at this point. One afterwards means that Load replaces the
    // contents instead of adding to them.
    ASSERT_EQ(store.Load(path, list), 0);
    EXPECT_EQ(Records(list).size(), 1u);
    // An empty list still writes the common layout.
    CItemList empty;
    ASSERT_EQ(store.Save(path, empty), 0);
    ASSERT_EQ(store.Load(path, list), 0);
    ASSERT_EQ(Records(list).size(), 1u);
    EXPECT_STREQ(Records(list)[0].name, "共通");
}

TEST_F(LayoutStoreTest, ListedNamesWithoutSectionsAndOddEntries) {
    dir.Write("velLayout.ini",
              "[共通]\nnMarginL=7\n[USERPRNS]\nnosection=\n共通=\nwith=\n[with]\nnMarginL=12\nszFace="
              "\"Quoted Face\"\n");
    ASSERT_EQ(store.Load(path, list), 0);
    const auto records = Records(list);
    // Of the three listed names the one equal to 共通 is dropped, which leaves the common layout and
    // two user layouts.
    ASSERT_EQ(records.size(), 3u) << "a user entry named like the common layout is not a second one";
    EXPECT_EQ(records[0].nMarginL, 7);
    EXPECT_STREQ(records[1].name, "nosection");
    EXPECT_EQ(records[1].nPoints, 90) << "a listed layout without a section has the defaults";
    EXPECT_STREQ(records[1].szFace, "ＭＳ ゴシック");
    EXPECT_STREQ(records[2].name, "with");
    EXPECT_EQ(records[2].nMarginL, 12);
    // Quotes around a value are taken off on loading.
    EXPECT_STREQ(records[2].szFace, "Quoted Face");
}

TEST_F(LayoutStoreTest, AFileWrittenInShiftJisReads) {
    std::string cp932;
    // The text starts as UTF-8 and is converted to code page 932 with CRLF line ends. Load gets no
    // hint of the encoding and must work it out from the bytes.
    ASSERT_TRUE(Utf8ToCp932(
        "[共通]\r\nszMetaH_L=ﾍﾟｰｼﾞ &p\r\n[USERPRNS]\r\n横長=\r\n[横長]\r\nnAlignHor=2\r\n", cp932));
    dir.Write("velLayout.ini", cp932);
    ASSERT_EQ(store.Load(path, list), 0);
    const auto records = Records(list);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0].szMetaH_L, "ﾍﾟｰｼﾞ &p");
    EXPECT_STREQ(records[1].name, "横長");
    EXPECT_EQ(records[1].nAlignHor, 2);
}

TEST_F(LayoutStoreTest, AFailedSaveIsReportedAndLeavesTheOldFileWhole) {
    // A file too large to be one of ours is never replaced.
    std::string big = "[共通]\nnMarginL=3\n";
    while (big.size() < 1200 * 1024) big += "; padding line of a file that is larger than any layout file\n";
    dir.Write("velLayout.ini", big);
    Add(list, PrintLayoutDefaults("共通"));
    // The list is valid here, so the size of the existing file is the only reason to fail.
    EXPECT_EQ(store.Save(path, list), -2);
    EXPECT_EQ(ReadFileBytes(path), big);

    // A name the file cannot hold fails the save before anything is written.
    const std::string good = "[共通]\nnMarginL=3\n";
    dir.Write("velLayout.ini", good);
    // Joins the valid common layout already in the list, so the bad name comes second. The file
    // must stay unchanged although the first record could have been written.
    Add(list, PrintLayoutDefaults("a]b"));
    EXPECT_EQ(store.Save(path, list), -2);
    EXPECT_EQ(ReadFileBytes(path), good);

    // A folder that is not there.
    CItemList common;
    Add(common, PrintLayoutDefaults("共通"));
    // A missing parent folder fails with the same -2 as the other cases.
    EXPECT_EQ(store.Save(dir.File("missing/velLayout.ini"), common), -2);
}

TEST_F(LayoutStoreTest, DefaultPathIsInTheProgramFolder) {
    // Stands in for the program folder during this test, so the default path can be compared with
    // a known place.
    TempProgramFolder home;
    EXPECT_EQ(CLayoutStore::DefaultPath(), home.path() + "/velLayout.ini");
}

}  // namespace
