// The files the program keeps its settings in, each read and saved through its own store: the
// settings file, the paper forms, the print layouts and the address history. A stray byte or
// junk between the settings costs no setting; a file of nothing but junk is replaced.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/forms/form_table.h"
#include "core/util/app_util.h"
#include "core/util/item_list.h"
#include "core/util/settings_store.h"
#include "display/print/layout_store.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "shell/address/address_history.h"
#include "tests/support/junk_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Junk without '/', so that no line of it is a path the address history could keep.
std::string Junk(std::size_t size) {
    std::string bytes = JunkBytes(size);
    for (char& b : bytes) {
        if (b == '/') b = '.';
    }
    return bytes;
}

// "\xE9" is é in Latin-1: neither UTF-8 nor CP932 takes it before '/' or a line end.
constexpr const char* kMarked = "caf\xEF\xBF\xBD";  // how such a name reads: café with é marked

std::string SettingsSummary() {
    SettingsBlock b;
    CSettingsStore().Load(b);
    return b.szLayout + "|" + b.szPathViewer + "|" + FormatInt(b.nDibViewEx) + "|" +
           FormatInt(b.thumbnails.nSizeNo);
}

void SaveSettingsAsLoaded() {
    CSettingsStore store;
    SettingsBlock b;
    store.Load(b);
    store.SaveSettings(b);
    store.SaveThumbSize(b.thumbnails, b.thumbnails.nSizeNo);
}

std::string FormsSummary() {
    CFormTable table;
    table.LoadForms(nullptr);
    std::string out;
    for (const PaperForm& f : table.Forms()) {
        if (f.userForm != 0 || f.nCheck <= 0) {
            out += std::string(f.name) + "=" + FormatInt(static_cast<int>(f.widthMm)) + ":" +
                   (f.printer != nullptr ? f.printer : "") + ";";
        }
    }
    return out;
}

void SaveFormsAsLoaded() {
    CFormTable table;
    table.LoadForms(nullptr);
    const std::vector<PaperForm> forms = table.Forms();
    table.SaveForms(forms, nullptr);
}

std::string LayoutsSummary() {
    CItemList list;
    CLayoutStore().Load(CLayoutStore::DefaultPath(), list);
    std::string out;
    list.Rewind();
    while (list.Next() == 0) {
        const PrintLayout& l = *list.ItemAs<PrintLayout>();
        out += std::string(l.name) + "=" + FormatInt(l.nMarginL) + ":" + l.szMetaH_L + ";";
    }
    return out;
}

void SaveLayoutsAsLoaded() {
    CItemList list;
    CLayoutStore store;
    store.Load(CLayoutStore::DefaultPath(), list);
    store.Save(CLayoutStore::DefaultPath(), list);
}

std::string HistoryPath() {
    return CAppUtil().m_programFolder + kAddressHistoryFile;
}

std::string HistorySummary() {
    CAddressHistory h;
    h.Load(HistoryPath());
    std::string out;
    for (const std::string& e : h.Entries()) out += e + ";";
    return out;
}

void SaveHistoryAsLoaded() {
    CAddressHistory h;
    h.Load(HistoryPath());
    h.Save(HistoryPath());
}

struct SettingsFile {
    std::string name;
    std::string settings;  // what a person keeps there, with one stray byte
    std::string kept;      // the summary of those settings
    std::string empty;     // the summary when the file holds nothing
    std::function<std::string()> summary;
    std::function<void()> save;  // saves what was loaded, as the program does
};

class SettingsFilesTest : public ProgramFolderTest {
protected:
    std::vector<SettingsFile> Files() const {
        const std::string marked = kMarked;
        return {
            // The settings file is named after the program: Folvio.ini for Folvio.
            {std::string(PathFileName(CAppUtil().m_settingsFile)),
             "[COMMON]\nszLayout=A4 "
             "tate\n[sets]\nszPathViewer=/opt/caf\xE9/view\nnDibViewEx=1\n[TNL]\nnSizeNo=7\n",
             "A4 tate|/opt/" + marked + "/view|1|7", "||0|3", SettingsSummary, SaveSettingsAsLoaded},
            {"velForm.ini",
             "[USERFORM]\nPost=\n[Post]\nfx=1000\nfy=1480\nszPrinter=caf\xE9\n[A4]\nnCheck=0\n",
             "A4=210:;Post=100:" + marked + ";", "", FormsSummary, SaveFormsAsLoaded},
            {"velLayout.ini",
             "[\xE5\x85\xB1\xE9\x80\x9A]\nnMarginL=12\n[USERPRNS]\nscan=\n[scan]\nnMarginL=7\nszMetaH_L="
             "caf\xE9\n",
             "\xE5\x85\xB1\xE9\x80\x9A=12:;scan=7:" + marked + ";", "\xE5\x85\xB1\xE9\x80\x9A=0:;",
             LayoutsSummary, SaveLayoutsAsLoaded},
            // The history keeps each folder by its bytes: only they name it.
            {kAddressHistoryFile, "/data/\xE8\xB3\x87\xE6\x96\x99\r\n/opt/caf\xE9\r\n",
             "/data/\xE8\xB3\x87\xE6\x96\x99;/opt/caf\xE9;", "", HistorySummary, SaveHistoryAsLoaded},
        };
    }
};

TEST_F(SettingsFilesTest, AStrayByteOrJunkBetweenTheSettingsCostsNoSetting) {
    for (const SettingsFile& file : Files()) {
        struct Case {
            std::string bytes;
            const char* why;
        };
        const Case cases[] = {
            {file.settings, "a stray byte"},
            {file.settings + Junk(1 << 16) + "\n", "64 KB of random bytes after the settings"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(file.name + ": " + c.why);
            const std::string path = home.Write(file.name, c.bytes);
            IniForget(path);
            EXPECT_EQ(file.summary(), file.kept);
            file.save();
            IniForget(path);
            EXPECT_EQ(file.summary(), file.kept) << "every setting is kept by a save";
        }
    }
}

TEST_F(SettingsFilesTest, AFileOfJunkIsReplacedByTheNextSave) {
    for (const SettingsFile& file : Files()) {
        for (const std::size_t size : {std::size_t{1} << 16, std::size_t{3} << 20}) {
            SCOPED_TRACE(file.name + ": " + FormatInt(static_cast<long long>(size)) + " junk bytes");
            const std::string path = home.Write(file.name, Junk(size));
            IniForget(path);
            EXPECT_EQ(file.summary(), file.empty) << "no junk is read as a setting";
            file.save();
            IniForget(path);
            const std::string saved = ReadFileBytes(path);
            EXPECT_LT(saved.size(), 4096u) << "nothing of the junk is left";
            EXPECT_TRUE(Utf8IsValid(saved));
            EXPECT_EQ(file.summary(), file.empty);
        }
    }
}

}  // namespace
