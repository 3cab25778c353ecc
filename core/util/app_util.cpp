#include "core/util/app_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ini.h"
#include "platform/launch.h"
#include "platform/listing.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "platform/text.h"

namespace {

CAppUtil::NavKeyHook& NavHook() {
    static CAppUtil::NavKeyHook hook;
    return hook;
}

// Deleting below "/" or a relative path (which depends on the working folder) could take
// a user's whole disk with it: such folders are refused.
bool SafeFolderToEmpty(const std::string& folder) {
    if (folder.empty() || folder[0] != '/' || !PathFits(folder)) return false;
    char* real = realpath(folder.c_str(), nullptr);
    if (real == nullptr) return true;  // nothing there: nothing to delete either
    const bool root = std::string(real) == "/";
    std::free(real);
    return !root;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

void ReportSharingViolation(const std::string& path) {
    PromptShow(PromptFormat("%s は共有違反です。", {path}), "", kPromptOk | kPromptIconStop);
}

// Deepest folder level emptied: each level holds one open folder while the levels below
// it are emptied, and the process has about a thousand descriptors. Anything deeper stays,
// as a folder that cannot be removed does.
constexpr int kMaxDeleteDepth = 256;

void EmptyFolder(int fd, const std::string& path, std::string_view wildcard, int depth);

// Deletes the entry name of the open folder dirFd. Every step works relative to that
// folder and never follows a link: a subfolder replaced by a link while the walk runs is
// never entered, and the files the link points to stay.
void DeleteEntry(int dirFd, const std::string& dirPath, const std::string& name, int depth) {
    const std::string full = PathJoin(dirPath, name);
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;  // gone already
    if (!S_ISDIR(st.st_mode)) {
        if (unlinkat(dirFd, name.c_str(), 0) != 0) ReportSharingViolation(full);
        return;
    }
    if (depth < kMaxDeleteDepth) {
        // A write-protected subfolder (copied from read-only media) would keep every file:
        // it is opened up, as read-only files were cleared before deleting.
        if ((st.st_mode & S_IRWXU) != S_IRWXU) {
            fchmodat(dirFd, name.c_str(), (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
        }
        const int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) EmptyFolder(sub, full, "*", depth + 1);
    }
    unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);  // a folder that stays is not reported
}

// Deletes what wildcard matches in the open folder fd (which it closes). The names are
// read first: a folder changed while it is being read may skip or repeat entries.
void EmptyFolder(int fd, const std::string& path, std::string_view wildcard, int depth) {
    const int listFd = dup(fd);
    DIR* dir = listFd < 0 ? nullptr : fdopendir(listFd);
    if (dir == nullptr) {
        if (listFd >= 0) close(listFd);
        close(fd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (WildcardMatch(wildcard, name)) names.emplace_back(name);
    }
    closedir(dir);
    for (const auto& name : names) DeleteEntry(fd, path, name, depth);
    close(fd);
}

// Files on a Windows share or a USB stick often carry the execute bit, every one of them:
// only a file that may be executed and starts like a program (an ELF header or "#!") is
// started; a scanned page with the bit set still opens in the desktop's viewer.
bool LooksLikeProgram(const std::string& path) {
    if (access(path.c_str(), X_OK) != 0) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char head[4] = {};
    const ssize_t n = read(fd, head, sizeof head);
    close(fd);
    constexpr char kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
    if (n >= 4 && std::memcmp(head, kElfMagic, sizeof kElfMagic) == 0) return true;
    return n >= 2 && head[0] == '#' && head[1] == '!';
}

}  // namespace

CAppUtil::CAppUtil() {
    m_modulePath = ModulePath();
    PathSplit(m_modulePath, m_moduleFolder, m_moduleName, m_moduleExt);
    if (m_moduleName.empty()) m_moduleName = "folvio";
    m_programFolder = ProgramFolder();
    m_settingsFile = m_programFolder + m_moduleName + ".ini";
    m_formsFile = m_programFolder + "velForm.ini";
}

int CAppUtil::SplitPath(std::string_view path) {
    PathSplit(path, m_splitFolder, m_splitName, m_splitExt);
    return 0;
}

int CAppUtil::GetFolderOf(std::string_view path, std::string& out, bool nameOnly) {
    if (!PathFits(path)) return -1;
    const std::string copy(path);
    struct stat st {};
    if (stat(copy.c_str(), &st) != 0) return -2;
    const int code = S_ISDIR(st.st_mode) ? 1 : 0;
    std::string result = PathParent(copy);
    if (nameOnly) result = result == "/" ? std::string() : std::string(PathFileName(result));
    if (!PathFits(result)) return -1;
    out = result;
    return code;
}

int CAppUtil::CutAtLastBackslash(std::string& text, bool toFolder) {
    int last = -1;
    for (std::size_t i = 0; i < text.size(); i += Utf8CharLen(text, i)) {
        if (text[i] == '/') last = static_cast<int>(i);
    }
    if (toFolder) {
        if (last >= 1) text.resize(static_cast<std::size_t>(last));
        return last;
    }
    if (last >= 0 && static_cast<std::size_t>(last) + 1 == text.size()) {
        text.resize(static_cast<std::size_t>(last));
        return last;
    }
    return static_cast<int>(text.size());
}

int CAppUtil::SplitFields(const char* text, int len, int* starts, int* lengths, int maxCount, int kind,
                          const char* sep) {
    for (int i = 0; i < maxCount; ++i) {
        starts[i] = -1;
        lengths[i] = 0;
    }
    static constexpr char kSeparators[] = {'\t', ';', ',', ' ', '\\'};
    char separator = 0;
    if (kind >= kSplitTab && kind <= kSplitBackslash) {
        separator = kSeparators[kind];
    } else if (kind == kSplitGiven) {
        if (sep == nullptr) return -3;
        separator = *sep;
    } else {
        return -2;
    }
    if (text == nullptr || len <= 0) return 0;
    const std::string_view s(text, static_cast<std::size_t>(len));
    int count = 0, start = 0, length = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = Utf8CharLen(s, i);
        if (n == 1 && s[i] == separator) {
            if (count >= maxCount) return count;
            starts[count] = start;
            lengths[count] = length;
            ++count;
            length = 0;
            start = static_cast<int>(i + 1);
        } else {
            length += static_cast<int>(n);
        }
        i += n;
    }
    if (length > 0 && count < maxCount) {
        starts[count] = start;
        lengths[count] = length;
        ++count;
    }
    return count;
}

int CAppUtil::StripQuotes(char** text, int len) {
    if (text == nullptr || *text == nullptr || len < 2) return 0;
    char* t = *text;
    if (t[0] != '"' || t[len - 1] != '"') return 0;
    t[len - 1] = '\0';
    *text = t + 1;
    return 0;
}

int CAppUtil::StripQuotes(std::string_view& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return 0;
}

int CAppUtil::IntToString(std::string& out, int value) {
    out = FormatInt(value);
    return 0;
}

int CAppUtil::StringToInt(std::string_view text) {
    return ParseIntPrefix(text);
}

int CAppUtil::WriteProfileInt(std::string_view section, std::string_view key, int value,
                              const std::string& iniPath) {
    return IniWriteInt(section, key, value, iniPath) ? 1 : 0;
}

int CAppUtil::GetProfileFloat(std::string_view section, std::string_view key, float& value,
                              const std::string& iniPath) {
    value = 0.0f;
    const std::string text = IniGetString(section, key, "", iniPath);
    int dots = 0;
    for (char c : text) {
        if (c == '.') {
            if (++dots > 1) return -2;
        } else if (c < '0' || c > '9') {
            return -1;
        }
    }
    value = static_cast<float>(ParseDoublePrefix(text));
    return 0;
}

std::uint32_t CAppUtil::ColorFromText(std::string_view text) {
    int starts[3], lengths[3];
    const int n =
        SplitFields(text.data(), static_cast<int>(text.size()), starts, lengths, 3, kSplitComma, nullptr);
    std::uint32_t channel[3] = {0, 0, 0};
    for (int i = 0; i < n && i < 3; ++i) {
        if (lengths[i] < 1 || lengths[i] > 3) continue;
        const int v = ParseIntPrefix(
            text.substr(static_cast<std::size_t>(starts[i]), static_cast<std::size_t>(lengths[i])));
        channel[i] = static_cast<std::uint32_t>(v) & 0xFFu;
    }
    return channel[0] | (channel[1] << 8) | (channel[2] << 16);
}

int CAppUtil::ColorToText(std::string& out, std::uint32_t color) {
    out.clear();
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned v = (color >> shift) & 0xFFu;
        if (shift > 0) out += ',';
        out += static_cast<char>('0' + v / 100);
        out += static_cast<char>('0' + v / 10 % 10);
        out += static_cast<char>('0' + v % 10);
    }
    return 0;
}

int CAppUtil::FormatThousands(std::int64_t value, std::string_view unit, std::string& out) {
    const std::string text = FormatInt(value);
    // Group the digits only: a minus sign is no digit and takes no comma after it.
    const std::size_t first = (!text.empty() && text[0] == '-') ? 1 : 0;
    std::string grouped = text.substr(0, first);
    const std::size_t digits = text.size() - first;
    for (std::size_t i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0) grouped += ',';
        grouped += text[first + i];
    }
    out = grouped;
    out += ' ';
    out += unit;
    return 0;
}

int CAppUtil::FolderExists(std::string_view path) {
    if (path.empty() || (path.size() == 1 && path != "/") || path.size() >= kPathMax) return -2;
    return PathIsFolder(std::string(path)) ? 0 : -1;
}

int CAppUtil::DeleteFilesIn(const std::string& pattern) {
    if (!PathFits(pattern)) return -1;
    const std::size_t slash = pattern.rfind('/');
    if (slash == std::string::npos || slash == 0) return -1;
    const std::string folder = WithoutTrailingSlashes(pattern.substr(0, slash));
    if (!SafeFolderToEmpty(folder) || PathIsLink(folder)) return -1;
    const std::string_view wildcard = std::string_view(pattern).substr(slash + 1);
    if (wildcard.empty()) return 0;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;  // nothing found
    EmptyFolder(fd, folder, wildcard, 0);
    return 0;
}

int CAppUtil::DeleteFolderTree(const std::string& folder, bool removeFolder) {
    const std::string f = WithoutTrailingSlashes(folder);
    if (!SafeFolderToEmpty(f)) return -1;
    if (PathIsLink(f)) {
        if (!removeFolder) return 0;
        return unlink(f.c_str()) == 0 ? 0 : 1;
    }
    const int r = DeleteFilesIn(PathJoin(f, "*.*"));
    if (r < 0) return r;
    if (removeFolder && rmdir(f.c_str()) != 0) return 1;
    return 0;
}

int CAppUtil::ShellOpen(const std::string& file, std::string_view parameters, bool wait) {
    if (file.empty()) return -1;
    struct stat st {};
    const bool exists = stat(file.c_str(), &st) == 0;
    const bool program = exists ? (S_ISREG(st.st_mode) && LooksLikeProgram(file))
                                : file.find('/') == std::string::npos;  // a name found in PATH
    if (!program) {
        if (!exists) return -1;
        return LaunchOpenDocument(file, wait) == 0 ? 0 : -1;
    }
    // A program file given by its bare name in the working folder is that file, as the
    // shell would open it, not a program of the same name somewhere on PATH.
    const bool bareName = file.find('/') == std::string::npos;
    std::vector<std::string> argv{exists && bareName ? "./" + file : file};
    for (auto& p : SplitParameters(parameters)) argv.push_back(std::move(p));
    return LaunchProgram(argv, wait) == 0 ? 0 : -1;
}

int CAppUtil::ForwardNavKey(int source, int key, int repeat, int flags) {
    const bool nav = (key >= kVkPageUp && key <= kVkHome) || key == kVkDelete;
    if (!nav) return 1;
    if (NavHook()) NavHook()(NavKeyInfo{source, 0, key, repeat, flags});
    return 0;
}

void CAppUtil::SetNavKeyHook(NavKeyHook hook) {
    NavHook() = std::move(hook);
}
