/* Loads the shared library named by its argument with dlopen, as a client program would,
 * and unloads it again; without an argument it loads nothing (the cost of the process alone).
 * Exit code 0 when the library loaded. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
    void* handle;
    if (argc < 2) {
        return 0;
    }
    handle = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (handle == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    return dlclose(handle) == 0 ? 0 : 1;
}
