#include "shell/frame/help_file.h"

#include "core/util/reg_access.h"
#include "platform/launch.h"
#include "platform/paths.h"
#include "platform/prompt.h"

#include <sys/stat.h>

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExtensionOf(const std::string& path) {
    std::string folder;
    std::string name;
    std::string ext;
    PathSplit(path, folder, name, ext);
    return ext;
}

bool Opened(const std::string& path, const DocumentOpener& open) {
    if (!IsRegularFile(path)) {
        return false;
    }
    // The desktop's opener would pick some other program, or a browser, for a type that
    // has none: only a program registered for the type is started.
    std::string command;
    if (CRegAccess::FindOpenCommand(ExtensionOf(path), command) != 0) {
        return false;
    }
    const int rc = open ? open(path) : LaunchOpenDocument(path, false);
    return rc == 0;
}

}  // namespace

int OpenHelpFile(const std::string& path, const DocumentOpener& open) {
    if (Opened(path, open)) {
        return 0;
    }
    PromptShow(kMsgHelpFailed, "", kPromptOk);
    return -1;
}
