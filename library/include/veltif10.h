/* VELTIF10: TIFF page information, paper forms and per-form page counts for any program.
 *
 * Plain C interface (also usable from C++ and through ctypes). Strings are UTF-8 and
 * paths are file-system paths. Call vTif10Init once before any other function; until
 * then every function answers VTIF10_ERR_NOT_READY and does nothing else.
 * Path arguments that are NULL where one is required, or PATH_MAX bytes or longer, are
 * refused with VTIF10_ERR_BAD_PATH (never cut).
 * The library keeps global state and takes no locks: call it from one thread. */
#ifndef VELTIF10_H
#define VELTIF10_H

#include <stdint.h>

#if defined(VTIF10_BUILDING)
#define VTIF10_API __attribute__((visibility("default")))
#else
#define VTIF10_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes shared by several functions (each function lists its own as well). */
#define VTIF10_ERR_NOT_READY (-109) /* vTif10Init has not been called */
#define VTIF10_ERR_BAD_PATH (-110)  /* a path argument is NULL where one is required, or too long */
#define VTIF10_ERR_NO_ITEM (-1004)  /* no such page, file or column */
#define VTIF10_ERR_WRITE (-111)     /* an output file could not be created or written */
#define VTIF10_ERR_BAD_OUTPUT                                                                  \
    (-112)                           /* an output path names a file that the call reads (also  \
                                        through a link or another spelling), or something that \
                                        is not a regular file (a FIFO, a device, a folder, a   \
                                        symbolic link that leads to no file or to a folder:    \
                                        left as it is); a link to a regular file is written    \
                                        through and stays a link */
#define VTIF10_ERR_NO_MEMORY (-1003) /* memory ran out (functions that read files or forms) */
#define VTIF10_ERR_NO_DIALOGS                                            \
    (-113) /* the dialog functions cannot show a dialog in this process: \
              the dialog module libVELTIF10_dialogs.so (or a library it  \
              needs, such as GTK) is missing, or there is no display */

#define VTIF10_PAPER_NAME_BYTES 32

/* One page's information; its layout is fixed (88 bytes, every field 4 bytes, no padding). */
typedef struct PageInfo {
    int32_t nPage;                         /*  0: the page number asked for, unchanged */
    int32_t nCompression;                  /*  4: TIFF Compression value */
    int32_t nBitsPerSample;                /*  8: bits per pixel (BitsPerSample x SamplesPerPixel) */
    int32_t nDataBytes;                    /* 12: image data bytes (sum of the strip byte counts);
                                              INT32_MAX for a larger sum */
    int32_t nWidth;                        /* 16: width in pixels; INT32_MAX for a larger width
                                              (fWidthMm is then 0) */
    int32_t nHeight;                       /* 20: height in pixels; INT32_MAX for a larger height
                                              (fHeightMm is then 0) */
    int32_t nXUnit;                        /* 24: ResolutionUnit */
    int32_t nYUnit;                        /* 28: ResolutionUnit (the same value again) */
    float fXRes;                           /* 32: horizontal resolution */
    float fYRes;                           /* 36: vertical resolution */
    float fWidthMm;                        /* 40: width in mm, 0 when it cannot be computed */
    float fHeightMm;                       /* 44: height in mm, 0 when it cannot be computed */
    char szPaper[VTIF10_PAPER_NAME_BYTES]; /* 48: matched paper form, NUL-terminated; "" when none.
                                              A longer name is cut at a UTF-8 character boundary. */
    int32_t nLonger;                       /* 80: nLonger of the matched form; 0 when none */
    int32_t bLandscape;                    /* 84: 1 when the page is wider than high in pixels */
} PageInfo;

/* Enables the other functions. Always 0. */
VTIF10_API int vTif10Init(void);

/* Reads every page of a TIFF file and matches it to the paper forms of pszFormsIni
 * (NULL: "velForm.ini" in the program's folder). Number of pages; a negative TIFF reader
 * code when the file cannot be read (a message is shown; pages read before the fault stay). */
VTIF10_API int vTif10GetPageInfos(const char* pszTiffPath, const char* pszFormsIni);

/* Fills *pInfo for page nPage (1-based; 0 or less means page 1) of the last
 * vTif10GetPageInfos. 0; -1 pInfo is NULL (nothing written); -1004 no such page (*pInfo zeroed). */
VTIF10_API int vTif10GetPageInfoOf(int nPage, PageInfo* pInfo);

/* Starts a new summary with the forms of pszFormsIni (NULL: default file). With
 * bOnlySumSizes only forms whose nSum is set get columns and counts. 0 or a negative code. */
VTIF10_API int vTif10SumInit(const char* pszFormsIni, int bOnlySumSizes);

/* Adds one TIFF file to the summary. 0; -1 not a TIFF file name (.tif, .tiff, any case);
 * -2 no page could be read; a negative list code. */
VTIF10_API int vTif10SumPutFile(const char* pszTiffPath);

VTIF10_API int vTif10SumGetFileCount(void); /* files added since vTif10SumInit */
VTIF10_API int vTif10SumGetSumCount(void);  /* summary columns */

/* Copies column nColumn's form name into pszBuf (nBufLen bytes, zeroed first).
 * 0; -1 pszBuf NULL; -2 nBufLen <= 0; -3 name and terminator do not fit; -1004 no column. */
VTIF10_API int vTif10SumGetName(int nColumn, char* pszBuf, int nBufLen);

/* Pages of file nFile counted on column nColumn; 0 no such column; -1004 no such file. */
VTIF10_API int vTif10SumGetSheets(int nFile, int nColumn);
/* Pages of all files counted on column nColumn; 0 no such column. */
VTIF10_API int vTif10SumGetSum(int nColumn);
/* Pages of file nFile on no summary column; -1004 no such file. */
VTIF10_API int vTif10SumGetElseFile(int nFile);
/* Pages of all files on no summary column. */
VTIF10_API int vTif10SumGetElseSum(void);

/* Texts the library writes and returns are UTF-8 throughout: a file name that is not UTF-8
 * (a Shift-JIS name from a Windows archive) is written as the program's lists show it, read
 * as CP932, so a reader of these CSV files never meets a byte that is not UTF-8.
 * The colours field ("色数") of the page-information CSV holds codes that callers compare:
 * "2", "16", "256", "32767", "1667M" (24 bits per pixel), "1667" (32 bits) and "-1" for any
 * other depth. "1667" is a code, not a count: the program's own screen, lists and CSV files,
 * which people read, show true colour as 1677万色 and "1677M". */

/* Writes the page-information CSV of one TIFF file to pszCsvPath. 0; -9 the TIFF file cannot
 * be read; VTIF10_ERR_BAD_OUTPUT pszCsvPath is the TIFF file or the forms file, or not a
 * regular file or a new name (a link to a regular file counts as its file; nothing is read or
 * written); VTIF10_ERR_WRITE the CSV file cannot be written. An output file is replaced whole:
 * after a failure an older file of that name is left as it was. */
VTIF10_API int vTif10GetBasicInfo(const char* pszTiffPath, const char* pszCsvPath, const char* pszFormsIni);

/* Counts the pages per paper form of every TIFF file directly in pszFolder (in name order)
 * and writes the summary CSV to pszOutPath, or to standard output when it is NULL or empty.
 * 0; -1 no TIFF file with pages in the folder; VTIF10_ERR_BAD_OUTPUT pszOutPath is one of the
 * folder's TIFF files or the forms file, or not a regular file or a new name (a link to a
 * regular file counts as its file; nothing is read or written); VTIF10_ERR_WRITE the output
 * cannot be written (an older file of that name is then left as it was); a negative summary
 * set-up code. */
VTIF10_API int vTif10GetSum(const char* pszFolder, const char* pszOutPath, const char* pszFormsIni,
                            int bOnlySumSizes);

/* ---- dialogs ----
 * The two dialog functions need no vTif10Init. What they need (wxWidgets, GTK, CUPS) is in the
 * dialog module libVELTIF10_dialogs.so, which must lie in the library's folder: the library
 * loads it at the first dialog call, so the data functions work without it. When the module
 * cannot be loaded, or wxWidgets cannot start for want of a display, each dialog function shows
 * its message that the dialog cannot be made (on standard error) and answers
 * VTIF10_ERR_NO_DIALOGS. They show modal dialogs: a program that runs
 * wxWidgets passes one of its windows (a wxWindow*) as the owner, and its event loop is used;
 * any other program passes VTIF10_DESKTOP_WINDOW, and the library starts wxWidgets at the
 * first dialog (a display is needed) and ends it when the process ends (wxWidgets cannot be
 * started twice in one process: the dialog module stays loaded when the library is unloaded,
 * so a library loaded again finds wxWidgets running). A null handle, or one that is no window of the
 * process, is refused with a message: a message box where wxWidgets runs, else a line on
 * standard error. */
#define VTIF10_DESKTOP_WINDOW ((void*)-1)

/* The paper-size settings for the forms file pszFormsIni (NULL or "": "velForm.ini" in the
 * program's folder). nMode: odd shows each form's printer; above 0 offers the choice of the
 * summed forms. 0 after OK (the forms file was written); -1 after Cancel, when the dialog
 * cannot be shown (a null owner or one that is no window of the process), or when the forms
 * file could not be written and the user cancelled; VTIF10_ERR_BAD_PATH for a path too long;
 * VTIF10_ERR_NO_DIALOGS no dialog module or no display, whatever the owner.
 * A file the caller names (any but the program's own "velForm.ini") is written only when it is
 * missing, empty or holds sections: any other file (a picture, a text) keeps every byte, OK
 * says that the save failed and leaves the dialog up. */
VTIF10_API int vTif10DlgForm(void* hParent, const char* pszFormsIni, int nMode);

/* ---- page sets, as vTif10DlgTagDump reads them ----
 * A PageSet is a counted array of pointers to page records (the program hands over the pages
 * its page list shows). The records have the layout of the program's page record,
 * VTif10PageRecord below; the tag dump reads only path, pageIndex (the page's IFD in its
 * file, from 0) and pageNumber (shown plus 1). A client of its own zero-fills the rest. */
#ifndef FOLVIO_PTR_ARRAY_DEFINED
#define FOLVIO_PTR_ARRAY_DEFINED
struct PtrArray {
    int32_t count;
    void** items;
};
#endif
typedef struct PtrArray PageSet;

typedef struct VTif10PageRecord {
    uint32_t tag;
    void* hdcOwner;
    void* fileStream;
    int32_t squareFlagOrReadCode;
    const char* path; /* the page's file */
    int32_t fileType;
    int32_t width;
    int32_t height;
    int32_t rowBytes;
    int32_t bitsPerPixel;
    int32_t compression;
    uint32_t dataBytes;
    uint32_t storedSize;
    int32_t resUnit;
    double xRes;
    double yRes;
    int32_t rawResUnit;
    int32_t rawCompression;
    int32_t photometric;
    int32_t paletteEntries;
    int32_t paletteBytes;
    int32_t colorCount;
    int32_t bitsPerPixelBeforeReduction;
    int32_t colorCountBeforeReduction;
    int16_t bitsOwner;
    uint8_t* bits;
    int32_t* counterRow;
    void* ownerRow;
    int32_t pageIndex; /* the page's IFD in its file, from 0 */
    int32_t pagesInFile;
    int32_t pageNumber; /* from 0 */
    int32_t formMatched;
    int32_t landscape;
    int32_t stripCount;
    int32_t rotation;
    int32_t thumbPos;
    void* paperForm;
    int16_t paletteMatched;
    int32_t infoSize;
    void* info;
    void* palette;
    void* dibSection;
    void* paletteHandle;
    int32_t widthBeforeCorrection;
    int32_t heightBeforeCorrection;
    int32_t tiled;
} VTif10PageRecord;

/* The tag dump of the pages of pPages (owned by the caller; at least one page), written page
 * by page to the work file pszWorkFile and shown as a table or as text. 0, also when a null or
 * empty page set, an unusable work file path or owner window are refused with a message, and
 * when pszWorkFile is the file of one of the pages, or not a regular file or a new name (a
 * link to a regular file counts as its file; the message that the work file cannot be opened;
 * nothing is read or written): every refusal is told by its message, never by the result;
 * VTIF10_ERR_NO_DIALOGS no dialog module or no display, whatever the other arguments. */
VTIF10_API int vTif10DlgTagDump(void* hParent, const char* pszWorkFile, const PageSet* pPages);

#ifdef __cplusplus
}
#endif

#endif /* VELTIF10_H */
