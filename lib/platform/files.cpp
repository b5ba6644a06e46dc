#include "platform/files.h"

bool ReadWholeFile(const std::string& path, std::string& bytes, const char* mode) {
    ScopedFile file(OpenFile(path, mode));
    if (!file)
        return false;
    bytes.clear();
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, n);
    return !std::ferror(file.get());
}
