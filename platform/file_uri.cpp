/*
 * Converts between absolute paths and the two clipboard and drop text formats that carry them as
 * file URIs. Both readers cut the text into lines and decode each line by itself, so one that
 * yields no local path is dropped without losing the rest. Both writers encode path by path and
 * leave out those that give no URI. Nothing is remembered between calls.
 */
#include "platform/file_uri.h"

#include <glib.h>

namespace {

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a line feed and then runs to the end of the text; a final line
        // feed adds no empty line after it.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Some senders end the list with a NUL.
        while (!line.empty() && line.back() == '\0') line.remove_suffix(1);
        // A blank line stays in the result as an empty string, so a blank first line makes
        // PathsOfGnomeCopiedFiles refuse the text.
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

// The path of a file URI of this host; empty for anything else.
std::string PathOfUri(const std::string& uri) {
    if (uri.empty() || uri[0] == '#') return {};
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    std::string out;
    const bool local =
        host == nullptr || g_strcmp0(host, "localhost") == 0 || g_strcmp0(host, g_get_host_name()) == 0;
    if (path != nullptr && local && path[0] == '/') out = path;
    // Both strings belong to the caller and g_free accepts null; out already has its own copy.
    g_free(path);
    g_free(host);
    return out;
}

}  // namespace

std::string FileUriOf(const std::string& path) {
    if (path.empty() || path[0] != '/') return {};
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string out = uri != nullptr ? uri : "";
    g_free(uri);
    return out;
}

std::vector<std::string> PathsOfUriList(std::string_view text) {
    std::vector<std::string> paths;
    for (const auto& line : SplitLines(text)) {
        std::string path = PathOfUri(line);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

std::string UriListOf(const std::vector<std::string>& paths) {
    std::string out;
    for (const auto& p : paths) {
        const std::string uri = FileUriOf(p);
        if (!uri.empty()) out += uri + "\r\n";
    }
    return out;
}

std::vector<std::string> PathsOfGnomeCopiedFiles(std::string_view text, bool* cut) {
    const std::vector<std::string> lines = SplitLines(text);
    // The first line must match exactly, and on a refusal *cut keeps its old value.
    if (lines.empty() || (lines[0] != "copy" && lines[0] != "cut")) return {};
    if (cut != nullptr) *cut = lines[0] == "cut";
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string path = PathOfUri(lines[i]);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

std::string GnomeCopiedFilesOf(const std::vector<std::string>& paths, bool cut) {
    std::string out = cut ? "cut" : "copy";
    for (const auto& p : paths) {
        const std::string uri = FileUriOf(p);
        // The line feed goes before each URI, so the text does not end in one.
        if (!uri.empty()) out += "\n" + uri;
    }
    return out;
}
