// Temporary folders and environment for tests.
//
//   TempDir dir;                       // a fresh folder from mkdtemp, removed with everything
//   dir.path();                        //   in it when `dir` goes (links are removed, not followed)
//   dir.File("a.ini");                 // "<dir>/a.ini" (nothing is created)
//   dir.Write("a.ini", "[x]\n");       // writes bytes, returns the full path
//
//   ScopedEnv env("TZ", "UTC");        // sets (or with nullptr unsets) a variable, restores it after
//
//   TempProgramFolder home;            // a TempDir that is the program's folder: FOLVIO_HOME points
//   home.path();                       //   at it (ending without '/') until `home` goes
//
//   class MyTest : public ProgramFolderTest {};   // gtest fixture: each test gets its own
//   TEST_F(MyTest, X) { home.File("Folvio.ini"); } //   program folder as `home`
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

class TempDir {
public:
    // prefix names the folder, e.g. "folvio-ini-"; created under $TMPDIR or /tmp.
    explicit TempDir(const char* prefix = "folvio-test-");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute path without a trailing '/'; empty if the folder could not be made (the
    // constructor then records a test failure).
    const std::string& path() const { return m_path; }
    std::string File(std::string_view name) const;
    // Writes bytes to path()/name (creating folders on the way); returns the full path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    // Makes the folder path()/name (and its parents); returns the full path.
    std::string MakeFolder(std::string_view name) const;

private:
    std::string m_path;
};

class ScopedEnv {
public:
    // value nullptr unsets the variable for the lifetime of this object.
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

class TempProgramFolder : public TempDir {
public:
    TempProgramFolder();

private:
    ScopedEnv m_env;
};

// Fixture: every test runs with its own empty program folder `home`.
class ProgramFolderTest : public ::testing::Test {
protected:
    TempProgramFolder home;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The path with every link resolved (temporary folders may lie behind one); empty when it
// does not exist.
std::string CanonicalPath(const std::string& path);
// What a symbolic link holds; empty when path is no link.
std::string ReadLinkText(const std::string& path);
