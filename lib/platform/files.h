// Opening files by Shift_JIS path, whatever the system's code page: on Windows the path
// is converted from code page 932 and opened through the wide API.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

FILE* OpenFile(const std::string& path, const char* mode);

struct FileCloser {
    void operator()(FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using ScopedFile = std::unique_ptr<FILE, FileCloser>;

// Whole file as bytes; false when it cannot be opened or read. The mode "r" reads in
// text mode (CR LF arrives as LF on Windows).
bool ReadWholeFile(const std::string& path, std::string& bytes, const char* mode = "rb");
