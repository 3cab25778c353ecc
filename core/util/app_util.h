// CAppUtil: where the program lives and where its settings files lie, path and field
// splitting, INI numbers, floats and colours, size text, folder deletion, shell opening
// and the navigation-key hook.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The virtual-key codes of the navigation keys that the page window forwards (the values
// the window messages have always carried).
inline constexpr int kVkPageUp = 33;
inline constexpr int kVkPageDown = 34;
inline constexpr int kVkEnd = 35;
inline constexpr int kVkHome = 36;
inline constexpr int kVkDelete = 46;

// The payload of UM_NAVKEY.
struct NavKeyInfo {
    std::int32_t nSource;  // the caller's number (the page image window passes 1)
    std::int32_t nShift;   // shift state; 0 from core, the GUI hook may fill it in
    std::int32_t nKey;     // virtual-key code
    std::int32_t nRepeat;  // repeat count
    std::int32_t nFlags;   // key flags
};

// Separator kinds of CAppUtil::SplitFields.
inline constexpr int kSplitTab = 0;
inline constexpr int kSplitSemicolon = 1;
inline constexpr int kSplitComma = 2;
inline constexpr int kSplitSpace = 3;
inline constexpr int kSplitBackslash = 4;
inline constexpr int kSplitGiven = 5;  // the first character of the caller's text

class CAppUtil {
public:
    CAppUtil();  // fills every path
    virtual ~CAppUtil() = default;

    // Splits path into m_splitFolder / m_splitName / m_splitExt; 0.
    int SplitPath(std::string_view path);

    // The folder that holds the last component of path, without a trailing '/' ("/" for
    // the root); with nameOnly just that folder's own name. 1 path is a folder, 0 a file,
    // -1 empty or too long path (or empty result), -2 path does not exist.
    int GetFolderOf(std::string_view path, std::string& out, bool nameOnly);

    // toFolder: cuts the text at its last '/' when that is at index 1 or more and returns
    // the index (-1 none, 0 the root: nothing cut). Otherwise cuts only a trailing '/' and
    // returns its index, else returns the length ("/" becomes "").
    static int CutAtLastBackslash(std::string& text, bool toFolder);

    // Splits text[0..len) at the separator of kind (kSplitTab .. kSplitGiven) into at most
    // maxCount fields; starts/lengths get -1/0 first. A multibyte character is never split.
    // Returns the count, -2 bad kind, -3 kSplitGiven without sep.
    static int SplitFields(const char* text, int len, int* starts, int* lengths, int maxCount, int kind,
                           const char* sep);

    // A text of at least 2 characters that starts and ends with '"' loses both quotes:
    // the pointer steps over the first and the last is overwritten with '\0'; 0.
    static int StripQuotes(char** text, int len);
    static int StripQuotes(std::string_view& text);

    static int IntToString(std::string& out, int value);  // "%d"; 0
    static int StringToInt(std::string_view text);        // atoi

    // Writes "%d"; non-zero on success, 0 when the file could not be written.
    static int WriteProfileInt(std::string_view section, std::string_view key, int value,
                               const std::string& iniPath);
    // 0 with the value; -1 a character other than a digit or '.'; -2 a second '.'
    // (value 0.0 on failure). An absent or empty key gives 0.0 and 0.
    static int GetProfileFloat(std::string_view section, std::string_view key, float& value,
                               const std::string& iniPath);

    // "r,g,b" -> red + green*256 + blue*65536 (missing, empty or over-long fields give 0).
    static std::uint32_t ColorFromText(std::string_view text);
    // "%03d,%03d,%03d" of red, green, blue; 0.
    static int ColorToText(std::string& out, std::uint32_t color);

    // "1,000 KB": the number grouped by threes, a blank, the unit; 0.
    static int FormatThousands(std::int64_t value, std::string_view unit, std::string& out);

    // 0 the folder exists; -1 it does not; -2 empty, one character other than "/", or too long.
    static int FolderExists(std::string_view path);

    // Deletes everything that the pattern (folder + "/*.*") finds, recursively; a symbolic
    // link is removed itself, never followed. A file that cannot be deleted is reported
    // ("%s は共有違反です。") and skipped; a folder that cannot be removed stays silently
    // (so do folders nested deeper than 256 levels). 0; -1 an empty, relative or root
    // folder, or a folder that is itself a link (nothing deleted).
    int DeleteFilesIn(const std::string& pattern);
    // DeleteFilesIn(folder + "/*.*"), then with removeFolder the folder itself. 0; 1 the
    // folder could not be removed; -1 refused as above. A folder that is a link loses only
    // the link (with removeFolder), never the files it points to.
    int DeleteFolderTree(const std::string& folder, bool removeFolder);

    // Opens file: a program (an executable file that starts with an ELF header or "#!", or
    // a bare name found on PATH) is started with the parameters (split as a command line);
    // any other file or folder goes to the desktop's handler. 0; -1 refused or failed.
    static int ShellOpen(const std::string& file, std::string_view parameters, bool wait);

    // Page up and down, end, home and delete go to the installed hook (if any) and give 0;
    // any other key 1.
    static int ForwardNavKey(int source, int key, int repeat, int flags);
    using NavKeyHook = std::function<void(const NavKeyInfo&)>;
    static void SetNavKeyHook(NavKeyHook hook);  // empty hook: remove

    std::string m_modulePath;     // full path of the program file
    std::string m_moduleFolder;   // its folder, ending in '/'
    std::string m_moduleName;     // its name without extension
    std::string m_moduleExt;      // its extension with the dot (often empty)
    std::string m_programFolder;  // ProgramFolder(), ending in '/'
    std::string m_settingsFile;   // m_programFolder + m_moduleName + ".ini"
    std::string m_formsFile;      // m_programFolder + "velForm.ini"

    std::string m_splitFolder;  // of the last SplitPath: folder with trailing '/'
    std::string m_splitName;    // name without extension
    std::string m_splitExt;     // extension with its dot
};
