/*
 * Moves settings between the INI file, the store's own block and the blocks its callers hold. Load
 * rebuilds the store's block from the file, forces some start values and copies the result out.
 * The small save operations for layout, right pane, folder mode and sort state change the store's
 * block, the caller's value and the file together, whereas SaveSettings and the thumbnail, zoom
 * and column saves leave the store's block alone. Out-of-range values are mostly corrected on
 * reading, and writes of several keys are grouped in a CIniBatch.
 */
#include "core/util/settings_store.h"

#include <algorithm>

#include "platform/ini.h"
#include "platform/text.h"

namespace {

constexpr const char* kCommon = "COMMON";
constexpr const char* kSets = "sets";
constexpr const char* kThumb = "TNL";

// Thumbnail cell sizes of the size numbers 0..10, pixels.
constexpr int kThumbSizes[] = {60, 80, 100, 120, 140, 160, 180, 200, 240, 280, 320};
// One past the last index of kThumbSizes, so it cannot be mistaken for a fixed size; the table and
// this number must grow together.
constexpr int kThumbOwnSize = 11;
constexpr int kThumbMinDots = 60;
constexpr int kThumbMaxDots = 1200;

// The right pane shows the file list (DISPLAY_FILELIST) at every start.
constexpr int kStartRightWho = 7;
constexpr int kStartDibViewMRU = 5;
constexpr int kMinDibViewMRU = 4;
constexpr int kMaxDibViewMRU = 1000;

// Column widths: an unset width gets the default; from column 2 on no column is wider than 256.
constexpr int kWideColumnDefault = 128;
constexpr int kColumnDefault = 60;
constexpr int kColumnMax = 256;
// The first two columns may be as wide as the user drags them, but no wider than an X11
// window can be (16-bit coordinates): a larger stored value is no width of ours, and sums
// of such widths overflow in the list control.
constexpr int kWideColumnMax = 32767;

const char* ZoomSection(int which) {
    return which == 1 ? "zoom_page" : "zoom_file";
}

std::string ColumnKey(int i) {
    return "nColxy_" + FormatInt(i);
}

// The block's settings of a list number; null for list 3 and unknown numbers.
template <class Block>
auto ListOf(Block& block, int list) -> decltype(&block.fileList) {
    // The return type follows the block: a const block gives a pointer to const settings, so the
    // same switch serves the savers that only read and SaveSortState, which writes.
    switch (list) {
        case kListFile:
            return &block.fileList;
        case kListPage:
            return &block.pageList;
        case kListDir1:
            return &block.subfolderList;
        case kListSubDirFile:
            return &block.subFileList;
        case kListSubDirPage:
            return &block.subPageList;
        case kListSecondFolder:
            return &block.secondFolderList;
        default:
            return nullptr;
    }
}

}  // namespace

// An unusable count is replaced by the start value, not moved to the nearest limit: 4 and 1000
// stay, while 3 and 1001 both become 5.
int DibViewMruCount(int count) {
    return (count < kMinDibViewMRU || count > kMaxDibViewMRU) ? kStartDibViewMRU : count;
}

const char* CSettingsStore::ListSection(int list) {
    switch (list) {
        case kListFile:
            return "LvFile";
        case kListPage:
            return "LvPage";
        case kListDir1:
            return "LvDir1";
        case kListDir2:
        case kListSecondFolder:
            return "LvDir2";
        case kListSubDirFile:
            return "LvSubDirFile";
        case kListSubDirPage:
            return "LvSubDirPage";
        default:
            return "Lv???";
    }
}

int CSettingsStore::Load(SettingsBlock& out) {
    const std::string& ini = m_util.m_settingsFile;
    // Starting from a fresh block keeps values of an earlier load from surviving in fields that
    // this load does not read.
    m_block = SettingsBlock{};
    m_block.nMode = IniGetInt(kCommon, "nMode", 0, ini);
    m_block.szLayout = IniGetString(kCommon, "szLayout", "", ini);
    // This passes the store's own thumbnails, which LoadThumbSettings also uses as its working
    // record, so its final copy is a harmless self-assignment.
    LoadThumbSettings(m_block.thumbnails);
    m_block.szPathViewer = IniGetString(kSets, "szPathViewer", "", ini);
    m_block.nG34BlackIs0 = IniGetInt(kSets, "nG34BlackIs0", 0, ini);
    // What a double click opens is the person's choice, kept from run to run like the viewer
    // it names: 0 the associated viewer, 1 the program in szPathViewer.
    m_block.nFListDbk = IniGetInt(kSets, "nFListDbk", 0, ini) > 0 ? 1 : 0;
    // So is keeping each file's view state (zoom, scroll, turn), and for how many files: the
    // image windows restore the states kept in earlier runs only while it is on.
    m_block.nDibViewEx = IniGetInt(kSets, "nDibViewEx", 0, ini) > 0 ? 1 : 0;
    m_block.nDibViewMRU = DibViewMruCount(IniGetInt(kSets, "nDibViewMRU", kStartDibViewMRU, ini));
    LoadListSettings(kListFile, m_block.fileList);
    LoadListSettings(kListPage, m_block.pageList);
    LoadListSettings(kListDir1, m_block.subfolderList);
    LoadListSettings(kListSubDirFile, m_block.subFileList);

    // Each start begins from these values, whatever the file holds; a choice made on the
    // settings sheet lasts in the blocks that received it until their owner loads again.
    m_block.nRightWho = kStartRightWho;
    m_block.nZoom = 0;
    m_block.nAutoFil = 0;
    m_block.nAutoPageFilEx = 0;
    m_block.nNameSort = 0;
    m_block.nColFormat = 0;
    m_block.nColPlanar = 0;
    m_block.nWhatsMono = 0;
    // Copied last, so the caller receives the forced start values too and both blocks agree.
    out = m_block;
    return 0;
}

// The store's block, the caller's block and the file change together; updating just one would let
// Block() and the window's copy drift apart.
int CSettingsStore::SaveLayoutName(SettingsBlock& block, const std::string& name) {
    m_block.szLayout = name;
    block.szLayout = name;
    IniWriteString(kCommon, "szLayout", name, m_util.m_settingsFile);
    return 0;
}

int CSettingsStore::SaveRightWho(SettingsBlock& block, int value) {
    m_block.nRightWho = value;
    block.nRightWho = value;
    CAppUtil::WriteProfileInt(kCommon, "nRightWho", value, m_util.m_settingsFile);
    return 0;
}

// Takes the mode alone instead of a whole block, for a caller that keeps just this number.
int CSettingsStore::WriteSubfolderMode(int& mode, int value) {
    m_block.nMode = value;
    mode = value;
    CAppUtil::WriteProfileInt(kCommon, "nMode", value, m_util.m_settingsFile);
    return 0;
}

int CSettingsStore::ReadSubfolderMode(int& out) {
    // Read from the file again and not from m_block, because another window's store may have
    // written the key since this one loaded.
    m_block.nMode = IniGetInt(kCommon, "nMode", 0, m_util.m_settingsFile);
    out = m_block.nMode;
    return 0;
}

// The block is the caller's and m_block is not updated, so Block() keeps its former values until
// the next Load.
int CSettingsStore::SaveSettings(const SettingsBlock& block) {
    const std::string& ini = m_util.m_settingsFile;
    // Some thirty keys: one rewrite of the file instead of one per key.
    CIniBatch batch(ini);
    CAppUtil::WriteProfileInt(kSets, "nZoom", block.nZoom, ini);
    CAppUtil::WriteProfileInt(kSets, "nFListDbk", block.nFListDbk, ini);
    IniWriteString(kSets, "szPathViewer", block.szPathViewer, ini);
    CAppUtil::WriteProfileInt(kSets, "nAutoFil", block.nAutoFil, ini);
    CAppUtil::WriteProfileInt(kSets, "nAutoPageFilEx", block.nAutoPageFilEx, ini);
    CAppUtil::WriteProfileInt(kSets, "nNameSort", block.nNameSort, ini);
    CAppUtil::WriteProfileInt(kSets, "nDibViewEx", block.nDibViewEx, ini);
    // Written as it stands; the range is applied on reading, so a 2 stored here comes back from
    // Load as 5.
    CAppUtil::WriteProfileInt(kSets, "nDibViewMRU", block.nDibViewMRU, ini);
    CAppUtil::WriteProfileInt(kSets, "nColFormat", block.nColFormat, ini);
    CAppUtil::WriteProfileInt(kSets, "nColPlanar", block.nColPlanar, ini);
    CAppUtil::WriteProfileInt(kSets, "nG34BlackIs0", block.nG34BlackIs0, ini);
    CAppUtil::WriteProfileInt(kSets, "nWhatsMono", block.nWhatsMono, ini);
    // These helpers open a batch of their own inside this one, so that they also group their
    // writes when called directly.
    SaveListFlags(block);
    SaveSubDirOptions(0, block.subDirFile);
    SaveSubDirOptions(2, block.subDirDirs);
    return 0;
}

int CSettingsStore::SaveListFlags(const SettingsBlock& block) {
    const std::string& ini = m_util.m_settingsFile;
    CIniBatch batch(ini);
    for (int list : {kListFile, kListSubDirFile}) {
        // The dereference needs no null test because the list numbers in both loops have a slot in
        // ListOf. Adding kListDir2 to either loop would break that.
        const ListViewSettings& lv = *ListOf(block, list);
        CAppUtil::WriteProfileInt(ListSection(list), "nAutoSort", lv.nAutoSort, ini);
        CAppUtil::WriteProfileInt(ListSection(list), "nAutoFil", lv.nAutoFil, ini);
    }
    for (int list : {kListPage, kListSubDirPage}) {
        const ListViewSettings& lv = *ListOf(block, list);
        CAppUtil::WriteProfileInt(ListSection(list), "nAutoSort", lv.nAutoSort, ini);
        CAppUtil::WriteProfileInt(ListSection(list), "nAutoFil", lv.nAutoFil, ini);
        // Written for the two page lists only; the file lists have no such key saved.
        CAppUtil::WriteProfileInt(ListSection(list), "nClearFil", lv.nClearFil, ini);
    }
    return 0;
}

int CSettingsStore::SaveSortState(int list, int sortNo, int sortDir, SettingsBlock& block) {
    ListViewSettings* own = ListOf(m_block, list);
    ListViewSettings* theirs = ListOf(block, list);
    // Leaves before anything is changed, so a list without a slot alters neither block nor the
    // file. Both pointers come from the same switch and are null for the same numbers.
    if (own == nullptr || theirs == nullptr) return 0;
    own->nSortNo = theirs->nSortNo = sortNo;
    own->nSortDir = theirs->nSortDir = sortDir;
    CIniBatch batch(m_util.m_settingsFile);
    CAppUtil::WriteProfileInt(ListSection(list), "nSortNo", sortNo, m_util.m_settingsFile);
    CAppUtil::WriteProfileInt(ListSection(list), "nSortDir", sortDir, m_util.m_settingsFile);
    return 0;
}

int CSettingsStore::SaveColumnWidths(int list, const ListViewSettings& lv) {
    // Keeps a bad nCols from running past the array; a negative or zero count writes no widths.
    // Entries below 1 are written unchanged, and the next load reads them as unset.
    const int n = std::clamp(lv.nCols, 0, kListColumns);
    // Called after every column resize: a hundred keys must not mean a hundred rewrites.
    CIniBatch batch(m_util.m_settingsFile);
    for (int i = 0; i < n; ++i)
        CAppUtil::WriteProfileInt(ListSection(list), ColumnKey(i), lv.anColWidth[i], m_util.m_settingsFile);
    return 0;
}

// Fills only the record passed in; m_block changes only when the caller hands over a part of it,
// as Load does.
int CSettingsStore::LoadListSettings(int list, ListViewSettings& out) {
    const std::string& ini = m_util.m_settingsFile;
    const char* section = ListSection(list);
    out = ListViewSettings{};
    out.nSortNo = IniGetInt(section, "nSortNo", 0, ini);
    out.nSortDir = IniGetInt(section, "nSortDir", 0, ini);
    out.nAutoSort = IniGetInt(section, "nAutoSort", 0, ini);
    out.nAutoFil = IniGetInt(section, "nAutoFil", 0, ini);
    out.nClearFil = IniGetInt(section, "nClearFil", 0, ini);
    for (int i = 0; i < kListColumns; ++i) {
        // A missing key reads as 0 and so takes the same path as a useless width. In column 0, 300
        // stays 300 and 40000 becomes 128; in column 5, 300 becomes 256 and a missing width
        // becomes 60.
        int width = IniGetInt(section, ColumnKey(i), 0, ini);
        if (width < 1 || (i < 2 && width > kWideColumnMax)) {
            width = i < 2 ? kWideColumnDefault : kColumnDefault;
            // Set only where the stored width was unusable. A width cut to 256 keeps the flag
            // false, since it still goes back to a stored choice.
            out.abColDefault[i] = true;
        } else if (i >= 2 && width > kColumnMax) {
            width = kColumnMax;
        }
        out.anColWidth[i] = width;
    }
    // Set to the full count even if the file held no widths, so saving this record again writes
    // all 100 keys.
    out.nCols = kListColumns;
    return 0;
}

int CSettingsStore::LoadThumbSettings(ThumbSettings& out) {
    const std::string& ini = m_util.m_settingsFile;
    // Works directly on the store's block, so a call made on its own also refreshes what Block()
    // returns.
    ThumbSettings& ts = m_block.thumbnails;
    ts = ThumbSettings{};
    ts.nMode = IniGetInt(kThumb, "nMode", 0, ini);
    ts.nSizeNo = IniGetInt(kThumb, "nSizeNo", 3, ini);
    ts.nXdots = IniGetInt(kThumb, "nXdots", 160, ini);
    ts.nYdots = IniGetInt(kThumb, "nYdots", 160, ini);
    ts.crSel = CAppUtil::ColorFromText(IniGetString(kThumb, "szBackSel", "000,000,255", ini));
    ts.crPrt = CAppUtil::ColorFromText(IniGetString(kThumb, "szBackPrt", "255,000,255", ini));
    ts.crMove = CAppUtil::ColorFromText(IniGetString(kThumb, "szBackMove", "255,255,255", ini));
    if (ts.nMode < 0 || ts.nMode > 3) ts.nMode = 0;
    ts.nPartial = 0;
    // Must follow the reading of nXdots and nYdots, which it either overrides or limits. Size
    // number 3 gives 120 by 120 whatever the file says about the dots; size number 11 with 40 by
    // 500 gives 60 by 500.
    ApplyThumbSize(ts, ts.nSizeNo);
    out = ts;
    return 0;
}

// The record is not const because SaveThumbSize may correct it: the caller gets back the size
// number and dots that went into the file.
int CSettingsStore::SaveThumbSettings(ThumbSettings& ts) {
    CIniBatch batch(m_util.m_settingsFile);
    SaveThumbMode(ts, ts.nMode);
    SaveThumbSize(ts, ts.nSizeNo);
    const std::string& ini = m_util.m_settingsFile;
    std::string text;
    CAppUtil::ColorToText(text, ts.crSel);
    IniWriteString(kThumb, "szBackSel", text, ini);
    CAppUtil::ColorToText(text, ts.crPrt);
    IniWriteString(kThumb, "szBackPrt", text, ini);
    CAppUtil::ColorToText(text, ts.crMove);
    IniWriteString(kThumb, "szBackMove", text, ini);
    return 0;
}

int CSettingsStore::SaveThumbMode(ThumbSettings& ts, int mode) {
    // Stored without a range check; a mode outside 0..3 is written as given and becomes 0 at the
    // next load.
    ts.nMode = mode;
    CAppUtil::WriteProfileInt(kThumb, "nMode", mode, m_util.m_settingsFile);
    return 0;
}

int CSettingsStore::SaveThumbSize(ThumbSettings& ts, int sizeNo) {
    // Applied before writing so that the three keys agree: size number 8 stores 240 for both dots.
    // For an own size the caller must put its width and height into ts first, because they are
    // taken from there.
    ApplyThumbSize(ts, sizeNo);
    const std::string& ini = m_util.m_settingsFile;
    CIniBatch batch(ini);
    CAppUtil::WriteProfileInt(kThumb, "nSizeNo", ts.nSizeNo, ini);
    CAppUtil::WriteProfileInt(kThumb, "nXdots", ts.nXdots, ini);
    CAppUtil::WriteProfileInt(kThumb, "nYdots", ts.nYdots, ini);
    return 0;
}

// Turns a size number into a consistent set of size fields without touching the file. Every number
// outside 0..10, negative ones included, means the user's own size and is normalised to 11.
int CSettingsStore::ApplyThumbSize(ThumbSettings& ts, int sizeNo) {
    if (sizeNo >= 0 && sizeNo < static_cast<int>(std::size(kThumbSizes))) {
        ts.nSizeNo = sizeNo;
        ts.nXdots = ts.nYdots = ts.nNominal = kThumbSizes[sizeNo];
        return 0;
    }
    ts.nSizeNo = kThumbOwnSize;
    ts.nXdots = std::clamp(ts.nXdots, kThumbMinDots, kThumbMaxDots);
    ts.nYdots = std::clamp(ts.nYdots, kThumbMinDots, kThumbMaxDots);
    // The nominal size of an own cell is its width alone: 300 by 200 gives 300.
    ts.nNominal = ts.nXdots;
    return 0;
}

int CSettingsStore::LoadZoom(int which, ZoomSettings& out) {
    const std::string& ini = m_util.m_settingsFile;
    const char* section = ZoomSection(which);
    out = ZoomSettings{};
    // With no section in the file, type and number both read as 1, unlike the zeros of a fresh
    // ZoomSettings.
    out.nType = IniGetInt(section, "nType", 1, ini);
    out.nNo = IniGetInt(section, "nNo", 1, ini);
    // The conditional below completes the call before it reads rate, so it sees whatever the call
    // left there; folding the two into one unordered expression would lose that guarantee.
    float rate = 0.0f;
    // A malformed rate means 100 %; an absent one stays 0 (no factor stored).
    out.ftRate = CAppUtil::GetProfileFloat(section, "ftRate", rate, ini) < 0 ? 1.0f : rate;
    return 0;
}

int CSettingsStore::SaveZoom(int which, const ZoomSettings& zs) {
    const std::string& ini = m_util.m_settingsFile;
    const char* section = ZoomSection(which);
    CIniBatch batch(ini);
    CAppUtil::WriteProfileInt(section, "nType", zs.nType, ini);
    CAppUtil::WriteProfileInt(section, "nNo", zs.nNo, ini);
    // Four decimals are kept, so a factor of one third is stored as 0.3333 and comes back slightly
    // smaller. anSizes is not written, and a load returns it as zeros.
    IniWriteString(section, "ftRate", FormatFixed(zs.ftRate, 4), ini);
    return 0;
}

int CSettingsStore::SaveSubDirOptions(int which, const SubDirOptions& opts) {
    const char* section = which == 0 ? "SubDirFile" : (which == 2 ? "SubDirDirs" : nullptr);
    // Leaves before the batch is opened, so an unknown number does not touch the file and no null
    // section name reaches the writer.
    if (section == nullptr) return 0;
    const std::string& ini = m_util.m_settingsFile;
    CIniBatch batch(ini);
    CAppUtil::WriteProfileInt(section, "nShow", opts.nShow, ini);
    CAppUtil::WriteProfileInt(section, "nProc", opts.nProc, ini);
    CAppUtil::WriteProfileInt(section, "nLevel", opts.nLevel, ini);
    CAppUtil::WriteProfileInt(section, "nZeros", opts.nZeros, ini);
    return 0;
}
