// The exported dialog functions: they load the dialog module (wx, GTK and CUPS live there)
// from the library's own folder at the first call and hand the call on. The data functions
// never load it, so the library loads without the desktop.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "library/dialog_module/dialog_module.h"
#include "library/dialogs/dialog_texts.h"
#include "platform/paths.h"
#include "platform/prompt.h"
#include "veltif10.h"

namespace {

// Once loaded, the module stays for the life of the process (RTLD_NODELETE), also when the
// library is unloaded: wx cannot be started twice in one process, nor its libraries unloaded
// and loaded again (their GTK types stay registered), so a library loaded again finds the
// module, and the wx it may have started, as they were. The module ends that wx at exit.
struct DialogModule {
    void* handle = nullptr;
    DialogModuleFormFn form = nullptr;
    DialogModuleTagDumpFn tagDump = nullptr;
};

DialogModule g_module;

// The module's path: in the folder of the file this library was loaded from, whatever
// folder the program runs in. Empty when it cannot be told or does not fit.
std::string ModulePath() {
    // An address of this copy of the library itself: an exported function's address could be
    // that of another copy which the program loaded first.
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&ModulePath), &self) == 0 || self.dli_fname == nullptr) {
        return {};
    }
    const char* slash = std::strrchr(self.dli_fname, '/');
    if (slash == nullptr) {
        return {};
    }
    std::string path(self.dli_fname, size_t(slash - self.dli_fname) + 1);
    path += kDialogModuleFile;
    return path.size() < kPathMax ? path : std::string();
}

// The loaded module, or null when it is missing or cannot be loaded (a library it needs,
// such as GTK, is not installed). A failure is not kept: a later call tries again.
const DialogModule* LoadedModule() {
    if (g_module.handle != nullptr) {
        return &g_module;
    }
    const std::string path = ModulePath();
    if (path.empty()) {
        return nullptr;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        return nullptr;
    }
    auto form = reinterpret_cast<DialogModuleFormFn>(dlsym(handle, kDialogModuleFormEntry));
    auto tagDump = reinterpret_cast<DialogModuleTagDumpFn>(dlsym(handle, kDialogModuleTagDumpEntry));
    if (form == nullptr || tagDump == nullptr) {
        dlclose(handle);
        return nullptr;
    }
    g_module.handle = handle;
    g_module.form = form;
    g_module.tagDump = tagDump;
    return &g_module;
}

}  // namespace

extern "C" {

VTIF10_API int vTif10DlgForm(void* hParent, const char* pszFormsIni, int nMode) {
    if (!DialogPathUsable(pszFormsIni)) {
        return VTIF10_ERR_BAD_PATH;
    }
    const DialogModule* module = LoadedModule();
    if (module == nullptr) {
        PromptShow(kMsgDialogFailed, kDialogFnCaption, kPromptOk);
        return VTIF10_ERR_NO_DIALOGS;
    }
    return module->form(hParent, pszFormsIni, nMode);
}

VTIF10_API int vTif10DlgTagDump(void* hParent, const char* pszWorkFile, const PageSet* pPages) {
    const DialogModule* module = LoadedModule();
    if (module == nullptr) {
        PromptShow(kMsgNoDialog, kDialogFnCaption, kPromptOk);
        return VTIF10_ERR_NO_DIALOGS;
    }
    return module->tagDump(hParent, pszWorkFile, pPages);
}

}  // extern "C"
