// Folders on a file system of their own, for moves across file systems and for failures
// that only a full or read-only file system gives (root ignores file permissions).
//
//   TmpfsMount small(64);              // a 64 KiB tmpfs mounted on a fresh folder, when the
//   if (!small.ok()) GTEST_SKIP();     //   test may mount (root with mount rights); unmounted
//   small.RemountReadOnly();           //   and removed when `small` goes
//
//   OtherFileSystemDir other;          // a folder on another file system than $TMPDIR: a
//   if (!other.ok()) GTEST_SKIP();     //   tmpfs of our own, else one under /dev/shm
#pragma once

#include "tests/support/temp_dir.h"

#include <memory>
#include <string>

class TmpfsMount {
public:
    explicit TmpfsMount(unsigned sizeKib);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool ok() const { return m_mounted; }
    const std::string& path() const { return m_dir.path(); }
    bool RemountReadOnly();

private:
    TempDir m_dir{"folvio-mnt-"};
    unsigned m_sizeKib;
    bool m_mounted = false;
};

class OtherFileSystemDir {
public:
    OtherFileSystemDir();
    ~OtherFileSystemDir();
    OtherFileSystemDir(const OtherFileSystemDir&) = delete;
    OtherFileSystemDir& operator=(const OtherFileSystemDir&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }

private:
    std::unique_ptr<TmpfsMount> m_mount;
    std::unique_ptr<TempDir> m_shm;
    std::string m_path;
};
