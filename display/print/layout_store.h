// CLayoutStore: the print layouts of "velLayout.ini" in an item list of PrintLayout
// records. The common layout "共通" is always the list's first record; the user layouts
// follow in the order of the file's [USERPRNS] section, one section each.
#pragma once

#include <string>

#include "core/util/item_list.h"
#include "display/print/print_layout.h"

class CIniSnapshot;

class CLayoutStore {
public:
    CLayoutStore() = default;
    virtual ~CLayoutStore() = default;

    // The layout file of the program folder.
    static std::string DefaultPath();

    // Clears the list, then appends the common layout and each user layout. A missing
    // file, section or key gives the defaults. 0.
    int Load(const std::string& iniPath, CItemList& list);
    int LoadCommon(const std::string& iniPath, CItemList& list);
    int LoadUserLayouts(const std::string& iniPath, CItemList& list);
    int LoadCommon(const CIniSnapshot& ini, CItemList& list);
    int LoadUserLayouts(const CIniSnapshot& ini, CItemList& list);

    // Replaces the file whole by the list: the first record as "共通" (the defaults when
    // the list is empty), each later record not marked deleted as its own section, and
    // [USERPRNS] naming them (no [USERPRNS] when there are none). 0; -2 the file could not
    // be written, or a name cannot be a section name: the old file is left as it was.
    int Save(const std::string& iniPath, CItemList& list);

    // Fills the record's file fields from the section (defaults for what is missing) and
    // takes the section's name as its name. 0.
    int ReadSection(const std::string& iniPath, const std::string& section, PrintLayout& layout);
    // The same from a file read once, for loops over many layouts.
    int ReadSection(const CIniSnapshot& ini, const std::string& section, PrintLayout& layout);
    // Writes the 28 keys of the record to the section. 0; -2 not written.
    int WriteSection(const std::string& iniPath, const std::string& section, const PrintLayout& layout);
};
