/*
 * Sets the immutable inode flag for the lifetime of an object, and clears it afterwards only if
 * setting it worked.
 */
#include "tests/support/immutable_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <utility>

namespace {

bool SetImmutable(const std::string& path, bool on) {
    // O_NOFOLLOW refuses a link as the last part of the path, and O_NONBLOCK keeps a FIFO from
    // blocking the open.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The other inode flags are read first and written back unchanged.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

}  // namespace

ImmutableFile::ImmutableFile(std::string path) : m_path(std::move(path)) {
    m_set = SetImmutable(m_path, true);
}

ImmutableFile::~ImmutableFile() {
    if (m_set) SetImmutable(m_path, false);
}
