/*
 * Moves print layouts between an INI file and an item list of fixed-size records. One table of
 * keys drives both directions: reading fills a record key by key from a snapshot of the file,
 * writing turns the record back into "key=value" lines. Loading puts the common layout first and
 * then follows the list section, and saving relies on that order, taking the first record as the
 * common one. Saving checks the names first, then rewrites the file in one batch.
 */
#include "display/print/layout_store.h"

#include <vector>

#include "display/print/layout_names.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

using NumberField = int32_t PrintLayout::*;
using TextField = char (PrintLayout::*)[kLayoutTextBytes];

// The keys of a layout section in the order of writing, with their defaults.
struct LayoutKey {
    const char* key;
    // Exactly one of the two member pointers is set in each row; reading and writing both choose
    // the value's type by testing this one.
    NumberField number;  // null for a text key
    TextField text;      // null for a number key
    int32_t numberDefault;
    const char* textDefault;
};

// A row added here is both read and written, with no other code to change but the count below. The
// key strings are the file's format: a renamed key is no longer found in existing files and reads
// as its default.
constexpr LayoutKey kLayoutKeys[] = {
    {"nExpand", &PrintLayout::nExpand, nullptr, 0, nullptr},
    {"nDifDir", &PrintLayout::nDifDir, nullptr, 0, nullptr},
    {"nAlignHor", &PrintLayout::nAlignHor, nullptr, 0, nullptr},
    {"nAlignVer", &PrintLayout::nAlignVer, nullptr, 0, nullptr},
    {"nMarginL", &PrintLayout::nMarginL, nullptr, 0, nullptr},
    {"nMarginR", &PrintLayout::nMarginR, nullptr, 0, nullptr},
    {"nMarginT", &PrintLayout::nMarginT, nullptr, 0, nullptr},
    {"nMarginB", &PrintLayout::nMarginB, nullptr, 0, nullptr},
    {"nMarginH", &PrintLayout::nMarginH, nullptr, 0, nullptr},
    {"nMarginF", &PrintLayout::nMarginF, nullptr, 0, nullptr},
    {"nHeader", &PrintLayout::nHeader, nullptr, 0, nullptr},
    {"nFooter", &PrintLayout::nFooter, nullptr, 0, nullptr},
    {"nLineHeader", &PrintLayout::nLineHeader, nullptr, 0, nullptr},
    {"nLineFooter", &PrintLayout::nLineFooter, nullptr, 0, nullptr},
    {"nPageStartNo", &PrintLayout::nPageStartNo, nullptr, 0, nullptr},
    {"szMetaH_L", nullptr, &PrintLayout::szMetaH_L, 0, ""},
    {"szMetaH_M", nullptr, &PrintLayout::szMetaH_M, 0, ""},
    {"szMetaH_R", nullptr, &PrintLayout::szMetaH_R, 0, ""},
    {"szMetaF_L", nullptr, &PrintLayout::szMetaF_L, 0, ""},
    {"szMetaF_M", nullptr, &PrintLayout::szMetaF_M, 0, ""},
    {"szMetaF_R", nullptr, &PrintLayout::szMetaF_R, 0, ""},
    {"szFace", nullptr, &PrintLayout::szFace, 0, kLayoutDefaultFace},
    {"nPoints", &PrintLayout::nPoints, nullptr, 90, nullptr},
    {"nStyle", &PrintLayout::nStyle, nullptr, 0, nullptr},
    {"nDmOrientation", &PrintLayout::nDmOrientation, nullptr, 0, nullptr},
    {"nDmCopies", &PrintLayout::nDmCopies, nullptr, 1, nullptr},
    {"nDmCollate", &PrintLayout::nDmCollate, nullptr, 1, nullptr},
    {"nDmDisOrder", &PrintLayout::nDmDisOrder, nullptr, 0, nullptr},
};
static_assert(std::size(kLayoutKeys) == 28);

// The records of the list in order (the list's cursor is moved).
std::vector<const PrintLayout*> Records(CItemList& list) {
    // These point at the list's own records, not at copies, so the list must not be changed while
    // they are in use.
    std::vector<const PrintLayout*> out;
    list.Rewind();
    while (list.Next() == 0) {
        // An item of another size is not taken for a layout and is passed over, so positions in
        // the result can differ from those in the list.
        if (list.nSize == static_cast<int32_t>(sizeof(PrintLayout)))
            out.push_back(list.ItemAs<PrintLayout>());
    }
    return out;
}

int Append(CItemList& list, const PrintLayout& layout) {
    return list.Add(&layout, static_cast<int32_t>(sizeof layout));
}

}  // namespace

std::string CLayoutStore::DefaultPath() {
    return ProgramFolder() + kLayoutFileName;
}

int CLayoutStore::ReadSection(const std::string& iniPath, const std::string& section, PrintLayout& layout) {
    return ReadSection(CIniSnapshot(iniPath), section, layout);
}

// Sets only the fields named in the table and the name; anything else in the record, such as its
// deleted mark, is not touched here.
int CLayoutStore::ReadSection(const CIniSnapshot& ini, const std::string& section, PrintLayout& layout) {
    for (const LayoutKey& k : kLayoutKeys) {
        if (k.number != nullptr) {
            layout.*k.number = ini.GetInt(section, k.key, k.numberDefault);
        } else {
            PrintLayoutSetText(layout.*k.text, ini.GetString(section, k.key, k.textDefault));
        }
    }
    // The name comes from the section, not from a key, so a loaded layout is saved under the
    // section it was read from.
    PrintLayoutSetText(layout.name, section);
    return 0;
}

int CLayoutStore::WriteSection(const std::string& iniPath, const std::string& section,
                               const PrintLayout& layout) {
    std::vector<std::string> lines;
    for (const LayoutKey& k : kLayoutKeys) {
        // A number key gives a line such as "nPoints=90"; a text key puts its characters after the
        // '=' as they are.
        lines.push_back(std::string(k.key) + "=" +
                        (k.number != nullptr ? FormatInt(layout.*k.number) : std::string(layout.*k.text)));
    }
    return IniWriteSection(section, lines, iniPath) ? 0 : -2;
}

int CLayoutStore::LoadCommon(const std::string& iniPath, CItemList& list) {
    return LoadCommon(CIniSnapshot(iniPath), list);
}

int CLayoutStore::LoadCommon(const CIniSnapshot& ini, CItemList& list) {
    PrintLayout layout;
    ReadSection(ini, kLayoutCommonName, layout);
    return Append(list, layout);
}

int CLayoutStore::LoadUserLayouts(const std::string& iniPath, CItemList& list) {
    return LoadUserLayouts(CIniSnapshot(iniPath), list);
}

// Stops at the first record that cannot be appended and returns that code; the layouts appended
// before it stay in the list.
int CLayoutStore::LoadUserLayouts(const CIniSnapshot& ini, CItemList& list) {
    for (const std::string& name : ini.GetKeys(kLayoutListSection)) {
        // A user entry named like the common layout would be saved over it.
        if (name == kLayoutCommonName) continue;
        PrintLayout layout;
        ReadSection(ini, name, layout);
        if (const int rc = Append(list, layout); rc != 0) return rc;
    }
    return 0;
}

int CLayoutStore::Load(const std::string& iniPath, CItemList& list) {
    // The old contents go before anything is read, so a failed load leaves a partial list, not the
    // previous one.
    list.Clear();
    // One read of the file for every layout: read key by key, thousands of layouts took
    // seconds to open.
    const CIniSnapshot ini(iniPath);
    // The common layout has to go in before the user layouts, because Save writes the front record
    // under the common name.
    if (const int rc = LoadCommon(ini, list); rc != 0) return rc;
    return LoadUserLayouts(ini, list);
}

int CLayoutStore::Save(const std::string& iniPath, CItemList& list) {
    const std::vector<const PrintLayout*> records = Records(list);
    // The front record is written under the fixed common name whatever its own name holds, which
    // is why the check below starts at index 1.
    const PrintLayout common = records.empty() ? PrintLayoutDefaults(kLayoutCommonName) : *records.front();
    for (std::size_t i = 1; i < records.size(); ++i) {
        // Checked before anything is written: a batch cannot be taken back half way.
        if (records[i]->deleted == 0 && !LayoutNameFitsFile(records[i]->name)) return -2;
    }
    std::vector<std::string> names;
    bool ok = true;
    {
        // One rewrite of the whole file: it ends up holding exactly the list, or, when it
        // cannot be written, stays as it was.
        CIniBatch batch(iniPath);
        // Clearing every section first keeps those of deleted or renamed layouts from lingering.
        // The call stands left of the &&, so one failure is remembered without skipping the
        // sections after it.
        for (const std::string& section : IniGetSections(iniPath))
            ok = IniDeleteSection(section, iniPath) && ok;
        ok = WriteSection(iniPath, kLayoutCommonName, common) == 0 && ok;
        for (std::size_t i = 1; i < records.size(); ++i) {
            if (records[i]->deleted != 0) continue;
            ok = WriteSection(iniPath, records[i]->name, *records[i]) == 0 && ok;
            // The list section holds the names as keys with nothing after the '=', since loading
            // reads only its keys. Their order is the order of the records, so the list comes back
            // as it was saved.
            names.push_back(std::string(records[i]->name) + "=");
        }
        if (!names.empty()) ok = IniWriteSection(kLayoutListSection, names, iniPath) && ok;
        ok = batch.Commit() && ok;
    }
    return ok ? 0 : -2;
}
