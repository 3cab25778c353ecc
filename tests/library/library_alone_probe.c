/* Loads a libVELTIF10.so given by path into a process of its own that links nothing of the
 * desktop, as a program on a server would: every data export must work, both dialog
 * exports must answer VTIF10_ERR_NO_DIALOGS when no dialog module lies beside the library,
 * and no wx, GTK or CUPS library may have come into the process.
 *   library_alone_probe LIBRARY TIFF PAGES FOLDER
 * TIFF has PAGES pages and lies in FOLDER; output files are written into FOLDER.
 * With "reload" (under a display, the module beside the library) it shows the paper-size
 * dialog, which the library's automation variable closes with OK, unloads the library, loads
 * it again and shows the dialog once more: wx, started by the first load, must still run.
 *   library_alone_probe reload LIBRARY
 * Exit code 0 when every check holds; the failed checks are named on standard output. */
#define _POSIX_C_SOURCE 200809L

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "veltif10.h"

static int g_failures = 0;

#define CHECK_EQ(got, want)                                                                 \
    do {                                                                                    \
        long long g_ = (long long)(got), w_ = (long long)(want);                            \
        if (g_ != w_) {                                                                     \
            printf("%s:%d: %s is %lld, expected %lld\n", __FILE__, __LINE__, #got, g_, w_); \
            ++g_failures;                                                                   \
        }                                                                                   \
    } while (0)

static void* g_lib;

/* The export of that name; the probe ends when it is missing. */
static void* Export(const char* name) {
    void* fn = dlsym(g_lib, name);
    if (fn == NULL) {
        printf("no export %s\n", name);
        exit(2);
    }
    return fn;
}

/* A function pointer from dlsym, without a cast from an object pointer. */
#define LOAD(fn, name)                  \
    do {                                \
        void* p_ = Export(name);        \
        memcpy(&(fn), &p_, sizeof(fn)); \
    } while (0)

/* Names of desktop libraries found among the process's mappings; 0 when there are none. */
static int DesktopLibrariesMapped(void) {
    static const char* const kDesktop[] = {"libwx_", "libgtk", "libgdk", "libcups"};
    char line[4096];
    int found = 0;
    size_t i;
    FILE* maps = fopen("/proc/self/maps", "r");
    if (maps == NULL) {
        return 1;
    }
    while (fgets(line, sizeof line, maps) != NULL) {
        for (i = 0; i < sizeof kDesktop / sizeof kDesktop[0]; ++i) {
            if (strstr(line, kDesktop[i]) != NULL) {
                printf("mapped: %s", line);
                ++found;
                break;
            }
        }
    }
    fclose(maps);
    return found;
}

/* The paper-size dialog through a fresh load of the library, closed with OK. */
static int FormsDialogOfAFreshLoad(const char* library, const char* forms) {
    int (*dlgForm)(void*, const char*, int);
    int rc;
    g_lib = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (g_lib == NULL) {
        printf("dlopen: %s\n", dlerror());
        return -9999;
    }
    LOAD(dlgForm, "vTif10DlgForm");
    rc = dlgForm(VTIF10_DESKTOP_WINDOW, forms, 1);
    dlclose(g_lib);
    return rc;
}

static int Reload(const char* library) {
    char folder[] = "/tmp/veltif10-reload-XXXXXX";
    char forms[256];
    if (mkdtemp(folder) == NULL) {
        perror("mkdtemp");
        return 2;
    }
    /* A home of its own for the desktop libraries that wx starts. */
    setenv("HOME", folder, 1);
    setenv("XDG_RUNTIME_DIR", folder, 1);
    setenv("VTIF10_DIALOG_AUTOCLOSE", "ok", 1);
    snprintf(forms, sizeof forms, "%s/velForm.ini", folder);
    CHECK_EQ(FormsDialogOfAFreshLoad(library, forms), 0);
    CHECK_EQ(remove(forms), 0); /* OK wrote it */
    CHECK_EQ(FormsDialogOfAFreshLoad(library, forms), 0);
    CHECK_EQ(remove(forms), 0);
    rmdir(folder);
    return g_failures == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    const char *tif, *folder;
    int pages;
    char csv[4096], sum[4096], name[64];
    PageInfo info;
    VTif10PageRecord page;
    void* items[1];
    PageSet set;
    if (argc == 3 && strcmp(argv[1], "reload") == 0) {
        return Reload(argv[2]);
    }
    if (argc != 5) {
        printf("usage: library_alone_probe LIBRARY TIFF PAGES FOLDER\n");
        return 2;
    }
    tif = argv[2];
    pages = atoi(argv[3]);
    folder = argv[4];
    snprintf(csv, sizeof csv, "%s/info.csv", folder);
    snprintf(sum, sizeof sum, "%s/sum.csv", folder);
    g_lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (g_lib == NULL) {
        printf("dlopen: %s\n", dlerror());
        return 2;
    }
    {
        int (*init)(void);
        int (*getPageInfos)(const char*, const char*);
        int (*getPageInfoOf)(int, PageInfo*);
        int (*sumInit)(const char*, int);
        int (*sumPutFile)(const char*);
        int (*sumGetFileCount)(void);
        int (*sumGetSumCount)(void);
        int (*sumGetName)(int, char*, int);
        int (*sumGetSheets)(int, int);
        int (*sumGetSum)(int);
        int (*sumGetElseFile)(int);
        int (*sumGetElseSum)(void);
        int (*getBasicInfo)(const char*, const char*, const char*);
        int (*getSum)(const char*, const char*, const char*, int);
        int (*dlgForm)(void*, const char*, int);
        int (*dlgTagDump)(void*, const char*, const PageSet*);

        LOAD(init, "vTif10Init");
        LOAD(getPageInfos, "vTif10GetPageInfos");
        LOAD(getPageInfoOf, "vTif10GetPageInfoOf");
        LOAD(sumInit, "vTif10SumInit");
        LOAD(sumPutFile, "vTif10SumPutFile");
        LOAD(sumGetFileCount, "vTif10SumGetFileCount");
        LOAD(sumGetSumCount, "vTif10SumGetSumCount");
        LOAD(sumGetName, "vTif10SumGetName");
        LOAD(sumGetSheets, "vTif10SumGetSheets");
        LOAD(sumGetSum, "vTif10SumGetSum");
        LOAD(sumGetElseFile, "vTif10SumGetElseFile");
        LOAD(sumGetElseSum, "vTif10SumGetElseSum");
        LOAD(getBasicInfo, "vTif10GetBasicInfo");
        LOAD(getSum, "vTif10GetSum");
        LOAD(dlgForm, "vTif10DlgForm");
        LOAD(dlgTagDump, "vTif10DlgTagDump");

        CHECK_EQ(init(), 0);
        CHECK_EQ(getPageInfos(tif, NULL), pages);
        CHECK_EQ(getPageInfoOf(pages, &info), 0);
        CHECK_EQ(getPageInfoOf(pages + 1, &info), VTIF10_ERR_NO_ITEM);
        CHECK_EQ(sumInit(NULL, 0), 0);
        CHECK_EQ(sumPutFile(tif), 0);
        CHECK_EQ(sumGetFileCount(), 1);
        CHECK_EQ(sumGetSumCount() > 0, 1);
        CHECK_EQ(sumGetName(0, name, (int)sizeof name), 0);
        CHECK_EQ(sumGetSheets(0, 0) >= 0, 1);
        CHECK_EQ(sumGetSum(0) >= 0, 1);
        CHECK_EQ(sumGetElseFile(0) >= 0, 1);
        CHECK_EQ(sumGetElseSum() >= 0, 1);
        CHECK_EQ(getBasicInfo(tif, csv, NULL), 0);
        CHECK_EQ(getSum(folder, sum, NULL, 0), 0);

        memset(&page, 0, sizeof page);
        page.path = tif;
        items[0] = &page;
        set.count = 1;
        set.items = items;
        CHECK_EQ(dlgForm(VTIF10_DESKTOP_WINDOW, NULL, 2), VTIF10_ERR_NO_DIALOGS);
        CHECK_EQ(dlgTagDump(VTIF10_DESKTOP_WINDOW, csv, &set), VTIF10_ERR_NO_DIALOGS);
        CHECK_EQ(dlgForm(NULL, NULL, 2), VTIF10_ERR_NO_DIALOGS);
    }
    CHECK_EQ(DesktopLibrariesMapped(), 0);
    dlclose(g_lib);
    return g_failures == 0 ? 0 : 1;
}
