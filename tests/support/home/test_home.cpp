// Every test program is built with this file. A test that does not choose a program folder of
// its own (TempProgramFolder) keeps what it reads and writes beside the test program, never in
// the person's own settings folder (~/.config/folvio), which would both steer the test and be
// changed by it, and which test programs running side by side would share: FOLVIO_HOME names
// the test program's folder unless the run names one.
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

bool ChooseTestProgramFolder() {
    if (std::getenv("FOLVIO_HOME") != nullptr) return false;
    std::string exe(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= exe.size()) return false;
    exe.resize(static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    return setenv("FOLVIO_HOME", exe.substr(0, slash).c_str(), 0) == 0;
}

[[maybe_unused]] const bool kTestProgramFolderChosen = ChooseTestProgramFolder();

}  // namespace
