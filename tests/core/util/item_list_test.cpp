/*
 * Exercises CItemList by adding items and reading them back through its cursor: Rewind, Next and
 * Seek choose the current item, whose data shows in pItem, nLen and nSize. Plain lists are checked
 * for bytes stored by value, owning lists for objects destroyed through the shared counter in
 * Tracked, and the file tests send lines through LoadLines and SaveLines inside a TempDir. Many
 * checks compare whole lists through Items, which moves the list's cursor as it reads. Page
 * records and their row size are tested here too, because page lists hold such records as plain
 * items.
 */
#include "core/util/item_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/tiff/page_record.h"
#include "platform/text.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

// Yields an empty string when the file can't be opened, so a missing file and an empty one look
// alike to the caller.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes on return, so the bytes are there for the
// code under test to read.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Every item as a string of its stored length (nSize bytes), so NULs and line ends show.
std::vector<std::string> Items(CItemList& list) {
    std::vector<std::string> out;
    // Starts from the top wherever the cursor was and leaves it past the last item, so a caller in
    // the middle of a walk loses its place.
    list.Rewind();
    while (list.Next() == 0) out.emplace_back(list.pItem, size_t(list.nSize));
    return out;
}

TEST(ItemListTest, AddSetsTheCurrentItemFields) {
    CItemList list;
    const char text[] = "hello";
    ASSERT_EQ(list.Add(text, 6), 0);
    EXPECT_STREQ(list.pItem, "hello");
    EXPECT_NE(list.pItem, text) << "stored by value";
    // Right after Add, nLen is the length passed in, here 6 with the NUL. After Next or Seek it is
    // the string length instead, as the next test shows.
    EXPECT_EQ(list.nLen, 6);
    EXPECT_EQ(list.nSize, 6);

    ASSERT_EQ(list.Add(text, 5), 0) << "length without the NUL: the copy is still terminated";
    EXPECT_STREQ(list.pItem, "hello");
    EXPECT_EQ(list.nLen, 5);

    // A refused add still changes the current item: pItem and nLen are reset while the two stored
    // items stay.
    EXPECT_EQ(list.Add(text, 0), kBufcErrBadSize);
    EXPECT_EQ(list.pItem, nullptr);
    EXPECT_EQ(list.nLen, 0);
    EXPECT_EQ(list.Count(), 2);
}

TEST(ItemListTest, NextAndSeekSetLengthAndSizeAsCallersReadThem) {
    CItemList list;
    // Stored with its NUL, so length and size differ later (2 and 3). The next item is stored
    // without one, so both are 4.
    ASSERT_EQ(list.Add("ab", 3), 0);
    ASSERT_EQ(list.Add("wxyz", 4), 0);
    struct Rec {
        int32_t a;
        char name[12];
    } rec{1, "rec"};
    ASSERT_EQ(list.Add(&rec, sizeof rec), 0);

    list.Rewind();
    ASSERT_EQ(list.Next(), 0);
    EXPECT_STREQ(list.pItem, "ab");
    EXPECT_EQ(list.nLen, 2) << "strlen";
    EXPECT_EQ(list.nSize, 3) << "stored size";
    ASSERT_EQ(list.Next(), 0);
    EXPECT_EQ(list.nLen, 4);
    EXPECT_EQ(list.nSize, 4);
    ASSERT_EQ(list.Next(), 0);
    EXPECT_EQ(list.ItemAs<Rec>()->a, 1);
    EXPECT_STREQ(list.ItemAs<Rec>()->name, "rec");
    EXPECT_EQ(list.nSize, int32_t(sizeof rec));
    EXPECT_EQ(list.Next(), kBufcErrEnd);

    // No stored item can have a size of -5, so finding it again after Seek proves the field was
    // not written.
    list.nSize = -5;
    ASSERT_EQ(list.Seek(1), 0);
    EXPECT_STREQ(list.pItem, "wxyz");
    EXPECT_EQ(list.nLen, 4);
    EXPECT_EQ(list.nSize, -5) << "seek leaves nSize alone";
    ASSERT_EQ(list.Next(), 0) << "the next item after a seek is index + 1";
    EXPECT_EQ(list.nSize, int32_t(sizeof rec));
    // Three items have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(list.Seek(3), kBufcErrEnd);
}

TEST(ItemListTest, EmptyListCursor) {
    CItemList list;
    EXPECT_EQ(list.Count(), 0);
    // Rewinding an empty list succeeds; the end is reported only when an item is asked for.
    EXPECT_EQ(list.Rewind(), 0);
    EXPECT_EQ(list.Next(), kBufcErrEnd);
    EXPECT_EQ(list.Seek(0), kBufcErrEnd);
}

TEST(ItemListTest, StoredItemsKeepTheirAddressesOverManyAdds) {
    CItemList list;
    std::vector<const char*> addresses;
    // Enough adds that storage kept in one growing block would have to move, which would leave
    // earlier addresses stale.
    constexpr int kCount = 100000;
    for (int i = 0; i < kCount; ++i) {
        std::string s = std::to_string(i);
        ASSERT_EQ(list.Add(s.c_str(), int32_t(s.size() + 1)), 0);
        // After Add, pItem is the address of the stored copy, not of the local string s, which is
        // gone after this pass.
        addresses.push_back(list.pItem);
    }
    list.Rewind();
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(list.Next(), 0);
        // Compares the pointers themselves: equal text at a new address would still fail.
        ASSERT_EQ(list.pItem, addresses[i]);
        ASSERT_EQ(std::string(addresses[i]), std::to_string(i));
    }
}

TEST(ItemListTest, ClearEmptiesAndResetsModeAndTag) {
    CItemList list;
    list.Add("a", 2);
    list.SetTag(77);
    EXPECT_EQ(list.Header()->tag, 77);
    ASSERT_EQ(list.Clear(), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Header()->tag, 0);
    EXPECT_EQ(list.Header()->mode, kBufcPlain);
    ASSERT_EQ(list.Add("b", 2), 0) << "usable at once";
    EXPECT_EQ(list.Count(), 1);
}

// Counts live instances so the tests can see owned objects being destroyed exactly once.
struct Tracked {
    // Shared by all the tests in the process, so each test that counts sets it to 0 first. An
    // object destroyed twice would take it below the expected number.
    static int live;
    int value;
    explicit Tracked(int v) : value(v) { ++live; }
    // Virtual, so that a TrackedChild held as a Tracked pointer is destroyed in full, its payload
    // included.
    virtual ~Tracked() { --live; }
};
int Tracked::live = 0;

struct TrackedChild : Tracked {
    std::string payload = std::string(100, 'x');  // leaks show under ASan if the wrong destructor runs
    explicit TrackedChild(int v) : Tracked(v) {}
};

TEST(ItemListOwningTest, OwnedObjectsAreDestroyedByClearDeleteAndDestructor) {
    Tracked::live = 0;
    {
        // The list lives in an inner block so that its destructor runs before the last check of
        // the counter.
        CItemList list;
        ASSERT_EQ(list.InitOwning(), 0);
        EXPECT_EQ(list.Header()->mode, kBufcOwning);
        // With no item yet, pItem points at the list's own header, so it must not be read as an
        // object before an add or a Next.
        EXPECT_EQ(list.pItem, reinterpret_cast<char*>(list.Header()));
        ASSERT_EQ(list.AddOwned(new Tracked(1)), 0);
        // The cast makes the template see Tracked, so the list must destroy a child knowing only
        // its base type.
        ASSERT_EQ(list.AddOwned(static_cast<Tracked*>(new TrackedChild(2))), 0);
        // The type is spelled out because nullptr alone gives the compiler nothing to deduce it
        // from. The slot counts as an item: Next stops on it below with a null pItem.
        ASSERT_EQ(list.AddOwned<Tracked>(nullptr), 0) << "a null slot is allowed and skipped";
        EXPECT_EQ(Tracked::live, 2);

        list.Rewind();
        ASSERT_EQ(list.Next(), 0);
        EXPECT_EQ(list.ItemAs<Tracked>()->value, 1) << "pItem is the object after Next";
        ASSERT_EQ(list.Next(), 0);
        EXPECT_EQ(list.ItemAs<Tracked>()->value, 2);
        ASSERT_EQ(list.Next(), 0);
        EXPECT_EQ(list.pItem, nullptr);

        ASSERT_EQ(list.Clear(), 0);
        EXPECT_EQ(Tracked::live, 0) << "clearing an owning list destroys its objects";

        // Each round sets owning mode again before adding, because AddOwned refuses a list that is
        // not owning.
        ASSERT_EQ(list.InitOwning(), 0);
        list.AddOwned(new Tracked(3));
        EXPECT_EQ(list.DeleteOwned(), 0);
        EXPECT_EQ(Tracked::live, 0);

        // These two objects are left in the list on purpose, for the destructor at the end of the
        // block.
        ASSERT_EQ(list.InitOwning(), 0);
        list.AddOwned(new Tracked(4));
        list.AddOwned(new Tracked(5));
        EXPECT_EQ(Tracked::live, 2);
    }
    EXPECT_EQ(Tracked::live, 0) << "the destructor destroys what is left";
}

TEST(ItemListOwningTest, NestedListsAreFreedNeverDeletedAsObjects) {
    Tracked::live = 0;
    CItemList list;
    ASSERT_EQ(list.InitOwning(), 0);
    list.AddOwned(new Tracked(1));
    // Creates the nested list as an item of the owning list, between two objects, so that deletion
    // must tell the two kinds apart in one walk.
    ASSERT_EQ(BufcCreate(list.Header(), kBufcNested, 5), 0);
    // Read straight after the create, while the nested list is still the current item of the outer
    // one.
    auto* nested = static_cast<BufcHeader*>(list.Header()->curData);
    // BufcAdd takes the size before the data; 6 is "inner" with its NUL.
    ASSERT_EQ(BufcAdd(nested, 6, "inner"), 0);
    list.AddOwned(new Tracked(2));
    EXPECT_EQ(list.Count(), 3);

    list.Rewind();
    list.Next();
    ASSERT_EQ(list.Next(), 0);
    EXPECT_EQ(list.pItem, reinterpret_cast<char*>(nested)) << "a nested list reads as its header";

    // A nested header begins with the magic word: deleting it as an object would crash.
    EXPECT_EQ(list.DeleteOwned(), 0);
    EXPECT_EQ(Tracked::live, 0);
}

TEST(ItemListOwningTest, PlainAddsAreRefusedAndOwnedAddsNeedAnOwningList) {
    Tracked::live = 0;
    CItemList owning;
    owning.InitOwning();
    void* p = nullptr;
    EXPECT_EQ(owning.Add(&p, sizeof p), kBufcErrBadSize) << "a bare pointer has no way to be deleted";
    CItemList plain;
    // Ownership passes with the call even when it fails: the list has destroyed the object by the
    // time it returns the error, so a caller must not delete it again.
    EXPECT_EQ(plain.AddOwned(new Tracked(1)), kBufcErrBadSize);
    EXPECT_EQ(Tracked::live, 0) << "the refused object is not leaked";
}

TEST(ItemListOwningTest, InitOwningOnAFilledListFreesItFirst) {
    CItemList list;
    list.Add("abc", 4);
    ASSERT_EQ(list.InitOwning(), 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ItemListCopyTest, CopiesEveryItemWithItsOwnSizeOrAGivenLength) {
    CItemList src;
    src.Add("one", 4);
    src.Add("three", 6);
    CItemList dst;
    // Something to be replaced: CopyTo clears the destination first, so "old" must not show up in
    // any result.
    dst.Add("old", 4);

    ASSERT_EQ(src.CopyTo(&dst, 0), 0);
    // The explicit lengths are needed because a string built from a literal alone would stop at
    // the first NUL.
    EXPECT_EQ(Items(dst), (std::vector<std::string>{std::string("one\0", 4), std::string("three\0", 6)}));

    // Every copy becomes exactly 8 bytes: "one" with its NUL is 4 and gets 4 zeros, "three" is 6
    // and gets 2.
    ASSERT_EQ(src.CopyTo(&dst, 8), 0);
    EXPECT_EQ(Items(dst),
              (std::vector<std::string>{std::string("one\0\0\0\0\0", 8), std::string("three\0\0\0", 8)}))
        << "longer than an item: zero-padded, never read past it";

    // A length shorter than the item cuts it, and no NUL is counted in the stored size.
    ASSERT_EQ(src.CopyTo(&dst, 2), 0);
    EXPECT_EQ(Items(dst), (std::vector<std::string>{"on", "th"}));

    CItemList empty;
    EXPECT_EQ(empty.CopyTo(&dst, 0), -1);
    EXPECT_EQ(dst.Count(), 0) << "the destination is cleared even so";
    EXPECT_EQ(src.CopyTo(&src, 0), -1) << "copying onto itself would clear the source";
    EXPECT_EQ(src.Count(), 2);
}

// A page list is a list of page records stored by value; the lists, the thumbnails and the
// form matcher keep pointers to the stored records.
TEST(ItemListPageRecordTest, StoredPageRecordsAreCopiesThatStayPut) {
    CItemList pages;
    // Only the pointer goes into the record, so the string must outlive the list. The check below
    // compares addresses, not text.
    const char* path = "/scans/a.tif";
    std::vector<PageRecord*> stored;
    for (int i = 0; i < 1000; ++i) {
        PageRecord rec;
        rec.path = path;
        rec.pageIndex = i;
        rec.width = 1728;
        rec.xRes = 200.0;
        ASSERT_EQ(pages.Add(&rec, sizeof rec), 0);
        // Keeps the address inside the list; rec itself ends with each pass of the loop.
        stored.push_back(pages.ItemAs<PageRecord>());
    }
    stored[500]->formMatched = 1;  // written through the pointer, as the form matcher does
    pages.Rewind();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(pages.Next(), 0);
        ASSERT_EQ(pages.ItemAs<PageRecord>(), stored[size_t(i)]);
        EXPECT_EQ(stored[size_t(i)]->pageIndex, i);
        EXPECT_EQ(stored[size_t(i)]->path, path) << "the path is the caller's string, not a copy";
        EXPECT_EQ(stored[size_t(i)]->tag, 0u) << "description records own nothing";
    }
    EXPECT_EQ(stored[500]->formMatched, 1);
}

TEST(PageRecordTest, RowBytesArePaddedToFourBytes) {
    struct Case {
        // The size in bits is rounded up to whole 32-bit words: 24 * 3 = 72 bits take 3 words, 12
        // bytes. The fields are 64-bit because the widest case gives 8589934588 bytes, more than
        // 32 bits can hold.
        int64_t bitsPerPixel, width, expected;
        const char* why;
    };
    const Case cases[] = {
        {1, 1, 4, "one bit still takes a whole 32-bit word"},
        {1, 32, 4, "32 bilevel pixels fill one word"},
        {1, 33, 8, "one more pixel starts the next word"},
        {1, 1728, 216, "a G3 fax line: 1728 bits"},
        {8, 3, 4, "grey: 3 bytes padded to 4"},
        {0, 3, 4, "0 bits per pixel counts as 8"},
        {0, 5, 8, "0 bits per pixel, 5 pixels: 5 bytes padded to 8"},
        {24, 3, 12, "RGB: 9 bytes padded to 12"},
        {4, 7, 4, "16 colours: 28 bits"},
        {32, 2147483647, 8589934588, "the widest page a record can hold does not overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PageRowBytes(c.bitsPerPixel, c.width), c.expected);
    }
}

// GoogleTest builds a new fixture for each test, so every test has its own TempDir and file names
// can be reused between tests.
class ItemListFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string Path(const char* name) { return dir.path() + "/" + name; }
};

TEST_F(ItemListFileTest, LoadLinesSplitsAndStripsLineEnds) {
    // A reader that took lines in smaller fixed pieces would turn this one into several items.
    const std::string longLine(5000, 'L');
    struct Case {
        std::string bytes;
        int32_t keepEol;
        std::vector<std::string> items;  // each with its stored bytes
        const char* why;
    };
    using V = std::vector<std::string>;
    // Built by count, since a string made from the literal would be empty. Add refuses a size of
    // 0, so an empty line needs this one byte to exist as an item.
    const std::string nul(1, '\0');
    // In the row with a line feed before Ctrl-Z only the mark goes: the line it stood on remains
    // as an empty item, so two items are expected.
    const Case cases[] = {
        {"a\n\nb\n", 0, V{"a", nul, "b"}, "LF lines; an empty line is one NUL byte"},
        {"a\n\nb\n", 1, V{"a\n", "\n", "b\n"}, "keepEol keeps the line feed"},
        {"a\r\n\r\nb\r\n", 0, V{"a", nul, "b"}, "CR LF lines lose the CR as well"},
        {"a\r\nb\r\n", 1, V{"a\n", "b\n"}, "kept line ends read as LF, as text mode gave them"},
        {"a\nb", 0, V{"a", "b"}, "no final newline"},
        {"a\n\x1a", 0, V{"a", nul}, "a Ctrl-Z end mark is dropped"},
        {"a\x1a", 0, V{"a"}, "Ctrl-Z right after the text"},
        {"a\rb\n", 0, V{"a\rb"}, "a CR inside a line stays"},
        {longLine + "\r\nx\n", 0, V{longLine, "x"}, "a 5,000-character line stays one item"},
        {"", 0, V{}, "an empty file gives no items"},
        {"\xe6\x97\xa5\xe6\x9c\xac\n", 0, V{"\xe6\x97\xa5\xe6\x9c\xac"}, "UTF-8 text unchanged"},
        {"\x93\xfa\x96\x7b\r\n\x83\x74\x83\x40\x83\x43\x83\x8b\r\n", 0,
         V{"\xe6\x97\xa5\xe6\x9c\xac", "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab"},
         "a file written in Shift-JIS is read as UTF-8"},
        {"\xef\xbb\xbf"
         "a\n",
         0, V{"a"}, "a UTF-8 byte-order mark is not part of the first line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WriteFile(Path("lines.txt"), c.bytes);
        // A new list for each case, because LoadLines appends to what is already there.
        CItemList list;
        ASSERT_EQ(list.LoadLines(Path("lines.txt").c_str(), c.keepEol), 0);
        EXPECT_EQ(Items(list), c.items);
    }
}

TEST_F(ItemListFileTest, LoadLinesAppendsAndReportsFailures) {
    CItemList list;
    list.Add("kept", 5);
    WriteFile(Path("a.txt"), "x\ny\n");
    ASSERT_EQ(list.LoadLines(Path("a.txt").c_str(), 0), 0);
    // The earlier item keeps its NUL in the stored size, while loaded lines are stored without
    // one.
    EXPECT_EQ(Items(list), (std::vector<std::string>{std::string("kept\0", 5), "x", "y"}));

    EXPECT_EQ(list.LoadLines(Path("missing.txt").c_str(), 0), -1);
    EXPECT_EQ(list.LoadLines(dir.path().c_str(), 0), -1) << "a folder is not a text file";
    EXPECT_EQ(list.LoadLines(nullptr, 0), -1);

    // A file far larger than any line file of ours is refused before it is held in memory.
    const std::string huge = Path("huge.txt");
    WriteFile(huge, "first\n");
    // One byte over the limit. The file still begins with a readable line, so the count of 0 shows
    // that nothing was added before the refusal.
    std::filesystem::resize_file(huge, kTextFileMaxBytes + 1);  // sparse: no disk space
    CItemList refused;
    EXPECT_EQ(refused.LoadLines(huge.c_str(), 0), -1);
    EXPECT_EQ(refused.Count(), 0);

    // The length of 7 is given so that the bytes after the NUL reach the file.
    WriteFile(Path("nul.txt"), std::string("p\n\0q\nr\n", 7));
    CItemList partial;
    EXPECT_EQ(partial.LoadLines(Path("nul.txt").c_str(), 0), -1) << "a line starting with NUL ends the read";
    // Lines read before the failure stay in the list, so a result of -1 does not mean the list is
    // unchanged.
    EXPECT_EQ(Items(partial), (std::vector<std::string>{"p"}));
}

TEST_F(ItemListFileTest, SaveLinesWritesCrLfAndSkipsEmptyItems) {
    CItemList list;
    // Items stored with and without their NUL are mixed here, and the file must not show the
    // difference.
    list.Add("a", 1);
    list.Add("", 1);
    list.Add("b,c", 4);
    list.Add("two\nlines", 9);
    // All 11 bytes are stored, but only the text before the first NUL is written. The line feed
    // inside the item above becomes CR LF, so that item gives two lines.
    list.Add("text\0hidden", 11);
    ASSERT_EQ(list.SaveLines(Path("out.csv").c_str()), 0);
    EXPECT_EQ(ReadFile(Path("out.csv")), "a\r\nb,c\r\ntwo\r\nlines\r\ntext\r\n");

    EXPECT_EQ(list.SaveLines((dir.path() + "/no/such/folder/x.txt").c_str()), -1);
    EXPECT_EQ(list.SaveLines(nullptr), -1);
}

TEST_F(ItemListFileTest, SaveLinesInTheMiddleOfAWalkLeavesTheWalkWhereItWas) {
    CItemList list;
    for (const char* item : {"p0", "p1", "p2", "p3", "p4", "p5"}) list.Add(item, 3);
    ASSERT_EQ(list.Seek(3), 0);
    ASSERT_EQ(list.SaveLines(Path("walk.txt").c_str()), 0);
    // Seeks walk from the cursor when it is nearest: it must still be known to stand on p3.
    for (int index : {4, 2, 3, 1, 5}) {
        SCOPED_TRACE(index);
        // The order goes forwards and backwards around p3, so a cursor whose index and item had
        // drifted apart would land on a wrong neighbour.
        ASSERT_EQ(list.Seek(index), 0);
        EXPECT_EQ(std::string(list.pItem), "p" + std::to_string(index));
    }
    ASSERT_EQ(list.Seek(2), 0);
    ASSERT_EQ(list.SaveLines(Path("walk.txt").c_str()), 0);
    // The save reads all six items, yet Next must go on from index 2 as if it had not happened.
    ASSERT_EQ(list.Next(), 0);
    EXPECT_STREQ(list.pItem, "p3");
}

TEST_F(ItemListFileTest, SaveLinesReplacesOnlyRegularFilesAndKeepsTheOldOneOnFailure) {
    CItemList list;
    list.Add("row", 3);
    // A list export must not hang on a FIFO nor turn a folder or a device into a file.
    const std::string fifo = Path("pipe.csv");
    // Nobody reads from this pipe, so simply opening it for writing would block the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(list.SaveLines(fifo.c_str()), -1);
    EXPECT_EQ(list.SaveLines(dir.path().c_str()), -1);
    EXPECT_EQ(list.SaveLines("/dev/null"), -1);
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    // Proves that the refusal also left the pipe in place and did not swap a regular file in under
    // its name.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    const std::string old = "the older list\r\n";
    const std::string out = Path("list.csv");
    WriteFile(out, old);
    CItemList big;
    for (int i = 0; i < 1000; ++i) big.Add("a line of the file list,with fields", 35);
    // The list needs 37000 bytes and the limit is 1024, so the write fails part way. The callback
    // returns 0 when SaveLines reports that failure, which makes 0 the passing result.
    EXPECT_EQ(RunWithFileSizeLimit(1024, [&] { return big.SaveLines(out.c_str()) == -1 ? 0 : 1; }), 0);
    EXPECT_EQ(ReadFile(out), old) << "the old file, byte for byte";
    ASSERT_EQ(big.SaveLines(out.c_str()), 0);
    // Each line is 35 characters plus CR LF.
    EXPECT_EQ(ReadFile(out).size(), 1000u * 37);
}

// A list export to a link: one to a regular file writes that file and stays a link; one that
// leads to no file (its file gone, a loop) is refused and stays as it was, never replaced by
// the list.
TEST_F(ItemListFileTest, SaveLinesWritesThroughALinkToAFileAndLeavesAnyOtherLink) {
    CItemList list;
    list.Add("row", 4);
    const std::string file = Path("kept.csv");
    WriteFile(file, "older\r\n");
    struct Case {
        const char* name;
        std::string target;
        int32_t rc;
        const char* why;
    };
    // The first case writes the target file. The others must fail without touching it, as the
    // check after the loop confirms.
    const Case cases[] = {
        {"to-file.csv", file, 0, "a link to a regular file"},
        {"dangling.csv", Path("gone.csv"), -1, "a link to no file"},
        {"loop.csv", Path("loop.csv"), -1, "a link to itself"},
        {"to-folder.csv", dir.path(), -1, "a link to a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string link = Path(c.name);
        // A link can be made before its target exists, which is how the dangling and looping cases
        // are set up.
        ASSERT_EQ(symlink(c.target.c_str(), link.c_str()), 0);
        EXPECT_EQ(list.SaveLines(link.c_str()), c.rc);
        EXPECT_EQ(ReadLinkText(link), c.target) << "still the link it was";
    }
    EXPECT_EQ(ReadFile(file), "row\r\n") << "written through the link to it";
    EXPECT_FALSE(std::filesystem::exists(Path("gone.csv")));
}

TEST_F(ItemListFileTest, LoadedLinesSaveAndLoadBackUnchanged) {
    WriteFile(Path("in.txt"), "first\r\nsecond\nthird");
    CItemList list;
    ASSERT_EQ(list.LoadLines(Path("in.txt").c_str(), 0), 0);
    ASSERT_EQ(list.SaveLines(Path("out.txt").c_str()), 0);
    // Mixed line ends all come out as CR LF, and the last line gains one. So the items survive the
    // round trip, not the bytes of the first file.
    EXPECT_EQ(ReadFile(Path("out.txt")), "first\r\nsecond\r\nthird\r\n");
    CItemList again;
    ASSERT_EQ(again.LoadLines(Path("out.txt").c_str(), 0), 0);
    EXPECT_EQ(Items(again), Items(list));
}

}  // namespace
