#pragma once
// The program's settings file (the INI file named after the program, in the program folder),
// handed out as one plain record. Every window that needs settings owns a store and its own
// copy of the block; single settings are written back at once by the small save operations.
// Every operation returns 0: a missing file, section or key gives the defaults.

#include <cstdint>
#include <string>

#include "core/util/app_util.h"

// [TNL]: the thumbnail windows' mode, cell size and colours.
struct ThumbSettings {
    int nMode = 0;        // 0..3, anything else becomes 0
    int nPartial = 0;     // always 0
    int nSizeNo = 3;      // 0..10 a fixed cell size, 11 the user's own (nXdots by nYdots)
    int nXdots = 160;     // cell width, pixels
    int nYdots = 160;     // cell height, pixels
    int nNominal = 0;     // equals nXdots after ApplyThumbSize
    uint32_t crSel = 0;   // selection colour, red + green * 256 + blue * 65536
    uint32_t crPrt = 0;   // print colour
    uint32_t crMove = 0;  // move colour
};

inline constexpr int kListColumns = 100;

// The settings store's list numbers: which [Lv...] section a list's sort and column widths
// live in. kListDir2 and kListSecondFolder share [LvDir2]; only the latter has a slot in the
// block, so a sort state saved for kListDir2 writes nothing.
inline constexpr int kListFile = 0;          // [LvFile]
inline constexpr int kListPage = 1;          // [LvPage]
inline constexpr int kListDir1 = 2;          // [LvDir1]
inline constexpr int kListDir2 = 3;          // [LvDir2]
inline constexpr int kListSubDirFile = 4;    // [LvSubDirFile]
inline constexpr int kListSubDirPage = 5;    // [LvSubDirPage]
inline constexpr int kListSecondFolder = 6;  // [LvDir2]

// One list's section ([LvFile], [LvPage], ...).
struct ListViewSettings {
    int nAutoSort = 0;                  // above 0: the list opens in its stored sort order, else by column 0
    int nAutoFil = 0;                   // kept for the settings file; nothing reads it
    int nClearFil = 0;                  // kept for the settings file; handed to the frame with the list flags
    int nSortNo = 0;                    // sort column
    int nSortDir = 0;                   // sort direction
    int nCols = 0;                      // width entries filled by a load (100)
    int anColWidth[kListColumns] = {};  // "nColxy_0" .. "nColxy_99", pixels
    // True where no one chose the width: the file held none (the load's stand-in is in
    // anColWidth) or a list filled in its column's default. A list lays such a column out at
    // its own default for the font it shows; a width the user dragged clears the flag.
    bool abColDefault[kListColumns] = {};
};

// [zoom_file] and [zoom_page]: the zoom part of a page view state.
struct ZoomSettings {
    int nType = 0;        // 1: a zoom choice is stored
    int nNo = 0;          // zoom code
    float ftRate = 0.0f;  // zoom factor
    int anSizes[4] = {};  // display and visible sizes behind the zoom; a load clears them
};

// [SubDirFile] and [SubDirDirs].
struct SubDirOptions {
    int nShow = 0;   // above 0: the lists cover the whole subfolder tree (folder column shown)
    int nProc = 0;   // scan mode of the folder scanner: kScanAllLevels, kScanOneLevel, kScanLeafFolders
    int nLevel = 0;  // the depth listed in kScanOneLevel
    int nZeros = 0;  // non-zero: the chosen folder's own files count as a folder too
};

struct SettingsBlock {
    int nMode = 0;      // [COMMON] 0 file mode, 1 folder mode
    int nRightWho = 0;  // [COMMON] display mode of the right pane
    ThumbSettings thumbnails;
    std::string szLayout;       // [COMMON] name of the chosen print layout
    int nZoom = 0;              // [sets] fit of a shown page: 0 height, 1 width, 2 window, 3 actual size
    int nFListDbk = 0;          // [sets] 0 "open" uses the associated viewer, 1 the program in szPathViewer
    std::string szPathViewer;   // [sets] path of the external viewer program
    int nAutoFil = 0;           // [sets] kept for the settings file; nothing reads it
    int nAutoPageFilEx = 0;     // [sets] kept for the settings file; nothing reads it
    int nNameSort = 0;          // [sets] non-zero: file and page names sort in natural order
    int nDibViewEx = 0;         // [sets] non-zero: each file's view state (zoom, scroll, turn) is kept
    int nDibViewMRU = 0;        // [sets] how many files' view states are kept (5..1000)
    int nColFormat = 0;         // [sets] layout of the file list's page-count columns, 0..8
    int nColPlanar = 0;         // [sets] non-zero: the page counts split colour from mono
    int nG34BlackIs0 = 0;       // [sets] non-zero: G3/G4 pages marked BlackIsZero show that way
    int nWhatsMono = 0;         // [sets] how the file list judges a page mono or colour, 0..3
    ListViewSettings fileList;  // list 0 [LvFile]
    ListViewSettings pageList;  // list 1 [LvPage]
    ListViewSettings subfolderList;     // list 2 [LvDir1]
    ListViewSettings subFileList;       // list 4 [LvSubDirFile]
    ListViewSettings subPageList;       // list 5 [LvSubDirPage]
    ListViewSettings secondFolderList;  // lists 6 and 3 [LvDir2]
    SubDirOptions subDirFile;           // [SubDirFile], written only
    SubDirOptions subDirDirs;           // [SubDirDirs], written only
};

// The number of files whose view states are kept, as a load or the settings sheet takes it:
// a count below 4 or above 1000 becomes 5.
int DibViewMruCount(int count);

class CSettingsStore {
public:
    CSettingsStore() = default;
    virtual ~CSettingsStore() = default;

    // Reads everything into the store's block and copies it to out. Whatever the file holds, the
    // right pane starts in the file list (7) and the [sets] options at 0, but for the sheet's
    // choices: szPathViewer, nG34BlackIs0, nFListDbk and nDibViewEx (0 or 1) and nDibViewMRU
    // (DibViewMruCount; 5 when the file has none) are read.
    int Load(SettingsBlock& out);
    int SaveLayoutName(SettingsBlock& block, const std::string& name);
    int SaveRightWho(SettingsBlock& block, int value);
    int WriteSubfolderMode(int& mode, int value);
    int ReadSubfolderMode(int& out);
    // The twelve [sets] keys, the list flags and both SubDirOptions.
    int SaveSettings(const SettingsBlock& block);
    int SaveListFlags(const SettingsBlock& block);
    // Lists 0, 1, 2, 4, 5 and 6; list 3 and other numbers write nothing.
    int SaveSortState(int list, int sortNo, int sortDir, SettingsBlock& block);
    int SaveColumnWidths(int list, const ListViewSettings& lv);
    // Widths below 1 read as 128 (columns 0 and 1) or 60; from column 2 on, widths above
    // 256 read as 256; columns 0 and 1 take up to 32767, anything wider reads as 128. A width
    // read as 128 or 60 for want of a usable one is flagged in abColDefault.
    int LoadListSettings(int list, ListViewSettings& out);
    int LoadThumbSettings(ThumbSettings& out);
    int SaveThumbSettings(ThumbSettings& ts);
    int SaveThumbMode(ThumbSettings& ts, int mode);
    int SaveThumbSize(ThumbSettings& ts, int sizeNo);
    static int ApplyThumbSize(ThumbSettings& ts, int sizeNo);
    // which 1: [zoom_page], else [zoom_file].
    int LoadZoom(int which, ZoomSettings& out);
    int SaveZoom(int which, const ZoomSettings& zs);
    // which 0: [SubDirFile], 2: [SubDirDirs]; other values write nothing.
    int SaveSubDirOptions(int which, const SubDirOptions& opts);

    // Section of a list number: 0 "LvFile", 1 "LvPage", 2 "LvDir1", 3 and 6 "LvDir2",
    // 4 "LvSubDirFile", 5 "LvSubDirPage", other numbers "Lv???".
    static const char* ListSection(int list);

    const SettingsBlock& Block() const { return m_block; }

private:
    CAppUtil m_util;
    SettingsBlock m_block;
};
