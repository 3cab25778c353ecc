/*
 * Mounts a size-limited tmpfs on a fresh temporary folder, and finds a folder on a device other
 * than the one holding temporary files. OtherFileSystemDir tries a TmpfsMount of its own first and
 * falls back to /dev/shm; its path stays empty when neither works.
 */
#include "tests/support/scratch_mount.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

dev_t DeviceOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

std::string TempBase() {
    const char* base = std::getenv("TMPDIR");
    return base != nullptr && *base != '\0' ? base : "/tmp";
}

}  // namespace

TmpfsMount::TmpfsMount(unsigned sizeKib) : m_sizeKib(sizeKib) {
    const std::string options = "size=" + std::to_string(sizeKib) + "k,mode=0777";
    m_mounted =
        !m_dir.path().empty() && mount("tmpfs", m_dir.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TmpfsMount::~TmpfsMount() {
    // Runs before m_dir is destroyed, so the folder is no longer a mount point when TempDir
    // removes it.
    if (m_mounted) umount2(m_dir.path().c_str(), MNT_DETACH);
}

bool TmpfsMount::RemountReadOnly() {
    const std::string options = "size=" + std::to_string(m_sizeKib) + "k";
    return m_mounted &&
           mount("tmpfs", m_dir.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
}

OtherFileSystemDir::OtherFileSystemDir() {
    const dev_t temp = DeviceOf(TempBase());
    m_mount = std::make_unique<TmpfsMount>(16 * 1024);
    if (m_mount->ok()) {
        m_path = m_mount->path();
        return;
    }
    m_mount.reset();
    if (DeviceOf("/dev/shm") == 0 || DeviceOf("/dev/shm") == temp) return;
    // TempDir reads TMPDIR in its constructor, so the override need only last until this function
    // returns.
    ScopedEnv shm("TMPDIR", "/dev/shm");
    m_shm = std::make_unique<TempDir>("folvio-other-");
    if (DeviceOf(m_shm->path()) != temp) m_path = m_shm->path();
}

OtherFileSystemDir::~OtherFileSystemDir() = default;
