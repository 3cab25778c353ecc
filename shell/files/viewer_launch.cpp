/*
 * Opens a file in a chosen viewer or its associated program. OpenWithViewer checks that the file
 * exists, then starts the viewer or hands over to LaunchAssociated, which asks AssociatedTarget
 * what to open. Those two show a prompt and return -1 on failure; AssociatedTarget and
 * ResolveShortcut only report failure to their caller.
 */
#include "shell/files/viewer_launch.h"

#include "core/util/reg_access.h"
#include "platform/launch.h"
#include "platform/paths.h"
#include "platform/prompt.h"

#include <strings.h>

#include <cstdlib>

namespace {

void ShowWithPath(const char* format, const std::string& path) {
    PromptShow(PromptFormat(format, {path}), "", kPromptOk | kPromptIconStop);
}

}  // namespace

std::vector<std::string> ViewerArguments(const std::string& viewer, const std::string& file) {
    return {viewer, file};
}

int OpenWithViewer(const std::string& path, int nFListDbk, const std::string& szPathViewer) {
    // Said before either way of opening: a viewer would start and find nothing, and the
    // association would be blamed for a file that is simply gone.
    if (!PathExists(path)) {
        ShowWithPath(kMsgFileGone, path);
        return -1;
    }
    // LaunchAssociated shows its own message on failure, so its result is passed on without a
    // second prompt.
    if (nFListDbk <= 0) return LaunchAssociated(path);
    if (LaunchProgram(ViewerArguments(szPathViewer, path), false) != 0) {
        ShowWithPath(kMsgViewerFailed, szPathViewer);
        return -1;
    }
    return 0;
}

bool ResolveShortcut(std::string& target, const std::string& shortcutPath) {
    if (!PathIsLink(shortcutPath)) return false;
    // Given a null buffer, realpath allocates the result: it is copied into target, then freed. On
    // failure target keeps its old value.
    char* resolved = realpath(shortcutPath.c_str(), nullptr);
    if (resolved == nullptr) return false;
    target = resolved;
    std::free(resolved);
    return true;
}

int AssociatedTarget(const std::string& path, std::string& file) {
    std::string folder;
    std::string name;
    std::string ext;
    PathSplit(path, folder, name, ext);
    // ".LNK" matches too. A shortcut's target is returned without asking for an association.
    if (strcasecmp(ext.c_str(), ".lnk") == 0) return ResolveShortcut(file, path) ? 0 : -1;
    std::string command;
    if (CRegAccess::FindOpenCommand(ext, command) != 0) return -1;
    file = path;
    return 0;
}

int LaunchAssociated(const std::string& path) {
    std::string file;
    if (AssociatedTarget(path, file) != 0) {
        PromptShow(kMsgNoAssociation, "", kPromptOk);
        return -1;
    }
    if (LaunchOpenDocument(file, false) != 0) {
        ShowWithPath(kMsgOpenFailed, file);
        return -1;
    }
    return 0;
}
