#include "core/imaging/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int ImgOpenRegular(const char* path) {
    if (path == nullptr || path[0] == '\0') return -1;
    // O_NONBLOCK only for the open itself: opening a FIFO for reading would wait for a writer.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::FILE* ImgOpenRegularStream(const char* path) {
    const int fd = ImgOpenRegular(path);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "rb");
    if (f == nullptr) close(fd);
    return f;
}
