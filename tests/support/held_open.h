// Another process that holds a file open, as a program that reads, copies or moves it does.
//
//   HeldOpen reader(path);             // a child process opens path and keeps it open
//   ASSERT_TRUE(reader.ok());          //   (false when the child could not open it)
//   reader.Release();                  // the child closes it and ends (also when `reader` goes)
#pragma once

#include <sys/types.h>

#include <string>

class HeldOpen {
public:
    explicit HeldOpen(const std::string& path);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

    bool ok() const { return m_ok; }
    void Release();

private:
    pid_t m_pid = -1;
    int m_release = -1;  // the child ends once this pipe is closed
    bool m_ok = false;
};
