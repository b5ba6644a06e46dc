// The few file operations extraction needs, as a thin layer: Windows (wide paths) and a
// native stand-in for the tests. A path is the output folder as given on the command
// line (Shift_JIS, with or without a final separator) plus a relative path below it with
// "/" between folders, whose bytes are UTF-8 when `utf8` is set and Shift_JIS otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct OutputPath {
    std::string relative;
    bool utf8 = false;
};

// A read-only view of a whole file, mapped into memory.
class MappedFile {
  public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    // False when the file cannot be opened or mapped (an empty file included).
    bool Open(const std::string& path);
    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    intptr_t file_ = -1;
    [[maybe_unused]] intptr_t mapping_ = 0;  // the mapping object; Windows only
};

// Whether the path can be named on this system at all (on Windows: it converts to UTF-16
// without a replacement character).
bool CanNameOutputPath(const OutputPath& path);

// Creates a folder; true also when a folder (not a link) of that name is there already.
bool CreateOutputFolder(const std::string& folder, const OutputPath& path);
// Creates a new file for writing, failing when anything of that name exists. Returns a
// handle, or -1.
intptr_t CreateOutputFile(const std::string& folder, const OutputPath& path);
bool WriteOutputFile(intptr_t file, const unsigned char* data, size_t size);
bool CloseOutputFile(intptr_t file);

bool OutputPathExists(const std::string& folder, const OutputPath& path);
bool RemoveOutputFile(const std::string& folder, const OutputPath& path);
bool RemoveOutputFolder(const std::string& folder, const OutputPath& path);
// Renames within the output folder; fails when the target exists.
bool MoveOutputPath(const std::string& folder, const OutputPath& from, const OutputPath& to);
