// Opening an image file for reading: only a regular file is opened, and never in a way that
// waits (a FIFO or device put where an image was listed must not hang the program).
#pragma once

#include <cstdio>

// A read-only descriptor (close-on-exec, blocking reads) of a regular file, or -1.
int ImgOpenRegular(const char* path);
// The same as a stdio stream opened "rb", or null.
std::FILE* ImgOpenRegularStream(const char* path);
