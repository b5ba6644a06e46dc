#include "platform/files.h"

// Native builds (tests, tools) treat the bytes of the path as the file name.
FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}
