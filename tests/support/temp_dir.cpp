/*
 * Gives a test its own folder and environment variables, and undoes both when the objects go out
 * of scope. TempDir makes the folder and builds paths inside it, ScopedEnv swaps one variable, and
 * TempProgramFolder joins the two. A folder or file that cannot be made is recorded as a gtest
 * failure rather than thrown, so the test runs on. The free functions read back what is on disk
 * and give an empty string on failure.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

TempDir::TempDir(const char* prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed for " << templ;
        return;
    }
    std::error_code ec;
    fs::path canonical = fs::canonical(buf.data(), ec);
    m_path = ec ? std::string(buf.data()) : canonical.string();
}

TempDir::~TempDir() {
    if (m_path.empty()) return;
    std::error_code ec;
    // Tests may have made folders read-only or unreadable; give the owner access back first,
    // the top folder before the walk that has to read it.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(m_path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Its own error code: a dangling link in the tree must not end the walk.
        std::error_code entryEc;
        // symlink_status does not follow links, so a link to a folder outside the tree leaves that
        // folder's mode alone. Access is given before increment() has to open the folder.
        if (fs::symlink_status(it->path(), entryEc).type() == fs::file_type::directory)
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, entryEc);
    }
    fs::remove_all(m_path, ec);  // removes links themselves, never what they point to
}

std::string TempDir::File(std::string_view name) const {
    return m_path + "/" + std::string(name);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
    std::string full = File(name);
    std::error_code ec;
    fs::create_directories(fs::path(full).parent_path(), ec);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << full;
    return full;
}

std::string TempDir::MakeFolder(std::string_view name) const {
    std::string full = File(name);
    std::error_code ec;
    fs::create_directories(full, ec);
    if (ec) ADD_FAILURE() << "cannot make folder " << full << ": " << ec.message();
    return full;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
    // Copied at once, because the setenv below may invalidate getenv's pointer. m_old stays unset
    // for a variable that did not exist, so the destructor removes it again.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

// The base is built before m_env, so path() is ready here; on destruction the variable is restored
// before the folder is removed.
TempProgramFolder::TempProgramFolder() : TempDir("folvio-home-"), m_env("FOLVIO_HOME", path().c_str()) {}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CanonicalPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, hence the free below.
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return std::string();
    }
    std::string out(real);
    std::free(real);
    return out;
}

std::string ReadLinkText(const std::string& path) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    return ec ? std::string() : target.string();
}
