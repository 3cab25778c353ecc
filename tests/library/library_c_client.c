/* A plain C program that uses libVELTIF10 as any client would: it writes a small TIFF file
 * of two pages, then calls every export before and after vTif10Init and checks the answers.
 * With the argument "dialogs" (under a display) it shows both dialogs instead, which the
 * library's automation variable closes, and checks what they wrote.
 * With "form PATH" it shows the paper-size dialog for the forms file PATH (mode 2) until a
 * person closes it, and prints the answer.
 * Exit code 0 when every check holds. */
#define _POSIX_C_SOURCE 200809L

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "veltif10.h"

_Static_assert(sizeof(PageInfo) == 88, "PageInfo is 88 bytes");
_Static_assert(offsetof(PageInfo, fXRes) == 32, "fXRes at 32");
_Static_assert(offsetof(PageInfo, szPaper) == 48, "szPaper at 48");
_Static_assert(offsetof(PageInfo, nLonger) == 80, "nLonger at 80");
_Static_assert(offsetof(PageInfo, bLandscape) == 84, "bLandscape at 84");

static int g_failures = 0;

#define CHECK_EQ(got, want)                                                                          \
    do {                                                                                             \
        long long g_ = (long long)(got), w_ = (long long)(want);                                     \
        if (g_ != w_) {                                                                              \
            fprintf(stderr, "%s:%d: %s is %lld, expected %lld\n", __FILE__, __LINE__, #got, g_, w_); \
            ++g_failures;                                                                            \
        }                                                                                            \
    } while (0)

static void Put16(unsigned char* p, unsigned v) {
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)(v >> 8);
}
static void Put32(unsigned char* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

/* One IFD entry of a little-endian TIFF file. */
static unsigned char* Entry(unsigned char* p, unsigned tag, unsigned type, uint32_t count, uint32_t value) {
    Put16(p, tag);
    Put16(p + 2, type);
    Put32(p + 4, count);
    if (type == 3 && count == 1) {
        Put16(p + 8, value);
        Put16(p + 10, 0);
    } else {
        Put32(p + 8, value);
    }
    return p + 12;
}

/* Two bilevel pages of width x height pixels at 100 dpi, sharing one zero-filled strip:
 * page 1 A4 portrait (827 x 1169), page 2 the same turned. The header's version word is
 * `version` (42 in a TIFF file). */
static int WriteTiffVersion(const char* path, unsigned version) {
    enum { kStripBytes = 104 * 1169, kIfdBytes = 2 + 11 * 12 + 4 };
    const uint32_t strip = 8, rational = strip + kStripBytes, ifd0 = rational + 8;
    const uint32_t ifd1 = ifd0 + kIfdBytes;
    static unsigned char file[8 + 104 * 1169 + 8 + 2 * (2 + 11 * 12 + 4)];
    const uint32_t widths[2] = {827, 1169}, heights[2] = {1169, 827};
    unsigned char* p;
    int page;
    FILE* f;
    memset(file, 0, sizeof file);
    memcpy(file, "II", 2);
    Put16(file + 2, version);
    Put32(file + 4, ifd0);
    Put32(file + rational, 100);
    Put32(file + rational + 4, 1);
    for (page = 0; page < 2; ++page) {
        const uint32_t at = page == 0 ? ifd0 : ifd1;
        const uint32_t rowBytes = (widths[page] + 7) / 8;
        p = file + at;
        Put16(p, 11);
        p += 2;
        p = Entry(p, 256, 4, 1, widths[page]);
        p = Entry(p, 257, 4, 1, heights[page]);
        p = Entry(p, 258, 3, 1, 1);
        p = Entry(p, 259, 3, 1, 1);
        p = Entry(p, 262, 3, 1, 0);
        p = Entry(p, 273, 4, 1, strip);
        p = Entry(p, 277, 3, 1, 1);
        p = Entry(p, 279, 4, 1, rowBytes * heights[page]);
        p = Entry(p, 282, 5, 1, rational);
        p = Entry(p, 283, 5, 1, rational);
        p = Entry(p, 296, 3, 1, 2);
        Put32(p, page == 0 ? ifd1 : 0);
    }
    f = fopen(path, "wb");
    if (f == NULL) {
        return -1;
    }
    if (fwrite(file, 1, sizeof file, f) != sizeof file) {
        fclose(f);
        return -1;
    }
    return fclose(f);
}

static int WriteTiff(const char* path) {
    return WriteTiffVersion(path, 42);
}

static void AllAnswerNotReady(const char* tif, const char* csv, const char* folder) {
    PageInfo info;
    char name[32];
    CHECK_EQ(vTif10GetPageInfos(tif, NULL), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10GetPageInfoOf(1, &info), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10SumInit(NULL, 0), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10SumPutFile(tif), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10SumGetFileCount(), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10SumGetSumCount(), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10SumGetName(0, name, (int)sizeof name), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10SumGetSheets(0, 0), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10SumGetSum(0), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10SumGetElseFile(0), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10SumGetElseSum(), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10GetBasicInfo(tif, csv, NULL), VTIF10_ERR_NOT_READY);
    CHECK_EQ(vTif10GetSum(folder, csv, NULL, 0), VTIF10_ERR_NOT_READY);
    CHECK_EQ(access(csv, F_OK), -1); /* nothing written */
}

/* 1 when the file holds the text. */
static int FileHas(const char* path, const char* text) {
    static char bytes[1 << 16];
    size_t n;
    FILE* f = fopen(path, "rb");
    if (f == NULL) {
        return 0;
    }
    n = fread(bytes, 1, sizeof bytes - 1, f);
    fclose(f);
    bytes[n] = '\0';
    return strstr(bytes, text) != NULL;
}

/* A classic file whose header version is not 42 answers as one whose version is: callers
 * compare these answers. */
static void OtherVersionsAnswerAsClassic(const char* folder) {
    static const unsigned versions[] = {0, 41, 43};
    char tif[256], csv[256];
    size_t i;
    PageInfo info;
    snprintf(csv, sizeof csv, "%s/version.csv", folder);
    for (i = 0; i < sizeof versions / sizeof versions[0]; ++i) {
        snprintf(tif, sizeof tif, "%s/v%u.tif", folder, versions[i]);
        if (WriteTiffVersion(tif, versions[i]) != 0) {
            fprintf(stderr, "cannot write %s\n", tif);
            ++g_failures;
            continue;
        }
        CHECK_EQ(vTif10GetPageInfos(tif, NULL), 2);
        CHECK_EQ(vTif10GetPageInfoOf(2, &info), 0);
        CHECK_EQ(info.nWidth, 1169);
        CHECK_EQ(strcmp(info.szPaper, "A4"), 0);
        CHECK_EQ(vTif10SumInit(NULL, 0), 0);
        CHECK_EQ(vTif10SumPutFile(tif), 0);
        CHECK_EQ(vTif10SumGetSheets(0, 4), 2);
        CHECK_EQ(vTif10GetBasicInfo(tif, csv, NULL), 0);
        CHECK_EQ(FileHas(csv, "\n2,"), 1);
        unlink(csv);
        unlink(tif);
    }
}

/* Both dialogs in a program without wx: the library starts wx for the first and uses it
 * again for the others. */
static void Dialogs(const char* folder, const char* tif) {
    char forms[256], work[256], kept[256], link[256], held[256];
    ssize_t n;
    FILE* f;
    VTif10PageRecord pages[2];
    void* items[2];
    PageSet set;
    snprintf(forms, sizeof forms, "%s/velForm.ini", folder);
    snprintf(work, sizeof work, "%s/vTifDump.txt", folder);
    snprintf(kept, sizeof kept, "%s/kept.txt", folder);

    setenv("VTIF10_DIALOG_AUTOCLOSE", "ok", 1);
    CHECK_EQ(vTif10DlgForm(VTIF10_DESKTOP_WINDOW, forms, 1), 0);
    CHECK_EQ(FileHas(forms, "[USERFORM]\n;\n"), 1); /* OK wrote the forms file */
    CHECK_EQ(FileHas(forms, "[A4]\n"), 1);
    setenv("VTIF10_DIALOG_AUTOCLOSE", "cancel", 1);
    CHECK_EQ(vTif10DlgForm(VTIF10_DESKTOP_WINDOW, forms, 2), -1);

    memset(pages, 0, sizeof pages);
    pages[0].path = tif;
    pages[0].pageNumber = 2147483647; /* shown as 2147483648, beyond an int */
    pages[1].path = tif;
    pages[1].pageIndex = 1;
    pages[1].pageNumber = 1;
    items[0] = &pages[0];
    items[1] = &pages[1];
    set.count = 2;
    set.items = items;
    CHECK_EQ(vTif10DlgTagDump(VTIF10_DESKTOP_WINDOW, work, &set), 0);
    /* The first page's table: ImageWidth 827 first. */
    CHECK_EQ(FileHas(work, "256, 4,LONG     ,1,827,x方向のピクセル数,\r\n"), 1);
    /* A work file that is a link to a regular file is written through, and stays a link. */
    snprintf(link, sizeof link, "%s/dump-link.txt", folder);
    unlink(work);
    f = fopen(kept, "w");
    CHECK_EQ(f != NULL, 1);
    if (f != NULL) {
        fputs("an older dump\n", f);
        fclose(f);
    }
    CHECK_EQ(symlink(kept, link), 0);
    CHECK_EQ(vTif10DlgTagDump(VTIF10_DESKTOP_WINDOW, link, &set), 0);
    CHECK_EQ(FileHas(kept, "256, 4,LONG     ,1,827,x方向のピクセル数,\r\n"), 1);
    CHECK_EQ(FileHas(kept, "an older dump"), 0);
    n = readlink(link, held, sizeof held - 1);
    CHECK_EQ(n >= 0 && (size_t)n == strlen(kept) && strncmp(held, kept, (size_t)n) == 0, 1);
    unlink(link);
    unlink(kept);
    unlink(forms);
}

/* The dialogs refuse a null owner window without showing anything. */
static void DialogsWithoutOwner(const char* tif) {
    VTif10PageRecord page;
    void* items[1];
    PageSet set;
    memset(&page, 0, sizeof page);
    page.path = tif;
    items[0] = &page;
    set.count = 1;
    set.items = items;
    CHECK_EQ(vTif10DlgForm(NULL, NULL, 2), -1);
    CHECK_EQ(vTif10DlgTagDump(NULL, "/tmp/never-written.txt", &set), 0);
    CHECK_EQ(access("/tmp/never-written.txt", F_OK), -1);
}

/* An output that is a symbolic link: one that leads to a regular file the call does not read is
 * written through, the others (to no file, a loop, a folder, the TIFF file) are refused; the
 * link stays either way. */
static void LinkOutputsLeadToAFileOrAreRefused(const char* folder, const char* tif, const char* csv) {
    static const char* const targets[] = {"gone.csv", "loop.csv", ".", "two.tif", "info.csv"};
    char link[256], target[256], held[256];
    struct stat tiffBefore, tiffAfter;
    size_t i;
    CHECK_EQ(stat(tif, &tiffBefore), 0);
    for (i = 0; i < sizeof targets / sizeof targets[0]; ++i) {
        ssize_t n;
        const int toFile = strcmp(targets[i], "info.csv") == 0;
        snprintf(link, sizeof link, "%s/loop.csv", folder);
        if (strcmp(targets[i], "loop.csv") != 0)
            snprintf(link, sizeof link, "%s/link%u.csv", folder, (unsigned)i);
        snprintf(target, sizeof target, "%s/%s", folder, targets[i]);
        CHECK_EQ(symlink(target, link), 0);
        CHECK_EQ(vTif10GetBasicInfo(tif, link, NULL), toFile ? 0 : VTIF10_ERR_BAD_OUTPUT);
        if (toFile) CHECK_EQ(FileHas(csv, "\n2,"), 1); /* the page information, through the link */
        CHECK_EQ(vTif10GetSum(folder, link, NULL, 0), toFile ? 0 : VTIF10_ERR_BAD_OUTPUT);
        if (toFile) CHECK_EQ(FileHas(csv, "\"合計\""), 1); /* the summary, through the link */
        n = readlink(link, held, sizeof held - 1);
        CHECK_EQ(n, (ssize_t)strlen(target));
        CHECK_EQ(n >= 0 && strncmp(held, target, (size_t)n) == 0, 1); /* the link as it was */
        unlink(link);
    }
    snprintf(target, sizeof target, "%s/gone.csv", folder);
    CHECK_EQ(access(target, F_OK), -1); /* nothing made where a link led */
    CHECK_EQ(stat(tif, &tiffAfter), 0); /* the TIFF file a link led to is not replaced */
    CHECK_EQ(tiffAfter.st_ino == tiffBefore.st_ino && tiffAfter.st_size == tiffBefore.st_size, 1);
    CHECK_EQ(tiffAfter.st_mtim.tv_nsec == tiffBefore.st_mtim.tv_nsec, 1);
}

int main(int argc, char** argv) {
    char folder[] = "/tmp/veltif10-c-XXXXXX";
    char tif[256], csv[256], sum[256];
    PageInfo info;
    char name[32];
    if (argc > 2 && strcmp(argv[1], "form") == 0) {
        printf("%d\n", vTif10DlgForm(VTIF10_DESKTOP_WINDOW, argv[2], 2));
        return 0;
    }
    if (mkdtemp(folder) == NULL) {
        perror("mkdtemp");
        return 2;
    }
    setenv("FOLVIO_HOME", folder, 1); /* the default forms file is looked for there */
    snprintf(tif, sizeof tif, "%s/two.tif", folder);
    snprintf(csv, sizeof csv, "%s/info.csv", folder);
    snprintf(sum, sizeof sum, "%s/sum.csv", folder);
    if (WriteTiff(tif) != 0) {
        perror("write tiff");
        return 2;
    }

    if (argc > 1 && strcmp(argv[1], "dialogs") == 0) {
        /* A home of its own for the desktop libraries that wx starts. */
        setenv("HOME", folder, 1);
        setenv("XDG_RUNTIME_DIR", folder, 1);
        Dialogs(folder, tif);
        unlink(tif);
        rmdir(folder);
        return g_failures == 0 ? 0 : 1;
    }

    AllAnswerNotReady(tif, csv, folder);
    DialogsWithoutOwner(tif);
    CHECK_EQ(vTif10Init(), 0);
    CHECK_EQ(vTif10Init(), 0);

    CHECK_EQ(vTif10GetPageInfos(tif, NULL), 2);
    memset(&info, 0xA5, sizeof info);
    CHECK_EQ(vTif10GetPageInfoOf(2, &info), 0);
    CHECK_EQ(info.nPage, 2);
    CHECK_EQ(info.nCompression, 1);
    CHECK_EQ(info.nBitsPerSample, 1);
    CHECK_EQ(info.nDataBytes, 147 * 827); /* (1169 + 7) / 8 bytes a row */
    CHECK_EQ(info.nWidth, 1169);
    CHECK_EQ(info.nHeight, 827);
    CHECK_EQ(info.nXUnit, 2);
    CHECK_EQ(info.nYUnit, 2);
    CHECK_EQ(info.fXRes == 100.0f, 1);
    CHECK_EQ((int)(info.fWidthMm * 10.0f + 0.5f), 2969); /* 1169 / 100 x 25.4 = 296.9 mm */
    CHECK_EQ((int)(info.fHeightMm * 10.0f + 0.5f), 2101);
    CHECK_EQ(strcmp(info.szPaper, "A4"), 0);
    CHECK_EQ(info.nLonger, 0);
    CHECK_EQ(info.bLandscape, 1);
    CHECK_EQ(vTif10GetPageInfoOf(3, &info), VTIF10_ERR_NO_ITEM);
    CHECK_EQ(info.nWidth, 0);
    CHECK_EQ(vTif10GetPageInfoOf(1, NULL), -1);

    CHECK_EQ(vTif10SumInit(NULL, 0), 0);
    CHECK_EQ(vTif10SumPutFile(tif), 0);
    CHECK_EQ(vTif10SumPutFile("picture.jpg"), -1);
    CHECK_EQ(vTif10SumGetFileCount(), 1);
    CHECK_EQ(vTif10SumGetSumCount(), 28);
    CHECK_EQ(vTif10SumGetName(4, name, (int)sizeof name), 0);
    CHECK_EQ(strcmp(name, "A4"), 0);
    CHECK_EQ(vTif10SumGetName(4, name, 2), -3);
    CHECK_EQ(vTif10SumGetSheets(0, 4), 2);
    CHECK_EQ(vTif10SumGetSum(4), 2);
    CHECK_EQ(vTif10SumGetElseFile(0), 0);
    CHECK_EQ(vTif10SumGetElseSum(), 0);
    CHECK_EQ(vTif10SumGetSheets(1, 4), VTIF10_ERR_NO_ITEM);

    CHECK_EQ(vTif10GetBasicInfo(tif, csv, NULL), 0);
    CHECK_EQ(access(csv, F_OK), 0);
    CHECK_EQ(vTif10GetBasicInfo(tif, tif, NULL), VTIF10_ERR_BAD_OUTPUT); /* never onto the input */
    LinkOutputsLeadToAFileOrAreRefused(folder, tif, csv);
    CHECK_EQ(vTif10GetSum(folder, sum, NULL, 1), 0);
    CHECK_EQ(access(sum, F_OK), 0);
    OtherVersionsAnswerAsClassic(folder);

    unlink(tif);
    unlink(csv);
    unlink(sum);
    rmdir(folder);
    if (g_failures != 0) {
        fprintf(stderr, "%d check(s) failed\n", g_failures);
        return 1;
    }
    return 0;
}
