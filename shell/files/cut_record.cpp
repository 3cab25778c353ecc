#include "shell/files/cut_record.h"

#include "platform/file_replace.h"
#include "platform/text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace {

// The first line says what the file is; then each entry is three fields ended by NUL (a state
// letter, the copy's name, the origin), since a path may hold any byte but NUL.
constexpr std::string_view kHeader = "folvio cut record 1\n";
constexpr char kOwed = 'o';
constexpr char kPasted = 'p';
constexpr char kCopying = 'c';
// A cut's record names the files of one selection; anything far larger is not ours.
constexpr std::size_t kMaxRecordBytes = 64 * 1024 * 1024;

bool ValidName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// The next NUL-ended field from at; false when none is left whole.
bool NextField(std::string_view bytes, std::size_t& at, std::string_view& field) {
    const std::size_t end = bytes.find('\0', at);
    if (end == std::string_view::npos) return false;
    field = bytes.substr(at, end - at);
    at = end + 1;
    return true;
}

}  // namespace

std::string CutRecordPath(const std::string& cutFolder) {
    return cutFolder + ".origin";
}

int CutRecordRead(const std::string& cutFolder, std::vector<CutEntry>& entries) {
    entries.clear();
    const std::string path = CutRecordPath(cutFolder);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 1 : -1;
    // A record is a file of ours: a link in its place is no record.
    std::string bytes;
    // Its size first: a file far larger than any record is not read at every start.
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kMaxRecordBytes ||
        !ReadFileBytes(path, bytes, kMaxRecordBytes)) {
        return -1;
    }
    const std::string_view all = bytes;
    if (all.substr(0, kHeader.size()) != kHeader) return -1;
    std::size_t at = kHeader.size();
    while (at < all.size()) {
        std::string_view state;
        std::string_view name;
        std::string_view origin;
        if (!NextField(all, at, state) || !NextField(all, at, name) || !NextField(all, at, origin)) return -1;
        const bool known =
            state.size() == 1 && (state[0] == kOwed || state[0] == kPasted || state[0] == kCopying);
        if (!known || !ValidName(name) || origin.empty() || origin[0] != '/') return -1;
        entries.push_back(
            {std::string(name), std::string(origin), state[0] == kPasted, state[0] == kCopying});
    }
    return 0;
}

bool CutRecordWrite(const std::string& cutFolder, const std::vector<CutEntry>& entries) {
    std::string bytes(kHeader);
    for (const CutEntry& e : entries) {
        bytes.push_back(e.copying ? kCopying : e.pasted ? kPasted : kOwed);
        bytes.push_back('\0');
        bytes.append(e.copyName);
        bytes.push_back('\0');
        bytes.append(e.origin);
        bytes.push_back('\0');
    }
    return ReplaceFileWhole(CutRecordPath(cutFolder), bytes);
}
