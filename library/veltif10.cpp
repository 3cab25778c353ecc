// The exported C functions: short shims over the form table and the TIFF reader.
#include "veltif10.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "core/forms/form_table.h"
#include "core/tiff/page_record.h"
#include "core/tiff/tif_pages.h"
#include "core/tiff/tif_reader.h"
#include "core/tiff/tif_scan.h"
#include "core/util/chunk_list.h"
#include "core/util/file_types.h"
#include "core/util/item_list.h"
#include "library/lib_state.h"
#include "platform/file_replace.h"
#include "platform/listing.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/text.h"

// The layout crosses the library boundary: clients in any language rely on these offsets.
static_assert(sizeof(PageInfo) == 88);
static_assert(offsetof(PageInfo, nPage) == 0);
static_assert(offsetof(PageInfo, nCompression) == 4);
static_assert(offsetof(PageInfo, nBitsPerSample) == 8);
static_assert(offsetof(PageInfo, nDataBytes) == 12);
static_assert(offsetof(PageInfo, nWidth) == 16);
static_assert(offsetof(PageInfo, nHeight) == 20);
static_assert(offsetof(PageInfo, nXUnit) == 24);
static_assert(offsetof(PageInfo, nYUnit) == 28);
static_assert(offsetof(PageInfo, fXRes) == 32);
static_assert(offsetof(PageInfo, fYRes) == 36);
static_assert(offsetof(PageInfo, fWidthMm) == 40);
static_assert(offsetof(PageInfo, fHeightMm) == 44);
static_assert(offsetof(PageInfo, szPaper) == 48);
static_assert(offsetof(PageInfo, nLonger) == 80);
static_assert(offsetof(PageInfo, bLandscape) == 84);
static_assert(sizeof(float) == 4 && sizeof(int32_t) == 4);

namespace {

constexpr int kWriteFailed = VTIF10_ERR_WRITE;
// Codes that the public header gives by number only.
constexpr int kNotTiffName = -1;     // vTif10SumPutFile: not a .tif or .tiff name
constexpr int kNoPageRead = -2;      // vTif10SumPutFile: no page could be read
constexpr int kTiffUnreadable = -9;  // vTif10GetBasicInfo: the TIFF file cannot be read
constexpr int kNoTiffCounted = -1;   // vTif10GetSum: no TIFF file with pages in the folder

bool Ready() {
    return Lib().ready > 0;
}

// A path argument that must be given: not null, not empty, shorter than PATH_MAX. A caller's
// text is scanned for its terminator no further than PATH_MAX bytes.
bool PathUsable(const char* path) {
    return path != nullptr && ::strnlen(path, kPathMax) < kPathMax && PathFits(path);
}

// The forms file argument: null or empty means the default file; otherwise it must fit.
bool FormsPathUsable(const char* path) {
    return path == nullptr || path[0] == '\0' || PathUsable(path);
}
const char* FormsPathOrDefault(const char* path) {
    return (path == nullptr || path[0] == '\0') ? nullptr : path;
}

// The paths of a folder's TIFF files (by name; folders left out), in byte order of their
// names, so that the summary does not depend on the order the file system keeps. Listed by
// name alone: the reader's open tells a file from anything else.
std::vector<std::string> TiffFilesOf(const std::string& folder) {
    std::vector<std::string> names;
    ListNonFolderNames(folder, names);
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        std::string path = PathJoin(folder, name);
        if (FileTypeFromPath(path.c_str()) == kFileTypeTiff) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

// The forms file that a call reads: the one given, or the default one.
std::string FormsFileRead(const CFormTable& forms, const char* pszFormsIni) {
    const char* given = FormsPathOrDefault(pszFormsIni);
    return given != nullptr ? std::string(given) : forms.DefaultFormsPath();
}

// Checked before anything is read: an output that is one of the files read would destroy
// it, and a FIFO or device there would block the write or swallow the text. A link to a
// regular file is written through and stays (a caller's "latest.csv"); its file is compared
// with the inputs, so a link to the TIFF or the forms file is refused as they are. A link
// that leads to no file is refused: the CSV would replace it, or appear where it leads.
int OutputRefused(const char* pszOutPath, const std::vector<std::string>& inputs) {
    return CheckOutputPath(pszOutPath, inputs, OutputLinks::kToFileOnly) == OutputPathCheck::kUsable
               ? 0
               : VTIF10_ERR_BAD_OUTPUT;
}

// Calls an export's body; an allocation failure of the standard library becomes the list's
// out-of-memory code, since no exception may cross into a C caller.
template <typename Body>
int Guarded(Body body) {
    try {
        return body();
    } catch (const std::exception&) {
        return kBufcErrNoMemory;
    }
}

int GetPageInfosBody(const char* pszTiffPath, const char* pszFormsIni) {
    if (!Ready()) {
        return VTIF10_ERR_NOT_READY;
    }
    if (!PathUsable(pszTiffPath) || !FormsPathUsable(pszFormsIni)) {
        return VTIF10_ERR_BAD_PATH;
    }
    LibState& lib = Lib();
    lib.pageList.Clear();
    // The records point at the path text: keep a copy that lives as long as they do.
    lib.pagePath = pszTiffPath;
    const int32_t rc = TifReadPages(lib.pagePath.c_str(), &lib.pageList);
    if (rc != 0) {
        PromptShow(kMsgUnsupported, kLibCaption, kPromptOk);
        return rc;
    }
    lib.infoForms.LoadForms(FormsPathOrDefault(pszFormsIni));
    lib.infoForms.MatchPagesByPixels(&lib.pageList);
    lib.pageList.Rewind();
    return lib.pageList.Count();
}

int SumInitBody(const char* pszFormsIni, int bOnlySumSizes) {
    if (!Ready()) {
        return VTIF10_ERR_NOT_READY;
    }
    if (!FormsPathUsable(pszFormsIni)) {
        return VTIF10_ERR_BAD_PATH;
    }
    return Lib().sumForms.SumInit(FormsPathOrDefault(pszFormsIni), bOnlySumSizes, 0, 0, 0);
}

int SumPutFileBody(const char* pszTiffPath) {
    if (!Ready()) {
        return VTIF10_ERR_NOT_READY;
    }
    if (!PathUsable(pszTiffPath)) {
        return VTIF10_ERR_BAD_PATH;
    }
    if (FileTypeFromPath(pszTiffPath) != kFileTypeTiff) {
        return kNotTiffName;
    }
    const std::string path = pszTiffPath;
    CItemList pages;
    TifReadPages(path.c_str(), &pages);  // pages read before a fault still count
    if (pages.Count() < 1) {
        return kNoPageRead;
    }
    return Lib().sumForms.SumAddFile(path.c_str(), &pages);
}

int GetBasicInfoBody(const char* pszTiffPath, const char* pszCsvPath, const char* pszFormsIni) {
    if (!Ready()) {
        return VTIF10_ERR_NOT_READY;
    }
    if (!PathUsable(pszTiffPath) || !PathUsable(pszCsvPath) || !FormsPathUsable(pszFormsIni)) {
        return VTIF10_ERR_BAD_PATH;
    }
    const std::string path = pszTiffPath;
    CFormTable forms;
    if (const int refused = OutputRefused(pszCsvPath, {path, FormsFileRead(forms, pszFormsIni)})) {
        return refused;
    }
    CItemList pages;
    if (TifReadPages(path.c_str(), &pages) != 0) {
        return kTiffUnreadable;
    }
    forms.LoadForms(FormsPathOrDefault(pszFormsIni));
    forms.MatchPagesByPixels(&pages);
    return (forms.WritePageInfoCsv(&pages, pszCsvPath, 1) == 0) ? 0 : kWriteFailed;
}

int GetSumBody(const char* pszFolder, const char* pszOutPath, const char* pszFormsIni, int bOnlySumSizes) {
    if (!Ready()) {
        return VTIF10_ERR_NOT_READY;
    }
    const bool toConsole = (pszOutPath == nullptr || pszOutPath[0] == '\0');
    if (!PathUsable(pszFolder) || (!toConsole && !PathUsable(pszOutPath)) || !FormsPathUsable(pszFormsIni)) {
        return VTIF10_ERR_BAD_PATH;
    }
    CFormTable forms;
    const std::vector<std::string> files = TiffFilesOf(pszFolder);
    // The output must not be one of the files read: the forms file is checked here, the TIFF
    // files by the identity their open gives (one status call a file, not two).
    struct stat out {};
    const bool outExists = !toConsole && ::stat(pszOutPath, &out) == 0;
    if (!toConsole && OutputRefused(pszOutPath, {FormsFileRead(forms, pszFormsIni)}) != 0) {
        return VTIF10_ERR_BAD_OUTPUT;
    }
    const int32_t rc = forms.SumInit(FormsPathOrDefault(pszFormsIni), bOnlySumSizes, 0, 0, 0);
    if (rc != 0) {
        return rc;
    }
    int counted = 0;
    bool outputIsInput = false;
    // The fast scanner reads every field a summary counts by; its buffer and the page list
    // serve every file of the folder, and the size and date the CSV shows come from the
    // scanner's open.
    ScanBuffer buffer;
    ScanBufferInit(&buffer);
    CItemList pages;
    for (const std::string& path : files) {
        pages.Clear();
        TifFileStamp stamp;
        TifScanPages(&buffer, path.c_str(), &pages, &stamp);
        if (outExists && !outputIsInput) {
            struct stat in {};
            if (!stamp.known && ::stat(path.c_str(), &in) == 0) {
                stamp.device = uint64_t(in.st_dev);
                stamp.inode = uint64_t(in.st_ino);
            }
            outputIsInput = stamp.device == uint64_t(out.st_dev) && stamp.inode == uint64_t(out.st_ino);
        }
        if (pages.Count() > 0 && forms.SumAddFile(path.c_str(), &pages, &stamp) == 0) {
            ++counted;
        }
    }
    ScanBufferFree(&buffer);
    if (outputIsInput) {
        return VTIF10_ERR_BAD_OUTPUT;  // nothing written: the summary would replace a file it read
    }
    if (counted == 0) {
        return kNoTiffCounted;
    }
    return (forms.WriteSum(toConsole ? nullptr : pszOutPath, 1) == 0) ? 0 : kWriteFailed;
}

}  // namespace

extern "C" {

VTIF10_API int vTif10Init(void) {
    Lib().ready = 1;
    return 0;
}

VTIF10_API int vTif10GetPageInfos(const char* pszTiffPath, const char* pszFormsIni) {
    return Guarded([&] { return GetPageInfosBody(pszTiffPath, pszFormsIni); });
}

VTIF10_API int vTif10GetPageInfoOf(int nPage, PageInfo* pInfo) {
    if (!Ready()) {
        return VTIF10_ERR_NOT_READY;
    }
    if (pInfo == nullptr) {
        return -1;
    }
    std::memset(pInfo, 0, sizeof *pInfo);
    LibState& lib = Lib();
    // Page numbers count from 1; 0 or less describe the first page.
    const int32_t index = (nPage <= 0) ? 0 : nPage - 1;
    const int32_t rc = lib.pageList.Seek(index);
    if (rc != 0) {
        return rc;
    }
    const PageRecord& page = *lib.pageList.ItemAs<PageRecord>();
    pInfo->nPage = nPage;
    pInfo->nCompression = page.compression;
    pInfo->nBitsPerSample = page.bitsPerPixel;
    // The fields are int32: what they cannot hold is given as INT32_MAX, never as a negative
    // number that a client would take for a real one. The record keeps a width or height
    // above INT32_MAX as the TIFF value's bits (negative), so its size in mm is unknown.
    pInfo->nDataBytes = static_cast<int32_t>(std::min<uint32_t>(page.dataBytes, INT32_MAX));
    pInfo->nWidth = page.width < 0 ? INT32_MAX : page.width;
    pInfo->nHeight = page.height < 0 ? INT32_MAX : page.height;
    pInfo->nXUnit = page.resUnit;
    pInfo->nYUnit = page.resUnit;
    pInfo->fXRes = static_cast<float>(page.xRes);
    pInfo->fYRes = static_cast<float>(page.yRes);
    double mm = 0.0;
    pInfo->fWidthMm =
        (page.width >= 0 && CFormTable::PageSizeMm(page, &mm, 0) == 0) ? static_cast<float>(mm) : 0.0F;
    pInfo->fHeightMm =
        (page.height >= 0 && CFormTable::PageSizeMm(page, &mm, 1) == 0) ? static_cast<float>(mm) : 0.0F;
    const PaperForm* form = page.paperForm;
    if (form != nullptr && form->name != nullptr) {
        // At most 31 bytes, never ending inside a character.
        const std::string_view name = Utf8Truncate(form->name, sizeof pInfo->szPaper - 1);
        std::memcpy(pInfo->szPaper, name.data(), name.size());
    }
    pInfo->nLonger = (form != nullptr) ? form->nLonger : 0;
    pInfo->bLandscape = page.landscape;
    return 0;
}

VTIF10_API int vTif10SumInit(const char* pszFormsIni, int bOnlySumSizes) {
    return Guarded([&] { return SumInitBody(pszFormsIni, bOnlySumSizes); });
}

VTIF10_API int vTif10SumPutFile(const char* pszTiffPath) {
    return Guarded([&] { return SumPutFileBody(pszTiffPath); });
}

VTIF10_API int vTif10SumGetFileCount(void) {
    return Ready() ? Lib().sumForms.GetSumFileCount() : VTIF10_ERR_NOT_READY;
}

VTIF10_API int vTif10SumGetSumCount(void) {
    return Ready() ? Lib().sumForms.GetSumColumnCount() : VTIF10_ERR_NOT_READY;
}

VTIF10_API int vTif10SumGetName(int nColumn, char* pszBuf, int nBufLen) {
    if (!Ready()) {
        return VTIF10_ERR_NOT_READY;
    }
    if (pszBuf == nullptr) {
        return -1;
    }
    if (nBufLen <= 0) {
        return -2;
    }
    std::memset(pszBuf, 0, static_cast<size_t>(nBufLen));
    const char* name = nullptr;
    const int32_t rc = Lib().sumForms.GetSumColumnName(nColumn, &name);
    if (rc != 0) {
        return rc;
    }
    const size_t length = (name != nullptr) ? std::strlen(name) : 0;
    if (length + 1 > static_cast<size_t>(nBufLen)) {
        return -3;
    }
    if (length > 0) {
        std::memcpy(pszBuf, name, length);
    }
    return 0;
}

VTIF10_API int vTif10SumGetSheets(int nFile, int nColumn) {
    return Ready() ? Lib().sumForms.GetSumSheets(nFile, nColumn) : VTIF10_ERR_NOT_READY;
}

VTIF10_API int vTif10SumGetSum(int nColumn) {
    return Ready() ? Lib().sumForms.GetSumTotal(nColumn) : VTIF10_ERR_NOT_READY;
}

VTIF10_API int vTif10SumGetElseFile(int nFile) {
    return Ready() ? Lib().sumForms.GetSumElseFile(nFile) : VTIF10_ERR_NOT_READY;
}

VTIF10_API int vTif10SumGetElseSum(void) {
    return Ready() ? Lib().sumForms.GetSumElseTotal() : VTIF10_ERR_NOT_READY;
}

VTIF10_API int vTif10GetBasicInfo(const char* pszTiffPath, const char* pszCsvPath, const char* pszFormsIni) {
    return Guarded([&] { return GetBasicInfoBody(pszTiffPath, pszCsvPath, pszFormsIni); });
}

VTIF10_API int vTif10GetSum(const char* pszFolder, const char* pszOutPath, const char* pszFormsIni,
                            int bOnlySumSizes) {
    return Guarded([&] { return GetSumBody(pszFolder, pszOutPath, pszFormsIni, bOnlySumSizes); });
}

}  // extern "C"
