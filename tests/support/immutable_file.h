// A file that not even root may remove, rename or change: its immutable flag set (what
// `chattr +i` sets), where the file system keeps such flags and the test has the right.
//
//   ImmutableFile stuck(path);         // sets the flag on path
//   if (!stuck.ok()) GTEST_SKIP();     //   (false where it could not be set)
//                                      // cleared when `stuck` goes, so the folder can go
#pragma once

#include <string>

class ImmutableFile {
public:
    explicit ImmutableFile(std::string path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool ok() const { return m_set; }

private:
    std::string m_path;
    bool m_set = false;
};
