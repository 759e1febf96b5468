// Test helpers over real files: a fresh folder per test, raw file access, and
// another "program" holding a file open with a given sharing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "textfile/text.h"

namespace testsupport {

namespace fs = std::filesystem;

// A new empty folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    // The folder as the core writes paths: GBK, "\" separators, no trailing "\".
    textfile::Text gbk() const { return gbkPath(path_); }
    static textfile::Text gbkPath(const fs::path& p);

private:
    fs::path path_;
};

void writeRaw(const fs::path& p, const std::string& bytes);
// No temporary file of the whole-file write (nor a backup copy) is left in the folder.
bool noTemporaryLeft(const fs::path& folder);
std::string readRaw(const fs::path& p);
void setReadOnly(const fs::path& p, bool readOnly);

// Makes a folder the program folder and the current directory, as start-up
// does, and puts both back at the end.
class ProgramFolderScope {
public:
    explicit ProgramFolderScope(const TempFolder& folder);
    ~ProgramFolderScope();
    ProgramFolderScope(const ProgramFolderScope&) = delete;
    ProgramFolderScope& operator=(const ProgramFolderScope&) = delete;

private:
    textfile::Text savedFolder_;
    fs::path savedCwd_;
};

enum class Hold {
    exclusive,    // open, shares nothing
    readSharing,  // open for reading, lets others only read
    writing,      // open for writing, lets others read and write
};

// Holds a file open the way another program would, until destroyed.
class HeldFile {
public:
    HeldFile(const fs::path& p, Hold how);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool ok() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
