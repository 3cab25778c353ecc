/*
 * Takes paths apart and joins them as plain text, asks the file system what a path is, and works
 * out which folder holds the program's settings. The text helpers never touch the disk, so they
 * neither resolve links nor check that anything exists. The folder rules are functions over given
 * inputs, with thin wrappers that feed them the environment and the program file, so a rule can be
 * run without changing the environment. Failure is told by an empty string or false.
 */
#include "platform/paths.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

bool PathFits(std::string_view path) {
    return !path.empty() && path.size() < kPathMax;
}

std::string PathJoin(std::string_view a, std::string_view b) {
    std::string out(a);
    // An empty a also gets the separator, so joining "" and "x" gives "/x", a path from the root.
    // Only the end of a is looked at: a slash at the start of b is kept as it is.
    if (out.empty() || out.back() != '/') out += '/';
    out += b;
    return out;
}

void PathSplit(std::string_view path, std::string& folder, std::string& name, std::string& ext) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    folder.assign(path.substr(0, nameStart));
    const std::string_view file = path.substr(nameStart);
    const std::size_t dot = file.rfind('.');
    // A dot at index 0 belongs to the name. "/a/b.tar.gz" gives "/a/", "b.tar" and ".gz", while
    // "/a/.hidden" gives the name ".hidden" and no extension. In each case the three pieces put
    // together are the path again.
    if (dot == std::string_view::npos || dot == 0) {
        name.assign(file);
        ext.clear();
    } else {
        name.assign(file.substr(0, dot));
        ext.assign(file.substr(dot));
    }
}

std::string_view PathFileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string PathParent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    std::string_view parent = path.substr(0, slash);
    while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
    return std::string(parent);
}

// False also comes back when lstat fails for another reason, such as a parent folder that may not
// be searched, so it does not prove that the name is free.
bool PathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

bool PathIsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathIsLink(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool PathIsRealFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathIsRealFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathMakeFolders(const std::string& path) {
    if (path.empty() || path.size() >= kPathMax) return false;
    if (PathIsFolder(path)) return true;
    const std::string parent = PathParent(path);
    // Parents are made first, from the top down. An empty parent means a relative name in the
    // working folder, and a parent equal to the path would recurse without end.
    if (!parent.empty() && parent != path && !PathMakeFolders(parent)) return false;
    // Another process may make the folder between the check above and mkdir. EEXIST then counts as
    // success, but only when what stands there is a folder.
    return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && PathIsFolder(path));
}

std::string ModulePath() {
    std::string buf(kPathMax, '\0');
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink cuts without saying so: a result that fills the buffer may be cut.
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}

std::string ModulePathOf(const void* address) {
    Dl_info info{};
    // For the main program dladdr may give the name it was started by, which can be relative. Only
    // an absolute name is taken; anything else falls back to the program file.
    if (address != nullptr && dladdr(address, &info) != 0 && info.dli_fname != nullptr &&
        info.dli_fname[0] == '/') {
        return info.dli_fname;
    }
    return ModulePath();
}

namespace {

// The home folder of the account, for a process started without HOME.
std::string AccountHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, hence the fixed size. The strings of pw lie
    // inside buf, so the result must be a copy made before buf goes.
    std::string buf(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr) return {};
    if (pw.pw_dir == nullptr || pw.pw_dir[0] != '/') return {};
    return pw.pw_dir;
}

// HOME where it is an absolute path, else the account's.
std::string HomeFrom(const char* home) {
    return home != nullptr && home[0] == '/' ? std::string(home) : AccountHome();
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string ProgramFolderFrom(const char* folvioHome, const std::string& exePath, const char* xdgConfigHome,
                              const char* home) {
    if (folvioHome != nullptr && folvioHome[0] != '\0') return WithSlash(folvioHome);
    const std::string exeFolder = exePath.empty() ? std::string() : PathParent(exePath);
    std::string base;
    // A relative XDG_CONFIG_HOME is passed over as if unset. With HOME "/home/u" and no
    // XDG_CONFIG_HOME the result is "/home/u/.config/folvio/".
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        base = xdgConfigHome;
    } else {
        // Never a shared folder such as /tmp: whoever made the folder there first would
        // choose the settings, among them the viewer program that the program starts.
        const std::string userHome = HomeFrom(home);
        if (userHome.empty()) return WithSlash(exeFolder.empty() ? std::string("/") : exeFolder);
        base = PathJoin(userHome, ".config");
    }
    const std::string config = PathJoin(base, "folvio");
    PathMakeFolders(config);
    return WithSlash(config);
}

std::string FormerProgramFolderFrom(const char* folvioHome, const std::string& exePath,
                                    const std::string& programFolder) {
    // A folder chosen by FOLVIO_HOME is the person's (or a test's) own: nothing is brought in.
    if ((folvioHome != nullptr && folvioHome[0] != '\0') || exePath.empty()) return {};
    const std::string exeFolder = PathParent(exePath);
    if (exeFolder.empty() || access(exeFolder.c_str(), W_OK) != 0) return {};
    const std::string former = WithSlash(exeFolder);
    struct stat a {};
    struct stat b {};
    // Equal text settles the plain case. Device and inode also catch one folder reached by two
    // spellings or through a link, which would otherwise be named as its own former folder.
    if (former == WithSlash(programFolder) ||
        (stat(former.c_str(), &a) == 0 && stat(programFolder.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino)) {
        return {};
    }
    return former;
}

std::string FormerProgramFolder() {
    // ProgramFolder() runs before the rule does and may create the settings folder, so this call
    // can change the disk.
    return FormerProgramFolderFrom(std::getenv("FOLVIO_HOME"), ModulePath(), ProgramFolder());
}

std::string HomeFolder() {
    return HomeFrom(std::getenv("HOME"));
}

std::string ChooserFolder(const std::string& wanted) {
    return !wanted.empty() && PathFits(wanted) && PathIsFolder(wanted) ? wanted : HomeFolder();
}

std::string ProgramFolder() {
    return ProgramFolderFrom(std::getenv("FOLVIO_HOME"), ModulePath(), std::getenv("XDG_CONFIG_HOME"),
                             std::getenv("HOME"));
}
